#pragma once

#include <string>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/UpdateMatchEvent.h"
#include "Game/Objects/Matchmaking/MatchData.h"
#include "Game/Objects/Matchmaking/PrivateMatchInvite.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Objects/Matchmaking/States/MatchmakingState.h"

// The matchmaking state while the two players are in the lobby and in the match: it starts the
// match on the service, clears the invitation that brought an invited player in, has the relay
// record the match (or hides it from the replay lists), sets the relay's clean-up timer and keeps
// the match record's metadata current with what the game screen reports. Every request is
// fire-and-forget.
class CInGameState : public CMatchmakingState,
                     public CObserver<MatchmakingEvents::CLobbyOpponentDisconnected>,
                     public CObserver<MatchmakingEvents::CUpdateMatchEvent>,
                     public CObserver<MatchmakingEvents::CSetMatchDurationEvent>
{
public:
    static constexpr float kDefaultCleanupTimer = 10.0f;

    CInGameState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                 CDisconnectHelper* helper, const CMatchData& match, CLegacyNetworkQueue* queue,
                 std::string opponentGlobalID, const CPrivateMatchInvite& invite);
    ~CInGameState() override;

    // --- Wiring ---
    void SetLegacyNetworkQueue(CLegacyNetworkQueue* queue) override { m_pNetworkQueue = queue; }
    void SubscribeObservers() override;
    void UnsubscribeObservers() override;

    // --- Configuration ---
    // "generate_replays" at the top level, "cleanup_timer" in "private_matches" or
    // "public_matches"; then the replay decision.
    void ApplyConfiguration(const nlohmann::json& configuration) override;
    void ApplyConfigurationOverride(const nlohmann::json& configuration) override { ApplyConfiguration(configuration); }

    // --- Per frame ---
    // "SCT" once, in the first frame the queue is connected.
    void Process(const SGameTime& time) override;
    void Attempt() override {}

    // --- Events ---
    void HandleEvent(MatchmakingEvents::CFinishedMatchEvent* event, bool& handled) override;
    void HandleEvent(MatchmakingEvents::CLobbyOpponentDisconnected* event) override;
    void HandleEvent(MatchmakingEvents::CUpdateMatchEvent* event) override;
    void HandleEvent(MatchmakingEvents::CSetMatchDurationEvent* event) override;

    // --- Commands ---
    // Keeps the match out of the replay lists.
    void HideMatchReplay();

    // --- Queries ---
    std::string Debug_GetInfo() const override;
    const CMatchData& GetMatchData() const { return m_Match; }
    bool GetGenerateReplays() const { return m_bGenerateReplays; }
    float GetCleanupTimer() const { return m_CleanupTimer; }

private:
    CMatchData m_Match;
    CLegacyNetworkQueue* m_pNetworkQueue = nullptr;
    std::string m_OpponentGlobalID;
    bool m_bCleanupTimerSent = false;
    bool m_bGenerateReplays = false;
    float m_CleanupTimer = kDefaultCleanupTimer;
};
