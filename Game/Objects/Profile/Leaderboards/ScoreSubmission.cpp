#include "Game/Objects/Profile/Leaderboards/ScoreSubmission.h"

#include <iterator>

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

void SubmitScore(CGameSystemPointers* /*pointers*/, const SLeaderboardInfo& /*info*/, uint32_t /*score*/,
                 EModifier /*modifier*/, const std::string& /*boardID*/)
{
}

bool RetryScoreSubmission(CGameSystemPointers* /*pointers*/, SScoreSubmission& /*submission*/)
{
    return false;
}
} // namespace NLeaderboard
