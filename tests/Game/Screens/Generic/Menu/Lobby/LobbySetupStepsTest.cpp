// The lobby's steps before the loadout: the set-up display and its slide, waiting for the
// opponent (the message after five seconds, the back key, departures), the pay-in and the back-out;
// and a player alone reaching a practice match from the training builder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/HeadlessPlatformSystem.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Events/Event_ScreenChange.h"
#include "Game/Objects/Matchmaking/MatchmakingEvents.h"
#include "Game/Objects/UserInterface/OnlineStatus/PlayerOnlineStatusText.h"
#include "Game/Objects/UserInterface/PlayerCard.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Objects/Matchmaking/LobbyDataBuilder.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleTowerSelect.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/LobbyScreenWorld.h"

namespace
{
std::string LobbyTextOf(const CTextObject* text)
{
    return text ? text->GetText() : std::string("<none>");
}

// Frames until the lobby's step runs the state, or a bound is reached.
bool RunLobbyUntilState(CLobbyScreenWorld& lobby, int state, float frame = 0.05f, int bound = 400)
{
    for (int i = 0; i < bound; ++i)
    {
        if (lobby.screen.GetModule() && lobby.screen.GetModule()->GetLobbyState() == state)
            return true;
        lobby.Frame(frame);
    }
    return false;
}

// A set-up step over bare panels, for the display's own checks.
struct SLobbySetupStage
{
    explicit SLobbySetupStage(int32_t gameMode) : side(1, MakeRoom(gameMode), SLobbyRulesInfo())
    {
        for (CBasePositionableObject* panel : {&top, &bottom, &left, &right})
            panel->SetParent(&root);
        data.pPointers = &side.bag;
        data.pLobbyData = side.lobby.get();
        data.pLobbyRules = &side.rules;
        data.pRoom = &side.room;
        data.pTopPanel = &top;
        data.pBottomPanel = &bottom;
        data.pLeftPanel = &left;
        data.pRightPanel = &right;
    }
    ~SLobbySetupStage()
    {
        for (CBasePositionableObject* panel : {&top, &bottom, &left, &right})
        {
            panel->DeleteChildren();
            panel->SetParent(nullptr);
        }
    }
    static RoomInfo MakeRoom(int32_t gameMode)
    {
        RoomInfo room;
        room.name = "Room";
        room.gameMode = gameMode;
        return room;
    }

