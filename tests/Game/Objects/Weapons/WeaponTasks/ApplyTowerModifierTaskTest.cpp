#include "Game/Objects/Weapons/WeaponTasks/ApplyTowerModifierTask.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <memory>

#include "Game/Events/TowerModifierApplied.h"
#include "Game/Events/TowerMovedEvent.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/TowerTaskWorld.h"

namespace
{
constexpr uint32_t kAuraType = 15;

class ApplyTowerModifierTaskTest : public ::testing::Test
{
protected:
    // An aura doubling the range of the towers it reaches, with the given keys on top.
    static nlohmann::json Aura(const nlohmann::json& keys)
    {
        nlohmann::json aura = {{"Type", "TowerModifier"},
                               {"Range", 10},
                               {"PriorityLevel", 1},
                               {"TerminateOnUserUpgrade", false},
                               {"Modifier", {{"TargetRange", {2.0, 0.0}}}}};
        for (const auto& [key, value] : keys.items())
            aura[key] = value;
        return aura;
    }
    // A tower with the aura's weapon at the origin of the test, and the aura fired from it.
    CApplyTowerModifierTask* FireAura(const nlohmann::json& keys, CBaseTower** owner = nullptr)
    {
        SWeaponInfo* info = world.Define(Aura(keys));
        EXPECT_NE(info, nullptr);
        CBaseTower* tower = world.Armed(kCentre, info);
        if (owner != nullptr)
            *owner = tower;
        std::vector<CWeaponTask*> fired = world.Fire(tower, nullptr, kCentre);
        EXPECT_EQ(fired.size(), 1u);
        return fired.empty() ? nullptr : dynamic_cast<CApplyTowerModifierTask*>(fired[0]);
    }
    // Whether the manager no longer lists the task (its address is only compared).
    bool IsGone(const CWeaponTask* task) const
    {
        const std::vector<CWeaponTask*> live = world.TasksOfType(kAuraType);
        return std::find(live.begin(), live.end(), task) == live.end();
    }
    // The range a tower's stack gives a base range of 100.
    static float Range(const CBaseTower* tower) { return tower->m_ModifierStack.CalculateTargetRange(100.0f); }

    static inline const CVec2 kCentre{100.0f, 100.0f};
    CTowerTaskWorld world;
};
} // namespace

TEST_F(ApplyTowerModifierTaskTest, ARangeOfTenReachesSixAndAQuarterAndEndsWithItsTower)
{
    CBaseTower* inside = world.PlaceTower(kCentre + CVec2(6.0f, 0.0f), {});
    CBaseTower* boundary = world.PlaceTower(kCentre + CVec2(0.0f, 6.25f), {});
    CBaseTower* outside = world.PlaceTower(kCentre + CVec2(7.0f, 0.0f), {});
    CBaseTower* owner = nullptr;
    CApplyTowerModifierTask* aura = FireAura({}, &owner);
    ASSERT_NE(aura, nullptr);

    EXPECT_FLOAT_EQ(aura->m_Range, 6.25f);
    EXPECT_FLOAT_EQ(aura->GetCurrentRadius(), 6.25f);
    EXPECT_FLOAT_EQ(Range(inside), 200.0f);
    EXPECT_FLOAT_EQ(Range(outside), 100.0f);
    EXPECT_FLOAT_EQ(Range(boundary), 100.0f) << "the first search leaves the boundary out";
    EXPECT_TRUE(aura->IsInRange(boundary)) << "later tests count the boundary";
    EXPECT_FLOAT_EQ(Range(owner), 100.0f) << "the own tower only with ApplyToUserTower";

    // Its tower goes: the modifiers go with it.
    owner->m_bMarkedForRemoval = true;
    world.towers.Process(CTowerTestWorld::Step());
    EXPECT_TRUE(aura->IsTerminated());
    EXPECT_FLOAT_EQ(Range(inside), 100.0f);
    EXPECT_TRUE(aura->GetAffectedTowers().empty());
}

TEST_F(ApplyTowerModifierTaskTest, PersistsLimitHowManyTowersReceiveIt)
{
    struct SCase
    {
        const char* name;
        int persists;
        bool toUser;
        float owner;
        float first;
        float second;
    };
    const SCase cases[] = {
        {"none at all", 0, true, 100.0f, 100.0f, 100.0f},
        {"only the own tower", 1, true, 200.0f, 100.0f, 100.0f},
        {"the first in placement order", 1, false, 100.0f, 200.0f, 100.0f},
        {"no limit", -1, false, 100.0f, 200.0f, 200.0f},
    };
    for (const SCase& row : cases)
    {
        world.towers.Clear();
        CBaseTower* first = world.PlaceTower(kCentre + CVec2(3.0f, 0.0f), {});
        CBaseTower* second = world.PlaceTower(kCentre + CVec2(-3.0f, 0.0f), {});
        CBaseTower* owner = nullptr;
        FireAura({{"NumPersists", row.persists}, {"ApplyToUserTower", row.toUser}}, &owner);
        EXPECT_FLOAT_EQ(Range(owner), row.owner) << row.name;
        EXPECT_FLOAT_EQ(Range(first), row.first) << row.name;
        EXPECT_FLOAT_EQ(Range(second), row.second) << row.name;
        world.tasks.Clear();
    }
}

