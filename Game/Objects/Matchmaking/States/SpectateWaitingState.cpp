#include "Game/Objects/Matchmaking/States/SpectateWaitingState.h"

#include <algorithm>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpectatorJoinRoomMessage.h"
#include "Game/Events/LiveStatsChangedEvent.h"
#include "Game/Events/LobbyNetworkEvents.h"

CSpectateWaitingState::CSpectateWaitingState(BRModuleMatchmaker* module, CEventManager* events,
                                             const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper,
                                             const CMatchData& match, CLegacyNetworkQueue* queue,
                                             uint32_t matchChecksum)
    : CMatchmakingState("spectate_waiting", module, events, blueprint, helper), m_pNetworkQueue(queue),
      m_MatchChecksum(matchChecksum), m_pClients(std::make_shared<std::array<Replays::CSpectateClient, 2>>()),
      m_Match(match)
{
    SetUnlimitedAttempts(true);
    (*m_pClients)[0].SetPlayerID(0);
    (*m_pClients)[1].SetPlayerID(1);
    SubscribeObservers();
}

CSpectateWaitingState::~CSpectateWaitingState()
{
    UnsubscribeObservers();
}

void CSpectateWaitingState::SubscribeObservers()
{
    CMatchmakingState::SubscribeObservers();
    CObserver<CGameNetworkEvent<eNET_SpectatorJoinResponse>>::Subscribe(m_pEventManager);
    CObserver<CGameNetworkEvent<eNET_SpectatorStats>>::Subscribe(m_pEventManager);
    CObserver<CReplayedNetworkMessage>::Subscribe(m_pEventManager);
    CObserver<CStopSpectatingEvent>::Subscribe(m_pEventManager);
}

void CSpectateWaitingState::UnsubscribeObservers()
{
    CMatchmakingState::UnsubscribeObservers();
    CObserver<CGameNetworkEvent<eNET_SpectatorJoinResponse>>::Subscribe(nullptr);
    CObserver<CGameNetworkEvent<eNET_SpectatorStats>>::Subscribe(nullptr);
    CObserver<CReplayedNetworkMessage>::Subscribe(nullptr);
    CObserver<CStopSpectatingEvent>::Subscribe(nullptr);
}

void CSpectateWaitingState::Attempt()
{
    // 1. A connection that is down fails the join, with no reason.
    if (!m_pNetworkQueue || m_pNetworkQueue->GetConnectionStatus() != CLegacyNetConnectionManager::STATUS_CONNECTED)
    {
        m_bJoinFailed = true;
        return;
    }
    // Any answer ends the asking, also a refusal: a failed join is not retried.
    if (!m_bJoinAnswered)
        m_pNetworkQueue->Send(LegacyNet::CSpectatorJoinRoomMessage(m_MatchChecksum));
}

void CSpectateWaitingState::Process(const SGameTime& time)
{
    CMatchmakingState::Process(time);
    if (m_bResultPosted)
        return;
    // 4a. Both players known: both boards start at the later of their ready times. This wins
    // over a failure reported in the same frame.
    Replays::CSpectateClient& first = (*m_pClients)[0];
    Replays::CSpectateClient& second = (*m_pClients)[1];
    if (first.GetIsReadyForGame() && second.GetIsReadyForGame())
    {
        const float start = std::max(first.GetReadyTime(), second.GetReadyTime());
        first.SetGameStartTimeOffset(start);
        second.SetGameStartTimeOffset(start);
        m_bResultPosted = true;
        CEventManager::SendEvent(m_pEventManager,
                                 std::make_unique<MatchmakingEvents::CSpectateReadyEvent>(m_Match, m_pClients));
        return;
    }
    // 4b. Or the join failed.
    if (m_bJoinFailed)
    {
        m_bResultPosted = true;
        CEventManager::SendEvent(
            m_pEventManager, std::make_unique<MatchmakingEvents::CSpectateFailedEvent>(m_bMatchFinished, m_bMatchFull));
    }
}

void CSpectateWaitingState::HandleEvent(CGameNetworkEvent<eNET_SpectatorJoinResponse>* event)
{
    const auto* answer = dynamic_cast<const SSpectatorJoinResponse*>(event->m_pPayload);
    if (!answer)
        return;
    // 2. Joined, and the match still running: both boards are watched live. Anything else fails.
    if (answer->joined && !answer->matchFinished)
    {
        (*m_pClients)[0].SetSpectateMode(Replays::CSpectateClient::eSpectateMode_Live);
        (*m_pClients)[1].SetSpectateMode(Replays::CSpectateClient::eSpectateMode_Live);
    }
    else
    {
        m_bJoinFailed = true;
        m_bMatchFinished = answer->matchFinished;
        m_bMatchFull = answer->matchFull;
    }
    m_bJoinAnswered = true;
}

void CSpectateWaitingState::HandleEvent(CGameNetworkEvent<eNET_SpectatorStats>* event)
{
    const auto* stats = dynamic_cast<const SSpectatorStats*>(event->m_pPayload);
    if (!stats)
        return;
    CEventManager::SendEvent(m_pEventManager,
                             std::make_unique<CLiveStatsChangedEvent>(static_cast<int32_t>(stats->views),
                                                                      static_cast<int32_t>(stats->likes)));
}

void CSpectateWaitingState::HandleEvent(CReplayedNetworkMessage* event)
{
    // 3. Only the two players of a match have clients; any other index is dropped.
    if (event->m_uPlayerIndex > 1)
        return;
    size_t& forwarded = m_Forwarded[event->m_uPlayerIndex];
    if (forwarded >= kMaxForwardedMessages)
    {
        if (!m_bForwardCapLogged)
            LOG_ERROR("Spectating: the relay sent more than %zu messages for one player; the rest are dropped",
                      kMaxForwardedMessages);
        m_bForwardCapLogged = true;
        return;
    }
    ++forwarded;
    (*m_pClients)[event->m_uPlayerIndex].ReceiveMessage(event->m_Message, event->m_fTime);
}

void CSpectateWaitingState::HandleEvent(CStopSpectatingEvent* event)
{
    // 6. Only the spectator's own quit leaves; the match's end leaves through a finished match.
    if (event->m_Reason == 0)
        SetNextState(MatchmakingState::eIdle, nullptr);
}
