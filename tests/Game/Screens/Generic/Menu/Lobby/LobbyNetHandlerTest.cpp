// test-labels: threads
// The lobby's network handler over an in-memory pair of lobbies: the announcements, the state a
// late lobby learns, the room checksums, the checks on what the peer sends and the orderly close;
// and once over the double's relay.
#include "Game/Screens/Generic/Menu/Lobby/LobbyNetHandler.h"

#include <gtest/gtest.h>

#include "Game/Objects/Profile/PlayerProfileV1.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "Framework/NewFramework/Analytics/REZodedudad.h"

#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "tests/Game/Objects/Matchmaking/MatchReadyChecks.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/LobbyPair.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/EventCounter.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetConnectionManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpecifyMatchTicketMessage.h"
#include "Game/Events/NetworkMessageTranslator.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Matchmaking/MatchData.h"
#include "Game/Objects/Multiplayer/ConnectionInfoTracker.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyConnection.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "services/Relay/RelayServer.h"

namespace
{
RoomInfo ArenaRoom()
{
    RoomInfo room;
    room.name = "Arena_Gold";
    room.index = 3;
    room.gameMode = 2;
    room.ruleCRC = 0xBEEF;
    return room;
}

class LobbyNetHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override { g_bSkipGameConnection = false; }
    void TearDown() override
    {
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
    }

    // Sends one event from the side to its opponent and delivers it.
    void Deliver(SLobbySide& from, SLobbySide& to, const SNetworkEventData& payload)
    {
        from.link.SendEvent(payload);
        while (to.DeliverOne())
        {
        }
    }
};

TEST_F(LobbyNetHandlerTest, TheLaterLobbysAnnouncementIsAnsweredOnceByEachSide)
{
    SLobbyPair pair(ArenaRoom());
    pair.host.Open();
    pair.host.link.inbox.clear(); // the guest was not there yet: the host's announcement is lost
    pair.guest.link.inbox.clear();
    pair.guest.Open();
    pair.Pump();

    // Host: answers the guest's announcement; guest: answers the host's answer; the third is ignored.
    EXPECT_EQ(pair.host.link.Sent(eNET_OpponentLobbyLoaded), 2);
    EXPECT_EQ(pair.guest.link.Sent(eNET_OpponentLobbyLoaded), 2);
    EXPECT_EQ(pair.host.link.Sent(eNET_OpponentRoomCRC), 1);
    EXPECT_EQ(pair.guest.link.Sent(eNET_OpponentRoomCRC), 1);
    for (SLobbySide* side : {&pair.host, &pair.guest})
    {
        EXPECT_TRUE(side->lobby->opponentLobbyLoaded);
        EXPECT_TRUE(side->lobby->opponentPresent);
        EXPECT_TRUE(side->lobby->hadOpponent);
        EXPECT_FALSE(side->lobby->roomCRCMismatch);
    }
}

TEST_F(LobbyNetHandlerTest, APrivateHostTellsALateGuestItsMapLoadoutAndReadiness)
{
    RoomInfo room = ArenaRoom();
    SLobbyPair pair(room);
    pair.host.lobby->isPrivate = true;
    pair.guest.lobby->isPrivate = true;
    pair.host.handler = nullptr;
    pair.host.lobby->SetMapName("Glade");
    pair.host.lobby->hostOptionsPending = false;
    pair.host.lobby->SetLobbyState(6);
    pair.host.lobby->SetPlayerTower(0, 0, 8);
    pair.host.lobby->SetPlayerTower(0, 2, 16);
    pair.host.lobby->SetPlayerPower(0, 1, 4);
    pair.host.lobby->SetPlayerReady(0, true);
    pair.host.Open();
    pair.host.link.inbox.clear();
    pair.guest.link.inbox.clear();
    pair.guest.handler = nullptr;
    pair.guest.Open();
    pair.guest.handler->SetAllowedMaps({"Glade"});
    pair.Pump();

    EXPECT_EQ(pair.host.link.Sent(eNET_ChangeMap), 1);
    EXPECT_EQ(pair.host.link.Sent(eNET_HostConfirmedOptions), 1);
    EXPECT_EQ(pair.host.link.Sent(eNET_OpponentSelectedTower), 2);
    EXPECT_EQ(pair.host.link.Sent(eNET_OpponentSelectedPower), 1);
    EXPECT_EQ(pair.host.link.Sent(eNET_OpponentReadyStatus), 1);
    const SLobbyData& guest = *pair.guest.lobby;
    EXPECT_EQ(guest.mapName, "Glade");
    EXPECT_FALSE(guest.hostOptionsPending);
    EXPECT_EQ(guest.GetPlayerTower(0, 0), 8);
    EXPECT_EQ(guest.GetPlayerTower(0, 2), 16);
    EXPECT_EQ(guest.GetPlayerPower(0, 1), 4u);
    EXPECT_TRUE(guest.GetPlayerReady(0));
    // The guest is no private host: it tells nothing of its loadout.
    EXPECT_EQ(pair.guest.link.Sent(eNET_ChangeMap), 0);
}

