#pragma once

#include <string>

class CGameSystemPointers;
struct BRError;
struct BRResponseUtilityGeoIP;

namespace NLeaderboard
{
// Asks the leaderboard service for the current weekly board and stores the answer in the
// profile, then sends the record as a CCurrentLeaderboardIDEvent. Without reachability or a
// profile the record is sent with its error at once.
void UpdateCurrentID(CGameSystemPointers* pointers);
// True while that request is in flight, for at most a minute: a request whose answer was
// discarded no longer holds the next one back.
bool IsUpdateInProgress(CGameSystemPointers* pointers);
// The answer to the country look-up a new week asks for: the profile takes the first record's
// country code, marks its public statistics for upload and is saved. Errors and empty answers
// change nothing.
void UpdateCountryCodeCallback(CGameSystemPointers* pointers, const BRError* error,
                               const BRResponseUtilityGeoIP& response);
} // namespace NLeaderboard
