#include "Game/Objects/Matchmaking/States/RelayHandoverStates.h"

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Game/Objects/Matchmaking/Buckets/ExpansionSchedule.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Matchmaking/States/CleanupMatchState.h"
#include "Game/Objects/Matchmaking/States/LeaveMatchState.h"

CRelayHandoverState::CRelayHandoverState(std::string name, BRModuleMatchmaker* module, CEventManager* events,
                                         const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper,
                                         const CMatchData& match, uint64_t localPlayerID)
    : CMatchmakingState(std::move(name), module, events, blueprint, helper), m_Match(match),
      m_LocalPlayerID(localPlayerID)
{
    SetUnlimitedAttempts(true);
}

CConnectToRelayState::CConnectToRelayState(BRModuleMatchmaker* module, CEventManager* events,
                                           const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper,
                                           const CMatchData& match, uint64_t localPlayerID, std::string region,
                                           std::shared_ptr<MatchmakingBuckets::CExpansionSettings> settings,
                                           std::shared_ptr<MatchmakingBuckets::CExpansionSchedule> schedule,
                                           MatchmakingState::eState fallback)
    : CRelayHandoverState("connect_to_relay", module, events, blueprint, helper, match, localPlayerID),
      m_Region(std::move(region)), m_pSettings(std::move(settings)), m_pSchedule(std::move(schedule)),
      m_Fallback(fallback)
{
    BR_ASSERT(!blueprint || !blueprint->privateMatch, "Wrong constructor called");
    BR_ASSERT(fallback == MatchmakingState::eNone || fallback == MatchmakingState::eFindMatch,
              "Unsupported fallback state passed to ConnectToRelay");
    BR_ASSERT(m_pSettings && m_pSchedule, "Expansion schedule and expansion settings not provided");
}

CConnectToRelayState::CConnectToRelayState(BRModuleMatchmaker* module, CEventManager* events,
                                           const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper,
                                           const CMatchData& match, uint64_t localPlayerID)
    : CRelayHandoverState("connect_to_relay", module, events, blueprint, helper, match, localPlayerID)
{
    // Neither private, rematch nor tournament: somebody else's match, watched.
    m_bSpectator = blueprint && !blueprint->privateMatch && !blueprint->rematch && !blueprint->tournament.IsValid();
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
        SetNextState(MatchmakingState::eCleanupMatch, new CCleanupMatchState(m_pModule, m_pEventManager, m_pBlueprint,
                                                                             m_pDisconnectHelper, m_Match.m_MatchID));
    else
        SetNextState(MatchmakingState::eLeaveMatch,
                     new CLeaveMatchState(m_pModule, m_pEventManager, m_pBlueprint, m_pDisconnectHelper, m_Match));
}

CRematchSyncState::CRematchSyncState(BRModuleMatchmaker* module, CEventManager* events,
                                     const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper,
                                     const CMatchData& match, uint64_t localPlayerID)
    : CRelayHandoverState("rematch_sync", module, events, blueprint, helper, match, localPlayerID)
{
}

CUpdateTournamentState::CUpdateTournamentState(BRModuleMatchmaker* module, CEventManager* events,
                                               const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper,
                                               const CMatchData& match, uint64_t localPlayerID)
    : CRelayHandoverState("invite_player", module, events, blueprint, helper, match, localPlayerID)
{
}

CInitialHandshakeState::CInitialHandshakeState(BRModuleMatchmaker* module, CEventManager* events,
                                               const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper,
                                               const CMatchData& match, CLegacyNetworkQueue* queue)
    : CRelayHandoverState("initial_handshake", module, events, blueprint, helper, match, match.m_bHost ? 1 : 2),
      m_pNetworkQueue(queue)
{
}
