#include "Game/Objects/Profile/Leaderboards/ScoreSubmission.h"

#include <iterator>

namespace NLeaderboard
{
const char* FlagToString(EType type)
{
    static constexpr const char* kNames[] = {
        "FRIENDS",       "REGION",         "WORLD",      "LADDER_RATING", "GUILD_WARCHEST_IAP_SPEND",
        "GUILD_OVERALL", "GUILD_STANDARD", "GUILD_CARD", "GUILD_CLUB",    "OPEN_STAGE"};
    const auto index = static_cast<int64_t>(type);
    return index >= 0 && index < static_cast<int64_t>(std::size(kNames)) ? kNames[index] : "INVALID";
}

const char* FlagToString(ESession session)
{
    static constexpr const char* kNames[] = {"CURRENT", "PREVIOUS", "NEXT", "SPECIFIED"};
    const auto index = static_cast<int64_t>(session);
    return index >= 0 && index < static_cast<int64_t>(std::size(kNames)) ? kNames[index] : "INVALID";
}

SLeaderboardInfo::SLeaderboardInfo(EType type, ESession session, const std::string& name, const std::string& secondName,
                                   bool flag)
    : eType(type), eSession(session), sName(name), sSecondName(secondName), bFlag(flag)
{
}

bool RetryScoreSubmission(CGameSystemPointers* /*pointers*/, SScoreSubmission& /*submission*/)
{
    return false;
}
} // namespace NLeaderboard
