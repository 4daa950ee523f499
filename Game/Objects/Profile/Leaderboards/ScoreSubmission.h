#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Game/Objects/Leaderboards/LeaderboardType.h"

class CGameSystemPointers;
struct RoomInfo;

namespace NLeaderboard
{
// Which period of a leaderboard.
enum ESession : int32_t
{
    CURRENT = 0,
    PREVIOUS = 1,
    NEXT = 2,
    SPECIFIED = 3,
};

// How a submitted score combines with the stored one.
enum EModifier : int32_t
{
    NONE = 0,        // replaces the stored score
    NO_DECREASE = 1, // keeps the larger
    INCREMENT = 2,   // adds to the stored score
    DECREMENT = 3,   // takes away from it
};

// The name of a period; "INVALID" for any other value.
const char* FlagToString(ESession session);

// One leaderboard of one period.
struct SLeaderboardInfo
{
    SLeaderboardInfo() = default;
    SLeaderboardInfo(EType::Enum type, ESession session, const std::string& name, const std::string& secondName,
                     bool flag);

    EType::Enum eType = EType::FRIENDS;
    ESession eSession = CURRENT;
    std::string sName;
    std::string sSecondName;
    bool bFlag = false;
};

// A score waiting to be submitted, with the leaderboards it goes to.
struct SScoreSubmission
{
    int32_t iFirst = 0;
    int32_t iNumFailures = 0;
    std::vector<SLeaderboardInfo> vLeaderboards;
    int32_t iScoreToSubmit = 0;
    int32_t iMode = 2;
    std::string sExtra;
};

// Submits a score to one leaderboard. The online submission is not built yet: the score waits
// in the pending list, where the online module will pick it up.
void SubmitScore(CGameSystemPointers* pointers, const SLeaderboardInfo& info, uint32_t score, EModifier modifier,
                 const std::string& boardID);
// Submits a score to the boards of an arena room, named by the room; extraID is the opponent's clan.
void SubmitScore(CGameSystemPointers* pointers, const RoomInfo& room, uint32_t score, EModifier modifier,
                 const std::string& extraID);

// The submissions not yet sent, oldest first; at most kMaxPendingSubmissions are kept.
inline constexpr size_t kMaxPendingSubmissions = 64;
std::deque<SScoreSubmission>& PendingSubmissions();

// Sends the waiting submissions of the ladder and world boards to the online leaderboards, one
// request each, while an account is signed in; a failed one waits again. The number sent.
int SendPendingSubmissions(CGameSystemPointers* pointers);
// The key the online service stores a board under: "ladder:<season>:Rating" for the ladder,
// the weekly template for the world board; empty for boards not sent yet.
std::string GetLookupID(const SLeaderboardInfo& board, const std::string& boardID);

// Retries a score submission that failed earlier and fills the record with it; false when none
// waits. No submission is recorded as failed yet, so none waits.
bool RetryScoreSubmission(CGameSystemPointers* pointers, SScoreSubmission& submission);
} // namespace NLeaderboard
