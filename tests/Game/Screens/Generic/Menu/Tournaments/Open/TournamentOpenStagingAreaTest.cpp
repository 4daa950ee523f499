// The open staging page: entrants in columns against the open's places, JOIN and QUIT, the
// pay-in of the entry price and the service's answers.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Utilities/TimeHelper.h"
#include "Game/Objects/Tournaments/TournamentOpenRequests.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/OpenPlayerListItem.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TourPlayerColumnListItem.h"
#include "tests/Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreenFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class TournamentOpenStagingAreaTest : public TournamentOpenScreenFixture
{
protected:
    static CTournamentOpenSubScreen_StagingArea* Page(CTournamentOpenScreen* screen)
    {
        return dynamic_cast<CTournamentOpenSubScreen_StagingArea*>(screen->GetCurrentPage());
    }
    static size_t Columns(CTournamentOpenSubScreen_StagingArea* page, size_t& spacers)
    {
        size_t columns = 0;
        spacers = 0;
        for (CUIListItem* item : page->GetPlayerList()->GetItems())
        {
            if (dynamic_cast<CTourPlayerColumnListItem*>(item) != nullptr)
                ++columns;
            else
                ++spacers;
        }
        return columns;
    }
    static COpenPlayerListItem* Row(CTournamentOpenSubScreen_StagingArea* page, int column, int row)
    {
        auto* item = dynamic_cast<CTourPlayerColumnListItem*>(page->GetPlayerList()->GetItem(column));
        if (item == nullptr || item->GetList() == nullptr)
            return nullptr;
        return dynamic_cast<COpenPlayerListItem*>(item->GetList()->GetItem(row));
    }
    static std::string Label(CTournamentOpenScreen* screen) { return screen->GetForwardLabel()->GetText(); }
    // The forward button pressed and its flash over.
    void Forward(CTournamentOpenScreen* screen)
    {
        Click(screen, screen->GetForwardButton());
        Run(1.0f);
    }
    // The popup's button of the name, pressed and handled.
    void Answer(CTournamentOpenSubScreen_StagingArea* page, const std::string& name)
    {
        CBaseButton button(nullptr, name, false);
        page->HandleButton(&button);
    }
};

TEST_F(TournamentOpenStagingAreaTest, PlacesMakeColumnsWithASpacerWhenTheirNumberIsEven)
{
    struct SCase
    {
        std::vector<uint32_t> stages;
        size_t columns;
        size_t spacers;
        const char* text;
    };
    const SCase cases[] = {
        {{5, 5}, 3, 0, "0/25 PLAYERS WAITING..."},
        {{8, 5}, 4, 1, "0/40 PLAYERS WAITING..."},
        {{0}, 0, 1, "0/0 PLAYERS WAITING..."},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        Schedule(c.stages);
        CTournamentOpenScreen* screen = OpenOn(State({}));
        CTournamentOpenSubScreen_StagingArea* page = Page(screen);
        ASSERT_NE(page, nullptr);
        size_t spacers = 0;
        EXPECT_EQ(Columns(page, spacers), c.columns);
        EXPECT_EQ(spacers, c.spacers);
        EXPECT_EQ(page->GetPlayersText()->GetText(), c.text);
        screen->CloseToMenu();
        Run(1.0f);
    }
}

TEST_F(TournamentOpenStagingAreaTest, RemovedPlayersAreCountedGreyAndKeepTheirNumbers)
{
    Schedule({5, 5});
    CTournamentOpenScreen* screen = OpenOn(State({{"a", 2}, {"b", 3}, {kMe, 1}}));
    CTournamentOpenSubScreen_StagingArea* page = Page(screen);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPlayersText()->GetText(), "3/25 PLAYERS WAITING...");
    COpenPlayerListItem* removed = Row(page, 0, 1);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->GetNameText()->GetText(), "2: Name b");
    EXPECT_TRUE(removed->m_bRemoved);
    EXPECT_EQ(removed->GetBackground()->GetCornerColour(0), CRGBA(100, 100, 100, 255));
    COpenPlayerListItem* mine = Row(page, 0, 2);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->GetNameText()->GetText(), "3: Name me");
    EXPECT_TRUE(mine->IsLocal());
    EXPECT_EQ(Row(page, 0, 3)->GetPlayerId(), "") << "an empty row past the entrants";
}

