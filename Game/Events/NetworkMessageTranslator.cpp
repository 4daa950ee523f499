#include "Game/Events/NetworkMessageTranslator.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/Core/Message/MsgHelper.h"
#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/DisconnectHostResumeMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameDisconnectMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameDisconnectedMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameEventNetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/PlayerDefeatedMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/ReplayedMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/ReplayedNetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpecifyMatchTicketReconnectResponseMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpectatorJoinRoomResponseMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpectatorStatsMessage.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/MatchNetworkEvents.h"
#include "Game/Events/QuibWaveNetworkEvents.h"

using LegacyNet::CPlayerDefeatedMessage;

namespace
{
// Names by kind, from 1; 38, the tick, has none.
constexpr const char* kNetworkEventNames[] = {
    "eNET_SendingPlayerInfo",
    "eNET_OpponentDisconnected",
    "eNET_OpponentSelectedTower",
    "eNET_OpponentDeselectedTower",
    "eNET_OpponentReadyStatus",
    "eNET_ChangeGameMode",
    "eNET_ChangeMap",
    "eNET_OpponentLoaded",
    "eNET_OpponentSyncRetrieved",
    "eNET_OpponentStillSyncing",
    "eNET_OpponentResponseless",
    "eNET_OpponentRequestsSync",
    "eNET_HostStartingARound",
    "eNET_OpponentRoundComplete",
    "eNET_OpponentBuiltATower",
    "eNET_OpponentSoldATower",
    "eNET_OpponentUpgradedATower",
    "eNET_OpponentSentQuibWave",
    "eNET_OpponentRemovedQuibWave",
    "eNET_OpponentLived",
    "eNET_OpponentDied",
    "eNET_OpponentSurrendered",
    "eNET_OpponentTowerTargetModeChanged",
    "eNET_OpponentFlightPathChanged",
    "eNET_OpponentUsedAbility",
    "eNET_OpponentTargetPositionChanged",
    "eNET_OpponentMovementPositionChanged",
    "eNET_OpponentPatrolPositionChanged",
    "eNET_OpponentRedeploy",
    "eNET_OpponentOverclock",
    "eNET_OpponentCollectedCollectable",
    "eNET_OpponentActivatedTowerBoost",
    "eNET_OpponentActivatedQuibBoost",
    "eNET_SkipMap",
    "eNET_HostConfirmedOptions",
    "eNET_HostCancelledOptions",
    "eNET_SkipMapComplete",
    nullptr,
    "eNET_SharedBonusTowerRollStart",
    "eNET_SharedBonusTowerRollComplete",
    "eNET_OpponentLobbyLoaded",
    "eNET_DisconnectHostResume",
    "eNET_OpponentDisconnectGone",
    "eNET_ReconnectedMatch",
    "eNET_OpponentRematchAccepted",
    "eNET_OpponentRematchDeclined",
    "eNET_PrivateMatchHostData",
    "eNET_CannedChatMessage",
    "eNET_OpponentActivatedTowerMegaBoost",
    "eNET_OpponentSentCardQuibWave",
    "eNET_OpponentPlayedAPower",
    "eNET_OpponentTaxCollected",
    "eNET_OpponentSelectedCards",
    "eNET_SpectatorJoinResponse",
    "eNET_RematchReady",
    "eNET_OpponentCardsChanged",
    "eNET_OpponentDeclaredRazeviFarmers",
    "eNET_OpponentDeclaredEmptyRegions",
    "eNET_SpectatorStats",
    "eNET_OpponentDeclaredLoadout",
    "eNET_OpponentRoundLimitHit",
    "eNET_OpponentSelectedPower",
    "eNET_OpponentQuibLeaks",
    "eNET_OpponentRoomCRC",
    "eNET_OpponentTowerSwitchedHand",
};
static_assert(std::size(kNetworkEventNames) == kLastNetworkEventType);

bool IsTranslatableKind(uint32_t kind)
{
    return kind >= kFirstNetworkEventType && kind <= kLastNetworkEventType && kind != eNET_GameNetTick;
}

// Delivery by kind: one event class per kind, chosen at run time from the payload's kind.
using tDeliverer = void (*)(CEventManager*, const SNetworkEventData*);

template <uint32_t tKind> void TranslatorDeliverKind(CEventManager* events, const SNetworkEventData* payload)
{
    CEventManager::SendEvent(events,
                             std::make_unique<CGameNetworkEvent<static_cast<eNetworkEventType>(tKind)>>(payload));
}

template <size_t... tIndex> constexpr auto MakeDeliverers(std::index_sequence<tIndex...>)
{
    return std::array<tDeliverer, sizeof...(tIndex)>{&TranslatorDeliverKind<static_cast<uint32_t>(tIndex) + 1>...};
}

constexpr auto kDeliverers = MakeDeliverers(std::make_index_sequence<kLastNetworkEventType>());

void TranslatorDeliver(CEventManager* events, const SNetworkEventData& payload)
{
    kDeliverers[payload.type - 1](events, &payload);
}

bool IsRelayReportedKind(uint32_t kind)
{
    switch (kind)
    {
    case eNET_OpponentDisconnected:
    case eNET_DisconnectHostResume:
    case eNET_OpponentDisconnectGone:
    case eNET_ReconnectedMatch:
    case eNET_SpectatorJoinResponse:
    case eNET_SpectatorStats:
        return true;
    default:
        return false;
    }
}

// A "GE" message: the payload's first word names its kind. False when the kind cannot be read or
// a played power is cut short; true otherwise, delivered or not.
bool TranslatorDeliverGameEvent(CEventManager* events, const std::string& bytes)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    CNetworkEventReader peek(data, bytes.size());
    uint32_t kind = 0;
    if (!peek.ReadU32(kind))
    {
        LOG_ERROR("Unsupported network event type");
        return false;
    }

