// In the real window: the tournament screen opened from the main menu on a tournament that has
// not started shows its staging page (panel, roster, code) with the START button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenData.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenRequests.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_StagingArea.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/platform/Linux/TournamentWindowFixture.h"

namespace
{
using tournament_window::CTournamentWindowFixture;

class TournamentStagingWindowTest : public CTournamentWindowFixture
{
};
} // namespace

TEST_F(TournamentStagingWindowTest, TheStagingPageOfAPrivateTournamentShowsItsRosterAndStart)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());

    // The tournament's read is answered at once with a record of the player's own.
    const std::string me = LocalPlayer();
    Tournament::STournamentData record("K7Q2M");
    record.creator = me;
    record.rules.creatorIsPlayer = true;
    record.rules.maxPlayers = 8;
    record.rules.minPlayers = 2;
    record.rules.initialLives = 100;
    record.rules.roundLimit = 30;
    record.rules.maps = {"park", "Harbour", "Meadow"};
    record.rules.restrictedTowerMask = (uint64_t{1} << 3) | (uint64_t{1} << 5);
    record.players = {me, "p2", "p3"};
    CEventManager* events = Menu()->m_pEventManager;
    Tournament::ScreenRequests().getData =
        [events, record](CEventManager*, eREACH_Availability, Tournament::STournamentData)
    {
        events->SendEvent(
            new Tournament::UpdateTournamentResultEvent(true, Tournament::EError::ERR_TOURNAMENT_NO_ERROR, record));
        return true;
    };
    Tournament::ScreenRequests().requestStats = [events](CGameSystemPointers*, const std::string& id)
    {
        SPlayerStats stats(id);
        stats.Name = id == "p2" ? "Bob" : id == "p3" ? "Cleo the Magnificent Tactician" : "Ann";
        events->SendEvent(new CPlayerStatsReceivedEvent(true, "", stats, ""));
    };

    STournamentScreenData data(nullptr);
    data.publicData.id = record.id;
    data.publicData.creator = me;
    data.publicData.tournamentVersion = Tournament::Settings::GetTournamentVersion();
    data.publicData.matchmakingVersion = LegacyNet::GetMatchmakingVersionString();
    data.returnScreen = "MainMenuScreen";
    CQuibsBaseScreen* screen = GetScreenForParadigm("TournamentScreen", UIParadigm_Tablet, Menu()->GetGamePointers());
    ASSERT_NE(screen, nullptr);
    Menu()->Load(screen, &data, -1.0f, 0);
    auto* tournament = dynamic_cast<CTournamentScreen*>(screen);
    ASSERT_TRUE(RunUntil(
        [&]
        {
            auto* page = dynamic_cast<CTournamentScreen_StagingArea*>(tournament->GetCurrentSubScreen());
            return page != nullptr && page->ReadyForInput();
        },
        900))
        << "the staging page never came in";
    auto* page = dynamic_cast<CTournamentScreen_StagingArea*>(tournament->GetCurrentSubScreen());
    EXPECT_EQ(page->GetCountText()->GetText(), "3/8 PLAYERS WAITING...");
    EXPECT_EQ(tournament->GetForwardCaption()->GetText(), "START");

    std::vector<unsigned char> frame;
    ASSERT_NO_FATAL_FAILURE(Shoot("tournament_staging", frame, 30));
    // The panel's paper (the lobby's "notes_mid") lies between the rules and the roster.
    const float centreX = static_cast<float>(CGlobalVariables::Instance()->screenWidth) * 0.5f;
    const float top = page->GetPanel()->GetY() - 117.0f;
    EXPECT_GT(
        match_window::ShareNear(frame, centreX + 2.0f, centreX + 30.0f, top + 40.0f, top + 70.0f, {{0xf8, 0xf2, 0xde}}),
        0.5)
        << "the staging panel is not drawn at " << centreX << ", " << top;
}
