// The program itself in its window: in a match where sending is allowed, the tablet HUD opens the
// quib sending strip in the local side's bottom corner, and a click on a send button, in window
// pixels, pays for the set and queues its wave on the opponent's side. Setting
// KESH5_MATCH_SCREENSHOTS to a folder saves the frame there as a PNG file, to look at.
#include <gtest/gtest.h>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/RenderToTexture.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/UserInterface/QuibButton.h"
#include "Game/Objects/UserInterface/ToggleButton.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/Screens/Tablet/QuibSpawningScreen_Tablet.h"
#include "platform/Linux/AppDelegate.h"
#include "platform/Linux/AppEntry.h"
#include "platform/Linux/NSGLView.h"
#include "platform/Linux/SDLPlatformSystem.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ImageFiles.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/platform/Linux/MatchWindowFixture.h"
#include "tests/platform/Linux/PanelBoxes.h"

using namespace match_window;
using panel_boxes::BoxOf;
using panel_boxes::CollectShownTexts;
using panel_boxes::Describe;
using panel_boxes::ExpectTextsInside;
using panel_boxes::Inside;
using panel_boxes::Overlap;
using panel_boxes::SBox;

namespace
{
class QuibSendWindowTest : public CMatchWindowFixture
{
protected:
    // An assault match, in which the players send quibs; the first sets unlock at once.
    void OpenSendingMatch()
    {
        ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000))
            << "the first screen never finished its loading";
        SGameScreenPacket packet = TutorialPacket();
        packet.additionalRules = {{"Rules", {{"QuibUnlockRoundOffset", -1}}}};
        OpenMatch(packet);
    }
    // The HUD's strip once it runs, else null.
    CQuibSpawningScreen_Tablet* RunningStrip()
    {
        auto* strip = Screens()->GetScreenRecursive<CQuibSpawningScreen_Tablet>("QuibSpawningScreen");
        return strip != nullptr && strip->GetState() == SCREEN_RUNNING ? strip : nullptr;
    }
};
} // namespace

TEST_F(QuibSendWindowTest, AClickOnASendButtonQueuesTheWaveOnTheOpponent)
{
    CCaptureLog log;
    ASSERT_NO_FATAL_FAILURE(OpenSendingMatch());
    ASSERT_TRUE(RunUntil([this] { return Match() != nullptr && Match()->HasStarted(); }, 3000))
        << "the match never started";
    CGameScreen* match = Match();

    // The HUD's strip, with the cheapest set ready to send.
    CQuibSpawningScreen_Tablet* strip = nullptr;
    CQuibButton* red = nullptr;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            strip = RunningStrip();
            if (strip == nullptr)
                return false;
            for (CQuibButton* button : strip->GetQuibButtons())
                if (button->GetSet()->QuibType == 2 && button->m_uAvailability == eQuibSet_Available)
                    red = button;
            return red != nullptr;
        },
        1200))
        << "the strip never showed an available send button";
    // What the match logs while it opens is its own business; from here on nothing may go wrong.
    const size_t linesBefore = log.lines.size();
    const int local = match->GetLocalSideIndex();
    CGame* opponent = match->GetSideGame(1 - local);
    ASSERT_EQ(strip->GetTargetGame(), opponent);
    CRoundManager* opponentRounds = opponent->GetGameSystemPointers()->m_pRoundManager;
    CGameProfile* sender = match->GetSidePointers(local)->m_pGameProfile;
    const size_t queued = opponentRounds->GetSendQueue().size();
    const double money = sender->GetMoney();
    const uint32_t waveId = CQuibSpawningScreen::GetNextWaveId();
    RunUntilStill(*red, 300);

    // The player clicks the button, in window pixels.
    const CVec2 at = red->GetXYConcat();
    const float scale = CGlobalVariables::Instance()->viewScale;
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
    {
        SDL_Event click{};
        click.type = type;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        click.button.x = static_cast<Sint32>(at.x * scale);
        click.button.y = static_cast<Sint32>(at.y * scale);
        view.HandleEvent(click);
        RunUntil([] { return false; }, 2);
    }

    // The wave waits in the opponent's queue, paid for by the sender, and its income floats up.
    EXPECT_EQ(CQuibSpawningScreen::GetNextWaveId(), waveId + 1);
    EXPECT_EQ(opponentRounds->GetSendQueue().size(), queued + 1);
    EXPECT_LT(sender->GetMoney(), money);
    EXPECT_EQ(strip->GetIncomeTexts().size(), 1u);
    std::printf("sent wave %u: opponent's queue %zu -> %zu, money %.0f -> %.0f\n", waveId, queued,
                opponentRounds->GetSendQueue().size(), money, sender->GetMoney());

    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "quib_send_strip");

    // The send button's box shows where the strip stands: white outline pixels in its corner.
    const float half = red->GetW() * 0.5f;
    const double outline = ShareNear(frame, at.x - half, at.x + half, at.y - half, at.y + half, {{255, 255, 255}});
    EXPECT_GT(outline, 0.02) << "no send button drawn where it was clicked";

    for (size_t k = linesBefore; k < log.lines.size(); ++k)
        EXPECT_FALSE(IsErrorLine(log.lines[k])) << log.lines[k];
}

