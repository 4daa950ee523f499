#include "Game/Events/NetworkMessageTranslator.h"

#include <string>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/Core/Message/MsgHelper.h"
#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameDisconnectMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameDisconnectedMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameEventNetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/PlayerDefeatedMessage.h"
#include "Game/Events/MatchNetworkEvents.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/ReplayedMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/ReplayedNetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpecifyMatchTicketReconnectResponseMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpectatorJoinRoomResponseMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpectatorStatsMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/DisconnectHostResumeMessage.h"
#include "Game/Events/LostGameEvent.h"

using LegacyNet::CPlayerDefeatedMessage;

namespace
{
// Rebuilds a payload of one kind from a "GE" message's bytes and delivers it. The payload lives
// in this frame: observers copy what they keep.
template <eNetworkEventType tKind, class TPayload = SNetworkEventData>
void TranslatorDeliverPayload(CEventManager* events, const std::string& bytes)
{
    TPayload payload;
    payload.type = tKind;
    CNetworkEventReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    payload.Deserialise(reader);
    CEventManager::SendEvent(events, new CGameNetworkEvent<tKind>(&payload));
}

// A kind with no payload of its own beyond the kind.
template <eNetworkEventType tKind> void TranslatorDeliverBase(CEventManager* events)
{
    const SNetworkEventData payload(tKind);
    CEventManager::SendEvent(events, new CGameNetworkEvent<tKind>(&payload));
}

// A "GE" message: the payload's first word names its kind. False when the kind cannot be read or
// its payload is not built here yet; true otherwise, delivered or not.
bool TranslatorDeliverGameEvent(CEventManager* events, const std::string& bytes)
{
    CNetworkEventReader peek(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    uint32_t kind = 0;
    if (!peek.ReadU32(kind))
    {
        LOG_ERROR("Unsupported network event type");
        return false;
    }

    switch (kind)
    {
    case eNET_OpponentPlayedAPower:
        // A payload cut short would fire a power from zeros.
        if (bytes.size() < SOpponentPlayedAPower::kPayloadSize)
        {
            LOG_ERROR("Refused a played power of %zu bytes; it needs %zu", bytes.size(),
                      SOpponentPlayedAPower::kPayloadSize);
            return false;
        }
        TranslatorDeliverPayload<eNET_OpponentPlayedAPower, SOpponentPlayedAPower>(events, bytes);
        return true;
    case eNET_HostStartingARound:
        TranslatorDeliverPayload<eNET_HostStartingARound, SHostStartingARound>(events, bytes);
        return true;
    case eNET_OpponentRoundComplete:
        TranslatorDeliverPayload<eNET_OpponentRoundComplete, SOpponentRoundComplete>(events, bytes);
        return true;
    case eNET_OpponentRoundLimitHit:
        TranslatorDeliverPayload<eNET_OpponentRoundLimitHit, SOpponentRoundLimitHit>(events, bytes);
        return true;
    case eNET_OpponentSyncRetrieved:
        TranslatorDeliverPayload<eNET_OpponentSyncRetrieved, SOpponentSyncRetrieved>(events, bytes);
        return true;
    case eNET_OpponentBuiltATower:
        TranslatorDeliverPayload<eNET_OpponentBuiltATower, SOpponentBuiltATower>(events, bytes);
        return true;
    case eNET_OpponentSoldATower:
        TranslatorDeliverPayload<eNET_OpponentSoldATower, SOpponentSoldATower>(events, bytes);
        return true;
    case eNET_OpponentUpgradedATower:
        TranslatorDeliverPayload<eNET_OpponentUpgradedATower, SOpponentUpgradedATower>(events, bytes);
        return true;
    case eNET_OpponentOverclock:
        TranslatorDeliverPayload<eNET_OpponentOverclock, SOpponentOverclock>(events, bytes);
        return true;
    case eNET_OpponentCollectedCollectable:
        TranslatorDeliverPayload<eNET_OpponentCollectedCollectable, SOpponentCollectedCollectable>(events, bytes);
        return true;
    case eNET_OpponentActivatedTowerBoost:
        TranslatorDeliverPayload<eNET_OpponentActivatedTowerBoost, SOpponentActivatedTowerBoost>(events, bytes);
        return true;
    case eNET_OpponentActivatedQuibBoost:
        TranslatorDeliverPayload<eNET_OpponentActivatedQuibBoost, SOpponentActivatedQuibBoost>(events, bytes);
        return true;
    case eNET_OpponentDeclaredEmptyRegions:
        TranslatorDeliverPayload<eNET_OpponentDeclaredEmptyRegions, SOpponentDeclaredEmptyRegions>(events, bytes);
        return true;
    case eNET_OpponentQuibLeaks:
        TranslatorDeliverPayload<eNET_OpponentQuibLeaks, SOpponentQuibLeaks>(events, bytes);
        return true;
    // The kinds whose payload is the kind alone.
    case eNET_OpponentDisconnected:
        TranslatorDeliverPayload<eNET_OpponentDisconnected>(events, bytes);
        return true;
    case eNET_OpponentStillSyncing:
        TranslatorDeliverPayload<eNET_OpponentStillSyncing>(events, bytes);
        return true;
    case eNET_OpponentResponseless:
        TranslatorDeliverPayload<eNET_OpponentResponseless>(events, bytes);
        return true;
    case eNET_OpponentRequestsSync:
        TranslatorDeliverPayload<eNET_OpponentRequestsSync>(events, bytes);
        return true;
    case eNET_OpponentLived:
        TranslatorDeliverPayload<eNET_OpponentLived>(events, bytes);
        return true;
    case eNET_OpponentDied:
        TranslatorDeliverPayload<eNET_OpponentDied>(events, bytes);
        return true;
    case eNET_HostConfirmedOptions:
        TranslatorDeliverPayload<eNET_HostConfirmedOptions>(events, bytes);
        return true;
    case eNET_HostCancelledOptions:
        TranslatorDeliverPayload<eNET_HostCancelledOptions>(events, bytes);
        return true;
    case eNET_OpponentDisconnectGone:
        TranslatorDeliverPayload<eNET_OpponentDisconnectGone>(events, bytes);
        return true;
    case eNET_OpponentRematchAccepted:
        TranslatorDeliverPayload<eNET_OpponentRematchAccepted>(events, bytes);
        return true;
    case eNET_OpponentRematchDeclined:
        TranslatorDeliverPayload<eNET_OpponentRematchDeclined>(events, bytes);
        return true;
    default:
        break;
    }

    // The tick has its own message, and the peer may be newer than this client.
    if (kind == eNET_GameNetTick || kind < kFirstNetworkEventType || kind > kLastNetworkEventType)
    {
        LOG_ERROR("Unsupported network event type");
        return true;
    }
    // A kind of the match whose payload this client cannot read yet.
    return false;
}

// A "PD" message: flag set speaks of the receiver's own player, clear of the opponent.
void TranslatorDeliverPlayerDefeated(CEventManager* events, const CPlayerDefeatedMessage& message)
{
    const bool defeated = message.m_Reason == CPlayerDefeatedMessage::eLegacyDefeated ||
                          message.m_Reason == CPlayerDefeatedMessage::eDefeated;
    const bool surrendered = message.m_Reason == CPlayerDefeatedMessage::eSurrendered;
    if (message.m_bFlag && (defeated || surrendered))
    {
        // The loss came from the network, so the game screen does not report it back.
        auto* lost = new CLostGameEvent(defeated ? CLostGameEvent::OutOfLives : CLostGameEvent::Quit);
        lost->m_bFromNetwork = true;
        CEventManager::SendEvent(events, lost);
        return;
    }
    if (!message.m_bFlag && defeated)
        TranslatorDeliverBase<eNET_OpponentDied>(events);
}
} // namespace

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
        CEventManager::SendEvent(events, new CGameNetworkEvent<eNET_GameNetTick>(&received));
        return true;
    }

    // "GE": one network event.
    if (const MsgHelper::tDeserialized<LegacyNet::CGameEventNetworkMessage> gameEvent(message);
        gameEvent.m_bDeserialized)
        return TranslatorDeliverGameEvent(events, gameEvent.m_Message.m_sPayload);

    // "DC": the opponent's connection dropped.
    if (MsgHelper::tDeserialized<LegacyNet::CGameDisconnectMessage>(message).m_bDeserialized)
    {
        TranslatorDeliverBase<eNET_OpponentDisconnected>(events);
        return true;
    }

    // "DCD": the opponent is gone for good.
    if (MsgHelper::tDeserialized<LegacyNet::CGameDisconnectedMessage>(message).m_bDeserialized)
    {
        TranslatorDeliverBase<eNET_OpponentDisconnectGone>(events);
        return true;
    }

    // "PD": a player lost.
    if (const MsgHelper::tDeserialized<CPlayerDefeatedMessage> defeated(message); defeated.m_bDeserialized)
    {
        TranslatorDeliverPlayerDefeated(events, defeated.m_Message);
        return true;
    }

    // "RPLYD": a player's message forwarded to a spectator.
    if (const MsgHelper::tDeserialized<LegacyNet::CReplayedMessage> replayed(message); replayed.m_bDeserialized)
    {
        CEventManager::SendEvent(events, new CReplayedNetworkMessage(replayed.m_Message.m_InnerMessage,
                                                                     replayed.m_Message.m_fTime,
                                                                     replayed.m_Message.m_uPlayerIndex));
        return true;
    }

    // Anything else.
    return false;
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
