// The end-of-match screen: the scene its record builds, the sub-states it runs through after Show,
// the back key and the buttons.
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Analytics/IAnalytics.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Events/CannedChatMessageEvent.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Objects/Chat/CannedChatChoices.h"
#include "Game/Objects/Chat/CannedChatMessageDisplay.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/EndGame/EndGameScreen.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/Game/Objects/Chat/ChatPackFixture.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"
#include "tests/Support/AnalyticsRecorder.h"

namespace
{
class EndGameScreenTest : public ::testing::Test
{
protected:
    ~EndGameScreenTest() override { delete end; }

    CEndGameScreen* Build(const SEndGameScreenData& data)
    {
        delete end;
        CQuibsBaseScreen* made = GetScreenForParadigm("EndGameScreen", UIParadigm_Tablet, &world.bag);
        end = dynamic_cast<CEndGameScreen*>(made);
        EXPECT_NE(end, nullptr) << "\"EndGameScreen\" is not in the screen list";
        if (end == nullptr)
        {
            delete made;
            return nullptr;
        }
        end->CopyFrom(world.bag);
        // The screen copies its record, as the popup queue hands it over.
        SEndGameScreenData record = data;
        end->Init(&record);
        return end;
    }
    // Frames of 1/60 s until the sub-state is reached (or ten seconds pass); the time it took.
    float RunUntil(CEndGameScreen::eSubState state)
    {
        float elapsed = 0.0f;
        SGameTime time;
        time.fDeltaTime = 1.0f / 60.0f;
        while (end->GetSubState() != state && elapsed < 10.0f)
        {
            end->Process(time);
            elapsed += time.fDeltaTime;
        }
        return elapsed;
    }
    // The button presses the screen reported, in order.
    std::vector<CAnalyticsRecorder::Pairs> Presses() const { return analytics.PairsOf("endGameButtonPressed"); }

    CAnalyticsRecorder analytics{"end-screen-test"};
    CGameScreenWorld world;
    CEndGameScreen* end = nullptr;
};

SEndGameScreenData Record(bool won, bool live)
{
    SEndGameScreenData data;
    data.won = won;
    data.liveMatch = live;
    data.normalEnd = true;
    data.opponent.stats.Name = "Brannock";
    return data;
}
} // namespace

TEST_F(EndGameScreenTest, AWinSpellsSevenLettersAndADefeatSixWithTwoLoopingSkulls)
{
    struct SCase
    {
        bool won;
        size_t letters;
        float firstX;
        size_t skulls;
    };
    for (const SCase& row : {SCase{true, 7, -100.0f, 0}, SCase{false, 6, -80.0f, 2}})
    {
        CEndGameScreen* screen = Build(Record(row.won, false));
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->GetTitleLetters().size(), row.letters) << row.won;
        // Each item sits in its popping wrapper, which carries its place.
        EXPECT_FLOAT_EQ(screen->GetTitleLetters().front()->GetParent()->GetXY().x, row.firstX) << row.won;
        const float lastX = row.won ? 203.0f - 100.0f : 162.0f - 80.0f;
        EXPECT_FLOAT_EQ(screen->GetTitleLetters().back()->GetParent()->GetXY().x, lastX) << row.won;
        ASSERT_EQ(screen->GetTitleSkulls().size(), row.skulls);
        for (CBasePositionableObject* skull : screen->GetTitleSkulls())
            EXPECT_NE(dynamic_cast<CCompoundSprite*>(skull), nullptr);
    }
}

