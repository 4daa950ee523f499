#pragma once

#include "Game/Objects/Matchmaking/States/MatchmakingState.h"

struct BRResponseMatchmakingRemoveMatch;

// Takes a finished or abandoned match off the service with one remove request, then tests the
// connection. Matchmaking counts as busy meanwhile.
class CCleanupMatchState : public CMatchmakingState
{
public:
    CCleanupMatchState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                       CDisconnectHelper* helper, std::string matchId);

    void Attempt() override;
    void RequestCallback(const BRError* error, const BRResponseMatchmakingRemoveMatch& response);

    const std::string& GetMatchID() const { return m_MatchID; }

private:
    std::string m_MatchID;
    bool m_bRequestSent = false;
    bool m_bReplyReceived = false;
};
