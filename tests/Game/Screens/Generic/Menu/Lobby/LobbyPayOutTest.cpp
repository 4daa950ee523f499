// The pay-out step: who is told they won, whose medallions count up and from where, what analytics
// hear of it, and when the step offers Quit or moves on by itself.
#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/PlayerCard.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/LobbyScreenWorld.h"

namespace
{
// A set-up display over bare panels in a paid room, the local player hosting (index 0).
struct SPayOutStage
{
    explicit SPayOutStage(uint32_t payout) : side(1, MakeRoom(payout), SLobbyRulesInfo())
    {
        for (CBasePositionableObject* panel : {&top, &bottom, &left, &right})
            panel->SetParent(&root);
        side.bag.m_pPlayerProfile = &profile;
        data.pPointers = &side.bag;
        data.pLobbyData = side.lobby.get();
        data.pLobbyRules = &side.rules;
        data.pRoom = &side.room;
        data.pTopPanel = &top;
        data.pBottomPanel = &bottom;
        data.pLeftPanel = &left;
        data.pRightPanel = &right;
    }
    ~SPayOutStage()
    {
        for (CBasePositionableObject* panel : {&top, &bottom, &left, &right})
        {
            panel->DeleteChildren();
            panel->SetParent(nullptr);
        }
        side.bag.m_pPlayerProfile = nullptr;
    }
    static RoomInfo MakeRoom(uint32_t payout)
    {
        RoomInfo room;
        room.name = "Arena_Bronze";
        room.gameMode = 2;
        room.entryCost = 10;
        room.payout = payout;
        return room;
    }
    // The display the set-up step leaves for the later steps.
    SLobbyModuleData BuildDisplay()
    {
        CLobbyModule_Setup setup(CLobbyModule::LOBBY_STATE_SETUP, CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT, data);
        setup.Enter();
        return setup.GetData();
    }
    SLobbyData& Lobby() { return *side.lobby; }

    CAnalyticsRecorder analytics{"lobby-test"};
    CPlayerProfileV1 profile;
    SLobbySide side;
    CBasePositionableObject root, top, bottom, left, right;
    SLobbyModuleData data;
};

void RunPayOut(CLobbyModule_PayOut& step, float seconds)
{
    SGameTime frame;
    frame.fDeltaTime = 0.05f;
    for (float t = 0.0f; t < seconds; t += frame.fDeltaTime)
        step.Process(frame);
}
} // namespace

