// The tower tutorial and the sandbox in the real program's window: a tutorial match shows its
// first tip, a click closes the tips and the first step points at the first tower's spot; a
// sandbox match shows its panel. Setting KESH5_MATCH_SCREENSHOTS keeps the frames.
#include "tests/Support/DrawnFrame.h"
#include "tests/Support/EventCounter.h"
#include "tests/Support/TestDeadline.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Game/Events/QuibBoostFiredEvent.h"
#include "Game/Events/TipScreenClosedEvent.h"
#include "Game/Events/TutorialEvent.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/TowerBoostFiredEvent.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/PowerButton.h"
#include "Game/Objects/UserInterface/TowerSelectionButtons.h"
#include "Game/Screens/Generic/Game/TowerSelectionScreen.h"
#include "Game/Objects/UserInterface/TowerUpgradeButtons_Tablet.h"
#include "Game/Screens/Tablet/TowerUpgradeScreen_Tablet.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/SandboxHud.h"
#include "Game/Screens/Generic/Game/Tutorial/BouncyArrow.h"
#include "Game/Screens/Generic/Game/Tutorial/TutorialOverlayScreen.h"
#include "Game/Screens/Generic/Game/Tutorial/TutorialQuitConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/TipsScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

using namespace match_window;

namespace
{
// The drawn frame, and the words one label had as it was drawn: the label may be gone by the
// time the frame is read.
class CLabelWatch : public CDrawnFrame
{
public:
    explicit CLabelWatch(const CTextObject* label) : m_pLabel(label) {}
    void ObjectDrawn(CBasePositionableObject& object) override
    {
        CDrawnFrame::ObjectDrawn(object);
        if (&object == m_pLabel)
            m_Wrapped = m_pLabel->GetWrappedText();
    }
    const CTextObject* Label() const { return m_pLabel; }
    const std::string& Wrapped() const { return m_Wrapped; }

private:
    const CTextObject* m_pLabel;
    std::string m_Wrapped;
};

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
    // A left-button event through SDL's queue at a point of the layout (held: a motion with the
    // button down).
    void PushTutorialMouse(Uint32 type, const CVec2& at, bool held = false)
    {
        SDL_Event event = PointerEvent(type, at, held, CGlobalVariables::Instance()->viewScale);
        SDL_PushEvent(&event);
    }
    // Drags from one point of the layout to another, a few frames a leg.
    void DragAlong(const CVec2& from, const CVec2& to)
    {
        PushTutorialMouse(SDL_MOUSEMOTION, from);
        RunUntil([] { return false; }, 2);
        PushTutorialMouse(SDL_MOUSEBUTTONDOWN, from);
        RunUntil([] { return false; }, 2);
        for (int step = 1; step <= 4; ++step)
        {
            PushTutorialMouse(SDL_MOUSEMOTION, CVec2(from.x, from.y - 8.0f * static_cast<float>(step)), true);
            RunUntil([] { return false; }, 2);
        }
        const CVec2 lifted(from.x, from.y - 32.0f);
        for (int step = 1; step <= 10; ++step)
        {
            PushTutorialMouse(SDL_MOUSEMOTION, lifted + (to - lifted) * (static_cast<float>(step) / 10.0f), true);
            RunUntil([] { return false; }, 2);
        }
        PushTutorialMouse(SDL_MOUSEBUTTONUP, to);
        RunUntil([] { return false; }, 4);
    }
    std::vector<unsigned char> Frame(const std::string& name)
    {
        view.AskForFrame();
        std::vector<unsigned char> frame;
        EXPECT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
        SaveScreenshot(frame, name);
        return frame;
    }
    // The box of everything the frame drew at or below the node, in design points.
    static ::SDrawnBox DrawnUnder(const CDrawnFrame& drawn, const CBasePositionableObject* root)
    {
        ::SDrawnBox box;
        for (const SDrawnObject& object : drawn.Objects())
        {
            if (!object.visible)
                continue;
            for (const CBasePositionableObject* up = object.node; up != nullptr; up = up->GetParent())
            {
                if (up == root)
                {
                    box.Add(object.box);
                    break;
                }
            }
        }
        return box;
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
    RunForGameSeconds(0.67, 400);
    std::unique_ptr<CDrawnFrame> drawn = std::make_unique<CDrawnFrame>();
    Frame("tutorial_first_tip");
    EXPECT_TRUE(Match()->IsGamePaused());
    auto* hud = Match()->GetScreenRecursive<CGameHudScreen>("GameHudScreen");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetBlockButtonSelectionCount(), 1);

