#pragma once

#include "Game/Objects/Matchmaking/States/MatchmakingState.h"
#include "Game/Objects/Matchmaking/MatchData.h"

struct BRResponseMatchmakingLeave;

// The local player leaves a private match someone else created: one leave request, then the
// connection test.
class CLeaveMatchState : public CMatchmakingState
{
public:
    CLeaveMatchState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                     CDisconnectHelper* helper, const CMatchData& match);

    void Attempt() override;
    void RequestCallback(const BRError* error, const BRResponseMatchmakingLeave& response);

    const CMatchData& GetMatchData() const { return m_Match; }

private:
    CMatchData m_Match;
    bool m_bRequestSent = false;
};
