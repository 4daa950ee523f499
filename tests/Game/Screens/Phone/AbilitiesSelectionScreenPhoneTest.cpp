// The phone's sliding agents panel and the wide phone's agents side panel in a headless phone
// match: how the panel slides and closes, what an agent's choice does to it, paging the side
// panel's columns, and tiles that follow the towers they came from.
#include "Game/Screens/Phone/AbilitiesSelectionScreen_Phone.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/TowerAddedManualWeaponEvent.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Events/TowerSpawnedEvent.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/ManualWeaponManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UI/AbilitySelectionButton.h"
#include "Game/Objects/UI/TowerSelectionButtons.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Screens/Phone/AbilitiesSelectionScreen_Phone5.h"
#include "Game/Screens/Screens.h"
#include "tests/Game/Screens/Phone/PhoneSidePanelWorld.h"

namespace
{
class AbilitiesSelectionScreenPhoneTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The towers leave as sold ones do, so nothing keeps their weapons.
        for (CBaseTower* tower : abilityTowers)
        {
            if (Side() != nullptr)
            {
                CEventManager::SendEvent(Side()->m_pEventManager, new CTowerRemovedEvent(tower, false));
                Side()->m_pTowerManager->Remove(tower);
            }
            delete tower;
        }
    }
    CGameSystemPointers* Side() const { return phone.LocalBag(); }

    // The panel as the registry builds it for the width, loaded on the HUD.
    template <typename T> T* Open(int width)
    {
        if (phone.hud == nullptr && phone.Open(width) == nullptr)
            return nullptr;
        CQuibsBaseScreen* made = GetScreenForParadigm("AbilitiesSelectionScreen", UIParadigm_Phone, Side());
        auto* panel = dynamic_cast<T*>(made);
        EXPECT_NE(panel, nullptr) << "the registry built another layout for width " << width;
        if (panel == nullptr)
        {
            delete made;
            return nullptr;
        }
        SAbilitiesSelectionData data;
        data.ownerScreen = phone.hud;
        phone.hud->Load(panel, &data, -1.0f, {});
        return panel;
    }
    static bool IsOpen(const CBaseScreen* screen)
    {
        return screen->GetState() != SCREEN_UNLOAD_REQUESTED && screen->GetState() != SCREEN_UNINITIALISED;
    }
    void Frames(CBaseScreen* screen, int count)
    {
        SGameTime time;
        time.fDeltaTime = 1.0f / 60.0f;
        for (int i = 0; i < count && IsOpen(screen); ++i)
        {
            screen->Input(time);
            screen->Process(time);
            phone.EndFrame();
        }
    }
    // An ability weapon of the named kind on a tower of the side, announced as a tower does.
    CBaseTower* AddAbility(const std::string& kind)
    {
        auto* tower = new CBaseTower();
        tower->m_Id = 9000u + static_cast<uint32_t>(abilityTowers.size());
        tower->SetGameSystemPointers(Side());
        auto* weapon = new CWeapon();
        weapon->SetUserTower(tower, false);
        weapon->m_bManuallyFired = true;
        weapon->m_bRequiresTargetToFire = false;
        weapon->m_State = CWeapon::eState_Idle;
        weapon->m_Type =
            static_cast<uint32_t>(Side()->m_pWeaponFactory->StringToFlag(CWeaponFactory::eCategory_WeaponType, kind));
        tower->m_WeaponSlots.push_back(std::make_unique<CWeaponSlot>(weapon));
        Side()->m_pTowerManager->Add(tower);
        abilityTowers.push_back(tower);
        CEventManager::SendEvent(Side()->m_pEventManager, new CTowerAddedManualWeaponEvent(tower, weapon));
        return tower;
    }
    void Press(CAbilitiesSelectionScreen* panel, CSpriteButton* button)
    {
        ASSERT_NE(button, nullptr);
        SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        panel->ButtonPressed(button, cb);
    }

    CPhoneSidePanelWorld phone;
    std::vector<CBaseTower*> abilityTowers; // owned by the test; the side's manager only lists them
};
} // namespace