    // As drawn, each power circle with its counts keeps clear of the round's title and of the
    // tip's title.
    auto* tips = Screens()->GetScreenRecursive<CTipsScreen>("TipsPopup");
    ASSERT_NE(tips, nullptr);
    ASSERT_NE(tips->GetTitle(), nullptr);
    ASSERT_NE(hud->GetRoundText(), nullptr);
    const struct
    {
        const char* name;
        ::SDrawnBox box;
    } titles[] = {{"the round's title", DrawnUnder(*drawn, hud->GetRoundText())},
                  {"the tip's title", DrawnUnder(*drawn, tips->GetTitle())}};
    for (const auto& title : titles)
    {
        ASSERT_FALSE(title.box.IsEmpty()) << title.name << " was not drawn";
        for (size_t i = 0; i < hud->GetPowerButtons().size(); ++i)
        {
            const ::SDrawnBox power = DrawnUnder(*drawn, hud->GetPowerButtons()[i]);
            ASSERT_FALSE(power.IsEmpty()) << "power " << i << " was not drawn";
            EXPECT_TRUE(power.Intersection(title.box).IsEmpty())
                << "power " << i << " (" << power.min.y << ".." << power.max.y << ") lies over " << title.name << " ("
                << title.box.min.y << ".." << title.box.max.y << ")";
        }
    }
    drawn.reset();

    // The top bar's power circles keep clear of the round's title and of one another.
    const CTextObject* title = hud->GetRoundText();
    ASSERT_NE(title, nullptr);
    const CVec2 titleAt = title->GetXYConcat();
    const float titleBottom = titleAt.y + title->GetH(); // hung from its top
    ASSERT_GT(title->GetH(), 0.0f) << "the round's title has no font";
    const std::vector<CPowerButton*>& powers = hud->GetPowerButtons();
    ASSERT_EQ(powers.size(), 3u);
    for (size_t i = 0; i < powers.size(); ++i)
    {
        const CVec2 at = powers[i]->GetXYConcat();
        const float radius = powers[i]->GetW() * powers[i]->GetScale().x * 0.5f;
        ASSERT_GT(radius, 0.0f) << "power " << i << " has no picture";
        const bool besideTitle = std::fabs(at.x - titleAt.x) >= title->GetW() * 0.5f + radius;
        EXPECT_TRUE(besideTitle || at.y - radius >= titleBottom)
            << "power " << i << " reaches up to " << at.y - radius << ", over the title down to " << titleBottom;
        for (size_t j = i + 1; j < powers.size(); ++j)
        {
            const CVec2 other = powers[j]->GetXYConcat();
            const float otherRadius = powers[j]->GetW() * powers[j]->GetScale().x * 0.5f;
            EXPECT_GE(std::hypot(at.x - other.x, at.y - other.y), radius + otherRadius)
                << "powers " << i << " and " << j << " overlap";
        }
    }

    // Clicking through tips 0 and 1 starts the first tower's steps.
    EXPECT_EQ(CloseTip(), 0);
    EXPECT_EQ(CloseTip(), 1);
    ASSERT_TRUE(RunUntil([&] { return overlay->IsStepOn(2); }, 300)) << "the first tower's step never started";
    EXPECT_EQ(hud->m_sAllowedButton, "Towers");
    ASSERT_NE(overlay->GetTowerPlacer(), nullptr);
    EXPECT_TRUE(overlay->GetTowerPlacer()->m_bVisible);
    ASSERT_NE(overlay->GetArrow(1), nullptr);
    RunForGameSeconds(0.5, 300);
    const std::vector<unsigned char> frame = Frame("tutorial_first_step");

    // The placer's green ring shows on the marked spot.
    const CVec2 spot = overlay->GetTowerPlacer()->GetXYConcat();
    const double green = ShareNear(frame, spot.x - 14.0f, spot.x + 14.0f, spot.y - 14.0f, spot.y + 14.0f,
                                   {{0x2e, 0xe8, 0x6b}, {0x0b, 0x5a, 0x22}});
    EXPECT_GT(green, 0.2) << "the spot's marker is not drawn";
}

