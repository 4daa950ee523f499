#include <gtest/gtest.h>
#include <memory>

#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Weapons/WeaponTasks/ChangeSubtaskEnabledTask.h"
#include "Game/Objects/Weapons/WeaponTasks/EnableNextWeaponSlotTask.h"
#include "Game/Objects/Weapons/WeaponTasks/EnableWeaponSlotTask.h"
#include "Game/Objects/Weapons/WeaponTasks/ResetCooldownWeaponTask.h"
#include "Game/Objects/Weapons/WeaponTasks/ResetPopCountTask.h"
#include "Game/Objects/Weapons/WeaponTasks/RestoreAmmoTask.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/EffectsWorld.h"

namespace
{
class WeaponSlotTasksTest : public ::testing::Test
{
protected:
    // A tower with n weapons, every slot switched off.
    CBaseTower* Tower(size_t slots)
    {
        CBaseTower* tower = world.PlaceTower(CVec2(50.0f, 50.0f), {});
        for (size_t i = 0; i < slots; ++i)
        {
            auto* weapon = new CWeapon();
            weapon->m_pGameSystemPointers = &world.pointers;
            tower->m_WeaponSlots.push_back(std::make_unique<CWeaponSlot>(weapon));
            weapon->SetUserTower(tower, false);
        }
        return tower;
    }
    static std::vector<bool> Enabled(const CBaseTower* tower)
    {
        std::vector<bool> flags;
        for (const auto& slot : tower->m_WeaponSlots)
            flags.push_back(slot->m_bEnabled);
        return flags;
    }
    // Fires the task as the weapon in the slot would.
    static void Fire(CWeaponTask& task, CBaseTower* tower, size_t slot)
    {
        task.SetWeapon(tower->m_WeaponSlots[slot]->GetWeapon());
        task.SetUserTower(tower);
        task.FireAt(nullptr, tower->GetXY(), CVec2(1.0f, 0.0f));
        task.SetUserTower(nullptr);
    }

    CEffectsWorld world;
};
} // namespace

TEST_F(WeaponSlotTasksTest, TheNextSlotIsSwitchedOnAndFromTheLastOnlyWithLoop)
{
    struct SCase
    {
        const char* name;
        size_t from;
        bool loop;
        bool disableCurrent;
        std::vector<bool> expected;
    };
    const SCase cases[] = {
        {"middle", 1, false, false, {false, true, true}},
        {"middle, own off", 1, false, true, {false, false, true}},
        {"last without loop", 2, false, true, {false, false, false}},
        {"last with loop", 2, true, true, {true, false, false}},
    };
    for (const SCase& row : cases)
    {
        CBaseTower* tower = Tower(3);
        tower->m_WeaponSlots[row.from]->m_bEnabled = true;
        CEnableNextWeaponSlotTask task;
        task.m_bLoop = row.loop;
        task.m_bDisableCurrentSlot = row.disableCurrent;
        Fire(task, tower, row.from);
        EXPECT_TRUE(task.IsTerminated()) << row.name;
        EXPECT_EQ(Enabled(tower), row.expected) << row.name;
    }
}

TEST_F(WeaponSlotTasksTest, ASlotIsSetByIndexAndAnIndexBeyondTheSlotsChangesNothing)
{
    CBaseTower* tower = Tower(2);
    CEnableWeaponSlotTask on;
    on.m_SlotIndex = 1;
    Fire(on, tower, 0);
    EXPECT_EQ(Enabled(tower), (std::vector<bool>{false, true}));
    CEnableWeaponSlotTask off;
    off.m_SlotIndex = 1;
    off.m_bEnable = false;
    Fire(off, tower, 0);
    EXPECT_EQ(Enabled(tower), (std::vector<bool>{false, false}));
    CEnableWeaponSlotTask beyond;
    beyond.m_SlotIndex = 5;
    Fire(beyond, tower, 0);
    EXPECT_TRUE(beyond.IsTerminated());
    EXPECT_EQ(Enabled(tower), (std::vector<bool>{false, false}));
}

TEST_F(WeaponSlotTasksTest, SubtasksAreSwitchedByTheirBitAnIndexOfSeventyActingOnBitSix)
{
    CBaseTower* tower = Tower(1);
    CWeapon* weapon = tower->m_WeaponSlots[0]->GetWeapon();
    CChangeSubtaskEnabledTask off;
    off.m_ToDisable = {70, 2};
    Fire(off, tower, 0);
    const CEnabledSubtaskFilter& filter = weapon->m_SubtaskFilter;
    ASSERT_EQ(filter.GetTerms().size(), 2u);
    EXPECT_EQ(filter.GetTerms()[0].mask, uint64_t{1} << 6);
    EXPECT_EQ(filter.GetTerms()[1].mask, uint64_t{1} << 2);

    CChangeSubtaskEnabledTask on;
    on.m_ToEnable = {6};
    Fire(on, tower, 0);
    ASSERT_EQ(filter.GetTerms().size(), 1u);
    EXPECT_EQ(filter.GetTerms()[0].mask, uint64_t{1} << 2);
}

