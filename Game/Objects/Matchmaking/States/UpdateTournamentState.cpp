#include "Game/Objects/Matchmaking/States/UpdateTournamentState.h"

#include <memory>

#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Matchmaking/States/ConnectToRelayState.h"
#include "Game/Objects/Tournaments/TournamentMapState.h"

CUpdateTournamentState::CUpdateTournamentState(BRModuleMatchmaker* module, CEventManager* events,
                                               const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper,
                                               const CMatchData& match, uint64_t localPlayerID)
    : CMatchmakingState("invite_player", module, events, blueprint, helper), m_LocalPlayerID(localPlayerID),
      m_Match(match)
{
    SetInitialAttempts(kAttempts);
    SubscribeObservers();
}

CUpdateTournamentState::~CUpdateTournamentState()
{
    UnsubscribeObservers();
}

void CUpdateTournamentState::SubscribeObservers()
{
    CMatchmakingState::SubscribeObservers();
    CObserver<Tournament::MapStateResultEvent>::Subscribe(m_pEventManager);
}

void CUpdateTournamentState::UnsubscribeObservers()
{
    CMatchmakingState::UnsubscribeObservers();
    CObserver<Tournament::MapStateResultEvent>::Unsubscribe(
        CObserver<Tournament::MapStateResultEvent>::GetSubscribedManager());
}

void CUpdateTournamentState::Attempt()
{
    // The answer is not looked at: a post that did not go out counts as an attempt all the same.
    Tournament::NotifyMatchReady(m_pEventManager, Tournament::eMapState_MatchReady,
                                 m_pBlueprint ? m_pBlueprint->tournament : Tournament::STournamentData(),
                                 m_Match.m_MatchID);
}

void CUpdateTournamentState::HandleEvent(Tournament::MapStateResultEvent* event)
{
    if (!event->success || event->error != Tournament::EError::ERR_TOURNAMENT_NO_ERROR || HasNextState())
        return;
    SetNextState(MatchmakingState::eConnectToRelay,
                 std::make_unique<CConnectToRelayState>(m_pModule, m_pEventManager, m_pBlueprint, m_pDisconnectHelper,
                                                        m_Match, m_LocalPlayerID));
}