// Every price, count and label of the strip reads whole: on its button or toggle, and above the
// window's bottom edge.
TEST_F(QuibSendWindowTest, TheStripsTextsStayOnTheirButtonsInsideTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(OpenSendingMatch());
    CQuibSpawningScreen_Tablet* strip = nullptr;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            strip = RunningStrip();
            if (strip == nullptr)
                return false;
            for (CQuibButton* button : strip->GetQuibButtons())
                if (button->GetCostText() != nullptr && button->GetCostText()->GetVisibleConcat())
                    return strip->GetCamoToggle() != nullptr && strip->GetCamoToggle()->GetVisibleConcat();
            return false;
        },
        1200))
        << "the strip never showed a price and its toggles";
    RunForGameSeconds(0.5, 300);
    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "quib_send_strip_texts");

    const SBox window = panel_boxes::WindowBox();
    ASSERT_NE(strip->GetScroller(), nullptr);
    const SBox shown = BoxOf(*strip->GetScroller());
    size_t prices = 0;
    std::vector<SBox> inView;
    for (CQuibButton* button : strip->GetQuibButtons())
    {
        // Only the columns in view: the rest wait beside them, outside the scroller.
        const SBox box = BoxOf(*button);
        const float middle = (box.left + box.right) * 0.5f;
        if (!button->GetVisibleConcat() || middle < shown.left || middle > shown.right)
            continue;
        EXPECT_TRUE(Inside(box, window)) << "a send button " << Describe(box) << " leaves the window";
        ExpectTextsInside(*button, box, "a send button");
        inView.push_back(box);
        prices += button->GetCostText()->GetVisibleConcat() ? 1 : 0;
    }
    EXPECT_GT(prices, 0u) << "no price was measured";
    // The lower row does not cover the prices along the bottom of the upper one. (Neighbouring
    // columns share their outlines: the columns' step is a little less than a button.)
    for (size_t a = 0; a < inView.size(); ++a)
        for (size_t b = a + 1; b < inView.size(); ++b)
        {
            const bool column = std::abs(inView[a].left - inView[b].left) < 1.0f;
            EXPECT_FALSE(column && Overlap(inView[a], inView[b]))
                << "send buttons " << Describe(inView[a]) << " and " << Describe(inView[b]) << " overlap";
        }
    for (CToggleButton* toggle : {strip->GetCamoToggle(), strip->GetRegenToggle()})
    {
        ASSERT_NE(toggle, nullptr);
        std::vector<const CTextObject*> labels;
        CollectShownTexts(*toggle, labels);
        EXPECT_FALSE(labels.empty()) << toggle->GetName() << " shows no label";
        const SBox box = BoxOf(*toggle);
        EXPECT_TRUE(Inside(box, window)) << toggle->GetName() << " " << Describe(box) << " leaves the window";
        ExpectTextsInside(*toggle, box, toggle->GetName());
    }
}
