#pragma once

#include <memory>

#include "Game/Objects/Matchmaking/States/MatchmakingState.h"

class BRModuleUtility;
struct BRResponseUtilityTime;

// After a lost connection: asks the services for the time every test interval until an answer
// comes, then goes idle. Matchmaking counts as busy meanwhile.
class CTestInternetAccessState : public CMatchmakingState
{
public:
    static constexpr uint32_t kDefaultTestInterval = 10;

    CTestInternetAccessState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                             CDisconnectHelper* helper);
    // Cancels the utility module's requests in flight.
    ~CTestInternetAccessState() override;

    void Attempt() override;
    void ApplyConfiguration(const nlohmann::json& configuration) override;
    // The attempt interval becomes the test interval.
    void UpdateAttemptInterval();
    void RequestCallback(const BRError* error, const BRResponseUtilityTime& response);

    uint32_t GetTestInterval() const { return m_TestInterval; }

private:
    uint32_t m_TestInterval = kDefaultTestInterval;
    std::unique_ptr<BRModuleUtility> m_pUtility;
};
