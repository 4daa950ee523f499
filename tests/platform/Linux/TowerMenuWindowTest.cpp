// The program itself in its window: in the offline match a tower stands on the local side; a click
// on it opens its menu, Page Up buys its first tier (its level and the money change) and Delete
// sells it (it leaves the map). Pointer and keys go through SDL's event queue, as a real mouse and
// keyboard do. Setting KESH5_MATCH_SCREENSHOTS to a folder saves the open menu as a PNG file.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/Objects/UserInterface/TowerUpgradeButtons_Tablet.h"
#include "Game/Screens/Tablet/GameHudScreen_Tablet.h"
#include "Game/Screens/Tablet/TowerUpgradeScreen_Tablet.h"
#include "tests/platform/Linux/MatchWindowFixture.h"
#include "tests/platform/Linux/PanelBoxes.h"

using namespace match_window;
using panel_boxes::BoxOf;
using panel_boxes::Describe;
using panel_boxes::ExpectTextsInside;
using panel_boxes::Overlap;
using panel_boxes::SBox;

namespace
{
class TowerMenuWindowTest : public CMatchWindowFixture
{
protected:
    // A key pressed for a few frames, then let go, as a hand does.
    void PressKey(SDL_Keycode key)
    {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP})
        {
            SDL_Event event{};
            event.type = type;
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = key;
            event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
            SDL_PushEvent(&event);
            Frames(3);
        }
    }
    void Frames(int count)
    {
        RunUntil([] { return false; }, count);
    }
    CTowerUpgradeScreen_Tablet* Menu()
    {
        return Screens()->GetScreenRecursive<CTowerUpgradeScreen_Tablet>("TowerUpgradeScreen");
    }
    void Shoot(const std::string& name)
    {
        view.AskForFrame();
        std::vector<unsigned char> frame;
        if (RunUntil([&] { return view.TakeFrame(frame); }, 600))
            SaveScreenshot(frame, name);
    }
};
} // namespace

