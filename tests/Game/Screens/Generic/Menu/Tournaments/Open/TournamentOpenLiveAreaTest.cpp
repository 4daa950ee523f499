// The open live page's stage map: where its buttons stand, the player's places in the theme's
// colour, greyed empty tournaments, a group opening in place, and GO.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Tournament/TournamentBracketPlayer.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenRules.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenSubScreen_LiveArea.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_LiveArea.h"
#include "tests/Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreenFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using Tournament::ETournamentState;

class TournamentOpenLiveAreaTest : public TournamentOpenScreenFixture
{
protected:
    // Three stages of eight: 64 qualifiers (the first running), 8 semi-finals and the final.
    Tournament::SOpenData Running(uint64_t playersInQualifiers = 8)
    {
        Tournament::SOpenData state = State({{kMe, 2}}, 512,
                                            {std::vector<ETournamentState::Enum>(64, ETournamentState::Pending),
                                             std::vector<ETournamentState::Enum>(8, ETournamentState::Pending),
                                             {ETournamentState::Pending}});
        state.stages[0].tournaments[0].state = ETournamentState::Active;
        for (auto& tournament : state.stages[0].tournaments)
            tournament.playerCount = playersInQualifiers;
        return state;
    }
    CTournamentOpenSubScreen_LiveArea* OpenLive(const Tournament::SOpenData& state)
    {
        Schedule({8, 8, 8});
        CTournamentOpenScreen* screen = OpenOn(state);
        screenShown = screen;
        return dynamic_cast<CTournamentOpenSubScreen_LiveArea*>(screen->GetCurrentPage());
    }
    void Press(CTournamentOpenSubScreen_LiveArea* page, const std::string& name)
    {
        CBaseButton button(nullptr, name, false);
        page->HandleButton(&button);
    }
    CTournamentOpenScreen* screenShown = nullptr;
};

TEST_F(TournamentOpenLiveAreaTest, ThreeStagesOfEightStandWhereTheMapPutsThem)
{
    CTournamentOpenSubScreen_LiveArea* page = OpenLive(Running());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetGroups().size(), 8u);
    ASSERT_EQ(page->GetSemiFinals().size(), 8u);
    ASSERT_EQ(page->GetQualifiers().at(0).size(), 8u);
    EXPECT_EQ(page->GetSemiFinals()[0].button->GetXY(), CVec2(-90.0f, -39.0f));
    EXPECT_EQ(page->GetSemiFinals()[3].button->GetXY(), CVec2(-90.0f, 39.0f));
    EXPECT_EQ(page->GetSemiFinals()[4].button->GetXY(), CVec2(90.0f, -39.0f));
    EXPECT_EQ(page->GetGroups()[5].button->GetXY(), CVec2(180.0f, -13.0f));
    EXPECT_EQ(page->GetQualifiers()[2][5].button->GetXY(), CVec2(19.5f, 78.0f));
    EXPECT_EQ(page->GetQualifiers()[2][5].button->GetName(), "qualifier_00_02_05");
}

TEST_F(TournamentOpenLiveAreaTest, ThePlayersQualifierColoursItsGroupAndItsPlaceInIt)
{
    CTournamentOpenSubScreen_LiveArea* page = OpenLive(Running());
    ASSERT_NE(page, nullptr);
    page->PlayerStageIndex() = {{0, 19}};
    page->UpdateVisualisation();
    const CRGBA theme(90, 220, 120, 255);
    EXPECT_EQ(page->GetGroups()[2].selectedQualifier, 3);
    EXPECT_EQ(page->GetGroups()[2].label->GetColourTop(), theme);
    EXPECT_EQ(page->GetQualifiers()[2][3].label->GetColourTop(), theme);
    EXPECT_NE(page->GetGroups()[1].label->GetColourTop(), theme);
    EXPECT_NE(page->GetQualifiers()[2][2].label->GetColourTop(), theme);
}

TEST_F(TournamentOpenLiveAreaTest, QualifiersWithoutPlayersAreGreyedUntilOneOfTheirGroupHasPlayers)
{
    Tournament::SOpenData state = Running(0);
    state.stages[0].tournaments[2].playerCount = 3;
    CTournamentOpenSubScreen_LiveArea* page = OpenLive(state);
    ASSERT_NE(page, nullptr);
    const auto& group = page->GetQualifiers()[0];
    EXPECT_FLOAT_EQ(*group[0].saturation, 0.25f);
    EXPECT_TRUE(group[1].button->IsDisabled());
    EXPECT_FLOAT_EQ(*group[2].saturation, 1.0f);
    EXPECT_FALSE(group[7].button->IsDisabled());
    EXPECT_FLOAT_EQ(*page->GetGroups()[0].saturation, 1.0f);
    EXPECT_FLOAT_EQ(*page->GetGroups()[1].saturation, 0.25f);
}

TEST_F(TournamentOpenLiveAreaTest, AGroupOpensUpwardsAndASecondClickClosesItsSide)
{
    CTournamentOpenSubScreen_LiveArea* page = OpenLive(Running());
    ASSERT_NE(page, nullptr);
    Press(page, "group_1");
    EXPECT_EQ(page->GetSelectedGroups()[0], 1);
    // A click while the side moves is ignored; the other side opens on its own.
    Press(page, "group_2");
    Press(page, "group_5");
    EXPECT_EQ(page->GetSelectedGroups()[1], 5);
    Run(0.5f);
    EXPECT_FLOAT_EQ(page->GetGroups()[1].button->GetY(), -65.0f);
    EXPECT_EQ(page->GetSelectedGroups()[0], 1);
    // Opened, its qualifiers take clicks: qualifier 3 of group 1 is tournament 11.
    Press(page, "qualifier_00_01_03");
    Run(1.0f);
    EXPECT_NE(menu->GetScreenRecursive("TournamentScreen"), nullptr);
}

