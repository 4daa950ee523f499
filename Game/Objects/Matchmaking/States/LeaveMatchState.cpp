#include "Game/Objects/Matchmaking/States/LeaveMatchState.h"

#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"

CLeaveMatchState::CLeaveMatchState(BRModuleMatchmaker* module, CEventManager* events,
                                   const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper,
                                   const CMatchData& match)
    : CMatchmakingState("leave_match", module, events, blueprint, helper), m_Match(match)
{
    SetUnlimitedAttempts(true);
}

void CLeaveMatchState::Attempt()
{
    // One request in the state's life, however long the answer takes.
    if (m_bRequestSent || !m_pModule)
        return;
    BRMessageMatchmakingLeaveAnon message;
    message.matchID = m_Match.m_MatchID;
    message.playerGlobalID = m_Match.m_PlayerGlobalID;
    m_pModule->LeaveMatchAnon(
        message, Guarded<BRResponseMatchmakingLeave>([this](const BRError* error, BRResponseMatchmakingLeave response)
                                                     { RequestCallback(error, response); }));
    m_bRequestSent = true;
}

void CLeaveMatchState::RequestCallback(const BRError* error, const BRResponseMatchmakingLeave& /*response*/)
{
    ProcessBRError(error, false);
    SetNextState(MatchmakingState::eTestInternetAccess, nullptr);
}
