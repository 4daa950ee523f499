// The phone's sliding agents panel and the wide phone's agents side panel in a headless phone
// match: how the panel slides and closes, what an agent's choice does to it, paging the side
// panel's columns, and tiles that follow the towers they came from.
#include "Game/Screens/Phone/AbilitiesSelectionScreen_Phone.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Types/RectStruct.h"
#include "Game/Events/CollectedCollectablesEvent.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/TowerAddedManualWeaponEvent.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Events/TowerSpawnedEvent.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/ManualWeaponManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/AbilitySelectionButton.h"
#include "Game/Objects/UserInterface/TowerSelectionButtons.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Objects/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"
#include "Game/Objects/UserInterface/TowerTileTexts.h"
#include "Game/Screens/Generic/Game/CollectableTap.h"
#include "Game/Screens/Generic/Game/PlacementScreen.h"
#include "Game/Screens/Phone/AbilitiesSelectionScreen_Phone5.h"
#include "Game/Screens/Screens.h"
#include "tests/Game/Screens/Phone/PhoneSidePanelWorld.h"
#include "tests/Support/EventRecorder.h"

namespace
{
// The ids of each collection the side hears of.
class AbilitiesSelectionScreenPhoneTest : public ::testing::Test
{
protected:
    CGameSystemPointers* Side() const { return phone.LocalBag(); }

