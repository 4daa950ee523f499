#include "Game/Objects/Weapons/ModifierStack.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"

namespace
{
class ModifierStackTest : public ::testing::Test
{
protected:
    void SetUp() override { CModifierStack::ResetIdCounter(); }
    void TearDown() override { CModifierStack::ResetIdCounter(); }

    static CTowerStatModifier Range(float multiplier, float addend)
    {
        CTowerStatModifier modifier;
        modifier.m_TargetRange = {multiplier, addend};
        return modifier;
    }
};

WeaponTaskHierarchy::SLocation At(std::initializer_list<uint32_t> path)
{
    return {.root = 0, .path = WeaponTaskHierarchy::SLocation::tPath(path)};
}
} // namespace

TEST_F(ModifierStackTest, EmptyStackAnswersTheBaseValues)
{
    const CModifierStack stack;
    EXPECT_FLOAT_EQ(stack.CalculateTargetRange(12.5f), 12.5f);
    EXPECT_FLOAT_EQ(stack.CalculateCost(-3.0f), -3.0f);
    EXPECT_EQ(stack.CalculateDamage(2.9f), 2u);
    EXPECT_EQ(stack.CalculateMotionCurveLoops(3.7f), 3u);
    EXPECT_EQ(stack.CalculateFireCount(4u), 4u);
    EXPECT_EQ(stack.CalculateCollectableMoney(25u), 25u);
    EXPECT_EQ(stack.CalculateTargetMode(8u), 8u);
    EXPECT_TRUE(stack.CalculateCanTargetCamo(true));
    EXPECT_FALSE(stack.CalculateIsEnabled(false));
    EXPECT_EQ(stack.CalculateSprite(nullptr), nullptr);
    EXPECT_FALSE(stack.CalculateSkipAnimationFrameWhenFiring(false));
    // Popping power below 1 comes back as 1.
    EXPECT_EQ(stack.CalculatePoppingPower(0.0f), 1u);
    EXPECT_EQ(stack.CalculatePoppingPower(0.5f), 1u);
    EXPECT_EQ(stack.CalculatePoppingPower(3.5f), 3u);
    EXPECT_TRUE(stack.IsPriorityLevelEmpty(0));
    EXPECT_FALSE(stack.HasEnabledSubTasksModifiers());
}

TEST_F(ModifierStackTest, RangeFoldsInTheOrderTheModifiersWereAdded)
{
    CModifierStack doubleFirst;
    doubleFirst.AddModifier(Range(2.0f, 1.0f), 0);
    doubleFirst.AddModifier(Range(3.0f, 0.0f), 0);
    EXPECT_FLOAT_EQ(doubleFirst.CalculateTargetRange(10.0f), 63.0f);

    CModifierStack tripleFirst;
    tripleFirst.AddModifier(Range(3.0f, 0.0f), 0);
    tripleFirst.AddModifier(Range(2.0f, 1.0f), 0);
    EXPECT_FLOAT_EQ(tripleFirst.CalculateTargetRange(10.0f), 61.0f);
}

TEST_F(ModifierStackTest, LowerPrioritiesFoldFirstWhateverTheOrderOfAdding)
{
    CModifierStack stack;
    stack.AddModifier(Range(2.0f, 1.0f), 2);
    stack.AddModifier(Range(3.0f, 0.0f), 0);
    EXPECT_EQ(stack.GetLevelCount(), 3u);
    EXPECT_TRUE(stack.IsPriorityLevelEmpty(1));
    // (10 × 3) × 2 + 1
    EXPECT_FLOAT_EQ(stack.CalculateTargetRange(10.0f), 61.0f);
}

TEST_F(ModifierStackTest, IntegerStatsTruncateAfterEveryEntry)
{
    CTowerStatModifier half;
    half.m_Damage = {1.5f, 0.0f};
    half.m_MotionCurveLoops = {1.5f, 0.0f};
    half.m_FireCount = {1.5f, 0.0f};
    half.m_CollectableMoney = {1.5f, 0.0f};
    CModifierStack stack;
    stack.AddModifier(half, 0);
    stack.AddModifier(half, 0);
    // 1 → 1.5 → 1 → 1.5 → 1, never 2.25 → 2.
    EXPECT_EQ(stack.CalculateDamage(1.0f), 1u);
    EXPECT_EQ(stack.CalculateMotionCurveLoops(1.0f), 1u);
    EXPECT_EQ(stack.CalculateFireCount(1u), 1u);
    EXPECT_EQ(stack.CalculateCollectableMoney(1u), 1u);
    EXPECT_EQ(stack.CalculateDamage(4.0f), 9u); // 6, then 9
}

