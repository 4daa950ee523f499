#pragma once

#include "Game/Objects/Matchmaking/States/MatchmakingState.h"
#include "Game/Objects/Matchmaking/MatchData.h"

class CLegacyNetworkQueue;
struct BRResponseMatchmakingLeave;

// The host of a private match takes a guest who left the lobby out of the match, so another
// player can take the place, and goes back to waiting for a guest.
class CRemovePlayerFromMatchState : public CMatchmakingState
{
public:
    CRemovePlayerFromMatchState(BRModuleMatchmaker* module, CEventManager* events,
                                const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper,
                                const CMatchData& match, CLegacyNetworkQueue* queue, std::string playerGlobalId);

    void Attempt() override;
    void RequestCallback(const BRError* error, const BRResponseMatchmakingLeave& response);

private:
    CMatchData m_Match;
    CLegacyNetworkQueue* m_pNetworkQueue = nullptr; // the relay connection stays up
    std::string m_PlayerToRemove;
    bool m_bRequestSent = false;
};
