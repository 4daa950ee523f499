// The lobby's chain of steps: which step runs a state, the loadout countdown, the departures and
// the rematch agreement; and two lobby screens over an in-memory pair reaching the match together.
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"

#include <gtest/gtest.h>
#include <memory>

#include "Framework/NewFramework/Analytics/REZodedudad.h"

#include "Game/Factories/RoomDataList.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/PlayerCard.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleRematch.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"
#include "Game/Objects/Chat/CannedChatChoices.h"
#include "Game/Objects/Chat/CannedChatMessageDisplay.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Matchmaking/States/JoinMatchState.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/LobbyScreenWorld.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleTowerSelect.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/LobbyPair.h"
#include "Game/Data/TrackList.h"
#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Game/Objects/Tournaments/TournamentServicesFixture.h"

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
        SLobbyModuleData data = side.ModuleData();
        data.pLobbyScreen = screen;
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
    EnterStep(loadout);
    SGameTime frame;
    frame.fDeltaTime = 0.25f;
    for (int i = 0; i < 119; ++i)
        loadout.Process(frame);
    EXPECT_EQ(loadout.GetTicks(), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_FALSE(side.lobby->GetPlayerReady(0));
    EXPECT_EQ(loadout.GetStatus(), CLobbyModule::STATUS_INTERACTIVE);
    loadout.Process(frame);
    EXPECT_TRUE(side.lobby->GetPlayerReady(0));
    EXPECT_EQ(side.link.Sent(eNET_OpponentReadyStatus), 1);
    // Time is up for both lobbies: the step leaves without waiting for the opponent's readiness.
    EXPECT_FALSE(side.lobby->GetPlayerReady(1));
    EXPECT_EQ(loadout.GetStatus(), CLobbyModule::STATUS_LEAVING);
    loadout.Process(frame);
    loadout.Process(frame);
    EXPECT_EQ(loadout.GetStatus(), CLobbyModule::STATUS_FINISHED) << "the slide-out takes half a second";
    EXPECT_EQ(loadout.GetNextLobbyState(), CLobbyModule::LOBBY_STATE_START_GAME);
    EXPECT_EQ(loadout.GetTicks(), (std::vector<int>{5, 4, 3, 2, 1}));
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
    EnterStep(first);
    EnterStep(second);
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
    EnterStep(map);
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

// Matchmaking held in the state a test names, as if its machine had got there.
class CRematchPinnedManager : public CMatchmakingManager
{
public:
    void Pin(MatchmakingState::eState state) { m_eCurrentState = state; }
};

// Counts the go-ahead the lobby gives the rematch sync state.
class CRematchProceedCounter : public CObserver<MatchmakingEvents::CRematchProceedEvent>
{
public:
    void HandleEvent(MatchmakingEvents::CRematchProceedEvent* /*event*/) override { ++count; }
    int count = 0;
};

class CCheckMatchReadyCounter : public CObserver<MatchmakingEvents::CCheckMatchReadyEvent>
{
public:
    void HandleEvent(MatchmakingEvents::CCheckMatchReadyEvent* /*event*/) override { ++count; }
    int count = 0;
};

// The rematch step on both sides of a live match that has just ended, each with its own
// matchmaking.
class LobbyRematchTest : public LobbyModuleTest
{
protected:
    void SetUp() override
    {
        LobbyModuleTest::SetUp();
        for (SLobbySide* side : {&pair.host, &pair.guest})
        {
            side->rules.HasLiveOpponent = true;
            side->lobby->postGame = true;
            side->lobby->hadOpponent = true;
            side->lobby->opponentPresent = true;
            side->lobby->winnerIndex = 0;
            side->Open(false);
        }
        pair.host.bag.m_pMatchmakingManager = &hostMatchmaking;
        pair.guest.bag.m_pMatchmakingManager = &guestMatchmaking;
        pair.Pump();
    }
    void TearDown() override
    {
        pair.host.bag.m_pMatchmakingManager = nullptr;
        pair.guest.bag.m_pMatchmakingManager = nullptr;
        g_bSkipGameConnection = false;
        LobbyModuleTest::TearDown();
    }

    std::unique_ptr<CLobbyModule_Rematch> Make(SLobbySide& side, CLobbyScreen* screen = nullptr)
    {
        return std::make_unique<CLobbyModule_Rematch>(CLobbyModule::LOBBY_STATE_REMATCH,
                                                      CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT, Data(side, screen));
    }
    // Frames of a tenth of a second for the step and its side's handler.
    static void Run(CLobbyModule_Rematch& step, SLobbySide& side, float seconds)
    {
        SGameTime frame;
        frame.fDeltaTime = 0.1f;
        for (float t = 0.0f; t < seconds - 0.001f; t += 0.1f)
        {
            side.handler->Process(frame);
            step.Process(frame);
        }
    }
    // Entered and past its slide-in.
    std::unique_ptr<CLobbyModule_Rematch> Active(SLobbySide& side, CLobbyScreen* screen = nullptr)
    {
        std::unique_ptr<CLobbyModule_Rematch> step = Make(side, screen);
        EnterStep(*step);
        Run(*step, side, 0.6f);
        EXPECT_EQ(step->GetStatus(), CLobbyModule::STATUS_INTERACTIVE);
        return step;
    }
    static void PressRematch(CLobbyModule_Rematch& step)
    {
        ASSERT_NE(step.GetRematchButton(), nullptr);
        step.HandleButton(step.GetRematchButton());
    }
    static CMatchData NewMatch(bool host)
    {
        return CMatchData("match-2", "match-2", host ? "host-account" : "guest-account", host, "10.0.0.2", 5000, "TCP",
                          2, 0, "Glade");
    }

    SLobbyPair pair{room};
    CRematchPinnedManager hostMatchmaking;
    CRematchPinnedManager guestMatchmaking;
};

TEST_F(LobbyRematchTest, BothAcceptTheHostCreatesAfterTheIconsAndTheJoinerJoinsOnceTheIdArrives)
{
    auto host = Active(pair.host);
    auto guest = Active(pair.guest);
    PressRematch(*host);
    pair.Pump();
    Run(*guest, pair.guest, 0.1f);
    PressRematch(*guest);
    pair.Pump();
    Run(*host, pair.host, 0.1f); // the guest's icon starts popping in on the host's screen
    EXPECT_EQ(host->GetTitleText(), "Creating\nmatch");
    EXPECT_TRUE(host->IsCentreSpinnerShown());

    // Both icons run for 1.4 s before anything is asked of matchmaking.
    Run(*host, pair.host, 1.2f);
    EXPECT_EQ(host->GetSyncState(), CLobbyModule_Rematch::SYNC_WAITING);
    EXPECT_EQ(hostMatchmaking.GetCurrentState(), MatchmakingState::eIdle);
    Run(*host, pair.host, 0.3f);
    EXPECT_EQ(host->GetSyncState(), CLobbyModule_Rematch::SYNC_REQUESTED);
    EXPECT_EQ(hostMatchmaking.GetCurrentState(), MatchmakingState::eCreateMatch);
    EXPECT_TRUE(pair.host.lobby->ignoreDisconnect);

    // The joiner waits for the new match's id.
    Run(*guest, pair.guest, 2.0f);
    EXPECT_EQ(guest->GetSyncState(), CLobbyModule_Rematch::SYNC_WAITING);
    EXPECT_EQ(guestMatchmaking.GetCurrentState(), MatchmakingState::eIdle);

    // The new match exists: the creator announces it and closes the old connection.
    pair.host.events.SendEvent(std::make_unique<MatchmakingEvents::CRematchReadyEvent>(NewMatch(true)));
    EXPECT_EQ(host->GetSyncState(), CLobbyModule_Rematch::SYNC_READY);
    EXPECT_EQ(pair.host.link.Sent(eNET_RematchReady), 1);
    EXPECT_EQ(host->GetRematchMatch().m_MatchID, "match-2");
    pair.Pump();
    EXPECT_EQ(pair.guest.lobby->rematchMatchID, "match-2");
    Run(*guest, pair.guest, 0.1f);
    EXPECT_EQ(guest->GetSyncState(), CLobbyModule_Rematch::SYNC_REQUESTED);
    ASSERT_EQ(guestMatchmaking.GetCurrentState(), MatchmakingState::eJoinMatch);
    auto* join = dynamic_cast<CJoinMatchState*>(guestMatchmaking.GetForegroundStateObject());
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->GetMatchID(), "match-2");
    // The joiner does not announce a match it did not make.
    pair.guest.events.SendEvent(std::make_unique<MatchmakingEvents::CRematchReadyEvent>(NewMatch(false)));
    EXPECT_EQ(pair.guest.link.Sent(eNET_RematchReady), 0);

    // Once the old connection is gone the sync state may proceed.
    CRematchProceedCounter proceed;
    proceed.Subscribe(&pair.host.events);
    Run(*host, pair.host, 1.5f);
    EXPECT_FALSE(pair.host.link.connected);
    EXPECT_EQ(host->GetSyncState(), CLobbyModule_Rematch::SYNC_PROCEEDING);
    EXPECT_EQ(proceed.count, 1);
    EXPECT_TRUE(pair.host.lobby->rematchInProgress);

    // While the new match's handshake runs the step asks it each frame whether the match is
    // ready, as the screens that wait for a match do; the handshake answers nothing otherwise.
    CCheckMatchReadyCounter asked;
    asked.Subscribe(&pair.host.events);
    Run(*host, pair.host, 0.5f);
    EXPECT_EQ(host->GetStatus(), CLobbyModule::STATUS_INTERACTIVE);
    EXPECT_EQ(asked.count, 5);

    // In the new match the lobby starts over with the same rules.
    hostMatchmaking.Pin(MatchmakingState::eInGame);
    Run(*host, pair.host, 0.1f);
    EXPECT_EQ(asked.count, 5) << "a match in play is not asked about";
    EXPECT_EQ(host->GetStatus(), CLobbyModule::STATUS_LEAVING);
    EXPECT_EQ(host->GetNextLobbyState(), CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT);
    EXPECT_EQ(host->GetData().pLobbyRules, &pair.host.rules);
    EXPECT_FALSE(pair.host.lobby->postGame);
    EXPECT_EQ(pair.host.lobby->matchData.matchId, "match-2");
    EXPECT_EQ(pair.host.lobby->matchData.relayAddress, "10.0.0.2");
    Run(*host, pair.host, 0.6f);
    EXPECT_EQ(host->GetStatus(), CLobbyModule::STATUS_FINISHED);
}

