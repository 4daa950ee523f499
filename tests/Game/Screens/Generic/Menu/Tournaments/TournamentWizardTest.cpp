// The create wizard's page flow: its defaults, stages forward and back with the settings carried,
// the create request with its tower check, its answer, and the deadline on an answer that never
// comes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenRequests.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_BaseSetup.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSetupRules.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/Game/Screens/Generic/Menu/Tournaments/TournamentScreenFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class TournamentWizardTest : public TournamentScreenFixture
{
protected:
    void SetUp() override
    {
        TournamentScreenFixture::SetUp();
        Tournament::Settings::bEnabled = true;
        Tournament::Settings::bCreationEnabled = true;
        Tournament::ScreenRequests().create =
            [this](CEventManager*, eREACH_Availability, Tournament::STournamentRules rules,
                   Tournament::STournamentState state, Tournament::STournamentPublicData summary)
        {
            created.push_back(summary);
            createdRules.push_back(rules);
            (void)state;
            return true;
        };
    }
    CTournamentScreen_BaseSetup* Page(CTournamentScreen* screen)
    {
        return dynamic_cast<CTournamentScreen_BaseSetup*>(screen->GetCurrentSubScreen());
    }
    // The forward button, once the page has settled.
    CTournamentScreen_BaseSetup* Next(CTournamentScreen* screen)
    {
        Page(screen)->HandleNext();
        Run(1.0f);
        return Page(screen);
    }

    // The wizard on its tower page, eight players on three chosen maps.
    CTournamentScreen_BaseSetup* OnTowerPage(CTournamentScreen* screen)
    {
        Run(1.0f);
        Tournament::SSetupDefaults setup = Tournament::DefaultSetup();
        setup.rules.maps = {"park", "park2", "park3"};
        screen->ShowSubScreen("TournamentScreen_BaseSetup",
                              new STournamentScreen_BaseSetup_Data(screen, &screen->GetTournament(), true,
                                                                   Tournament::Setup_RestrictTowers, setup.rules,
                                                                   setup.state));
        Run(1.0f);
        return Page(screen);
    }

    std::vector<Tournament::STournamentPublicData> created;
    std::vector<Tournament::STournamentRules> createdRules;
};

TEST_F(TournamentWizardTest, ANewWizardStartsOnItsSettingsWithTheDefaults)
{
    CTournamentScreen* screen = OpenScreen(Tournament::STournamentPublicData());
    Run(1.0f);
    CTournamentScreen_BaseSetup* page = Page(screen);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetStage(), Tournament::Setup_Settings);
    EXPECT_EQ(page->GetRules().maxPlayers, 8);
    EXPECT_EQ(page->GetRules().gameMode, GM_Assault);
    EXPECT_FALSE(page->GetSetupState().isPublic);
    EXPECT_EQ(page->GetRules().roundLimit, 30u);
    EXPECT_EQ(page->GetRules().initialLives, 150u);
    EXPECT_EQ(screen->GetForwardCaption()->GetText(), "OK");
}

TEST_F(TournamentWizardTest, CreationOffBuildsNothingAndBackLeaves)
{
    Tournament::Settings::bCreationEnabled = false;
    CCaptureLog log;
    CTournamentScreen* screen = OpenScreen(Tournament::STournamentPublicData());
    Run(1.0f);
    CTournamentScreen_BaseSetup* page = Page(screen);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsCreationOff());
    EXPECT_FALSE(page->ReadyForInput());
    page->HandleNext();
    EXPECT_TRUE(created.empty());
    EXPECT_FALSE(page->HandleBack());
}

TEST_F(TournamentWizardTest, StagesGoForwardAndBackCarryingTheSettings)
{
    CTournamentScreen* screen = OpenScreen(Tournament::STournamentPublicData());
    Run(1.0f);
    ASSERT_NE(Page(screen), nullptr);
    CTournamentScreen_BaseSetup* page = Next(screen);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetStage(), Tournament::Setup_MapSelect);
    EXPECT_EQ(screen->GetForwardCaption()->GetText(), "OK");
    const std::vector<std::string> pool = page->GetMapPool();
    if (pool.size() >= 3)
    {
        EXPECT_EQ(page->GetRules().maps.size(), 3u) << "a map for each of the three rounds";
    }
    page = Next(screen);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetStage(), Tournament::Setup_RestrictTowers);
    EXPECT_EQ(screen->GetForwardCaption()->GetText(), "CREATE");
    const std::vector<std::string> maps = page->GetRules().maps;
    // Back to the maps: the same maps.
    EXPECT_TRUE(page->HandleBack());
    Run(1.0f);
    page = Page(screen);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetStage(), Tournament::Setup_MapSelect);
    EXPECT_EQ(page->GetRules().maps, maps);
}

TEST_F(TournamentWizardTest, ACreateWithNoAnswerGivesUpAtTheDeadlineAndTheButtonsWorkAgain)
{
    CTournamentScreen* screen = OpenScreen(Tournament::STournamentPublicData());
    CTournamentScreen_BaseSetup* page = OnTowerPage(screen);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetStage(), Tournament::Setup_RestrictTowers);
    page->HandleNext();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].expiresIn, 3600000u) << "a private tournament";
    EXPECT_EQ(created[0].playerCount, 1);
    EXPECT_TRUE(created[0].id.empty());
    EXPECT_TRUE(page->IsCreating());
    EXPECT_TRUE(screen->m_bRequestInProgress);
    CCaptureLog log;
    Run(CTournamentScreen_BaseSetup::kCreateDeadlineSeconds + 1.0f, 0.5f);
    EXPECT_FALSE(page->IsCreating());
    EXPECT_FALSE(screen->m_bRequestInProgress);
    EXPECT_TRUE(log.HasLineContaining("Tournament Error: "));
    EXPECT_EQ(AlertTitle(), Text(213));
    EXPECT_EQ(Page(screen), page) << "the page and its settings stay";
}

TEST_F(TournamentWizardTest, AFailedCreateShowsTheErrorAndKeepsThePage)
{
    CTournamentScreen* screen = OpenScreen(Tournament::STournamentPublicData());
    CTournamentScreen_BaseSetup* page = OnTowerPage(screen);
    ASSERT_NE(page, nullptr);
    page->HandleNext();
    ASSERT_TRUE(page->IsCreating());
    events->SendEvent(new Tournament::CreateTournamentResultEvent(false, Tournament::EError::ERR_TOURNAMENT_NO_ERROR,
                                                                  Tournament::STournamentData()));
    Run(0.2f);
    EXPECT_FALSE(page->IsCreating());
    EXPECT_FALSE(screen->m_bRequestInProgress);
    EXPECT_EQ(AlertTitle(), Text(213));
    EXPECT_EQ(Page(screen), page);
    const auto sent = analytics.Named("tournamentCreate");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().at("success"), "0");
}

TEST_F(TournamentWizardTest, APlayerWithNoUsableTowerIsRefusedTheCreate)
{
    CTournamentScreen* screen = OpenScreen(Tournament::STournamentPublicData());
    CTournamentScreen_BaseSetup* page = OnTowerPage(screen);
    ASSERT_NE(page, nullptr);
    // The player owns no tower at all.
    profile.UnlockedTowers.clear();
    page->HandleNext();
    Run(0.2f);
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(AlertTitle(), Text(265));
    EXPECT_FALSE(screen->m_bRequestInProgress);
}
} // namespace
