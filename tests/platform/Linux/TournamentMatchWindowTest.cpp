// In the real window: a live tournament matchup asks the player to play in the main menu's
// confirmation popup, and the tournament service's banner announces a coming match.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/GameSystemPointers.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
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
    ASSERT_TRUE(RunUntil([this] { return Game()->GetNotificationBanner() != nullptr; }, 600)) << "never shown";
    // Slid in: it hangs from the top edge, whole.
    RunUntil([] { return false; }, 40);
    Shoot("tournament-match");

    // The banner: its notes panel, the recess inside it, the icon and the wrapped text, all of it
    // within the panel.
    CBasePositionableObject* holder = Game()->GetNotificationBanner();
    ASSERT_FALSE(holder->GetChildren().empty());
    auto* banner = const_cast<CBasePositionableObject*>(&*holder->GetChildren().begin());
    CNineSlice* panel = nullptr;
    CSprite* icon = nullptr;
    CTextObject* text = nullptr;
    for (const CBasePositionableObject& node : banner->GetChildren())
    {
        auto* child = const_cast<CBasePositionableObject*>(&node);
        panel = panel != nullptr ? panel : dynamic_cast<CNineSlice*>(child);
        icon = icon != nullptr ? icon : dynamic_cast<CSprite*>(child);
        text = text != nullptr ? text : dynamic_cast<CTextObject*>(child);
    }
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(panel->GetW(), 290.0f);
    EXPECT_FLOAT_EQ(panel->GetH(), 60.0f);
    bool recessed = false;
    for (const CBasePositionableObject& child : panel->GetChildren())
        if (const auto* recess = dynamic_cast<const CNineSlice*>(&child))
            recessed = recess->GetW() == 280.0f && recess->GetH() == 50.0f;
    EXPECT_TRUE(recessed) << "the light blue recess, 10 points smaller";
    EXPECT_NE(text->GetText().find("Player"), std::string::npos) << "an opponent not cached is a player";
    EXPECT_GT(text->GetNumLines(), 1) << "wrapped beside the icon";
    const float left = text->GetX();
    EXPECT_GE(left, icon->GetX() + icon->GetW() * 0.5f) << "the text starts past the icon";
    EXPECT_LE(left + text->GetW(), panel->GetW() * 0.5f) << "the text runs past the panel";
    EXPECT_LE(text->GetH(), panel->GetH()) << "the text runs out of the panel";
    EXPECT_GE(holder->GetY() + banner->GetY() - banner->GetH() * 0.5f, 0.0f) << "the banner is cut by the top edge";
}