TEST_F(TournamentOpenStagingAreaTest, AnEntrantWithoutDetailsIsReportedAndItsRowLeftAsItWas)
{
    Schedule({5, 5});
    CTournamentOpenScreen* screen = OpenOn(State({{"a", 1}, {"b", 1}, {"c", 1}}));
    CTournamentOpenSubScreen_StagingArea* page = Page(screen);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(Row(page, 0, 1), nullptr);
    ASSERT_EQ(Row(page, 0, 1)->GetNameText()->GetText(), "2: Name b");

    // The next view lists b without its details, d after it, and a under a new name.
    Tournament::SOpenData next = State({{"a", 1}, {"b", 1}, {"c", 1}, {"d", 3}});
    next.playerDetails.erase("b");
    next.playerDetails["a"].displayName = "Renamed a";
    CCaptureLog log;
    Report(next);
    Run(0.5f);
    EXPECT_TRUE(log.HasLineContaining("Missing player details"));
    EXPECT_EQ(Row(page, 0, 0)->GetNameText()->GetText(), "1: Renamed a");
    EXPECT_EQ(Row(page, 0, 1)->GetNameText()->GetText(), "2: Name b") << "the row without details is left";
    EXPECT_EQ(Row(page, 0, 1)->GetPlayerId(), "b");
    EXPECT_EQ(Row(page, 0, 2)->GetNameText()->GetText(), "3: Name c") << "the rows after it keep their places";
    EXPECT_EQ(Row(page, 0, 3)->GetNameText()->GetText(), "4: Name d");
    EXPECT_TRUE(Row(page, 0, 3)->m_bRemoved);
    EXPECT_EQ(page->GetPlayersText()->GetText(), "3/25 PLAYERS WAITING...") << "entrants are counted by their details";

    // Details missing from the first view on: the row stays empty, the others are filled.
    screen->CloseToMenu();
    Run(1.0f);
    Tournament::SOpenData bare = State({{"x", 1}, {"y", 1}});
    bare.playerDetails.erase("x");
    CTournamentOpenScreen* again = OpenOn(bare);
    CTournamentOpenSubScreen_StagingArea* fresh = Page(again);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Row(fresh, 0, 0)->GetPlayerId(), "");
    EXPECT_EQ(Row(fresh, 0, 1)->GetNameText()->GetText(), "2: Name y");
}

TEST_F(TournamentOpenStagingAreaTest, StagesTheServiceDidNotReportShowTheDateOfTimeZero)
{
    Schedule({8, 8, 2});
    // One reported stage, and a second without tournaments.
    Tournament::SOpenData state = State({{"a", 2}}, 128, {{Tournament::ETournamentState::Pending}, {}});
    CTournamentOpenScreen* screen = OpenOn(state);
    CTournamentOpenSubScreen_StagingArea* page = Page(screen);
    ASSERT_NE(page, nullptr);
    const std::string zero =
        TimeHelper::CreateDateOrCountDownString(loc.get(), 0, NowMS(), 21600, "%a %b %d %H:%M %Z", true);
    EXPECT_EQ(page->GetStageTimeTexts()[1]->GetText(), zero);
    EXPECT_EQ(page->GetStageTimeTexts()[2]->GetText(), zero);
    EXPECT_NE(page->GetStageTimeTexts()[0]->GetText(), zero);
}