TEST_F(LobbyNetHandlerTest, DifferentRoomRulesEndTheLobbyOnBothSidesAndAreReportedOnce)
{
    SLobbyPair pair(ArenaRoom());
    pair.guest.room.ruleCRC = 0xF00D;
    CCaptureLog log;
    pair.host.Open();
    pair.guest.Open();
    pair.Pump();
    // A repeated checksum is not reported again.
    SOpponentRoomCRC again;
    again.crc = 0xF00D;
    Deliver(pair.guest, pair.host, again);

    EXPECT_TRUE(pair.host.lobby->roomCRCMismatch);
    EXPECT_TRUE(pair.guest.lobby->roomCRCMismatch);
    int reports = 0;
    for (const std::string& line : log.lines)
        reports += line.find("room checksum") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 2); // one per side
}

TEST_F(LobbyNetHandlerTest, ABonusTowerFromTheOpponentLandsInTheLocalBonusSlot)
{
    SLobbyPair pair(ArenaRoom());
    pair.host.Open();
    pair.guest.Open();
    pair.Pump();
    SSharedBonusTowerRollComplete rolled;
    rolled.towerType = 32;
    Deliver(pair.guest, pair.host, rolled);
    EXPECT_EQ(pair.host.lobby->GetPlayerLotteryTower(0), 32);
    EXPECT_EQ(pair.host.lobby->GetPlayerLotteryTower(1), 0);
}

TEST_F(LobbyNetHandlerTest, TowersAndPowersFromThePeerAreCheckedAgainstTheRules)
{
    SLobbyRulesInfo values;
    values.LockedTowers = 64;
    values.SelectableTowerCount = 2;
    values.MaximumPowers = 2;
    SLobbyPair pair(ArenaRoom(), values);
    pair.host.Open();
    pair.guest.Open();
    pair.Pump();

    const struct
    {
        uint32_t slot;
        uint64_t tower;
        int64_t expected;
    } towers[] = {
        {0, 8, 8},  // taken
        {1, 64, 0}, // locked
        {2, 16, 0}, // past the selectable count
        {7, 16, 0}, // no such slot
        {1, 24, 0}, // two towers in one flag
        {1, 0, 0},  // no tower
    };
    for (const auto& row : towers)
    {
        SOpponentSelectedTower selected;
        selected.slot = row.slot;
        selected.towerType = row.tower;
        Deliver(pair.guest, pair.host, selected);
        if (row.slot < 4)
        {
            EXPECT_EQ(pair.host.lobby->GetPlayerTower(1, static_cast<int32_t>(row.slot)), row.expected)
                << row.slot << " " << row.tower;
        }
    }

    const struct
    {
        uint32_t slot;
        uint64_t power;
        uint64_t expected;
    } powers[] = {{0, 4, 4}, {2, 4, 0}, {1, 0, 0}};
    for (const auto& row : powers)
    {
        SOpponentSelectedPower selected;
        selected.slot = row.slot;
        selected.powerType = row.power;
        Deliver(pair.guest, pair.host, selected);
        EXPECT_EQ(pair.host.lobby->GetPlayerPower(1, static_cast<int32_t>(row.slot)), row.expected) << row.slot;
    }
}