// The Tack Shooter's spot, the highest of the tutorial's, keeps clear of the round's banner at
// the top of the window: as drawn, the ring and the banner share no point.
TEST_F(TutorialWindowTest, TheTackShootersSpotKeepsClearOfTheRoundBanner)
{
    WaitForMenu();
    SGameScreenPacket packet = TutorialPacket();
    packet.gameModeNames.push_back("Modes/Tutorial.mode");
    OpenMatch(packet);
    auto* overlay = Match()->GetScreenRecursive<CTutorialOverlayScreen>("TutorialOverlayScreen");
    ASSERT_NE(overlay, nullptr);
    auto* hud = Match()->GetScreenRecursive<CGameHudScreen>("GameHudScreen");
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->GetRoundText(), nullptr);
    EXPECT_EQ(CloseTip(), 0);
    EXPECT_EQ(CloseTip(), 1);
    ASSERT_TRUE(RunUntil([&] { return overlay->IsStepOn(2) && overlay->GetTowerPlacer() != nullptr; }, 300));
    CGameSystemPointers* local = Match()->GetSidePointers(Match()->GetLocalSideIndex());
    ASSERT_NE(local, nullptr);
    // The script's order up to the Tack Shooter's lesson: the first tower's steps end, then its.
    for (const int step : {0, 1, 2})
        CEventManager::SendEvent(local->m_pEventManager, std::make_unique<STutorialEvent>(step, false));
    CEventManager::SendEvent(local->m_pEventManager, std::make_unique<STutorialEvent>(14, true));
    ASSERT_TRUE(RunUntil([&] { return overlay->IsStepOn(14); }, 120));
    std::unique_ptr<CDrawnFrame> drawn = std::make_unique<CDrawnFrame>();
    RunForGameSeconds(0.5, 300);
    Frame("tutorial_tack_spot");
    ASSERT_TRUE(overlay->GetTowerPlacer()->m_bVisible);
    const ::SDrawnBox ring = DrawnUnder(*drawn, overlay->GetTowerPlacer());
    ASSERT_FALSE(ring.IsEmpty()) << "the spot was not drawn";
    // The banner: the smallest of the HUD's pictures round the round's title.
    const ::SDrawnBox title = DrawnUnder(*drawn, hud->GetRoundText());
    ASSERT_FALSE(title.IsEmpty());
    const CBasePositionableObject* hudRoot = hud->GetRoundText();
    while (hudRoot->GetParent() != nullptr)
        hudRoot = hudRoot->GetParent();
    ::SDrawnBox banner;
    for (const SDrawnObject& object : drawn->Objects())
    {
        if (!object.visible || object.sprite == nullptr || !object.box.Holds(title, 0.0f))
            continue;
        const CBasePositionableObject* top = object.node;
        while (top->GetParent() != nullptr)
            top = top->GetParent();
        if (top != hudRoot)
            continue;
        if (banner.IsEmpty() || object.box.Width() * object.box.Height() < banner.Width() * banner.Height())
            banner = object.box;
    }
    drawn.reset();
    ASSERT_FALSE(banner.IsEmpty()) << "no banner is drawn behind the round's title";
    const ::SDrawnBox shared = ring.Intersection(banner);
    EXPECT_TRUE(shared.IsEmpty()) << "the spot (" << ring.min.x << ".." << ring.max.x << ", " << ring.min.y << ".."
                                  << ring.max.y << ") lies under the banner (" << banner.min.x << ".." << banner.max.x
                                  << ", " << banner.min.y << ".." << banner.max.y << ")";
}

TEST_F(TutorialWindowTest, ASandboxMatchShowsItsPanel)
{
    WaitForMenu();
    SGameScreenPacket packet = TutorialPacket();
    packet.gameModeNames.back() = "Modes/Sandbox.mode";
    OpenMatch(packet, false);
    auto* sandbox = Match()->GetScreenRecursive<CSandboxHud>("SandboxHud");
    ASSERT_NE(sandbox, nullptr) << "the sandbox match has no panel";
    ASSERT_TRUE(RunUntil([this] { return MatchTakesInput(); }, 600)) << "the loading screen never went";
    RunForGameSeconds(1.0, 600);
    Frame("sandbox_match");
    EXPECT_NE(sandbox->GetAbilityList(), nullptr);
    EXPECT_FALSE(sandbox->GetPowerButtons().empty()) << "the Track powers are offered";
    CGameProfile* second = Match()->GetSidePointers(1)->m_pGameProfile;
    ASSERT_NE(second, nullptr);
    EXPECT_GE(second->GetMoney(), CSandboxHud::kEndlessCash);
}