    SLobbySide side;
    CBasePositionableObject root, top, bottom, left, right;
    SLobbyModuleData data;
};

TEST(LobbySetupStepsTest, TheTitleIsTheGameModesNameWhenTheRuleSetNamesNone)
{
    const struct
    {
        int32_t mode;
        const char* title;
    } rows[] = {{0, "ASSAULT"}, {2, "BATTLE ARENA"}, {3, "CARD BATTLE"}, {5, "SANDBOX"}};
    for (const auto& row : rows)
    {
        SLobbySetupStage stage(row.mode);
        EXPECT_EQ(CLobbyModule_Setup::GetLobbyTitle(stage.data), row.title);
    }
}

TEST(LobbySetupStepsTest, ACountdownOfNoneShowsVsAndNoSpinner)
{
    for (int countdown : {0, 30})
    {
        SCOPED_TRACE(countdown);
        SLobbySetupStage stage(2);
        stage.side.rules.Countdown = countdown;
        CLobbyModule_Setup setup(CLobbyModule::LOBBY_STATE_SETUP, CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT,
                                 stage.data);
        EnterStep(setup);
        const SLobbyModuleData& built = setup.GetData();
        ASSERT_NE(built.pCountdownText, nullptr);
        ASSERT_NE(built.pSpinner, nullptr);
        EXPECT_EQ(built.pCountdownText->m_bVisible, countdown == 0);
        EXPECT_EQ(built.pSpinner->m_bVisible, countdown != 0);
        if (countdown == 0)
        {
            EXPECT_EQ(built.pCountdownText->GetText(), "VS");
        }
        EXPECT_EQ(LobbyTextOf(built.pTitleText), "BATTLE ARENA");
    }
}

TEST(LobbySetupStepsTest, ThePanelsSlideInOverHalfASecondAndTheStepEndsInThatFrame)
{
    SLobbySetupStage stage(2);
    CLobbyModule_Setup setup(CLobbyModule::LOBBY_STATE_SETUP, CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT, stage.data);
    EnterStep(setup);
    SGameTime frame;
    frame.fDeltaTime = 0.1f;
    for (int i = 0; i < 4; ++i)
        setup.Process(frame);
    EXPECT_EQ(setup.GetStatus(), CLobbyModule::STATUS_ENTERING);
    EXPECT_NE(stage.top.GetY(), 0.0f);
    setup.Process(frame);
    EXPECT_EQ(setup.GetStatus(), CLobbyModule::STATUS_FINISHED);
    EXPECT_EQ(stage.top.GetY(), 0.0f);
    EXPECT_EQ(stage.right.GetX(), 0.0f);
}

TEST(LobbySetupStepsTest, TheSignalFollowsTheAveragePing)
{
    const struct
    {
        double ping;
        int strength;
    } rows[] = {{0.0, 2}, {0.249, 2}, {0.25, 1}, {0.999, 1}, {1.0, 0}, {5.0, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(CLobbyModule_Setup::GetSignalStrength(row.ping), row.strength) << row.ping;
}

TEST(LobbySetupStepsTest, TheWaitingMessageSlidesInAfterFiveSecondsAndOnlyThenTheBackKeyAsks)
{
    CLobbyScreenWorld lobby;
    lobby.Open(lobby.Record());
    ASSERT_TRUE(RunLobbyUntilState(lobby, CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT));
    lobby.Frame(0.05f); // interactive from here
    auto* wait = dynamic_cast<CLobbyModule_WaitForOpponent*>(lobby.screen.GetModule());
    ASSERT_NE(wait, nullptr);
    for (int i = 0; i < 98; ++i)
        lobby.Frame(0.05f);
    EXPECT_FALSE(wait->IsWaitPanelShown());
    EXPECT_FALSE(lobby.screen.HandleBackButton());
    EXPECT_EQ(lobby.screen.GetQuitConfirmsShown(), 0);
    for (int i = 0; i < 3; ++i)
        lobby.Frame(0.05f);
    EXPECT_TRUE(wait->IsWaitPanelShown());
    EXPECT_EQ(LobbyTextOf(wait->GetData().pMessageText), "Waiting for opponent to connect...");
    EXPECT_TRUE(lobby.screen.HandleBackButton());
    EXPECT_EQ(lobby.screen.GetQuitConfirmsShown(), 1);
    EXPECT_EQ(wait->GetStatus(), CLobbyModule::STATUS_INTERACTIVE);
}

TEST(LobbySetupStepsTest, ALobbyWithoutALiveOpponentLeavesTheWaitOnItsFirstInteractiveFrame)
{
    CLobbyScreenWorld lobby;
    lobby.Open(lobby.Record());
    lobby.Rules().HasLiveOpponent = false;
    ASSERT_TRUE(RunLobbyUntilState(lobby, CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT));
    lobby.Frame(0.05f); // entering becomes interactive
    EXPECT_EQ(lobby.screen.GetModule()->GetStatus(), CLobbyModule::STATUS_INTERACTIVE);
    lobby.Frame(0.05f);
    // It leaves in that frame; without the waiting message to slide away it is gone in the next.
    EXPECT_EQ(lobby.screen.GetModule()->GetStatus(), CLobbyModule::STATUS_LEAVING);
    lobby.Frame(0.05f);
    EXPECT_NE(lobby.screen.GetModule()->GetLobbyState(), CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT);
    EXPECT_EQ(lobby.screen.GetMessagesShown(), 0);
}

TEST(LobbySetupStepsTest, AnOpponentWhoseConnectionIsLostFailedToConnectAndIsReportedOnce)
{
    CLobbyScreenWorld lobby;
    lobby.Open(lobby.Record());
    ASSERT_TRUE(RunLobbyUntilState(lobby, CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT));
    lobby.Frame(0.05f);
    lobby.Lobby().hadOpponent = true;
    lobby.Lobby().opponentPresent = false;
    for (int i = 0; i < 5; ++i)
        lobby.Frame(0.05f);
    EXPECT_EQ(lobby.screen.GetLastMessageTitle(), "OPPONENT FAILED TO CONNECT!");
    EXPECT_EQ(lobby.screen.GetMessagesShown(), 1);
    EXPECT_EQ(lobby.analytics.Count("lobbyDisconnect"), 1u);
    EXPECT_EQ(lobby.analytics.PairsOf("lobbyDisconnect")[0].at("disconnect_reason"), "OpponentDisconnected");
    // Its OK leads out of the lobby, not into the match.
    ASSERT_TRUE(RunLobbyUntilState(lobby, CLobbyModule::LOBBY_STATE_LEAVE));
}

TEST(LobbySetupStepsTest, AnOpponentWhoNeverComesFailsToConnectAtTheDeadline)
{
    CLobbyScreenWorld lobby;
    lobby.Open(lobby.Record());
    ASSERT_TRUE(RunLobbyUntilState(lobby, CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT));
    for (int i = 0; i < 2 * static_cast<int>(CLobbyModule_WaitForOpponent::kWaitSeconds) - 2; ++i)
        lobby.Frame(0.5f);
    EXPECT_EQ(lobby.screen.GetMessagesShown(), 0);
    for (int i = 0; i < 4; ++i)
        lobby.Frame(0.5f);
    EXPECT_EQ(lobby.screen.GetLastMessageTitle(), "OPPONENT FAILED TO CONNECT!");
    EXPECT_EQ(lobby.analytics.Count("lobbyDisconnect"), 1u);
}

TEST(LobbySetupStepsTest, APaidRoomWithAPrizeReportsItsEntryOnceAndMovesOnToTheMap)
{
    CLobbyScreenWorld lobby(30, 55);
    lobby.profile.Medallions = 100;
    lobby.Open(lobby.Record());
    lobby.Lobby().opponentLobbyLoaded = true;
    ASSERT_TRUE(RunLobbyUntilState(lobby, CLobbyModule::LOBBY_STATE_PAY_OUT)); // the pay-in runs as state 2
    EXPECT_NE(dynamic_cast<CLobbyModule_PayIn*>(lobby.screen.GetModule()), nullptr);
    ASSERT_TRUE(RunLobbyUntilState(lobby, CLobbyModule::LOBBY_STATE_MAP));
    ASSERT_EQ(lobby.analytics.Count("championshipEntry"), 1u);
    const auto pairs = lobby.analytics.PairsOf("championshipEntry")[0];
    EXPECT_EQ(pairs.at("eventID"), "none");
    EXPECT_EQ(pairs.at("cost"), "30");
    EXPECT_EQ(pairs.at("medallions"), "70");
}

TEST(LobbySetupStepsTest, ThePayInCountsBothPlayersMedallionsDownToWhatIsLeftWhileTheCupPlays)
{
    CLobbyScreenWorld lobby(30, 55);
    lobby.profile.Medallions = 100;
    lobby.Open(lobby.Record());
    lobby.Lobby().opponentLobbyLoaded = true;
    ASSERT_TRUE(RunLobbyUntilState(lobby, CLobbyModule::LOBBY_STATE_PAY_OUT));
    auto* payIn = dynamic_cast<CLobbyModule_PayIn*>(lobby.screen.GetModule());
    ASSERT_NE(payIn, nullptr);
    const SLobbyModuleData& data = payIn->GetData();
    EXPECT_NE(data.pPayDisplay, nullptr);
    // The local player paid 30 of 100; the opponent's record is lowered by the same fee.
    const long long left[] = {70, 70};
    for (size_t side = 0; side < 2; ++side)
    {
        SCOPED_TRACE(side);
        ASSERT_NE(data.pCardMedallionDisplays[side], nullptr);
        EXPECT_TRUE(data.pCardMedallionDisplays[side]->m_bVisible);
        EXPECT_EQ(data.pCardMedallionDisplays[side]->GetTargetValue(), left[side]);
    }
    for (CPlayerCard* card : data.pPlayerCards)
    {
        ASSERT_NE(card, nullptr);
        EXPECT_FALSE(card->IsReadyShown());
    }
}

TEST(LobbySetupStepsTest, TheCardsAreTheLocalPlayersBlueOneAndTheOpponentsRedOneWithTheirTouchAreas)
{
    for (uint8_t opponent : {uint8_t{1}, uint8_t{0}})
    {
        SCOPED_TRACE(static_cast<int>(opponent));
        SLobbySetupStage stage(2);
        stage.side.lobby->opponentIndex = opponent;
        stage.side.lobby->players[opponent].stats.Wins = 3;
        stage.side.lobby->players[opponent].stats.Losses = 1;
        CLobbyModule_Setup setup(CLobbyModule::LOBBY_STATE_SETUP, CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT,
                                 stage.data);
        EnterStep(setup);
        const SLobbyModuleData& built = setup.GetData();
        const int local = opponent ^ 1;
        ASSERT_NE(built.pPlayerCards[local], nullptr);
        ASSERT_NE(built.pPlayerCards[opponent], nullptr);
        EXPECT_TRUE(built.pPlayerCards[local]->IsBlue());
        EXPECT_FALSE(built.pPlayerCards[opponent]->IsBlue());
        // The opponent is shown by the share of games won, the local player by wins and losses.
        EXPECT_EQ(built.pPlayerCards[opponent]->GetRecordText(), "75%");
        EXPECT_EQ(built.pPlayerCards[opponent]->GetName(), stage.side.lobby->players[opponent].stats.Name);
        ASSERT_NE(built.pCardButtons[0], nullptr);
        EXPECT_EQ(built.pCardButtons[0]->GetName(), "Card_0");
        EXPECT_EQ(built.pCardButtons[1]->GetName(), "Card_1");
        for (CValueDisplay* medallions : built.pCardMedallionDisplays)
        {
            ASSERT_NE(medallions, nullptr);
            EXPECT_FALSE(medallions->m_bVisible) << "hidden until a cup counts them";
        }
        // The host's name is on the left, the guest's on the right.
        EXPECT_LT(built.pNameTexts[0]->GetX(), built.pNameTexts[1]->GetX());
    }
}

TEST(LobbySetupStepsTest, APrivateHostSeesTheInvitationCodeWhereTheGuestsCardWillBe)
{
    const struct
    {
        const char* matchId;
        const char* code;
        bool panelShown;
        const char* codeShown;
    } rows[] = {{"match-7", "KX42", true, "KX42"}, {"match-7", "", true, "match-7"}, {"", "", false, ""}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.matchId);
        SLobbySetupStage stage(2);
        stage.side.lobby->isPrivate = true;
        stage.side.lobby->matchData.matchId = row.matchId;
        stage.side.lobby->matchCode = row.code;
        CLobbyModule_Setup setup(CLobbyModule::LOBBY_STATE_SETUP, CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT,
                                 stage.data);
        EnterStep(setup);
        const SLobbyModuleData& built = setup.GetData();
        ASSERT_NE(built.pInviteCodePanel, nullptr);
        EXPECT_EQ(built.pInviteCodePanel->m_bVisible, row.panelShown);
        EXPECT_EQ(LobbyTextOf(built.pInviteCodeText), row.codeShown);
        ASSERT_NE(built.pInviteButton, nullptr);
        EXPECT_EQ(built.pInviteButton->GetName(), "Invite");
        EXPECT_FALSE(built.pPlayerCards[1]->m_bVisible);
    }
    // A guest, or a public match, has no code panel.
    SLobbySetupStage guest(2);
    guest.side.lobby->isPrivate = true;
    guest.side.lobby->opponentIndex = 0;
    CLobbyModule_Setup setup(CLobbyModule::LOBBY_STATE_SETUP, CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT, guest.data);
    EnterStep(setup);
    EXPECT_EQ(setup.GetData().pInviteCodePanel, nullptr);
}

TEST(LobbySetupStepsTest, TheOpponentsOnlineStateStandsOnItsHalfWhereTheRulesShowIt)
{
    const struct
    {
        uint8_t opponent;
        bool showRule, live, shown;
    } rows[] = {
        {1, true, true, true},
        {0, true, true, true},
        {1, false, true, false}, // the rules do not ask for it
        {1, true, false, false}, // nobody live to be online
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "opponent " << int{row.opponent} << " rule " << row.showRule << " live "
                                        << row.live);
        SLobbySetupStage stage(2);
        stage.side.lobby->opponentIndex = row.opponent;
        stage.side.lobby->players[row.opponent].stats.BRID = "opponent-account";
        stage.side.rules.ShowOpponentOnlineStatus = row.showRule;
        stage.side.rules.HasLiveOpponent = row.live;
        CLobbyModule_Setup setup(CLobbyModule::LOBBY_STATE_SETUP, CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT,
                                 stage.data);
        EnterStep(setup);
        const CPlayerOnlineStatusText* status = setup.GetData().pOpponentOnlineStatus;
        if (!row.shown)
        {
            EXPECT_EQ(status, nullptr);
            continue;
        }
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->GetUserId(), "opponent-account");
        EXPECT_EQ(status->GetParent(), &stage.top);
        // By the centre (the panel's origin) on the opponent's side, its words running away from it.
        const float x = status->GetX();
        const bool opponentRight = row.opponent == 1;
        EXPECT_NEAR(std::abs(x), 45.0f, 0.5f);
        EXPECT_EQ(x > 0.0f, opponentRight);
        EXPECT_EQ(status->GetAlignmentX(), opponentRight ? SPRITE_ALIGNMENT_LEFT : SPRITE_ALIGNMENT_RIGHT);
    }
}

