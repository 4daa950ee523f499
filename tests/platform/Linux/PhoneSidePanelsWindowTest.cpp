// The program in its window with the phone paradigm forced, narrow and wide: the phone HUD's
// "Towers" and "Quibs" buttons, clicked with the mouse through SDL's event queue, open the side
// panels; a click off the narrow panel closes it. Then the tower menu and the agents panel open
// as their openers load them. Setting KESH5_MATCH_SCREENSHOTS to a folder
// saves each panel's frame there as a PNG file, to look at.
#include <gtest/gtest.h>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/TowerSelectionScreen.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Screens/Phone/AbilitiesSelectionScreen_Phone5.h"
#include "Game/Screens/Phone/GameHudScreen_Phone.h"
#include "Game/Screens/Phone/QuibSpawningScreen_SidePanel.h"
#include "Game/Screens/Phone/TowerSelectionScreen_Phone.h"
#include "Game/Screens/Phone/TowerSelectionScreen_Widescreen.h"
#include "Game/Screens/Phone/TowerUpgradeScreen_Phone.h"
#include "Game/Screens/Screens.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

using namespace match_window;

namespace
{
struct SPhoneWindowCase
{
    const char* name;
    int layoutWidth; // the window's 512 points are narrow below it, wide from it
};

class PhoneSidePanelsWindowTest : public CMatchWindowFixture, public ::testing::WithParamInterface<SPhoneWindowCase>
{
protected:
    void Frames(int count)
    {
        RunUntil([] { return false; }, count);
    }
    // A click at a point of the design.
    void Click(const CVec2& at)
    {
        PushPointer(SDL_MOUSEMOTION, at);
        Frames(2);
        PushPointer(SDL_MOUSEBUTTONDOWN, at);
        Frames(2);
        PushPointer(SDL_MOUSEBUTTONUP, at);
        Frames(3);
    }
    // The centre of a HUD button that stands on its bottom edge.
    static CVec2 ButtonCentre(const CSpriteButton& button)
    {
        const CVec2 at = button.GetXYConcat();
        return CVec2(at.x, at.y - button.GetH() * 0.5f);
    }
    void Shoot(const std::string& name)
    {
        view.AskForFrame();
        std::vector<unsigned char> frame;
        ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
        SaveScreenshot(frame, name);
    }
};
} // namespace