    // Kinds that only the relay's own messages may report: a peer that sends one as a game event
    // would fake a disconnect, a reconnection or the relay's statistics.
    if (IsRelayReportedKind(kind))
    {
        LOG_ERROR("Refused a network event of kind %u from the opponent: only the relay reports it", kind);
        return true;
    }

    // The tick has its own message, and the peer may be newer than this client.
    std::unique_ptr<SNetworkEventData> payload = CreateNetworkEventPayload(kind);
    if (payload == nullptr)
    {
        LOG_ERROR("Unsupported network event type");
        return true;
    }

    // A power cut short would fire from zeros.
    if (kind == eNET_OpponentPlayedAPower && bytes.size() < SOpponentPlayedAPower::kPayloadSize)
    {
        LOG_ERROR("Refused a played power of %zu bytes; it needs %zu", bytes.size(),
                  SOpponentPlayedAPower::kPayloadSize);
        return false;
    }

    // The payload reads itself from the start, kind included; a list over its cap refuses it.
    CNetworkEventReader reader(data, bytes.size());
    payload->Deserialise(reader);
    if (reader.IsRefused())
    {
        LOG_ERROR("Refused a network event of kind %u: a list longer than any such event holds", kind);
        return true;
    }
    payload->type = kind;
    TranslatorDeliver(events, *payload);
    return true;
}

template <eNetworkEventType tKind, class TPayload = SNetworkEventData>
void TranslatorDeliverMade(CEventManager* events, TPayload& payload)
{
    payload.type = tKind;
    CEventManager::SendEvent(events, std::make_unique<CGameNetworkEvent<tKind>>(&payload));
}

// A "PD" message: flag set speaks of the receiver's own player, clear of the opponent.
void TranslatorDeliverPlayerDefeated(CEventManager* events, const CPlayerDefeatedMessage& message)
{
    const bool defeated = message.m_Reason == CPlayerDefeatedMessage::eLegacyDefeated ||
                          message.m_Reason == CPlayerDefeatedMessage::eDefeated;
    const bool surrendered = message.m_Reason == CPlayerDefeatedMessage::eSurrendered;
    if (!defeated && !surrendered)
        return;
    if (message.m_bFlag)
    {
        // The loss came from the network, so the game screen does not report it back.
        auto lost = std::make_unique<CLostGameEvent>(defeated ? CLostGameEvent::OutOfLives : CLostGameEvent::Quit);
        lost->m_bFromNetwork = true;
        CEventManager::SendEvent(events, std::move(lost));
        return;
    }
    if (defeated)
    {
        SNetworkEventData died(eNET_OpponentDied);
        TranslatorDeliverMade<eNET_OpponentDied>(events, died);
        return;
    }
    SOpponentSurrendered surrender;
    surrender.reason = CPlayerDefeatedMessage::eSurrendered;
    TranslatorDeliverMade<eNET_OpponentSurrendered>(events, surrender);
}
} // namespace

