// The tower panel inside a real match: prices and availability, what a click, a drag off the row
// and a second click do to placements, the tutorial's restriction and notices, the end of a
// placement, and when an ability button may fire.
#include "Game/Screens/Generic/Game/TowerSelectionScreen.h"

#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Events/TowerPlacementDone.h"
#include "Game/Events/TutorialEvent.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/AbilityButton.h"
#include "Game/Objects/UserInterface/TowerSelectionButtons.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/TowerPlacementScreen.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
constexpr uint64_t kRodoDiridi = 1ULL << 1;
constexpr uint64_t kTackTower = 1ULL << 2;
constexpr uint64_t kNoDefinition = 1ULL << 23; // ZizaVurori: a type the game has no file for

class TowerSelectionScreenTest : public ::testing::Test
{
protected:
    TowerSelectionScreenTest()
    {
        world.bag.m_pInput = &input;
        world.Open(CGameScreenWorld::OfflinePacket());
    }

    CTowerSelectionScreen* Panel() const
    {
        return world.screen->GetScreenRecursive<CTowerSelectionScreen>("TowerSelectionScreen");
    }
    CTowerPlacementScreen* Placement() const
    {
        return world.screen->GetScreenRecursive<CTowerPlacementScreen>("TowerPlacementScreen");
    }
    CGameProfile& Profile() { return *world.Profile(0); }

    // A mouse resting over the point, so the panel sees the mouse as its input.
    void HoverMouse(const CVec2& at)
    {
        input.SetFirstTouch(0, at.x, at.y, &handle, POINTER_MOUSE, 1.0f);
        input.SetReleasedTouch(0, at.x, at.y, &handle, POINTER_MOUSE);
        input.EndOfFrame();
    }
    // A button of the panel's tower row that stands for the type.
    CTowerSelectionButtons* TowerButton(uint64_t type) const
    {
        for (CBaseScrollerItem* item : Panel()->GetTowerScroller()->GetItems())
        {
            auto* button = dynamic_cast<CTowerSelectionButtons*>(item);
            if (button != nullptr && button->m_TowerType == type)
                return button;
        }
        return nullptr;
    }
    int IndexOf(uint64_t type) const
    {
        const auto& items = Panel()->GetTowerScroller()->GetItems();
        for (size_t i = 0; i < items.size(); ++i)
        {
            if (auto* button = dynamic_cast<CTowerSelectionButtons*>(items[i]); button && button->m_TowerType == type)
                return static_cast<int>(i);
        }
        return -1;
    }
    // The panel's per-frame state update.
    void Frame()
    {
        SGameTime time;
        Panel()->Process(time);
    }

    CInput input;
    CGameScreenWorld world;
    int handle = 0;
};
} // namespace

TEST_F(TowerSelectionScreenTest, TheHudOpensThePanelWithTheSideAndOneButtonPerLoadoutTower)
{
    CTowerSelectionScreen* panel = Panel();
    ASSERT_NE(panel, nullptr) << "the tablet HUD opens the panel in a match without cards";
    EXPECT_EQ(panel->GetSide(), -1) << "local side 0 takes the left corner";
    ASSERT_NE(panel->GetTowerScroller(), nullptr);
    ASSERT_NE(panel->GetAbilityScroller(), nullptr);
    ASSERT_EQ(panel->GetTowerScroller()->GetItemCount(), 3);
    EXPECT_NE(TowerButton(kRodoDiridi), nullptr);
    EXPECT_NE(TowerButton(kTackTower), nullptr);
    EXPECT_EQ(TowerButton(kRodoDiridi)->m_cShortcutKey, '1');
}

TEST_F(TowerSelectionScreenTest, ATypeWithoutADefinitionIsNotForSale)
{
    CTowerSelectionScreen* panel = Panel();
    ASSERT_NE(panel, nullptr);
    Profile().SetMoney(1.0e9);
    EXPECT_EQ(panel->GetTowerPrice(kNoDefinition), -1);
    EXPECT_FALSE(panel->CanAffordTower(kNoDefinition)) << "a price of -1 never reads as affordable";
    EXPECT_GT(panel->GetTowerPrice(kTackTower), 0);
    EXPECT_TRUE(panel->CanAffordTower(kTackTower));
}