TEST_F(ModifierStackTest, PoppingPowerIsNeverBelowOne)
{
    CTowerStatModifier none;
    none.m_PoppingPower = {0.0f, 0.0f};
    CTowerStatModifier minus;
    minus.m_PoppingPower = {1.0f, -5.0f};
    CModifierStack stack;
    stack.AddModifier(none, 0);
    EXPECT_EQ(stack.CalculatePoppingPower(7.0f), 1u);
    stack.AddModifier(minus, 1);
    EXPECT_EQ(stack.CalculatePoppingPower(7.0f), 1u);
}

TEST_F(ModifierStackTest, RemovalNeedsTheRightLevelAndId)
{
    CModifierStack stack;
    const uint32_t low = stack.AddModifier(Range(2.0f, 0.0f), 0);
    const uint32_t high = stack.AddModifier(Range(3.0f, 0.0f), 1);
    EXPECT_EQ(low, 1u);
    EXPECT_EQ(high, 2u);

    stack.RemoveModifier(0, high);
    stack.RemoveModifier(7, low);
    EXPECT_FLOAT_EQ(stack.CalculateTargetRange(1.0f), 6.0f);

    stack.RemoveModifier(1, high);
    EXPECT_FLOAT_EQ(stack.CalculateTargetRange(1.0f), 2.0f);
    EXPECT_TRUE(stack.IsPriorityLevelEmpty(1));

    stack.AddModifier(Range(5.0f, 0.0f), 0);
    stack.RemoveModifiersAtPriority(0);
    EXPECT_TRUE(stack.IsPriorityLevelEmpty(0));
    EXPECT_EQ(stack.GetLevelCount(), 2u);
    stack.AddModifier(Range(5.0f, 0.0f), 1);
    stack.RemoveAllModifiers();
    EXPECT_EQ(stack.GetLevelCount(), 0u);
    EXPECT_FLOAT_EQ(stack.CalculateTargetRange(1.0f), 1.0f);
}

TEST_F(ModifierStackTest, SwitchesTakeTheLastActiveSetting)
{
    CTowerStatModifier strong;
    strong.m_TargetMode = 8;
    strong.m_CanTargetCamo = {true, true};
    CTowerStatModifier last;
    last.m_TargetMode = 2;
    last.m_CanTargetCamo = {true, false};
    CTowerStatModifier unset; // mode 0 and an unset camo pair change nothing
    CTowerStatModifier inactive = strong;
    inactive.m_bIsActive = false;

    CModifierStack stack;
    stack.AddModifier(strong, 0);
    stack.AddModifier(last, 0);
    stack.AddModifier(unset, 0);
    stack.AddModifier(inactive, 0);
    EXPECT_EQ(stack.CalculateTargetMode(1u), 2u);
    EXPECT_FALSE(stack.CalculateCanTargetCamo(true));
}

TEST_F(ModifierStackTest, SlotWithoutWeaponIsDisabledOnlyThroughAnActiveEntry)
{
    CWeaponSlot empty;
    CWeaponSlot armed(new CWeapon());
    CModifierStack none;
    EXPECT_TRUE(none.CalculateWeaponSlotEnabled(true, 0, &empty));
    EXPECT_TRUE(none.CalculateWeaponSlotEnabled(true, 0, nullptr));

    CTowerStatModifier switches;
    switches.m_ActiveWeapons = {{1, false}, {3, true}};
    CModifierStack stack;
    stack.AddModifier(switches, 0);
    EXPECT_FALSE(stack.CalculateWeaponSlotEnabled(true, 0, &empty));
    EXPECT_FALSE(stack.CalculateWeaponSlotEnabled(true, 0, nullptr));
    EXPECT_TRUE(stack.CalculateWeaponSlotEnabled(true, 0, &armed));
    EXPECT_FALSE(stack.CalculateWeaponSlotEnabled(true, 1, &armed));
    EXPECT_TRUE(stack.CalculateWeaponSlotEnabled(false, 3, &armed));
    EXPECT_EQ(CModifierStack::g_ActiveWeaponSlotIndex, 3);
}

