#include "Game/Objects/Matchmaking/States/TestInternetAccessState.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUtility.h"
#include "Game/Objects/Matchmaking/MatchmakingJSON.h"

CTestInternetAccessState::CTestInternetAccessState(BRModuleMatchmaker* module, CEventManager* events,
                                                   const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper)
    : CMatchmakingState("test_internet_access", module, events, blueprint, helper),
      m_pUtility(std::make_unique<BRModuleUtility>())
{
    SetUnlimitedAttempts(true);
    SetAttemptInterval(static_cast<float>(kDefaultTestInterval));
}

CTestInternetAccessState::~CTestInternetAccessState()
{
    m_pUtility->DiscardActiveRequests();
}

void CTestInternetAccessState::Attempt()
{
    m_pUtility->GetTime(BRMessageUtilityTime(),
                        Guarded<BRResponseUtilityTime>([this](const BRError* error, BRResponseUtilityTime response)
                                                       { RequestCallback(error, response); }));
}

void CTestInternetAccessState::ApplyConfiguration(const nlohmann::json& configuration)
{
    CMatchmakingState::ApplyConfiguration(configuration);
    if (configuration.is_object())
        if (auto entry = configuration.find(GetName()); entry != configuration.end() && entry->is_object())
            if (auto interval = entry->find("test_interval");
                interval != entry->end() && IsNonNegativeInteger(*interval))
                m_TestInterval = static_cast<uint32_t>(std::min<uint64_t>(interval->get<uint64_t>(), 3600));
    UpdateAttemptInterval();
}

void CTestInternetAccessState::UpdateAttemptInterval()
{
    SetAttemptInterval(static_cast<float>(m_TestInterval));
}

void CTestInternetAccessState::RequestCallback(const BRError* error, const BRResponseUtilityTime& /*response*/)
{
    // Any answer of the service means it can be reached again; failures wait for the next test.
    if (ProcessBRError(error, true) == eNoError)
        SetNextState(MatchmakingState::eIdle, nullptr);
}
