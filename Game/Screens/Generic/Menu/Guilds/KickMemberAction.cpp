#include "Game/Screens/Generic/Menu/Guilds/KickMemberAction.h"

#include <algorithm>
#include <utility>

#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Objects/Guilds/Guild.h"
#include "Game/Objects/Guilds/GuildStructs.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"

KickMemberAction::KickMemberAction(CEventManager* events, eREACH_Availability reachability, std::string guildID,
                                   std::string memberID)
    : pEventManager(events), eReachability(reachability), sGuildID(std::move(guildID)), sMemberID(std::move(memberID))
{
}

void KickMemberAction::Yes()
{
    NGuild::RemoveMember(pEventManager, eReachability, sGuildID, sMemberID);
}

namespace GuildMembersList
{
namespace
{
// More keys first; at equal keys the higher level; then the name ignoring case.
bool MemberRowBefore(const NGuild::SMemberInfo* a, const NGuild::SMemberInfo* b)
{
    if (a->iScore != b->iScore)
        return a->iScore > b->iScore;
    if (a->ePermissions != b->ePermissions)
        return a->ePermissions > b->ePermissions;
    return StringHelper::CompareNoCase(a->sStats.Name, b->sStats.Name);
}
} // namespace

std::vector<const NGuild::SMemberInfo*> ListedMembers(const NGuild::SGuildInfo& guild)
{
    std::vector<const NGuild::SMemberInfo*> rows;
    for (const auto& [memberID, member] : guild.mMembers)
    {
        if ((member.ePermissions & NGuild::EPermissions::PENDING) == 0)
            rows.push_back(&member);
    }
    std::sort(rows.begin(), rows.end(), MemberRowBefore);
    return rows;
}

bool CanKick(const NGuild::SMemberInfo* viewer, const NGuild::SMemberInfo& member)
{
    constexpr int32_t kKickBit = 0x20;
    constexpr int32_t kLeaderBit = 0x40;
    if (!viewer || viewer->sMemberID == member.sMemberID)
        return false;
    if ((viewer->ePermissions & kKickBit) == 0 || (member.ePermissions & kLeaderBit) != 0)
        return false;
    return member.ePermissions != NGuild::EPermissions::CO_LEADER ||
           viewer->ePermissions == NGuild::EPermissions::LEADER;
}

bool KickAllowedNow(int32_t viewerLevel, uint64_t nowMS)
{
    const int32_t limit = viewerLevel == NGuild::EPermissions::LEADER ? NGuild::SSettings::iMaxLeaderKicksPerTimer
                                                                      : NGuild::SSettings::iMaxKicksPerTimer;
    auto& kicks = NGuild::Session::MembersKicked;
    const uint64_t windowStart =
        nowMS > NGuild::SSettings::uiKickTimerMS ? nowMS - NGuild::SSettings::uiKickTimerMS : 0;
    kicks.erase(kicks.begin(), kicks.lower_bound(windowStart));
    return limit < 0 || kicks.size() < static_cast<size_t>(limit);
}
} // namespace GuildMembersList
