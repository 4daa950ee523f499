#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageLeaderboard.h"
#include "Game/Objects/Leaderboards/CurrentLeaderboardIDEvent.h"
#include "Game/Objects/Leaderboards/LeaderboardRecords.h"

class BRError;
class CGameSystemPointers;
struct RoomInfo;

namespace NLeaderboard
{
// One score on its way to one or several boards.
struct SScoreSubmission
{
    int32_t index = 0;
    int32_t numFailures = 0;
    std::vector<SLeaderboardInfo> boards;
    uint32_t score = 0;
    EModifier modifier = INCREMENT;
    // The base id every board's key is built from; a week placeholder is resolved to the week
    // the submission was made in as soon as that week is known, so a retry never lands in a
    // later week.
    std::string boardID;
    // Monotonic seconds: when it may be tried again, and when its request left.
    double retryAtSeconds = 0.0;
    double sentAtSeconds = 0.0;
    // Which send of the submission a reply answers; a reply to an abandoned send is ignored.
    int32_t attempt = 0;
};

// The outcome of a submission; the response is empty for one that failed.
class CLeaderboardScoreSubmittedEvent : public CLeaderboardEvent
{
public:
    CLeaderboardScoreSubmittedEvent(bool success, int error, std::string text,
                                    BRResponseLeaderboardSetMulti reply = BRResponseLeaderboardSetMulti())
        : CLeaderboardEvent(success, error, std::move(text), std::string()), response(std::move(reply))
    {
    }
    BRResponseLeaderboardSetMulti response;
};

// A service error that makes a submission give up, and how long its request may stay out.
inline constexpr int32_t kMaxSubmissionFailures = 8;
inline constexpr double kSubmissionRequestDeadlineSeconds = 120.0;
// Waiting submissions kept at most; the oldest goes first.
inline constexpr size_t kMaxFailedSubmissions = 64;

// --- Submitting ---
// The weekly boards of a match played in the room: world and region, and the clan boards unless
// the opponent is of the player's own clan.
void SubmitScore(CGameSystemPointers* pointers, const RoomInfo& room, uint32_t score, EModifier modifier,
                 const std::string& opponentClanID);
// One board of the type, this week, with its extra id.
void SubmitScore(CGameSystemPointers* pointers, EType::Enum type, uint32_t score, EModifier modifier,
                 const std::string& boardID, const std::string& extraID);
// One board.
void SubmitScore(CGameSystemPointers* pointers, const SLeaderboardInfo& info, uint32_t score, EModifier modifier,
                 const std::string& boardID);
// The list form the others call with index -1; a failed submission's index sends that one again.
void SubmitScore(CGameSystemPointers* pointers, const std::vector<SLeaderboardInfo>& boards, uint32_t score,
                 EModifier modifier, const std::string& boardID, int32_t index);

// --- Replies and retries ---
void ScoreSubmittedCallback(CGameSystemPointers* pointers, const SScoreSubmission& submission, const BRError* error,
                            const BRResponseLeaderboardSetMulti& response);
// Keeps a submission for a retry under its index, replacing one of that index.
void AddFailedSubmission(const SScoreSubmission& submission);
// Sends the oldest failed submission whose wait is over, when no request is out; true, with a
// copy of it, when it did. A request out past its deadline is given up as a failure first.
bool RetryScoreSubmission(CGameSystemPointers* pointers, SScoreSubmission& out);

// --- Building blocks, for the module and its tests ---
// The request of a submission: one score per board the player can take part in.
BRMessageLeaderboardSetMulti BuildSubmissionRequest(CGameSystemPointers* pointers, const SScoreSubmission& submission);
// One board a submission's request carries: its key, the extra id (country, clan or open) in it
// and the score sent to it.
struct SSubmittedBoard
{
    std::string key;
    std::string extraID;
    uint32_t score = 0;
};
// The boards the request of a submission carries, in the submission's order.
std::vector<SSubmittedBoard> GetSubmittedBoards(CGameSystemPointers* pointers, const SScoreSubmission& submission);
// The score a board takes, or 0 to skip it: the clan boards count keys (at least one for any
// medallions), every other board the score itself.
uint32_t GetBoardScore(EType::Enum type, uint32_t score);
// The seconds a submission waits after its failures: nothing before the first service error,
// then doubling from one second up to a minute.
double GetRetryDelaySeconds(int32_t numFailures);

std::map<int32_t, SScoreSubmission>& FailedSubmissions();
std::map<int32_t, SScoreSubmission>& InProgressSubmissions();
// Forgets every submission and restarts the numbering; tests call it.
void ResetSubmissions();
} // namespace NLeaderboard