TEST_F(EndGameScreenTest, RewardsOfNothingShowNoDisplayAndAReturnToTheLobbyShowsOnlyTheTitle)
{
    struct SCase
    {
        const char* what;
        uint32_t points;
        uint32_t medallions;
        bool lobby;
        bool ghost;
        bool pointsShown;
        bool medallionsShown;
        bool titleMedallions;
        std::vector<std::string> buttons;
    };
    const SCase cases[] = {
        {"no rewards", 0, 0, false, false, false, false, false, {"Home", "Upgrades"}},
        {"both rewards", 20, 3, false, false, true, true, false, {"Home", "Upgrades"}},
        {"points only", 20, 0, false, false, true, false, false, {"Home", "Upgrades"}},
        {"won ghost match", 0, 3, false, true, false, true, true, {"Home"}},
        {"back to the lobby", 20, 3, true, false, false, false, false, {}},
    };
    for (const SCase& row : cases)
    {
        SEndGameScreenData data = Record(true, false);
        data.battlePointsEarned = row.points;
        data.medallionsEarned = row.medallions;
        data.returnToLobbyAfterGame = row.lobby;
        data.ghostMatch = row.ghost;
        data.medallionsInTitle = row.ghost;
        CEndGameScreen* screen = Build(data);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->GetPointsDisplay() != nullptr, row.pointsShown) << row.what;
        EXPECT_EQ(screen->GetMedallionsDisplay() != nullptr, row.medallionsShown) << row.what;
        EXPECT_EQ(screen->GetTitleMedallionsDisplay() != nullptr, row.titleMedallions) << row.what;
        EXPECT_EQ(screen->GetNames() != nullptr, !row.lobby) << row.what;
        for (const char* name : {"Home", "Upgrades", "Report"})
        {
            const bool expected = std::find(row.buttons.begin(), row.buttons.end(), name) != row.buttons.end();
            EXPECT_EQ(screen->GetButton(name) != nullptr, expected) << row.what << ": " << name;
        }
    }
}

TEST_F(EndGameScreenTest, TheWaitingStateComesAfterTheTitleAndLaterInALiveMatch)
{
    struct SCase
    {
        bool live;
        float expected;
    };
    for (const SCase& row : {SCase{false, 2.75f}, SCase{true, 3.25f}})
    {
        CEndGameScreen* screen = Build(Record(true, row.live));
        ASSERT_NE(screen, nullptr);
        screen->Show();
        EXPECT_EQ(screen->GetSubState(), CEndGameScreen::eSub_Darken);
        // Nothing answers the back key before the wait.
        EXPECT_FALSE(screen->HandleBackButton());
        const float took = RunUntil(CEndGameScreen::eSub_Waiting);
        EXPECT_NEAR(took, row.expected, 0.1f) << (row.live ? "live" : "not live");
        EXPECT_TRUE(Presses().empty());
        EXPECT_TRUE(screen->GetLeaveDestination().empty());
    }
}

TEST_F(EndGameScreenTest, AMatchThatReturnsToTheLobbyLeavesByItselfAfterTheTitle)
{
    struct SCase
    {
        const char* what;
        bool tournament;
        bool returnToTournament;
        const char* destination;
    };
    const SCase cases[] = {
        {"lobby", false, false, "Lobby"},
        {"tournament record", true, false, "Tournament"},
        {"defeat back to the tournament", false, true, "Tournament"},
    };
    for (const SCase& row : cases)
    {
        SEndGameScreenData data = Record(false, true);
        data.returnToLobbyAfterGame = true;
        data.returnToTournament = row.returnToTournament;
        if (row.tournament)
            data.tournament.id = "cup";
        CEndGameScreen* screen = Build(data);
        ASSERT_NE(screen, nullptr);
        screen->Show();
        const float took = RunUntil(CEndGameScreen::eSub_Leave);
        EXPECT_NEAR(took, 2.5f, 0.1f) << row.what;
        EXPECT_EQ(screen->GetLeaveDestination(), row.destination) << row.what;
    }
}

TEST_F(EndGameScreenTest, TheBackKeyWhileWaitingLeavesForHomeAndSaysWhichScreenItWas)
{
    struct SCase
    {
        bool won;
        const char* screenName;
    };
    for (const SCase& row : {SCase{true, "WinScreen"}, SCase{false, "GameOverScreen"}})
    {
        analytics.events.clear();
        CEndGameScreen* screen = Build(Record(row.won, false));
        ASSERT_NE(screen, nullptr);
        screen->Show();
        RunUntil(CEndGameScreen::eSub_Waiting);
        EXPECT_TRUE(screen->HandleBackButton());
        EXPECT_EQ(screen->GetSubState(), CEndGameScreen::eSub_Leave);
        EXPECT_EQ(screen->GetLeaveDestination(), "Home");
        ASSERT_EQ(Presses().size(), 1u);
        EXPECT_EQ(Presses()[0].at("button"), "Home");
        EXPECT_EQ(Presses()[0].at("screen"), row.screenName);
    }
}

