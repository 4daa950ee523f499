#include "Game/Objects/Matchmaking/States/CreateMatchState.h"

#include <cmath>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"
#include "Game/Objects/Matchmaking/Buckets/ExpansionSchedule.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Matchmaking/States/CleanupMatchState.h"
#include "Game/Objects/Matchmaking/States/ConnectToRelayState.h"
#include "Game/Objects/Matchmaking/States/RematchSyncState.h"
#include "Game/Objects/Matchmaking/States/UpdateTournamentState.h"
#include "Game/Objects/Replays/MatchMetadata.h"

namespace
{
// Seconds as whole milliseconds, kept within 32 bits.
uint32_t ToMilliseconds(double seconds)
{
    const double ms = std::floor(seconds * 1000.0);
    if (!(ms > 0.0))
        return 0;
    return ms >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(ms);
}
} // namespace

CCreateMatchState::CCreateMatchState(BRModuleMatchmaker* module, CEventManager* events,
                                     const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper,
                                     std::string region,
                                     std::shared_ptr<MatchmakingBuckets::CExpansionSettings> settings,
                                     std::shared_ptr<MatchmakingBuckets::CExpansionSchedule> schedule,
                                     MatchmakingState::eState fallback)
    : CMatchmakingState("create_match", module, events, blueprint, helper), m_Region(std::move(region)),
      m_pSettings(std::move(settings)), m_pSchedule(std::move(schedule)), m_Fallback(fallback)
{
    if (!m_pSettings || !m_pSchedule)
    {
        BR_ASSERT(false, "Expansion settings and schedule not provided");
        m_pSettings.reset();
        m_pSchedule.reset();
        return;
    }
    m_Expiry = static_cast<uint32_t>(std::trunc(std::max(0.0f, m_pSettings->m_MaxWaitTime) * 0.5f * 1000.0f));
    m_Bucket = m_pSchedule->GetIdealBucket();
    // A public create without a budget in its configuration would fail in its first frame.
    SetInitialAttempts(kInitialAttempts);
}

CCreateMatchState::CCreateMatchState(BRModuleMatchmaker* module, CEventManager* events,
                                     const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper,
                                     CPlayerProfileV1* profile)
    : CMatchmakingState("create_match", module, events, blueprint, helper), m_pProfile(profile)
{
    if (!blueprint || !blueprint->privateMatch)
    {
        BR_ASSERT(false, "Wrong constructor called");
        return;
    }
    if (!profile)
    {
        BR_ASSERT(false, "No player profile specified");
        return;
    }
    m_Expiry = kPrivateExpiry;
    m_Bucket = "private";
    SetInitialAttempts(kInitialAttempts);
}

CCreateMatchState::CCreateMatchState(BRModuleMatchmaker* module, CEventManager* events,
                                     const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper)
    : CMatchmakingState("create_match", module, events, blueprint, helper)
{
    if (!blueprint || (!blueprint->rematch && !blueprint->tournament.HasId()))
    {
        BR_ASSERT(false, "Wrong constructor called");
        return;
    }
    m_Expiry = kPrivateExpiry;
    const Tournament::STournamentData& tournament = blueprint->tournament;
    if (tournament.HasId())
        m_Bucket = tournament.IsOpenValid()
                       ? "BR-OPEN_" + tournament.open.seasonId + "_" + tournament.open.openId + "_" + tournament.id
                       : std::string("tournament");
    else
        m_Bucket = "rematch";
    SetInitialAttempts(kInitialAttempts);
}

void CCreateMatchState::ApplyConfiguration(const nlohmann::json& configuration)
{
    CMatchmakingState::ApplyConfiguration(configuration);
    if (IsPublic() || !configuration.is_object())
        return;
    if (auto block = configuration.find("private_matches"); block != configuration.end() && block->is_object())
        if (auto wait = block->find("max_wait_time"); wait != block->end() && wait->is_number())
            m_Expiry = ToMilliseconds(wait->get<double>());
}

