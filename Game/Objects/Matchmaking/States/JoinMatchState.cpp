#include "Game/Objects/Matchmaking/States/JoinMatchState.h"

#include <cmath>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Game/Objects/Matchmaking/Buckets/ExpansionSchedule.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Matchmaking/States/ConnectToRelayState.h"
#include "Game/Objects/Matchmaking/States/RematchSyncState.h"
#include "Game/Objects/Matchmaking/MatchmakingJSON.h"

namespace
{
uint32_t SecondsToMilliseconds(double seconds)
{
    const double ms = std::floor(seconds * 1000.0);
    if (!(ms > 0.0))
        return 0;
    return ms >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(ms);
}

// The key as a signed 32-bit integer; false when missing, of another kind or out of range.
bool ReadInt32(const JSONObject& object, const char* key, int32_t& out)
{
    auto found = object.find(key);
    if (found == object.end() || !found->second.is_number_integer())
        return false;
    const int64_t value = found->second.get<int64_t>();
    if (found->second.is_number_unsigned() && found->second.get<uint64_t>() > INT32_MAX)
        return false;
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}
} // namespace

CJoinMatchState::CJoinMatchState(BRModuleMatchmaker* module, CEventManager* events,
                                 const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper, std::string matchId,
                                 std::string region, std::shared_ptr<MatchmakingBuckets::CExpansionSettings> settings,
                                 std::shared_ptr<MatchmakingBuckets::CExpansionSchedule> schedule)
    : CMatchmakingState("join_match", module, events, blueprint, helper), m_MatchID(std::move(matchId)),
      m_pSettings(std::move(settings)), m_pSchedule(std::move(schedule)), m_Region(std::move(region))
{
    if (blueprint && blueprint->privateMatch)
    {
        BR_ASSERT(false, "Wrong constructor called");
        return;
    }
    BR_ASSERT(m_pSettings && m_pSchedule, "Expansion schedule and expansion settings not provided");
    SetInitialAttempts(kInitialAttempts);
}

CJoinMatchState::CJoinMatchState(BRModuleMatchmaker* module, CEventManager* events,
                                 const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper, std::string matchId,
                                 const CPrivateMatchInvite& invite)
    : CMatchmakingState("join_match", module, events, blueprint, helper), m_MatchID(std::move(matchId)),
      m_Invite(invite)
{
    if (!blueprint || !blueprint->privateMatch)
    {
        BR_ASSERT(false, "Wrong constructor called");
        return;
    }
    SetInitialAttempts(kInitialAttempts);
}

CJoinMatchState::CJoinMatchState(BRModuleMatchmaker* module, CEventManager* events,
                                 const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper, std::string matchId)
    : CMatchmakingState("join_match", module, events, blueprint, helper), m_MatchID(std::move(matchId))
{
    if (!blueprint || (!blueprint->rematch && !blueprint->tournament.HasId()))
    {
        BR_ASSERT(false, "Wrong constructor called");
        return;
    }
    SetInitialAttempts(kInitialAttempts);
}

void CJoinMatchState::ApplyConfiguration(const nlohmann::json& configuration)
{
    CMatchmakingState::ApplyConfiguration(configuration);
    if (!configuration.is_object())
        return;
    auto entry = configuration.find(GetName());
    if (entry == configuration.end() || !entry->is_object())
        return;
    if (auto value = entry->find("expires_in"); value != entry->end() && value->is_number())
        m_Expiry = SecondsToMilliseconds(value->get<double>());
    if (auto value = entry->find("leave_match_in"); value != entry->end() && value->is_number())
        m_LeaveDelay = SecondsToMilliseconds(value->get<double>());
}

void CJoinMatchState::Attempt()
{
    if (!m_pModule)
        return;
    BRMessageMatchmakingJoinMatch message;
    message.matchID = m_MatchID;
    message.maxPlayers = 2;
    message.expiresIn = m_Expiry;
    message.leaveMatchIn = m_LeaveDelay;
    m_pModule->JoinMatchAnon(
        message, Guarded<BRMatch>([this](const BRError* error, BRMatch match) { RequestCallback(error, match); }));
}

void CJoinMatchState::RequestCallback(const BRError* error, const BRMatch& match)
{
    switch (ProcessBRError(error, false))
    {
    case eConnectionFailure:
        SetNextState(MatchmakingState::eTestInternetAccess, nullptr);
        return;
    case eMatchFull:
        // The screens explain it; no generic error follows.
        CEventManager::SendEvent(m_pEventManager, std::make_unique<MatchmakingEvents::CMatchFullEvent>());
        Stop();
        ForceOutOfAttempts();
        return;
    case eMatchDoesNotExist:
        CEventManager::SendEvent(m_pEventManager, std::make_unique<MatchmakingEvents::CMatchDoesNotExist>());
        Stop();
        ForceOutOfAttempts();
        return;
    case eNoError:
        CheckJoinedMatch(match);
        return;
    default:
        // The next attempt asks again.
        return;
    }
}