TEST_F(WeaponSlotTasksTest, PopCountGoesBackToZero)
{
    CBaseTower* tower = Tower(1);
    tower->SetPopCount(42);
    CResetPopCountTask task;
    Fire(task, tower, 0);
    EXPECT_EQ(tower->GetPopCount(), 0u);
    EXPECT_TRUE(task.IsTerminated());
}

TEST_F(WeaponSlotTasksTest, AmmoIsRestoredToOneSlotToTheFirstEnabledOrRoundRobin)
{
    struct SCase
    {
        const char* name;
        int amount;
        bool roundRobin;
        bool hasSlot;
        uint32_t slot;
        int remaining[2];
        int expected[2];
    };
    // Both weapons hold 10 rounds at most; slot 1 is the enabled one.
    const SCase cases[] = {
        {"one slot, short", 20, false, true, 0, {3, 10}, {23, 10}},
        {"one slot, full", 20, false, true, 1, {3, 10}, {3, 10}},
        {"first enabled, unchecked", 5, false, false, 0, {3, 8}, {3, 13}},
        {"round robin", 5, true, false, 0, {0, 9}, {4, 10}},
        {"negative, one slot", -2, false, true, 0, {3, 10}, {1, 10}},
        {"negative, first enabled", -2, false, false, 0, {3, 8}, {3, 6}},
        {"negative, round robin", -2, true, false, 0, {3, 8}, {3, 8}},
    };
    for (const SCase& row : cases)
    {
        CBaseTower* tower = Tower(2);
        for (size_t i = 0; i < 2; ++i)
        {
            CWeapon* weapon = tower->m_WeaponSlots[i]->GetWeapon();
            weapon->m_TotalAmmo = 10;
            weapon->m_RemainingAmmo = row.remaining[i];
        }
        tower->m_WeaponSlots[1]->GetWeapon()->m_bSlotEnabled = true;
        CRestoreAmmoTask task;
        task.m_Amount = row.amount;
        task.m_bRoundRobin = row.roundRobin;
        task.m_bHasSlotIndex = row.hasSlot;
        task.m_SlotIndex = row.slot;
        Fire(task, tower, 0);
        EXPECT_TRUE(task.IsTerminated()) << row.name;
        for (size_t i = 0; i < 2; ++i)
            EXPECT_EQ(tower->m_WeaponSlots[i]->GetWeapon()->m_RemainingAmmo, row.expected[i]) << row.name << " " << i;
    }
}

TEST_F(WeaponSlotTasksTest, RoundRobinGoesOneRoundAtATimeFromTheFirstEnabledWeapon)
{
    // Five rounds over two weapons missing 1 and 10: the first gets 1, the second 4.
    CBaseTower* tower = Tower(2);
    CWeapon* first = tower->m_WeaponSlots[0]->GetWeapon();
    CWeapon* second = tower->m_WeaponSlots[1]->GetWeapon();
    first->m_TotalAmmo = 10;
    first->m_RemainingAmmo = 9;
    first->m_bSlotEnabled = true;
    second->m_TotalAmmo = 10;
    second->m_RemainingAmmo = 0;
    CRestoreAmmoTask task;
    task.m_Amount = 5;
    task.m_bRoundRobin = true;
    Fire(task, tower, 0);
    EXPECT_EQ(first->m_RemainingAmmo, 10);
    EXPECT_EQ(second->m_RemainingAmmo, 4);
}

TEST_F(WeaponSlotTasksTest, TheCooldownStartsWhenTheNewestAircraftGoesAndNotBefore)
{
    CBaseTower* tower = Tower(1);
    CWeapon* weapon = tower->m_WeaponSlots[0]->GetWeapon();
    weapon->m_CooldownTime = 3.0f;
    CAircraft older;
    CAircraft newest;
    tower->m_Aircraft = {&older, &newest};

    CResetCooldownWeaponTask task;
    task.m_pGameSystemPointers = &world.pointers;
    task.SetWeapon(weapon);
    task.FireAt(nullptr, CVec2(), CVec2());
    EXPECT_FALSE(task.IsTerminated());
    world.events.SendEvent(std::make_unique<CTowerRemovedEvent>(&older, false));
    EXPECT_FALSE(task.IsTerminated()) << "another aircraft went";
    EXPECT_NE(weapon->m_State, CWeapon::eState_Cooldown);
    world.events.SendEvent(std::make_unique<CTowerRemovedEvent>(&newest, false));
    EXPECT_TRUE(task.IsTerminated());
    EXPECT_EQ(weapon->m_State, CWeapon::eState_Cooldown);
    tower->m_Aircraft.clear();

    // Without aircraft there is nothing to watch.
    CResetCooldownWeaponTask alone;
    alone.m_pGameSystemPointers = &world.pointers;
    alone.SetWeapon(weapon);
    alone.FireAt(nullptr, CVec2(), CVec2());
    EXPECT_TRUE(alone.IsTerminated());
}