TEST(LobbyPayOutTest, TheWinnerIsToldAndTheirMedallionsCountUpByThePrize)
{
    const struct
    {
        const char* what;
        int32_t winner;
        bool localQuit;
        uint64_t localMedallions;
        uint64_t opponentMedallions;
        const char* message; // a part of the message line
        const char* wonGame;
        size_t countingSide;
        long long countFrom;
        long long countTo;
        const char* cup;
    } rows[] = {
        {"the opponent left", 0, false, 100, 40, "You win the 25 Medallion prize", "1", 0, 75, 100,
         "lobby_medallions_cup_win_left.json"},
        {"the local player left", 1, true, 100, 40, "Your opponent wins the 25 Medallion prize", "0", 1, 15, 40,
         "lobby_medallions_cup_win_right.json"},
        {"fewer medallions than the prize", 0, false, 10, 40, "You win the 25", "1", 0, 0, 10,
         "lobby_medallions_cup_win_left.json"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        SPayOutStage stage(25);
        stage.profile.Medallions = row.localMedallions;
        stage.Lobby().players[1].stats.MedallionsCurrent = row.opponentMedallions;
        stage.Lobby().winnerIndex = row.winner;
        stage.Lobby().localPlayerQuit = row.localQuit;
        const SLobbyModuleData display = stage.BuildDisplay();
        ASSERT_NE(display.pCardMedallionDisplays[row.countingSide], nullptr);

        CLobbyModule_PayOut payOut(CLobbyModule::LOBBY_STATE_PAY_OUT, CLobbyModule::LOBBY_STATE_LEAVE, display);
        payOut.Enter();

        ASSERT_NE(display.pMessageText, nullptr);
        EXPECT_NE(display.pMessageText->GetText().find(row.message), std::string::npos)
            << display.pMessageText->GetText();
        CValueDisplay* counter = display.pCardMedallionDisplays[row.countingSide];
        EXPECT_TRUE(counter->m_bVisible);
        EXPECT_EQ(counter->GetValue(), row.countFrom);
        EXPECT_EQ(counter->GetTargetValue(), row.countTo);
        EXPECT_EQ(payOut.GetCupLayout(), row.cup);
        ASSERT_EQ(stage.analytics.Count("endGame"), 1u);
        const auto pairs = stage.analytics.PairsOf("endGame")[0];
        EXPECT_EQ(pairs.at("won_game"), row.wonGame);
        EXPECT_EQ(pairs.at("end_reason"), "LobbyDisconnect");
        EXPECT_EQ(pairs.at("match_id"), "match-1");
        EXPECT_EQ(pairs.at("num_disconnects"), "1");
        // Only a player still in the lobby is offered Quit.
        EXPECT_EQ(payOut.GetQuitButton() != nullptr, !row.localQuit);
    }
}

TEST(LobbyPayOutTest, WithoutAWinnerTheCupPlaysButNothingCounts)
{
    SPayOutStage stage(25);
    stage.profile.Medallions = 100;
    stage.Lobby().winnerIndex = -1;
    const SLobbyModuleData display = stage.BuildDisplay();
    CLobbyModule_PayOut payOut(CLobbyModule::LOBBY_STATE_PAY_OUT, CLobbyModule::LOBBY_STATE_LEAVE, display);
    payOut.Enter();
    for (CValueDisplay* counter : display.pCardMedallionDisplays)
    {
        ASSERT_NE(counter, nullptr);
        EXPECT_FALSE(counter->m_bVisible);
        EXPECT_EQ(counter->GetValue(), counter->GetTargetValue());
    }
    EXPECT_EQ(payOut.GetCupLayout(), "lobby_medallions_cup_win_right.json");
    EXPECT_NE(payOut.GetData().pPayDisplay, nullptr);
}

TEST(LobbyPayOutTest, AfterAMatchTheStepSaysNothingOffersNoQuitAndMovesOnWhenTheCupIsDone)
{
    SPayOutStage stage(25);
    stage.Lobby().postGame = true;
    stage.Lobby().winnerIndex = 1;
    const SLobbyModuleData display = stage.BuildDisplay();
    CLobbyModule_PayOut payOut(CLobbyModule::LOBBY_STATE_PAY_OUT, CLobbyModule::LOBBY_STATE_REMATCH, display);
    payOut.Enter();
    EXPECT_EQ(display.pMessageText->GetText(), "");
    EXPECT_EQ(stage.analytics.Count("endGame"), 0u);
    EXPECT_EQ(payOut.GetQuitButton(), nullptr);
    EXPECT_FALSE(payOut.HandleBackButton());

    RunPayOut(payOut, CLobbyModule_PayOut::kPopSeconds + CLobbyModule_PayOut::kCupSeconds - 0.1f);
    EXPECT_NE(payOut.GetStatus(), CLobbyModule::STATUS_FINISHED) << "the cup is still playing";
    RunPayOut(payOut, 0.3f);
    EXPECT_EQ(payOut.GetStatus(), CLobbyModule::STATUS_FINISHED);
    EXPECT_EQ(payOut.GetNextLobbyState(), CLobbyModule::LOBBY_STATE_REMATCH);
}

TEST(LobbyPayOutTest, ALocalWinnerGetsAQuitButtonThatSlidesInAndLeavesOnAPressOrTheBackKey)
{
    for (bool byBackKey : {false, true})
    {
        SCOPED_TRACE(byBackKey ? "back key" : "Quit");
        SPayOutStage stage(25);
        stage.Lobby().winnerIndex = 0;
        const SLobbyModuleData display = stage.BuildDisplay();
        CLobbyModule_PayOut payOut(CLobbyModule::LOBBY_STATE_PAY_OUT, CLobbyModule::LOBBY_STATE_LEAVE, display);
        payOut.Enter();
        CFlashingButton* quit = payOut.GetQuitButton();
        ASSERT_NE(quit, nullptr);
        ASSERT_NE(quit->GetParent(), nullptr);
        EXPECT_LT(quit->GetParent()->GetX(), 0.0f) << "parked off screen to the left";

        // The step waits for the player once the cup is done and the button is in.
        RunPayOut(payOut, 5.0f);
        EXPECT_EQ(payOut.GetStatus(), CLobbyModule::STATUS_INTERACTIVE);
        EXPECT_EQ(quit->GetParent()->GetX(), 0.0f);

        if (byBackKey)
        {
            EXPECT_TRUE(payOut.HandleBackButton());
        }
        else
        {
            payOut.HandleButton(quit);
        }
        EXPECT_EQ(payOut.GetStatus(), CLobbyModule::STATUS_LEAVING);
        RunPayOut(payOut, CLobbyModule_PayOut::kQuitSlideSeconds + 0.1f);
        EXPECT_EQ(payOut.GetStatus(), CLobbyModule::STATUS_FINISHED);
        EXPECT_EQ(payOut.GetNextLobbyState(), CLobbyModule::LOBBY_STATE_LEAVE);
    }
}

TEST(LobbyPayOutTest, ThePrizeMessageNamesTheWinnerAndThePrize)
{
    EXPECT_EQ(CLobbyModule_PayOut::GetPrizeMessage(true, 40),
              "Lost connection to your opponent.\n\nYou win the 40 Medallion prize\nfor this Arena game!");
    EXPECT_EQ(CLobbyModule_PayOut::GetPrizeMessage(false, 40),
              "You have disconnected.\n\nYour opponent wins the 40 Medallion prize\nfor this Arena game.");
    EXPECT_EQ(CLobbyModule_PayOut::GetCountUpStart(100, 40), 60);
    EXPECT_EQ(CLobbyModule_PayOut::GetCountUpStart(30, 40), 0);
}
