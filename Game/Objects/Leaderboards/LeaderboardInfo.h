#pragma once

#include <cstdint>
#include <string>

#include "Game/Objects/Leaderboards/CurrentLeaderboardIDEvent.h"
#include "Game/Objects/Leaderboards/LeaderboardRecords.h"

class CGameSystemPointers;

namespace NLeaderboard
{
// The current weekly board record brought up to the server time now: elapsed and remaining time,
// the start delay, an outage and the countdown with its formats. Its success flag is false, with
// code 1 and "Server Time Invalid", while the stored record failed or no server time is known.
CCurrentLeaderboardIDEvent GetLeaderboardInfo(CGameSystemPointers* pointers);
// The clock itself, over a stored record and a server time (ms); the profile's record and the
// special events' outage are its inputs.
CCurrentLeaderboardIDEvent AdvanceLeaderboardClock(const CCurrentLeaderboardIDEvent& stored, uint64_t now);

// The base id of a board for a session: the template for CURRENT, the week before or after the
// current one for PREVIOUS and NEXT (boardID while the current record is invalid), else boardID.
std::string GetGlobalIDForSession(const CCurrentLeaderboardIDEvent& current, ESession session,
                                  const std::string& boardID);
// The key the online service stores a board of a base id under; empty for a type above 9.
std::string GetLookupID(const std::string& id, EType::Enum type, const std::string& extraID, bool compiled);
std::string GetLookupID(CGameSystemPointers* pointers, const SLeaderboardInfo& info);
// The key with its first week placeholder replaced by the current record's week.
std::string GetAbsoluteLookupID(CGameSystemPointers* pointers, const SLeaderboardInfo& info,
                                const CCurrentLeaderboardIDEvent& current);
// The week number after the first ":" of a weekly board id; 0 without one.
int32_t GetWeeklyTimestamp(const std::string& leaderboardID);
// Higher scores first; on a tie the signed-in player's row (playerID), then by name.
bool SortByScoreDescending(const SEntry& a, const SEntry& b, const std::string& playerID);
bool SortByScoreDescending(const SEntry& a, const SEntry& b);
} // namespace NLeaderboard
