#include "Game/Objects/Profile/Leaderboards/ScoreSubmission.h"

#include <iterator>

#include "Game/Factories/RoomDataList.h"

namespace NLeaderboard
{
const char* FlagToString(ESession session)
{
    static constexpr const char* kNames[] = {"CURRENT", "PREVIOUS", "NEXT", "SPECIFIED"};
    const auto index = static_cast<int64_t>(session);
    return index >= 0 && index < static_cast<int64_t>(std::size(kNames)) ? kNames[index] : "INVALID";
}

SLeaderboardInfo::SLeaderboardInfo(EType::Enum type, ESession session, const std::string& name,
                                   const std::string& secondName, bool flag)
    : eType(type), eSession(session), sName(name), sSecondName(secondName), bFlag(flag)
{
}

namespace
{
void Queue(SScoreSubmission submission)
{
    std::deque<SScoreSubmission>& pending = PendingSubmissions();
    // Nothing sends them yet: the oldest go first so a long session does not grow without end.
    while (pending.size() >= kMaxPendingSubmissions)
        pending.pop_front();
    pending.push_back(std::move(submission));
}
} // namespace

std::deque<SScoreSubmission>& PendingSubmissions()
{
    static std::deque<SScoreSubmission> pending;
    return pending;
}

void SubmitScore(CGameSystemPointers* /*pointers*/, const SLeaderboardInfo& info, uint32_t score, EModifier modifier,
                 const std::string& boardID)
{
    SScoreSubmission submission;
    submission.vLeaderboards.push_back(info);
    submission.iScoreToSubmit = static_cast<int32_t>(score);
    submission.iMode = modifier;
    submission.sExtra = boardID;
    Queue(std::move(submission));
}

void SubmitScore(CGameSystemPointers* /*pointers*/, const RoomInfo& room, uint32_t score, EModifier modifier,
                 const std::string& extraID)
{
    SScoreSubmission submission;
    submission.vLeaderboards.emplace_back(EType::WORLD, CURRENT, room.name, extraID, false);
    submission.iScoreToSubmit = static_cast<int32_t>(score);
    submission.iMode = modifier;
    submission.sExtra = extraID;
    Queue(std::move(submission));
}

bool RetryScoreSubmission(CGameSystemPointers* /*pointers*/, SScoreSubmission& /*submission*/)
{
    return false;
}
} // namespace NLeaderboard
