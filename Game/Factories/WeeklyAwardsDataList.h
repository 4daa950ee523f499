#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

// One award band: what it pays and the badge it gives.
struct SWeeklyAwardInfo
{
    uint64_t medallions = 0;
    uint64_t tokens = 0;
    std::string badge;
    int64_t banding = -1; // -1 when the band gives none
};

// The weekly award bands of one leaderboard type, from the server settings' "leaderboard_banding".
class CWeeklyAwardsDataList
{
public:
    CWeeklyAwardsDataList() = default;
    virtual ~CWeeklyAwardsDataList();
    CWeeklyAwardsDataList(const CWeeklyAwardsDataList&) = delete;
    CWeeklyAwardsDataList& operator=(const CWeeklyAwardsDataList&) = delete;

    // Takes the bands unless they are the ones last taken and nothing forces it; whether it took them.
    bool RebuildCache(const JSONArray& bands, bool force);

    const JSONArray& GetBands() const { return m_Bands; }
    // The first band that gives the badge; none when no band does. Members of the wrong kind
    // keep their defaults.
    std::optional<SWeeklyAwardInfo> GetInfo(const std::string& badgeID) const;

    // The bands as compact JSON text, as the server sent them.
    std::string m_sAwardText;

private:
    JSONArray m_Bands;
    std::string m_sBandsText;
};
