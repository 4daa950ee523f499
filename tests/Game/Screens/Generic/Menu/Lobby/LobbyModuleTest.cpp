// The lobby's chain of steps: which step runs a state, the loadout countdown, the departures and
// the rematch agreement; and two lobby screens over an in-memory pair reaching the match together.
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/Analytics/REZodedudad.h"

#include "Game/Factories/RoomDataList.h"
#include "Game/Objects/UI/FlashingButton.h"
#include "Game/GlobalGameValues.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleTowerSelect.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/LobbyPair.h"
#include "Game/Data/TrackList.h"
#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class LobbyModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_bSkipGameConnection = false;
        room.name = "Arena_Bronze";
        room.index = 0;
        room.gameMode = 2;
    }
    void TearDown() override
    {
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
    }

    SLobbyModuleData Data(SLobbySide& side, CLobbyScreen* screen = nullptr)
    {
        SLobbyModuleData data;
        data.pPointers = &side.bag;
        data.pLobbyScreen = screen;
        data.pLobbyData = side.lobby.get();
        data.pLobbyRules = &side.rules;
        data.pRoom = &side.room;
        data.pNetHandler = side.handler.get();
        return data;
    }

    RoomInfo room;
};

TEST_F(LobbyModuleTest, StatesResolveToTheirStepsAndFallThroughWhenTheyDoNotApply)
{
    const struct
    {
        int state;
        uint32_t entryCost, payout;
        bool cameBack, rematch, chooseMap;
        const char* loadout;
        CLobbyModule::eModuleID expected;
    } rows[] = {
        {0, 0, 0, false, false, false, "Towers", CLobbyModule::MODULE_SETUP},
        {1, 0, 0, false, false, false, "Towers", CLobbyModule::MODULE_WAIT_FOR_OPPONENT},
        // A free room goes from waiting straight to the map.
        {2, 0, 0, false, false, false, "Towers", CLobbyModule::MODULE_MAP_RANDOMISE},
        {2, 0, 0, false, false, true, "Towers", CLobbyModule::MODULE_MAP_SELECT},
        {2, 25, 45, false, false, false, "Towers", CLobbyModule::MODULE_PAY_IN},
        {2, 25, 45, true, false, false, "Towers", CLobbyModule::MODULE_PAY_OUT},
        // After a match without a payout: the rematch, when the rules offer one.
        {2, 0, 0, true, true, false, "Towers", CLobbyModule::MODULE_REMATCH},
        {3, 0, 0, false, true, false, "Towers", CLobbyModule::MODULE_MAP_RANDOMISE},
        {6, 0, 0, false, false, false, "Cards", CLobbyModule::MODULE_EDIT_DECK},
        {6, 0, 0, false, false, false, "cards", CLobbyModule::MODULE_TOWER_SELECT},
        {7, 0, 0, false, false, false, "Towers", CLobbyModule::MODULE_BACK_OUT},
        {8, 0, 0, false, false, false, "Towers", CLobbyModule::MODULE_BACK_OUT},
        {9, 0, 0, false, false, false, "Towers", CLobbyModule::MODULE_RECONNECT},
        {10, 0, 0, false, false, false, "Towers", CLobbyModule::MODULE_NONE},
    };
    for (const auto& row : rows)
    {
        room.entryCost = row.entryCost;
        room.payout = row.payout;
        SLobbySide side(1, room, SLobbyRulesInfo());
        side.lobby->postGame = row.cameBack;
        side.rules.AllowRematch = row.rematch;
        side.rules.CanChooseMap = row.chooseMap;
        side.rules.LoadoutType = row.loadout;
        const SLobbyModuleData data = Data(side);
        EXPECT_EQ(CLobbyModule::GetModuleIDForLobbyState(row.state, &data), row.expected)
            << "state " << row.state << " cost " << row.entryCost << " back " << row.cameBack;
    }
}

TEST_F(LobbyModuleTest, ASandboxMapChoiceGoesStraightToTheMatch)
{
    room.gameMode = 5;
    SLobbySide side(1, room, SLobbyRulesInfo());
    side.rules.CanChooseMap = true;
    const SLobbyModuleData data = Data(side);
    std::unique_ptr<CLobbyModule> chosen(CLobbyModule::ConstructModule(4, 5, &data));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->GetNextLobbyState(), CLobbyModule::LOBBY_STATE_START_GAME);
    side.rules.CanChooseMap = false;
    std::unique_ptr<CLobbyModule> drawn(CLobbyModule::ConstructModule(4, 5, &data));
    EXPECT_EQ(drawn->GetNextLobbyState(), CLobbyModule::LOBBY_STATE_LOADOUT);
}

