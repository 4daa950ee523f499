#include "Game/Objects/Matchmaking/States/ConnectToRelayState.h"

#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpecifyMatchTicketMessage.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Matchmaking/States/CleanupMatchState.h"
#include "Game/Objects/Matchmaking/States/InitialHandshakeState.h"
#include "Game/Objects/Matchmaking/States/LeaveMatchState.h"
#include "Game/Objects/Matchmaking/States/SpectateWaitingState.h"
#include "Game/Objects/Multiplayer/DisconnectHelper.h"

namespace
{
constexpr uint32_t kConnectAttempts = 6;

// The label the relay sees for this connection: account, match, side and the time of the attempt.
std::string ConnectionLabelOf(const CMatchData& match)
{
    std::string account = SignedInUserID();
    if (account.empty())
        account = "NO_ZELK";
    const auto milliseconds = static_cast<unsigned long long>(std::trunc(CCore::getCurrentTime() * 1000.0));
    return StringHelper::Format("%s:%s:%s:%llu", account.c_str(), match.m_MatchID.c_str(),
                                match.m_bHost ? "host" : "guest", milliseconds);
}
} // namespace

bool IsRelayProtocolUdp(const std::string& protocol)
{
    // Only the service's own spelling chooses UDP.
    return protocol == "UDP";
}

CConnectToRelayState::CConnectToRelayState(BRModuleMatchmaker* module, CEventManager* events,
                                           const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper,
                                           const CMatchData& match, uint64_t localPlayerID, std::string region,
                                           std::shared_ptr<MatchmakingBuckets::CExpansionSettings> settings,
                                           std::shared_ptr<MatchmakingBuckets::CExpansionSchedule> schedule,
                                           MatchmakingState::eState fallback)
    : CMatchmakingState("connect_to_relay", module, events, blueprint, helper), m_Match(match),
      m_LocalPlayerID(localPlayerID), m_Region(std::move(region)), m_pSettings(std::move(settings)),
      m_pSchedule(std::move(schedule)), m_Fallback(fallback)
{
    // A misused constructor leaves a state that stops listening and runs out of attempts.
    UnsubscribeObservers();
    if (blueprint && blueprint->privateMatch)
    {
        BR_ASSERT(false, "Wrong constructor called");
        return;
    }
    if (fallback != MatchmakingState::eNone && fallback != MatchmakingState::eFindMatch)
    {
        BR_ASSERT(false, "Unsupported fallback state passed to ConnectToRelay");
        return;
    }
    if (!m_pSettings || !m_pSchedule)
    {
        BR_ASSERT(false, "Expansion schedule and expansion settings not provided");
        return;
    }
    SubscribeObservers();
    SetInitialAttempts(kConnectAttempts);
}

CConnectToRelayState::CConnectToRelayState(BRModuleMatchmaker* module, CEventManager* events,
                                           const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper,
                                           const CMatchData& match, uint64_t localPlayerID,
                                           const CPrivateMatchInvite& invite)
    : CMatchmakingState("connect_to_relay", module, events, blueprint, helper), m_Match(match),
      m_LocalPlayerID(localPlayerID), m_Invite(invite)
{
    UnsubscribeObservers();
    if (!blueprint || !blueprint->privateMatch)
    {
        BR_ASSERT(false, "Wrong constructor called");
        return;
    }
    SubscribeObservers();
    SetInitialAttempts(kConnectAttempts);
}

CConnectToRelayState::CConnectToRelayState(BRModuleMatchmaker* module, CEventManager* events,
                                           const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper,
                                           const CMatchData& match, uint64_t localPlayerID)
    : CMatchmakingState("connect_to_relay", module, events, blueprint, helper), m_Match(match),
      m_LocalPlayerID(localPlayerID)
{
    // Neither private, rematch nor tournament: somebody else's match, watched.
    m_bSpectator = blueprint && !blueprint->privateMatch && !blueprint->rematch && !blueprint->tournament.HasId();
    SetInitialAttempts(kConnectAttempts);
}

void CConnectToRelayState::SetLegacyNetworkQueue(CLegacyNetworkQueue* queue)
{
    m_pNetworkQueue = queue;
    if (m_pNetworkQueue)
        m_pNetworkQueue->Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
}

void CConnectToRelayState::Attempt()
{
    // 1. A queue that is not connected yet.
    if (!m_pNetworkQueue)
    {
        BR_ASSERT(false, "No network queue has been set");
        return;
    }
    if (m_pNetworkQueue->GetHasConnected())
        return;

    // 2. The host: the match's relay (the port as 16 bits, as the service's field is read).
    SNetworkHost host;
    if (m_bRelayOverride)
    {
        host.host = kRelayOverrideAddress;
        host.port = kRelayOverridePort;
    }
    else
    {
        host.host = m_Match.m_RelayAddress;
        host.port = static_cast<tPortNumber>(m_Match.m_RelayPort & 0xFFFFu);
    }

    // 3. Nothing left over from an earlier attempt.
    m_pNetworkQueue->Clear();

    // 4. The framing.
    const eRealtimeProtocol protocol =
        LegacyFeatures::bUseRAVoduzProtocol ? REALTIME_PROTOCOL_RAVODUZ_V2 : REALTIME_PROTOCOL_TARN;

    // 5. The transport.
    const bool useUdp = m_bProtocolOverride ? !m_bProtocolOverrideTCP : IsRelayProtocolUdp(m_Match.m_RelayProtocol);

    // 6. What the queue keeps of this match.
    m_pNetworkQueue->m_bUseUdp = useUdp;
    m_pNetworkQueue->m_secondText = m_Match.m_MatchID;
    m_pNetworkQueue->m_sessionId = ConnectionLabelOf(m_Match);

    // 7. The attempt.
    m_bLastUseUdp = useUdp;
    m_LastHost = host;
    m_pNetworkQueue->AttemptConnection(protocol, useUdp, host);
}

