// The program itself in its window: a tutorial match opened the way the main menu opens one runs
// its rounds, and the window read back shows both map halves. Setting KESH5_MATCH_SCREENSHOTS to a
// folder saves the frame there as a PNG file, to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/EndGame/EndGameScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/Screens/Tablet/GameHudScreen_Tablet.h"
#include "tests/Support/CaptureLog.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

using namespace match_window;

namespace
{
SMatchRGB ParseHexColour(const std::string& hex)
{
    const unsigned long value = std::strtoul(hex.c_str() + 1, nullptr, 16);
    return {static_cast<int>((value >> 16) & 0xff), static_cast<int>((value >> 8) & 0xff),
            static_cast<int>(value & 0xff)};
}

// The ground colours the map's manifest paints its background with.
std::vector<SMatchRGB> GroundColours(const std::string& map)
{
    std::ifstream in(std::string(KESH5_SOURCE_DIR) + "/content/maps.json");
    const nlohmann::json manifest = nlohmann::json::parse(in, nullptr, false);
    std::vector<SMatchRGB> colours;
    if (manifest.is_discarded() || !manifest.contains("maps") || !manifest["maps"].contains(map))
        return colours;
    const nlohmann::json& look = manifest["maps"][map]["look"];
    for (const char* key : {"ground", "ground_light", "ground_dark"})
    {
        if (look.contains(key))
            colours.push_back(ParseHexColour(look[key].get<std::string>()));
    }
    return colours;
}

class MatchWindowTest : public CMatchWindowFixture
{
protected:
    // A left click on the node's world position, in window pixels, a few frames apart.
    void ClickOn(const CBasePositionableObject& node)
    {
        const CVec2 at = node.GetXYConcat();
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
    }
};
} // namespace

TEST_F(MatchWindowTest, ATutorialMatchRunsItsRoundsAndShowsBothMapHalves)
{
    const std::vector<SMatchRGB> ground = GroundColours("park");
    ASSERT_FALSE(ground.empty()) << "the park map's look is not in the manifest";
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
    EXPECT_TRUE(log.HasLineContaining("GameScreen"));
    CGameScreen* match = Match();
    CGameSystemPointers* local = match->GetSidePointers(0);
    CGameSystemPointers* opponent = match->GetSidePointers(1);
    ASSERT_NE(local, nullptr);
    ASSERT_NE(opponent, nullptr);
    const int start = local->m_pRoundManager->GetCurrentRound();

    // Six steps a frame, so the first round comes without waiting out its delay at frame pace.
    match->SetProcessMultiplier(6.0f);
    ASSERT_TRUE(RunUntil([&] { return Match() == match && local->m_pRoundManager->GetCurrentRound() > start; }, 6000))
        << "no round started";
    EXPECT_GT(opponent->m_pRoundManager->GetCurrentRound(), start) << "the opponent's side plays the round too";

    // A frame of the running match, read back.
    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "tutorial_match");

    // The play areas of the two sides, 240 points wide either side of the middle, 320 high.
    const float middle = static_cast<float>(CGlobalVariables::Instance()->screenWidth / 2);
    const double left = ShareNear(frame, middle - 240.0f, middle, 0.0f, 320.0f, ground);
    const double right = ShareNear(frame, middle, middle + 240.0f, 0.0f, 320.0f, ground);
    EXPECT_GT(left, 0.25) << "side 0's half shows too little of the map's ground";
    EXPECT_GT(right, 0.25) << "side 1's half shows too little of the map's ground";
}

