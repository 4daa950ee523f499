#include "Game/Screens/Generic/Menu/Guilds/JoinGuildAction.h"

#include <utility>

#include "Game/Objects/Guilds/Guild.h"
#include "Game/Objects/Guilds/GuildStorage.h"
#include "Game/Objects/Guilds/GuildStructs.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

JoinGuildAction::JoinGuildAction(std::string guildID, CEventManager* events, eREACH_Availability reachability)
    : sGuildID(std::move(guildID)), pEventManager(events), eReachability(reachability)
{
}

void JoinGuildAction::Yes()
{
    NGuild::JoinGuild(pEventManager, eReachability, sGuildID);
}

bool MeetsGuildMinimumBadge(const CPlayerProfileV1& profile, const NGuild::SGuildInfo& guild)
{
    const NBadges::SBadgeWinData& minimum = guild.sMetadata.MinBadge;
    if (minimum.id.empty() || minimum.id == "no_badge")
        return true;
    for (const NBadges::SBadgeWinData& badge : profile.BadgesList)
    {
        if (badge.type == "WORLD" && badge.rank <= minimum.maxRank)
            return true;
    }
    return false;
}

std::string GuildJoinRefusal(const CPlayerProfileV1& profile, const NGuild::SGuildInfo& guild, uint64_t nowMS,
                             bool apply)
{
    // 1. Removed from this very clan not long ago.
    const std::optional<SGuildJoinInfo> record = profile.GetGuild(guild.sGuildID);
    const bool kicked = record && !record->left && record->leaveMS != 0;
    if (kicked && record->leaveMS + NGuild::SSettings::uiKickGuildTimeoutMS > nowMS)
        return apply ? "You cannot apply to a clan you have recently been kicked from."
                     : "You cannot join a clan you have recently been kicked from.";
    // 2. Joined or applied somewhere a moment ago.
    if (nowMS < NGuild::SStorage::uiLastJoinMS + NGuild::SSettings::uiJoinGuildTimeoutMS)
        return apply ? "Please wait before applying to another clan."
                     : "Please wait before attempting to join another clan.";
    // 3. The clan's minimum badge.
    if (!MeetsGuildMinimumBadge(profile, guild))
        return apply ? "You do not have the minimum badge needed to apply to join this clan."
                     : "You do not have the minimum badge needed to join this clan.";
    return std::string();
}
