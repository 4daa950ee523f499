#include "Game/Objects/Invites/InvitesListener.h"

#include <memory>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Invites/InviteHandler.h"
#include "Game/Objects/Invites/PrivateMatchBlueprint.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Matchmaking/PrivateMatchInvite.h"
#include "Game/Objects/Profile/PublicStatsFile.h"

namespace Invites
{
Listener::Listener() = default;

Listener::~Listener()
{
    ListenForInvites(nullptr);
}

void Listener::ListenForInvites(CGameSystemPointers* pointers)
{
    CEventManager* events = pointers != nullptr ? pointers->m_pEventManager : nullptr;
    if (events == nullptr)
    {
        CObserver<MatchmakingEvents::CPrivateInviteReceivedEvent>::Subscribe(nullptr);
        CObserver<MatchmakingEvents::CPrivateInviteAcceptedEvent>::Subscribe(nullptr);
        CObserver<MatchmakingEvents::CPrivateInviteDeclinedEvent>::Subscribe(nullptr);
        CObserver<MatchmakingEvents::CPrivateMatchJoinedEvent>::Subscribe(nullptr);
        m_pInviteHandler.reset();
        m_pInvitePointers = pointers;
        return;
    }
    m_pInvitePointers = pointers;
    m_pInviteHandler = MakeInviteHandler(pointers);
    CObserver<MatchmakingEvents::CPrivateInviteReceivedEvent>::Subscribe(events);
    CObserver<MatchmakingEvents::CPrivateInviteAcceptedEvent>::Subscribe(events);
    CObserver<MatchmakingEvents::CPrivateInviteDeclinedEvent>::Subscribe(events);
    CObserver<MatchmakingEvents::CPrivateMatchJoinedEvent>::Subscribe(events);
}

std::unique_ptr<CInviteHandler> Listener::MakeInviteHandler(CGameSystemPointers* pointers)
{
    return std::make_unique<CInviteHandler>(pointers);
}

CMatchmakingBlueprint Listener::BuildPrivateMatchmakingBlueprint() const
{
    return Invites::BuildPrivateMatchmakingBlueprint(m_pInvitePointers);
}

void Listener::ReadyForInvites()
{
    // 1. One invitation at a time.
    if (m_pInviteHandler == nullptr || m_pInviteHandler->IsBlockingInvites())
        return;
    // 2. Matchmaking answers with the first pending invitation whose inviter is known.
    CEventManager::SendEvent(m_pInvitePointers->m_pEventManager,
                             std::make_unique<MatchmakingEvents::CNotifyInvitedPrivateGamesEvent>());
}

void Listener::CheckForInvites(const std::string& requesterTag)
{
    // 1. Where matchmaking stands.
    CMatchmakingManager* matchmaking =
        m_pInvitePointers != nullptr ? m_pInvitePointers->m_pMatchmakingManager : nullptr;
    if (matchmaking != nullptr)
    {
        // 2. Poll behind a spectated match, or as the foreground while idle; asking again while
        // it polls already is harmless.
        const MatchmakingState::eState state = matchmaking->GetCurrentState();
        if (state == MatchmakingState::eSpectateWaiting || state == MatchmakingState::eIdle)
        {
            // 3. Each new inviter's public statistics are fetched for the owner's screen.
            CGameSystemPointers* pointers = m_pInvitePointers;
            matchmaking->CheckForPrivateInvites(
                [pointers, requesterTag](std::string inviterAccountID)
                { NPlayerStats::SendPlayerStatsRequest(pointers, inviterAccountID, requesterTag); },
                BuildPrivateMatchmakingBlueprint(), state == MatchmakingState::eSpectateWaiting);
        }
    }
    // 4. Platform lobby requests in any case.
    TriggerInviteCheck();
}

void Listener::TriggerInviteCheck()
{
    CPrivateGameManager* interfaces = m_pInvitePointers != nullptr ? m_pInvitePointers->m_pPrivateGameManager : nullptr;
    if (interfaces == nullptr)
        return;
    // The request itself says nothing we need: it only means someone wants to play now.
    for (auto& [kind, platform] : *interfaces)
    {
        if (platform == nullptr || !platform->HasInviteRequests() || !platform->IsLoggedIn() ||
            !ShouldHandlePrivateMatchInvite())
            continue;
        platform->PopInviteRequestData();
        if (CMatchmakingManager* matchmaking = m_pInvitePointers->m_pMatchmakingManager)
            matchmaking->TriggerNextInviteCheck();
    }
}

void Listener::HandleEvent(MatchmakingEvents::CPrivateInviteReceivedEvent* event, bool& /*handled*/)
{
    // An invitation the owner cannot take now stays pending and is announced again later.
    if (event == nullptr || m_pInviteHandler == nullptr || !ShouldHandlePrivateMatchInvite())
        return;
    m_pInviteHandler->HandleInvite(event->m_Invite, ShouldShowToastNotification());
}

void Listener::HandleEvent(MatchmakingEvents::CPrivateInviteAcceptedEvent* event, bool& /*handled*/)
{
    // 1. Only when the owner can go on to the match.
    if (event == nullptr || !ShouldHandlePrivateMatchInvite())
        return;
    // 2. Join it as the local player.
    const CMatchmakingBlueprint blueprint = BuildPrivateMatchmakingBlueprint();
    CMatchmakingManager* matchmaking =
        m_pInvitePointers != nullptr ? m_pInvitePointers->m_pMatchmakingManager : nullptr;
    // 3. Matchmaking did not take it.
    if (matchmaking == nullptr || !matchmaking->AcceptPrivateInvite(event->m_Invite, blueprint))
    {
        HandlePrivateMatchAcceptedError(event->m_Invite, AcceptFailed);
        return;
    }
    // 4. Matchmaking is joining; the owner needs the room to go on.
    CRoomDataList* rooms = m_pInvitePointers->m_pRoomDataList;
    if (rooms != nullptr)
        rooms->ProcessLimitedTimeRooms(m_pInvitePointers);
    const RoomInfo* room = rooms != nullptr ? rooms->GetRoomByCRC(event->m_Invite.roomCRC, m_pInvitePointers) : nullptr;
    if (room == nullptr)
    {
        BR_ASSERT(false, StringHelper::Format("No room info for CRC %u", event->m_Invite.roomCRC).c_str());
        HandlePrivateMatchAcceptedError(event->m_Invite, NoRoomInfo);
        return;
    }
    HandlePrivateMatchAccepted(event->m_Invite, blueprint, *room);
}

void Listener::HandleEvent(MatchmakingEvents::CPrivateInviteDeclinedEvent* event, bool& /*handled*/)
{
    CMatchmakingManager* matchmaking =
        m_pInvitePointers != nullptr ? m_pInvitePointers->m_pMatchmakingManager : nullptr;
    if (event != nullptr && matchmaking != nullptr)
        matchmaking->DeclinePrivateInvite(event->m_Invite);
}

void Listener::HandleEvent(MatchmakingEvents::CPrivateMatchJoinedEvent* event, bool& /*handled*/)
{
    if (event == nullptr)
        return;
    HandlePrivateMatchJoined(event->m_MatchID, BuildPrivateMatchmakingBlueprint());
}
} // namespace Invites