TEST_F(TournamentOpenStagingAreaTest, JoinIsShownBelowTheBandsShareAndHiddenAtIt)
{
    Schedule({8, 8, 2}, 50);
    std::vector<std::pair<std::string, int32_t>> players;
    for (int i = 0; i < 49; ++i)
        players.emplace_back("p" + std::to_string(i), 2);
    CTournamentOpenScreen* screen = OpenOn(State(players, 100));
    EXPECT_EQ(Label(screen), "JOIN");
    EXPECT_EQ(screen->GetForwardSubLabel()->GetText(), "5");
    EXPECT_TRUE(screen->GetForwardButton()->m_bVisible);
    players.emplace_back("p49", 2);
    Report(State(players, 100));
    Run(0.5f);
    EXPECT_FALSE(screen->GetForwardButton()->m_bVisible);
}

TEST_F(TournamentOpenStagingAreaTest, WithNoBandInForceJoinStaysHidden)
{
    Schedule({8, 8, 2}, 50, 5, -60000);
    CTournamentOpenScreen* screen = OpenOn(State({{"a", 2}}, 100));
    EXPECT_FALSE(screen->GetForwardButton()->m_bVisible);
}

TEST_F(TournamentOpenStagingAreaTest, ARemovedLocalPlayerHasNoForwardButton)
{
    Schedule({8, 8, 2});
    CTournamentOpenScreen* screen = OpenOn(State({{kMe, 3}}));
    EXPECT_FALSE(screen->GetForwardButton()->m_bVisible);
}

TEST_F(TournamentOpenStagingAreaTest, APendingOrJoinedPlayerSeesQuitAndTheLeaveConfirmation)
{
    for (const int32_t status : {1, 2})
    {
        SCOPED_TRACE(status);
        Schedule({8, 8, 2});
        CTournamentOpenScreen* screen = OpenOn(State({{kMe, status}}));
        EXPECT_EQ(Label(screen), "QUIT");
        EXPECT_TRUE(screen->GetForwardButton()->m_bVisible);
        Forward(screen);
        auto* confirm = FindPopup<CConfirmationScreen>("ConfirmationScreen");
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->GetTitleText()->GetText(), Text(330));
        manager->Unload(confirm);
        screen->CloseToMenu();
        Run(1.0f);
    }
}

TEST_F(TournamentOpenStagingAreaTest, PayingInSpendsThePriceOnceReportsItAndSendsTheJoin)
{
    Schedule({8, 8, 2}, 50, 5);
    SetTokens(12);
    CTournamentOpenScreen* screen = OpenOn(State({{"a", 2}, {"b", 2}}, 64));
    CTournamentOpenSubScreen_StagingArea* page = Page(screen);
    ASSERT_NE(page, nullptr);
    Forward(screen);
    auto* confirm = FindPopup<CConfirmationScreen>("ConfirmationScreen");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->GetTitleText()->GetText(), Text(320));
    Answer(page, "ConfirmYes_Entry");
    Answer(page, "ConfirmYes_Entry");
    // One spend of the price, by its amount, and the balance shown at once.
    ASSERT_EQ(spends.size(), 1u);
    EXPECT_EQ(spends[0], 5);
    EXPECT_EQ(Tokens(), 7);
    const auto spent = analytics.PairsOf("CurrencySpend");
    ASSERT_EQ(spent.size(), 1u);
    EXPECT_EQ(spent[0].at("Currency"), "OpenTokens");
    EXPECT_EQ(spent[0].at("Description"), "Bought into open");
    EXPECT_EQ(spent[0].at("Cost"), "5");
    EXPECT_EQ(spent[0].at("Remaining"), "7");
    EXPECT_EQ(spent[0].at("Previous"), "12");
    // The join waits for the bank.
    EXPECT_TRUE(joins.empty());
    spendAnswers[0](true);
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].openId, "O");
    EXPECT_EQ(joins[0].seasonId, "S");
    EXPECT_EQ(joins[0].rank, 62u);
    EXPECT_EQ(joins[0].percent, 50u);
    EXPECT_EQ(Label(screen), "QUIT");
}