// What the player sees of the tutorial's first tower: built on the marked spot it is drawn there.
// The tutorial's locked HUD opens no tower menu, so nothing but the match itself holds the sheet
// the tower is drawn from.
TEST_F(TutorialWindowTest, TheFirstTowerIsDrawnOnItsSpot)
{
    WaitForMenu();
    SGameScreenPacket packet = TutorialPacket();
    packet.gameModeNames.push_back("Modes/Tutorial.mode");
    OpenMatch(packet);
    auto* overlay = Match()->GetScreenRecursive<CTutorialOverlayScreen>("TutorialOverlayScreen");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(CloseTip(), 0);
    EXPECT_EQ(CloseTip(), 1);
    ASSERT_TRUE(RunUntil([&] { return overlay->IsStepOn(2) && overlay->GetTowerPlacer() != nullptr; }, 300));
    const CVec2 spot = overlay->GetTowerPlacer()->GetXYConcat();

    auto* panel = Screens()->GetScreenRecursive<CTowerSelectionScreen>("TowerSelectionScreen");
    ASSERT_NE(panel, nullptr);
    CTowerSelectionButtons* rodo = nullptr;
    for (CBaseScrollerItem* item : panel->GetTowerScroller()->GetItems())
    {
        auto* button = dynamic_cast<CTowerSelectionButtons*>(item);
        if (button != nullptr && button->m_TowerName == "RodoDiridi")
            rodo = button;
    }
    ASSERT_NE(rodo, nullptr);
    CGameSystemPointers* local = Match()->GetSidePointers(Match()->GetLocalSideIndex());
    ASSERT_NE(local, nullptr);
    const size_t before = local->m_pTowerManager->GetTowers().size();
    DragAlong(rodo->GetXYConcat(), spot);
    ASSERT_TRUE(RunUntil([&] { return local->m_pTowerManager->GetTowers().size() == before + 1; }, 120))
        << "the RodoDiridi was not built";
    RunForGameSeconds(0.5, 300);
    const std::vector<unsigned char> built = Frame("tutorial_first_tower");

    // Around the spot the park's grass gives way to the tower's art.
    const std::vector<SMatchRGB> ground = {{0x6f, 0xae, 0x4c}, {0x86, 0xc2, 0x5e}, {0x5a, 0x96, 0x40}};
    EXPECT_LT(ShareNear(built, spot.x - 8.0f, spot.x + 8.0f, spot.y - 8.0f, spot.y + 8.0f, ground), 0.5)
        << "the spot still shows bare ground: the tower is not drawn";

    // The spot's glowing marker goes once its tower stands: no green ring round the tower.
    EXPECT_FALSE(overlay->GetTowerPlacer()->m_bVisible) << "the placer is still shown";
    const double green = ShareNear(built, spot.x - 14.0f, spot.x + 14.0f, spot.y - 14.0f, spot.y + 14.0f,
                                   {{0x2e, 0xe8, 0x6b}, {0x0b, 0x5a, 0x22}});
    EXPECT_LT(green, 0.05) << "the spot's marker is still drawn round the built tower";
}

