#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"

class CEventManager;

namespace NGuild
{
struct SGuildInfo;
struct SMemberInfo;
} // namespace NGuild

// The yes of a kick confirmation: asks the clan service to remove the member. No does nothing.
class KickMemberAction : public IConfirmationResultAction
{
public:
    KickMemberAction(CEventManager* events, eREACH_Availability reachability, std::string guildID,
                     std::string memberID);

    void Yes() override;
    void No() override {}

    CEventManager* pEventManager;
    eREACH_Availability eReachability;
    std::string sGuildID;
    std::string sMemberID;
};

// The members list's rules, apart from its drawing.
namespace GuildMembersList
{
// The members' rows in order: more keys first, then the higher level, then the name ignoring
// case; applicants are never listed.
std::vector<const NGuild::SMemberInfo*> ListedMembers(const NGuild::SGuildInfo& guild);
// Whether the viewer may kick the member: the kick right, never oneself or the leader, and a
// co-leader only by the leader.
bool CanKick(const NGuild::SMemberInfo* viewer, const NGuild::SMemberInfo& member);
// Forgets the kicks older than the window and answers whether one more kick is allowed now: the
// leader's limit for the leader, the others' for the rest, a negative limit none at all.
bool KickAllowedNow(int32_t viewerLevel, uint64_t nowMS);
} // namespace GuildMembersList
