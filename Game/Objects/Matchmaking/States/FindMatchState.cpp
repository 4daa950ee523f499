#include "Game/Objects/Matchmaking/States/FindMatchState.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Objects/Matchmaking/Buckets/ExpansionSchedule.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Matchmaking/States/CreateMatchState.h"
#include "Game/Objects/Matchmaking/States/JoinMatchState.h"
#include "Game/Objects/Matchmaking/MatchmakingJSON.h"

CFindMatchState::CFindMatchState(BRModuleMatchmaker* module, CEventManager* events,
                                 const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper, std::string region,
                                 std::shared_ptr<MatchmakingBuckets::CExpansionSettings> settings,
                                 std::shared_ptr<MatchmakingBuckets::CExpansionSchedule> schedule,
                                 MatchmakingState::eState fallback)
    : CMatchmakingState("find_match", module, events, blueprint, helper), m_pSettings(std::move(settings)),
      m_pSchedule(std::move(schedule)), m_Region(std::move(region)), m_Fallback(fallback)
{
    BR_ASSERT(m_pSettings && m_pSchedule, "Expansion settings/schedule should be non-NULL");
    BR_ASSERT(fallback == MatchmakingState::eNone || fallback == MatchmakingState::eCreateMatch,
              "Unsupported fallback state passed to FindMatch");
    // Every request comes from Process; the base never attempts.
    SetUnlimitedAttempts(true);
    SetAttemptInterval(std::numeric_limits<float>::max());
}

void CFindMatchState::ApplyConfiguration(const nlohmann::json& configuration)
{
    CMatchmakingState::ApplyConfiguration(configuration);
    if (!configuration.is_object())
        return;
    auto entry = configuration.find(GetName());
    if (entry == configuration.end() || !entry->is_object())
        return;
    if (auto value = entry->find("max_error_threshold"); value != entry->end() && IsNonNegativeInteger(*value))
        m_MaxErrors = static_cast<uint32_t>(std::min<uint64_t>(value->get<uint64_t>(), UINT32_MAX));
    if (auto value = entry->find("server_response_timeout"); value != entry->end() && value->is_number())
    {
        const float timeout = value->get<float>();
        if (std::isfinite(timeout) && timeout >= 0.0f)
            m_ResponseTimeout = timeout;
    }
    if (auto value = entry->find("can_match_with_guild_mates"); value != entry->end() && value->is_boolean())
        m_bClanMatesAllowed = value->get<bool>();
}

void CFindMatchState::Process(const SGameTime& time)
{
    // 1. The base (the error once out of attempts).
    CMatchmakingState::Process(time);
    if (IsStopped() || HasNextState() || !m_pSettings || !m_pSchedule)
        return;

    // 2. The search time.
    m_Clock += time.fDeltaTime;
    m_SearchTime = m_Clock - m_ClockOrigin;

    // 3. Half the maximum wait: create instead, or give up.
    if (m_SearchTime >= static_cast<double>(m_pSettings->m_MaxWaitTime) * 0.5)
    {
        if (m_Fallback == MatchmakingState::eCreateMatch)
            SetNextState(MatchmakingState::eCreateMatch,
                         std::make_unique<CCreateMatchState>(m_pModule, m_pEventManager, m_pBlueprint,
                                                             m_pDisconnectHelper, m_Region, m_pSettings, m_pSchedule,
                                                             MatchmakingState::eNone));
        else if (HasRemainingAttempts())
            ForceOutOfAttempts();
        return;
    }

    // 4. The stage is over: a late answer ends the search, else the next stage's request.
    if (m_SearchTime >= m_StageEnd)
    {
        if (!m_bRequestInFlight)
            SendRequest();
        else if (m_SearchTime - m_StageEnd >= static_cast<double>(m_ResponseTimeout))
            ForceOutOfAttempts();
    }
    // 5. Otherwise wait.
}