// Each later placement lesson through the window, as its tip's closing starts it: the tower
// dragged from the panel onto the glowing spot is built there, and the spot goes once it stands.
// The second Dart is then marked, as every Dart not yet upgraded twice on its first path is, by a
// marker of its own over it: the lesson after asks for those upgrades.
TEST_F(TutorialWindowTest, EachLaterSpotGoesOnceItsTowerStands)
{
    struct SCase
    {
        int tip;           // the tip whose closing starts the lesson
        int step;          // the lesson's placement step
        const char* tower; // the tower the lesson builds
        bool marked;       // a marker for the next lesson stands over the built tower
    };
    const SCase cases[] = {{8, 7, "BombTower", false}, {13, 10, "RodoDiridi", true}, {16, 14, "TackTower", false}};
    WaitForMenu();
    SGameScreenPacket packet = TutorialPacket();
    packet.gameModeNames.push_back("Modes/Tutorial.mode");
    OpenMatch(packet);
    auto* overlay = Match()->GetScreenRecursive<CTutorialOverlayScreen>("TutorialOverlayScreen");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(CloseTip(), 0);
    EXPECT_EQ(CloseTip(), 1);
    ASSERT_TRUE(RunUntil([&] { return overlay->IsStepOn(2) && overlay->GetTowerPlacer() != nullptr; }, 300));
    CGameSystemPointers* local = Match()->GetSidePointers(Match()->GetLocalSideIndex());
    ASSERT_NE(local, nullptr);
    for (const int step : {0, 1, 2})
        CEventManager::SendEvent(local->m_pEventManager, std::make_unique<STutorialEvent>(step, false));
    for (const SCase& lesson : cases)
    {
        SCOPED_TRACE(lesson.tower);
        CEventManager::SendEvent(local->m_pEventManager, std::make_unique<CTipScreenClosedEvent>(lesson.tip));
        ASSERT_TRUE(RunUntil([&] { return overlay->IsStepOn(lesson.step); }, 120));
        RunForGameSeconds(0.3, 200);
        ASSERT_TRUE(overlay->GetTowerPlacer()->m_bVisible);
        const CVec2 spot = overlay->GetTowerPlacer()->GetXYConcat();
        auto* panel = Screens()->GetScreenRecursive<CTowerSelectionScreen>("TowerSelectionScreen");
        ASSERT_NE(panel, nullptr);
        CTowerSelectionButtons* icon = nullptr;
        for (CBaseScrollerItem* item : panel->GetTowerScroller()->GetItems())
        {
            auto* button = dynamic_cast<CTowerSelectionButtons*>(item);
            if (button != nullptr && button->m_TowerName == lesson.tower)
                icon = button;
        }
        ASSERT_NE(icon, nullptr);
        const size_t before = local->m_pTowerManager->GetTowers().size();
        DragAlong(icon->GetXYConcat(), spot);
        ASSERT_TRUE(RunUntil([&] { return local->m_pTowerManager->GetTowers().size() == before + 1; }, 120))
            << "the tower was not built";
        RunForGameSeconds(0.5, 300);
        CDrawnFrame drawn;
        const std::vector<unsigned char> frame = Frame(std::string("tutorial_built_") + lesson.tower);
        EXPECT_FALSE(overlay->GetTowerPlacer()->m_bVisible) << "the placer is still shown";
        EXPECT_TRUE(DrawnUnder(drawn, overlay->GetTowerPlacer()).IsEmpty()) << "the placer is still drawn";
        // The built tower: the one on the spot (the list is not kept in building order).
        const CBaseTower* built = nullptr;
        for (const CBaseTower* tower : local->m_pTowerManager->GetTowers())
        {
            const CVec2 d = tower->GetXYConcat() - spot;
            if (d.x * d.x + d.y * d.y <= 100.0f)
                built = tower;
        }
        ASSERT_NE(built, nullptr) << "no tower stands on the spot";
        const std::vector<CCompoundSprite*>& markers = overlay->GetExtraPlacers();
        const bool marked = std::any_of(markers.begin(), markers.end(),
                                        [&](const CCompoundSprite* marker)
                                        {
                                            const CVec2 d = marker->GetXYConcat() - built->GetXYConcat();
                                            return marker->m_bVisible && d.x * d.x + d.y * d.y <= 1.5f;
                                        });
        EXPECT_EQ(marked, lesson.marked);
        if (!lesson.marked)
        {
            EXPECT_LT(ShareNear(frame, spot.x - 14.0f, spot.x + 14.0f, spot.y - 14.0f, spot.y + 14.0f,
                                {{0x2e, 0xe8, 0x6b}, {0x0b, 0x5a, 0x22}}),
                      0.05)
                << "the spot's marker is still drawn round the built tower";
        }
        // The lesson's own tip, if any, is closed before the next lesson.
        if (Screens()->GetScreenRecursive("TipsPopup") != nullptr)
            CloseTip();
    }
}