TEST_F(LobbyModuleTest, AnUnknownStateAssertsAndBuildsNothing)
{
    SLobbySide side(1, room, SLobbyRulesInfo());
    const SLobbyModuleData data = Data(side);
    CCaptureLog log;
    EXPECT_EQ(CLobbyModule::ConstructModule(0, 12, &data), nullptr);
    EXPECT_TRUE(log.HasLineContaining("No lobby module found for lobby state: 12"));
    EXPECT_EQ(CLobbyModule::ConstructModule(0, -1, &data), nullptr);
}

TEST_F(LobbyModuleTest, TheLoadoutCountdownTicksItsLastFiveSecondsAndReadiesAtZero)
{
    SLobbySide side(1, room, SLobbyRulesInfo());
    side.rules.HasLiveOpponent = true;
    side.Open(false);
    CLobbyModule_TowerSelect loadout(CLobbyModule::LOBBY_STATE_LOADOUT, CLobbyModule::LOBBY_STATE_START_GAME,
                                     Data(side));
    loadout.Enter();
    SGameTime frame;
    frame.fDeltaTime = 0.25f;
    for (int i = 0; i < 119; ++i)
        loadout.Process(frame);
    EXPECT_EQ(loadout.GetTicks(), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_FALSE(side.lobby->GetPlayerReady(0));
    loadout.Process(frame);
    EXPECT_TRUE(side.lobby->GetPlayerReady(0));
    EXPECT_EQ(side.link.Sent(eNET_OpponentReadyStatus), 1);
    // Waiting for the opponent's readiness keeps the step running.
    EXPECT_EQ(loadout.GetStatus(), CLobbyModule::STATUS_INTERACTIVE);
    side.lobby->SetPlayerReady(1, true);
    loadout.Process(frame);
    EXPECT_EQ(loadout.GetStatus(), CLobbyModule::STATUS_FINISHED);
    EXPECT_EQ(side.link.Sent(eNET_OpponentReadyStatus), 1);
}

TEST_F(LobbyModuleTest, TheOpponentQuittingIsShownOnceAndLeavesTheLobby)
{
    SLobbySide side(1, room, SLobbyRulesInfo());
    side.Open(false);
    CGameSystemPointers screenBag{IBasePointers()};
    CLobbyScreen screen(&screenBag);
    CLobbyModule_TowerSelect first(CLobbyModule::LOBBY_STATE_LOADOUT, CLobbyModule::LOBBY_STATE_START_GAME,
                                   Data(side, &screen));
    CLobbyModule_TowerSelect second(CLobbyModule::LOBBY_STATE_LOADOUT, CLobbyModule::LOBBY_STATE_START_GAME,
                                    Data(side, &screen));
    first.Enter();
    second.Enter();
    side.lobby->hadOpponent = true;
    side.lobby->opponentPresent = true;
    side.lobby->opponentSurrendered = true;
    first.HandleNetworkLeaveConditions();
    second.HandleNetworkLeaveConditions();
    EXPECT_EQ(screen.GetMessagesShown(), 1);
    EXPECT_EQ(screen.GetLastMessageTitle(), "OPPONENT QUIT!");
    EXPECT_EQ(first.GetNextLobbyState(), CLobbyModule::LOBBY_STATE_LEAVE);
    EXPECT_EQ(side.lobby->winnerIndex, 0); // the local player wins a lobby the opponent left
    // The opponent hears the game is over.
    EXPECT_EQ(side.link.sentMessages.size(), 1u);
}

TEST_F(LobbyModuleTest, AnOpponentWhoMayComeBackSendsTheLobbyToTheReconnectStep)
{
    SLobbySide side(1, room, SLobbyRulesInfo());
    side.Open(false);
    CLobbyModule_MapRandomise map(CLobbyModule::LOBBY_STATE_MAP, CLobbyModule::LOBBY_STATE_LOADOUT, Data(side));
    map.Enter();
    side.lobby->hadOpponent = true;
    side.lobby->opponentPresent = false;
    side.lobby->opponentDisconnected = true;
    map.HandleNetworkLeaveConditions();
    EXPECT_EQ(map.GetNextLobbyState(), CLobbyModule::LOBBY_STATE_RECONNECT);
    EXPECT_NE(map.GetStatus(), CLobbyModule::STATUS_INTERACTIVE);
    const SLobbyModuleData data = Data(side);
    std::unique_ptr<CLobbyModule> reconnect(
        CLobbyModule::ConstructModule(CLobbyModule::LOBBY_STATE_MAP, CLobbyModule::LOBBY_STATE_RECONNECT, &data));
    ASSERT_NE(reconnect, nullptr);
    EXPECT_EQ(reconnect->GetNextLobbyState(), CLobbyModule::LOBBY_STATE_MAP); // the step it resumes
}

TEST_F(LobbyModuleTest, TheSameRematchAnswerTwiceCountsOnceAndBothYesStartANewMatchWithTheSameRules)
{
    SLobbyPair pair(room);
    pair.host.lobby->postGame = true;
    pair.guest.lobby->postGame = true;
    pair.host.Open(false);
    pair.guest.Open(false);
    pair.Pump();
    CLobbyModule_Rematch host(CLobbyModule::LOBBY_STATE_REMATCH, CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT,
                              Data(pair.host));
    CLobbyModule_Rematch guest(CLobbyModule::LOBBY_STATE_REMATCH, CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT,
                               Data(pair.guest));
    host.Enter();
    guest.Enter();
    host.Answer(true);
    host.Answer(true);
    EXPECT_EQ(pair.host.link.Sent(eNET_OpponentRematchAccepted), 1);
    pair.Pump();
    SGameTime frame;
    host.Process(frame);
    EXPECT_EQ(host.GetStatus(), CLobbyModule::STATUS_INTERACTIVE); // the guest has not answered
    guest.Answer(true);
    pair.Pump();
    host.Process(frame);
    guest.Process(frame);
    for (CLobbyModule* step : {static_cast<CLobbyModule*>(&host), static_cast<CLobbyModule*>(&guest)})
    {
        EXPECT_EQ(step->GetStatus(), CLobbyModule::STATUS_FINISHED);
        EXPECT_EQ(step->GetNextLobbyState(), CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT);
        EXPECT_EQ(step->GetData().pLobbyRules, step == &host ? &pair.host.rules : &pair.guest.rules);
    }
    EXPECT_TRUE(pair.host.lobby->rematchInProgress);
    EXPECT_FALSE(pair.host.lobby->postGame);
}

TEST_F(LobbyModuleTest, AConfirmedReportTakesTheRematchStepsReportButtonAway)
{
    SLobbyPair pair(room);
    pair.host.lobby->postGame = true;
    pair.host.Open(false);
    CBasePositionableObject bottom;
    SLobbyModuleData data = Data(pair.host);
    data.pBottomPanel = &bottom;
    CLobbyModule_Rematch host(CLobbyModule::LOBBY_STATE_REMATCH, CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT, data);
    host.Enter();
    CFlashingButton* report = host.GetReportButton();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetName(), "Report");
    // Another answer of the popup leaves the button.
    CFlashingButton cancel(nullptr, "ReportPlayer_Cancel", CVec2(), nullptr, false, "TAP");
    host.HandleButton(&cancel);
    EXPECT_TRUE(report->m_bVisible);
    EXPECT_FALSE(report->IsDisabled());
    // The confirmation: one report per match.
    CFlashingButton confirm(nullptr, "ReportPlayer_Confirm", CVec2(), nullptr, false, "TAP");
    host.HandleButton(&confirm);
    EXPECT_FALSE(report->m_bVisible);
    EXPECT_TRUE(report->IsDisabled());
    bottom.DeleteChildren();
}

