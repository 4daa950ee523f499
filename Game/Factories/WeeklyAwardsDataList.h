#pragma once

// The weekly award bands of one leaderboard type.
class CWeeklyAwardsDataList
{
public:
    CWeeklyAwardsDataList() = default;
    virtual ~CWeeklyAwardsDataList();
    CWeeklyAwardsDataList(const CWeeklyAwardsDataList&) = delete;
    CWeeklyAwardsDataList& operator=(const CWeeklyAwardsDataList&) = delete;
};