// The upgrade lesson through the window: once the tips about cash and upgrades are read, a click
// on the first tower opens its menu, where only the second path's upgrade answers; buying it
// closes the menu and the next tip tells what the upgrade did.
TEST_F(TutorialWindowTest, TheUpgradeLessonBuysTheSecondPathFromTheFirstTowersMenu)
{
    // The lessons up to the upgrade are rounds of the tutorial's own clock: a minute alone, past
    // one ordinary deadline on two loaded cores.
    TestDeadline::StretchForTheRunningTest(3);
    WaitForMenu();
    SGameScreenPacket packet = TutorialPacket();
    packet.gameModeNames.push_back("Modes/Tutorial.mode");
    OpenMatch(packet);
    auto* overlay = Match()->GetScreenRecursive<CTutorialOverlayScreen>("TutorialOverlayScreen");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(CloseTip(), 0);
    EXPECT_EQ(CloseTip(), 1);
    ASSERT_TRUE(RunUntil([&] { return overlay->IsStepOn(2) && overlay->GetTowerPlacer() != nullptr; }, 300));
    const CVec2 spot = overlay->GetTowerPlacer()->GetXYConcat();
    auto* panel = Screens()->GetScreenRecursive<CTowerSelectionScreen>("TowerSelectionScreen");
    ASSERT_NE(panel, nullptr);
    CTowerSelectionButtons* rodo = nullptr;
    for (CBaseScrollerItem* item : panel->GetTowerScroller()->GetItems())
    {
        auto* button = dynamic_cast<CTowerSelectionButtons*>(item);
        if (button != nullptr && button->m_TowerName == "RodoDiridi")
            rodo = button;
    }
    ASSERT_NE(rodo, nullptr);
    CGameSystemPointers* local = Match()->GetSidePointers(Match()->GetLocalSideIndex());
    DragAlong(rodo->GetXYConcat(), spot);
    ASSERT_TRUE(RunUntil([&] { return local->m_pTowerManager->GetTowers().size() == 1; }, 120))
        << "the RodoDiridi was not built";
    CBaseTower* tower = local->m_pTowerManager->GetTowers().front();

    // The first pop brings the cash lesson, then the upgrade lesson's tip.
    // The first Reds take half a minute of match time to reach the tower.
    std::vector<int> read;
    int waits = 0;
    while (read.empty() || read.back() != 6)
    {
        const int tip = CloseTip();
        if (tip == -1 && read.empty() && ++waits < 4)
            continue;
        ASSERT_NE(tip, -1) << "no tip came after " << ::testing::PrintToString(read);
        read.push_back(tip);
        ASSERT_LT(read.size(), 6u) << ::testing::PrintToString(read);
    }
    EXPECT_EQ(read, (std::vector<int>{2, 3, 4, 6}));

    // A click on the tower opens its menu.
    ClickAt(tower->GetXYConcat());
    CTowerUpgradeScreen_Tablet* menu = nullptr;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            menu = Screens()->GetScreenRecursive<CTowerUpgradeScreen_Tablet>("TowerUpgradeScreen");
            return menu != nullptr;
        },
        300))
        << "a click on the tower opened no menu";
    RunForGameSeconds(0.33, 200);
    const std::vector<unsigned char> menuFrame = Frame("tutorial_tower_menu");
    ASSERT_NE(menu->GetPathWidget(1), nullptr);
    ASSERT_NE(menu->GetPathWidget(1)->GetButton(), nullptr);

    // Each path's "NOT UPGRADED" label keeps its words whole and stays within its box.
    const auto words = [](const std::string& text)
    {
        std::vector<std::string> found;
        std::istringstream stream(text);
        for (std::string word; stream >> word;)
            found.push_back(word);
        return found;
    };
    for (unsigned int path : {0u, 1u})
    {
        CTextObject* label = menu->GetPathWidget(path)->GetCurrentLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(words(label->GetWrappedText()), words(label->GetText())) << "path " << path << " breaks a word";
        const CBasePositionableObject* box = label->GetParent();
        ASSERT_NE(box, nullptr);
        for (int line = 0; line < label->GetNumLines(); ++line)
            EXPECT_LE(label->GetLineWidth(line), box->GetW()) << "path " << path;
    }

    // The arrow points down at the second path's upgrade from inside the window, drawn there.
    CBouncyArrow* arrow = overlay->GetArrow(4);
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->m_bVisible);
    const CVec2 pointer = arrow->GetXYConcat();
    const CSpriteButton* secondPath = menu->GetPathWidget(1)->GetButton();
    const CVec2 secondAt = secondPath->GetXYConcat();
    EXPECT_GE(pointer.x - 14.0f, 0.0f) << "the arrow is off the left of the window";
    EXPECT_LE(pointer.x + 14.0f, static_cast<float>(kDesignWidth)) << "the arrow is off the right of the window";
    EXPECT_GE(pointer.y - 17.0f, 0.0f);
    EXPECT_LE(pointer.y + 17.0f, static_cast<float>(kDesignHeight));
    EXPECT_GE(pointer.x, secondAt.x);
    EXPECT_LE(pointer.x, secondAt.x + secondPath->GetW()) << "the arrow is not over the upgrade";
    EXPECT_LT(pointer.y, secondAt.y) << "the arrow is not above the upgrade";
    EXPECT_GT(ShareNear(menuFrame, pointer.x - 5.0f, pointer.x + 5.0f, pointer.y - 5.0f, pointer.y + 5.0f,
                        {{0xff, 0xd2, 0x1f}}),
              0.3)
        << "the arrow is not drawn where it stands";

    // The first path's upgrade does not answer; the second's buys its first tier. (The buttons
    // stand by their top left corner.)
    ASSERT_NE(menu->GetPathWidget(0), nullptr);
    const auto middleOf = [](const CSpriteButton* button)
    { return button->GetXYConcat() + CVec2(button->GetW() * 0.5f, button->GetH() * 0.5f); };
    ClickAt(middleOf(menu->GetPathWidget(0)->GetButton()));
    RunUntil([] { return false; }, 10);
    EXPECT_EQ(tower->m_UpgradeLevels[0], 0u) << "the tutorial let the first path be bought";
    ClickAt(middleOf(menu->GetPathWidget(1)->GetButton()));
    ASSERT_TRUE(RunUntil([&] { return tower->m_UpgradeLevels[1] == 1; }, 120)) << "the upgrade was not bought";
    EXPECT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("TowerUpgradeScreen") == nullptr; }, 300))
        << "the menu stayed open";
    EXPECT_EQ(CloseTip(), 7);
    EXPECT_TRUE(RunUntil([this] { return !Match()->IsGamePaused(); }, 60)) << "the match stayed paused";

    // The menu closed in the frame of the purchase, and the lesson keeps clicks off the tower
    // now: its menu is opened over the HUD as a click opens it, to show the bought tier. Its
    // "BOUGHT" lies whole inside its box, as drawn.
    STowerUpgradeData again;
    again.tower = tower;
    auto* hud = Match()->GetScreenRecursive<CGameHudScreen>("GameHudScreen");
    ASSERT_NE(hud, nullptr);
    hud->Load(GetScreenForParadigm("TowerUpgradeMenu", CGlobalVariables::Instance()->uiParadigm, local), &again, -3.0f,
              {});
    ASSERT_TRUE(RunUntil(
        [&]
        {
            menu = Screens()->GetScreenRecursive<CTowerUpgradeScreen_Tablet>("TowerUpgradeScreen");
            return menu != nullptr && menu->GetState() == SCREEN_RUNNING;
        },
        300))
        << "the upgraded tower's menu did not open";
    RunForGameSeconds(0.33, 200);
    CTowerUpgradeButtons_Tablet* bought = menu->GetPathWidget(1);
    ASSERT_NE(bought, nullptr);
    CLabelWatch watch(bought->GetCurrentLabel());
    Frame("tutorial_bought_upgrade");
    ::SDrawnBox label;
    ::SDrawnBox box;
    for (const SDrawnObject& object : watch.Objects())
    {
        if (object.node == watch.Label() && object.visible)
            label = object.box;
        if (object.node == bought->GetCurrentBox() && object.visible)
            box = object.box;
    }
    EXPECT_EQ(bought->GetCurrentLabel()->GetText(), "BOUGHT");
    ASSERT_FALSE(label.IsEmpty()) << "the bought tier's label was not drawn";
    ASSERT_FALSE(box.IsEmpty()) << "the bought tier's box was not drawn";
    EXPECT_EQ(words(watch.Wrapped()), words("BOUGHT")) << "the label breaks its word";
    EXPECT_TRUE(box.Holds(label, 0.5f)) << "\"BOUGHT\" (" << label.min.x << ".." << label.max.x << ", " << label.min.y
                                        << ".." << label.max.y << ") runs past its box (" << box.min.x << ".."
                                        << box.max.x << ", " << box.min.y << ".." << box.max.y << ")";
}

