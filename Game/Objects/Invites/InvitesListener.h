#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Matchmaking/MatchmakingEvents.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"

class CGameSystemPointers;
class CInviteHandler;
class CPrivateMatchInvite;
struct CMatchmakingBlueprint;
struct RoomInfo;

namespace Invites
{
// The part of a screen that takes private-match invitations: it asks matchmaking to poll for
// them, hands each announced one to its invite handler when the owner can deal with it, turns an
// accepted invitation or a match joined by its code into a join with the local player's
// blueprint, and tells the owner through the operations below. Main thread.
class Listener : public CObserver<MatchmakingEvents::CPrivateInviteReceivedEvent>,
                 public CObserver<MatchmakingEvents::CPrivateInviteAcceptedEvent>,
                 public CObserver<MatchmakingEvents::CPrivateInviteDeclinedEvent>,
                 public CObserver<MatchmakingEvents::CPrivateMatchJoinedEvent>
{
public:
    enum eInviteError
    {
        AcceptFailed = 1, // matchmaking did not take the acceptance
        NoRoomInfo = 2    // the invitation's room checksum names no room
    };

    Listener();
    ~Listener() override;

    // --- Set-up ---
    // Starts hearing invitations on the pointers' event manager with a new invite handler; null
    // stops hearing and drops the handler.
    void ListenForInvites(CGameSystemPointers* pointers);

    // --- Per frame, from the owner ---
    // While nothing covers the owner: asks matchmaking to announce one pending invitation, unless
    // the handler is busy with one.
    void ReadyForInvites();
    // While the owner wants invitations polled; the tag names the owner's screen.
    virtual void CheckForInvites(const std::string& requesterTag);
    // Takes up one queued platform lobby request per signed-in interface and polls again at once.
    void TriggerInviteCheck();

    // --- Queries ---
    CMatchmakingBlueprint BuildPrivateMatchmakingBlueprint() const;
    CInviteHandler* GetInviteHandler() const { return m_pInviteHandler.get(); }

    // --- The owner's part ---
    virtual bool ShouldHandlePrivateMatchInvite() = 0;
    virtual bool ShouldShowToastNotification() = 0;
    virtual void HandlePrivateMatchJoined(const std::string& matchID, const CMatchmakingBlueprint& blueprint) = 0;
    virtual void HandlePrivateMatchAccepted(const CPrivateMatchInvite& invite, const CMatchmakingBlueprint& blueprint,
                                            const RoomInfo& room) = 0;
    virtual void HandlePrivateMatchAcceptedError(const CPrivateMatchInvite& invite, eInviteError error) = 0;

    void HandleEvent(MatchmakingEvents::CPrivateInviteReceivedEvent* event, bool& handled) override;
    void HandleEvent(MatchmakingEvents::CPrivateInviteAcceptedEvent* event, bool& handled) override;
    void HandleEvent(MatchmakingEvents::CPrivateInviteDeclinedEvent* event, bool& handled) override;
    void HandleEvent(MatchmakingEvents::CPrivateMatchJoinedEvent* event, bool& handled) override;

protected:
    // Made when listening starts; a test may hand in one of its own.
    virtual std::unique_ptr<CInviteHandler> MakeInviteHandler(CGameSystemPointers* pointers);

private:
    CGameSystemPointers* m_pInvitePointers = nullptr;
    std::unique_ptr<CInviteHandler> m_pInviteHandler;
};
} // namespace Invites