void CCreateMatchState::Attempt()
{
    // 1. Once created, nothing more.
    if (m_bMatchCreated || !m_pModule || !m_pBlueprint)
        return;

    // 2., 3. The record with its first metadata.
    BRMessageMatchmakingCreateMatch message;
    message.bucket = m_Bucket;
    message.maxPlayers = 2;
    message.metadata = Replays::BuildCreateMetadata(*m_pBlueprint);
    message.expiresIn = m_Expiry;
    message.unique = false;
    message.saveMatch = true;
    message.prettyName = false;
    m_pModule->CreateMatchAnon(
        message, Guarded<BRMatch>([this](const BRError* error, BRMatch match) { RequestCallback(error, match); }));
}

void CCreateMatchState::RequestCallback(const BRError* error, const BRMatch& match)
{
    // 1. Errors: a lost connection tests the internet, others wait for the next attempt.
    const eErrorType kind = ProcessBRError(error, false);
    if (kind == eConnectionFailure)
        SetNextState(MatchmakingState::eTestInternetAccess, nullptr);
    if (kind != eNoError)
        return;

    // 2. A relay to reach.
    const SRelayFields relay = ReadRelayFields(match.metadata);
    if (!relay.hasAddress)
    {
        LOG_ERROR("relay_server_ip and relay_server_port not present in metadata for newly created match");
        return;
    }
    if (relay.IsErrorMark())
    {
        LOG_ERROR("Zelk returned an invalid relay server IP");
        return;
    }
    if (!AreRelayFieldsUsable(relay))
        return;

    // 3. Created: the match and its next state.
    m_bMatchCreated = true;
    CMatchData data(match.matchID, match.matchName, match.playerGlobalID, IsHostLocalID(match.playerLocalID),
                    relay.address, relay.port, relay.protocol, -1, -1, std::string());
    data.m_TicketChecksum = match.ticketChecksum;
    m_CreatedMatchID = match.matchID;
    std::unique_ptr<CMatchmakingState> next;
    MatchmakingState::eState nextID = MatchmakingState::eConnectToRelay;
    if (m_pBlueprint->rematch)
    {
        nextID = MatchmakingState::eRematchSync;
        next = std::make_unique<CRematchSyncState>(m_pModule, m_pEventManager, m_pBlueprint, m_pDisconnectHelper, data,
                                                   match.playerLocalID);
    }
    else if (m_pBlueprint->privateMatch)
    {
        next = std::make_unique<CConnectToRelayState>(m_pModule, m_pEventManager, m_pBlueprint, m_pDisconnectHelper,
                                                      data, match.playerLocalID);
    }
    else if (m_pBlueprint->tournament.HasId())
    {
        nextID = MatchmakingState::eUpdateTournament;
        next = std::make_unique<CUpdateTournamentState>(m_pModule, m_pEventManager, m_pBlueprint, m_pDisconnectHelper,
                                                        data, match.playerLocalID);
    }
    else
    {
        next =
            std::make_unique<CConnectToRelayState>(m_pModule, m_pEventManager, m_pBlueprint, m_pDisconnectHelper, data,
                                                   match.playerLocalID, m_Region, m_pSettings, m_pSchedule, m_Fallback);
    }
    SetNextState(nextID, std::move(next));
}

void CCreateMatchState::HandleEvent(MatchmakingEvents::CFinishedMatchEvent* /*event*/, bool& /*handled*/)
{
    if (m_CreatedMatchID.empty())
    {
        SetNextState(MatchmakingState::eIdle, nullptr);
        return;
    }
    UnsubscribeObservers();
    SetNextState(MatchmakingState::eCleanupMatch,
                 std::make_unique<CCleanupMatchState>(m_pModule, m_pEventManager, m_pBlueprint, m_pDisconnectHelper,
                                                      m_CreatedMatchID));
}

std::string CCreateMatchState::Debug_GetCurrentRegion() const
{
    return m_pSchedule ? m_pSchedule->Debug_GetCurrentRegion() : std::string("No Region Yet");
}

bool CCreateMatchState::Debug_IsRegionOverrideActive() const
{
    return m_pSchedule && m_pSchedule->Debug_IsRegionOverrideActive();
}