TEST_F(LobbyRematchTest, TheHostsAnnouncementAndItsDropInOneFrameStillTakeTheJoinerToTheNewMatch)
{
    auto host = Active(pair.host);
    auto guest = Active(pair.guest);
    PressRematch(*host);
    pair.Pump();
    Run(*guest, pair.guest, 0.1f);
    PressRematch(*guest);
    pair.Pump();
    Run(*host, pair.host, 1.6f);
    Run(*guest, pair.guest, 1.6f);
    ASSERT_EQ(host->GetSyncState(), CLobbyModule_Rematch::SYNC_REQUESTED);
    ASSERT_EQ(guest->GetSyncState(), CLobbyModule_Rematch::SYNC_WAITING);

    // The creator announces the new match and closes the old connection; the joiner hears both
    // before its next frame.
    pair.host.events.SendEvent(std::make_unique<MatchmakingEvents::CRematchReadyEvent>(NewMatch(true)));
    pair.Pump();
    ASSERT_EQ(pair.guest.lobby->rematchMatchID, "match-2");
    pair.guest.lobby->opponentPresent = false;
    Run(*guest, pair.guest, 0.1f);

    // The drop is the hand-over: the host's acceptance stands and the joiner joins.
    const int hostIndex = pair.guest.lobby->opponentIndex;
    EXPECT_TRUE(pair.guest.lobby->GetPlayerRematchResponse(hostIndex));
    EXPECT_NE(guest->GetTitleText(), "Opponent\ndeclined");
    EXPECT_EQ(guest->GetSyncState(), CLobbyModule_Rematch::SYNC_REQUESTED);
    EXPECT_EQ(guestMatchmaking.GetCurrentState(), MatchmakingState::eJoinMatch);
}

