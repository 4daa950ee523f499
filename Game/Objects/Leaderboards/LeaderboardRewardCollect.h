#pragma once

#include <string>

#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Objects/Leaderboards/LeaderboardFetchTasks.h"

class CGameSystemPointers;

namespace NLeaderboard
{
// Pays one board's award of a past week. The profile marks the type processed and is saved
// before anything is paid, so a second collection of the same week finds nothing to do; the
// services then record the collection once per week, type and player, and only their "collected"
// answer pays the award (badge, medallions, tokens). An answer that it was already collected, or
// a refusal, pays nothing and is logged.
void CollectReward(CGameSystemPointers* pointers, const std::string& weekID, EType::Enum type,
                   const SWeeklyAwardInfo& award, const SEntry& entry);
// The analytics event of a reward: "leaderboardAward" with the entry, the award's medallions and
// the weeks.
void SendAwardAnalytics(CGameSystemPointers* pointers, const std::string& weekID, EType::Enum type, const SEntry& entry,
                        uint64_t medallions, bool hasReward);
} // namespace NLeaderboard