TEST(LobbySetupStepsTest, TheEnergyIsShownUnlessTheLobbyCostsNoEnergy)
{
    for (bool free : {true, false})
    {
        SCOPED_TRACE(free);
        SLobbySetupStage stage(2);
        stage.side.rules.CanRollLottery = !free;
        stage.side.rules.CostToRollLottery = free ? 0 : 2;
        stage.side.rules.CanSkipMap = false;
        stage.side.rules.CanSpy = false;
        CLobbyModule_Setup setup(CLobbyModule::LOBBY_STATE_SETUP, CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT,
                                 stage.data);
        EnterStep(setup);
        EXPECT_EQ(setup.GetData().pEnergyDisplay != nullptr, !free);
    }
}

TEST(LobbySetupStepsTest, TheQuitQuestionNamesWhatLeavingCostsOnceTheWaitingIsOver)
{
    const struct
    {
        const char* what;
        uint32_t entryCost;
        int32_t costToQuit;
        int32_t state;
        const char* message;
    } rows[] = {
        {"still waiting", 30, 5, CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT,
         "Are you sure you want to quit the lobby?"},
        {"a paid room", 30, 5, CLobbyModule::LOBBY_STATE_LOADOUT,
         "Are you sure you want to quit the lobby? This will count as a loss and you will lose the 30 Medallions you "
         "paid in for this Arena game!"},
        {"a quit cost", 0, 5, CLobbyModule::LOBBY_STATE_MAP,
         "Are you sure you want to quit the lobby? This will cost you 5 energy and count as a loss in your stats"},
        {"nothing to lose", 0, 0, CLobbyModule::LOBBY_STATE_LOADOUT, "Are you sure you want to quit the lobby?"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        CLobbyScreenWorld lobby(row.entryCost, 0);
        lobby.profile.Medallions = 100;
        lobby.Open(lobby.Record());
        lobby.Rules().CostToQuit = row.costToQuit;
        lobby.Lobby().lobbyState = row.state;
        EXPECT_EQ(lobby.screen.GetQuitConfirmMessage(), row.message);
    }
}

TEST(LobbySetupStepsTest, TheBackOutTakesThePanelsOffScreenInHalfASecond)
{
    SLobbySetupStage stage(2);
    CLobbyModule_BackOut backOut(CLobbyModule::LOBBY_STATE_LEAVE, CLobbyModule::LOBBY_STATE_NONE, stage.data);
    EnterStep(backOut);
    SGameTime frame;
    frame.fDeltaTime = 0.1f;
    for (int i = 0; i < 4; ++i)
        backOut.Process(frame);
    EXPECT_EQ(backOut.GetStatus(), CLobbyModule::STATUS_LEAVING);
    backOut.Process(frame);
    EXPECT_EQ(backOut.GetStatus(), CLobbyModule::STATUS_FINISHED);
    const float height = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    EXPECT_EQ(stage.top.GetY(), -height);
    EXPECT_EQ(stage.bottom.GetY(), height);
}

TEST(LobbySetupStepsTest, APlayerAloneReachesAPracticeMatchFromTheTrainingBuilder)
{
    CLobbyScreenWorld lobby(0, 0, 4, "Training");
    lobby.world.Write("Assets/JSON/GameModeDefinitions/Modes/Training.mode",
                      nlohmann::json::parse(R"({"LobbyRules": {"HasLiveOpponent": false, "UseTimer": false,
                          "WaitOnClientJoin": false, "AwardLossOnQuit": false, "OpponentName": "Trainer"}})"));
    lobby.bag.m_pFileIO = lobby.world.fileIO.get();
    SLobbyRulesResult rules = CLobbyDataBuilder::BuildLobbyRules(&lobby.bag, 4, 0, true, Tournament::STournamentData());
    ASSERT_NE(rules.rules, nullptr);
    EXPECT_FALSE(rules.rules->HasLiveOpponent);
    lobby.Open(CLobbyDataBuilder::BuildTrainingLobbyData(&lobby.bag, rules.rules.get(), "", 4, 0, false, false, ""));
    ASSERT_NE(lobby.screen.GetLobbyData(), nullptr);
    EXPECT_EQ(lobby.Lobby().players[1].stats.Name, "Trainer");

    // No one to wait for: the lobby settles a map and offers the loadout; the player fills it and
    // readies up.
    ASSERT_TRUE(RunLobbyUntilState(lobby, CLobbyModule::LOBBY_STATE_LOADOUT));
    EXPECT_FALSE(lobby.Lobby().mapName.empty());
    lobby.Frame(0.05f);
    auto* loadout = dynamic_cast<CLobbyModule_TowerSelect*>(lobby.screen.GetModule());
    ASSERT_NE(loadout, nullptr);
    // The step's corner buttons slide in before it takes the Ready.
    for (int i = 0; i < 40 && loadout->GetStatus() == CLobbyModule::STATUS_ENTERING; ++i)
        lobby.Frame(0.05f);
    ASSERT_EQ(loadout->GetStatus(), CLobbyModule::STATUS_INTERACTIVE);
    const std::vector<uint64_t> owned = loadout->GetOwnedCandidateTowers();
    ASSERT_GE(owned.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        loadout->AddLoadoutTower(owned[i], true, true, true);
    CBaseButton ready(nullptr, "Ready", false);
    lobby.screen.HandleButton(&ready);
    for (int i = 0; i < 100 && lobby.screen.GetModule(); ++i)
        lobby.Frame(0.05f);
    EXPECT_TRUE(lobby.screen.HasGameStarted());
    EXPECT_EQ(lobby.Lobby().lobbyState, CLobbyModule::LOBBY_STATE_START_GAME);
    EXPECT_EQ(lobby.screen.GetMessagesShown(), 0);
}
} // namespace