TEST_F(LobbyNetHandlerTest, MapsAreTakenOnlyFromTheHostAndOnlyFromTheAllowedList)
{
    SLobbyPair pair(ArenaRoom());
    pair.host.Open();
    pair.guest.Open();
    pair.Pump();
    pair.guest.handler->SetAllowedMaps({"Glade", "Dunes"});
    pair.host.handler->SetAllowedMaps({"Glade", "Dunes"});

    CCaptureLog log;
    SChangeMap outside;
    outside.map = "../../etc/passwd";
    Deliver(pair.host, pair.guest, outside);
    EXPECT_EQ(pair.guest.lobby->mapName, "");
    EXPECT_TRUE(log.HasLineContaining("map \"../../etc/passwd\" from the opponent refused"));

    SChangeMap allowed;
    allowed.map = "Dunes";
    Deliver(pair.host, pair.guest, allowed);
    EXPECT_EQ(pair.guest.lobby->mapName, "Dunes");
    EXPECT_TRUE(pair.guest.lobby->hostOptionsPending);

    // The guest does not choose the host's map.
    SChangeMap fromGuest;
    fromGuest.map = "Glade";
    Deliver(pair.guest, pair.host, fromGuest);
    EXPECT_EQ(pair.host.lobby->mapName, "");

    SSkipMapComplete skipped;
    skipped.map = "Glade";
    Deliver(pair.host, pair.guest, skipped);
    EXPECT_EQ(pair.guest.lobby->mapName, "Glade");
    EXPECT_TRUE(pair.guest.lobby->mapSkipCompleted);
    EXPECT_EQ(pair.guest.lobby->mapsUsed, (std::set<std::string>{"Dunes", "Glade"}));
}

TEST_F(LobbyNetHandlerTest, HostDataChangesOnlyTheCustomRoomGuestsOwnCopy)
{
    RoomInfo custom = ArenaRoom();
    custom.roomTypes = {"Custom"};
    custom.ruleSet = "Default";
    SLobbyPair pair(custom);
    pair.host.room.ruleSet = "Frozen";
    pair.host.room.restrictedTowers = {"Cannon"};
    pair.host.Open();
    pair.guest.Open();
    pair.Pump();

    EXPECT_EQ(pair.host.link.Sent(eNET_PrivateMatchHostData), 1);
    EXPECT_EQ(pair.guest.link.Sent(eNET_PrivateMatchHostData), 0);
    EXPECT_TRUE(pair.guest.lobby->hostDataReceived);
    EXPECT_EQ(pair.guest.room.ruleSet, "Frozen");
    EXPECT_EQ(pair.guest.room.restrictedTowers, std::set<std::string>{"Cannon"});
    EXPECT_EQ(pair.guest.room.additionalRules.at("Rules").at("PowerGlobalCooldown"), 4.0);

    // A guest that sends host data changes nothing on the host.
    SPrivateMatchHostData forged;
    forged.ruleSet = "Anything";
    Deliver(pair.guest, pair.host, forged);
    EXPECT_EQ(pair.host.room.ruleSet, "Frozen");
    EXPECT_FALSE(pair.host.lobby->hostDataReceived);
}

TEST_F(LobbyNetHandlerTest, HostDataForAPlainRoomIsRefused)
{
    SLobbyPair pair(ArenaRoom());
    pair.host.Open();
    pair.guest.Open();
    pair.Pump();
    SPrivateMatchHostData host;
    host.ruleSet = "Other";
    Deliver(pair.host, pair.guest, host);
    EXPECT_EQ(pair.guest.room.ruleSet, "");
    EXPECT_FALSE(pair.guest.lobby->hostDataReceived);
}

TEST_F(LobbyNetHandlerTest, FinishedDisconnectSendsFinAndClosesAfterTenLongFrames)
{
    SLobbyPair pair(ArenaRoom());
    pair.host.Open();
    pair.host.handler->PerformDisconnect(CLobbyNetHandler::DISCONNECT_AFTER_FINISHED, true);
    ASSERT_EQ(pair.host.link.sentMessages.size(), 1u);
    LegacyNet::CGameFinishedMessage fin;
    CNetworkMessage sent = pair.host.link.sentMessages[0];
    sent.ResetRead();
    ASSERT_TRUE(fin.Deserialize(sent));
    EXPECT_TRUE(fin.m_bFlag);
    EXPECT_EQ(sent.GetLength(), std::string("FIN").size() + 4 + 1); // tag text, then one byte

    // A second call while the delay runs does nothing.
    pair.host.handler->PerformDisconnect(CLobbyNetHandler::DISCONNECT_AFTER_FINISHED, false);
    EXPECT_EQ(pair.host.link.sentMessages.size(), 1u);

    for (int frame = 1; frame <= 9; ++frame)
    {
        pair.host.Frame(2.0f);
        ASSERT_TRUE(pair.host.link.connected) << frame;
    }
    pair.host.Frame(2.0f);
    EXPECT_FALSE(pair.host.link.connected);
    EXPECT_EQ(pair.host.link.disconnects, std::vector<bool>{true});
}