TEST_F(TowerSelectionScreenTest, AvailabilityFollowsMoneyInventoriesCapsAndEnergy)
{
    CTowerSelectionScreen* panel = Panel();
    ASSERT_NE(panel, nullptr);
    CTowerSelectionButtons* tack = TowerButton(kTackTower);
    ASSERT_NE(tack, nullptr);
    const int price = panel->GetTowerPrice(kTackTower);
    ASSERT_GT(price, 0);

    Profile().SetMoney(price);
    EXPECT_EQ(panel->CheckTowerAvailability(tack), 0) << "money equal to the price";
    Profile().SetMoney(price - 1);
    EXPECT_EQ(panel->CheckTowerAvailability(tack), 1);
    Profile().AddInventoryTower(kTackTower, 1);
    EXPECT_EQ(panel->CheckTowerAvailability(tack), 0) << "a held tower needs no money";
    Profile().AddLimitedTower(kTackTower, 0);
    EXPECT_EQ(panel->CheckTowerAvailability(tack), 1) << "a cap with nothing left";
    EXPECT_EQ(panel->CheckTowerAvailability(nullptr), 3);

    // An energy tile follows the player's energy.
    tack->m_PaymentKind = CTowerSelectionButtons::ePayment_Energy;
    tack->m_EnergyCost = 5;
    CGameProfile fresh;
    CGameProfile* match = world.bag.m_pGameProfile;
    world.bag.m_pGameProfile = &fresh;
    world.profile.m_uEnergy = 5;
    EXPECT_EQ(panel->CheckTowerAvailability(tack), 0);
    world.profile.m_uEnergy = 4;
    EXPECT_EQ(panel->CheckTowerAvailability(tack), 1);
    world.bag.m_pGameProfile = match;
}

TEST_F(TowerSelectionScreenTest, TheFrameWritesAvailabilityIntoTheButtons)
{
    CTowerSelectionScreen* panel = Panel();
    ASSERT_NE(panel, nullptr);
    CTowerSelectionButtons* tack = TowerButton(kTackTower);
    const int price = panel->GetTowerPrice(kTackTower);
    Profile().SetMoney(0.0);
    Frame();
    EXPECT_EQ(tack->m_Availability, 1);
    Profile().SetMoney(price);
    Frame();
    EXPECT_EQ(tack->m_Availability, 0);
}

TEST_F(TowerSelectionScreenTest, AMouseClickPlacesAndASecondTowerClickCancelsTheFirst)
{
    CTowerSelectionScreen* panel = Panel();
    ASSERT_NE(panel, nullptr);
    Profile().SetMoney(1.0e6);
    Frame();
    HoverMouse(CVec2(300.0f, 300.0f));
    CEventRecorder<CTowerPlacementDone> done(&world.events);
    const size_t removals = world.CountSent(eNET_OpponentSoldATower);

    panel->ScrollerClickedItem(panel->GetTowerScroller(), IndexOf(kRodoDiridi));
    CTowerPlacementScreen* first = Placement();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(panel->IsPlacementInProgress());
    EXPECT_EQ(first->GetData().towerName, "RodoDiridi");
    EXPECT_EQ(first->GetControlScheme(), eControlScheme_PointAndClick);
    EXPECT_EQ(first->GetData().trashSide, -1);
    EXPECT_EQ(first->GetData().pointerPosition, CVec2(300.0f, 300.0f));
    // A placement that has not come up yet is left alone; the running one is cancelled.
    SGameTime time;
    first->_Process(time);
    ASSERT_EQ(first->GetState(), SCREEN_RUNNING);

    panel->ScrollerClickedItem(panel->GetTowerScroller(), IndexOf(kTackTower));
    EXPECT_TRUE(first->IsClosed()) << "the first placement is cancelled";
    ASSERT_EQ(done.seen.size(), 1u);
    EXPECT_FALSE(done.seen[0].m_bPlaced);
    EXPECT_EQ(world.CountSent(eNET_OpponentSoldATower), removals + 1);
    EXPECT_TRUE(panel->IsPlacementInProgress()) << "the second one has started";
    CTowerPlacementScreen* second = nullptr;
    for (CBaseScreen* child : world.screen->GetChildren())
    {
        auto* placement = dynamic_cast<CTowerPlacementScreen*>(child);
        if (placement != nullptr && placement != first)
            second = placement;
    }
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetData().towerName, "TackTower");
}