TEST_F(LobbyModuleTest, ADeclinedRematchLeavesTheLobby)
{
    SLobbyPair pair(room);
    pair.host.Open(false);
    pair.guest.Open(false);
    pair.Pump();
    CLobbyModule_Rematch host(CLobbyModule::LOBBY_STATE_REMATCH, CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT,
                              Data(pair.host));
    host.Enter();
    host.Answer(true);
    pair.guest.handler->SendNetEvent(eNET_OpponentRematchDeclined);
    pair.Pump();
    host.Process(SGameTime());
    EXPECT_EQ(host.GetNextLobbyState(), CLobbyModule::LOBBY_STATE_LEAVE);
}

TEST_F(LobbyModuleTest, ADoubledPrizeDoublesTheMedallions)
{
    EXPECT_EQ(CLobbyModule_Rematch::GetBoostedPrize(50, 2), 100u);
    EXPECT_EQ(CLobbyModule_Rematch::GetBoostedPrize(50, 0), 50u);
    EXPECT_EQ(CLobbyModule_Rematch::GetBoostedPrize(UINT32_MAX, 2), UINT32_MAX);
}

// Two lobby screens over the in-memory pair, from the first step to the match.
class LobbyScreenPairTest : public LobbyModuleTest
{
protected:
    void SetUp() override
    {
        LobbyModuleTest::SetUp();
        rooms.RebuildCache(nlohmann::json::parse(R"([{"name": "Assault_Free", "gameMode": "Assault",
            "entryCost": 0, "payout": 0, "enabled": true, "hidden": false, "RuleSet": "Default", "ImageIndex": 3}])")
                               .get<JSONArray>(),
                           true);
        world.Write(
            "Assets/JSON/tracklist.json",
            nlohmann::json::parse(R"({"Tracks":[[0,"Glade","The Glade",0,0,false],[0,"Dunes","Dunes",0,0,false]]})"));
        ASSERT_TRUE(tracks.ParseTracklistFile(world.fileIO.get()));
        hostLink.peer = &guestLink;
        guestLink.peer = &hostLink;
        for (SScreenSide* side : {&host, &guest})
        {
            side->bag.m_pEventManager = &side->events;
            side->bag.m_pRoomDataList = &rooms;
            side->bag.m_pTrackList = &tracks;
        }
    }
    void TearDown() override
    {
        for (SScreenSide* side : {&host, &guest})
        {
            side->screen.Uninit();
            side->bag.m_pEventManager = nullptr;
            side->bag.m_pRoomDataList = nullptr;
            side->bag.m_pTrackList = nullptr;
        }
        LobbyModuleTest::TearDown();
    }

    struct SScreenSide
    {
        CEventManager events;
        CGameSystemPointers bag{IBasePointers()};
        CLobbyScreen screen{&bag};
        LegacyNet::CGameNetTickMessage tick;
    };

    void Open(SScreenSide& side, CInMemoryLobbyLink& link, uint8_t opponentIndex)
    {
        auto* data = new SLobbyScreenData();
        data->opponentIndex = opponentIndex;
        data->roomIndex = 0;
        data->matchData.matchId = "match-1";
        data->players[0].stats.BRID = "host-account";
        data->players[1].stats.BRID = "guest-account";
        side.screen.SetConnectionForTests(&link);
        side.screen.Init(data);
    }

    void Deliver(SScreenSide& side, CInMemoryLobbyLink& link)
    {
        while (!link.inbox.empty())
        {
            CNetworkMessage message = link.inbox.front();
            link.inbox.pop_front();
            message.ResetRead();
            NetworkMessageTranslator(&side.events, message, side.tick);
        }
    }

    CDefinitionWorld world;
    CTrackList tracks;
    CRoomDataList rooms;
    CInMemoryLobbyLink hostLink;
    CInMemoryLobbyLink guestLink;
    SScreenSide host;
    SScreenSide guest;
};