TEST_F(LobbyRematchTest, TheOpponentFirstLeavesTheTitleAndItsBubbleInvites)
{
    auto host = Active(pair.host);
    pair.guest.handler->SendNetEvent(eNET_OpponentRematchAccepted);
    pair.Pump();
    Run(*host, pair.host, 0.1f);
    EXPECT_EQ(host->GetTitleText(), "REMATCH?");
    const std::string& phrase = host->GetBubbleText(1);
    EXPECT_TRUE(phrase == "Lets go!" || phrase == "Again?" || phrase == "I'll play") << phrase;
    EXPECT_EQ(host->GetAnswerIcon(1), "small_tick_icon");
    EXPECT_FALSE(host->IsPlayerSpinnerShown(1));
    EXPECT_TRUE(host->IsPlayerSpinnerShown(0));
    // The local answer replies.
    PressRematch(*host);
    const std::string& reply = host->GetBubbleText(0);
    EXPECT_TRUE(reply == "OK" || reply == "Yep" || reply == "Me too") << reply;
    EXPECT_EQ(host->GetTitleText(), "Creating\nmatch");
}

TEST_F(LobbyRematchTest, TheSameAnswerTwiceFromTheNetworkCountsOnce)
{
    auto host = Active(pair.host);
    pair.guest.handler->SendNetEvent(eNET_OpponentRematchAccepted);
    pair.guest.handler->SendNetEvent(eNET_OpponentRematchAccepted);
    pair.Pump();
    Run(*host, pair.host, 0.1f);
    EXPECT_EQ(host->GetResponseCount(), 1);
    const std::string phrase = host->GetBubbleText(1);
    Run(*host, pair.host, 1.5f);
    EXPECT_EQ(host->GetResponseCount(), 1);
    EXPECT_EQ(host->GetBubbleText(1), phrase);
    EXPECT_FALSE(host->IsIconAnimating(1)); // not restarted by the repeat
    // The local answer sent once, however often pressed.
    PressRematch(*host);
    PressRematch(*host);
    EXPECT_EQ(host->GetResponseCount(), 2);
}

TEST_F(LobbyRematchTest, WithoutALiveOpponentNothingIsSentAndNothingIsSynchronised)
{
    pair.host.rules.HasLiveOpponent = false;
    auto host = Active(pair.host);
    pair.host.link.sentKinds.clear();
    // The stand-in opponent says no at once, and the module drops the connection itself.
    EXPECT_EQ(host->GetAnswerIcon(1), "small_cross_icon");
    EXPECT_EQ(host->GetTitleText(), "Opponent\ndeclined");
    EXPECT_TRUE(pair.host.lobby->ignoreDisconnect);
    EXPECT_FALSE(host->GetRematchButton()->m_bVisible);
    PressRematch(*host);
    pair.host.lobby->SetPlayerRematchResponse(1, true);
    Run(*host, pair.host, 3.0f);
    EXPECT_TRUE(pair.host.link.sentKinds.empty());
    EXPECT_EQ(host->GetSyncState(), CLobbyModule_Rematch::SYNC_WAITING);
    EXPECT_EQ(hostMatchmaking.GetCurrentState(), MatchmakingState::eIdle);
}

