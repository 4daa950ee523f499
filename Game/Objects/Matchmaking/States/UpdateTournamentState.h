#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Matchmaking/MatchData.h"
#include "Game/Objects/Matchmaking/States/MatchmakingState.h"
#include "Game/Objects/Tournaments/MapStateResultEvent.h"

// Between the creation of a tournament match and the relay connection: the creator posts the
// "match ready" map state with the new match id on the tournament's channel, so the opponent can
// join, and connects once the post succeeded. It shares its configuration block with the
// invite-player state.
class CUpdateTournamentState : public CMatchmakingState, public CObserver<Tournament::MapStateResultEvent>
{
public:
    static constexpr uint32_t kAttempts = 3;

    CUpdateTournamentState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                           CDisconnectHelper* helper, const CMatchData& match, uint64_t localPlayerID);
    ~CUpdateTournamentState() override;

    void SubscribeObservers() override;
    void UnsubscribeObservers() override;

    // One post of the map state.
    void Attempt() override;
    // A successful post moves on to the relay; anything else waits for the next attempt.
    void HandleEvent(Tournament::MapStateResultEvent* event) override;

    const CMatchData& GetMatchData() const { return m_Match; }
    uint64_t GetLocalPlayerID() const { return m_LocalPlayerID; }

private:
    uint64_t m_LocalPlayerID = 0;
    CMatchData m_Match;
};