TEST_F(ModifierStackTest, SubtaskSwitchesFollowTheStackOrder)
{
    const CTowerStatModifier::tSubtaskAttr task{2, At({0, 1})};
    CTowerStatModifier both;
    both.m_EnabledSubtasks.push_back(task);
    both.m_DisabledSubtasks.push_back(task);
    EXPECT_FALSE(both.CalculateSubtaskEnabled(true, 2, At({0, 1})));

    CTowerStatModifier enable;
    enable.SetSubtaskEnabled(task, true);
    CTowerStatModifier disable;
    disable.SetSubtaskEnabled(task, false);

    CModifierStack enableLast;
    enableLast.AddModifier(disable, 0);
    enableLast.AddModifier(enable, 0);
    EXPECT_TRUE(enableLast.CalculateSubtaskEnabled(false, 2, At({0, 1})));
    // Another slot, another path, or a longer path are other subtasks; the root is not compared.
    EXPECT_FALSE(enableLast.CalculateSubtaskEnabled(false, 1, At({0, 1})));
    EXPECT_FALSE(enableLast.CalculateSubtaskEnabled(false, 2, At({0, 1, 0})));
    EXPECT_TRUE(enableLast.CalculateSubtaskEnabled(false, 2, {.root = 99, .path = {0, 1}}));

    CModifierStack disableLast;
    disableLast.AddModifier(enable, 0);
    disableLast.AddModifier(disable, 0);
    EXPECT_FALSE(disableLast.CalculateSubtaskEnabled(true, 2, At({0, 1})));
    EXPECT_TRUE(disableLast.HasEnabledSubTasksModifiers());
    EXPECT_TRUE(disableLast.HasDisabledSubTasksModifiers());

    // Switching a subtask moves it between the lists, listed once.
    CTowerStatModifier toggled;
    toggled.SetSubtaskEnabled(task, true);
    toggled.SetSubtaskEnabled(task, true);
    toggled.SetSubtaskEnabled(task, false);
    EXPECT_TRUE(toggled.m_EnabledSubtasks.empty());
    EXPECT_EQ(toggled.m_DisabledSubtasks.size(), 1u);
}

TEST_F(ModifierStackTest, CopiesKeepTheModifiersTheyWereTaken)
{
    CModifierStack tower;
    tower.AddModifier(Range(2.0f, 0.0f), 0);
    CModifierStack task(tower);
    const uint32_t later = tower.AddModifier(Range(3.0f, 0.0f), 0);
    EXPECT_FLOAT_EQ(task.CalculateTargetRange(1.0f), 2.0f);
    EXPECT_FLOAT_EQ(tower.CalculateTargetRange(1.0f), 6.0f);

    task.AddModifier(Range(1.0f, 5.0f), 1); // a per-shot modifier
    EXPECT_FLOAT_EQ(task.CalculateTargetRange(1.0f), 7.0f);
    EXPECT_FLOAT_EQ(tower.CalculateTargetRange(1.0f), 6.0f);

    tower.RemoveModifier(0, later);
    CModifierStack assigned;
    assigned = tower;
    tower.RemoveAllModifiers();
    EXPECT_FLOAT_EQ(assigned.CalculateTargetRange(1.0f), 2.0f);
}