TEST_F(ApplyTowerModifierTaskTest, StackableAurasAddEntriesWhileAReplacingOneClearsTheLevel)
{
    CBaseTower* target = world.PlaceTower(kCentre + CVec2(2.0f, 0.0f), {});
    FireAura({});
    FireAura({});
    EXPECT_FLOAT_EQ(Range(target), 400.0f) << "two stackable entries at one priority";
    FireAura({{"ReplacesPriorityLevel", true}});
    EXPECT_FLOAT_EQ(Range(target), 200.0f) << "the level is cleared before the new entry";
}

TEST_F(ApplyTowerModifierTaskTest, ANewNonStackableFiringEndsTheOlderOneOfItsWeaponTypeLeavingItsEntries)
{
    CBaseTower* near = world.PlaceTower(kCentre + CVec2(2.0f, 0.0f), {});
    SWeaponInfo* info = world.Define(Aura({{"Stackable", false}}));
    CBaseTower* first = world.Armed(kCentre, info);
    CBaseTower* second = world.Armed(kCentre + CVec2(40.0f, 0.0f), info);
    CBaseTower* far = world.PlaceTower(kCentre + CVec2(42.0f, 0.0f), {});
    auto* older = dynamic_cast<CApplyTowerModifierTask*>(world.Fire(first, nullptr, kCentre)[0]);
    auto* newer = dynamic_cast<CApplyTowerModifierTask*>(world.Fire(second, nullptr, kCentre)[0]);
    ASSERT_NE(older, nullptr);
    ASSERT_NE(newer, nullptr);
    EXPECT_TRUE(older->IsTerminated());
    EXPECT_FALSE(newer->IsTerminated());
    EXPECT_FLOAT_EQ(Range(near), 200.0f) << "a task ended by Terminate alone leaves its entries";
    EXPECT_FLOAT_EQ(Range(far), 200.0f);
}

TEST_F(ApplyTowerModifierTaskTest, PriorityZeroLeavesTheCombiningToTheTowerManager)
{
    CBaseTower* target = world.PlaceTower(kCentre + CVec2(2.0f, 0.0f), {});
    CApplyTowerModifierTask* aura = FireAura({{"PriorityLevel", 0}});
    ASSERT_NE(aura, nullptr);
    EXPECT_TRUE(target->m_bModifiersDirty);
    EXPECT_FLOAT_EQ(Range(target), 100.0f) << "nothing until the manager's next step";
    world.towers.Process(CTowerTestWorld::Step());
    EXPECT_FLOAT_EQ(Range(target), 200.0f);
    EXPECT_FALSE(target->m_bModifiersDirty);

    // Two auras at priority 0 do not stack: the first wins for a stat both change.
    FireAura({{"PriorityLevel", 0}, {"Modifier", {{"TargetRange", {3.0, 0.0}}}}});
    world.towers.Process(CTowerTestWorld::Step());
    EXPECT_FLOAT_EQ(Range(target), 200.0f);

    // Ended with its modifiers removed, the tower is recombined without it.
    aura->RemoveAllModifiers();
    aura->Terminate();
    world.tasks.Process(CTowerTestWorld::Step());
    world.towers.Process(CTowerTestWorld::Step());
    EXPECT_FLOAT_EQ(Range(target), 300.0f);
}

TEST_F(ApplyTowerModifierTaskTest, TimedAurasEndByTimeOrAtTheirRoundEvenWhenARoundIsSkipped)
{
    CBaseTower* target = world.PlaceTower(kCentre + CVec2(2.0f, 0.0f), {});
    world.rounds.SetCurrentRound(3);
    CApplyTowerModifierTask* byRound = FireAura({{"RoundDuration", 2}});
    ASSERT_NE(byRound, nullptr);
    EXPECT_EQ(byRound->m_EndRound, 5);
    world.Steps(1);
    EXPECT_FALSE(byRound->IsTerminated());
    world.rounds.SetCurrentRound(7);
    world.tasks.Process(CTowerTestWorld::Step());
    EXPECT_TRUE(byRound->IsTerminated()) << "round 7 is past the end round 5";

    CApplyTowerModifierTask* bySeconds = FireAura({{"Duration", 1.0}});
    ASSERT_NE(bySeconds, nullptr);
    world.Steps(59);
    EXPECT_FALSE(bySeconds->IsTerminated());
    EXPECT_FLOAT_EQ(Range(target), 200.0f);
    // Ended, then deleted by the manager: only its address is compared from here.
    world.Steps(3);
    EXPECT_FLOAT_EQ(Range(target), 100.0f);
    EXPECT_TRUE(IsGone(bySeconds));
}