void CConnectToRelayState::Process(const SGameTime& time)
{
    CMatchmakingState::Process(time);
    if (HasNextState() || IsStopped() || !m_pNetworkQueue || !m_pNetworkQueue->GetHasConnected())
        return;
    HandOver();
}

void CConnectToRelayState::HandOver()
{
    // 1. A spectator waits for its seat in the room.
    if (m_bSpectator)
    {
        SetNextState(MatchmakingState::eSpectateWaiting,
                     std::make_unique<CSpectateWaitingState>(m_pModule, m_pEventManager, m_pBlueprint,
                                                             m_pDisconnectHelper, m_Match, m_pNetworkQueue,
                                                             CalculateMatchCRC(m_Match)));
        return;
    }

    // 2. The match's checksum names it to the relay.
    const uint32_t checksum = CalculateMatchCRC(m_Match);
    m_pNetworkQueue->m_iReserved = static_cast<int>(checksum);

    // 3. A new match for the reconnect policy, and its first ticket.
    float disconnectTime = 30.0f;
    float resumeTime = 6.0f;
    if (m_pDisconnectHelper)
    {
        m_pDisconnectHelper->Reset();
        m_pDisconnectHelper->SetCurrentMatch(m_Match.m_MatchID, m_Match.m_bHost, MatchTicketChecksum(m_Match));
        disconnectTime = static_cast<float>(m_pDisconnectHelper->m_DisconnectTimer);
        resumeTime = static_cast<float>(m_pDisconnectHelper->m_ResumeTimer);
    }
    auto ticket = std::make_shared<LegacyNet::CSpecifyMatchTicketMessage>(
        MatchTicketChecksum(m_Match), m_Match.m_bHost ? 0u : 1u, disconnectTime, resumeTime, false, m_Match.m_MatchID);

    // 4. The handshake, by the kind of match.
    const bool rematch = m_pBlueprint && m_pBlueprint->rematch;
    const bool privateMatch = m_pBlueprint && m_pBlueprint->privateMatch;
    const bool tournament = m_pBlueprint && m_pBlueprint->tournament.HasId();
    if (rematch || privateMatch || tournament)
    {
        if (!rematch && m_pBlueprint->creator)
            CEventManager::SendEvent(
                m_pEventManager, std::make_unique<MatchmakingEvents::CPrivateMatchCreatedEvent>(m_Match, m_pBlueprint));
        SetNextState(MatchmakingState::eInitialHandshake,
                     std::make_unique<CInitialHandshakeState>(m_pModule, m_pEventManager, m_pBlueprint,
                                                              m_pDisconnectHelper, m_Match, m_pNetworkQueue, m_Invite,
                                                              ticket));
        return;
    }
    SetNextState(MatchmakingState::eInitialHandshake,
                 std::make_unique<CInitialHandshakeState>(m_pModule, m_pEventManager, m_pBlueprint, m_pDisconnectHelper,
                                                          m_Match, m_pNetworkQueue, m_Region, m_pSettings, m_pSchedule,
                                                          m_Fallback, ticket));
}

void CConnectToRelayState::HandleEvent(MatchmakingEvents::CFinishedMatchEvent* event, bool& /*handled*/)
{
    // 1. A screen that reports an entered match knows it best.
    if (event->m_bMatchFinished)
        m_Match = event->m_Match;

    // 2. No more of this match on the relay.
    UnsubscribeObservers();
    if (m_pNetworkQueue)
        m_pNetworkQueue->Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);

    // 3. The match's creator removes it; an invited player of a private match only leaves.
    if (!m_pBlueprint || !m_pBlueprint->privateMatch || m_pBlueprint->creator)
        SetNextState(MatchmakingState::eCleanupMatch,
                     std::make_unique<CCleanupMatchState>(m_pModule, m_pEventManager, m_pBlueprint, m_pDisconnectHelper,
                                                          m_Match.m_MatchID));
    else
        SetNextState(
            MatchmakingState::eLeaveMatch,
            std::make_unique<CLeaveMatchState>(m_pModule, m_pEventManager, m_pBlueprint, m_pDisconnectHelper, m_Match));
}

std::string CConnectToRelayState::Debug_GetInfo() const
{
    return StringHelper::Format("Connecting to relay: %s:%d", m_LastHost.host.c_str(),
                                static_cast<int>(m_LastHost.port));
}