TEST_F(LobbyNetHandlerTest, ALostLocalConnectionCountsOnceAsAForfeitBeforeTheOpponentLoaded)
{
    SLobbyPair pair(ArenaRoom());
    pair.host.Open();
    pair.host.link.connected = false;
    pair.host.Frame(0.016f);
    pair.host.Frame(0.016f);
    EXPECT_EQ(pair.host.lobby->disconnectCount, 1);
    EXPECT_FALSE(pair.host.lobby->connectionExpected);
    ASSERT_FALSE(pair.host.tracker.GetReports().empty());
    EXPECT_EQ(pair.host.tracker.GetReports().back().state, "Forfeit");
    EXPECT_FALSE(pair.host.tracker.GetReports().back().connected);
}

TEST_F(LobbyNetHandlerTest, OnlyTheRelaysWordThatTheOpponentIsGoneDecidesTheForfeitOnce)
{
    SLobbyPair pair(ArenaRoom());
    pair.host.Open();
    pair.guest.Open();
    pair.Pump();
    SLobbyData& host = *pair.host.lobby;

    SNetworkEventData dropped(eNET_OpponentDisconnected);
    pair.host.handler->HandleNetworkEvent(eNET_OpponentDisconnected, &dropped);
    pair.host.handler->HandleNetworkEvent(eNET_OpponentDisconnected, &dropped);
    EXPECT_TRUE(host.opponentDisconnected);
    EXPECT_FALSE(host.opponentPresent);
    EXPECT_EQ(host.winnerIndex, -1);

    SNetworkEventData gone(eNET_OpponentDisconnectGone);
    pair.host.handler->HandleNetworkEvent(eNET_OpponentDisconnectGone, &gone);
    pair.host.handler->HandleNetworkEvent(eNET_OpponentDisconnectGone, &gone);
    EXPECT_FALSE(host.opponentDisconnected);
    EXPECT_EQ(host.winnerIndex, 0);
}

TEST_F(LobbyNetHandlerTest, AnOpponentGoneForGoodPausesTheGrowthOfTheNextMatchmakingWaitAndTellsMatchmaking)
{
    SLobbyPair pair(ArenaRoom());
    CPlayerProfileV1 profile;
    ASSERT_TRUE(profile.MatchmakingWaitFlag);
    pair.host.bag.m_pPlayerProfile = &profile;
    pair.host.Open();
    pair.guest.Open();
    pair.Pump();
    CEventCounter<MatchmakingEvents::CLobbyOpponentDisconnected> told(pair.host.events);

    // A drop the opponent may come back from leaves the wait as it is; gone for good pauses it,
    // and matchmaking hears that the opponent left the lobby.
    SNetworkEventData dropped(eNET_OpponentDisconnected);
    pair.host.handler->HandleNetworkEvent(eNET_OpponentDisconnected, &dropped);
    EXPECT_TRUE(profile.MatchmakingWaitFlag);
    EXPECT_EQ(told.count, 0);
    SNetworkEventData gone(eNET_OpponentDisconnectGone);
    pair.host.handler->HandleNetworkEvent(eNET_OpponentDisconnectGone, &gone);
    EXPECT_FALSE(profile.MatchmakingWaitFlag);
    EXPECT_EQ(told.count, 1);
    pair.host.bag.m_pPlayerProfile = nullptr;
}

TEST_F(LobbyNetHandlerTest, ReceivedEventsWriteTheOpponentsEntries)
{
    SLobbyPair pair(ArenaRoom());
    pair.host.Open();
    pair.guest.Open();
    pair.Pump();
    SLobbyData& host = *pair.host.lobby;

    SOpponentReadyStatus ready;
    ready.ready = true;
    Deliver(pair.guest, pair.host, ready);
    SCannedChatMessage chat;
    chat.pack = 2;
    chat.message = 5;
    Deliver(pair.guest, pair.host, chat);
    SRematchReady rematch;
    rematch.matchId = "match-2";
    Deliver(pair.guest, pair.host, rematch);
    Deliver(pair.guest, pair.host, SNetworkEventData(eNET_OpponentRematchAccepted));
    Deliver(pair.guest, pair.host, SNetworkEventData(eNET_OpponentSurrendered));

    EXPECT_TRUE(host.GetPlayerReady(1));
    EXPECT_FALSE(host.GetPlayerReady(0));
    EXPECT_EQ(host.GetPendingPlayerCannedChatMessage(1), std::make_pair(2u, 5u));
    EXPECT_EQ(host.rematchMatchID, "match-2");
    EXPECT_TRUE(host.GetPlayerDidRespondToRematch(1));
    EXPECT_TRUE(host.GetPlayerRematchResponse(1));
    EXPECT_TRUE(host.opponentSurrendered);

    // The same answer twice counts once: the answer is a mark, not a count.
    Deliver(pair.guest, pair.host, SNetworkEventData(eNET_OpponentRematchAccepted));
    EXPECT_TRUE(host.GetPlayerRematchResponse(1));
}

