#pragma once

#include <string>

class CGameSystemPointers;

namespace NLeaderboard
{
// The template of the weekly medallion boards, whose current board the game asks for.
inline const char* const kWeeklyTemplateID = "weekly_medallions";

// Asks the leaderboard service for the current weekly board and stores the answer in the
// profile, then sends the record as a CCurrentLeaderboardIDEvent. Without reachability or a
// profile the record is sent with its error at once.
void UpdateCurrentID(CGameSystemPointers* pointers);
// True while that request is in flight.
bool IsUpdateInProgress(CGameSystemPointers* pointers);
} // namespace NLeaderboard
