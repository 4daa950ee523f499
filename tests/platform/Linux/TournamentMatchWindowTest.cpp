// In the real window: a live tournament matchup asks the player to play in the main menu's
// confirmation popup, and the tournament service's banner announces a coming match.
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Application/GameSystemPointers.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Tournaments/TournamentEvents.h"
#include "Game/Objects/Profile/PlayerStats.h"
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
        RunForGameSeconds(0.3, 200);
        view.AskForFrame();
        std::vector<unsigned char> frame;
        ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
        SaveScreenshot(frame, name);
    }
    CMainMenuScreen* Menu() { return Screens()->GetScreenRecursive<CMainMenuScreen>("MainMenuScreen"); }

    // The menu up and idle, as the banners show over it.
    void BringUpMenu()
    {
        ASSERT_TRUE(RunUntil(
            [this] { return ReadyForAMatch() && Menu()->GetState() >= CMainMenuScreen::eMM_StartupTasks; }, 3000))
            << "the menu never came up";
        if (Menu()->GetState() == CMainMenuScreen::eMM_StartupTasks)
            Menu()->ForceState(CMainMenuScreen::eMM_TitleIntro);
        ASSERT_TRUE(RunUntil([this] { return Menu()->GetState() == CMainMenuScreen::eMM_Idle; }, 600));
    }

    // The parts of a banner the service built.
    struct SBanner
    {
        CBasePositionableObject* holder = nullptr; // the notification queue's, which slides it in
        CBasePositionableObject* root = nullptr;
        CNineSlice* panel = nullptr;
        CNineSlice* recess = nullptr;
        CSprite* icon = nullptr;
        CTextObject* text = nullptr;
    };

    // The service's banner of a match against the player, slid in whole and shot.
    SBanner ShowBanner(const std::string& opponent, const std::string& shot)
    {
        SBanner banner;
        Tournament::CService* service = Game()->GetGamePointers()->m_pTournamentService;
        if (service == nullptr)
        {
            ADD_FAILURE() << "no tournament service";
            return banner;
        }
        service->NotifyPlayerOfMatch(opponent);
        if (!RunUntil([this] { return Game()->GetNotificationBanner() != nullptr; }, 600))
        {
            ADD_FAILURE() << "never shown";
            return banner;
        }
        RunForGameSeconds(0.7, 400);
        Shoot(shot);
        banner.holder = Game()->GetNotificationBanner();
        if (banner.holder->GetChildren().empty())
            return banner;
        banner.root = const_cast<CBasePositionableObject*>(&*banner.holder->GetChildren().begin());
        for (const CBasePositionableObject& node : banner.root->GetChildren())
        {
            auto* child = const_cast<CBasePositionableObject*>(&node);
            banner.panel = banner.panel != nullptr ? banner.panel : dynamic_cast<CNineSlice*>(child);
            banner.icon = banner.icon != nullptr ? banner.icon : dynamic_cast<CSprite*>(child);
            banner.text = banner.text != nullptr ? banner.text : dynamic_cast<CTextObject*>(child);
        }
        if (banner.panel != nullptr)
            for (const CBasePositionableObject& child : banner.panel->GetChildren())
                if (const auto* recess = dynamic_cast<const CNineSlice*>(&child))
                    banner.recess = const_cast<CNineSlice*>(recess);
        return banner;
    }

    // The notes panel, the recess 10 points inside it, and the icon and the text, drawn where they
    // are, all within the panel; the panel below the top edge.
    void ExpectWithinItsPanel(const SBanner& banner)
    {
        ASSERT_NE(banner.panel, nullptr);
        ASSERT_NE(banner.recess, nullptr);
        ASSERT_NE(banner.icon, nullptr);
        ASSERT_NE(banner.text, nullptr);
        EXPECT_FLOAT_EQ(banner.panel->GetW(), 290.0f);
        EXPECT_FLOAT_EQ(banner.recess->GetW(), banner.panel->GetW() - 10.0f);
        EXPECT_FLOAT_EQ(banner.recess->GetH(), banner.panel->GetH() - 10.0f) << "the light blue recess, 10 points in";
        const SDrawnBox panel = DrawnBox(*banner.panel);
        for (CBasePositionableObject* part :
             {static_cast<CBasePositionableObject*>(banner.icon), static_cast<CBasePositionableObject*>(banner.text)})
        {
            const SDrawnBox box = DrawnBox(*part);
            EXPECT_GE(box.left, panel.left) << "past the panel's left";
            EXPECT_LE(box.right, panel.right) << "past the panel's right";
            EXPECT_GE(box.top, panel.top) << "past the panel's top";
            EXPECT_LE(box.bottom, panel.bottom) << "past the panel's bottom";
        }
        EXPECT_GE(DrawnBox(*banner.text).left, DrawnBox(*banner.icon).right) << "the text starts past the icon";
        EXPECT_GE(panel.top, 0.0f) << "the banner is cut by the top edge";
    }
};
} // namespace

TEST_F(TournamentMatchWindowTest, ALiveMatchupAsksToPlayAndTheServiceBannerAnnouncesTheNextMatch)
{
    CCaptureLog log;
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());

    // The live matchup: the confirmation popup with the tournament's texts.
    auto matchup = std::make_unique<Tournament::PendingMatchupEvent>();
    matchup->matchupPlayerIDs = {"me", "them"};
    matchup->slot = 1;
    matchup->opponentName = "Rival";
    Game()->GetGamePointers()->m_pEventManager->SendEvent(std::move(matchup));
    ASSERT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("ConfirmationScreen") != nullptr; }, 300))
        << "the popup never opened";

    // The service's banner of the next match: an opponent it has no name for is a player.
    const SBanner banner = ShowBanner("them", "tournament-match");
    ASSERT_NE(banner.text, nullptr);
    EXPECT_NE(banner.text->GetText().find("Player"), std::string::npos) << "an opponent not cached is a player";
    EXPECT_GT(banner.text->GetNumLines(), 1) << "wrapped beside the icon";
    EXPECT_LE(banner.text->GetNumLines(), 3);
    EXPECT_FLOAT_EQ(banner.panel->GetH(), 60.0f);
    ExpectWithinItsPanel(banner);
}

TEST_F(TournamentMatchWindowTest, ABannerOfMoreThanThreeLinesGrowsItsPanelsAroundTheText)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    // An opponent whose name the service has, long enough to wrap the text past three lines.
    SPlayerStats opponent("long");
    opponent.Name = "Bartholomew Maximilian Wolfgang Fitzgerald-Montgomery the Third";
    Game()->GetGamePointers()->m_pEventManager->SendEvent(
        std::make_unique<CPlayerStatsReceivedEvent>(true, "", opponent, ""));

    const SBanner banner = ShowBanner("long", "tournament-match-long");
    ASSERT_NE(banner.text, nullptr);
    EXPECT_NE(banner.text->GetText().find(opponent.Name), std::string::npos);
    const int lines = banner.text->GetNumLines();
    ASSERT_GT(lines, 3) << "the name did not wrap the text far enough";
    // Both panels grew by a third of the text's height for each line past three.
    const float grow = banner.text->GetH() / 3.0f * static_cast<float>(lines - 3);
    EXPECT_NEAR(banner.panel->GetH(), 60.0f + grow, 0.01f);
    EXPECT_NEAR(banner.root->GetH(), 60.0f + grow, 0.01f);
    ExpectWithinItsPanel(banner);
}
