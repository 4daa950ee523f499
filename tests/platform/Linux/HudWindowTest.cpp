// The program itself in its window: the HUD over a tutorial match opened the way the main menu
// opens one draws its lives bars, cash and round banner without logging an error. Setting
// KESH5_MATCH_SCREENSHOTS to a folder saves the frame there as a PNG file, to look at.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/RenderToTexture.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Game/Objects/UserInterface/CashDisplay.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "Game/Screens/Tablet/GameHudScreen_Tablet.h"
#include "Game/Screens/Screens.h"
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

namespace
{
class HudWindowTest : public CMatchWindowFixture
{
};
} // namespace

TEST_F(HudWindowTest, TheTutorialMatchShowsTheHudOverBothSides)
{
    CCaptureLog log;

    // The first screen is up and has built the towers' cache.
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";

    // The match behind the transition screen, as the main menu's tutorial start opens it.
    CGameSystemPointers* bag = Game()->GetGamePointers();
    ASSERT_NE(bag, nullptr);
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    CQuibsBaseScreen* transition = GetScreenForParadigm("TransitionScreen", paradigm, bag);
    ASSERT_NE(transition, nullptr);
    STransitionScreenData data;
    data.m_pNextScreen = GetScreenForParadigm("GameScreen", paradigm, bag);
    data.m_pNextScreenData = new SGameScreenPacket(TutorialPacket());
    Screens()->Load(transition, &data, -20.0f, {});
    ASSERT_TRUE(RunUntil([this] { return Match() != nullptr && Match()->HasStarted(); }, 3000))
        << "the match never started";
    CGameScreen* match = Match();

    // The HUD the match opens; a match that does not open one yet gets it as the match would.
    const size_t linesBefore = log.lines.size();
    auto* hud = Screens()->GetScreenRecursive<CGameHudScreen>("GameHudScreen");
    if (hud == nullptr)
    {
        SGameHudData hudData;
        hudData.gameScreen = match;
        hudData.packet = &match->GetPacket();
        for (int side = 0; side < 2; ++side)
        {
            hudData.sidePointers[side] = match->GetSidePointers(side);
            hudData.sideGames[side] = match->GetSideGame(side);
        }
        hudData.localSide = match->GetLocalSideIndex();
        hud = dynamic_cast<CGameHudScreen*>(GetScreenForParadigm("GameHudScreen", paradigm, bag));
        ASSERT_NE(hud, nullptr);
        match->Load(hud, &hudData, -2.0f, {});
    }

    // The first round starts, so the banner shows it.
    CGameSystemPointers* local = match->GetSidePointers(0);
    ASSERT_NE(local, nullptr);
    const int start = local->m_pRoundManager->GetCurrentRound();
    match->SetProcessMultiplier(6.0f);
    ASSERT_TRUE(RunUntil([&] { return Match() == match && local->m_pRoundManager->GetCurrentRound() > start; }, 6000))
        << "no round started";
    // A second for the lives bars to grow toward their fill.
    RunForGameSeconds(1.0, 600);

    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "tutorial_hud");

    // Side 0's lives bar is green along the top of its half.
    const RectStruct& play = hud->GetPlayRect();
    const CBasePositionableObject* background = hud->GetLivesBarBackground(0);
    ASSERT_NE(background, nullptr);
    const float barBottom = background->GetH();
    const double green = ShareNear(frame, play.minX + 10.0f, (play.minX + play.maxX) * 0.5f - 40.0f, 2.0f,
                                   barBottom - 2.0f, {{0, 221, 0}});
    EXPECT_GT(green, 0.2) << "side 0's lives bar shows too little green";

    // The bottom panel's lines, top to bottom, as drawn in our font: none overlaps the next (the
    // boxes carry the font's padding, so half a point of it may touch) and none leaves the window.
    auto* tablet = dynamic_cast<CGameHudScreen_Tablet*>(hud);
    ASSERT_NE(tablet, nullptr);
    ASSERT_NE(tablet->GetCashDisplay(), nullptr);
    ASSERT_FALSE(tablet->GetCashDisplay()->GetIncomeText()->GetText().empty()) << "no income line";
    const struct
    {
        const char* name;
        CBasePositionableObject* object;
    } lines[] = {{"clock", tablet->GetTimerText()},
                 {"cash", tablet->GetCashDisplay()->GetCashText()},
                 {"income", tablet->GetCashDisplay()->GetIncomeText()},
                 {"quit label", tablet->GetQuitLabel()},
                 {"quit flag", tablet->GetQuitFlag()}};
    const float windowHeight = static_cast<float>(CGlobalVariables::Instance()->screenHeight);
    const SDrawnBox* above = nullptr;
    const char* aboveName = "";
    SDrawnBox boxes[std::size(lines)];
    for (size_t k = 0; k < std::size(lines); ++k)
    {
        ASSERT_NE(lines[k].object, nullptr) << lines[k].name;
        boxes[k] = DrawnBox(*lines[k].object);
        const SDrawnBox& box = boxes[k];
        EXPECT_GT(box.bottom - box.top, 0.0f) << lines[k].name << " has no height";
        EXPECT_LE(box.bottom, windowHeight) << lines[k].name << " is cut by the window's bottom edge";
        // The flag stands beside the quit label, on its line.
        if (above != nullptr && std::string(lines[k].name) != "quit flag")
        {
            EXPECT_GE(box.top, above->bottom - 0.5f) << lines[k].name << " overlaps the " << aboveName;
        }
        above = &box;
        aboveName = lines[k].name;
    }

    // Nothing went wrong on the way. The tower list and the send screen that the tablet HUD opens
    // beside the map are another piece of work; until they are registered their names are missing.
    for (size_t k = linesBefore; k < log.lines.size(); ++k)
    {
        const std::string& line = log.lines[k];
        if (line.find("No screen by name TowerSelectionScreen") != std::string::npos ||
            line.find("No screen by name QuibSpawningScreen") != std::string::npos)
            continue;
        EXPECT_FALSE(IsErrorLine(line)) << line;
    }
}

