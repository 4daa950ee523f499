#include "Game/Objects/Matchmaking/States/TimedWaitState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Matchmaking/MatchmakingJSON.h"

namespace
{
// A finite, non-negative number under the key, else the fallback.
float ReadWaitValue(const nlohmann::json& configuration, const char* key, float fallback)
{
    auto found = configuration.find(key);
    if (found == configuration.end() || !found->is_number())
        return fallback;
    const float value = found->get<float>();
    return std::isfinite(value) && value >= 0.0f ? value : fallback;
}
} // namespace

CTimedWaitState::CTimedWaitState(BRModuleMatchmaker* module, CEventManager* events,
                                 const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper,
                                 MatchmakingState::eState nextStateID, std::unique_ptr<CMatchmakingState> nextState,
                                 CPlayerProfileV1* profile)
    : CMatchmakingState("timed_wait_state", module, events, blueprint, helper), m_NextStateID(nextStateID),
      m_pWrapped(std::move(nextState)), m_pProfile(profile)
{
    SetUnlimitedAttempts(true);
    SetAttemptInterval(std::numeric_limits<float>::max());
}

void CTimedWaitState::ApplyConfiguration(const nlohmann::json& configuration)
{
    // 1. The base's reading.
    CMatchmakingState::ApplyConfiguration(configuration);

    // 2. The wait keys at the top level.
    uint32_t threshold = kDefaultMedallionThreshold;
    if (configuration.is_object())
    {
        if (auto found = configuration.find("wait_timer_medallion_threshold");
            found != configuration.end() && IsNonNegativeInteger(*found))
            threshold = static_cast<uint32_t>(std::min<uint64_t>(found->get<uint64_t>(), UINT32_MAX));
        m_DefaultWait = ReadWaitValue(configuration, "wait_timer_default_value", m_DefaultWait);
        m_WaitMultiplier = ReadWaitValue(configuration, "wait_timer_multiplier", m_WaitMultiplier);
        m_MaxWait = ReadWaitValue(configuration, "wait_timer_max", m_MaxWait);
    }

    // 3. The wait, once.
    if (!m_bThresholdApplied)
        ApplyMedallionThreshold(threshold);
}

void CTimedWaitState::ApplyMedallionThreshold(uint32_t threshold)
{
    const uint32_t medallions = m_pBlueprint ? m_pBlueprint->medallions : 0;
    float stored = m_pProfile ? m_pProfile->MatchmakingWaitTime : -1.0f;

    // 1. Below the threshold nobody waits.
    if (medallions < threshold)
    {
        m_RemainingWait = 0.0f;
        stored = 0.0f;
    }
    // 2. Otherwise the stored wait, growing for the next search unless growth is paused.
    else if (stored <= 0.0f)
    {
        m_RemainingWait = m_DefaultWait;
        stored = m_DefaultWait;
    }
    else
    {
        m_RemainingWait = stored;
        if (m_pProfile && m_pProfile->MatchmakingWaitFlag)
            stored = std::min(m_MaxWait, stored * m_WaitMultiplier);
        else if (m_pProfile)
            m_pProfile->MatchmakingWaitFlag = true;
    }
    if (m_pProfile)
        m_pProfile->MatchmakingWaitTime = stored;

    // 3. Computed.
    m_bThresholdApplied = true;
}

void CTimedWaitState::Process(const SGameTime& time)
{
    if (!m_pWrapped)
        return;
    m_RemainingWait -= time.fDeltaTime;
    if (m_RemainingWait <= 0.0f)
        SetNextState(m_NextStateID, std::move(m_pWrapped));
}