TEST_F(TournamentOpenLiveAreaTest, ClosingTheSideTakesTheListAwayAndFreesItsIds)
{
    CTournamentOpenSubScreen_LiveArea* page = OpenLive(Running());
    ASSERT_NE(page, nullptr);
    Press(page, "group_0");
    Run(0.5f);
    Press(page, "group_3");
    Run(1.0f);
    EXPECT_EQ(page->GetSelectedGroups()[0], -1);
    EXPECT_FLOAT_EQ(page->GetGroups()[0].button->GetY(), -39.0f);
    // A qualifier of a closed group does nothing.
    Press(page, "qualifier_00_00_01");
    Run(0.5f);
    EXPECT_EQ(menu->GetScreenRecursive("TournamentScreen"), nullptr);
}

TEST_F(TournamentOpenLiveAreaTest, StageTimesSayLiveOrCompleteOnceStarted)
{
    // The first stage began an hour ago.
    Schedule({8, 8, 8}, 100, 5, 3600000, -3600000);
    Tournament::SOpenData state = Running();
    for (auto& tournament : state.stages[0].tournaments)
        tournament.startAt = NowMS() - 3600000;
    CTournamentOpenScreen* screen = OpenOn(state);
    auto* page = dynamic_cast<CTournamentOpenSubScreen_LiveArea*>(screen->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetQualifierTimeTexts()[0]->GetText(), "[LIVE]");
    EXPECT_EQ(page->GetQualifierTimeTexts()[1]->GetText(), "[LIVE]");
    for (auto& tournament : state.stages[0].tournaments)
        tournament.state = ETournamentState::Done;
    state.stages[0].tournaments[5].state = ETournamentState::Complete;
    Report(state);
    Run(0.2f);
    EXPECT_EQ(page->GetQualifierTimeTexts()[0]->GetText(), "[COMPLETE]");
}

TEST_F(TournamentOpenLiveAreaTest, GoOpensThePlayersTournamentAndIsHiddenWithoutOne)
{
    profile.ActiveOpenTournamentID = "nowhere";
    CTournamentOpenSubScreen_LiveArea* page = OpenLive(Running());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(screenShown->GetForwardButton()->m_bVisible);
    EXPECT_FALSE(page->GetNextGameText()->m_bVisible);
    profile.ActiveOpenTournamentID = "T66";
    page->UpdateVisualisation();
    Run(0.5f);
    EXPECT_EQ(screenShown->GetForwardLabel()->GetText(), "GO");
    EXPECT_TRUE(screenShown->GetForwardButton()->m_bVisible);
    page->HandleNext();
    Run(1.0f);
    EXPECT_NE(menu->GetScreenRecursive("TournamentScreen"), nullptr);
}

TEST_F(TournamentOpenLiveAreaTest, AnIndexOutsideTheReportOpensNothing)
{
    CTournamentOpenSubScreen_LiveArea* page = OpenLive(Running());
    ASSERT_NE(page, nullptr);
    CCaptureLog log;
    page->GoToTournament(1, 99);
    page->GoToTournament(7, 0);
    Run(1.0f);
    EXPECT_EQ(menu->GetScreenRecursive("TournamentScreen"), nullptr);
}
// A stage tournament of an open draws its bracket in the season's colours; a regular one keeps
// the bracket's own.
class TournamentOpenBracketThemeTest : public TournamentOpenScreenFixture
{
};

TEST_F(TournamentOpenBracketThemeTest, AStagesBracketNamesThePlayerInTheSeasonsColour)
{
    Schedule({8});
    Report(State({{kMe, 2}}, 100, {{ETournamentState::Active}})); // its one tournament is "T0"
    for (const bool open : {true, false})
    {
        Tournament::STournamentData record = Bracket(2);
        record.id = open ? "T0" : "T9";
        record.players[0] = kMe;
        record.bracket.rounds[0].matchups[0].players[0] = kMe;
        Tournament::STournamentPublicData summary = Summary();
        summary.id = record.id;
        summary.creator = record.creator;
        CTournamentScreen* screen = OpenScreen(summary, 20.0f, -1.0f, "MainMenuScreen", openManager);
        Update(record);
        AnswerStats();
        Run(1.5f);
        auto* page = dynamic_cast<CTournamentScreen_LiveArea*>(screen->GetCurrentSubScreen());
        ASSERT_NE(page, nullptr) << open;
        ASSERT_FALSE(page->GetMatchups().empty());
        CTournamentBracketPlayer* mine = page->GetMatchups().back().front()->players[0];
        ASSERT_TRUE(mine->IsLocalPlayer());
        const CRGBA expected = open ? CRGBA(90, 220, 120, 255) : CTournamentBracketPlayer::STheme().localColour;
        EXPECT_EQ(mine->GetNameText()->GetColourTop(), expected) << (open ? "open" : "regular");
        menu->Unload(screen);
        Run(0.2f);
    }
}
} // namespace
