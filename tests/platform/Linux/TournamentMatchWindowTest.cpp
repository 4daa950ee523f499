// In the real window: a live tournament matchup asks the player to play in the main menu's
// confirmation popup, and the tournament service's banner announces a coming match.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Tournaments/TournamentEvents.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "tests/Support/CaptureLog.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

using namespace match_window;

namespace
{
class TournamentMatchWindowTest : public CMatchWindowFixture
{
protected:
    void Shoot(const std::string& name)
    {
        RunUntil([] { return false; }, 20);
        view.AskForFrame();
        std::vector<unsigned char> frame;
        ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
        SaveScreenshot(frame, name);
    }
    CMainMenuScreen* Menu() { return Screens()->GetScreenRecursive<CMainMenuScreen>("MainMenuScreen"); }
};
} // namespace

TEST_F(TournamentMatchWindowTest, ALiveMatchupAsksToPlayAndTheServiceBannerAnnouncesTheNextMatch)
{
    CCaptureLog log;
    ASSERT_TRUE(
        RunUntil([this] { return ReadyForAMatch() && Menu()->GetState() >= CMainMenuScreen::eMM_StartupTasks; }, 3000))
        << "the menu never came up";
    if (Menu()->GetState() == CMainMenuScreen::eMM_StartupTasks)
        Menu()->ForceState(CMainMenuScreen::eMM_TitleIntro);
    ASSERT_TRUE(RunUntil([this] { return Menu()->GetState() == CMainMenuScreen::eMM_Idle; }, 600));

    // The live matchup: the confirmation popup with the tournament's texts.
    auto* matchup = new Tournament::PendingMatchupEvent();
    matchup->matchupPlayerIDs = {"me", "them"};
    matchup->slot = 1;
    matchup->opponentName = "Rival";
    Game()->GetGamePointers()->m_pEventManager->SendEvent(matchup);
    ASSERT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("ConfirmationScreen") != nullptr; }, 300))
        << "the popup never opened";

    // The service's banner of the next match.
    Tournament::CService* service = Game()->GetGamePointers()->m_pTournamentService;
    ASSERT_NE(service, nullptr);
    const size_t before = Game()->GetQueuedNotificationCount();
    service->NotifyPlayerOfMatch("them");
    EXPECT_TRUE(RunUntil(
        [this, before]
        { return Game()->GetNotificationBanner() != nullptr || Game()->GetQueuedNotificationCount() > before; },
        120));
    Shoot("tournament-match");
}
