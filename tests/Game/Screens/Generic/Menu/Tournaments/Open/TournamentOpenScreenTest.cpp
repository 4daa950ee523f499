// The open tournament screen: the page an open's state chooses, the pages' own manager updates,
// the back button's delay, leaving, and one press at a time.
#include <gtest/gtest.h>

#include <string>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenRules.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenSubScreen_Base.h"
#include "tests/Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreenFixture.h"

namespace
{
using Tournament::ETournamentState;

class TournamentOpenScreenTest : public TournamentOpenScreenFixture
{
protected:
    static std::string PageName(CTournamentOpenScreen* screen)
    {
        return screen->GetCurrentPage() != nullptr ? screen->GetCurrentPage()->GetName() : std::string();
    }
    size_t Confirmations()
    {
        std::list<CBaseScreen*> screens;
        manager->GetScreenListRecursive(screens);
        size_t count = 0;
        for (CBaseScreen* screen : screens)
            count += screen->GetName() == "ConfirmationScreen" && screen->GetState() != SCREEN_UNLOAD_REQUESTED ? 1 : 0;
        return count;
    }
};

TEST_F(TournamentOpenScreenTest, EntryClosedWithOnePlayerPendingShowsStagingAndAnActiveFirstQualifierShowsLive)
{
    // The band ended a minute ago; one of the two is still pending.
    Schedule({8, 8, 2}, 100, 5, -60000);
    CTournamentOpenScreen* screen = OpenOn(State({{"a", 2}, {"b", 1}}, 128, {{ETournamentState::Pending}, {}, {}}));
    EXPECT_EQ(PageName(screen), TournamentOpen::kStagingPage);
    // The first qualifier starts.
    Report(State({{"a", 2}, {"b", 1}}, 128, {{ETournamentState::Active}, {}, {}}));
    Run(1.0f);
    EXPECT_EQ(PageName(screen), TournamentOpen::kLivePage);
}

TEST_F(TournamentOpenScreenTest, TheSamePageNameTwiceKeepsThePage)
{
    Schedule({8, 8, 2});
    CTournamentOpenScreen* screen = OpenOn(State({{"a", 2}}));
    CTournamentOpenSubScreen_Base* page = screen->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    Report(State({{"a", 2}, {"b", 2}}));
    Run(0.5f);
    EXPECT_EQ(screen->GetCurrentPage(), page);
    EXPECT_EQ(screen->GetPendingPage(), nullptr);
    EXPECT_EQ(screen->GetHidingPage(), nullptr);
}

TEST_F(TournamentOpenScreenTest, AnUpdateForAnotherManagerOrWithAFailureLeavesThePageUntouched)
{
    Schedule({8, 8, 2});
    CTournamentOpenScreen* screen = OpenOn(State({{"a", 2}}));
    auto* page = dynamic_cast<CTournamentOpenSubScreen_StagingArea*>(screen->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPlayersText()->GetText(), "1/128 PLAYERS WAITING...");
    // A second player is in the manager's state, but the update names another manager.
    openManager->HandleViewResult({true, false, "", State({{"a", 2}, {"b", 2}})});
    TournamentSeason::CTournamentOpenManager other(bag.get());
    Tournament::COpenManagerUpdatedEvent foreign(&other, 0);
    page->HandleEvent(&foreign);
    EXPECT_EQ(page->GetPlayersText()->GetText(), "1/128 PLAYERS WAITING...");
    Tournament::COpenManagerUpdatedEvent failed(openManager.get(), 2);
    page->HandleEvent(&failed);
    EXPECT_EQ(page->GetPlayersText()->GetText(), "1/128 PLAYERS WAITING...");
    Tournament::COpenManagerUpdatedEvent own(openManager.get(), 0);
    page->HandleEvent(&own);
    EXPECT_EQ(page->GetPlayersText()->GetText(), "2/128 PLAYERS WAITING...");
}

TEST_F(TournamentOpenScreenTest, ABackDelayBringsBackInAfterItsSecondsUnlessAPageShowsItFirst)
{
    Schedule({8, 8, 2});
    // No state yet: no page to show the button.
    CTournamentOpenScreen* screen = OpenOpenScreen("TournamentsMenuScreen", 2.5f);
    Run(2.4f);
    EXPECT_FALSE(screen->GetBackButton()->m_bVisible);
    Run(0.4f);
    EXPECT_TRUE(screen->GetBackButton()->m_bVisible);
    EXPECT_FLOAT_EQ(screen->GetBackCountdown(), 0.0f);
}

TEST_F(TournamentOpenScreenTest, APageShownBeforeTheDelayBringsBackAtOnceAndEndsTheCountdown)
{
    Schedule({8, 8, 2});
    Report(State({{"a", 2}}));
    CTournamentOpenScreen* screen = OpenOpenScreen("TournamentsMenuScreen", 2.5f);
    Run(1.5f);
    ASSERT_NE(screen->GetCurrentPage(), nullptr);
    EXPECT_TRUE(screen->GetBackButton()->m_bVisible);
    EXPECT_FLOAT_EQ(screen->GetBackCountdown(), 0.0f);
}

TEST_F(TournamentOpenScreenTest, FromTheReplaysBackLeavesForTheTournamentBrowser)
{
    Schedule({8, 8, 2});
    Report(State({{"a", 2}}));
    Tournament::Session::ReturnToLMOTournament = true;
    auto data = std::make_unique<STournamentOpenScreenData>(openManager, "ReplaySelectScreen");
    data->fromReplays = true;
    auto* screen = Open<CTournamentOpenScreen>("TournamentOpenScreen", data.get());
    Run(2.0f);
    ASSERT_TRUE(screen->HandleBackButton());
    EXPECT_EQ(screen->GetReturnScreen(), "TournamentSelectScreen");
    EXPECT_FALSE(Tournament::Session::ReturnToLMOTournament) << "leaving for the browser forgets the replay";
    Run(1.0f);
    EXPECT_NE(menu->GetScreenRecursive("TournamentSelectScreen"), nullptr);
    EXPECT_EQ(menu->GetScreenRecursive("TournamentOpenScreen"), nullptr);
}

TEST_F(TournamentOpenScreenTest, TwoQuickPressesOfForwardAreHandledOnce)
{
    Schedule({8, 8, 2});
    SetTokens(50);
    CTournamentOpenScreen* screen = OpenOn(State({{"a", 2}}));
    ASSERT_TRUE(screen->GetForwardButton()->m_bVisible);
    Click(screen, screen->GetForwardButton());
    Click(screen, screen->GetForwardButton());
    Run(1.0f);
    EXPECT_EQ(Confirmations(), 1u);
}

// The player is never held on the open while its state is awaited: the back key and BACK leave
// for the hub, whether the answer is still on its way or never came.
struct SLeaveWhileWaiting
{
    const char* name;
    float waited; // seconds the screen runs without an answer
    bool byKey;   // the back key, else a click of BACK
    bool told;    // the player was told the open could not be loaded
};

TEST_F(TournamentOpenScreenTest, WithoutTheOpensStateTheBackKeyAndBackLeaveForTheHub)
{
    const float deadline = static_cast<float>(TournamentSeason::CTournamentOpenManager::kViewAnswerDeadlineSeconds);
    const SLeaveWhileWaiting cases[] = {
        {"the back key while the answer is on its way", 1.5f, true, false},
        {"BACK while the answer is on its way", 1.5f, false, false},
        {"the back key once the answer never came", deadline + 1.0f, true, true},
        {"BACK once the answer never came", deadline + 1.0f, false, true},
    };
    for (const SLeaveWhileWaiting& leave : cases)
    {
        SCOPED_TRACE(leave.name);
        Schedule({8, 8, 2});
        CTournamentOpenScreen* screen = OpenOpenScreen();
        Run(leave.waited);
        ASSERT_EQ(screen->GetCurrentPage(), nullptr);
        EXPECT_EQ(screen->IsWaitingForOpenState(), !leave.told) << "the loading panel spins only while it waits";
        EXPECT_EQ(AlertTitle(), leave.told ? Text(285) : "");
        ASSERT_TRUE(screen->GetBackButton()->m_bVisible);
        ASSERT_FALSE(screen->GetBackButton()->IsDisabled());
        if (leave.byKey)
        {
            EXPECT_TRUE(screen->HandleBackButton());
        }
        else
            Click(screen, screen->GetBackButton());
        Run(1.0f);
        EXPECT_EQ(menu->GetScreenRecursive("TournamentOpenScreen"), nullptr);
        CBaseScreen* hub = menu->GetScreenRecursive("TournamentsMenuScreen");
        ASSERT_NE(hub, nullptr);
        // The next case starts from the menu alone.
        for (CBaseScreen* left : {hub, static_cast<CBaseScreen*>(FindPopup<CAlertScreen>("AlertScreen"))})
        {
            if (left != nullptr)
                left->GetParent()->Unload(left);
        }
        Run(0.5f);
    }
}

TEST_F(TournamentOpenScreenTest, AFailedAnswerTellsThePlayerAndLeaves)
{
    Schedule({8, 8, 2});
    CTournamentOpenScreen* screen = OpenOpenScreen();
    Run(1.5f);
    ASSERT_TRUE(screen->IsWaitingForOpenState());
    openManager->HandleViewResult({false, true, "Code: 503", State({})});
    events->ProcessQueue();
    Run(1.0f);
    EXPECT_EQ(AlertTitle(), Text(285));
    EXPECT_EQ(menu->GetScreenRecursive("TournamentOpenScreen"), nullptr);
}

} // namespace