TEST(LobbySetupStepsTest, ClosingTheLobbyTellsMatchmakingOnceThatItsMatchIsOver)
{
    struct SFinished : CObserver<MatchmakingEvents::CFinishedMatchEvent>
    {
        void HandleEvent(MatchmakingEvents::CFinishedMatchEvent* event) override { seen.push_back(*event); }
        std::vector<MatchmakingEvents::CFinishedMatchEvent> seen;
    };
    for (const bool leaveThroughTheMenuRoad : {false, true})
    {
        SCOPED_TRACE(leaveThroughTheMenuRoad ? "left through the way back" : "closed while a step runs");
        CLobbyScreenWorld lobby;
        SFinished finished;
        finished.Subscribe(&lobby.events);
        lobby.Open(lobby.Record());
        ASSERT_TRUE(RunLobbyUntilState(lobby, CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT));
        if (leaveThroughTheMenuRoad)
        {
            // The opponent is lost, its OK is pressed, and the leave step runs out.
            lobby.Frame(0.05f);
            lobby.Lobby().hadOpponent = true;
            lobby.Lobby().opponentPresent = false;
            ASSERT_TRUE(RunLobbyUntilState(lobby, CLobbyModule::LOBBY_STATE_LEAVE));
            for (int i = 0; i < 400 && lobby.screen.GetModule() != nullptr; ++i)
                lobby.Frame(0.05f);
            EXPECT_EQ(lobby.screen.GetModule(), nullptr);
            EXPECT_EQ(finished.seen.size(), 1u) << "the way back reports it";
        }
        lobby.screen.Uninit();
        lobby.screen.Uninit();
        ASSERT_EQ(finished.seen.size(), 1u);
        EXPECT_TRUE(finished.seen[0].m_bMatchFinished);
        EXPECT_EQ(finished.seen[0].m_Match.m_MatchID, "match-1");
        finished.Subscribe(nullptr);
    }
}