TEST_F(AbilitiesSelectionScreenPhoneTest, ThePanelSlidesInIgnoringInputAndATapOutsideClosesIt)
{
    auto* panel = Open<CAbilitiesSelectionScreen_Phone>(CPhoneSidePanelWorld::kPhoneWidth);
    ASSERT_NE(panel, nullptr);
    const float height = CPhoneSidePanelWorld::kHeight;
    // Built below the screen, centred.
    EXPECT_FLOAT_EQ(panel->GetPanel()->GetX(), CPhoneSidePanelWorld::kPhoneWidth / 2);
    EXPECT_FLOAT_EQ(panel->GetPanel()->GetY(), 2.0f * height);
    const float halfHeight = panel->GetPanel()->GetH() * 0.5f;
    const float quarter = static_cast<float>(static_cast<int>(0.5f * halfHeight));
    EXPECT_FLOAT_EQ(panel->GetAgentScroller()->GetY(), -quarter);
    EXPECT_FLOAT_EQ(panel->GetAbilityScroller()->GetY(), quarter);

    // While it slides in, a press of its close button does nothing.
    ASSERT_TRUE(panel->IsSliding());
    const CVec2 close = panel->GetCloseButton()->GetXYConcat();
    phone.Tap(close, close);
    Frames(panel, 1);
    Frames(panel, 20);
    ASSERT_FALSE(panel->IsSliding());
    EXPECT_FLOAT_EQ(panel->GetPanel()->GetY(), height - halfHeight);
    EXPECT_TRUE(IsOpen(panel));

    // A tap that begins on the panel and ends off it keeps it.
    const CVec2 inside(panel->GetPanel()->GetX(), height - 5.0f);
    const CVec2 outside(panel->GetPanel()->GetX(), 40.0f);
    phone.Tap(inside, outside);
    Frames(panel, 1);
    EXPECT_FALSE(panel->IsSliding());

    // A tap wholly off it slides it out, and it goes once it is below the screen.
    phone.Tap(outside, outside);
    Frames(panel, 1);
    EXPECT_TRUE(panel->IsSliding());
    Frames(panel, 30);
    EXPECT_FALSE(IsOpen(panel));
}

TEST_F(AbilitiesSelectionScreenPhoneTest, LosingSlidesThePanelOutAndAnAutoPlacedAgentRemovesItAtOnce)
{
    auto* panel = Open<CAbilitiesSelectionScreen_Phone>(CPhoneSidePanelWorld::kPhoneWidth);
    ASSERT_NE(panel, nullptr);
    Frames(panel, 20);
    CEventManager::SendEvent(Side()->m_pEventManager, new CLostGameEvent(0));
    EXPECT_TRUE(panel->IsSliding());
    Frames(panel, 30);
    EXPECT_FALSE(IsOpen(panel));
    phone.hud->_Cleanup();

    // An auto-placed agent's tap loads the placement at once and the panel goes in that frame.
    panel = Open<CAbilitiesSelectionScreen_Phone>(CPhoneSidePanelWorld::kPhoneWidth);
    ASSERT_NE(panel, nullptr);
    Frames(panel, 20);
    const uint64_t farmer = Side()->m_pTowerFactory->StringToFlag(CTowerFactory::eCategory_TowerType, "RazeviFarmer");
    auto* tile =
        new CTowerSelectionButtons(farmer, nullptr, nullptr, nullptr, nullptr, "RazeviFarmer", "", nullptr, false);
    tile->m_bAutoPlace = true;
    CDynamicScroller* agents = panel->GetAgentScroller();
    agents->AddItem(tile);
    Side()->m_pRoundManager->SetRoundActive(true);
    panel->ScrollerClickedItem(agents, agents->GetItemCount() - 1);
    EXPECT_FALSE(IsOpen(panel)) << "the panel stayed after an auto-placed agent was chosen";
    EXPECT_NE(phone.hud->GetScreen("TowerPlacementScreen"), nullptr);
    Side()->m_pRoundManager->SetRoundActive(false);
}