TEST_F(MatchWindowTest, ATutorialLeftThroughTheQuitConfirmationEndsOnThePlainMainMenu)
{
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";

    // The tutorial's match behind the transition screen.
    CGameSystemPointers* bag = Game()->GetGamePointers();
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    STransitionScreenData data;
    data.m_pNextScreen = GetScreenForParadigm("GameScreen", paradigm, bag);
    data.m_pNextScreenData = new SGameScreenPacket(TutorialPacket());
    Screens()->Load(GetScreenForParadigm("TransitionScreen", paradigm, bag), &data, -20.0f, {});
    ASSERT_TRUE(RunUntil([this] { return Match() != nullptr && Match()->HasStarted(); }, 3000))
        << "the match never started";
    auto* hud = Screens()->GetScreenRecursive<CGameHudScreen_Tablet>("GameHudScreen");
    ASSERT_NE(hud, nullptr) << "the match has no tablet HUD";
    ASSERT_NE(hud->GetQuitButton(), nullptr);
    // The loading screen takes the input until it has gone.
    ASSERT_TRUE(RunUntil([this] { return MatchTakesInput(); }, 1200)) << "the loading screen never went";
    RunUntilStill(*hud->GetQuitButton(), 300);

    // The player clicks the HUD's own "Quit?" at the bottom of the window, and then its yes.
    CCaptureLog log;
    ClickOn(*hud->GetQuitButton());
    CConfirmationScreen* question = nullptr;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            question = hud->GetScreenRecursive<CConfirmationScreen>("ConfirmationScreen");
            return question != nullptr && question->GetState() == SCREEN_RUNNING && question->GetYesButton() != nullptr;
        },
        600))
        << "the HUD's Quit opened no confirmation; its buttons are blocked " << hud->GetBlockButtonSelectionCount()
        << " times, and its quit button is " << hud->GetQuitButton()->GetW() << " by " << hud->GetQuitButton()->GetH();
    const auto* yes = dynamic_cast<const CBasePositionableObject*>(question->GetYesButton());
    ASSERT_NE(yes, nullptr);
    RunUntilStill(*yes, 600); // its slide-in
    ClickOn(*yes);

    // The loss shows the result, whose "Home" leaves once it answers.
    CEndGameScreen* result = nullptr;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            result = Screens()->GetScreenRecursive<CEndGameScreen>("EndGameScreen");
            return result != nullptr && result->GetSubState() == CEndGameScreen::eSub_Waiting;
        },
        1200))
        << "the surrender showed no result";
    ASSERT_NE(result->GetButton("Home"), nullptr);
    ClickOn(*result->GetButton("Home"));

    // The match goes and the plain main menu comes in its place, in the state it was asked for
    // when first seen.
    int firstState = -1;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            auto* menu = Screens()->GetScreenRecursive<CMainMenuScreen>("MainMenuScreen");
            if (menu != nullptr && firstState < 0)
                firstState = static_cast<int>(menu->GetState());
            return Match() == nullptr && menu != nullptr && Screens()->GetScreenRecursive("LoadingScreen") == nullptr;
        },
        1200))
        << "the match was not left for the main menu";
    EXPECT_EQ(firstState, static_cast<int>(CMainMenuScreen::eMM_TitleIntro)) << "the plain main menu";
    // One yes is one surrender: the match hears a single loss.
    size_t losses = 0;
    for (const std::string& line : log.lines)
        losses += line.find("match lost (") != std::string::npos || line.find("a later loss") != std::string::npos;
    EXPECT_EQ(losses, 1u);
    EXPECT_TRUE(log.HasLineContaining("match lost (Surrendered)"));
    EXPECT_TRUE(log.HasLineContaining("leaving the match for MainMenuScreen"));
    for (const std::string& line : log.lines)
    {
        // The confirmation traces its own text as an error line; nothing else may be one.
        if (IsErrorLine(line) && line.find("Confirmation Screen") == std::string::npos)
            ADD_FAILURE() << "error logged while leaving: " << line;
    }
}

// A wait of frames gives the game that many frames, also when every pass of the loop finds an
// event on the queue (a pass then returns at once, before a frame is due): else a pushed press and
// release a few "frames" apart could reach the game in one frame, or a hover told again and again
// in none.
TEST_F(MatchWindowTest, AWaitOfFramesDrawsThemWhileAnEventArrivesOnEveryPass)
{
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";
    const uint32_t before = Game()->m_uFrameCount;
    int asked = 0;
    RunUntil(
        [&]
        {
            ++asked;
            PushPointer(SDL_MOUSEMOTION, CVec2(20.0f, 20.0f));
            return false;
        },
        4);
    EXPECT_EQ(Game()->m_uFrameCount - before, 4u);
    EXPECT_EQ(asked, 5) << "the condition is asked once a frame and once at the end";
}
