#pragma once

#include <memory>
#include <string>

#include "Game/Objects/Matchmaking/States/MatchmakingState.h"

struct BRResponseMatchmakingFindMatch;
namespace MatchmakingBuckets
{
class CExpansionSettings;
class CExpansionSchedule;
} // namespace MatchmakingBuckets

// Looks for a public match waiting for its second player, one search request per stage of the
// expansion schedule; a found match goes to the join state. At half the maximum wait it creates a
// match itself or gives up, as its fallback says.
class CFindMatchState : public CMatchmakingState
{
public:
    CFindMatchState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                    CDisconnectHelper* helper, std::string region,
                    std::shared_ptr<MatchmakingBuckets::CExpansionSettings> settings,
                    std::shared_ptr<MatchmakingBuckets::CExpansionSchedule> schedule,
                    MatchmakingState::eState fallback);

    void Process(const SGameTime& time) override;
    void Attempt() override {}
    void ApplyConfiguration(const nlohmann::json& configuration) override;
    std::string Debug_GetInfo() const override;
    void RequestCallback(const BRError* error, const BRResponseMatchmakingFindMatch& response);

    std::string Debug_GetCurrentRegion() const;
    bool Debug_IsRegionOverrideActive() const;

    // The service's retries within a stage of the given length: (maxRetries, retryDelay ms).
    static std::pair<uint32_t, uint32_t> RetriesForStage(float stageSeconds);

    float GetResponseTimeout() const { return m_ResponseTimeout; }
    bool GetClanMatesAllowed() const { return m_bClanMatesAllowed; }
    uint32_t GetMaxErrors() const { return m_MaxErrors; }

private:
    void SendRequest();

    std::shared_ptr<MatchmakingBuckets::CExpansionSettings> m_pSettings;
    std::shared_ptr<MatchmakingBuckets::CExpansionSchedule> m_pSchedule;
    uint32_t m_ErrorCount = 0;
    uint32_t m_MaxErrors = 3;
    std::string m_Region;
    double m_Clock = 0.0;
    double m_StageEnd = 0.0;
    double m_ClockOrigin = 0.0;
    double m_SearchTime = 0.0;
    bool m_bRequestInFlight = false;
    float m_ResponseTimeout = 5.0f;
    bool m_bClanMatesAllowed = false;
    MatchmakingState::eState m_Fallback = MatchmakingState::eNone;
};