TEST_F(LobbyScreenPairTest, BothLobbiesReachTheMatchWithTheSameRoomMapAndLoadouts)
{
    Open(host, hostLink, 1);
    Open(guest, guestLink, 0);
    ASSERT_NE(host.screen.GetLobbyData(), nullptr);
    ASSERT_NE(guest.screen.GetLobbyData(), nullptr);
    // One map, so the host's draw is known.
    host.screen.GetLobbyRules()->SetTrackSelectable("Glade");
    guest.screen.GetLobbyRules()->SetTrackSelectable("Glade");

    SGameTime frame;
    frame.fDeltaTime = 0.5f;
    std::vector<int> hostStates;
    for (int i = 0; i < 200 && (host.screen.GetModule() || guest.screen.GetModule()); ++i)
    {
        Deliver(host, hostLink);
        Deliver(guest, guestLink);
        const int before = host.screen.GetLobbyData()->lobbyState;
        host.screen.Process(frame);
        guest.screen.Process(frame);
        if (hostStates.empty() || hostStates.back() != before)
            hostStates.push_back(before);
    }
    EXPECT_EQ(host.screen.GetModule(), nullptr);
    EXPECT_EQ(guest.screen.GetModule(), nullptr);
    const SLobbyData& h = *host.screen.GetLobbyData();
    const SLobbyData& g = *guest.screen.GetLobbyData();
    EXPECT_FALSE(h.roomCRCMismatch);
    EXPECT_EQ(h.lobbyState, CLobbyModule::LOBBY_STATE_START_GAME);
    EXPECT_EQ(g.lobbyState, CLobbyModule::LOBBY_STATE_START_GAME);
    EXPECT_EQ(h.mapName, "Glade");
    EXPECT_EQ(g.mapName, "Glade");
    EXPECT_TRUE(h.GetPlayerReady(1));
    EXPECT_TRUE(g.GetPlayerReady(0));
    EXPECT_EQ(h.GetPlayerTowerLoadout(0), g.GetPlayerTowerLoadout(0));
    // A free room: waiting, then the map, with no pay-in between.
    EXPECT_EQ(hostStates, (std::vector<int>{0, 1, 2, 6, 7}));
}
} // namespace