TEST_F(TowerMenuWindowTest, AClickedTowerOpensItsMenuWhereATierIsBoughtAndTheTowerSold)
{
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";
    CGameSystemPointers* bag = Game()->GetGamePointers();
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    CQuibsBaseScreen* transition = GetScreenForParadigm("TransitionScreen", paradigm, bag);
    ASSERT_NE(transition, nullptr);
    STransitionScreenData data;
    data.m_pNextScreen = GetScreenForParadigm("GameScreen", paradigm, bag);
    data.m_pNextScreenData = new SGameScreenPacket(TutorialPacket());
    Screens()->Load(transition, &data, -20.0f, {});
    ASSERT_TRUE(RunUntil([this] { return MatchTakesInput() && Match()->HasStarted(); }, 3000))
        << "the match never started";
    CGameScreen* match = Match();
    CGameSystemPointers* local = match->GetSidePointers(match->GetLocalSideIndex());
    ASSERT_NE(local, nullptr);
    Frames(10);

    // A tack tower in the middle of the local half, its tiers open to the player.
    CBaseTower* tower = local->m_pTowerFactory->Construct("TackTower.tower");
    ASSERT_NE(tower, nullptr);
    tower->SetGameSystemPointers(local);
    const RectStruct bounds = local->m_pMap->GetBounds();
    const CVec2 at((bounds.minX + bounds.maxX) * 0.5f, (bounds.minY + bounds.maxY) * 0.4f);
    tower->SetXY(at);
    local->m_pTowerManager->Add(tower);
    const uint32_t id = tower->m_Id;
    local->m_pGameProfile->m_UnlockedUpgrades.push_back({tower->m_TowerType, 4});
    local->m_pGameProfile->SetMoney(5000.0);
    Frames(4);

    // A click on the tower opens its menu.
    PushPointer(SDL_MOUSEMOTION, at);
    Frames(2);
    PushPointer(SDL_MOUSEBUTTONDOWN, at);
    Frames(2);
    PushPointer(SDL_MOUSEBUTTONUP, at);
    ASSERT_TRUE(RunUntil([this] { return Menu() != nullptr && Menu()->GetState() == SCREEN_RUNNING; }, 120))
        << "no tower menu opened";
    EXPECT_EQ(Menu()->GetTower(), tower);
    Frames(20);
    Shoot("tower_menu_open");

    // The pop count stands clear of its label, not over its colon.
    CTextObject* label = Menu()->GetPopsLabel();
    CTextObject* count = Menu()->GetPopCountText();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(count, nullptr);
    label->RefreshVertices();
    ASSERT_GT(label->GetW(), 0.0f) << "the label was never laid out";
    EXPECT_GE(count->GetXYConcat().x, label->GetXYConcat().x + label->GetW() * label->GetScaleConcat().x + 4.0f);

    // The target mode's label reads whole on its box, between the arrows that change it.
    ASSERT_NE(Menu()->GetModeLabel(), nullptr);
    ASSERT_NE(Menu()->GetModeBox(), nullptr);
    ASSERT_NE(Menu()->GetPrevArrow(), nullptr) << "the tack tower's target mode has no arrows";
    ASSERT_NE(Menu()->GetNextArrow(), nullptr);
    EXPECT_EQ(Menu()->GetModeLabel()->GetText().rfind("Target: ", 0), 0u) << Menu()->GetModeLabel()->GetText();
    ExpectTextsInside(*Menu()->GetModeBox(), BoxOf(*Menu()->GetModeBox()), "the mode box");
    const SBox modeLabel = BoxOf(*Menu()->GetModeLabel());
    for (CBasePositionableObject* arrow : {Menu()->GetPrevArrow(), Menu()->GetNextArrow()})
    {
        // A mirrored arrow's box comes out reversed.
        SBox drawn = BoxOf(*arrow);
        if (drawn.right < drawn.left)
            std::swap(drawn.left, drawn.right);
        EXPECT_FALSE(Overlap(modeLabel, drawn))
            << "\"" << Menu()->GetModeLabel()->GetText() << "\" " << Describe(modeLabel) << " runs under the arrow at "
            << Describe(drawn);
    }

    // The sell button's price reads on it, and the mode box below does not cover it.
    ASSERT_NE(Menu()->GetSellButton(), nullptr);
    const SBox sell = BoxOf(*Menu()->GetSellButton());
    ExpectTextsInside(*Menu()->GetSellButton(), sell, "the sell button");
    EXPECT_FALSE(Overlap(sell, BoxOf(*Menu()->GetModeBox())))
        << "the sell button " << Describe(sell) << " lies under the mode box "
        << Describe(BoxOf(*Menu()->GetModeBox()));

    // The menu's controls and the HUD's centre panel share the bottom strip side by side: no
    // point of the strip lies under both the panel (or its clock and quit label) and a control of
    // the menu, so the cash and the clock stay in sight while the player buys.
    auto* hud = Screens()->GetScreenRecursive<CGameHudScreen_Tablet>("GameHudScreen");
    ASSERT_NE(hud, nullptr);
    std::vector<std::pair<std::string, CBasePositionableObject*>> centre = {
        {"the centre panel", hud->GetBottomPanelSprite()},
        {"the clock", hud->GetTimerText()},
        {"the quit label", hud->GetQuitLabel()}};
    std::vector<std::pair<std::string, CBasePositionableObject*>> controls = {
        {"the sell button", Menu()->GetSellButton()},
        {"the mode box", Menu()->GetModeBox()},
        {"the previous arrow", Menu()->GetPrevArrow()},
        {"the next arrow", Menu()->GetNextArrow()},
        {"the Info button", Menu()->GetInfoButton()}};
    for (unsigned int path = 0; path < 2; ++path)
    {
        ASSERT_NE(Menu()->GetPathWidget(path), nullptr);
        controls.emplace_back("path " + std::to_string(path), Menu()->GetPathWidget(path)->GetButton());
    }
    for (const auto& [hudName, hudPart] : centre)
    {
        ASSERT_NE(hudPart, nullptr) << hudName;
        const SDrawnBox a = DrawnBox(*hudPart);
        for (const auto& [menuName, control] : controls)
        {
            if (control == nullptr || !control->GetVisibleConcat())
                continue;
            const SDrawnBox b = DrawnBox(*control);
            const bool apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
            EXPECT_TRUE(apart) << hudName << " (" << a.left << ".." << a.right << ") lies under " << menuName << " ("
                               << b.left << ".." << b.right << ")";
        }
    }

    // Page Up buys the first path's next tier.
    const double money = local->m_pGameProfile->GetMoney();
    PressKey(SDLK_PAGEUP);
    ASSERT_TRUE(RunUntil([&] { return tower->m_UpgradeLevels[0] == 1; }, 120)) << "Page Up bought nothing";
    EXPECT_LT(local->m_pGameProfile->GetMoney(), money);
    Frames(10);
    Shoot("tower_menu_upgraded");

    // Delete sells it: the menu closes and the tower leaves the map.
    PressKey(SDLK_BACKSPACE);
    ASSERT_TRUE(RunUntil([&] { return local->m_pTowerManager->GetTowerByID(id) == nullptr; }, 120))
        << "the tower was not sold";
    EXPECT_GT(local->m_pGameProfile->GetMoney(), money - 1000.0);
    ASSERT_TRUE(RunUntil([this] { return Menu() == nullptr; }, 60)) << "the menu stayed open";
}