std::unique_ptr<SNetworkEventData> CreateNetworkEventPayload(uint32_t kind)
{
    switch (kind)
    {
    case eNET_SendingPlayerInfo:
        return std::make_unique<SSendingPlayerInfo>();
    case eNET_OpponentSelectedTower:
        return std::make_unique<SOpponentSelectedTower>();
    case eNET_OpponentDeselectedTower:
        return std::make_unique<SOpponentDeselectedTower>();
    case eNET_OpponentReadyStatus:
        return std::make_unique<SOpponentReadyStatus>();
    case eNET_ChangeGameMode:
        return std::make_unique<SChangeGameMode>();
    case eNET_ChangeMap:
        return std::make_unique<SChangeMap>();
    case eNET_OpponentLoaded:
        return std::make_unique<SOpponentLoaded>();
    case eNET_OpponentSyncRetrieved:
        return std::make_unique<SOpponentSyncRetrieved>();
    case eNET_HostStartingARound:
        return std::make_unique<SHostStartingARound>();
    case eNET_OpponentRoundComplete:
        return std::make_unique<SOpponentRoundComplete>();
    case eNET_OpponentBuiltATower:
        return std::make_unique<SOpponentBuiltATower>();
    case eNET_OpponentSoldATower:
        return std::make_unique<SOpponentSoldATower>();
    case eNET_OpponentUpgradedATower:
        return std::make_unique<SOpponentUpgradedATower>();
    case eNET_OpponentSentQuibWave:
        return std::make_unique<SOpponentSentQuibWave>();
    case eNET_OpponentRemovedQuibWave:
        return std::make_unique<SOpponentRemovedQuibWave>();
    case eNET_OpponentSurrendered:
        return std::make_unique<SOpponentSurrendered>();
    case eNET_OpponentTowerTargetModeChanged:
        return std::make_unique<SOpponentTowerTargetModeChanged>();
    case eNET_OpponentFlightPathChanged:
        return std::make_unique<SOpponentFlightPathChanged>();
    case eNET_OpponentUsedAbility:
        return std::make_unique<SOpponentUsedAbility>();
    case eNET_OpponentTargetPositionChanged:
        return std::make_unique<SOpponentTargetPositionChanged>();
    case eNET_OpponentMovementPositionChanged:
        return std::make_unique<SOpponentMovementPositionChanged>();
    case eNET_OpponentPatrolPositionChanged:
        return std::make_unique<SOpponentPatrolPositionChanged>();
    case eNET_OpponentRedeploy:
        return std::make_unique<SOpponentRedeploy>();
    case eNET_OpponentOverclock:
        return std::make_unique<SOpponentOverclock>();
    case eNET_OpponentCollectedCollectable:
        return std::make_unique<SOpponentCollectedCollectable>();
    case eNET_OpponentActivatedTowerBoost:
        return std::make_unique<SOpponentActivatedTowerBoost>();
    case eNET_OpponentActivatedQuibBoost:
        return std::make_unique<SOpponentActivatedQuibBoost>();
    case eNET_SkipMap:
        return std::make_unique<SSkipMap>();
    case eNET_SkipMapComplete:
        return std::make_unique<SSkipMapComplete>();
    case eNET_SharedBonusTowerRollStart:
        return std::make_unique<SSharedBonusTowerRollStart>();
    case eNET_SharedBonusTowerRollComplete:
        return std::make_unique<SSharedBonusTowerRollComplete>();
    case eNET_OpponentLobbyLoaded:
        return std::make_unique<SOpponentLobbyLoaded>();
    case eNET_DisconnectHostResume:
        return std::make_unique<SDisconnectHostResume>();
    case eNET_ReconnectedMatch:
        return std::make_unique<SReconnectedMatch>();
    case eNET_PrivateMatchHostData:
        return std::make_unique<SPrivateMatchHostData>();
    case eNET_CannedChatMessage:
        return std::make_unique<SCannedChatMessage>();
    case eNET_OpponentActivatedTowerMegaBoost:
        return std::make_unique<SOpponentActivatedTowerMegaBoost>();
    case eNET_OpponentSentCardQuibWave:
        return std::make_unique<SOpponentSentCardQuibWave>();
    case eNET_OpponentPlayedAPower:
        return std::make_unique<SOpponentPlayedAPower>();
    case eNET_OpponentTaxCollected:
        return std::make_unique<SOpponentTaxCollected>();
    case eNET_OpponentSelectedCards:
        return std::make_unique<SOpponentSelectedCards>();
    case eNET_SpectatorJoinResponse:
        return std::make_unique<SSpectatorJoinResponse>();
    case eNET_RematchReady:
        return std::make_unique<SRematchReady>();
    case eNET_OpponentCardsChanged:
        return std::make_unique<SOpponentCardsChanged>();
    case eNET_OpponentDeclaredRazeviFarmers:
        return std::make_unique<SOpponentDeclaredRazeviFarmers>();
    case eNET_OpponentDeclaredEmptyRegions:
        return std::make_unique<SOpponentDeclaredEmptyRegions>();
    case eNET_SpectatorStats:
        return std::make_unique<SSpectatorStats>();
    case eNET_OpponentDeclaredLoadout:
        return std::make_unique<SOpponentDeclaredLoadout>();
    case eNET_OpponentRoundLimitHit:
        return std::make_unique<SOpponentRoundLimitHit>();
    case eNET_OpponentSelectedPower:
        return std::make_unique<SOpponentSelectedPower>();
    case eNET_OpponentQuibLeaks:
        return std::make_unique<SOpponentQuibLeaks>();
    case eNET_OpponentRoomCRC:
        return std::make_unique<SOpponentRoomCRC>();
    case eNET_OpponentTowerSwitchedHand:
        return std::make_unique<SOpponentTowerSwitchedHand>();
    default:
        break;
    }
    // The kinds whose payload is the kind alone.
    if (!IsTranslatableKind(kind))
        return nullptr;
    return std::make_unique<SNetworkEventData>(kind);
}

