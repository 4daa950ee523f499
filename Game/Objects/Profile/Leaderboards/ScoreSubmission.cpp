#include "Game/Objects/Profile/Leaderboards/ScoreSubmission.h"

#include <iterator>

#include "Game/Factories/RoomDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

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
    // The oldest go first so a long session offline does not grow without end.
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

void SubmitScore(CGameSystemPointers* pointers, const RoomInfo& room, uint32_t score, EModifier modifier,
                 const std::string& extraID)
{
    SScoreSubmission submission;
    submission.vLeaderboards.emplace_back(EType::WORLD, CURRENT, room.name, extraID, false);
    submission.vLeaderboards.emplace_back(EType::REGION, CURRENT, room.name, std::string(), false);
    // A match against a member of the player's own clan feeds no clan board.
    const CPlayerProfileV1* profile = pointers != nullptr ? pointers->m_pPlayerProfile : nullptr;
    const std::string clan = profile != nullptr ? profile->GetActiveGuildID() : std::string();
    if (!clan.empty() && clan != extraID)
    {
        EType::Enum roomBoard = EType::GUILD_STANDARD;
        if (room.IsClubRoom())
            roomBoard = EType::GUILD_CLUB;
        else if (room.gameMode == GM_CardBattle)
            roomBoard = EType::GUILD_CARD;
        submission.vLeaderboards.emplace_back(EType::GUILD_OVERALL, CURRENT, room.name, std::string(), false);
        submission.vLeaderboards.emplace_back(roomBoard, CURRENT, room.name, std::string(), false);
    }
    submission.iScoreToSubmit = static_cast<int32_t>(score);
    submission.iMode = modifier;
    submission.sExtra = extraID;
    Queue(std::move(submission));
}

} // namespace NLeaderboard