TEST_P(PhoneSidePanelsWindowTest, TheHudButtonsOpenTheSidePanels)
{
    const SPhoneWindowCase& row = GetParam();
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";

    // The phone paradigm on a screen of the case's width, then a plain offline match.
    CGlobalVariables* globals = CGlobalVariables::Instance();
    globals->uiParadigm = UIParadigm_Phone;
    // The window keeps its 512 points; a layout width above that makes it a narrow phone.
    globals->wideLayoutWidth = row.layoutWidth;
    globals->layoutScale = 1.0f;
    CGameSystemPointers* bag = Game()->GetGamePointers();
    STransitionScreenData data;
    data.m_pNextScreen = GetScreenForParadigm("GameScreen", UIParadigm_Phone, bag);
    SGameScreenPacket packet = TutorialPacket();
    packet.privateMatch = false;
    data.m_pNextScreenData = new SGameScreenPacket(packet);
    Screens()->Load(GetScreenForParadigm("TransitionScreen", UIParadigm_Phone, bag), &data, -20.0f, {});
    ASSERT_TRUE(RunUntil([this] { return Match() != nullptr && Match()->HasStarted(); }, 3000))
        << "the match never started";
    ASSERT_TRUE(RunUntil([this] { return MatchTakesInput(); }, 900)) << "the loading screen never went";
    auto* hud = Screens()->GetScreenRecursive<CGameHudScreen_Phone>("GameHudScreen");
    ASSERT_NE(hud, nullptr) << "the phone paradigm's match has no phone HUD";
    CGameSystemPointers* local = Match()->GetSidePointers(Match()->GetLocalSideIndex());
    ASSERT_NE(local, nullptr);
    local->m_pGameProfile->SetMoney(5000.0);
    Frames(10);

    // The tower panel: the narrow HUD opens it from "Towers", the wide one has it open already.
    const bool wide = row.layoutWidth <= 512;
    if (!wide)
    {
        ASSERT_NE(hud->GetTowersButton(), nullptr);
        Click(ButtonCentre(*hud->GetTowersButton()));
    }
    auto* towers = Screens()->GetScreenRecursive<CTowerSelectionScreen_SidePanel>("TowerSelectionScreen");
    ASSERT_NE(towers, nullptr) << "no tower panel";
    EXPECT_EQ(dynamic_cast<CTowerSelectionScreen_Widescreen*>(towers) != nullptr, wide);
    ASSERT_NE(towers->GetTowerScroller(), nullptr);
    EXPECT_EQ(towers->GetTowerScroller()->GetItemCount(), 3);
    Frames(10);
    Shoot(std::string(row.name) + "_towers");

    // A click off the narrow panel closes it.
    if (!wide)
    {
        auto* phone = dynamic_cast<CTowerSelectionScreen_Phone*>(towers);
        ASSERT_NE(phone, nullptr);
        const CVec2 panel = phone->GetPanel()->GetXYConcat();
        const RectStruct& play = hud->GetPlayRect();
        Click(CVec2(panel.x < (play.minX + play.maxX) * 0.5f ? play.maxX - 40.0f : play.minX + 40.0f, 60.0f));
        EXPECT_EQ(Screens()->GetScreenRecursive("TowerSelectionScreen"), nullptr) << "the tap outside left it open";
    }

    // The quib panel from the HUD's "Quibs"; on the wide HUD it takes the tower panel's place.
    ASSERT_NE(hud->GetSendButton(), nullptr);
    Click(ButtonCentre(*hud->GetSendButton()));
    auto* sends = Screens()->GetScreenRecursive<CQuibSpawningScreen_SidePanel>("QuibSpawningScreen");
    ASSERT_NE(sends, nullptr) << "no quib panel";
    EXPECT_FALSE(sends->GetQuibButtons().empty());
    if (wide)
    {
        EXPECT_EQ(Screens()->GetScreenRecursive("TowerSelectionScreen"), nullptr);
    }
    Frames(10);
    Shoot(std::string(row.name) + "_quibs");
    if (CBaseScreen* parent = sends->GetParent())
        parent->Unload(sends);
    Frames(3);

    // The tower menu on a tower of the side, as a tap on the tower opens it.
    CBaseTower* tower = local->m_pTowerFactory->Construct("TackTower.tower");
    ASSERT_NE(tower, nullptr);
    tower->SetGameSystemPointers(local);
    const RectStruct& play = hud->GetPlayRect();
    tower->SetXY(CVec2((play.minX + play.maxX) * 0.5f, 120.0f));
    local->m_pTowerManager->Add(tower);
    STowerUpgradeData menuData;
    menuData.tower = tower;
    hud->Load(GetScreenForParadigm("TowerUpgradeMenu", UIParadigm_Phone, local), &menuData, -1.0f, {});
    Frames(10);
    auto* menu = Screens()->GetScreenRecursive<CTowerUpgradeScreen_Phone>("TowerUpgradeScreen");
    ASSERT_NE(menu, nullptr) << "no phone tower menu";
    ASSERT_NE(menu->GetPathWidget(0), nullptr);
    Shoot(std::string(row.name) + "_menu");
    hud->Unload(menu);
    Frames(3);

    // The agents panel, slid in on the narrow phone, at the right edge on the wide one.
    SAbilitiesSelectionData agentsData;
    agentsData.ownerScreen = hud;
    hud->Load(GetScreenForParadigm("AbilitiesSelectionScreen", UIParadigm_Phone, local), &agentsData, -1.0f, {});
    Frames(20);
    CBaseScreen* agents = Screens()->GetScreenRecursive("AbilitiesSelectionScreen");
    ASSERT_NE(agents, nullptr) << "no agents panel";
    EXPECT_EQ(dynamic_cast<CAbilitiesSelectionScreen_Phone5*>(agents) != nullptr, wide);
    Shoot(std::string(row.name) + "_agents");
}

INSTANTIATE_TEST_SUITE_P(Paradigms, PhoneSidePanelsWindowTest,
                         ::testing::Values(SPhoneWindowCase{"phone", 568}, SPhoneWindowCase{"wide", 512}),
                         [](const ::testing::TestParamInfo<SPhoneWindowCase>& info) { return info.param.name; });