TEST_F(LobbyRematchTest, AConnectionLossInsideTheGraceWindowIsIgnoredAndAfterItIsALoss)
{
    CGameSystemPointers screenBag{IBasePointers()};
    CLobbyScreen screen(&screenBag);
    CAnalyticsRecorder analytics{"lobby-test"};
    auto host = Active(pair.host, &screen);
    PressRematch(*host);
    pair.host.lobby->SetPlayerRematchResponse(1, true);
    Run(*host, pair.host, 1.6f);
    ASSERT_EQ(host->GetSyncState(), CLobbyModule_Rematch::SYNC_REQUESTED);
    EXPECT_FLOAT_EQ(host->GetGraceTime(), CLobbyModule_Rematch::kDefaultGraceSeconds);

    pair.host.link.connected = false;
    Run(*host, pair.host, 11.0f);
    EXPECT_FALSE(pair.host.lobby->connectionExpected);
    EXPECT_EQ(screen.GetMessagesShown(), 0);
    EXPECT_TRUE(pair.host.lobby->GetPlayerRematchResponse(0));
    EXPECT_EQ(analytics.Count("lobbyDisconnect"), 0u);

    Run(*host, pair.host, 1.5f);
    EXPECT_FALSE(pair.host.lobby->ignoreDisconnect);
    EXPECT_FALSE(pair.host.lobby->GetPlayerRematchResponse(0));
    EXPECT_EQ(host->GetTitleText(), "Disconnected");
    EXPECT_EQ(screen.GetMessagesShown(), 1);
    EXPECT_EQ(screen.GetLastMessageTitle(), "DISCONNECTED");
    Run(*host, pair.host, 1.0f);
    ASSERT_EQ(analytics.Count("lobbyDisconnect"), 1u);
    EXPECT_EQ(analytics.PairsOf("lobbyDisconnect")[0].at("disconnect_reason"), "DisconnectedFromRelay");
}

TEST_F(LobbyRematchTest, TheOpponentsRefusalDropsTheConnectionAndALaterLossRaisesNoMessage)
{
    CGameSystemPointers screenBag{IBasePointers()};
    CLobbyScreen screen(&screenBag);
    auto host = Active(pair.host, &screen);
    pair.guest.handler->SendNetEvent(eNET_OpponentRematchDeclined);
    pair.Pump();
    Run(*host, pair.host, 0.1f);
    EXPECT_EQ(host->GetTitleText(), "Opponent\ndeclined");
    const std::string& phrase = host->GetBubbleText(1);
    EXPECT_TRUE(phrase == "Gotta go" || phrase == "Maybe later" || phrase == "Can't now!") << phrase;
    EXPECT_TRUE(pair.host.lobby->ignoreDisconnect);
    Run(*host, pair.host, 20.0f); // the drop completes, and long after
    EXPECT_FALSE(host->GetRematchButton()->m_bVisible);
    EXPECT_FALSE(pair.host.link.connected);
    EXPECT_EQ(screen.GetMessagesShown(), 0);
    EXPECT_FALSE(pair.host.lobby->GetPlayerDidRespondToRematch(0));
    // Quit leaves the lobby.
    host->HandleButton(host->GetQuitButton());
    EXPECT_EQ(host->GetNextLobbyState(), CLobbyModule::LOBBY_STATE_LEAVE);
    EXPECT_EQ(host->GetStatus(), CLobbyModule::STATUS_LEAVING);
}

TEST_F(LobbyRematchTest, OfflineRematchAcceptsForBothPlayers)
{
    g_bSkipGameConnection = true;
    pair.host.lobby->opponentPresent = false;
    auto host = Active(pair.host);
    ASSERT_TRUE(host->GetRematchButton()->m_bVisible);
    PressRematch(*host);
    EXPECT_TRUE(pair.host.lobby->GetPlayerRematchResponse(0));
    EXPECT_TRUE(pair.host.lobby->GetPlayerRematchResponse(1));
    EXPECT_EQ(host->GetTitleText(), "Creating\nmatch");
    EXPECT_TRUE(host->IsCentreSpinnerShown());
}

TEST_F(LobbyRematchTest, APlayerWhoCannotPayTheEntryRefusesAtOnce)
{
    CPlayerProfileV1 profile;
    profile.Medallions = 5;
    pair.host.room.entryCost = 25;
    pair.host.bag.m_pPlayerProfile = &profile;
    auto host = Active(pair.host);
    EXPECT_EQ(host->GetBubbleText(0), "Can't afford");
    EXPECT_EQ(host->GetAnswerIcon(0), "small_cross_icon");
    EXPECT_EQ(pair.host.link.Sent(eNET_OpponentRematchDeclined), 1);
    EXPECT_FALSE(host->GetRematchButton()->m_bVisible);
    EXPECT_TRUE(host->GetRematchButton()->IsDisabled());
    pair.Pump();
    EXPECT_TRUE(pair.guest.lobby->GetPlayerDidRespondToRematch(0));
    EXPECT_FALSE(pair.guest.lobby->GetPlayerRematchResponse(0));
    pair.host.bag.m_pPlayerProfile = nullptr;
}

