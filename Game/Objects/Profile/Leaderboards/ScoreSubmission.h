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

// Submits a score to one leaderboard: the score waits in the pending list until it is sent.
void SubmitScore(CGameSystemPointers* pointers, const SLeaderboardInfo& info, uint32_t score, EModifier modifier,
                 const std::string& boardID);
// Submits a score to the boards of an arena room: the weekly world and region boards, and the
// clan boards when the player's clan is not the opponent's (extraID, the opponent's clan).
void SubmitScore(CGameSystemPointers* pointers, const RoomInfo& room, uint32_t score, EModifier modifier,
                 const std::string& extraID);

// The submissions not yet sent or waiting for a retry, oldest first; at most
// kMaxPendingSubmissions are kept, and one that failed kMaxSubmissionFailures times is dropped.
inline constexpr size_t kMaxPendingSubmissions = 64;
inline constexpr int32_t kMaxSubmissionFailures = 8;
std::deque<SScoreSubmission>& PendingSubmissions();

// Sends every waiting submission to the online leaderboards, one request each, while an account
// is signed in; a failed one waits again. The number sent.
int SendPendingSubmissions(CGameSystemPointers* pointers);
// The key the online service stores a board under: "ladder:<season>:Rating" for the ladder, the
// weekly template for the world board, with ":<country>" for the region board, and the clan
// boards' "guild:agg:raw:<week>[:Standard|:Card|:Club|:WarChest:Spend]:<clan>". Empty for a board
// that is not sent, and for a region or clan board without its country or clan (extraID).
std::string GetLookupID(const SLeaderboardInfo& board, const std::string& boardID, const std::string& extraID);
// The score a board takes: the clan boards count keys, the others the score itself.
uint32_t GetBoardScore(EType::Enum type, uint32_t score);

// Sends the oldest waiting submission again, when none is out; true, with a copy of it, when one
// was sent. The game's frame calls it about once a second.
bool RetryScoreSubmission(CGameSystemPointers* pointers, SScoreSubmission& submission);
} // namespace NLeaderboard
