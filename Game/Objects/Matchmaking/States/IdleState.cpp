#include "Game/Objects/Matchmaking/States/IdleState.h"

CIdleState::CIdleState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                       CDisconnectHelper* helper)
    : CMatchmakingState("idle", module, events, blueprint, helper)
{
    SetUnlimitedAttempts(true);
}