TEST_F(LobbyRematchTest, TheBackKeyLeavesOnlyWhileTheStepIsActive)
{
    auto host = Make(pair.host);
    EnterStep(*host);
    EXPECT_FALSE(host->HandleBackButton()); // still sliding in
    Run(*host, pair.host, 0.6f);
    ASSERT_EQ(host->GetStatus(), CLobbyModule::STATUS_INTERACTIVE);
    EXPECT_TRUE(host->HandleBackButton());
    EXPECT_TRUE(pair.host.lobby->localPlayerQuit);
    EXPECT_EQ(host->GetNextLobbyState(), CLobbyModule::LOBBY_STATE_LEAVE);
    EXPECT_EQ(host->GetStatus(), CLobbyModule::STATUS_LEAVING);
}

TEST_F(LobbyRematchTest, ChatIsOfferedWhileBothAreConnectedAndPendingPhrasesAreTakenOnce)
{
    auto host = Active(pair.host);
    ASSERT_NE(host->GetChatChoices(), nullptr);
    ASSERT_NE(host->GetChatDisplay(1), nullptr);
    EXPECT_TRUE(host->GetChatChoices()->IsEnabled());
    pair.host.lobby->SetPendingPlayerCannedChatMessage(1, 0, 2);
    Run(*host, pair.host, 0.1f);
    EXPECT_FALSE(pair.host.lobby->GetHasPendingPlayerCannedChatMessage(1));
    // The connection gone, nobody is left to chat with.
    pair.host.lobby->connectionExpected = false;
    pair.host.lobby->ignoreDisconnect = true; // keep the loss checks out of this test
    Run(*host, pair.host, 0.1f);
    EXPECT_FALSE(host->GetChatChoices()->IsEnabled());
}

TEST_F(LobbyRematchTest, AClubRoomWithoutMembershipOffersTheClubUntilItIsBought)
{
    CPlayerProfileV1 profile;
    pair.host.bag.m_pPlayerProfile = &profile;
    pair.host.room.roomTypes = {"Club"};
    {
        auto host = Active(pair.host);
        EXPECT_TRUE(host->ShouldJoinClub());
        EXPECT_TRUE(host->IsClubOfferShown());
        EXPECT_FALSE(host->GetRematchButton()->m_bVisible);
        EXPECT_TRUE(host->GetRematchButton()->IsDisabled());
        profile.SetFeaturePurchased("ClubRoomEntry", true);
        Run(*host, pair.host, 0.1f);
        EXPECT_FALSE(host->IsClubOfferShown());
        EXPECT_TRUE(host->GetRematchButton()->m_bVisible);
    }
    // A player with a free entry is asked the question.
    profile.SetFeaturePurchased("ClubRoomEntry", false);
    profile.FreeClubRoomEntries = 1;
    {
        auto host = Make(pair.host);
        EXPECT_FALSE(host->ShouldJoinClub());
        EXPECT_FALSE(host->IsClubOfferShown());
    }
    // Outside a club room there is no offer.
    pair.host.room.roomTypes = {"Default"};
    profile.FreeClubRoomEntries = 0;
    EXPECT_FALSE(Make(pair.host)->ShouldJoinClub());
    pair.host.bag.m_pPlayerProfile = nullptr;
}

TEST_F(LobbyRematchTest, QuittingAfterAWonMatchReportsTheWinNotTheQuit)
{
    CAnalyticsRecorder analytics{"lobby-test"};
    auto host = Active(pair.host);
    host->HandleButton(host->GetQuitButton());
    EXPECT_EQ(pair.host.lobby->winnerIndex, 1); // the lobby itself counts the quit as a loss
    ASSERT_EQ(analytics.Count("championshipRematch"), 1u);
    EXPECT_EQ(analytics.PairsOf("championshipRematch")[0].at("wonLastGame"), "1");
}

TEST_F(LobbyRematchTest, LeavingReportsTheAnswersOnce)
{
    CAnalyticsRecorder analytics{"lobby-test"};
    auto host = Active(pair.host);
    PressRematch(*host);
    // The lost connection's message acknowledged: the lobby ends.
    CFlashingButton ok(nullptr, "AlertOk_DC", CVec2(), nullptr, false, "TAP");
    host->HandleButton(&ok);
    EXPECT_EQ(host->GetStatus(), CLobbyModule::STATUS_LEAVING);
    EXPECT_EQ(host->GetNextLobbyState(), CLobbyModule::LOBBY_STATE_LEAVE);
    EXPECT_FALSE(host->HandleBackButton()); // leaving: the back key is not taken
    host->Exit();                           // leaving already: nothing more
    ASSERT_EQ(analytics.Count("championshipRematch"), 1u);
    const auto pairs = analytics.PairsOf("championshipRematch")[0];
    EXPECT_EQ(pairs.at("wonLastGame"), "1");
    EXPECT_EQ(pairs.at("rematch"), "1");
    EXPECT_EQ(pairs.at("opponentAnsweredRematch"), "0");
}