TEST_F(EndGameScreenTest, AReportIsConfirmedOnceAndThenTheButtonIsGone)
{
    CEndGameScreen* screen = Build(Record(false, true));
    ASSERT_NE(screen, nullptr);
    CFlashingButton* report = screen->GetButton("Report");
    ASSERT_NE(report, nullptr);
    CFlashingButton confirm(nullptr, "ReportPlayer_Confirm", CVec2(), nullptr, false, "");
    screen->HandleButton(&confirm);
    EXPECT_TRUE(report->IsDisabled());
    EXPECT_FALSE(report->m_bVisible);

    // Upgrades leaves for the shop.
    CFlashingButton* upgrades = screen->GetButton("Upgrades");
    ASSERT_NE(upgrades, nullptr);
    screen->HandleButton(upgrades);
    EXPECT_EQ(screen->GetLeaveDestination(), "Upgrades");
    EXPECT_EQ(screen->GetSubState(), CEndGameScreen::eSub_Leave);
}

namespace
{
// The text of the new-items badge on the button (a sprite child carrying a count), or "" without
// a badge.
std::string NewItemsBadgeText(const CBasePositionableObject& button)
{
    for (const CBasePositionableObject& child : button.GetChildren())
    {
        if (dynamic_cast<const CSprite*>(&child) == nullptr)
            continue;
        for (const CBasePositionableObject& inner : child.GetChildren())
        {
            if (const auto* text = dynamic_cast<const CTextObject*>(&inner))
                return text->GetText();
        }
    }
    return "";
}
} // namespace

TEST_F(EndGameScreenTest, TheUpgradesButtonCarriesTheCountOfNewItemsToSee)
{
    const std::vector<int> counts = {0, 1, 3};
    for (int items : counts)
    {
        world.profile.New.clear();
        for (int item = 0; item < items; ++item)
            world.profile.AddNewItemToSee("Tower" + std::to_string(item), 1);
        // Features not yet seen count as new items too.
        const uint32_t count = world.profile.GetNewItemsToViewCount();
        ASSERT_GE(count, static_cast<uint32_t>(items));
        CEndGameScreen* screen = Build(Record(true, false));
        ASSERT_NE(screen, nullptr);
        const CFlashingButton* upgrades = screen->GetButton("Upgrades");
        ASSERT_NE(upgrades, nullptr) << items;
        EXPECT_EQ(NewItemsBadgeText(*upgrades), count > 0 ? std::to_string(count) : std::string()) << items;
    }
    world.profile.New.clear();
}

TEST_F(EndGameScreenTest, ShownOverTheHudItLeavesTheHudOnlyItsQuitForGood)
{
    CGameHudScreen hud("GameHudScreen", &world.bag);
    auto* shown = dynamic_cast<CEndGameScreen*>(GetScreenForParadigm("EndGameScreen", UIParadigm_Tablet, &world.bag));
    ASSERT_NE(shown, nullptr);
    SEndGameScreenData record = Record(false, false);
    hud.Load(shown, &record, -5.0f, SCREEN_FLAG_NO_AUTO_SHOW);
    EXPECT_EQ(hud.GetBlockButtonSelectionCount(), 0) << "nothing is blocked before it shows";
    shown->Show();
    EXPECT_EQ(hud.GetBlockButtonSelectionCount(), 1);
    EXPECT_EQ(hud.m_sAllowedButton, "Quit");
    // The result runs its course without giving the HUD back.
    SGameTime time;
    time.fDeltaTime = 1.0f / 60.0f;
    for (int frame = 0; frame < 300; ++frame)
        shown->Process(time);
    EXPECT_EQ(shown->GetSubState(), CEndGameScreen::eSub_Waiting);
    EXPECT_EQ(hud.GetBlockButtonSelectionCount(), 1);
}

