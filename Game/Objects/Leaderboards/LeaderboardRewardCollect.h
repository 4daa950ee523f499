#pragma once

#include <string>

#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Objects/Leaderboards/LeaderboardFetchTasks.h"

class CGameSystemPointers;

namespace NLeaderboard
{
// Pays one board's award of a past week. The services record the collection once per board,
// period and player, and grant its open tokens themselves; only their "collected" answer pays
// the badge and medallions and shows the tokens they granted. The type is marked processed in the
// profile (and saved) only once they have answered "collected" or "already collected" (or that
// the player has no score there); a transfer that fails is tried again a few times, and a reward
// still unanswered is offered again at the next start. A collection already on its way is not
// sent twice. Each collection carries an id kept with the pending reward in the saved profile,
// and the services answer a repeat of it as the first: a reply lost after they recorded the
// collection still pays, once.
void CollectReward(CGameSystemPointers* pointers, const std::string& weekID, EType::Enum type,
                   const SWeeklyAwardInfo& award, const SEntry& entry);
// The analytics event of a reward: "leaderboardAward" with the entry, the award's medallions and
// the weeks.
void SendAwardAnalytics(CGameSystemPointers* pointers, const std::string& weekID, EType::Enum type, const SEntry& entry,
                        uint64_t medallions, bool hasReward);
} // namespace NLeaderboard
