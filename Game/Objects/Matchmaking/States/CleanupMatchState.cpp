#include "Game/Objects/Matchmaking/States/CleanupMatchState.h"

#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"

CCleanupMatchState::CCleanupMatchState(BRModuleMatchmaker* module, CEventManager* events,
                                       const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper,
                                       std::string matchId)
    : CMatchmakingState("cleanup_match", module, events, blueprint, helper), m_MatchID(std::move(matchId))
{
    SetUnlimitedAttempts(true);
}

void CCleanupMatchState::Attempt()
{
    // A lost reply is covered by sending again at the next attempt.
    if ((m_bRequestSent && m_bReplyReceived) || !m_pModule)
        return;
    BRMessageMatchmakingRemoveMatch message;
    message.matchID = m_MatchID;
    m_pModule->RemoveMatch(message, Guarded<BRResponseMatchmakingRemoveMatch>(
                                        [this](const BRError* error, BRResponseMatchmakingRemoveMatch response)
                                        { RequestCallback(error, response); }));
    m_bRequestSent = true;
}

void CCleanupMatchState::RequestCallback(const BRError* error, const BRResponseMatchmakingRemoveMatch& /*response*/)
{
    // A refused removal is only logged; the machine goes on as after a success.
    ProcessBRError(error, false);
    m_bReplyReceived = true;
    SetNextState(MatchmakingState::eTestInternetAccess, nullptr);
}
