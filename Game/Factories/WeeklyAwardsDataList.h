#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

// One award band: what it pays and the badge it gives, for the ranks minRank to maxRank (from 0,
// both inclusive).
struct SWeeklyAwardInfo
{
    uint32_t bandIndex = 0;
    uint64_t medallions = 0;
    uint64_t tokens = 0;
    std::string badge;
    int64_t minRank = -1;
    int64_t maxRank = -1; // "banding"; -1 when the band gives none
    // The band's last rank, as the badges record it.
    int64_t banding = -1;
};

// The weekly award bands of one leaderboard type, from the server settings' "leaderboard_banding"
// or from an award string the profile kept of an earlier week.
class CWeeklyAwardsDataList
{
public:
    // Both out of line: the bands are JSON values, whose type only the source sees whole.
    CWeeklyAwardsDataList();
    virtual ~CWeeklyAwardsDataList();
    CWeeklyAwardsDataList(const CWeeklyAwardsDataList&) = delete;
    CWeeklyAwardsDataList& operator=(const CWeeklyAwardsDataList&) = delete;

    // Takes the bands unless they are the ones last taken and nothing forces it; whether it took
    // them. Each band starts one rank past the previous band's last rank.
    bool RebuildCache(const JSONArray& bands, bool force);
    // Rebuilds from the text of an award array, always; false (logged) for empty text or text that
    // is not an array, leaving the list as it was.
    bool LoadFromAwardString(const std::string& text);

    const JSONArray& GetBands() const { return m_Bands; }
    size_t GetCount() const { return m_Infos.size(); }
    // The band at the position; null past the end.
    const SWeeklyAwardInfo* GetInfoAt(size_t index) const;
    // The position of the first band whose last rank is at least the rank (from 0); -1 for none.
    int32_t GetBandForRank(int64_t rank) const;
    // Whether some band ends exactly at the rank.
    bool HasBandingWithRank(int64_t rank) const;
    // The first band that gives the badge; none when no band does. Members of the wrong kind
    // keep their defaults.
    std::optional<SWeeklyAwardInfo> GetInfo(const std::string& badgeID) const;

    // The bands as compact JSON text, as the server sent them.
    std::string m_sAwardText;

private:
    static SWeeklyAwardInfo ReadBand(const JSONValue& band, uint32_t index);

    JSONArray m_Bands;
    std::vector<SWeeklyAwardInfo> m_Infos;
    std::string m_sBandsText;
};
