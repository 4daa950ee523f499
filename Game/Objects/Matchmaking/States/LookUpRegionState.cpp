#include "Game/Objects/Matchmaking/States/LookUpRegionState.h"

#include <cmath>
#include <limits>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"
#include "Game/Objects/Matchmaking/Buckets/ExpansionSchedule.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Matchmaking/States/CreateMatchState.h"
#include "Game/Objects/Matchmaking/States/FindMatchState.h"

CLookUpRegionState::CLookUpRegionState(BRModuleMatchmaker* module, CEventManager* events,
                                       const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper)
    : CMatchmakingState("lookup_region", module, events, blueprint, helper),
      m_pSettings(std::make_shared<MatchmakingBuckets::CExpansionSettings>()),
      m_pSchedule(std::make_shared<MatchmakingBuckets::CExpansionSchedule>())
{
    SetInitialAttempts(kInitialAttempts);
}

CLookUpRegionState::~CLookUpRegionState() = default;

void CLookUpRegionState::ApplyConfiguration(const nlohmann::json& configuration)
{
    CMatchmakingState::ApplyConfiguration(configuration);
    if (!configuration.is_object())
        return;
    if (auto block = configuration.find("bucket_expansion"); block != configuration.end() && block->is_object())
        if (auto chance = block->find("early_create_chance"); chance != block->end() && chance->is_number())
        {
            // Kept within (0, 1]: 0 or less never creates first, above 1 always does.
            const float value = chance->get<float>();
            if (!std::isfinite(value) || value <= 0.0f || value > 1.0f)
                LOG_ERROR("early_create_chance %g is outside (0, 1]; clamped", static_cast<double>(value));
            m_EarlyCreateChance = std::isfinite(value) ? std::min(value, 1.0f) : 0.0f;
            if (m_EarlyCreateChance < 0.0f)
                m_EarlyCreateChance = 0.0f;
        }
    m_pSettings->LoadJSON(configuration);
}

void CLookUpRegionState::Attempt()
{
    // A known region needs no request.
    if (!m_CachedRegion.empty())
    {
        ProceedToNextState(m_CachedRegion);
        return;
    }
    if (!m_pModule)
        return;
    BRMessageMatchmakingRegion message;
    m_pModule->Region(
        message, Guarded<BRResponseMatchmakingRegion>([this](const BRError* error, BRResponseMatchmakingRegion response)
                                                      { RequestCallback(error, response); }));
}

void CLookUpRegionState::RequestCallback(const BRError* error, const BRResponseMatchmakingRegion& response)
{
    switch (ProcessBRError(error, false))
    {
    case eNoError:
        // "NONE" is no region yet; the next attempt asks again.
        if (response.region != "NONE" && !response.region.empty())
            ProceedToNextState(response.region);
        break;
    case eConnectionFailure:
        SetNextState(MatchmakingState::eTestInternetAccess, nullptr);
        break;
    default:
        break;
    }
}

void CLookUpRegionState::Debug_SetRegionOverrideIndex(uint32_t index)
{
    if (!m_pSchedule)
    {
        BR_ASSERT(false, "Expansion schedule should be non-NULL");
        return;
    }
    m_pSchedule->Debug_SetRegionOverrideIndex(index);
}

void CLookUpRegionState::ProceedToNextState(const std::string& region)
{
    // 1. The region.
    m_CachedRegion = region;

    // 2., 3. The schedule and its bucket names.
    const uint32_t battleScore = m_pBlueprint ? m_pBlueprint->battleScore : 0;
    const float ratio = m_pBlueprint ? m_pBlueprint->winLossRatio : 0.0f;
    m_pSchedule->Generate(*m_pSettings, battleScore, ratio, m_pSettings->GetIndexByRegion(region));
    m_pSchedule->SetBucketQualifiers(m_pBlueprint ? m_pBlueprint->roomCRC : 0);

    // 4. One quick match in 1 / chance starts by creating.
    const int32_t draw = CGlobalRandom::Rand();
    bool createFirst = false;
    if (m_EarlyCreateChance > 0.0f)
    {
        const double quotient = std::trunc(1.0 / static_cast<double>(m_EarlyCreateChance));
        const auto divisor = static_cast<int64_t>(std::min<double>(quotient, std::numeric_limits<int32_t>::max()));
        createFirst = divisor > 0 && draw % divisor == 0;
    }
    if (createFirst)
        SetNextState(MatchmakingState::eCreateMatch,
                     std::make_unique<CCreateMatchState>(m_pModule, m_pEventManager, m_pBlueprint, m_pDisconnectHelper,
                                                         region, m_pSettings, m_pSchedule,
                                                         MatchmakingState::eFindMatch));
    else
        SetNextState(MatchmakingState::eFindMatch,
                     std::make_unique<CFindMatchState>(m_pModule, m_pEventManager, m_pBlueprint, m_pDisconnectHelper,
                                                       region, m_pSettings, m_pSchedule,
                                                       MatchmakingState::eCreateMatch));
}
