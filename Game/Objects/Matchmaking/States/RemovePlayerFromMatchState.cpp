#include "Game/Objects/Matchmaking/States/RemovePlayerFromMatchState.h"

#include <memory>

#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"
#include "Game/Objects/Matchmaking/States/InitialHandshakeState.h"

CRemovePlayerFromMatchState::CRemovePlayerFromMatchState(BRModuleMatchmaker* module, CEventManager* events,
                                                         const CMatchmakingBlueprint* blueprint,
                                                         CDisconnectHelper* helper, const CMatchData& match,
                                                         CLegacyNetworkQueue* queue, std::string playerGlobalId)
    : CMatchmakingState("remove_player_from_match", module, events, blueprint, helper), m_Match(match),
      m_pNetworkQueue(queue), m_PlayerToRemove(std::move(playerGlobalId))
{
    SetUnlimitedAttempts(true);
}

void CRemovePlayerFromMatchState::Attempt()
{
    if (m_bRequestSent || !m_pModule)
        return;
    BRMessageMatchmakingLeaveAnon message;
    message.matchID = m_Match.m_MatchID;
    message.playerGlobalID = m_PlayerToRemove;
    m_pModule->LeaveMatchAnon(
        message, Guarded<BRResponseMatchmakingLeave>([this](const BRError* error, BRResponseMatchmakingLeave response)
                                                     { RequestCallback(error, response); }));
    m_bRequestSent = true;
}

void CRemovePlayerFromMatchState::RequestCallback(const BRError* /*error*/,
                                                  const BRResponseMatchmakingLeave& /*response*/)
{
    // The host waits for a new guest whatever the answer.
    SetNextState(MatchmakingState::eInitialHandshake,
                 std::make_unique<CInitialHandshakeState>(m_pModule, m_pEventManager, m_pBlueprint, m_pDisconnectHelper,
                                                          m_Match, m_pNetworkQueue, CPrivateMatchInvite(), nullptr));
}