TEST(LobbySetupStepsTest, TheLobbyPlaysItsMusicAndNamesTheRoomAsThePlayersStateUntilItReturnsToTheMenu)
{
    struct SScreens : CObserver<CEvent_ScreenChange>
    {
        void HandleEvent(CEvent_ScreenChange* event) override { seen.push_back(event->m_sScreen); }
        std::vector<std::string> seen;
    };
    C_GameMusicManager::DestroyInstance();
    {
        CLobbyScreenWorld lobby;
        SScreens screens;
        screens.Subscribe(&lobby.events);
        lobby.Open(lobby.Record());
        EXPECT_EQ(C_GameMusicManager::Instance()->GetCurrentTrack(), "musicTowerSelect.mp3");
        EXPECT_EQ(screens.seen, std::vector<std::string>{"Arena_Bronze"}) << "the room cards count this state";

        // The opponent is lost, and the way back runs out.
        ASSERT_TRUE(RunLobbyUntilState(lobby, CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT));
        lobby.Frame(0.05f);
        lobby.Lobby().hadOpponent = true;
        lobby.Lobby().opponentPresent = false;
        ASSERT_TRUE(RunLobbyUntilState(lobby, CLobbyModule::LOBBY_STATE_LEAVE));
        for (int i = 0; i < 400 && lobby.screen.GetModule() != nullptr; ++i)
            lobby.Frame(0.05f);
        ASSERT_EQ(lobby.screen.GetModule(), nullptr);
        EXPECT_EQ(C_GameMusicManager::Instance()->GetCurrentTrack(), "musicMain.mp3");
        EXPECT_EQ(screens.seen, (std::vector<std::string>{"Arena_Bronze", "menu"}));
        screens.Subscribe(nullptr);
    }
    C_GameMusicManager::DestroyInstance();
}