    // The match, once, on a screen of the width.
    bool Match(int width) { return phone.hud != nullptr || phone.Open(width) != nullptr; }
    // The panel as the registry builds it for the width, loaded on the HUD.
    template <typename T> T* Open(int width)
    {
        if (!Match(width))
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
        // Shown as the screen manager shows it once its images are in; headless, none load.
        panel->Show();
        return panel;
    }
    static bool IsOpen(const CBaseScreen* screen)
    {
        return screen->GetState() != SCREEN_UNLOAD_REQUESTED && screen->GetState() != SCREEN_UNINITIALISED;
    }
    // Frames of the screen as the screen manager steps it.
    void Frames(CBaseScreen* screen, int count)
    {
        SGameTime time;
        time.fDeltaTime = 1.0f / 60.0f;
        for (int i = 0; i < count && IsOpen(screen); ++i)
        {
            screen->_Input(time);
            screen->_Process(time);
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
        // A slot is off until the tower's definition turns it on.
        tower->m_WeaponSlots.back()->m_bEnabled = true;
        Side()->m_pTowerManager->Add(tower);
        abilityTowers.push_back(tower);
        CEventManager::SendEvent(Side()->m_pEventManager,
                                 std::make_unique<CTowerAddedManualWeaponEvent>(tower, weapon));
        return tower;
    }
    // A tower leaves as a sold one does: the side hears of it, lets go of it and frees it.
    void Leave(CBaseTower* tower)
    {
        CEventManager::SendEvent(Side()->m_pEventManager, std::make_unique<CTowerRemovedEvent>(tower, true));
        tower->DecRef();
        Side()->m_pTowerManager->Remove(tower);
        Side()->m_pTowerManager->DeleteUnreferencedTowers();
    }
    void Press(CAbilitiesSelectionScreen* panel, CSpriteButton* button)
    {
        ASSERT_NE(button, nullptr);
        SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        panel->ButtonPressed(button, cb);
    }

    CPhoneSidePanelWorld phone;
    std::vector<CBaseTower*> abilityTowers; // owned by the side's tower manager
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

    // Shown, it slides in; a tap wholly off it meanwhile does nothing.
    ASSERT_TRUE(panel->IsSliding());
    const CVec2 outside(panel->GetPanel()->GetX(), 40.0f);
    phone.Tap(outside, outside);
    Frames(panel, 1);
    Frames(panel, 20);
    ASSERT_FALSE(panel->IsSliding());
    EXPECT_FLOAT_EQ(panel->GetPanel()->GetY(), height - halfHeight);
    EXPECT_TRUE(IsOpen(panel)) << "a tap while the panel slid in closed it";

    // A tap that begins on the panel and ends off it keeps it, and so does the reverse.
    const CVec2 inside(panel->GetPanel()->GetX(), height - 5.0f);
    phone.Tap(inside, outside);
    Frames(panel, 1);
    EXPECT_FALSE(panel->IsSliding());
    phone.Tap(outside, inside);
    Frames(panel, 1);
    EXPECT_FALSE(panel->IsSliding());

    // A tap wholly off it slides it out, and it goes once it is below the screen.
    phone.Tap(outside, outside);
    Frames(panel, 1);
    EXPECT_TRUE(panel->IsSliding());
    Frames(panel, 30);
    EXPECT_FALSE(IsOpen(panel));
}

TEST_F(AbilitiesSelectionScreenPhoneTest, ATapOffThePanelCollectsNearbyCollectablesAndReachesTheMap)
{
    auto* panel = Open<CAbilitiesSelectionScreen_Phone>(CPhoneSidePanelWorld::kPhoneWidth);
    ASSERT_NE(panel, nullptr);
    Frames(panel, 20);
    ASSERT_FALSE(panel->IsSliding());
    const RectStruct& map = Side()->m_pMap->GetBounds();
    const CVec2 tap((map.minX + map.maxX) * 0.5f, map.minY + 40.0f);

    // A crate on the map just within reach of the tap, and one out of reach.
    auto crate = [this](const CVec2& at, uint64_t id)
    {
        tWeaponTaskPtr task = CWeaponTaskPool::Make<CCollectableTask>(nullptr);
        auto* made = static_cast<CCollectableTask*>(task.get());
        made->m_pGameSystemPointers = Side();
        made->m_TaskType = CCollectableTask::kTaskType;
        made->m_CollectableId = id;
        made->SetXY(at);
        Side()->m_pWeaponTaskManager->Add(std::move(task));
        return made;
    };
    CCollectableTask* near = crate(tap + CVec2(0.0f, NCollectableTap::kRadius - 1.0f), 0x51);
    CCollectableTask* far = crate(tap + CVec2(0.0f, NCollectableTap::kRadius + 5.0f), 0x52);
    CEventRecorder<CCollectedCollectablesEvent> collected(Side()->m_pEventManager);

    // A tower that follows the pointer: the tap reaches the map when it takes the point.
    const uint64_t passive =
        Side()->m_pTowerFactory->StringToFlag(CTowerFactory::eCategory_TargetMode, "ManualPassive");
    auto* follower = new CBaseTower();
    follower->SetGameSystemPointers(Side());
    follower->SetXY(CVec2(map.minX + 20.0f, map.maxY - 20.0f));
    follower->m_TargetMode = static_cast<uint32_t>(passive);
    Side()->m_pTowerManager->Add(follower);

    phone.Tap(tap, tap);
    Frames(panel, 1);
    EXPECT_TRUE(near->IsTerminated()) << "the crate within reach was not collected";
    EXPECT_FALSE(far->IsTerminated());
    ASSERT_EQ(collected.seen.size(), 1u);
    EXPECT_EQ(collected.seen[0].m_Ids, std::vector<uint64_t>{0x51});
    // The collection spends the tap: it neither reaches the map nor closes the panel.
    EXPECT_FALSE(panel->IsSliding());
    EXPECT_FALSE(follower->m_ManualTargetPosition == tap);

    // With nothing to collect, the tap reaches the map and the panel slides out.
    phone.Tap(tap, tap);
    Frames(panel, 1);
    EXPECT_EQ(collected.seen.size(), 1u);
    EXPECT_TRUE(follower->m_ManualTargetPosition == tap) << "the tap never reached the map";
    EXPECT_TRUE(panel->IsSliding());
}

TEST_F(AbilitiesSelectionScreenPhoneTest, LosingSlidesThePanelOutAndAnAutoPlacedAgentRemovesItAtOnce)
{
    auto* panel = Open<CAbilitiesSelectionScreen_Phone>(CPhoneSidePanelWorld::kPhoneWidth);
    ASSERT_NE(panel, nullptr);
    Frames(panel, 20);
    CEventManager::SendEvent(Side()->m_pEventManager, std::make_unique<CLostGameEvent>(0));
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

TEST_F(AbilitiesSelectionScreenPhoneTest, AnAgentDraggedOffKeepsOutOfTheMapsCornersAndSlidesThePanelOut)
{
    ASSERT_TRUE(Match(CPhoneSidePanelWorld::kPhoneWidth));
    Side()->m_pGameProfile->AddInventoryTower(
        Side()->m_pTowerFactory->StringToFlag(CTowerFactory::eCategory_TowerType, "RazeviFarmer"), 1);
    auto* panel = Open<CAbilitiesSelectionScreen_Phone>(CPhoneSidePanelWorld::kPhoneWidth);
    ASSERT_NE(panel, nullptr);
    Frames(panel, 20);
    CDynamicScroller* agents = panel->GetAgentScroller();
    ASSERT_EQ(agents->GetItemCount(), 1) << "the farmer, and no add-agent tile";
    auto* tile = dynamic_cast<CTowerSelectionButtons*>(agents->GetItems()[0]);
    ASSERT_NE(tile, nullptr);
    ASSERT_EQ(tile->m_Availability, CTowerTileTexts::eAvailable);

    panel->ScrollerDraggedOffItem(agents, 0);
    auto* placement = dynamic_cast<PlacementScreen*>(phone.hud->GetScreen("TowerPlacementScreen"));
    ASSERT_NE(placement, nullptr) << "the drag loaded no placement";
    EXPECT_TRUE(panel->IsSliding()) << "a drag slides the panel out";
    EXPECT_TRUE(IsOpen(panel));

    // The map's four corners, where the HUD's buttons stand.
    const RectStruct& map = Side()->m_pMap->GetBounds();
    const float height = CPhoneSidePanelWorld::kHeight;
    const RectStruct expected[] = {
        {map.minX, map.minX + 60.0f, height - 50.0f, height},
        {map.maxX - 60.0f, map.maxX, height - 50.0f, height},
        {map.maxX - 55.0f, map.maxX, 0.0f, 80.0f},
        {map.minX, map.minX + 50.0f, 0.0f, 60.0f},
    };
    const std::vector<RectStruct>& zones = placement->GetDeadZones();
    ASSERT_EQ(zones.size(), std::size(expected));
    for (size_t i = 0; i < zones.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(zones[i].minX, expected[i].minX);
        EXPECT_FLOAT_EQ(zones[i].maxX, expected[i].maxX);
        EXPECT_FLOAT_EQ(zones[i].minY, expected[i].minY);
        EXPECT_FLOAT_EQ(zones[i].maxY, expected[i].maxY);
    }
}

TEST_F(AbilitiesSelectionScreenPhoneTest, ThePhonePanelsAbilityTileLetsGoOfAWeaponWhoseTowerWent)
{
    ASSERT_TRUE(Match(CPhoneSidePanelWorld::kPhoneWidth));
    AddAbility("QuibTrap");
    ASSERT_FALSE(Side()->m_pManualWeaponManager->GetWeaponsByType().empty());
    auto* panel = Open<CAbilitiesSelectionScreen_Phone>(CPhoneSidePanelWorld::kPhoneWidth);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetAbilityScroller()->GetItemCount(), 1);
    auto* tile = dynamic_cast<CAbilitySelectionButton*>(panel->GetAbilityScroller()->GetItems()[0]);
    ASSERT_NE(tile, nullptr);
    EXPECT_NE(tile->GetFirstWeapon(), nullptr);

    // The row is built once; the tower leaves and is gone for good.
    Leave(abilityTowers.back());
    abilityTowers.pop_back();
    EXPECT_EQ(tile->GetFirstWeapon(), nullptr);
    Frames(panel, 2);
    Side()->m_pRoundManager->SetRoundActive(true);
    EXPECT_FALSE(panel->FireAbility(tile));
    Side()->m_pRoundManager->SetRoundActive(false);
}

TEST_F(AbilitiesSelectionScreenPhoneTest, TheSidePanelPagesByFiveAndFollowsTowersAndAgents)
{
    ASSERT_TRUE(Match(CPhoneSidePanelWorld::kWideWidth));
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
    CEventManager::SendEvent(Side()->m_pEventManager, std::make_unique<CTowerSpawnedEvent>(abilityTowers.back()));
    EXPECT_EQ(agents->GetItemCount(), 1);
    Leave(abilityTowers.back());
    abilityTowers.pop_back();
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