// The next tier's name reads whole on its tile, above the tier's icon: "Longer Reach" (the tack
// tower's first path) and "Brisk Hands" (the dart tower's second) take two lines at the tile's size.
TEST_F(TowerMenuWindowTest, TheNextTiersNameStaysOnItsTileAboveItsIcon)
{
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";
    CGameSystemPointers* bag = Game()->GetGamePointers();
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    STransitionScreenData data;
    data.m_pNextScreen = GetScreenForParadigm("GameScreen", paradigm, bag);
    data.m_pNextScreenData = new SGameScreenPacket(TutorialPacket());
    Screens()->Load(GetScreenForParadigm("TransitionScreen", paradigm, bag), &data, -20.0f, {});
    ASSERT_TRUE(RunUntil([this] { return MatchTakesInput() && Match()->HasStarted(); }, 3000))
        << "the match never started";
    CGameSystemPointers* local = Match()->GetSidePointers(Match()->GetLocalSideIndex());
    ASSERT_NE(local, nullptr);
    local->m_pGameProfile->SetMoney(5000.0);
    Frames(10);

    struct SCase
    {
        const char* tower;
        unsigned int path;
        const char* name;
    };
    const SCase cases[] = {{"TackTower", 0, "Longer Reach"}, {"RodoDiridi", 1, "Brisk Hands"}};
    const RectStruct bounds = local->m_pMap->GetBounds();
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        CBaseTower* tower = local->m_pTowerFactory->Construct(std::string(row.tower) + ".tower");
        ASSERT_NE(tower, nullptr);
        tower->SetGameSystemPointers(local);
        const CVec2 at((bounds.minX + bounds.maxX) * 0.5f, (bounds.minY + bounds.maxY) * 0.4f);
        tower->SetXY(at);
        local->m_pTowerManager->Add(tower);
        local->m_pGameProfile->m_UnlockedUpgrades.push_back({tower->m_TowerType, 4});
        Frames(4);
        PushPointer(SDL_MOUSEMOTION, at);
        Frames(2);
        PushPointer(SDL_MOUSEBUTTONDOWN, at);
        Frames(2);
        PushPointer(SDL_MOUSEBUTTONUP, at);
        ASSERT_TRUE(RunUntil([this] { return Menu() != nullptr && Menu()->GetState() == SCREEN_RUNNING; }, 120))
            << "no tower menu opened";
        ASSERT_EQ(Menu()->GetTower(), tower);
        Frames(20);
        Shoot(std::string("tower_menu_name_") + row.tower);

        CTowerUpgradePathWidget* widget = Menu()->GetPathWidget(row.path);
        ASSERT_NE(widget, nullptr);
        CTextObject* name = widget->GetNextName();
        ASSERT_NE(name, nullptr);
        ASSERT_TRUE(name->GetVisibleConcat());
        EXPECT_EQ(name->GetText(), row.name);
        name->RefreshVertices();
        const SBox drawn = BoxOf(*name);
        const SBox tile = BoxOf(*widget->GetButton());
        EXPECT_TRUE(panel_boxes::Inside(drawn, tile))
            << "\"" << name->GetText() << "\" " << Describe(drawn) << " runs past its tile " << Describe(tile);
        ASSERT_NE(widget->GetNextIcon(), nullptr);
        const SBox icon = BoxOf(*widget->GetNextIcon());
        EXPECT_FALSE(Overlap(drawn, icon))
            << "\"" << name->GetText() << "\" " << Describe(drawn) << " runs under the icon " << Describe(icon);

        // The tower goes, and its menu with it, before the next.
        PressKey(SDLK_BACKSPACE);
        ASSERT_TRUE(RunUntil([this] { return Menu() == nullptr; }, 120)) << "the menu stayed open";
    }
}