TEST_F(TowerSelectionScreenTest, TouchesNeverStartAPlacementByAClickButADragOffDoes)
{
    CTowerSelectionScreen* panel = Panel();
    ASSERT_NE(panel, nullptr);
    Profile().SetMoney(1.0e6);
    Frame();
    input.SetFirstTouch(0, 300.0f, 300.0f, &handle, POINTER_NONE, 1.0f);

    panel->ScrollerClickedItem(panel->GetTowerScroller(), IndexOf(kTackTower));
    EXPECT_EQ(Placement(), nullptr);
    EXPECT_FALSE(panel->IsPlacementInProgress());

    panel->ScrollerDraggedOffItem(panel->GetTowerScroller(), IndexOf(kTackTower));
    ASSERT_NE(Placement(), nullptr);
    EXPECT_EQ(Placement()->GetControlScheme(), eControlScheme_Drag);
    EXPECT_TRUE(panel->IsPlacementInProgress());
    // While one is being placed, another drag starts nothing.
    panel->ScrollerDraggedOffItem(panel->GetTowerScroller(), IndexOf(kRodoDiridi));
    EXPECT_EQ(Placement()->GetData().towerName, "TackTower");
}

TEST_F(TowerSelectionScreenTest, AnUnavailableButtonStartsNothing)
{
    CTowerSelectionScreen* panel = Panel();
    ASSERT_NE(panel, nullptr);
    Profile().SetMoney(0.0);
    Frame();
    HoverMouse(CVec2(300.0f, 300.0f));
    panel->ScrollerClickedItem(panel->GetTowerScroller(), IndexOf(kTackTower));
    panel->ScrollerDraggedOffItem(panel->GetTowerScroller(), IndexOf(kTackTower));
    EXPECT_EQ(Placement(), nullptr);
}

TEST_F(TowerSelectionScreenTest, TheTutorialsTypeIsTheOnlyOneThatStarts)
{
    CTowerSelectionScreen* panel = Panel();
    ASSERT_NE(panel, nullptr);
    Profile().SetMoney(1.0e6);
    Frame();
    HoverMouse(CVec2(300.0f, 300.0f));
    panel->m_AllowedTowerType = kTackTower;

    panel->ScrollerClickedItem(panel->GetTowerScroller(), IndexOf(kRodoDiridi));
    EXPECT_EQ(Placement(), nullptr);
    panel->ScrollerClickedItem(panel->GetTowerScroller(), IndexOf(kTackTower));
    ASSERT_NE(Placement(), nullptr);
    EXPECT_EQ(Placement()->GetData().towerName, "TackTower");

    // A click during the tutorial's placement leaves it alone.
    CTowerPlacementScreen* placing = Placement();
    panel->ScrollerClickedItem(panel->GetTowerScroller(), IndexOf(kTackTower));
    EXPECT_FALSE(placing->IsClosed());
}

