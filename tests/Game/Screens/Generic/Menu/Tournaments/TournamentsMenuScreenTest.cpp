// The tournaments hub: which buttons it lists, the open's free entry slots, and what its buttons
// lead to.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/Tournaments/SeasonData.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentsMenuScreen.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/Game/Screens/Generic/Menu/Tournaments/TournamentScreenFixture.h"

namespace
{
std::vector<std::string> HubLabels(const std::vector<CTournamentsMenuScreen::SButtonDetails>& buttons)
{
    std::vector<std::string> labels;
    for (const auto& button : buttons)
        labels.push_back(button.label);
    return labels;
}

TEST(TournamentsMenuRulesTest, TheHubListsItsButtonsByTheTournamentsThePlayerIsIn)
{
    const struct
    {
        bool open;
        std::pair<int32_t, int32_t> which;
        std::vector<std::string> labels;
    } rows[] = {
        {false, {0, 0}, {"JOIN TOURNAMENT", "CREATE TOURNAMENT", "VIEW TOURNAMENTS"}},
        {false, {1, 0}, {"MY TOURNAMENT", "VIEW TOURNAMENTS"}},
        {false, {3, 5}, {"MY TOURNAMENT", "VIEW TOURNAMENTS"}},
        {true, {2, 2}, {"BRANNOCK OPEN", "MY TOURNAMENT", "VIEW TOURNAMENTS"}},
        {true, {2, 3}, {"BRANNOCK OPEN", "JOIN TOURNAMENT", "CREATE TOURNAMENT", "VIEW TOURNAMENTS"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(HubLabels(CTournamentsMenuScreen::ListButtons(row.open, row.which)), row.labels)
            << row.which.first << "/" << row.which.second;
}

TEST(TournamentsMenuRulesTest, FreeEntrySlotsArePercentOfTheStagesCapacityLessTheRegistered)
{
    TournamentSeason::COpenData open;
    Tournament::SOpenData entries;
    open.stages = {{0, 4}};
    EXPECT_EQ(CTournamentsMenuScreen::EntrySlots(open, entries, 50), 2);
    entries.players = {"a"};
    EXPECT_EQ(CTournamentsMenuScreen::EntrySlots(open, entries, 50), 1);
    // Stages multiply; a stage of nobody starts the product again.
    open.stages = {{0, 4}, {0, 2}};
    EXPECT_EQ(CTournamentsMenuScreen::EntrySlots(open, entries, 100), 7);
    open.stages = {{0, 4}, {0, 0}, {0, 3}};
    EXPECT_EQ(CTournamentsMenuScreen::EntrySlots(open, entries, 100), 2);
    open.stages.clear();
    EXPECT_LE(CTournamentsMenuScreen::EntrySlots(open, entries, 100), 0);
}

class TournamentsMenuScreenTest : public TournamentScreenFixture
{
protected:
    CTournamentsMenuScreen* OpenHub()
    {
        auto* hub = Open<CTournamentsMenuScreen>("TournamentsMenuScreen", nullptr);
        Run(0.5f);
        return hub;
    }
};

TEST_F(TournamentsMenuScreenTest, CreationOffShowsTheMaintenanceAlertAndKeepsTheHub)
{
    CTournamentsMenuScreen* hub = OpenHub();
    ASSERT_NE(hub, nullptr);
    ASSERT_EQ(hub->GetState(), CTournamentsMenuScreen::State_Ready);
    Tournament::Settings::bCreationEnabled = false;
    hub->ActOnButton("CreateTournament");
    Tick(0.1f);
    EXPECT_EQ(AlertTitle(), "Tournaments Unavailable");
    CAlertScreen* alert = FindPopup<CAlertScreen>("AlertScreen");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->GetMessageText()->GetText(), "Tournaments are undergoing maintenance. Please check back soon.");
    EXPECT_EQ(hub->GetState(), CTournamentsMenuScreen::State_Ready);
}

TEST_F(TournamentsMenuScreenTest, JoinAndViewLeadToTheBrowserCreateToTheWizard)
{
    const struct
    {
        const char* button;
        const char* target;
    } rows[] = {{"JoinTournament", "TournamentSelectScreen"},
                {"ViewTournaments", "TournamentSelectScreen"},
                {"CreateTournament", "TournamentScreen"}};
    for (const auto& row : rows)
    {
        Tournament::Settings::bCreationEnabled = true;
        CTournamentsMenuScreen* hub = OpenHub();
        ASSERT_NE(hub, nullptr);
        hub->ActOnButton(row.button);
        EXPECT_EQ(hub->GetState(), CTournamentsMenuScreen::State_Closing) << row.button;
        EXPECT_EQ(hub->m_sPendingScreenName, row.target) << row.button;
        menu->Unload(hub);
        Tick(0.1f);
    }
}
} // namespace
