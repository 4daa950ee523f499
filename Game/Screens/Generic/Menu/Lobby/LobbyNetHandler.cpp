#include "Game/Screens/Generic/Menu/Lobby/LobbyNetHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameFinishedMessage.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Utilities/ProfanityFilter.h"
#include "Game/Data/TrackList.h"
#include "Game/Events/CannedChatMessageEvent.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Objects/Multiplayer/ConnectionInfoTracker.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Profile/PublicStatsFile.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyConnection.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"

// One subscription of the handler.
class ILobbyObserverSlot
{
public:
    virtual ~ILobbyObserverSlot() = default;
    virtual void Subscribe(CEventManager* events) = 0;
};

namespace
{
const char* const kLobbyGameModeNames[] = {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"};
constexpr float kDisconnectDelay = 1.0f;
constexpr float kMaxDisconnectStep = 0.1f; // a long frame still gives "FIN" its second to leave

std::string GameModeText(int32_t mode)
{
    return mode >= 0 && mode < 6 ? kLobbyGameModeNames[mode] : "Assault";
}

void SendAnalytics(const REZodedudadData& data)
{
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
}

template <eNetworkEventType tKind>
class CLobbyNetworkSlot : public ILobbyObserverSlot, public CObserver<CGameNetworkEvent<tKind>>
{
public:
    explicit CLobbyNetworkSlot(CLobbyNetHandler* handler) : m_pHandler(handler) {}
    void Subscribe(CEventManager* events) override { CObserver<CGameNetworkEvent<tKind>>::Subscribe(events); }
    void HandleEvent(CGameNetworkEvent<tKind>* event) override
    {
        m_pHandler->HandleNetworkEvent(tKind, event->m_pPayload);
    }

private:
    CLobbyNetHandler* m_pHandler;
};

class CLobbyChatSlot : public ILobbyObserverSlot, public CObserver<CCannedChatMessageEvent>
{
public:
    explicit CLobbyChatSlot(CLobbyNetHandler* handler) : m_pHandler(handler) {}
    void Subscribe(CEventManager* events) override { CObserver<CCannedChatMessageEvent>::Subscribe(events); }
    void HandleEvent(CCannedChatMessageEvent* event) override
    {
        m_pHandler->HandleLocalCannedChat(event->m_Pack, event->m_Message);
    }

private:
    CLobbyNetHandler* m_pHandler;
};

class CLobbyStatsSlot : public ILobbyObserverSlot, public CObserver<CPlayerStatsReceivedEvent>
{
public:
    explicit CLobbyStatsSlot(CLobbyNetHandler* handler) : m_pHandler(handler) {}
    void Subscribe(CEventManager* events) override { CObserver<CPlayerStatsReceivedEvent>::Subscribe(events); }
    void HandleEvent(CPlayerStatsReceivedEvent* event) override
    {
        m_pHandler->HandlePlayerStats(event->m_bSuccess, event->m_Stats, event->m_sSource);
    }

private:
    CLobbyNetHandler* m_pHandler;
};

class CLobbyMatchReadySlot : public ILobbyObserverSlot, public CObserver<MatchmakingEvents::CMatchReadyEvent>
{
public:
    explicit CLobbyMatchReadySlot(CLobbyNetHandler* handler) : m_pHandler(handler) {}
    void Subscribe(CEventManager* events) override
    {
        CObserver<MatchmakingEvents::CMatchReadyEvent>::Subscribe(events);
    }
    void HandleEvent(MatchmakingEvents::CMatchReadyEvent* event) override
    {
        if (event != nullptr)
            m_pHandler->HandleMatchReady(*event);
    }

private:
    CLobbyNetHandler* m_pHandler;
};

class CLobbyInviteDeclinedSlot : public ILobbyObserverSlot,
                                 public CObserver<MatchmakingEvents::CPrivateInviteDeclinedEvent>
{
public:
    explicit CLobbyInviteDeclinedSlot(CLobbyNetHandler* handler) : m_pHandler(handler) {}
    void Subscribe(CEventManager* events) override
    {
        CObserver<MatchmakingEvents::CPrivateInviteDeclinedEvent>::Subscribe(events);
    }
    void HandleEvent(MatchmakingEvents::CPrivateInviteDeclinedEvent* /*event*/) override
    {
        m_pHandler->HandleInviteDeclined();
    }

private:
    CLobbyNetHandler* m_pHandler;
};

template <eNetworkEventType... tKinds>
void AddNetworkSlots(CLobbyNetHandler* handler, std::vector<std::unique_ptr<ILobbyObserverSlot>>& slots)
{
    (slots.push_back(std::make_unique<CLobbyNetworkSlot<tKinds>>(handler)), ...);
}

template <typename T> const T* As(const SNetworkEventData* payload)
{
    return dynamic_cast<const T*>(payload);
}
} // namespace

CLobbyNetHandler::CLobbyNetHandler(CGameSystemPointers* pointers, SLobbyData* lobby, RoomInfo* room,
                                   const CLobbyRules* rules, ILobbyConnection* connection, bool trackConnection)
    : m_pPointers(pointers), m_pLobbyData(lobby), m_pRoom(room), m_pRules(rules), m_pConnection(connection),
      m_bTrackConnection(trackConnection)
{
    AddNetworkSlots<eNET_OpponentDisconnected, eNET_OpponentDisconnectGone, eNET_OpponentLobbyLoaded,
                    eNET_OpponentSurrendered, eNET_PrivateMatchHostData, eNET_ChangeMap, eNET_SkipMap,
                    eNET_SkipMapComplete, eNET_HostConfirmedOptions, eNET_HostCancelledOptions,
                    eNET_OpponentSelectedTower, eNET_OpponentDeselectedTower, eNET_OpponentSelectedPower,
                    eNET_SharedBonusTowerRollComplete, eNET_OpponentRematchAccepted, eNET_OpponentRematchDeclined,
                    eNET_CannedChatMessage, eNET_OpponentReadyStatus, eNET_OpponentSelectedCards, eNET_RematchReady,
                    eNET_ReconnectedMatch, eNET_DisconnectHostResume, eNET_OpponentRoomCRC>(this, m_Observers);
    m_Observers.push_back(std::make_unique<CLobbyStatsSlot>(this));
    m_Observers.push_back(std::make_unique<CLobbyChatSlot>(this));
    m_Observers.push_back(std::make_unique<CLobbyMatchReadySlot>(this));
    m_Observers.push_back(std::make_unique<CLobbyInviteDeclinedSlot>(this));
    Reset();
}

CLobbyNetHandler::~CLobbyNetHandler() = default;

CEventManager* CLobbyNetHandler::Events() const
{
    return m_pPointers ? m_pPointers->m_pEventManager : nullptr;
}

void CLobbyNetHandler::Reset()
{
    // 1. No disconnect under way.
    m_bDisconnecting = false;
    m_fDisconnectDelay = kDisconnectDelay;

    // 2. Listen.
    for (const auto& slot : m_Observers)
        slot->Subscribe(Events());

    // 3. The opponent's public statistics.
    const SPlayerPacket& opponent = m_pLobbyData->players[m_pLobbyData->opponentIndex];
    if (!m_pLobbyData->isPrivate && (!m_pRules || m_pRules->SendPlayerStatsRequest) && m_pPointers)
        NPlayerStats::SendPlayerStatsRequest(m_pPointers, opponent.stats.BRID, m_pLobbyData->matchData.matchId);

    // 4. Connection tracking.
    CConnectionInfoTracker* tracker = m_pPointers ? m_pPointers->m_pConnectionInfoTracker : nullptr;
    if (m_bTrackConnection)
    {
        if (tracker)
        {
            tracker->Connected("In Lobby");
            if (!m_pLobbyData->IsPrivateHost())
                tracker->OpponentConnected("In Lobby");
        }
        SendMatchMade();
    }

    // 5. Announce the lobby.
    SendNetEvent(eNET_OpponentLobbyLoaded);
}

void CLobbyNetHandler::SendMatchMade()
{
    const SPlayerStats& local = m_pLobbyData->players[m_pLobbyData->LocalPlayerIndex()].stats;
    const SPlayerStats& opponent = m_pLobbyData->players[m_pLobbyData->opponentIndex].stats;
    const auto ratio = [](const SPlayerStats& stats)
    { return stats.Losses == 0 ? double(stats.Wins) : double(stats.Wins) / double(stats.Losses); };
    static const int kBounds[] = {0, 50, 100, 150, 200, 250, 500, 750, 1000};
    std::string bracket = "BS 1000+";
    for (size_t i = 0; i + 1 < std::size(kBounds); ++i)
    {
        if (local.Battlescore >= static_cast<unsigned long long>(kBounds[i]) &&
            local.Battlescore < static_cast<unsigned long long>(kBounds[i + 1]))
            bracket = "BS " + std::to_string(kBounds[i]) + "-" + std::to_string(kBounds[i + 1]);
    }
    REZodedudadData data("matchMade");
    data.AddPair("battlescoreDifference",
                 static_cast<long long>(std::llabs(static_cast<long long>(opponent.Battlescore) -
                                                   static_cast<long long>(local.Battlescore))));
    data.AddPair("winLossDifference", static_cast<long long>(std::fabs(ratio(opponent) - ratio(local))));
    data.AddPair("gameMode", GameModeText(m_pRoom ? m_pRoom->gameMode : 0));
    data.AddPair("battleScoreBracket", bracket);
    SendAnalytics(data);
}

void CLobbyNetHandler::SendNetEvent(eNetworkEventType type, const SNetworkEventData* payload)
{
    if (!m_pConnection)
        return;
    if (payload)
    {
        m_pConnection->SendEvent(*payload);
        return;
    }
    SLobbyData& lobby = *m_pLobbyData;
    const int local = lobby.LocalPlayerIndex();
    switch (type)
    {
    case eNET_OpponentReadyStatus:
    {
        SOpponentReadyStatus built;
        built.ready = lobby.GetPlayerReady(local);
        m_pConnection->SendEvent(built);
        return;
    }
    case eNET_ChangeMap:
    {
        SChangeMap built;
        built.map = lobby.mapName;
        m_pConnection->SendEvent(built);
        return;
    }
    case eNET_SkipMapComplete:
    {
        SSkipMapComplete built;
        built.map = lobby.mapName;
        m_pConnection->SendEvent(built);
        return;
    }
    case eNET_SharedBonusTowerRollComplete:
    {
        SSharedBonusTowerRollComplete built;
        built.towerType = static_cast<uint64_t>(lobby.GetPlayerLotteryTower(local));
        m_pConnection->SendEvent(built);
        return;
    }
    case eNET_OpponentLobbyLoaded:
    {
        SOpponentLobbyLoaded built;
        built.roomIndex = m_pRoom ? m_pRoom->index : 0;
        built.accountId = lobby.players[static_cast<size_t>(local)].stats.BRID;
        built.roomName = m_pRoom ? m_pRoom->name : std::string();
        m_pConnection->SendEvent(built);
        return;
    }
    case eNET_PrivateMatchHostData:
    {
        SPrivateMatchHostData built;
        if (m_pRoom)
        {
            built.ruleSet = m_pRoom->ruleSet;
            built.roomNames.assign(m_pRoom->restrictedTowers.begin(), m_pRoom->restrictedTowers.end());
            built.powerGlobalCooldown = true;
            const auto rules = m_pRoom->additionalRules.find("Rules");
            if (rules != m_pRoom->additionalRules.end() && rules->second.is_object())
            {
                const auto cooldown = rules->second.find("PowerGlobalCooldown");
                if (cooldown != rules->second.end() && cooldown->is_number() && cooldown->get<double>() == 0.0)
                    built.powerGlobalCooldown = false;
            }
            // Without the room's own word the lobby's rules say whether the lottery runs.
            built.canRollLottery = m_pRules ? m_pRules->CanRollLottery : true;
            const auto lobbyRules = m_pRoom->additionalRules.find("LobbyRules");
            if (lobbyRules != m_pRoom->additionalRules.end() && lobbyRules->second.is_object())
            {
                const auto roll = lobbyRules->second.find("CanRollLottery");
                if (roll != lobbyRules->second.end() && roll->is_boolean())
                    built.canRollLottery = roll->get<bool>();
            }
        }
        built.map = lobby.mapName;
        built.lobbyState = lobby.lobbyState == 6;
        m_pConnection->SendEvent(built);
        return;
    }
    case eNET_OpponentSelectedCards:
    {
        SOpponentSelectedCards built;
        if (m_pPointers && m_pPointers->m_pPlayerProfile)
            built.cards = m_pPointers->m_pPlayerProfile->GetDeck(m_pPointers->m_pPlayerProfile->GetCurrentDeck());
        m_pConnection->SendEvent(built);
        return;
    }
    case eNET_OpponentRoomCRC:
    {
        SOpponentRoomCRC built;
        built.crc = m_pRoom ? m_pRoom->ruleCRC : 0;
        m_pConnection->SendEvent(built);
        return;
    }
    case eNET_OpponentDisconnected:
        BR_ASSERT(false, "CLobbyNetHandler::SendNetEvent() eNET_OpponentDisconnected not handled");
        return;
    case eNET_OpponentSelectedTower:
        BR_ASSERT(false, "CLobbyNetHandler::SendNetEvent() eNET_OpponentSelectedTower with no event data not handled");
        return;
    case eNET_OpponentDeselectedTower:
        BR_ASSERT(false,
                  "CLobbyNetHandler::SendNetEvent() eNET_OpponentDeselectedTower with no event data not handled");
        return;
    case eNET_CannedChatMessage:
        BR_ASSERT(false, "CLobbyNetHandler::SendNetEvent() eNET_CannedChatMessage with no event data not handled");
        return;
    default:
        m_pConnection->SendEvent(SNetworkEventData(type));
        return;
    }
}

void CLobbyNetHandler::Process(const SGameTime& time)
{
    // 1. A disconnect under way: at most 0.1 s of each frame counts, so "FIN" has its time.
    if (m_bDisconnecting)
    {
        m_fDisconnectDelay -= std::min(time.fDeltaTime, kMaxDisconnectStep);
        if (m_fDisconnectDelay <= 0.0f)
        {
            m_bDisconnecting = false;
            if (m_pConnection)
                m_pConnection->Disconnect(true);
        }
        return;
    }

    // 2. A private host waits for its guest: the handshake answers once the guest is in.
    if (m_pLobbyData->IsPrivateHost() && !m_pLobbyData->matchReadySeen)
    {
        if (CEventManager* events = Events())
            events->SendEvent(std::make_unique<MatchmakingEvents::CCheckMatchReadyEvent>());
    }

    // 3. Nothing to watch without a connection to keep.
    if (g_bSkipGameConnection || !m_pConnection)
        return;

    // 4. The local connection lost, counted once.
    SLobbyData& lobby = *m_pLobbyData;
    if (lobby.connectionExpected && !m_pConnection->IsConnected() && !m_pConnection->IsConnecting())
    {
        lobby.connectionExpected = false;
        ++lobby.disconnectCount;
        const bool forfeit = !lobby.opponentLobbyLoaded || (lobby.hadOpponent && !lobby.opponentPresent);
        if (CConnectionInfoTracker* tracker = m_pPointers ? m_pPointers->m_pConnectionInfoTracker : nullptr)
            tracker->Disconnected(forfeit ? "Forfeit" : "Lose");
    }
}

void CLobbyNetHandler::StartGame()
{
    if (!m_bTrackConnection)
        return;
    if (CConnectionInfoTracker* tracker = m_pPointers ? m_pPointers->m_pConnectionInfoTracker : nullptr)
    {
        tracker->Connected("Game Running");
        tracker->OpponentConnected("Game Running");
    }
}

void CLobbyNetHandler::PerformDisconnect(eDisconnectType type, bool won)
{
    if (!m_pConnection || !m_pConnection->IsConnected() || m_bDisconnecting)
        return;
    if (type == DISCONNECT_NOW)
    {
        m_pConnection->Disconnect(false);
        return;
    }
    m_pConnection->SendMessage(LegacyNet::CGameFinishedMessage(won));
    m_bDisconnecting = true;
    m_fDisconnectDelay = kDisconnectDelay;
}

void CLobbyNetHandler::HandleLocalCannedChat(uint32_t pack, uint32_t message)
{
    m_pLobbyData->SetPendingPlayerCannedChatMessage(m_pLobbyData->LocalPlayerIndex(), pack, message);
    SCannedChatMessage chat;
    chat.pack = pack;
    chat.message = message;
    SendNetEvent(eNET_CannedChatMessage, &chat);
}

void CLobbyNetHandler::OnOpponentLobbyLoaded(const SNetworkEventData* payload)
{
    SLobbyData& lobby = *m_pLobbyData;

    // 1. A repeated announcement is answered once only.
    if (g_bSkipGameConnection || lobby.opponentLobbyLoaded)
        return;

    // 2.-3. Answer, and the opponent is here.
    SendNetEvent(eNET_OpponentLobbyLoaded);
    lobby.opponentPresent = true;
    lobby.hadOpponent = true;
    lobby.opponentLobbyLoaded = true;

    // 4. A private host tells a late guest where the lobby stands.
    const int local = lobby.LocalPlayerIndex();
    if (lobby.IsPrivateHost())
    {
        SendNetEvent(eNET_ChangeMap);
        if (!lobby.hostOptionsPending)
            SendNetEvent(eNET_HostConfirmedOptions);
        if (lobby.lobbyState == 6)
        {
            for (int32_t slot = 0; slot < SLobbyData::kTowerSlots; ++slot)
            {
                if (const int64_t tower = lobby.GetPlayerTower(local, slot))
                {
                    SOpponentSelectedTower selected;
                    selected.slot = static_cast<uint32_t>(slot);
                    selected.towerType = static_cast<uint64_t>(tower);
                    SendNetEvent(eNET_OpponentSelectedTower, &selected);
                }
            }
            for (int32_t slot = 0; slot < SLobbyData::kPowerSlots; ++slot)
            {
                if (const uint64_t power = lobby.GetPlayerPower(local, slot))
                {
                    SOpponentSelectedPower selected;
                    selected.slot = static_cast<uint32_t>(slot);
                    selected.powerType = power;
                    SendNetEvent(eNET_OpponentSelectedPower, &selected);
                }
            }
            if (lobby.GetPlayerReady(local))
                SendNetEvent(eNET_OpponentReadyStatus);
        }
    }

    // 5. A custom room's host hands its rules to the guest.
    if (m_pRoom && m_pRoom->IsCustomRoom() && lobby.opponentIndex == 1)
        SendNetEvent(eNET_PrivateMatchHostData);

    // 6.-7. A rematch answer given, and the room's checksum.
    if (lobby.GetPlayerDidRespondToRematch(local) && lobby.GetPlayerRematchResponse(local))
        SendNetEvent(eNET_OpponentRematchAccepted);
    SendNetEvent(eNET_OpponentRoomCRC);

    // 8. The statistics of the account the announcement names.
    const auto* loaded = As<SOpponentLobbyLoaded>(payload);
    if (loaded && m_pPointers && !loaded->accountId.empty() && (!m_pRules || m_pRules->SendPlayerStatsRequest))
        NPlayerStats::SendPlayerStatsRequest(m_pPointers, loaded->accountId, lobby.matchData.matchId);
}

void CLobbyNetHandler::OnOpponentDisconnected(bool gone)
{
    SLobbyData& lobby = *m_pLobbyData;
    lobby.opponentPresent = false;
    if (lobby.IsPrivateHost() || lobby.rematchInProgress)
    {
        lobby.opponentLobbyLoaded = false;
        lobby.matchReadySeen = false;
    }
    lobby.opponentDisconnected = !gone;
    if (!gone)
        return;

    // Only the relay's word that the opponent is gone decides the forfeit, and only once.
    if (lobby.winnerIndex < 0)
        lobby.winnerIndex = lobby.LocalPlayerIndex();
    // The player did not leave: the next search's wait does not grow for it.
    if (CPlayerProfileV1* profile = m_pPointers ? m_pPointers->m_pPlayerProfile : nullptr)
        profile->MatchmakingWaitFlag = false;
    // Matchmaking hears it too: a private host frees the guest's place for another.
    CEventManager::SendEvent(Events(), std::make_unique<MatchmakingEvents::CLobbyOpponentDisconnected>());
}

void CLobbyNetHandler::OnPrivateMatchHostData(const SNetworkEventData* payload)
{
    const auto* host = As<SPrivateMatchHostData>(payload);
    SLobbyData& lobby = *m_pLobbyData;
    // Only the guest of a custom room takes the host's rules, and only into the lobby's own room.
    if (!host || !m_pRoom || !m_pRoom->IsCustomRoom() || lobby.opponentIndex != 0)
    {
        LOG_ERROR("CLobbyNetHandler: host data refused: the opponent does not host this custom room");
        return;
    }
    CRuleSetDataList* ruleSets = m_pPointers ? m_pPointers->m_pRuleSetDataList : nullptr;
    if (ruleSets && !ruleSets->HasInfo(host->ruleSet))
    {
        LOG_ERROR("CLobbyNetHandler: host data refused: unknown rule set \"%s\"", host->ruleSet.c_str());
        return;
    }
    m_pRoom->ruleSet = host->ruleSet;
    m_pRoom->restrictedTowers.clear();
    for (const std::string& name : host->roomNames)
        if (!name.empty())
            m_pRoom->restrictedTowers.insert(name);
    nlohmann::json& rules = m_pRoom->additionalRules["Rules"];
    if (!rules.is_object())
        rules = nlohmann::json::object();
    rules["PowerGlobalCooldown"] = host->powerGlobalCooldown ? 4.0 : 0.0;
    nlohmann::json& lobbyRules = m_pRoom->additionalRules["LobbyRules"];
    if (!lobbyRules.is_object())
        lobbyRules = nlohmann::json::object();
    lobbyRules["CanRollLottery"] = host->canRollLottery;
    lobby.hostDataReceived = true;
}

void CLobbyNetHandler::OnRoomCRC(const SNetworkEventData* payload)
{
    const auto* crc = As<SOpponentRoomCRC>(payload);
    if (!crc || !m_pRoom || crc->crc == m_pRoom->ruleCRC)
        return;
    // Different rooms cannot make one match: the lobby ends and the player goes back to the rooms.
    m_pLobbyData->roomCRCMismatch = true;
    if (m_bRoomMismatchReported)
        return;
    m_bRoomMismatchReported = true;
    LOG_ERROR("CLobbyNetHandler: the opponent's room checksum %u differs from %u", crc->crc, m_pRoom->ruleCRC);
    REZodedudadData data("roomCRCMismatch");
    data.AddPair("gameMode", GameModeText(m_pRoom->gameMode));
    data.AddPair("isHost", static_cast<int>(m_pLobbyData->opponentIndex));
    data.AddPair("matchID", m_pLobbyData->matchData.matchId);
    data.AddPair("roomCRC", m_pRoom->ruleCRC);
    data.AddPair("roomName", m_pRoom->name);
    data.AddPair("roomEndTime", static_cast<unsigned long long>(m_pRoom->endTime));
    data.AddPair("roomIndex", m_pRoom->index);
    SendAnalytics(data);
}

bool CLobbyNetHandler::IsMapAcceptable(const std::string& map) const
{
    // The host chooses the map; the guest only follows.
    if (m_pLobbyData->opponentIndex != 0)
        return false;
    if (!m_AllowedMaps.empty())
        return std::find(m_AllowedMaps.begin(), m_AllowedMaps.end(), map) != m_AllowedMaps.end();
    return m_pPointers && m_pPointers->m_pTrackList && m_pPointers->m_pTrackList->HasTrack(map) &&
           (!m_pRules || m_pRules->IsTrackInSelectableList(map));
}

bool CLobbyNetHandler::IsTowerAcceptable(int32_t slot, uint64_t tower) const
{
    if (!CLobbyRules::IsTowerSlot(slot))
        return false;
    // One tower, no mask of several.
    if (tower == 0 || (tower & (tower - 1)) != 0)
        return false;
    const int32_t chosen = m_pRules ? m_pRules->SelectableTowerCount : 3;
    const bool lottery = slot == SLobbyData::kTowerSlots - 1;
    if (lottery ? (m_pRules && !m_pRules->CanRollLottery) : slot >= chosen)
        return false;
    if (m_pRules && (m_pRules->LockedTowers & tower) != 0 && (m_pRules->ForcedTowers & tower) == 0)
        return false;
    CTowerFactory* towers = m_pPointers ? m_pPointers->m_pTowerFactory : nullptr;
    if (towers)
    {
        const std::string name = towers->FlagToString(0, tower);
        if (name.empty() || name == "INVALID")
            return false;
    }
    return true;
}

bool CLobbyNetHandler::IsPowerAcceptable(int32_t slot, uint64_t power) const
{
    const int32_t slots =
        m_pRules ? std::min(m_pRules->MaximumPowers, SLobbyData::kPowerSlots) : SLobbyData::kPowerSlots;
    if (slot < 0 || slot >= slots)
        return false;
    // An emptied slot holds power 0, which has no definition of its own.
    if (power == 0)
        return true;
    if (m_pRules && m_pRules->DisablePowers)
        return false;
    CPowerFactory* powers = m_pPointers ? m_pPointers->m_pPowerFactory : nullptr;
    if (!powers)
        return true;
    const std::string name = powers->FlagToString(0, power);
    if (name.empty() || name == "INVALID" || powers->StringToFlag(0, name) != power)
        return false;
    return !m_pRules || std::find(m_pRules->BannedPowers.begin(), m_pRules->BannedPowers.end(), name) ==
                            m_pRules->BannedPowers.end();
}

bool CLobbyNetHandler::AreCardsAcceptable(const std::vector<std::string>& cards) const
{
    if (m_pRules && !m_pRules->AllowEditDeck && m_pRules->LoadoutType != "Cards")
        return false;
    if (cards.size() > CBattleCardDataList::c_uDeckSize)
        return false;
    CBattleCardDataList* list = m_pPointers ? m_pPointers->m_pBattleCardDataList : nullptr;
    if (!list)
        return true;
    return std::all_of(cards.begin(), cards.end(),
                       [list](const std::string& card) { return card.empty() || list->GetInfo(card, false); });
}

void CLobbyNetHandler::HandleNetworkEvent(uint32_t kind, const SNetworkEventData* payload)
{
    SLobbyData& lobby = *m_pLobbyData;
    const int opponent = lobby.opponentIndex;
    const int local = lobby.LocalPlayerIndex();
    switch (kind)
    {
    case eNET_OpponentDisconnected:
        OnOpponentDisconnected(false);
        return;
    case eNET_OpponentDisconnectGone:
        OnOpponentDisconnected(true);
        return;
    case eNET_OpponentLobbyLoaded:
        OnOpponentLobbyLoaded(payload);
        return;
    case eNET_OpponentSurrendered:
        lobby.opponentSurrendered = true;
        return;
    case eNET_PrivateMatchHostData:
        OnPrivateMatchHostData(payload);
        return;
    case eNET_ChangeMap:
    case eNET_SkipMapComplete:
    {
        const auto* change = As<SChangeMap>(payload);
        if (!change || !IsMapAcceptable(change->map))
        {
            LOG_ERROR("CLobbyNetHandler: map \"%s\" from the opponent refused", change ? change->map.c_str() : "");
            return;
        }
        if (kind == eNET_ChangeMap)
        {
            lobby.SetMapName(change->map);
            lobby.hostOptionsPending = true;
            return;
        }
        if (!lobby.mapRandomising)
            lobby.mapSkipRequested = true;
        lobby.SetMapName(change->map);
        lobby.mapSkipCompleted = true;
        return;
    }
    case eNET_SkipMap:
        if (!lobby.mapRandomising)
            lobby.mapSkipRequested = true;
        return;
    case eNET_HostConfirmedOptions:
        lobby.hostOptionsPending = false;
        return;
    case eNET_HostCancelledOptions:
        lobby.hostOptionsPending = true;
        return;
    case eNET_OpponentSelectedTower:
        if (const auto* selected = As<SOpponentSelectedTower>(payload))
        {
            const auto slot = static_cast<int32_t>(std::min<uint32_t>(selected->slot, INT32_MAX));
            // Tower 0 clears the slot: a reset sends it for all four.
            if (selected->towerType == 0 && CLobbyRules::IsTowerSlot(slot))
            {
                lobby.SetPlayerTower(opponent, slot, 0);
                return;
            }
            if (!IsTowerAcceptable(slot, selected->towerType))
            {
                LOG_ERROR("CLobbyNetHandler: tower %llu in slot %u from the opponent refused",
                          static_cast<unsigned long long>(selected->towerType), selected->slot);
                return;
            }
            lobby.SetPlayerTower(opponent, slot, static_cast<int64_t>(selected->towerType));
        }
        return;
    case eNET_OpponentDeselectedTower:
        if (const auto* deselected = As<SOpponentDeselectedTower>(payload))
        {
            if (deselected->slot < static_cast<uint32_t>(SLobbyData::kTowerSlots))
                lobby.SetPlayerTower(opponent, static_cast<int32_t>(deselected->slot), 0);
        }
        return;
    case eNET_OpponentSelectedPower:
        if (const auto* selected = As<SOpponentSelectedPower>(payload))
        {
            const auto slot = static_cast<int32_t>(std::min<uint32_t>(selected->slot, INT32_MAX));
            if (!IsPowerAcceptable(slot, selected->powerType))
            {
                LOG_ERROR("CLobbyNetHandler: power %llu in slot %u from the opponent refused",
                          static_cast<unsigned long long>(selected->powerType), selected->slot);
                return;
            }
            lobby.SetPlayerPower(opponent, slot, selected->powerType);
        }
        return;
    case eNET_SharedBonusTowerRollComplete:
        // Both players share the bonus tower one of them rolled: it lands in the local slot.
        if (const auto* rolled = As<SSharedBonusTowerRollComplete>(payload))
        {
            if (!IsTowerAcceptable(SLobbyData::kTowerSlots - 1, rolled->towerType))
            {
                LOG_ERROR("CLobbyNetHandler: bonus tower %llu from the opponent refused",
                          static_cast<unsigned long long>(rolled->towerType));
                return;
            }
            lobby.SetPlayerTower(local, SLobbyData::kTowerSlots - 1, static_cast<int64_t>(rolled->towerType));
        }
        return;
    case eNET_OpponentRematchAccepted:
        lobby.SetPlayerRematchResponse(opponent, true);
        return;
    case eNET_OpponentRematchDeclined:
        lobby.SetPlayerRematchResponse(opponent, false);
        return;
    case eNET_CannedChatMessage:
        if (const auto* chat = As<SCannedChatMessage>(payload))
            lobby.SetPendingPlayerCannedChatMessage(opponent, chat->pack, chat->message);
        return;
    case eNET_OpponentReadyStatus:
        if (const auto* status = As<SOpponentReadyStatus>(payload))
            lobby.SetPlayerReady(opponent, status->ready);
        return;
    case eNET_OpponentSelectedCards:
        if (const auto* cards = As<SOpponentSelectedCards>(payload))
        {
            if (!AreCardsAcceptable(cards->cards))
            {
                LOG_ERROR("CLobbyNetHandler: %zu cards from the opponent refused", cards->cards.size());
                return;
            }
            lobby.opponentCards = cards->cards;
        }
        return;
    case eNET_RematchReady:
        if (const auto* ready = As<SRematchReady>(payload))
            lobby.rematchMatchID = ready->matchId;
        return;
    case eNET_ReconnectedMatch:
        if (const auto* reconnected = As<SReconnectedMatch>(payload))
        {
            if (!reconnected->accepted)
            {
                lobby.reconnectFailed = true;
                return;
            }
            lobby.connectionExpected = true;
            lobby.opponentPresent = reconnected->opponentConnected;
            if (!reconnected->opponentConnected && lobby.IsPrivateHost())
            {
                lobby.opponentLobbyLoaded = false;
                lobby.matchReadySeen = false;
            }
        }
        return;
    case eNET_DisconnectHostResume:
        lobby.opponentPresent = true;
        return;
    case eNET_OpponentRoomCRC:
        OnRoomCRC(payload);
        return;
    default:
        return;
    }
}

void CLobbyNetHandler::HandleMatchReady(const MatchmakingEvents::CMatchReadyEvent& event)
{
    SLobbyData& lobby = *m_pLobbyData;
    if (!lobby.IsPrivateHost())
    {
        BR_ASSERT(false, "Lobby should only receive 'match ready' events for private matches in which the local "
                         "player is hosting");
        return;
    }
    // The guest's identity as the handshake heard it.
    const MatchmakingEvents::CMatchReadyEvent::SOpponent& joined = event.m_Opponent;
    SPlayerPacket& opponent = lobby.players[lobby.opponentIndex];
    if (opponent.stats.Name.empty())
        opponent.stats.Name = joined.name;
    opponent.decal = joined.quibDecal;
    opponent.profileSkin = joined.profileSkin;
    opponent.projectileSkin = joined.projectileSkin;
    opponent.skinParts = joined.towerSkins;
    opponent.stats.GuildID = joined.clanID;
    opponent.stats.Wins = joined.wins;
    opponent.stats.WinsCard = joined.cardWins;
    opponent.stats.WinsStandard = joined.standardWins;
    opponent.stats.Losses = joined.losses;
    opponent.stats.LossesCard = joined.cardLosses;
    opponent.stats.LossesStandard = joined.standardLosses;
    opponent.stats.Battlescore = joined.battleScore;
    opponent.stats.MedallionsCurrent = joined.medallions;
    opponent.stats.BRID = joined.accountID;
    opponent.analyticsId = joined.analyticsUserID;
    SetOpponentNetworkType(static_cast<eNetworkType>(joined.networkType));
    if (lobby.opponentIndex == 1 && m_pPointers && !joined.accountID.empty() &&
        (!m_pRules || m_pRules->SendPlayerStatsRequest))
        NPlayerStats::SendPlayerStatsRequest(m_pPointers, joined.accountID, lobby.matchData.matchId);
    lobby.matchReadySeen = true;
}

void CLobbyNetHandler::HandlePlayerStats(bool success, const SPlayerStats& stats, const std::string& source)
{
    SLobbyData& lobby = *m_pLobbyData;
    SPlayerStats& opponent = lobby.players[lobby.opponentIndex].stats;

    // 1. The name is always shown censored.
    opponent.Name = CProfanityFilter::GetCensored(nullptr, opponent.Name);

    // 2.-4. Only this lobby's answer about the opponent counts.
    if (!success)
        return;
    if (source != lobby.matchData.matchId)
    {
        LOG_ERROR("Got a player stats response with a non-matching source");
        return;
    }
    if (stats.BRID == lobby.players[static_cast<size_t>(lobby.LocalPlayerIndex())].stats.BRID)
    {
        BR_ASSERT(false, "Got *this* player's stats in lobby after requesting opponent stats");
        return;
    }
    if (!lobby.IsPrivateHost() && stats.BRID != opponent.BRID)
    {
        const std::string message = "Got player stats response for unexpected player (expected: " + opponent.BRID +
                                    ", got: " + stats.BRID + ")";
        BR_ASSERT(false, message.c_str());
        return;
    }

    // 5.-6. Taken, and censored again.
    opponent = stats;
    opponent.Name = CProfanityFilter::GetCensored(nullptr, opponent.Name);
}

void CLobbyNetHandler::HandleInviteDeclined()
{
    m_pLobbyData->inviteDeclined = true;
}