namespace
{
// A private host with the code "KX42", waiting for a guest who has not joined yet.
bool OpenPrivateHostAwaitingItsGuest(CLobbyScreenWorld& lobby)
{
    SLobbyScreenData* record = lobby.Record();
    record->isPrivate = true;
    record->opponentConnected = false;
    record->matchCode = "KX42";
    record->players[1].stats.Name.clear();
    lobby.Open(record);
    if (!RunLobbyUntilState(lobby, CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT))
        return false;
    for (int i = 0; i < 3; ++i)
        lobby.Frame(0.05f);
    return true;
}

} // namespace

TEST(LobbySetupStepsTest, APrivateHostsCodeGivesWayToTheCardOfTheGuestWhoJoins)
{
    CLobbyScreenWorld lobby;
    ASSERT_TRUE(OpenPrivateHostAwaitingItsGuest(lobby));
    const SLobbyModuleData& data = lobby.screen.GetModule()->GetData();
    ASSERT_NE(data.pInviteCodePanel, nullptr);
    ASSERT_NE(data.pPlayerCards[1], nullptr);
    EXPECT_TRUE(data.pInviteCodePanel->m_bVisible);
    EXPECT_FALSE(data.pPlayerCards[1]->m_bVisible);
    EXPECT_TRUE(data.pCardButtons[1]->IsDisabled());
    EXPECT_FALSE(data.pInviteButton->IsDisabled());

    // The guest joins and its lobby loads: its card, with its name, takes the code's place.
    SLobbyData& joined = lobby.Lobby();
    joined.players[1].stats.Name = "Wren";
    joined.players[1].stats.Wins = 3;
    joined.opponentPresent = true;
    joined.hadOpponent = true;
    joined.opponentLobbyLoaded = true;
    lobby.Frame(0.05f);
    const SLobbyModuleData& now = lobby.screen.GetModule()->GetData();
    EXPECT_FALSE(now.pInviteCodePanel->m_bVisible);
    EXPECT_TRUE(now.pInviteButton->IsDisabled());
    EXPECT_TRUE(now.pPlayerCards[1]->m_bVisible);
    EXPECT_EQ(now.pPlayerCards[1]->GetName(), "Wren");
    EXPECT_FALSE(now.pPlayerCards[1]->IsAwaitingShown());
    EXPECT_FALSE(now.pCardButtons[1]->IsDisabled());
}