// Frames of the lobby screen until the test's condition holds, or a bound is reached.
template <class Condition> bool RunRematchLobbyUntil(CLobbyScreenWorld& lobby, Condition condition, int bound = 600)
{
    for (int i = 0; i < bound; ++i)
    {
        if (condition())
            return true;
        lobby.Frame(0.05f);
    }
    return condition();
}

TEST(LobbyRematchScreenTest, AfterAMatchBothYesTakeTheLobbyThroughTheNewMatchBackToTheWaitingStep)
{
    CRematchPinnedManager matchmaking; // outlives the lobby, which points at it
    CLobbyScreenWorld lobby;
    lobby.bag.m_pMatchmakingManager = &matchmaking;
    SLobbyScreenData* record = lobby.Record();
    record->returningFromGame = true;
    record->winnerIndex = 0;
    lobby.Open(record);
    lobby.Rules().AllowRematch = true;
    lobby.Rules().HasLiveOpponent = true;
    lobby.Lobby().opponentLobbyLoaded = true;
    auto rematchStep = [&lobby]() { return dynamic_cast<CLobbyModule_Rematch*>(lobby.screen.GetModule()); };
    ASSERT_TRUE(RunRematchLobbyUntil(
        lobby, [&]() { return rematchStep() && rematchStep()->GetStatus() == CLobbyModule::STATUS_INTERACTIVE; }));
    CLobbyModule_Rematch* step = rematchStep();
    lobby.screen.HandleButton(step->GetRematchButton());
    EXPECT_EQ(lobby.link.Sent(eNET_OpponentRematchAccepted), 1);
    lobby.Lobby().SetPlayerRematchResponse(1, true); // the opponent's yes, as its handler stores it
    ASSERT_TRUE(RunRematchLobbyUntil(lobby, [&]() { return step->GetSyncState() == 1; }));
    EXPECT_EQ(matchmaking.GetCurrentState(), MatchmakingState::eCreateMatch);

    lobby.events.SendEvent(std::make_unique<MatchmakingEvents::CRematchReadyEvent>(
        CMatchData("match-2", "match-2", "host-account", true, "10.0.0.2", 5000, "TCP", 2, 0, "Glade")));
    EXPECT_EQ(lobby.link.Sent(eNET_RematchReady), 1);
    ASSERT_TRUE(RunRematchLobbyUntil(lobby, [&]() { return step->GetSyncState() == 3; }));
    EXPECT_FALSE(lobby.link.connected);
    EXPECT_EQ(lobby.screen.GetMessagesShown(), 0); // the old connection's end is no loss

    matchmaking.Pin(MatchmakingState::eInGame);
    ASSERT_TRUE(RunRematchLobbyUntil(lobby,
                                     [&]()
                                     {
                                         return lobby.screen.GetModule() &&
                                                lobby.screen.GetModule()->GetLobbyState() ==
                                                    CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT;
                                     }));
    EXPECT_FALSE(lobby.Lobby().postGame);
    EXPECT_EQ(lobby.Lobby().matchData.matchId, "match-2");
    EXPECT_EQ(lobby.analytics.Count("championshipRematch"), 1u);
}

TEST_F(LobbyModuleTest, TheGraceTimeComesFromTheNetworkSettingsOrIsTwelveSeconds)
{
    const struct
    {
        const char* settings;
        float expected;
    } rows[] = {
        {R"({})", 12.0f},
        {R"({"network": {}})", 12.0f},
        {R"({"network": {"rematch_grace_timer": "5"}})", 12.0f},
        {R"({"network": 3})", 12.0f},
        {R"({"network": {"rematch_grace_timer": 5}})", 5.0f},
        {R"({"network": {"rematch_grace_timer": 2.5}})", 2.5f},
        {R"([1, 2])", 12.0f},
    };
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(CLobbyModule_Rematch::ReadGraceTime(nlohmann::json::parse(row.settings)), row.expected)
            << row.settings;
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
    EnterStep(host);
    CFlashingButton* report = host.GetReportButton();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetName(), "Report");
    EXPECT_TRUE(report->IsInSubtreeOf(&bottom));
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

namespace
{
// Runs both lobbies until the host's loadout step is active again after `after`, or the lobbies end.
template <class Deliver>
CLobbyModule_Loadout* RunToLoadout(CLobbyScreen& host, CLobbyScreen& guest, Deliver deliver,
                                   const CLobbyModule* after = nullptr)
{
    SGameTime frame;
    frame.fDeltaTime = 0.1f;
    for (int i = 0; i < 400 && host.GetModule(); ++i)
    {
        deliver();
        auto* loadout = dynamic_cast<CLobbyModule_Loadout*>(host.GetModule());
        auto* other = dynamic_cast<CLobbyModule_Loadout*>(guest.GetModule());
        if (loadout && loadout != after && loadout->GetStatus() == CLobbyModule::STATUS_INTERACTIVE && other &&
            other->GetStatus() == CLobbyModule::STATUS_INTERACTIVE)
            return loadout;
        host.Process(frame);
        guest.Process(frame);
    }
    return nullptr;
}
} // namespace

