#pragma once

#include <string>

class CPrivateMatchInvite;
struct CMatchmakingBlueprint;
struct RoomInfo;

namespace Invites
{
// Who hears of private-match invitations: whether one may be handled or toasted now, and the
// answers to an accepted or joined match. The invitation manager calls its listener in the frame.
class Listener
{
public:
    virtual ~Listener() = default;
    virtual bool ShouldHandlePrivateMatchInvite() = 0;
    virtual bool ShouldShowToastNotification() = 0;
    virtual void HandlePrivateMatchAccepted(const CPrivateMatchInvite& invite, const CMatchmakingBlueprint& blueprint,
                                            const RoomInfo& room) = 0;
    virtual void HandlePrivateMatchAcceptedError(const CPrivateMatchInvite& invite, int error) = 0;
    virtual void HandlePrivateMatchJoined(const std::string& matchID, const CMatchmakingBlueprint& blueprint) = 0;
};
} // namespace Invites