TEST_F(HudWindowTest, LongNamesEndBeforeTheTopBarInTheMiddle)
{
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";
    CGameSystemPointers* bag = Game()->GetGamePointers();
    ASSERT_NE(bag, nullptr);
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    CQuibsBaseScreen* transition = GetScreenForParadigm("TransitionScreen", paradigm, bag);
    ASSERT_NE(transition, nullptr);
    STransitionScreenData data;
    data.m_pNextScreen = GetScreenForParadigm("GameScreen", paradigm, bag);
    auto* packet = new SGameScreenPacket(TutorialPacket());
    packet->players[0].stats.Name = "Player ABCDEF1234567890";
    packet->players[1].stats.Name = "Player 5FD625FF5FD625FF";
    data.m_pNextScreenData = packet;
    Screens()->Load(transition, &data, -20.0f, {});
    ASSERT_TRUE(RunUntil([this] { return Match() != nullptr && Match()->HasStarted(); }, 3000))
        << "the match never started";
    auto* hud = Screens()->GetScreenRecursive<CGameHudScreen_Tablet>("GameHudScreen");
    ASSERT_TRUE(RunUntil(
        [&]
        {
            hud = Screens()->GetScreenRecursive<CGameHudScreen_Tablet>("GameHudScreen");
            return hud != nullptr && hud->GetTopBar() != nullptr;
        },
        600))
        << "the match opened no tablet HUD";
    // Half a second for the HUD's entrance.
    RunForGameSeconds(0.5, 300);
    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "hud_long_names");

    const SDrawnBox bar = DrawnBox(*hud->GetTopBar());
    const SDrawnBox left = DrawnBox(*hud->GetNameText(0));
    const SDrawnBox right = DrawnBox(*hud->GetNameText(1));
    EXPECT_GT(left.right - left.left, 0.0f);
    EXPECT_LE(left.right, bar.left + 0.5f) << hud->GetNameText(0)->GetText();
    EXPECT_GE(right.left, bar.right - 0.5f) << hud->GetNameText(1)->GetText();
}

// Five- and six-digit cash reads whole on the bottom panel, its icon beside it, where "$21129" ran
// off the panel's right edge.
TEST_F(HudWindowTest, LargeCashStaysInsideTheBottomPanel)
{
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";
    CGameSystemPointers* bag = Game()->GetGamePointers();
    ASSERT_NE(bag, nullptr);
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    STransitionScreenData data;
    data.m_pNextScreen = GetScreenForParadigm("GameScreen", paradigm, bag);
    data.m_pNextScreenData = new SGameScreenPacket(TutorialPacket());
    Screens()->Load(GetScreenForParadigm("TransitionScreen", paradigm, bag), &data, -20.0f, {});
    ASSERT_TRUE(RunUntil([this] { return Match() != nullptr && Match()->HasStarted(); }, 3000))
        << "the match never started";
    CGameHudScreen_Tablet* hud = nullptr;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            hud = Screens()->GetScreenRecursive<CGameHudScreen_Tablet>("GameHudScreen");
            return hud != nullptr && hud->GetCashDisplay() != nullptr && hud->GetBottomPanelSprite() != nullptr;
        },
        600))
        << "the match opened no tablet HUD";
    CGameSystemPointers* local = Match()->GetSidePointers(Match()->GetLocalSideIndex());
    ASSERT_NE(local, nullptr);
    RunForGameSeconds(0.5, 300);

    // The panel's art is the upper art turned about its anchor.
    const SDrawnBox turned = DrawnBox(*hud->GetBottomPanelSprite());
    const panel_boxes::SBox panel{turned.left, turned.top, turned.right, turned.bottom};
    for (const double money : {900.0, 21129.0, 211290.0})
    {
        SCOPED_TRACE(money);
        local->m_pGameProfile->SetMoney(money);
        RunForGameSeconds(0.1, 60);
        CTextObject* cash = hud->GetCashDisplay()->GetCashText();
        ASSERT_NE(cash, nullptr);
        EXPECT_EQ(cash->GetText(), "$" + std::to_string(static_cast<int>(money)));
        cash->RefreshVertices();
        const panel_boxes::SBox box = panel_boxes::BoxOf(*cash);
        EXPECT_TRUE(panel_boxes::Inside(box, panel)) << "\"" << cash->GetText() << "\" " << panel_boxes::Describe(box)
                                                     << " runs past the bottom panel " << panel_boxes::Describe(panel);
        for (const CBasePositionableObject& child : cash->GetChildren())
        {
            if (dynamic_cast<const CSprite*>(&child) == nullptr)
                continue;
            const panel_boxes::SBox icon = panel_boxes::BoxOf(child);
            EXPECT_TRUE(panel_boxes::Inside(icon, panel)) << "the cash icon " << panel_boxes::Describe(icon);
            EXPECT_FALSE(panel_boxes::Overlap(icon, box)) << "the cash icon lies under \"" << cash->GetText() << "\"";
        }
    }
    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "hud_large_cash");
}