// Two lobbies over two maps whose rules offer skips, at their loadout, the host holding the energy.
class LobbySkipTest : public LobbyScreenPairTest
{
protected:
    CLobbyModule_Loadout* OpenAtLoadout(uint64_t energy)
    {
        profile.m_uEnergy = energy;
        host.bag.m_pPlayerProfile = &profile;
        Open(host, hostLink, 1);
        Open(guest, guestLink, 0);
        for (SScreenSide* side : {&host, &guest})
        {
            CLobbyRules& rules = *side->screen.GetLobbyRules();
            rules.SetTrackSelectable("Glade");
            rules.SetTrackSelectable("Dunes");
            rules.CanSkipMap = true;
            rules.CostToSkipMap = 2;
            rules.MaxMapSkips = 2;
            rules.Countdown = 60; // the longest a lobby counts: nobody is made ready while the test looks
        }
        return RunToLoadout(nullptr);
    }
    CLobbyModule_Loadout* RunToLoadout(const CLobbyModule* after)
    {
        return ::RunToLoadout(
            host.screen, guest.screen,
            [this]
            {
                Deliver(host, hostLink);
                Deliver(guest, guestLink);
            },
            after);
    }
    void TearDown() override
    {
        host.bag.m_pPlayerProfile = nullptr;
        LobbyScreenPairTest::TearDown();
    }

    CPlayerProfileV1 profile;
};

TEST_F(LobbySkipTest, ASkipInTheLoadoutTakesBothLobbiesToAMapNotYetShownAndTheSkipperPaysForIt)
{
    CLobbyModule_Loadout* first = OpenAtLoadout(10);
    ASSERT_NE(first, nullptr) << "the lobbies never reached their loadout";
    const std::string shown = host.screen.GetLobbyData()->mapName;
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(first->GetSkipsRemaining(), 1) << "two maps, one shown, two skips allowed";

    // The energy the lobby shows (the entry's quit cost held aside counts in it).
    const int64_t before = host.screen.GetCurrentEnergy();
    CBaseButton skip(nullptr, "SkipMap", false);
    first->HandleButton(&skip);
    EXPECT_EQ(host.screen.GetCurrentEnergy(), before - 2) << "a skip costs the rules' energy";
    EXPECT_EQ(first->GetNextLobbyState(), CLobbyModule::LOBBY_STATE_MAP);

    CLobbyModule_Loadout* second = RunToLoadout(first);
    ASSERT_NE(second, nullptr) << "the lobbies never came back to their loadout";
    const SLobbyData& h = *host.screen.GetLobbyData();
    const SLobbyData& g = *guest.screen.GetLobbyData();
    EXPECT_NE(h.mapName, shown) << "the skip draws a map not yet shown";
    EXPECT_EQ(g.mapName, h.mapName);
    EXPECT_EQ(h.GetPlayerMapSkipsUsed(0), 1);
    EXPECT_EQ(g.GetPlayerMapSkipsUsed(0), 1) << "the guest counts the host's skip";
    EXPECT_EQ(second->GetSkipsRemaining(), 0) << "both maps have been shown";
    EXPECT_EQ(host.screen.GetCurrentEnergy(), before - 2) << "a skip is not given back";
}

TEST_F(LobbySkipTest, ASkipWithoutTheEnergyForItIsRefusedWithAMessageAndChangesNothing)
{
    CLobbyModule_Loadout* loadout = OpenAtLoadout(1);
    ASSERT_NE(loadout, nullptr);
    const int64_t before = host.screen.GetCurrentEnergy();
    ASSERT_LT(before, 2);
    CBaseButton skip(nullptr, "SkipMap", false);
    loadout->HandleButton(&skip);
    EXPECT_EQ(host.screen.GetCurrentEnergy(), before);
    EXPECT_EQ(host.screen.GetLastNotificationTitle(), "NOT ENOUGH ENERGY!");
    EXPECT_EQ(loadout->GetStatus(), CLobbyModule::STATUS_INTERACTIVE);
    EXPECT_EQ(host.screen.GetLobbyData()->GetPlayerMapSkipsUsed(0), 0);
}

// Two lobbies at their loadout, as the skip tests open them.
class LobbyReadyTest : public LobbySkipTest
{
};