TEST_F(LobbyNetHandlerTest, StatisticsAreTakenOnlyForThisMatchsOpponent)
{
    SLobbyPair pair(ArenaRoom());
    pair.host.Open();
    SLobbyData& host = *pair.host.lobby;
    SPlayerStats other("someone-else");
    other.Wins = 9;
    pair.host.handler->HandlePlayerStats(true, other, "match-1");
    EXPECT_EQ(host.players[1].stats.Wins, 0u);
    SPlayerStats guest("guest-account");
    guest.Wins = 4;
    pair.host.handler->HandlePlayerStats(true, guest, "another-match");
    EXPECT_EQ(host.players[1].stats.Wins, 0u);
    pair.host.handler->HandlePlayerStats(true, guest, "match-1");
    EXPECT_EQ(host.players[1].stats.Wins, 4u);
}

TEST_F(LobbyNetHandlerTest, NoBuiltPayloadForKindsThatNeedTheCallersData)
{
    SLobbyPair pair(ArenaRoom());
    pair.host.Open();
    CCaptureLog log;
    const size_t before = pair.host.link.sentKinds.size();
    for (eNetworkEventType kind :
         {eNET_OpponentDisconnected, eNET_OpponentSelectedTower, eNET_OpponentDeselectedTower, eNET_CannedChatMessage})
        pair.host.handler->SendNetEvent(kind);
    EXPECT_EQ(pair.host.link.sentKinds.size(), before);
    EXPECT_TRUE(log.HasLineContaining("eNET_OpponentSelectedTower with no event data not handled"));
}
} // namespace

TEST_F(LobbyNetHandlerTest, OnlyAPrivateHostTakesItsGuestFromMatchmakingsReadyEvent)
{
    MatchmakingEvents::CMatchReadyEvent::SOpponent guest;
    guest.accountID = "guest-7";
    guest.name = "Wren";
    guest.quibDecal = "Star";
    guest.projectileSkin = "Ember";
    guest.towerSkins = {"gold"};
    guest.clanID = "clan-3";
    guest.wins = 12;
    guest.losses = 4;
    guest.battleScore = 250;
    guest.medallions = 90;
    guest.analyticsUserID = "an-7";
    struct SCase
    {
        const char* name;
        bool isPrivate;
        uint8_t opponentIndex;
        bool taken;
    };
    for (const SCase& row : {SCase{"private host", true, 1, true}, SCase{"private guest", true, 0, false},
                             SCase{"public host", false, 1, false}})
    {
        SCOPED_TRACE(row.name);
        SLobbyPair pair(ArenaRoom());
        SLobbySide& side = row.opponentIndex == 1 ? pair.host : pair.guest;
        side.lobby->isPrivate = row.isPrivate;
        side.lobby->players[row.opponentIndex].stats.Name.clear();
        side.Open();
        CCaptureLog log;
        CEventManager::SendEvent(&side.events, std::make_unique<MatchmakingEvents::CMatchReadyEvent>(
                                                   "Glade", CMatchData(), true, std::string(), guest));
        const SPlayerPacket& opponent = side.lobby->players[row.opponentIndex];
        EXPECT_EQ(side.lobby->matchReadySeen, row.taken);
        EXPECT_EQ(opponent.stats.BRID == "guest-7", row.taken);
        EXPECT_EQ(log.HasLineContaining("only receive 'match ready' events"), !row.taken);
        if (!row.taken)
            continue;
        EXPECT_EQ(opponent.stats.Name, "Wren");
        EXPECT_EQ(opponent.decal, "Star");
        EXPECT_EQ(opponent.projectileSkin, "Ember");
        EXPECT_EQ(opponent.skinParts, std::vector<std::string>{"gold"});
        EXPECT_EQ(opponent.stats.GuildID, "clan-3");
        EXPECT_EQ(opponent.stats.Wins, 12u);
        EXPECT_EQ(opponent.stats.Losses, 4u);
        EXPECT_EQ(opponent.stats.Battlescore, 250u);
        EXPECT_EQ(opponent.stats.MedallionsCurrent, 90u);
        EXPECT_EQ(opponent.analyticsId, "an-7");
    }
}

