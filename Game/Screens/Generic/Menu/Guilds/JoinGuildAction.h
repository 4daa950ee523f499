#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"

class CEventManager;
class CPlayerProfileV1;

namespace NGuild
{
struct SGuildInfo;
} // namespace NGuild

// The yes of a join or application confirmation: asks the clan service to join the clan; the
// answer comes as a CJoinGuildResultEvent. No does nothing.
class JoinGuildAction : public IConfirmationResultAction
{
public:
    JoinGuildAction(std::string guildID, CEventManager* events, eREACH_Availability reachability);

    void Yes() override;
    void No() override {}

    std::string sGuildID;
    CEventManager* pEventManager;
    eREACH_Availability eReachability;
};

// Why the player may not join (or, with `apply`, apply to) the clan now, first reason first: a
// recent removal from this clan, a join too soon after the last, a missing minimum badge. Empty
// when nothing stands in the way. `nowMS` is the server time.
std::string GuildJoinRefusal(const CPlayerProfileV1& profile, const NGuild::SGuildInfo& guild, uint64_t nowMS,
                             bool apply);
// Whether the player holds the clan's minimum badge: none asked, or a world badge ranked at least
// as well as the badge's lowest rank.
bool MeetsGuildMinimumBadge(const CPlayerProfileV1& profile, const NGuild::SGuildInfo& guild);