TEST(LobbySetupStepsTest, ACustomRoomsGuestWaitsForTheHostsRoomAndIsShownItsRuleSet)
{
    CLobbyScreenWorld lobby;
    lobby.rooms.RebuildCache(nlohmann::json::array({{{"name", "Club_7"},
                                                     {"gameMode", "Arena"},
                                                     {"roomTypes", {"Custom"}},
                                                     {"enabled", true},
                                                     {"hidden", false},
                                                     {"RuleSet", "Default"},
                                                     {"ImageIndex", 0}}})
                                 .get<JSONArray>(),
                             true);
    lobby.Open(lobby.Record(0)); // the local player joins the host's club room
    ASSERT_TRUE(lobby.screen.GetModule() != nullptr);
    ASSERT_TRUE(RunLobbyUntilState(lobby, CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT));
    lobby.Lobby().opponentLobbyLoaded = true;
    lobby.Lobby().opponentPresent = true;
    for (int i = 0; i < 5; ++i)
        lobby.Frame(0.05f);
    EXPECT_EQ(lobby.screen.GetModule()->GetLobbyState(), CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT)
        << "the guest left the wait without the host's room";
    EXPECT_NE(lobby.screen.GetLastPopupName(), "RuleSetInfoScreen");

    // The host's room arrives: the guest is shown what it now plays by, and goes on.
    lobby.Lobby().hostDataReceived = true;
    lobby.Frame(0.05f);
    EXPECT_EQ(lobby.screen.GetLastPopupName(), "RuleSetInfoScreen");
    EXPECT_EQ(lobby.screen.GetModule()->GetStatus(), CLobbyModule::STATUS_LEAVING);
    EXPECT_EQ(lobby.screen.GetModule()->GetData().pLobbyRules, lobby.screen.GetLobbyRules());
}

