#include "Game/Objects/Matchmaking/States/RematchSyncState.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Objects/Matchmaking/States/ConnectToRelayState.h"

CRematchSyncState::CRematchSyncState(BRModuleMatchmaker* module, CEventManager* events,
                                     const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper,
                                     const CMatchData& match, uint64_t localPlayerID)
    : CMatchmakingState("rematch_sync", module, events, blueprint, helper), m_Match(match),
      m_LocalPlayerID(localPlayerID)
{
    SetUnlimitedAttempts(true);
    SubscribeObservers();
}

CRematchSyncState::~CRematchSyncState()
{
    UnsubscribeObservers();
}

void CRematchSyncState::SubscribeObservers()
{
    CMatchmakingState::SubscribeObservers();
    CObserver<MatchmakingEvents::CRematchProceedEvent>::Subscribe(m_pEventManager);
}

void CRematchSyncState::UnsubscribeObservers()
{
    CMatchmakingState::UnsubscribeObservers();
    CObserver<MatchmakingEvents::CRematchProceedEvent>::Unsubscribe(
        CObserver<MatchmakingEvents::CRematchProceedEvent>::GetSubscribedManager());
}

void CRematchSyncState::ApplyConfiguration(const nlohmann::json& configuration)
{
    CMatchmakingState::ApplyConfiguration(configuration);
    if (!configuration.is_object())
        return;
    auto block = configuration.find(GetName());
    if (block == configuration.end() || !block->is_object())
        return;
    auto deadline = block->find("deadline");
    if (deadline != block->end() && deadline->is_number() && deadline->get<double>() > 0.0)
        m_Deadline = deadline->get<double>();
}

void CRematchSyncState::Process(const SGameTime& time)
{
    CMatchmakingState::Process(time);
    if (IsStopped() || HasNextState())
        return;

    // 1. The lobby hears of the new match once.
    if (!m_bReadySent)
    {
        m_bReadySent = true;
        CEventManager::SendEvent(m_pEventManager, std::make_unique<MatchmakingEvents::CRematchReadyEvent>(m_Match));
        return;
    }

    // 2. A rematch the lobby never confirms is given up, as the screens would.
    m_TimeWaited += time.fDeltaTime;
    if (m_bTimedOut || m_TimeWaited < m_Deadline)
        return;
    m_bTimedOut = true;
    LOG_ERROR("Rematch of match %s was not confirmed within %.0f s", m_Match.m_MatchID.c_str(), m_Deadline);
    CEventManager::SendEvent(m_pEventManager, std::make_unique<MatchmakingEvents::CFinishedMatchEvent>());
}

void CRematchSyncState::HandleEvent(MatchmakingEvents::CRematchProceedEvent* /*event*/)
{
    SetNextState(MatchmakingState::eConnectToRelay,
                 std::make_unique<CConnectToRelayState>(m_pModule, m_pEventManager, m_pBlueprint, m_pDisconnectHelper,
                                                        m_Match, m_LocalPlayerID));
}