TEST_F(TowerSelectionScreenTest, AMouseDropSelectsTheNewTowerUnlessTheTutorialRestricts)
{
    struct SCase
    {
        const char* name;
        uint64_t allowed;
        bool placed;
        bool keepPlacing;
        bool selected;
        bool stillPlacing;
    };
    const SCase cases[] = {
        {"a mouse drop", 0, true, false, true, false},
        {"a cancelled placement", 0, false, false, false, false},
        {"a run of placements goes on", 0, true, true, false, true},
        {"a tutorial's placement", kTackTower, true, false, false, false},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        CTowerSelectionScreen* panel = Panel();
        ASSERT_NE(panel, nullptr);
        Profile().SetMoney(1.0e6);
        Frame();
        HoverMouse(CVec2(300.0f, 300.0f));
        panel->m_AllowedTowerType = row.allowed;
        panel->ScrollerClickedItem(panel->GetTowerScroller(), IndexOf(kTackTower));
        ASSERT_TRUE(panel->IsPlacementInProgress());

        CBaseTower tower;
        tower.m_TowerType = kTackTower;
        CEventManager::SendEvent(&world.events,
                                 std::make_unique<CTowerPlacementDone>(&tower, row.placed, row.keepPlacing));
        EXPECT_EQ(tower.m_bSelected, row.selected);
        EXPECT_EQ(panel->IsPlacementInProgress(), row.stillPlacing);
        if (CTowerPlacementScreen* placement = Placement())
            placement->CancelPlacement();
        panel->ScrollerClickedItem(panel->GetTowerScroller(), -1);
        panel->m_AllowedTowerType = 0;
        // The next row starts from a panel with no placement.
        CBaseTower stop;
        CEventManager::SendEvent(&world.events, std::make_unique<CTowerPlacementDone>(&stop, false, false));
    }
}

TEST_F(TowerSelectionScreenTest, ThePanelAndThePlacementTellTheTutorialWhenTheyShowAndClose)
{
    CEventRecorder<STutorialEvent> tutorial(&world.events);
    CTowerSelectionScreen* panel = Panel();
    ASSERT_NE(panel, nullptr);
    Profile().SetMoney(1.0e6);
    Frame();
    HoverMouse(CVec2(300.0f, 300.0f));

    panel->Show();
    panel->ScrollerClickedItem(panel->GetTowerScroller(), IndexOf(kTackTower));
    ASSERT_NE(Placement(), nullptr);
    Placement()->Show();
    Placement()->Uninit();
    panel->Uninit();

    std::vector<int32_t> ids;
    for (const STutorialEvent& event : tutorial.seen)
    {
        EXPECT_TRUE(event.m_bOn);
        ids.push_back(event.m_iId);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{24, 26, 27, 25}));
}

TEST_F(TowerSelectionScreenTest, AnAbilityButtonFiresOnlyOnceTheFirstRoundHasStarted)
{
    CTowerSelectionScreen* panel = Panel();
    ASSERT_NE(panel, nullptr);
    CBaseTower tower;
    tower.m_Id = 7;
    CWeapon weapon;
    weapon.SetUserTower(&tower, false);
    weapon.m_bManuallyFired = true;
    weapon.m_bRequiresTargetToFire = false;
    weapon.m_State = CWeapon::eState_Idle;
    CAbilityButton::tWeapons weapons = {{7, 0, &weapon}};
    CAbilityButton button(&input, "Ability", nullptr, nullptr, nullptr, nullptr, &weapons, nullptr);
    SGameTime time;
    button.Process(time);
    ASSERT_EQ(button.GetReadyCount(), 1);
    SButtonCB cb;

    world.rounds.Clear();
    ASSERT_FALSE(world.rounds.IsRoundInProgress());
    const size_t used = world.CountSent(eNET_OpponentUsedAbility);
    panel->ButtonPressed(&button, cb);
    EXPECT_EQ(weapon.m_State, CWeapon::eState_Idle) << "before the first round nothing fires";
    EXPECT_EQ(world.CountSent(eNET_OpponentUsedAbility), used);

    world.rounds.StartRound(1);
    Profile().m_UIFeatureLocks[0] = 1;
    panel->ButtonPressed(&button, cb);
    EXPECT_EQ(weapon.m_State, CWeapon::eState_Idle) << "abilities are disabled";

    Profile().m_UIFeatureLocks[0] = 0;
    panel->ButtonPressed(&button, cb);
    EXPECT_EQ(weapon.m_State, CWeapon::eState_Firing);
    EXPECT_EQ(world.CountSent(eNET_OpponentUsedAbility), used + 1);
    weapon.SetUserTower(nullptr, false);
}