TEST_F(EndGameScreenTest, TheBackKeyWithTheChatOpenClosesTheChatFirstAndThenLeavesForHome)
{
    CCannedChatDataList packs;
    LoadTestChatPacks(packs);
    world.bag.m_pCannedChatDataList = &packs;
    CEndGameScreen* screen = Build(Record(true, true));
    ASSERT_NE(screen, nullptr);
    screen->Show();
    RunUntil(CEndGameScreen::eSub_Waiting);
    CCannedChatChoices* chat = screen->GetChatChoices();
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->IsEnabled()) << "a live match enables the chat as the buttons slide in";

    // The icon's pop ends and a press opens the fan.
    chat->GetIconPopper()->SetPoppingState(POPPED_IN);
    SButtonCB cb;
    chat->ButtonPressed(chat->GetIconButton(), cb);
    ASSERT_TRUE(chat->IsOpen());

    EXPECT_TRUE(screen->HandleBackButton());
    EXPECT_EQ(screen->GetSubState(), CEndGameScreen::eSub_Waiting) << "the first press only closes the chat";
    EXPECT_TRUE(Presses().empty());

    EXPECT_TRUE(screen->HandleBackButton());
    EXPECT_EQ(screen->GetSubState(), CEndGameScreen::eSub_Leave);
    EXPECT_EQ(screen->GetLeaveDestination(), "Home");
    ASSERT_EQ(Presses().size(), 1u);
    EXPECT_EQ(Presses()[0].at("button"), "Home");
    world.bag.m_pCannedChatDataList = nullptr;
}

TEST_F(EndGameScreenTest, ChatAfterTheMatchShowsEachPlayersLineByTheirBannerAndSendsOnlyTheLocalOne)
{
    CCannedChatDataList packs;
    LoadTestChatPacks(packs);
    world.bag.m_pCannedChatDataList = &packs;
    for (const bool won : {true, false})
    {
        world.sent.clear();
        CEndGameScreen* screen = Build(Record(won, true));
        ASSERT_NE(screen, nullptr);
        const CGlobalVariables* globals = CGlobalVariables::Instance();
        const CVec2 winnerSide(globals->screenWidth / 2.0f - 10.0f, globals->screenHeight / 2.0f - 40.0f);
        const CVec2 loserSide(globals->screenWidth / 2.0f + 10.0f, globals->screenHeight / 2.0f + 40.0f);
        EXPECT_EQ(screen->GetChatDisplay(true)->GetXY(), won ? winnerSide : loserSide) << won;
        EXPECT_EQ(screen->GetChatDisplay(false)->GetXY(), won ? loserSide : winnerSide) << won;
        EXPECT_FALSE(screen->GetChatChoices()->IsEnabled()) << "disabled until the buttons are in";

        CEventManager::SendEvent(&world.events, std::make_unique<CCannedChatMessageEvent>(0, 8));
        EXPECT_EQ(screen->GetChatDisplay(true)->GetShownText(), "Good game!");
        SCannedChatMessage payload;
        payload.pack = 0;
        payload.message = 5;
        CEventManager::SendEvent(&world.events, std::make_unique<CGameNetworkEvent<eNET_CannedChatMessage>>(&payload));
        EXPECT_EQ(screen->GetChatDisplay(false)->GetShownText(), "Well played!");
        const auto sent = world.Sent<SCannedChatMessage>();
        ASSERT_EQ(sent.size(), 1u) << won;
        EXPECT_EQ(sent[0].message, 8u);
    }
    delete end;
    end = nullptr;
    world.bag.m_pCannedChatDataList = nullptr;
}

TEST_F(EndGameScreenTest, WithoutALiveOpponentTheChatStaysDisabled)
{
    CEndGameScreen* screen = Build(Record(true, false));
    ASSERT_NE(screen, nullptr);
    screen->Show();
    RunUntil(CEndGameScreen::eSub_Waiting);
    ASSERT_NE(screen->GetChatChoices(), nullptr);
    EXPECT_FALSE(screen->GetChatChoices()->IsEnabled());
}