TEST_F(ModifierStackTest, ProjectileSpeedIsTheValueItselfOnlyWithoutAnyEntry)
{
    // A stack that never held an entry answers the very bits it was given; one whose entries are
    // gone or idle folds nothing and answers them too; an active (1, 0) entry turns -0 into +0.
    CTowerStatModifier idle;
    idle.m_ProjectileSpeed = {3.0f, 1.0f};
    idle.m_bIsActive = false;
    CTowerStatModifier unit;
    unit.m_ProjectileSpeed = {1.0f, 0.0f};
    CTowerStatModifier faster;
    faster.m_ProjectileSpeed = {1.5f, 2.0f};

    CModifierStack never;
    CModifierStack emptied;
    emptied.AddModifier(faster, 1);
    emptied.RemoveAllModifiers();
    CModifierStack idleOnly;
    idleOnly.AddModifier(idle, 0);
    CModifierStack unitOnly;
    unitOnly.AddModifier(unit, 0);
    CModifierStack both;
    both.AddModifier(idle, 0);
    both.AddModifier(faster, 0);
    const CModifierStack copyOfBoth(both);

    struct SCase
    {
        const char* name;
        const CModifierStack& stack;
        float value;
        float expected;
    };
    const SCase cases[] = {
        {"never held an entry", never, 240.0f, 240.0f},
        {"never held an entry, -0", never, -0.0f, -0.0f},
        {"never held an entry, NaN", never, std::nanf("7"), std::nanf("7")},
        {"emptied", emptied, -0.0f, -0.0f},
        {"idle entry only", idleOnly, -0.0f, -0.0f},
        {"active unit entry", unitOnly, -0.0f, 0.0f},
        {"idle and active entries", both, 100.0f, 152.0f},
        {"copy of idle and active entries", copyOfBoth, 100.0f, 152.0f},
    };
    for (const SCase& test : cases)
    {
        const float speed = test.stack.CalculateProjectileSpeed(test.value);
        EXPECT_EQ(std::bit_cast<uint32_t>(speed), std::bit_cast<uint32_t>(test.expected)) << test.name;
    }
}

TEST_F(ModifierStackTest, RequirementFollowsTheCountOfTowers)
{
    CTowerStatModifier needsTwo = Range(2.0f, 0.0f);
    needsTwo.m_RequiredTowerType = 16;
    needsTwo.m_NumRequired = 2;
    CModifierStack stack;
    stack.AddModifier(needsTwo, 0);
    CModifierStack copy(stack);
    EXPECT_FLOAT_EQ(stack.CalculateTargetRange(1.0f), 2.0f) << "active until evaluated";

    uint32_t count = 1;
    stack.UpdateActivity([&](uint64_t type) { return type == 16 ? count : 0u; });
    EXPECT_FLOAT_EQ(stack.CalculateTargetRange(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(copy.CalculateTargetRange(1.0f), 2.0f) << "a copy keeps the activity it was taken with";
    count = 2;
    stack.UpdateActivity([&](uint64_t type) { return type == 16 ? count : 0u; });
    EXPECT_FLOAT_EQ(stack.CalculateTargetRange(1.0f), 2.0f);
}

TEST(UpgradeLevelMaskTest, MasksHoldOneBitPerCombinationOfLevels)
{
    EXPECT_EQ(CreateUpgradeLevelMask(0, 0), 1u);
    EXPECT_EQ(CreateUpgradeLevelMask(2, 3), 1u << 13);
    EXPECT_EQ(CreateUpgradeLevelMaskForMinUpgrades(3, 4), (1u << 19) | (1u << 24));
    EXPECT_EQ(CreateUpgradeLevelMaskForMinUpgrades(5, 0), 0u);
    EXPECT_EQ(CreateUpgradeLevelMaskForMinUpgrades(0, 5), 0u);
    EXPECT_EQ(CreateUpgradeLevelMaskForMinUpgrades(0, 0), (1u << 25) - 1);
    EXPECT_EQ(CreateUpgradeLevelMaskForMinUpgrades(4, 0), 0x1Fu << 20);
    const uint32_t atLeastTwoOne = CreateUpgradeLevelMaskForMinUpgrades(2, 1);
    EXPECT_TRUE(CheckUpgradeLevelMask(atLeastTwoOne, 2, 1));
    EXPECT_TRUE(CheckUpgradeLevelMask(atLeastTwoOne, 4, 4));
    EXPECT_FALSE(CheckUpgradeLevelMask(atLeastTwoOne, 1, 4));
    EXPECT_FALSE(CheckUpgradeLevelMask(atLeastTwoOne, 2, 0));
    EXPECT_FALSE(CheckUpgradeLevelMask(0xFFFFFFFFu, 7, 7));
}