TEST_F(ApplyTowerModifierTaskTest, AnAuraWithADurationMayOutliveItsTower)
{
    CBaseTower* target = world.PlaceTower(kCentre + CVec2(2.0f, 0.0f), {});
    CBaseTower* owner = nullptr;
    CApplyTowerModifierTask* aura = FireAura({{"Duration", 5.0}, {"TaskPersistsWithDuration", true}}, &owner);
    ASSERT_NE(aura, nullptr);
    owner->m_bMarkedForRemoval = true;
    world.towers.Process(CTowerTestWorld::Step());
    EXPECT_FALSE(aura->IsTerminated());
    EXPECT_FLOAT_EQ(Range(target), 200.0f);
    world.Steps(5 * 60 + 2);
    EXPECT_TRUE(IsGone(aura));
    EXPECT_FLOAT_EQ(Range(target), 100.0f);
}

TEST_F(ApplyTowerModifierTaskTest, TowersPlacedOrMovedInsideGainItAndThoseMovedOutLoseIt)
{
    CApplyTowerModifierTask* aura = FireAura({});
    ASSERT_NE(aura, nullptr);
    CBaseTower* placed = world.PlaceTower(kCentre + CVec2(0.0f, 5.0f), {});
    EXPECT_FLOAT_EQ(Range(placed), 200.0f) << "a tower placed inside";

    placed->SetXY(kCentre + CVec2(30.0f, 0.0f));
    world.events.SendEvent(std::make_unique<CTowerMovedEvent>(placed, false));
    EXPECT_FLOAT_EQ(Range(placed), 100.0f) << "moved out";
    placed->SetXY(kCentre + CVec2(1.0f, 0.0f));
    world.events.SendEvent(std::make_unique<CTowerMovedEvent>(placed, false));
    EXPECT_FLOAT_EQ(Range(placed), 200.0f) << "moved back in";
    world.events.SendEvent(std::make_unique<CTowerMovedEvent>(placed, false));
    EXPECT_FLOAT_EQ(Range(placed), 200.0f) << "moved within: nothing more";
}

TEST_F(ApplyTowerModifierTaskTest, TheOwnTowersRangeGrowsAndShrinksTheArea)
{
    CBaseTower* near = world.PlaceTower(kCentre + CVec2(5.0f, 0.0f), {});
    CBaseTower* far = world.PlaceTower(kCentre + CVec2(10.0f, 0.0f), {});
    CBaseTower* owner = nullptr;
    CApplyTowerModifierTask* aura = FireAura({}, &owner);
    ASSERT_NE(aura, nullptr);
    EXPECT_FLOAT_EQ(Range(far), 100.0f);

    CTowerStatModifier longer;
    longer.m_TargetRange = {2.0f, 0.0f};
    const uint32_t id = owner->m_ModifierStack.AddModifier(longer, 3);
    world.events.SendEvent(std::make_unique<CTowerModifierApplied>(owner));
    EXPECT_FLOAT_EQ(aura->GetCurrentRadius(), 12.5f);
    EXPECT_FLOAT_EQ(Range(far), 200.0f) << "reached by the longer range";

    owner->m_ModifierStack.RemoveModifier(3, id);
    world.events.SendEvent(std::make_unique<CTowerModifierApplied>(owner));
    EXPECT_FLOAT_EQ(Range(far), 100.0f) << "out of reach again";
    EXPECT_FLOAT_EQ(Range(near), 200.0f);
}

TEST_F(ApplyTowerModifierTaskTest, AnAuraOffWithItsTowerComesBackWhenTheTowerDoes)
{
    CBaseTower* target = world.PlaceTower(kCentre + CVec2(2.0f, 0.0f), {});
    CBaseTower* owner = nullptr;
    CApplyTowerModifierTask* aura = FireAura({}, &owner);
    ASSERT_NE(aura, nullptr);
    owner->m_bIsFunctionallyEnabled = false;
    world.Steps(1);
    EXPECT_FLOAT_EQ(Range(target), 100.0f);
    owner->m_bIsFunctionallyEnabled = true;
    world.Steps(1);
    EXPECT_FLOAT_EQ(Range(target), 200.0f);
    EXPECT_FALSE(aura->IsTerminated());
}

TEST_F(ApplyTowerModifierTaskTest, AMissingRequiredKeyDropsTheDefinition)
{
    nlohmann::json aura = Aura({});
    aura.erase("PriorityLevel");
    SWeaponInfo* info = world.Define(aura);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->taskTree->children.size(), 1u);
    EXPECT_EQ(info->taskTree->children[0]->task, nullptr);
}
