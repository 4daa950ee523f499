#pragma once

#include <string>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Matchmaking/MatchmakingEvents.h"

class CEventManager;
class CGameSystemPointers;
class CPrivateMatchInvite;
struct CMatchmakingBlueprint;
struct RoomInfo;

namespace Invites
{
// Who hears of private-match invitations: whether one may be handled or toasted now, and the
// answers to an accepted or joined match. The invitation manager calls its listener in the frame.
// A match joined by its code (`CPrivateMatchJoinedEvent`) reaches the owner once it listens.
class Listener : public CObserver<MatchmakingEvents::CPrivateMatchJoinedEvent>
{
public:
    ~Listener() override = default;
    virtual bool ShouldHandlePrivateMatchInvite() = 0;
    virtual bool ShouldShowToastNotification() = 0;
    virtual void HandlePrivateMatchAccepted(const CPrivateMatchInvite& invite, const CMatchmakingBlueprint& blueprint,
                                            const RoomInfo& room) = 0;
    virtual void HandlePrivateMatchAcceptedError(const CPrivateMatchInvite& invite, int error) = 0;
    virtual void HandlePrivateMatchJoined(const std::string& matchID, const CMatchmakingBlueprint& blueprint) = 0;

    // Starts hearing matches joined by code on the pointers' event manager (null: stops).
    void ListenForJoinedMatches(CGameSystemPointers* pointers);
    // Hands the joined match to the owner with the private blueprint, whatever the owner is doing.
    void HandleEvent(MatchmakingEvents::CPrivateMatchJoinedEvent* event, bool& handled) override;

private:
    CGameSystemPointers* m_pInvitePointers = nullptr; // not owned
};
} // namespace Invites
