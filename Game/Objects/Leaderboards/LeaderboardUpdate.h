#pragma once

#include <string>

class CGameSystemPointers;

namespace NLeaderboard
{
// Asks the leaderboard service for the current weekly board and stores the answer in the
// profile, then sends the record as a CCurrentLeaderboardIDEvent. Without reachability or a
// profile the record is sent with its error at once.
void UpdateCurrentID(CGameSystemPointers* pointers);
// True while that request is in flight.
bool IsUpdateInProgress(CGameSystemPointers* pointers);
} // namespace NLeaderboard