TEST_F(AbilitiesSelectionScreenPhoneTest, ThePhonePanelsAbilityTileLetsGoOfAWeaponWhoseTowerWent)
{
    AddAbility("QuibTrap");
    ASSERT_FALSE(Side()->m_pManualWeaponManager->GetWeaponsByType().empty());
    auto* panel = Open<CAbilitiesSelectionScreen_Phone>(CPhoneSidePanelWorld::kPhoneWidth);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetAbilityScroller()->GetItemCount(), 1);
    auto* tile = dynamic_cast<CAbilitySelectionButton*>(panel->GetAbilityScroller()->GetItems()[0]);
    ASSERT_NE(tile, nullptr);
    EXPECT_NE(tile->GetFirstWeapon(), nullptr);

    // The row is built once; the tower leaves and is gone for good.
    CBaseTower* tower = abilityTowers.back();
    abilityTowers.pop_back();
    CEventManager::SendEvent(Side()->m_pEventManager, new CTowerRemovedEvent(tower, false));
    Side()->m_pTowerManager->Remove(tower);
    delete tower;
    EXPECT_EQ(tile->GetFirstWeapon(), nullptr);
    Frames(panel, 2);
    Side()->m_pRoundManager->SetRoundActive(true);
    EXPECT_FALSE(panel->FireAbility(tile));
    Side()->m_pRoundManager->SetRoundActive(false);
}

TEST_F(AbilitiesSelectionScreenPhoneTest, TheSidePanelPagesByFiveAndFollowsTowersAndAgents)
{
    AddAbility("QuibTrap");
    Side()->m_pGameProfile->AddInventoryTower(
        Side()->m_pTowerFactory->StringToFlag(CTowerFactory::eCategory_TowerType, "RazeviFarmer"), 1);
    auto* panel = Open<CAbilitiesSelectionScreen_Phone5>(CPhoneSidePanelWorld::kWideWidth);
    ASSERT_NE(panel, nullptr);
    // The panel flush with the right and bottom edges.
    const CVec2 art = PhoneHudCellSize("iphone5_placeholder_hud");
    EXPECT_FLOAT_EQ(panel->GetPanel()->GetX(), CPhoneSidePanelWorld::kWideWidth - art.x * 0.5f);
    EXPECT_FLOAT_EQ(panel->GetPanel()->GetY(), CPhoneSidePanelWorld::kHeight - art.y * 0.5f);
    CDynamicScroller* agents = panel->GetAgentScroller();
    CDynamicScroller* abilities = panel->GetAbilityScroller();
    ASSERT_EQ(agents->GetItemCount(), 2) << "the farmer and the add-agent tile";
    ASSERT_EQ(abilities->GetItemCount(), 1);

    // Placing the last farmer takes its tile off at once; selling the trap's tower takes its tile.
    Side()->m_pGameProfile->TryUseInventoryTower(
        Side()->m_pTowerFactory->StringToFlag(CTowerFactory::eCategory_TowerType, "RazeviFarmer"));
    CEventManager::SendEvent(Side()->m_pEventManager, new CTowerSpawnedEvent(abilityTowers.back()));
    EXPECT_EQ(agents->GetItemCount(), 1);
    CBaseTower* tower = abilityTowers.back();
    CEventManager::SendEvent(Side()->m_pEventManager, new CTowerRemovedEvent(tower, true));
    EXPECT_EQ(abilities->GetItemCount(), 0);

    // Twelve tiles: a page down shows items 5 to 9 with item 5 in the top slot; up again, 0 to 4.
    while (agents->GetItemCount() < 12)
        agents->AddItem(new CBaseScrollerItem());
    const float step = agents->m_vStep.y;
    const float topSlot = -2.0f * step;
    Frames(panel, 2);
    EXPECT_NEAR(agents->GetItems()[0]->GetY(), topSlot, 0.5f);
    Press(panel, panel->GetPageButton(1));
    Frames(panel, 60);
    EXPECT_NEAR(agents->GetItems()[5]->GetY(), topSlot, 0.5f);
    EXPECT_NEAR(agents->GetItems()[9]->GetY(), 2.0f * step, 0.5f);
    Press(panel, panel->GetPageButton(0));
    Frames(panel, 60);
    EXPECT_NEAR(agents->GetItems()[0]->GetY(), topSlot, 0.5f);
}