TEST_F(TournamentOpenStagingAreaTest, ABandThatEndedBeforeTheConfirmationSpendsNothing)
{
    // The band ends 0.5 s from now; the player confirms a second later.
    Schedule({8, 8, 2}, 50, 5, 1500);
    SetTokens(12);
    CTournamentOpenScreen* screen = OpenOn(State({{"a", 2}}, 64));
    CTournamentOpenSubScreen_StagingArea* page = Page(screen);
    ASSERT_NE(page, nullptr);
    Run(1.0f);
    CCaptureLog log;
    Answer(page, "ConfirmYes_Entry");
    EXPECT_TRUE(log.HasLineContaining("Currenty entry is zero"));
    EXPECT_TRUE(spends.empty());
    EXPECT_TRUE(analytics.PairsOf("CurrencySpend").empty());
    EXPECT_EQ(Tokens(), 12);
}

TEST_F(TournamentOpenStagingAreaTest, TooFewTokensShowTheAlertAndSpendNothing)
{
    Schedule({8, 8, 2}, 50, 5);
    SetTokens(4);
    CTournamentOpenScreen* screen = OpenOn(State({{"a", 2}}, 64));
    Forward(screen);
    EXPECT_EQ(AlertTitle(), Text(318));
    EXPECT_TRUE(spends.empty());
    EXPECT_FALSE(screen->GetForwardButton()->m_bVisible);
}

TEST_F(TournamentOpenStagingAreaTest, AJoinAnswerWithAnErrorAndSuccessIsAFailure)
{
    Schedule({8, 8, 2}, 50, 5);
    SetTokens(12);
    CTournamentOpenScreen* screen = OpenOn(State({{"a", 2}}, 64));
    CTournamentOpenSubScreen_StagingArea* page = Page(screen);
    ASSERT_NE(page, nullptr);
    Answer(page, "ConfirmYes_Entry");
    spendAnswers.at(0)(true);
    ASSERT_EQ(joins.size(), 1u);
    const BRError error(BRERROR_SERVICE, "The open is full", "ERR_TOURNAMENT_OPEN_FULL", "", 400);
    events->SendEvent(std::make_unique<Tournament::JoinOpenResultEvent>(joins[0].tag, true, &error));
    EXPECT_EQ(AlertTitle(), Text(324));
    EXPECT_EQ(Label(screen), "JOIN");
    // The manager that sent it gave the price back, once.
    EXPECT_EQ(Tokens(), 12);
}

TEST_F(TournamentOpenStagingAreaTest, ABankThatRefusesTheSpendGivesTheBalanceBackAndSendsNoJoin)
{
    Schedule({8, 8, 2}, 50, 5);
    SetTokens(12);
    CTournamentOpenScreen* screen = OpenOn(State({{"a", 2}}, 64));
    CTournamentOpenSubScreen_StagingArea* page = Page(screen);
    ASSERT_NE(page, nullptr);
    Answer(page, "ConfirmYes_Entry");
    EXPECT_EQ(Tokens(), 7);
    spendAnswers.at(0)(false);
    EXPECT_TRUE(joins.empty());
    EXPECT_EQ(Tokens(), 12);
    EXPECT_EQ(AlertTitle(), Text(324));
    EXPECT_FALSE(page->IsEntryInFlight());
}

TEST_F(TournamentOpenStagingAreaTest, AnotherPagesJoinAnswerIsNotThisPagesAlert)
{
    Schedule({8, 8, 2}, 50, 5);
    SetTokens(12);
    CTournamentOpenScreen* screen = OpenOn(State({{"a", 2}}, 64));
    CTournamentOpenSubScreen_StagingArea* page = Page(screen);
    ASSERT_NE(page, nullptr);
    Answer(page, "ConfirmYes_Entry");
    spendAnswers.at(0)(true);
    ASSERT_EQ(joins.size(), 1u);
    events->SendEvent(std::make_unique<Tournament::JoinOpenResultEvent>(joins[0].tag + 1000, false, nullptr));
    EXPECT_EQ(AlertTitle(), "");
    EXPECT_TRUE(page->IsEntryInFlight());
}
} // namespace
