// In the real window: the notice of the player's next tournament match, heard during a match, drops
// the game-pending bar in from the top over the HUD, with the other player's picture and name on
// it, all of it within the bar. Setting KESH5_MATCH_SCREENSHOTS to a folder saves the frame there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Tournaments/TournamentEvents.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentGamePendingScreen.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/Game/Objects/Tournaments/PendingMatchupNotice.h"
#include "tests/Support/CaptureLog.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

using namespace match_window;

namespace
{
class TournamentGamePendingWindowTest : public CMatchWindowFixture
{
protected:
    CTournamentGamePendingScreen* Bar()
    {
        return Screens()->GetScreenRecursive<CTournamentGamePendingScreen>("TournamentGamePendingScreen");
    }
    // Every node under the bar that draws something: its texts and its picture's quads.
    static void CollectDrawn(CBasePositionableObject& node, std::vector<CBasePositionableObject*>& drawn)
    {
        for (const CBasePositionableObject& child : node.GetChildren())
        {
            auto* part = const_cast<CBasePositionableObject*>(&child);
            if (dynamic_cast<CTextObject*>(part) != nullptr || dynamic_cast<CColouredQuad*>(part) != nullptr)
                drawn.push_back(part);
            CollectDrawn(*part, drawn);
        }
    }
};
} // namespace

TEST_F(TournamentGamePendingWindowTest, TheNextMatchsNoticeDropsTheBarInOverTheMatchWithAllOfItOnTheBar)
{
    CCaptureLog log;
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";

    // The tutorial match, as the main menu opens it.
    ASSERT_NO_FATAL_FAILURE(OpenMatch(TutorialPacket()));
    ASSERT_TRUE(RunUntil([this] { return Match()->HasStarted(); }, 3000)) << "the match never started";
    ASSERT_NE(Screens()->GetScreenRecursive("GameHudScreen"), nullptr);

    // The tournament service's notice of the next map of the matchup, "me" against "rival".
    Game()->GetGamePointers()->m_pEventManager->SendEvent(MakePendingMatchupNotice({"me", "rival"}, 0, 1));
    ASSERT_NE(Bar(), nullptr) << "the HUD opened no bar";
    EXPECT_EQ(Bar()->GetOpponentId(), "rival");
    ASSERT_TRUE(RunUntil([this] { return Bar() != nullptr && Bar()->GetSubState() == SUBSTATE_SHOWN; }, 300))
        << "the bar never came down";
    RunForGameSeconds(0.2, 100);
    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "tournament-game-pending");

    // The bar hangs inside the window from its top edge, and everything on it stays on it.
    CFlashingButton* bar = Bar()->GetBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_GT(bar->GetW(), 0.0f);
    const SDrawnBox panel = DrawnBox(*bar);
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    EXPECT_GE(panel.top, 0.0f) << "cut by the top edge";
    EXPECT_GE(panel.left, 0.0f);
    EXPECT_LE(panel.right, static_cast<float>(globals->screenWidth.load()));
    std::vector<CBasePositionableObject*> drawn;
    CollectDrawn(*bar, drawn);
    ASSERT_GE(drawn.size(), 4u) << "the name, the second line, the picture's shadow and frame";
    for (CBasePositionableObject* part : drawn)
    {
        const SDrawnBox box = DrawnBox(*part);
        const auto* text = dynamic_cast<CTextObject*>(part);
        const std::string what = text != nullptr ? "the text \"" + text->GetText() + "\"" : "the picture";
        EXPECT_GE(box.left, panel.left) << what << " runs past the bar's left";
        EXPECT_LE(box.right, panel.right) << what << " runs past the bar's right";
        EXPECT_GE(box.top, panel.top) << what << " runs past the bar's top";
        EXPECT_LE(box.bottom, panel.bottom) << what << " runs past the bar's bottom";
    }
    // The HUD gave the bar its data (with no services here, the other player's statistics do not come).
    EXPECT_FALSE(log.HasLineContaining("Invalid data provided"));
    EXPECT_FALSE(log.HasLineContaining("Missing matchup data"));
}
