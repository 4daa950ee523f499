#pragma once

#include <string>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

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

    // The bands as compact JSON text, as the server sent them.
    std::string m_sAwardText;

private:
    JSONArray m_Bands;
    std::string m_sBandsText;
};