TEST_F(LobbyReadyTest, TheOpponentsReadinessShowsOnItsCardAndBothReadyEndTheStep)
{
    CLobbyModule_Loadout* hostStep = OpenAtLoadout(10);
    ASSERT_NE(hostStep, nullptr) << "the lobbies never reached their loadout";
    auto* guestStep = dynamic_cast<CLobbyModule_Loadout*>(guest.screen.GetModule());
    ASSERT_NE(guestStep, nullptr);
    const SLobbyModuleData& shown = hostStep->GetData();
    ASSERT_NE(shown.pPlayerCards[0], nullptr);
    ASSERT_NE(shown.pPlayerCards[1], nullptr);
    EXPECT_FALSE(shown.pPlayerCards[1]->IsReadyShown());

    // The guest readies; the host's lobby hears it and shows it on the guest's card only.
    guestStep->ForceReady();
    EXPECT_TRUE(guestStep->GetData().pPlayerCards[1]->IsReadyShown()) << "the guest's own card";
    SGameTime frame;
    frame.fDeltaTime = 0.1f;
    for (int i = 0; i < 3; ++i)
    {
        Deliver(host, hostLink);
        Deliver(guest, guestLink);
        host.screen.Process(frame);
        guest.screen.Process(frame);
    }
    EXPECT_TRUE(host.screen.GetLobbyData()->GetPlayerReady(1));
    EXPECT_TRUE(shown.pPlayerCards[1]->IsReadyShown()) << "the host does not see the guest ready";
    EXPECT_FALSE(shown.pPlayerCards[0]->IsReadyShown()) << "the host is shown ready before pressing";
    ASSERT_EQ(host.screen.GetModule(), hostStep);
    EXPECT_EQ(hostStep->GetStatus(), CLobbyModule::STATUS_INTERACTIVE) << "one ready player ended the step";

    // The host readies too: its READY can no longer be pressed, and the step goes on to the match.
    hostStep->ForceReady();
    EXPECT_TRUE(shown.pPlayerCards[0]->IsReadyShown());
    ASSERT_NE(hostStep->GetReadyButton(), nullptr);
    EXPECT_TRUE(hostStep->GetReadyButton()->IsDisabled()) << "READY stays pressable once ready";
    EXPECT_NE(hostStep->GetStatus(), CLobbyModule::STATUS_INTERACTIVE);
    EXPECT_EQ(hostStep->GetNextLobbyState(), CLobbyModule::LOBBY_STATE_START_GAME);
}

namespace
{
// A lobby's departures in a tournament match, with the player signed in to report them.
class LobbyTournamentDepartureTest : public TournamentServicesFixture
{
protected:
    void SetUp() override
    {
        TournamentServicesFixture::SetUp();
        g_bSkipGameConnection = false;
        room.name = "Assault_Tournament";
        room.gameMode = 0;
    }
    static nlohmann::json ReportPayload(const nlohmann::json& sent)
    {
        return nlohmann::json::parse(sent["messageData"]["payload"].get<std::string>());
    }

    RoomInfo room;
};
} // namespace

TEST_F(LobbyTournamentDepartureTest, ALobbyLeftInATournamentReportsTheMapsEndAndItsResult)
{
    struct SRow
    {
        const char* name;
        uint8_t opponentIndex; // 1: the local player is player 0
        bool opponentQuits;    // else the local player quits
        bool validRecord;
        // What goes to the tournament: the map's state (player 0 only), then the result.
        bool stateSent;
        const char* result;
    };
    const SRow rows[] = {
        {"player 0 whose opponent quit", 1, true, true, true, "TR_WIN"},
        {"player 0 who quit", 1, false, true, true, "TR_LOSS"},
        {"player 1 whose opponent quit", 0, true, true, false, "TR_WIN"},
        {"player 1 who quit", 0, false, true, false, "TR_LOSS"},
        {"a lobby of no valid tournament", 1, true, false, false, nullptr},
    };
    SignIn("p1");
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        const size_t before = http.sent.size();
        SLobbySide side(row.opponentIndex, room, SLobbyRulesInfo());
        side.Open(false);
        side.lobby->tournament = Tournament::STournamentData("T1");
        side.lobby->tournament.creator = row.validRecord ? "c" : "";
        side.lobby->tournament.rules.maxPlayers = 4;
        side.lobby->tournament.players = {"p1", "p2"};
        CGameSystemPointers screenBag{IBasePointers()};
        CLobbyScreen screen(&screenBag);
        SLobbyModuleData data = side.ModuleData();
        data.pLobbyScreen = &screen;
        CLobbyModule_TowerSelect module(CLobbyModule::LOBBY_STATE_LOADOUT, CLobbyModule::LOBBY_STATE_START_GAME, data);
        EnterStep(module);
        side.lobby->hadOpponent = true;
        side.lobby->opponentPresent = true;
        if (row.opponentQuits)
        {
            side.lobby->opponentSurrendered = true;
            module.HandleNetworkLeaveConditions();
        }
        else
            module.Quit();

        const size_t reports = (row.stateSent ? 1 : 0) + (row.result ? 1 : 0);
        ASSERT_EQ(http.sent.size() - before, reports);
        size_t at = before;
        if (row.stateSent)
        {
            EXPECT_EQ(Sent(at)["type"], 1104) << "the map's state";
            EXPECT_EQ(ReportPayload(Sent(at))["matchId"], "match-1");
            ++at;
        }
        if (row.result)
        {
            EXPECT_EQ(Sent(at)["type"], 1106) << "the map's result";
            EXPECT_EQ(ReportPayload(Sent(at))["result"], row.result);
        }
    }
}