namespace
{
// A clipboard the test can read.
class CClipboardRecorder : public CHeadlessPlatformSystem
{
public:
    CClipboardRecorder() { CCore::SetPlatformSystem(this); }
    ~CClipboardRecorder() override { CCore::SetPlatformSystem(nullptr); }
    CClipboardRecorder(const CClipboardRecorder&) = delete;
    CClipboardRecorder& operator=(const CClipboardRecorder&) = delete;
    void SetClipboardText(const std::string& text) override { copied.push_back(text); }
    std::vector<std::string> copied;
};
} // namespace

TEST(LobbySetupStepsTest, APrivateHostsInviteOpensTheInvitationAndCopyCopiesTheCodeUntilTheGuestComes)
{
    CClipboardRecorder clipboard;
    CLobbyScreenWorld lobby;
    ASSERT_TRUE(OpenPrivateHostAwaitingItsGuest(lobby));
    const SLobbyModuleData& data = lobby.screen.GetModule()->GetData();
    ASSERT_NE(data.pInviteButton, nullptr);
    ASSERT_NE(data.pCopyCodeButton, nullptr);

    const int asked = lobby.screen.GetPopupsAsked();
    lobby.screen.HandleButton(data.pInviteButton);
    EXPECT_EQ(lobby.screen.GetPopupsAsked(), asked + 1);
    EXPECT_EQ(lobby.screen.GetLastPopupName(), "PrivateGameInviteScreen");
    lobby.screen.HandleButton(data.pCopyCodeButton);
    EXPECT_EQ(clipboard.copied, (std::vector<std::string>{"KX42"}));

    // Once the guest is there, neither does anything.
    SLobbyData& joined = lobby.Lobby();
    joined.opponentPresent = true;
    joined.hadOpponent = true;
    joined.opponentLobbyLoaded = true;
    lobby.Frame(0.05f);
    const int before = lobby.screen.GetPopupsAsked();
    lobby.screen.HandleButton(data.pInviteButton);
    lobby.screen.HandleButton(data.pCopyCodeButton);
    EXPECT_EQ(lobby.screen.GetPopupsAsked(), before);
    EXPECT_EQ(clipboard.copied.size(), 1u);
}