TEST_F(LobbyNetHandlerTest, AGuestWithANameKeepsItAndADeclinedInvitationIsMarked)
{
    SLobbyPair pair(ArenaRoom());
    pair.host.lobby->isPrivate = true;
    pair.host.Open();
    MatchmakingEvents::CMatchReadyEvent::SOpponent guest;
    guest.name = "Someone Else";
    CEventManager::SendEvent(&pair.host.events, std::make_unique<MatchmakingEvents::CMatchReadyEvent>(
                                                    "Glade", CMatchData(), true, std::string(), guest));
    EXPECT_EQ(pair.host.lobby->players[1].stats.Name, "Guest");

    EXPECT_FALSE(pair.host.lobby->inviteDeclined);
    CEventManager::SendEvent(&pair.host.events,
                             std::make_unique<MatchmakingEvents::CPrivateInviteDeclinedEvent>(CPrivateMatchInvite()));
    EXPECT_TRUE(pair.host.lobby->inviteDeclined);
}

// Two lobbies whose handlers talk through the double's relay over TCP with TARN framing, each on
// the game's own match queue.
namespace
{
// One player's lobby on its own match queue to the relay.
struct SRelayedLobby
{
    SRelayedLobby(uint8_t opponentIndex, const RoomInfo& sharedRoom)
        : bag(IBasePointers()), room(sharedRoom), rules(SLobbyRulesInfo()), connection(&queue)
    {
        bag.m_pEventManager = &events;
        bag.m_pConnectionInfoTracker = &tracker;
        SLobbyScreenData screen;
        screen.opponentIndex = opponentIndex;
        screen.matchData.matchId = "relayed-lobby";
        screen.players[0].stats.BRID = "host-account";
        screen.players[1].stats.BRID = "guest-account";
        const JSONObject noSettings;
        lobby = std::make_unique<SLobbyData>(screen, nullptr, &noSettings);
        rules.SendPlayerStatsRequest = false;
    }
    ~SRelayedLobby()
    {
        handler.reset();
        bag.m_pEventManager = nullptr;
        bag.m_pConnectionInfoTracker = nullptr;
    }
    uint8_t LocalIndex() const { return lobby->opponentIndex == 1 ? 0 : 1; }

    CEventManager events;
    CGameSystemPointers bag;
    CConnectionInfoTracker tracker;
    RoomInfo room;
    CLobbyRules rules;
    CLegacyNetworkQueue queue{nullptr, 60.0f, 2.0f, 1446, true, false};
    CMatchQueueConnection connection;
    std::unique_ptr<SLobbyData> lobby;
    std::unique_ptr<CLobbyNetHandler> handler;
    LegacyNet::CGameNetTickMessage tick;
};

class LobbyOverRelay : public ::testing::Test
{
protected:
    LobbyOverRelay()
    {
        g_bSkipGameConnection = false;
        LegacyNet::SLegacyConnectSettings settings;
        settings.ipv4RewritePattern = "{}.{}.{}.{}";
        LegacyNet::SetConnectSettings(settings);
        m_relay.SetLog([](const std::string&) {});
        std::string error;
        EXPECT_TRUE(m_relay.Start(&error)) << error;
        m_time.fDeltaTime = 0.001f;
    }
    ~LobbyOverRelay() override
    {
        m_host.handler.reset();
        m_guest.handler.reset();
        m_relay.Stop();
        LegacyNet::SetConnectSettings(LegacyNet::SLegacyConnectSettings());
        REZodedudad::DestroyInstance();
    }