// The tutorial's quit question answers a pointer as it answers Return: a click on YES leaves the
// match for the menu, where the tutorial counts as done.
TEST_F(TutorialWindowTest, AClickOnYesInTheQuitQuestionLeavesTheTutorial)
{
    WaitForMenu();
    SGameScreenPacket packet = TutorialPacket();
    packet.gameModeNames.push_back("Modes/Tutorial.mode");
    OpenMatch(packet);
    EXPECT_EQ(CloseTip(), 0);
    EXPECT_EQ(CloseTip(), 1);
    auto* hud = Match()->GetScreenRecursive<CGameHudScreen>("GameHudScreen");
    ASSERT_NE(hud, nullptr);
    hud->ShowSurrenderConfirmation();
    CTutorialQuitConfirmationScreen* popup = nullptr;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            popup = Screens()->GetScreenRecursive<CTutorialQuitConfirmationScreen>("TutorialQuitConfirmationScreen");
            return popup != nullptr && popup->GetSubState() == SUBSTATE_SHOWN;
        },
        600))
        << "the quit question never came";
    RunForGameSeconds(0.17, 100);
    Frame("tutorial_quit_question");
    ASSERT_NE(popup->GetYesButton(), nullptr);
    RunUntilStill(*popup->GetYesButton(), 300);
    // The drawn YES stands inside the window, which is half the default one, and a press on it
    // lands on it: near its left edge too, where a player's presses were lost.
    CFlashingButton& button = *popup->GetYesButton();
    const float half = 0.5f * button.GetW() * button.GetScaleConcat().x / button.GetScale().x;
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    EXPECT_GE(button.GetXYConcat().x - half, 0.0f);
    EXPECT_LE(button.GetXYConcat().x + half, width) << "YES is cut at the window's edge";
    const CVec2 yes = button.GetXYConcat() - CVec2(0.75f * half, 0.0f);
    PushTutorialMouse(SDL_MOUSEMOTION, yes);
    RunUntil([] { return false; }, 2);
    PushTutorialMouse(SDL_MOUSEBUTTONDOWN, yes);
    RunUntil([] { return false; }, 3);
    PushTutorialMouse(SDL_MOUSEBUTTONUP, yes);
    EXPECT_TRUE(RunUntil([this] { return Match() == nullptr; }, 900)) << "YES did not leave the match";
}

