// The tournaments hub: which buttons it lists, the open's free entry slots, and what its buttons
// lead to.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/Tournaments/SeasonData.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentsMenuScreen.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/Game/Screens/Generic/Menu/Tournaments/TournamentScreenFixture.h"
#include "tests/Support/CaptureLog.h"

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

TEST(TournamentsMenuRulesTest, TheStageWalkNamesTheRunningStageTheNextStageOrTheSeason)
{
    // Three stages an hour apart, from hour 10.
    constexpr uint64_t kHour = 3600000;
    TournamentSeason::COpenData open;
    open.stages = {{10 * kHour, 16}, {11 * kHour, 4}, {12 * kHour, 2}};
    auto entries = [](bool firstDone, bool secondDone, bool lastDone)
    {
        Tournament::SOpenData data;
        data.stages.resize(3);
        const bool done[] = {firstDone, secondDone, lastDone};
        for (size_t k = 0; k < 3; ++k)
        {
            Tournament::SOpenTournamentDetails tournament;
            tournament.completed = done[k];
            data.stages[k].tournaments = {tournament, tournament};
        }
        return data;
    };
    struct SRow
    {
        uint64_t now;
        Tournament::SOpenData entries;
        std::string starts; // what the line starts with
        bool exact;         // the whole line
    };
    const SRow rows[] = {
        {9 * kHour, entries(false, false, false), "QUALIFIERS: ", false},
        {10 * kHour + 1, entries(false, false, false), "QUALIFIERS", true},
        {10 * kHour + 1, entries(true, false, false), "SEMI-FINALS: ", false},
        {11 * kHour + 1, entries(true, false, false), "SEMI-FINALS", true},
        {11 * kHour + 1, entries(true, true, false), "FINALS: ", false},
        {12 * kHour + 1, entries(true, true, false), "FINALS", true},
        {12 * kHour + 1, entries(true, true, true), "Season One", true},
        // Stage lists that do not match the stages: the started stage's name.
        {10 * kHour + 1, Tournament::SOpenData(), "QUALIFIERS", true},
    };
    for (const SRow& row : rows)
    {
        const std::string text =
            CTournamentsMenuScreen::StageWalkText(open, row.entries, "Season One", row.now, nullptr);
        if (row.exact)
        {
            EXPECT_EQ(text, row.starts) << row.now;
            continue;
        }
        EXPECT_EQ(text.rfind(row.starts, 0), 0u) << text;
        EXPECT_GT(text.size(), row.starts.size()) << "the start follows the name";
    }
}

TEST(TournamentsMenuRulesTest, TheStageWalkSkipsStageIndicesOutsideTheStages)
{
    TournamentSeason::COpenData open;
    open.stages = {{100, 4}};
    CCaptureLog log;
    const std::string text = CTournamentsMenuScreen::StageWalkText(open, Tournament::SOpenData(), "S", 50, nullptr);
    EXPECT_TRUE(log.HasLineContaining("invaid stage index!: 2"));
    EXPECT_TRUE(text.empty()) << text;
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

TEST_F(TournamentsMenuScreenTest, AnOpenAboutToStartKeepsJoinAndCreateBehindAnAlertThatSaysWhen)
{
    // The player is in an open that starts in half an hour.
    Tournament::CService service(bag.get());
    bag->m_pTournamentService = &service;
    Tournament::STournamentPublicData open("O1T");
    open.creator = "services";
    open.open.openId = "O1";
    open.open.seasonId = "S1";
    open.open.stage = 0;
    open.open.index = 0;
    open.open.groupSize = 8;
    open.startAt = static_cast<uint64_t>(BRManager::GetTimeMS()) + 1800000;
    service.SetOpenTournamentPublicData(open);
    const struct
    {
        const char* button;
        uint32_t title;
        uint32_t message;
    } rows[] = {{"JoinTournament", 308, 309}, {"CreateTournament", 310, 311}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.button);
        Tournament::Settings::bCreationEnabled = true;
        CTournamentsMenuScreen* hub = OpenHub();
        ASSERT_NE(hub, nullptr);
        hub->ActOnButton(row.button);
        Tick(0.1f);
        EXPECT_EQ(hub->GetState(), CTournamentsMenuScreen::State_Ready) << "the hub stays";
        EXPECT_FALSE(Text(row.title).empty());
        EXPECT_EQ(AlertTitle(), Text(row.title));
        CAlertScreen* alert = FindPopup<CAlertScreen>("AlertScreen");
        ASSERT_NE(alert, nullptr);
        const std::string message = alert->GetMessageText()->GetText();
        EXPECT_NE(message.find("starts in "), std::string::npos) << message;
        menu->Unload(alert);
        menu->Unload(hub);
        Tick(0.1f);
    }
    bag->m_pTournamentService = nullptr;
}
