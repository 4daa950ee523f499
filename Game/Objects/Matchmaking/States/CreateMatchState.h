#pragma once

#include <memory>
#include <string>

#include "Game/Objects/Matchmaking/States/MatchmakingState.h"

class CPlayerProfileV1;
struct BRMatch;
namespace MatchmakingBuckets
{
class CExpansionSettings;
class CExpansionSchedule;
} // namespace MatchmakingBuckets

// Creates a match record on the service with its first metadata and, once the service has
// placed it on a relay, hands over to the relay connection (a rematch to its sync, a tournament
// match to its announcement). Public, private, rematch and tournament matches.
class CCreateMatchState : public CMatchmakingState
{
public:
    static constexpr uint32_t kPrivateExpiry = 60000;
    static constexpr uint32_t kInitialAttempts = 3;

    // Public: the ideal bucket of the schedule; expires at half the maximum wait.
    CCreateMatchState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                      CDisconnectHelper* helper, std::string region,
                      std::shared_ptr<MatchmakingBuckets::CExpansionSettings> settings,
                      std::shared_ptr<MatchmakingBuckets::CExpansionSchedule> schedule,
                      MatchmakingState::eState fallback);
    // Private: the bucket "private".
    CCreateMatchState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                      CDisconnectHelper* helper, CPlayerProfileV1* profile);
    // Rematch or tournament.
    CCreateMatchState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                      CDisconnectHelper* helper);

    void Attempt() override;
    void ApplyConfiguration(const nlohmann::json& configuration) override;
    void RequestCallback(const BRError* error, const BRMatch& match);
    // The player leaves: a created match is removed, else back to idle.
    void HandleEvent(MatchmakingEvents::CFinishedMatchEvent* event, bool& handled) override;

    std::string Debug_GetCurrentRegion() const;
    bool Debug_IsRegionOverrideActive() const;

    const std::string& GetBucket() const { return m_Bucket; }
    uint32_t GetExpiry() const { return m_Expiry; }
    const std::string& GetCreatedMatchID() const { return m_CreatedMatchID; }

private:
    bool IsPublic() const { return m_pSchedule != nullptr; }

    CPlayerProfileV1* m_pProfile = nullptr;
    std::string m_Region;
    std::shared_ptr<MatchmakingBuckets::CExpansionSettings> m_pSettings;
    std::shared_ptr<MatchmakingBuckets::CExpansionSchedule> m_pSchedule;
    MatchmakingState::eState m_Fallback = MatchmakingState::eNone;
    bool m_bMatchCreated = false;
    uint32_t m_Expiry = 0;
    std::string m_Bucket;
    std::string m_CreatedMatchID;
};
