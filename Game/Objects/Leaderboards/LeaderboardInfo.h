#pragma once

#include "Game/Objects/Leaderboards/CurrentLeaderboardIDEvent.h"

class CGameSystemPointers;

namespace NLeaderboard
{
// The current weekly board as the profile last stored it. Its success flag is false, with the
// message "Server Time Invalid", while that record failed or no server time is known.
CCurrentLeaderboardIDEvent GetLeaderboardInfo(CGameSystemPointers* pointers);
} // namespace NLeaderboard