namespace
{
} // namespace

// The two boost lessons through the window: once their tip is read, the arrow points at the HUD's
// power of the lesson, and a plain click on that button fires the boost and moves the tutorial on
// (the tower boost to the tip about it, the quib boost back into the running match). The lessons
// are reached by the tips' closing notices, as reading tips 22 and 24 sends them.
TEST_F(TutorialWindowTest, AClickOnThePowerTheArrowPointsAtFiresEachBoostLesson)
{
    WaitForMenu();
    SGameScreenPacket packet = TutorialPacket();
    packet.gameModeNames.push_back("Modes/Tutorial.mode");
    OpenMatch(packet);
    auto* overlay = Match()->GetScreenRecursive<CTutorialOverlayScreen>("TutorialOverlayScreen");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(CloseTip(), 0);
    EXPECT_EQ(CloseTip(), 1);
    ASSERT_TRUE(RunUntil([&] { return overlay->IsStepOn(2); }, 300));
    auto* hud = Match()->GetScreenRecursive<CGameHudScreen>("GameHudScreen");
    ASSERT_NE(hud, nullptr);
    CGameSystemPointers* local = Match()->GetSidePointers(Match()->GetLocalSideIndex());
    CGameSystemPointers* opponent = Match()->GetSidePointers(1 - Match()->GetLocalSideIndex());
    ASSERT_NE(local, nullptr);
    ASSERT_NE(opponent, nullptr);
    CEventCounter<CTowerBoostFiredEvent> towerBoosts(local->m_pEventManager);
    CEventCounter<CQuibBoostFiredEvent> quibBoosts(opponent->m_pEventManager);

    struct SLesson
    {
        const char* name;
        int tip;
        int step;
        uint64_t category;
        const int* boosts;
    };
    const SLesson lessons[] = {
        {"tower boost", 22, 17, 3, &towerBoosts.count},
        {"quib boost", 24, 20, 4, &quibBoosts.count},
    };
    for (const SLesson& lesson : lessons)
    {
        local->m_pEventManager->SendEvent(std::make_unique<CTipScreenClosedEvent>(lesson.tip));
        ASSERT_TRUE(RunUntil([&] { return overlay->IsStepOn(lesson.step); }, 60)) << lesson.name;
        CPowerButton* button = hud->GetPowerButtonForCategory(lesson.category);
        ASSERT_NE(button, nullptr) << lesson.name;
        EXPECT_EQ(hud->m_sAllowedButton, button->GetName()) << lesson.name;
        CBouncyArrow* arrow = overlay->GetArrow(lesson.step);
        ASSERT_NE(arrow, nullptr) << lesson.name;
        EXPECT_TRUE(arrow->m_bVisible) << lesson.name;
        const CVec2 at = button->GetXYConcat();
        EXPECT_LT((arrow->GetXYConcat() - at).Length(), button->GetW())
            << lesson.name << ": the arrow is not by its power";
        RunForGameSeconds(0.33, 200);
        Frame(std::string("tutorial_") + (lesson.step == 17 ? "tower" : "quib") + "_boost_lesson");

        const int before = *lesson.boosts;
        PushTutorialMouse(SDL_MOUSEMOTION, at);
        RunUntil([] { return false; }, 2);
        PushTutorialMouse(SDL_MOUSEBUTTONDOWN, at);
        RunUntil([] { return false; }, 3);
        PushTutorialMouse(SDL_MOUSEBUTTONUP, at);
        EXPECT_TRUE(RunUntil([&] { return !overlay->IsStepOn(lesson.step); }, 60))
            << lesson.name << ": the click did not end the lesson";
        EXPECT_EQ(*lesson.boosts, before + 1) << lesson.name;
        if (lesson.step == 17)
        {
            EXPECT_EQ(CloseTip(), 23);
        }
    }
    EXPECT_TRUE(RunUntil([this] { return !Match()->IsGamePaused(); }, 60)) << "the quib boost left the match paused";
}
