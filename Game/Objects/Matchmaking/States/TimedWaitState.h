#pragma once

#include <memory>

#include "Game/Objects/Matchmaking/States/MatchmakingState.h"

class CPlayerProfileV1;

// Holds back the start of a quick match for players with many medallions, for a wait that grows
// from one search to the next, then hands over to the state it wraps.
class CTimedWaitState : public CMatchmakingState
{
public:
    static constexpr uint32_t kDefaultMedallionThreshold = 10000;

    CTimedWaitState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                    CDisconnectHelper* helper, MatchmakingState::eState nextStateID,
                    std::unique_ptr<CMatchmakingState> nextState, CPlayerProfileV1* profile);

    void Process(const SGameTime& time) override;
    void Attempt() override {}
    // Reads the wait keys; the wait itself is computed in the first pass only.
    void ApplyConfiguration(const nlohmann::json& configuration) override;
    // Computes the wait from the player's medallions and the record's wait time.
    void ApplyMedallionThreshold(uint32_t threshold);

    float GetRemainingWait() const { return m_RemainingWait; }

private:
    MatchmakingState::eState m_NextStateID;
    std::unique_ptr<CMatchmakingState> m_pWrapped;
    float m_DefaultWait = 0.0f;
    float m_WaitMultiplier = 1.0f;
    float m_MaxWait = 120.0f;
    float m_RemainingWait = 0.0f;
    bool m_bThresholdApplied = false;
    CPlayerProfileV1* m_pProfile = nullptr;
};
