// The bar that announces a waiting tournament match: how long it stays, what it shows, and the
// one move to the tournament screen a press asks for.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Events/MoveToMainMenuEvent.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentGamePendingScreen.h"
#include "tests/Game/Screens/Generic/Menu/Tournaments/TournamentScreenFixture.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/EventRecorder.h"

namespace
{
// Where a move to the menus asks to go.
std::string DestinationOf(const CMoveToMainMenuEvent& event)
{
    return event.m_Destination;
}

class TournamentGamePendingScreenTest : public TournamentScreenFixture
{
protected:
    CTournamentGamePendingScreen* OpenBar(const std::string& opponent)
    {
        data.opponentId = opponent;
        return Open<CTournamentGamePendingScreen>("TournamentGamePendingScreen", &data);
    }
    bool IsOpen(const CBaseScreen* bar)
    {
        std::list<CBaseScreen*> screens;
        manager->GetScreenListRecursive(screens);
        for (CBaseScreen* screen : screens)
        {
            if (screen == bar && screen->GetState() != SCREEN_UNLOAD_REQUESTED)
                return true;
        }
        return false;
    }
    TournamentGamePendingScreenData data;
};

TEST_F(TournamentGamePendingScreenTest, TheBarAsksForTheOpponentAndShowsTheSecondLine)
{
    CTournamentGamePendingScreen* bar = OpenBar("rival");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(statsAsked, std::vector<std::string>{"rival"});
    EXPECT_EQ(bar->GetNameText()->GetText(), "Player");
    bool secondLine = false;
    for (const CBasePositionableObject& child : bar->GetBar()->GetChildren())
    {
        if (const auto* text = dynamic_cast<const CTextObject*>(&child))
            secondLine = secondLine || text->GetText() == "Testing123";
    }
    EXPECT_TRUE(secondLine);
}

TEST_F(TournamentGamePendingScreenTest, StatsArrivingAfterFiveSecondsKeepTheBarAboutTwelve)
{
    CTournamentGamePendingScreen* bar = OpenBar("rival");
    ASSERT_NE(bar, nullptr);
    Run(5.0f, 0.1f);
    ASSERT_TRUE(IsOpen(bar));
    SPlayerStats stats("rival");
    stats.Name = "Rival Ruth";
    events->SendEvent(std::make_unique<CPlayerStatsReceivedEvent>(true, "", stats, ""));
    EXPECT_EQ(bar->GetNameText()->GetText(), "Rival Ruth");
    // Someone else's stats change nothing.
    SPlayerStats other("someone");
    other.Name = "Other";
    events->SendEvent(std::make_unique<CPlayerStatsReceivedEvent>(true, "", other, ""));
    EXPECT_EQ(bar->GetNameText()->GetText(), "Rival Ruth");
    Run(6.5f, 0.1f);
    EXPECT_TRUE(IsOpen(bar)) << "11.5 s after it opened the bar is still there";
    Run(2.0f, 0.1f);
    EXPECT_FALSE(IsOpen(bar)) << "13.5 s after it opened the bar has gone";
}

TEST_F(TournamentGamePendingScreenTest, APressWhenShownAsksOnceForTheTournamentScreen)
{
    CEventRecorder<CMoveToMainMenuEvent, std::string> moves{DestinationOf};
    moves.Subscribe(events);
    CTournamentGamePendingScreen* bar = OpenBar("rival");
    ASSERT_NE(bar, nullptr);
    Run(1.0f, 0.1f);
    ASSERT_EQ(bar->GetSubState(), SUBSTATE_SHOWN);
    Click(bar, bar->GetBar());
    Run(1.0f, 0.1f);
    EXPECT_EQ(moves.seen, std::vector<std::string>{"TournamentScreen"});
    EXPECT_FALSE(IsOpen(bar)) << "the bar slides away";
    moves.Subscribe(nullptr);
}

TEST_F(TournamentGamePendingScreenTest, WrongScreenDataIsReportedAndNothingIsAsked)
{
    CCaptureLog log;
    auto* bar = Open<CTournamentGamePendingScreen>("TournamentGamePendingScreen", nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(log.HasLineContaining("Invalid data provided to TournamentGamePendingScreen"));
    EXPECT_TRUE(statsAsked.empty());
}
} // namespace
