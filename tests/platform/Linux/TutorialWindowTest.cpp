// The tower tutorial and the sandbox in the real program's window: a tutorial match shows its
// first tip, a click closes the tips and the first step points at the first tower's spot; a
// sandbox match shows its panel. Setting KESH5_MATCH_SCREENSHOTS keeps the frames.
#include "tests/platform/Linux/MatchWindowFixture.h"

#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UI/FlashingButton.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/SandboxHud.h"
#include "Game/Screens/Generic/Game/Tutorial/BouncyArrow.h"
#include "Game/Screens/Generic/Game/Tutorial/TutorialOverlayScreen.h"
#include "Game/Screens/Generic/Menu/TipsScreen.h"

#include <nlohmann/json.hpp>

using namespace match_window;

namespace
{
class TutorialWindowTest : public CMatchWindowFixture
{
protected:
    void WaitForMenu()
    {
        ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000))
            << "the first screen never finished its loading";
    }
    void OpenMatch(const SGameScreenPacket& packet, bool waitForStart = true)
    {
        CGameSystemPointers* bag = Game()->GetGamePointers();
        const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
        STransitionScreenData data;
        data.m_pNextScreen = GetScreenForParadigm("GameScreen", paradigm, bag);
        data.m_pNextScreenData = new SGameScreenPacket(packet);
        Screens()->Load(GetScreenForParadigm("TransitionScreen", paradigm, bag), &data, -20.0f, {});
        ASSERT_TRUE(RunUntil([&] { return Match() != nullptr && (!waitForStart || Match()->HasStarted()); }, 3000))
            << "the match never started";
    }
    // A left click at a point of the layout, through the window.
    void ClickAt(CVec2 point)
    {
        const float scale = CGlobalVariables::Instance()->viewScale;
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
        {
            SDL_Event click{};
            click.type = type;
            click.button.button = SDL_BUTTON_LEFT;
            click.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            click.button.x = static_cast<Sint32>(point.x * scale);
            click.button.y = static_cast<Sint32>(point.y * scale);
            view.HandleEvent(click);
            RunUntil([] { return false; }, 2);
        }
    }
    std::vector<unsigned char> Frame(const std::string& name)
    {
        view.AskForFrame();
        std::vector<unsigned char> frame;
        EXPECT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
        SaveScreenshot(frame, name);
        return frame;
    }
    // Waits for the tip popup, then clicks its OK in the window; the tip it showed.
    int CloseTip()
    {
        CTipsScreen* tips = nullptr;
        const bool shown = RunUntil(
            [&]
            {
                tips = Screens()->GetScreenRecursive<CTipsScreen>("TipsPopup");
                return tips != nullptr && tips->GetSubState() == SUBSTATE_SHOWN && tips->GetOKButton() != nullptr;
            },
            900);
        if (!shown)
            return -1;
        const int tip = tips->GetTipID();
        ClickAt(tips->GetOKButton()->GetXYConcat());
        RunUntil([this] { return Screens()->GetScreenRecursive("TipsPopup") == nullptr; }, 600);
        return tip;
    }
};
} // namespace

TEST_F(TutorialWindowTest, TheTutorialShowsItsTipsThenPointsAtTheFirstSpot)
{
    WaitForMenu();
    SGameScreenPacket packet = TutorialPacket();
    packet.gameModeNames.push_back("Modes/Tutorial.mode");
    OpenMatch(packet);
    auto* overlay = Match()->GetScreenRecursive<CTutorialOverlayScreen>("TutorialOverlayScreen");
    ASSERT_NE(overlay, nullptr) << "the tutorial match has no overlay";

    // The first tip pauses the match over a locked HUD.
    ASSERT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("TipsPopup") != nullptr; }, 900))
        << "no tip came";
    RunUntil([] { return false; }, 40);
    Frame("tutorial_first_tip");
    EXPECT_TRUE(Match()->IsGamePaused());
    auto* hud = Match()->GetScreenRecursive<CGameHudScreen>("GameHudScreen");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetBlockButtonSelectionCount(), 1);

    // Clicking through tips 0 and 1 starts the first tower's steps.
    EXPECT_EQ(CloseTip(), 0);
    EXPECT_EQ(CloseTip(), 1);
    ASSERT_TRUE(RunUntil([&] { return overlay->IsStepOn(2); }, 300)) << "the first tower's step never started";
    EXPECT_EQ(hud->m_sAllowedButton, "Towers");
    ASSERT_NE(overlay->GetTowerPlacer(), nullptr);
    EXPECT_TRUE(overlay->GetTowerPlacer()->m_bVisible);
    ASSERT_NE(overlay->GetArrow(1), nullptr);
    RunUntil([] { return false; }, 30);
    const std::vector<unsigned char> frame = Frame("tutorial_first_step");

    // The placer's green ring shows on the marked spot.
    const CVec2 spot = overlay->GetTowerPlacer()->GetXYConcat();
    const double green = ShareNear(frame, spot.x - 14.0f, spot.x + 14.0f, spot.y - 14.0f, spot.y + 14.0f,
                                   {{0x2e, 0xe8, 0x6b}, {0x0b, 0x5a, 0x22}});
    EXPECT_GT(green, 0.2) << "the spot's marker is not drawn";
}

TEST_F(TutorialWindowTest, ASandboxMatchShowsItsPanel)
{
    WaitForMenu();
    SGameScreenPacket packet = TutorialPacket();
    packet.gameModeNames.back() = "Modes/Sandbox.mode";
    OpenMatch(packet, false);
    auto* sandbox = Match()->GetScreenRecursive<CSandboxHud>("SandboxHud");
    ASSERT_NE(sandbox, nullptr) << "the sandbox match has no panel";
    RunUntil([this] { return Screens()->GetScreenRecursive("TransitionScreen") == nullptr; }, 600);
    RunUntil([] { return false; }, 60);
    Frame("sandbox_match");
    EXPECT_NE(sandbox->GetAbilityList(), nullptr);
    EXPECT_FALSE(sandbox->GetPowerButtons().empty()) << "the Track powers are offered";
    CGameProfile* second = Match()->GetSidePointers(1)->m_pGameProfile;
    ASSERT_NE(second, nullptr);
    EXPECT_GE(second->GetMoney(), CSandboxHud::kEndlessCash);
}