void CJoinMatchState::CheckJoinedMatch(const BRMatch& match)
{
    // 1. The relay.
    const SRelayFields relay = ReadRelayFields(match.metadata);

    // 2. The match's description, read up to the first key that is missing.
    int32_t gameMode = -1;
    int32_t roomIndex = -1;
    bool complete = false;
    bool isPrivate = false;
    std::string version;
    if (ReadInt32(match.metadata, "match_game_mode", gameMode) &&
        ReadInt32(match.metadata, "match_room_index", roomIndex))
    {
        auto crc = match.metadata.find("match_room_crc");
        auto privateFlag = match.metadata.find("match_is_private");
        auto versionText = match.metadata.find("matchmaking_version");
        complete = crc != match.metadata.end() && IsNonNegativeInteger(crc->second) &&
                   crc->second.get<uint64_t>() <= UINT32_MAX && privateFlag != match.metadata.end() &&
                   privateFlag->second.is_boolean() && versionText != match.metadata.end() &&
                   versionText->second.is_string();
        if (complete)
        {
            isPrivate = privateFlag->second.get<bool>();
            version = versionText->second.get<std::string>();
        }
    }

    // 3. A match of this version and of the kind asked for.
    const bool wantPrivate = m_pBlueprint && m_pBlueprint->privateMatch;
    if (complete)
    {
        const std::string local = LegacyNet::GetMatchmakingVersionString();
        if (version != local)
        {
            CEventManager::SendEvent(
                m_pEventManager, std::make_unique<MatchmakingEvents::CMatchmakingVersionMismatchEvent>(local, version));
            Stop();
            ForceOutOfAttempts();
            return;
        }
        if (isPrivate != wantPrivate)
        {
            CEventManager::SendEvent(m_pEventManager, std::make_unique<MatchmakingEvents::CInvalidMatchEvent>());
            Stop();
            BR_ASSERT(false, wantPrivate ? "I think i'm joining a private match, but it is public"
                                         : "I think i'm joining a public match, but it is private");
            ForceOutOfAttempts();
            return;
        }
    }

    // 4. A relay, and for a private match the whole description.
    if (!relay.hasAddress || (!complete && wantPrivate))
    {
        LOG_ERROR("all data not present in metadata for joined match");
        LOG_ERROR(
            "%s",
            nlohmann::json(match.metadata).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        ForceOutOfAttempts();
        return;
    }

    // 5. A relay that can be reached.
    if (relay.IsErrorMark())
    {
        LOG_ERROR("Zelk returned an invalid relay server IP");
        ForceOutOfAttempts();
        return;
    }
    if (!AreRelayFieldsUsable(relay))
    {
        ForceOutOfAttempts();
        return;
    }

    // 6. The match.
    CMatchData data(match.matchID, match.matchName, match.playerGlobalID, IsHostLocalID(match.playerLocalID),
                    relay.address, relay.port, relay.protocol, gameMode, roomIndex, std::string());
    data.m_TicketChecksum = match.ticketChecksum;

    // 7. The next state by the kind of match.
    if (m_pBlueprint && m_pBlueprint->rematch)
        SetNextState(MatchmakingState::eRematchSync,
                     std::make_unique<CRematchSyncState>(m_pModule, m_pEventManager, m_pBlueprint, m_pDisconnectHelper,
                                                         data, match.playerLocalID));
    else if (wantPrivate)
        SetNextState(MatchmakingState::eConnectToRelay,
                     std::make_unique<CConnectToRelayState>(m_pModule, m_pEventManager, m_pBlueprint,
                                                            m_pDisconnectHelper, data, match.playerLocalID, m_Invite));
    else if (m_pBlueprint && m_pBlueprint->tournament.HasId())
        SetNextState(MatchmakingState::eConnectToRelay,
                     std::make_unique<CConnectToRelayState>(m_pModule, m_pEventManager, m_pBlueprint,
                                                            m_pDisconnectHelper, data, match.playerLocalID));
    else
        SetNextState(MatchmakingState::eConnectToRelay,
                     std::make_unique<CConnectToRelayState>(m_pModule, m_pEventManager, m_pBlueprint,
                                                            m_pDisconnectHelper, data, match.playerLocalID, m_Region,
                                                            m_pSettings, m_pSchedule, MatchmakingState::eNone));
}