std::pair<uint32_t, uint32_t> CFindMatchState::RetriesForStage(float stageSeconds)
{
    // Half a second before the stage ends the service stops retrying; shorter stages get none.
    const float e = stageSeconds * 1000.0f - 500.0f;
    const auto ms = static_cast<uint32_t>(std::clamp(std::trunc(e), 0.0f, 4294967295.0f));
    const uint32_t retries = ms / 2000;
    const uint32_t delay = retries > 0 ? ms / retries : 0;
    return {retries, delay};
}

void CFindMatchState::SendRequest()
{
    if (!m_pModule)
        return;
    // 1. Time lost past the stage's end does not count against the search.
    const double t = m_SearchTime;
    m_ClockOrigin += t - m_StageEnd;

    // 2. The buckets open now and the stage's length.
    float window = 0.0f;
    const std::vector<std::string> buckets = m_pSchedule->GetBucketsAtTime(static_cast<float>(t), window);
    m_StageEnd += window;

    // 3. The service's retries within the stage.
    const auto [retries, delay] = RetriesForStage(window);

    // 4. The request.
    BRMessageMatchmakingFindMatch message;
    message.buckets = buckets;
    message.maxPlayers = 2;
    message.maxRetries = retries;
    message.retryDelay = delay;
    const std::string clan = m_pBlueprint ? m_pBlueprint->clanID : std::string();
    nlohmann::json excluded = nullptr;
    if (!clan.empty() && !m_bClanMatesAllowed)
        excluded = nlohmann::json::array({clan});
    message.metadataFilter.push_back(
        {{"parameter", "guild_id"}, {"allowedValues", nullptr}, {"excludedValues", excluded}});

    // 5. Sent.
    m_pModule->FindMatch(message, Guarded<BRResponseMatchmakingFindMatch>(
                                      [this](const BRError* error, BRResponseMatchmakingFindMatch response)
                                      { RequestCallback(error, response); }));
    m_bRequestInFlight = true;
}

void CFindMatchState::RequestCallback(const BRError* error, const BRResponseMatchmakingFindMatch& response)
{
    // 1. Answered.
    m_bRequestInFlight = false;
    const eErrorType kind = ProcessBRError(error, false);

    // 2. Errors count, and too many end the search.
    if (kind != eNoError)
    {
        if (kind == eConnectionFailure)
            SetNextState(MatchmakingState::eTestInternetAccess, nullptr);
        if (++m_ErrorCount >= m_MaxErrors)
            ForceOutOfAttempts();
        return;
    }

    // 3. A match to join; 4. else the next stage.
    if (response.foundMatch && !response.matchID.empty())
        SetNextState(MatchmakingState::eJoinMatch,
                     std::make_unique<CJoinMatchState>(m_pModule, m_pEventManager, m_pBlueprint, m_pDisconnectHelper,
                                                       response.matchID, m_Region, m_pSettings, m_pSchedule));
}

std::string CFindMatchState::Debug_GetInfo() const
{
    if (!m_pSchedule)
        return "No expansion schedule";
    std::string info = "Player is Guest\n";
    info += StringHelper::Format("Excluded Values: %s \n", m_pBlueprint ? m_pBlueprint->clanID.c_str() : "");
    float window = 0.0f;
    for (std::string bucket : m_pSchedule->GetBucketsAtTime(static_cast<float>(m_SearchTime), window))
    {
        std::replace(bucket.begin(), bucket.end(), '.', ' ');
        std::replace(bucket.begin(), bucket.end(), ':', ' ');
        info += bucket + "\n";
    }
    info += StringHelper::Format("searched for: %.2lfs\n", m_SearchTime);
    if (m_StageEnd != std::numeric_limits<double>::max())
        info += StringHelper::Format("next expand at %.2lfs\n", m_StageEnd - m_SearchTime);
    return info;
}

std::string CFindMatchState::Debug_GetCurrentRegion() const
{
    return m_pSchedule ? m_pSchedule->Debug_GetCurrentRegion() : std::string("No Region Yet");
}

bool CFindMatchState::Debug_IsRegionOverrideActive() const
{
    return m_pSchedule && m_pSchedule->Debug_IsRegionOverrideActive();
}
