#pragma once

// Two lobbies joined by an in-memory link: what one side sends arrives, as the relay would hand
// it over, through the game's own message translator on the other side's event bus.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameEventNetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameFinishedMessage.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Events/NetworkMessageTranslator.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Multiplayer/ConnectionInfoTracker.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyConnection.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyNetHandler.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"

// One end of the link: it records what it sends and queues it for its peer.
// Enters a step; a loadout step's corner buttons then slide in for their half second, after
// which the step takes input.
inline void EnterStep(CLobbyModule& step)
{
    step.Enter();
    if (dynamic_cast<CLobbyModule_Loadout*>(&step) == nullptr || step.GetStatus() != CLobbyModule::STATUS_ENTERING)
        return;
    SGameTime arrival;
    arrival.fDeltaTime = CLobbySlide::kPanelSeconds;
    step.Process(arrival);
}

class CInMemoryLobbyLink : public ILobbyConnection
{
public:
    void SendEvent(const SNetworkEventData& payload) override
    {
        CNetworkEventWriter writer;
        payload.Serialise(writer);
        sentKinds.push_back(payload.type);
        const LegacyNet::CGameEventNetworkMessage message(
            std::string(writer.GetBytes().begin(), writer.GetBytes().end()));
        if (peer && connected)
            peer->inbox.push_back(message);
    }
    void SendMessage(const CNetworkMessage& message) override { sentMessages.push_back(message); }
    bool IsConnected() const override { return connected; }
    bool IsConnecting() const override { return false; }
    void Disconnect(bool clearQueues) override
    {
        connected = false;
        disconnects.push_back(clearQueues);
    }

    // How many events of the kind this end sent.
    int Sent(uint32_t kind) const
    {
        int count = 0;
        for (uint32_t sent : sentKinds)
            count += sent == kind ? 1 : 0;
        return count;
    }

    CInMemoryLobbyLink* peer = nullptr;
    bool connected = true;
    std::deque<CNetworkMessage> inbox;
    std::vector<uint32_t> sentKinds;
    std::vector<CNetworkMessage> sentMessages;
    std::vector<bool> disconnects;
};

// One player's lobby: its bus, pointer bag, lobby data, room copy, rules and handler.
struct SLobbySide
{
    SLobbySide(uint8_t opponentIndex, const RoomInfo& sharedRoom, const SLobbyRulesInfo& ruleValues)
        : bag(IBasePointers()), room(sharedRoom), rules(ruleValues)
    {
        bag.m_pEventManager = &events;
        bag.m_pConnectionInfoTracker = &tracker;
        SLobbyScreenData screen;
        screen.opponentIndex = opponentIndex;
        screen.matchData.matchId = "match-1";
        screen.players[0].stats.BRID = "host-account";
        screen.players[1].stats.BRID = "guest-account";
        screen.players[0].stats.Name = "Host";
        screen.players[1].stats.Name = "Guest";
        const JSONObject noSettings;
        lobby = std::make_unique<SLobbyData>(screen, nullptr, &noSettings);
        rules.SendPlayerStatsRequest = false;
    }
    ~SLobbySide()
    {
        handler.reset();
        bag.m_pEventManager = nullptr;
        bag.m_pConnectionInfoTracker = nullptr;
        bag.m_pTrackList = nullptr;
        bag.m_pRuleSetDataList = nullptr;
    }

    // What a lobby step of this side is built with; the screen and edge panels are the test's.
    SLobbyModuleData ModuleData()
    {
        SLobbyModuleData data;
        data.pPointers = &bag;
        data.pLobbyData = lobby.get();
        data.pLobbyRules = &rules;
        data.pRoom = &room;
        data.pNetHandler = handler.get();
        return data;
    }

    // Builds the handler, which announces the lobby at once.
    void Open(bool trackConnection = true)
    {
        handler = std::make_unique<CLobbyNetHandler>(&bag, lobby.get(), &room, &rules, &link, trackConnection);
    }

    // Delivers everything waiting for this side; answers go to the peer's inbox.
    bool DeliverOne()
    {
        if (link.inbox.empty())
            return false;
        CNetworkMessage message = link.inbox.front();
        link.inbox.pop_front();
        message.ResetRead();
        NetworkMessageTranslator(&events, message, tick);
        return true;
    }

    void Frame(float seconds)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        handler->Process(time);
    }

    CEventManager events;
    CGameSystemPointers bag;
    CConnectionInfoTracker tracker;
    RoomInfo room;
    CLobbyRules rules;
    CInMemoryLobbyLink link;
    std::unique_ptr<SLobbyData> lobby;
    std::unique_ptr<CLobbyNetHandler> handler;
    LegacyNet::CGameNetTickMessage tick;
};

// The host (player 0) and the guest (player 1), linked.
struct SLobbyPair
{
    explicit SLobbyPair(const RoomInfo& room, const SLobbyRulesInfo& rules = SLobbyRulesInfo())
        : host(1, room, rules), guest(0, room, rules)
    {
        host.link.peer = &guest.link;
        guest.link.peer = &host.link;
    }

    // Delivers messages both ways until none is left (bounded, in case two sides loop).
    void Pump()
    {
        for (int round = 0; round < 1000; ++round)
        {
            if (!host.DeliverOne() && !guest.DeliverOne())
                return;
        }
    }

    SLobbySide host;
    SLobbySide guest;
};
