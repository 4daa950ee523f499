#include "Game/Managers/ManualWeaponManager.h"

#include <gtest/gtest.h>
#include <memory>

#include "Game/Events/TowerAddedManualWeaponEvent.h"
#include "Game/Events/TowerRemovedManualWeaponEvent.h"
#include "Game/Objects/Weapons/TowerStatModifier.h"
#include "tests/Game/Objects/Towers/TowerTestWorld.h"

namespace
{
class ManualWeaponManagerTest : public ::testing::Test
{
protected:
    ManualWeaponManagerTest()
    {
        world.pointers.m_pManualWeaponManager = &manager;
        manager.SetGameSystemPointers(&world.pointers);
        manager.Init();
    }
    ~ManualWeaponManagerTest() override { world.pointers.m_pManualWeaponManager = nullptr; }

    // A manually fired weapon of a type.
    static CWeapon* Ability(uint32_t type)
    {
        CWeapon* weapon = CTowerTestWorld::EagerWeapon();
        weapon->m_Type = type;
        weapon->m_bManuallyFired = true;
        return weapon;
    }
    void Announce(CBaseTower* tower, CWeapon* weapon)
    {
        world.events.SendEvent(std::make_unique<CTowerAddedManualWeaponEvent>(tower, weapon));
    }

    CTowerTestWorld world;
    CManualWeaponManager manager;
};
} // namespace

TEST_F(ManualWeaponManagerTest, AWeaponAnnouncedTwiceIsListedOnce)
{
    CWeapon* weapon = Ability(7);
    CBaseTower* tower = world.PlaceTower(CVec2(), {weapon});
    Announce(tower, weapon);
    Announce(tower, weapon);
    ASSERT_EQ(manager.GetWeaponsByType().at(7).size(), 1u);
    EXPECT_EQ(manager.GetWeaponsByTower(tower), std::vector<CWeapon*>{weapon});
    EXPECT_TRUE(manager.HasAbilitiesAvailable());
    EXPECT_TRUE(manager.HasWeaponAbilityAvailable(weapon));
}

TEST_F(ManualWeaponManagerTest, RemovingATowerDropsEveryOneOfItsWeaponsInOneEvent)
{
    CWeapon* first = Ability(3);
    CWeapon* second = Ability(9);
    CWeapon* elsewhere = Ability(3);
    CBaseTower* tower = world.PlaceTower(CVec2(), {first, second});
    CBaseTower* other = world.PlaceTower(CVec2(200.0f, 0.0f), {elsewhere});
    Announce(tower, first);
    Announce(tower, second);
    Announce(other, elsewhere);
    tower->m_bMarkedForRemoval = true;
    world.towers.Process(CTowerTestWorld::Step());
    EXPECT_TRUE(manager.GetWeaponsByTower(tower).empty());
    EXPECT_EQ(manager.GetWeaponsByType().at(3).size(), 1u);
    EXPECT_TRUE(manager.GetWeaponsByType().at(9).empty());
    EXPECT_TRUE(manager.HasAbilitiesAvailable());
}

TEST_F(ManualWeaponManagerTest, OnlyTheFirstWeaponOfATypeCountsAndFirstMeansLowestTowerIdThenSlot)
{
    // The later tower's weapon is announced first: order must not follow arrival or address.
    CWeapon* early = Ability(5);
    CWeapon* late = Ability(5);
    CBaseTower* first = world.PlaceTower(CVec2(), {early});
    CBaseTower* second = world.PlaceTower(CVec2(200.0f, 0.0f), {late});
    Announce(second, late);
    Announce(first, early);
    ASSERT_EQ(manager.GetWeaponsByType().at(5).front().weapon, early);
    // The first weapon's slot off: the type is unavailable though the other's is on.
    CTowerStatModifier off;
    off.m_ActiveWeapons = {{0, false}};
    first->m_ModifierStack.AddModifier(off, 0);
    EXPECT_FALSE(manager.HasAbilitiesAvailable());
    EXPECT_FALSE(manager.HasWeaponAbilityAvailable(late));
}

TEST_F(ManualWeaponManagerTest, ATypeWhoseLastWeaponLeftIsSkippedByBothQueries)
{
    CWeapon* gone = Ability(2);
    CWeapon* kept = Ability(4);
    CBaseTower* tower = world.PlaceTower(CVec2(), {gone, kept});
    Announce(tower, gone);
    Announce(tower, kept);
    world.events.SendEvent(std::make_unique<CTowerRemovedManualWeaponEvent>(tower, gone));
    ASSERT_EQ(manager.GetWeaponsByType().count(2), 1u) << "an emptied type stays listed";
    EXPECT_FALSE(manager.HasWeaponAbilityAvailable(gone));
    EXPECT_TRUE(manager.HasWeaponAbilityAvailable(kept));
    world.events.SendEvent(std::make_unique<CTowerRemovedManualWeaponEvent>(tower, kept));
    EXPECT_FALSE(manager.HasAbilitiesAvailable());
    manager.Clear();
    EXPECT_TRUE(manager.GetWeaponsByType().empty());
}