    // One frame: both queues, the connections, then the network pass of each player.
    void Frame()
    {
        ++m_frame;
        m_host.queue.Process(m_frame, m_time);
        m_guest.queue.Process(m_frame, m_time);
        m_manager.ProcessConnections(m_time);
        for (SRelayedLobby* side : {&m_host, &m_guest})
        {
            CNetworkMessage message;
            while (side->queue.Poll(message))
                NetworkMessageTranslator(&side->events, message, side->tick);
            if (side->handler)
                side->handler->Process(m_time);
        }
    }
    bool FramesUntil(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            Frame();
            std::this_thread::yield();
        }
        return true;
    }
    // Connects the player's queue and hands the relay its ticket for the match.
    void Seat(SRelayedLobby& side, uint32_t slot)
    {
        side.queue.AttemptConnection(REALTIME_PROTOCOL_TARN, false, SNetworkHost{"127.0.0.1", "", m_relay.GetPort()});
        ASSERT_TRUE(FramesUntil([&] { return side.queue.GetHasConnected(); }));
        side.queue.Send(LegacyNet::CSpecifyMatchTicketMessage(CalculateMatchCRC("relayed-lobby"), slot, 30.0f, 6.0f,
                                                              false, "relayed-lobby"));
    }

    kesh5::relay::CRelayServer m_relay{kesh5::relay::SRelaySettings()};
    CLegacyNetConnectionManager m_manager;
    SRelayedLobby m_host{1, ArenaRoom()};
    SRelayedLobby m_guest{0, ArenaRoom()};
    SGameTime m_time;
    unsigned int m_frame = 0;
};
} // namespace

TEST_F(LobbyOverRelay, TwoLobbiesMeetOnTheRelayAndTakeEachOthersMapAndLoadouts)
{
    Seat(m_host, 0);
    Seat(m_guest, 1);
    m_host.handler = std::make_unique<CLobbyNetHandler>(&m_host.bag, m_host.lobby.get(), &m_host.room, &m_host.rules,
                                                        &m_host.connection, true);
    m_guest.handler = std::make_unique<CLobbyNetHandler>(&m_guest.bag, m_guest.lobby.get(), &m_guest.room,
                                                         &m_guest.rules, &m_guest.connection, true);
    for (SRelayedLobby* side : {&m_host, &m_guest})
        side->handler->SetAllowedMaps({"Glade", "Dunes"});

    // Each learns of the other's lobby, with the same room.
    ASSERT_TRUE(FramesUntil([&] { return m_host.lobby->opponentLobbyLoaded && m_guest.lobby->opponentLobbyLoaded; }));
    EXPECT_FALSE(m_host.lobby->roomCRCMismatch);
    EXPECT_FALSE(m_guest.lobby->roomCRCMismatch);

    // The host chooses the map; each chooses a tower and a power.
    SChangeMap map;
    map.map = "Dunes";
    m_host.lobby->SetMapName("Dunes");
    m_host.handler->SendNetEvent(eNET_ChangeMap, &map);
    SOpponentSelectedTower hostTower;
    hostTower.slot = 0;
    hostTower.towerType = 8;
    m_host.lobby->SetPlayerTower(0, 0, 8);
    m_host.handler->SendNetEvent(eNET_OpponentSelectedTower, &hostTower);
    SOpponentSelectedTower guestTower;
    guestTower.slot = 1;
    guestTower.towerType = 16;
    m_guest.lobby->SetPlayerTower(1, 1, 16);
    m_guest.handler->SendNetEvent(eNET_OpponentSelectedTower, &guestTower);
    SOpponentSelectedPower guestPower;
    guestPower.slot = 0;
    guestPower.powerType = 4;
    m_guest.lobby->SetPlayerPower(1, 0, 4);
    m_guest.handler->SendNetEvent(eNET_OpponentSelectedPower, &guestPower);

    ASSERT_TRUE(FramesUntil(
        [&]
        {
            return m_guest.lobby->mapName == "Dunes" && m_guest.lobby->GetPlayerTower(0, 0) == 8 &&
                   m_host.lobby->GetPlayerTower(1, 1) == 16 && m_host.lobby->GetPlayerPower(1, 0) == 4;
        }));
    // Both lobbies hold the same match.
    for (int32_t player = 0; player < 2; ++player)
    {
        for (int32_t slot = 0; slot < 3; ++slot)
            EXPECT_EQ(m_host.lobby->GetPlayerTower(player, slot), m_guest.lobby->GetPlayerTower(player, slot))
                << player << "/" << slot;
        EXPECT_EQ(m_host.lobby->GetPlayerPower(player, 0), m_guest.lobby->GetPlayerPower(player, 0)) << player;
    }
    EXPECT_EQ(m_host.lobby->mapName, m_guest.lobby->mapName);
}

