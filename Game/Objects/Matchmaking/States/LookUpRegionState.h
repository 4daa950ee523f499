#pragma once

#include <memory>
#include <string>

#include "Game/Objects/Matchmaking/States/MatchmakingState.h"

struct BRResponseMatchmakingRegion;
namespace MatchmakingBuckets
{
class CExpansionSettings;
class CExpansionSchedule;
} // namespace MatchmakingBuckets

// Learns the player's matchmaking region, generates the bucket schedule and starts the search,
// by finding or, at random, by creating a match first.
class CLookUpRegionState : public CMatchmakingState
{
public:
    static constexpr uint32_t kInitialAttempts = 3;
    static constexpr float kDefaultEarlyCreateChance = 0.25f;

    CLookUpRegionState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                       CDisconnectHelper* helper);
    ~CLookUpRegionState() override;

    void Attempt() override;
    void ApplyConfiguration(const nlohmann::json& configuration) override;
    void RequestCallback(const BRError* error, const BRResponseMatchmakingRegion& response);

    void SetCachedRegion(const std::string& region) { m_CachedRegion = region; }
    const std::string& GetCachedRegion() const { return m_CachedRegion; }
    void Debug_SetRegionOverrideIndex(uint32_t index);
    // Generates the schedule for the region and names find or create as the successor.
    void ProceedToNextState(const std::string& region);

    float GetEarlyCreateChance() const { return m_EarlyCreateChance; }
    const std::shared_ptr<MatchmakingBuckets::CExpansionSettings>& GetSettings() const { return m_pSettings; }
    const std::shared_ptr<MatchmakingBuckets::CExpansionSchedule>& GetSchedule() const { return m_pSchedule; }

private:
    std::shared_ptr<MatchmakingBuckets::CExpansionSettings> m_pSettings;
    std::shared_ptr<MatchmakingBuckets::CExpansionSchedule> m_pSchedule;
    std::string m_CachedRegion;
    float m_EarlyCreateChance = kDefaultEarlyCreateChance;
};
