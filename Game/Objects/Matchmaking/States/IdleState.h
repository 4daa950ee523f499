#pragma once

#include "Game/Objects/Matchmaking/States/MatchmakingState.h"

// The resting state of both machines: nothing to do.
class CIdleState : public CMatchmakingState
{
public:
    CIdleState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
               CDisconnectHelper* helper);
    void Attempt() override {}
};