bool NetworkMessageTranslator(CEventManager* events, const CNetworkMessage& message,
                              const LegacyNet::CGameNetTickMessage& tick)
{
    // Nowhere to deliver.
    if (events == nullptr)
    {
        LOG_ERROR("No event manager to post network event");
        return false;
    }

    // "GT": a tick merged on top of the last one.
    SGameNetTick received;
    if (received.tick.Deserialize(message, tick))
    {
        CEventManager::SendEvent(events, std::make_unique<CGameNetworkEvent<eNET_GameNetTick>>(&received));
        return true;
    }

    // "GE": one network event.
    if (const MsgHelper::tDeserialized<LegacyNet::CGameEventNetworkMessage> gameEvent(message);
        gameEvent.m_bDeserialized)
        return TranslatorDeliverGameEvent(events, gameEvent.m_Message.m_sPayload);

    // "DC": the opponent's connection dropped.
    if (MsgHelper::tDeserialized<LegacyNet::CGameDisconnectMessage>(message).m_bDeserialized)
    {
        SNetworkEventData payload(eNET_OpponentDisconnected);
        TranslatorDeliverMade<eNET_OpponentDisconnected>(events, payload);
        return true;
    }

    // "DCD": the opponent is gone for good.
    if (MsgHelper::tDeserialized<LegacyNet::CGameDisconnectedMessage>(message).m_bDeserialized)
    {
        SNetworkEventData payload(eNET_OpponentDisconnectGone);
        TranslatorDeliverMade<eNET_OpponentDisconnectGone>(events, payload);
        return true;
    }

    // "DHR": play resumes after a reconnection.
    if (const MsgHelper::tDeserialized<LegacyNet::CDisconnectHostResumeMessage> resume(message); resume.m_bDeserialized)
    {
        SDisconnectHostResume payload;
        payload.time = resume.m_Message.m_dResumeCountdown;
        TranslatorDeliverMade<eNET_DisconnectHostResume>(events, payload);
        return true;
    }

    // "PD": a player lost.
    if (const MsgHelper::tDeserialized<CPlayerDefeatedMessage> defeated(message); defeated.m_bDeserialized)
    {
        TranslatorDeliverPlayerDefeated(events, defeated.m_Message);
        return true;
    }

    // "TKR": the relay's answer to a reconnect ticket.
    if (const MsgHelper::tDeserialized<LegacyNet::CSpecifyMatchTicketReconnectResponseMessage> reconnect(message);
        reconnect.m_bDeserialized)
    {
        SReconnectedMatch payload;
        payload.accepted = reconnect.m_Message.m_bReconnectAccepted;
        payload.opponentConnected = reconnect.m_Message.m_bOpponentConnected;
        TranslatorDeliverMade<eNET_ReconnectedMatch>(events, payload);
        return true;
    }

    // "SJRR": the relay's answer to a spectator's join.
    if (const MsgHelper::tDeserialized<LegacyNet::CSpectatorJoinRoomResponseMessage> join(message);
        join.m_bDeserialized)
    {
        SSpectatorJoinResponse payload;
        payload.value = join.m_Message.m_uValue;
        payload.joined = join.m_Message.m_bJoined;
        payload.matchFinished = join.m_Message.m_bMatchFinished;
        payload.matchFull = join.m_Message.m_bMatchFull;
        TranslatorDeliverMade<eNET_SpectatorJoinResponse>(events, payload);
        return true;
    }

    // "RPLYD": a player's message forwarded to a spectator.
    if (const MsgHelper::tDeserialized<LegacyNet::CReplayedMessage> replayed(message); replayed.m_bDeserialized)
    {
        CEventManager::SendEvent(events, std::make_unique<CReplayedNetworkMessage>(replayed.m_Message.m_InnerMessage,
                                                                                   replayed.m_Message.m_fTime,
                                                                                   replayed.m_Message.m_uPlayerIndex));
        return true;
    }

    // "SSM": the watched match's spectator counters.
    if (const MsgHelper::tDeserialized<LegacyNet::CSpectatorStatsMessage> stats(message); stats.m_bDeserialized)
    {
        SSpectatorStats payload;
        payload.views = stats.m_Message.m_uViewCount;
        payload.likes = stats.m_Message.m_uLikeCount;
        TranslatorDeliverMade<eNET_SpectatorStats>(events, payload);
        return true;
    }

    // Anything else.
    return false;
}

