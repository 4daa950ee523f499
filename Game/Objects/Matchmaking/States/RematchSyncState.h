#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Matchmaking/MatchData.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Objects/Matchmaking/States/MatchmakingState.h"

// Holds a rematch between the creation of its match and the relay connection: announces the new
// match to the lobby once and waits until the lobby lets it proceed. A rematch that falls through
// ends at the deadline with a finished-match event, so matchmaking never waits for ever.
class CRematchSyncState : public CMatchmakingState, public CObserver<MatchmakingEvents::CRematchProceedEvent>
{
public:
    // The longest the lobby may take to agree on the rematch.
    static constexpr double kDefaultDeadline = 60.0;

    CRematchSyncState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                      CDisconnectHelper* helper, const CMatchData& match, uint64_t localPlayerID);
    ~CRematchSyncState() override;

    void SubscribeObservers() override;
    void UnsubscribeObservers() override;
    // "deadline" (seconds) in the state's own block.
    void ApplyConfiguration(const nlohmann::json& configuration) override;

    // The ready event in the first frame; the deadline after.
    void Process(const SGameTime& time) override;
    void Attempt() override {}
    // On to the new match's relay.
    void HandleEvent(MatchmakingEvents::CRematchProceedEvent* event) override;

    const CMatchData& GetMatchData() const { return m_Match; }
    uint64_t GetLocalPlayerID() const { return m_LocalPlayerID; }
    double GetDeadline() const { return m_Deadline; }

private:
    CMatchData m_Match;
    uint64_t m_LocalPlayerID = 0;
    bool m_bReadySent = false;
    double m_TimeWaited = 0.0;
    double m_Deadline = kDefaultDeadline;
    bool m_bTimedOut = false;
};