TEST_F(LobbyNetHandlerTest, OnlyAPrivateHostWaitingForItsGuestAsksMatchmakingEachFrame)
{
    struct SCase
    {
        const char* what;
        bool privateMatch;
        bool host;
        bool readySeen;
        bool disconnecting;
        int expected; // checks in three frames
    };
    const SCase cases[] = {
        {"a private host waiting for its guest", true, true, false, false, 3},
        {"a private host whose guest is in", true, true, true, false, 0},
        {"a private guest", true, false, false, false, 0},
        {"a matchmade host", false, true, false, false, 0},
        {"a matchmade guest", false, false, false, false, 0},
        {"a private host closing its connection", true, true, false, true, 0},
    };
    for (const SCase& row : cases)
    {
        SLobbyPair pair(ArenaRoom());
        SLobbySide& side = row.host ? pair.host : pair.guest;
        side.lobby->isPrivate = row.privateMatch;
        side.lobby->matchReadySeen = row.readySeen;
        side.Open();
        if (row.disconnecting)
            side.handler->PerformDisconnect(CLobbyNetHandler::DISCONNECT_AFTER_FINISHED, false);
        CMatchReadyCheckCounter checks(&side.events);
        for (int i = 0; i < 3; ++i)
            side.Frame(0.05f);
        EXPECT_EQ(checks.count, row.expected) << row.what;
    }
}

TEST_F(LobbyNetHandlerTest, APrivateHostTakesItsJoinedGuestFromTheReadyMatchAndStopsAsking)
{
    SLobbyPair pair(ArenaRoom());
    SLobbySide& host = pair.host;
    host.lobby->isPrivate = true;
    host.lobby->players[1] = SPlayerPacket(); // the guest has not joined yet
    host.lobby->players[1].stats.Name.clear();
    host.Open();
    CMatchReadyCheckCounter checks(&host.events);
    host.Frame(0.05f);
    EXPECT_EQ(checks.Take(), 1);

    host.events.SendEvent(
        std::make_unique<MatchmakingEvents::CMatchReadyEvent>(MakeMatchReadyEvent("match-1", true, "Glade")));
    const SPlayerPacket& guest = host.lobby->players[1];
    EXPECT_TRUE(host.lobby->matchReadySeen);
    EXPECT_EQ(guest.stats.Name, "Rival");
    EXPECT_EQ(guest.stats.BRID, "opponent-account");
    EXPECT_EQ(guest.decal, "Decal_7");
    EXPECT_EQ(guest.skinParts, std::vector<std::string>{"Skin_A"});
    EXPECT_EQ(guest.stats.Wins, 12u);
    EXPECT_EQ(guest.stats.Losses, 3u);
    EXPECT_EQ(guest.stats.Battlescore, 640u);
    EXPECT_EQ(guest.stats.MedallionsCurrent, 90u);
    EXPECT_EQ(GetOpponentNetworkType(), NETWORK_TYPE_CELLULAR);
    host.Frame(0.05f);
    EXPECT_EQ(checks.Take(), 0);

    // The relay's ticket reply says the guest is gone: the host waits, and asks, for the next one.
    SReconnectedMatch reconnected;
    reconnected.accepted = true;
    reconnected.opponentConnected = false;
    CEventManager::SendEvent(&host.events, std::make_unique<CGameNetworkEvent<eNET_ReconnectedMatch>>(&reconnected));
    EXPECT_FALSE(host.lobby->matchReadySeen);
    host.Frame(0.05f);
    EXPECT_EQ(checks.Take(), 1);
    SetOpponentNetworkType(NETWORK_TYPE_NONE);
}

TEST_F(LobbyNetHandlerTest, AReadyMatchReachingAnyOtherLobbyIsReportedAndIgnored)
{
    SLobbyPair pair(ArenaRoom());
    pair.guest.lobby->isPrivate = true;
    pair.guest.Open();
    const std::string before = pair.guest.lobby->players[0].stats.Name;
    CCaptureLog log;
    pair.guest.events.SendEvent(
        std::make_unique<MatchmakingEvents::CMatchReadyEvent>(MakeMatchReadyEvent("match-1", false, "Glade")));
    EXPECT_FALSE(pair.guest.lobby->matchReadySeen);
    EXPECT_EQ(pair.guest.lobby->players[0].stats.Name, before);
    bool reported = false;
    for (const std::string& line : log.lines)
        reported = reported || line.find("Lobby should only receive 'match ready' events") != std::string::npos;
    EXPECT_TRUE(reported);
}