SNetworkEventData* NetworkMessageTranslator(JSON_PropertyReader& reader)
{
    // A scripted record is outside input: a missing or mistyped key refuses the record.
    try
    {
        SNetworkEventData base;
        base.SNetworkEventData::Deserialise(reader);
        std::unique_ptr<SNetworkEventData> payload = CreateNetworkEventPayload(base.type);
        if (payload == nullptr)
        {
            LOG_ERROR("Unsupported network event type");
            return nullptr;
        }
        payload->Deserialise(reader);
        payload->type = base.type;
        return payload.release();
    }
    catch (const JSON_PropertyException& error)
    {
        LOG_ERROR("Refused a scripted network event: %s", error.what());
        return nullptr;
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("Refused a scripted network event: %s", error.what());
        return nullptr;
    }
}

bool GetEventTypeForMessage(eNetworkEventType& kind, const CNetworkMessage& message)
{
    LegacyNet::CGameNetTickMessage tick;
    if (tick.Deserialize(message, LegacyNet::CGameNetTickMessage()))
    {
        kind = eNET_GameNetTick;
        return true;
    }
    if (const MsgHelper::tDeserialized<LegacyNet::CGameEventNetworkMessage> gameEvent(message);
        gameEvent.m_bDeserialized)
    {
        // The kind as written, whatever it is.
        const std::string& bytes = gameEvent.m_Message.m_sPayload;
        CNetworkEventReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        uint32_t written = 0;
        reader.ReadU32(written);
        kind = static_cast<eNetworkEventType>(written);
        return true;
    }
    if (MsgHelper::tDeserialized<LegacyNet::CGameDisconnectMessage>(message).m_bDeserialized)
    {
        kind = eNET_OpponentDisconnected;
        return true;
    }
    if (MsgHelper::tDeserialized<LegacyNet::CGameDisconnectedMessage>(message).m_bDeserialized)
    {
        kind = eNET_OpponentDisconnectGone;
        return true;
    }
    if (MsgHelper::tDeserialized<LegacyNet::CDisconnectHostResumeMessage>(message).m_bDeserialized)
    {
        kind = eNET_DisconnectHostResume;
        return true;
    }
    if (const MsgHelper::tDeserialized<CPlayerDefeatedMessage> defeated(message); defeated.m_bDeserialized)
    {
        // The receiver's own defeat is a lost game, not a network event.
        if (defeated.m_Message.m_bFlag)
            return false;
        switch (defeated.m_Message.m_Reason)
        {
        case CPlayerDefeatedMessage::eLegacyDefeated:
        case CPlayerDefeatedMessage::eDefeated:
            kind = eNET_OpponentDied;
            return true;
        case CPlayerDefeatedMessage::eSurrendered:
            kind = eNET_OpponentSurrendered;
            return true;
        default:
            return false;
        }
    }
    if (MsgHelper::tDeserialized<LegacyNet::CSpecifyMatchTicketReconnectResponseMessage>(message).m_bDeserialized)
    {
        kind = eNET_ReconnectedMatch;
        return true;
    }
    if (MsgHelper::tDeserialized<LegacyNet::CSpectatorJoinRoomResponseMessage>(message).m_bDeserialized)
    {
        kind = eNET_SpectatorJoinResponse;
        return true;
    }
    if (MsgHelper::tDeserialized<LegacyNet::CSpectatorStatsMessage>(message).m_bDeserialized)
    {
        kind = eNET_SpectatorStats;
        return true;
    }
    return false;
}

std::string GetNetworkEventName(const eNetworkEventType& kind)
{
    if (!IsTranslatableKind(kind))
    {
        LOG_ERROR("Unsupported network event type");
        return "Unkown";
    }
    return kNetworkEventNames[kind - 1];
}
