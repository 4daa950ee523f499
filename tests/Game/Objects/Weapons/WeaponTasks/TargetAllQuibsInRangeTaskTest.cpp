#include "Game/Objects/Weapons/WeaponTasks/TargetAllQuibsInRangeTask.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/TowerStatModifier.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/QuibRangeWorld.h"

namespace
{
using json = nlohmann::json;
using tLaunch = std::pair<int, CQuib*>;

class TargetAllQuibsInRangeTaskTest : public ::testing::Test
{
protected:
    // The task of the definition with its children swapped for recording ones.
    CTargetAllQuibsInRangeTask* Make(const json& keys, size_t children = 1)
    {
        json task = keys;
        task["Type"] = "TargetAlLQuibsInRange";
        task["Tasks"] = json::array();
        std::initializer_list<std::vector<uint32_t>> one = {{0, 0}};
        std::initializer_list<std::vector<uint32_t>> two = {{0, 0}, {0, 1}};
        for (size_t i = 0; i < children; ++i)
            task["Tasks"].push_back(CWeaponTaskWorld::Damage(1));
        EXPECT_NE(world.Define(CWeaponTaskWorld::Weapon(task), children == 2 ? two : one), nullptr);
        return world.FireFirst<CTargetAllQuibsInRangeTask>();
    }

    CQuibRangeWorld world;
};
} // namespace

TEST_F(TargetAllQuibsInRangeTaskTest, NoQuibInRangeFiresNothingAndStillEnds)
{
    world.Place(CVec2(300.0f, 100.0f));
    world.Settle();
    CTargetAllQuibsInRangeTask* task = Make({{"Range", 50}});
    ASSERT_NE(task, nullptr);
    task->FireAt(nullptr, CVec2(100.0f, 100.0f), CVec2(1.0f, 0.0f));
    EXPECT_TRUE(world.Launched().empty());
    EXPECT_TRUE(task->IsTerminated());
}

TEST_F(TargetAllQuibsInRangeTaskTest, EveryQuibGetsAFullSetBeforeTheNextQuib)
{
    world.Place(CVec2(110.0f, 100.0f), QT_Red, 1.0f, 1, 30.0f);
    world.Place(CVec2(100.0f, 130.0f), QT_Red, 1.0f, 1, 10.0f);
    world.Place(CVec2(90.0f, 90.0f), QT_Red, 1.0f, 1, 20.0f);
    world.Place(CVec2(250.0f, 250.0f));
    world.Settle();
    std::vector<CQuib*> order;
    world.quibs->GetQuibsInRange(order, CVec2(100.0f, 100.0f), 40.0f);
    ASSERT_EQ(order.size(), 3u);

    CTargetAllQuibsInRangeTask* task = Make({{"Range", 40}}, 2);
    ASSERT_NE(task, nullptr);
    task->FireAt(nullptr, CVec2(100.0f, 100.0f), CVec2(0.0f, -1.0f));
    const std::vector<tLaunch> expected = {{1, order[0]}, {2, order[0]}, {1, order[1]},
                                           {2, order[1]}, {1, order[2]}, {2, order[2]}};
    EXPECT_EQ(world.Launched(), expected);
    for (const CRecordingTask* child : world.Live<CRecordingTask>())
    {
        EXPECT_EQ(child->m_Position, CVec2(100.0f, 100.0f));
        EXPECT_EQ(child->m_Direction, CVec2(0.0f, -1.0f));
        EXPECT_EQ(child->GetWeapon(), world.world.weapon) << "prepared as the task's children";
    }
    EXPECT_TRUE(task->IsTerminated());
}

TEST_F(TargetAllQuibsInRangeTaskTest, WithoutARangeTheWeaponsRangeAfterItsUpgradesIsUsed)
{
    // The weapon's 100 (the world's weapon takes it by hand), and 50 more from an upgrade.
    CQuib* near = world.Place(CVec2(190.0f, 100.0f));
    CQuib* upgraded = world.Place(CVec2(240.0f, 100.0f));
    CQuib* beyond = world.Place(CVec2(270.0f, 100.0f));
    world.Settle();
    CTowerStatModifier reach;
    reach.m_TargetRange = {1.0f, 50.0f};
    world.world.tower.m_ModifierStack.AddModifier(reach, 0);
    world.world.weapon->m_TargetRange = 100.0f;

    CTargetAllQuibsInRangeTask* task = Make({{"Range", 0}});
    ASSERT_NE(task, nullptr);
    EXPECT_FLOAT_EQ(task->GetRadius(), 150.0f);
    task->FireAt(nullptr, CVec2(100.0f, 100.0f), CVec2(1.0f, 0.0f));
    std::vector<CQuib*> hit;
    for (const auto& [name, quib] : world.Launched())
        hit.push_back(quib);
    EXPECT_NE(std::find(hit.begin(), hit.end(), near), hit.end());
    EXPECT_NE(std::find(hit.begin(), hit.end(), upgraded), hit.end());
    EXPECT_EQ(std::find(hit.begin(), hit.end(), beyond), hit.end());
}

TEST_F(TargetAllQuibsInRangeTaskTest, OnlyTheTasksOwnFilterChoosesAndTheManagersFilterIsBackAfterwards)
{
    CQuib* red = world.Place(CVec2(100.0f, 110.0f));
    world.Place(CVec2(110.0f, 100.0f), QT_Lead);
    CQuib* camo = world.Place(CVec2(95.0f, 95.0f));
    camo->m_StatusEffects = QSE_Camo;
    world.Settle();
    const CQuibTargetingFilter* own = world.quibs->m_pCurrentFilter;

    CTargetAllQuibsInRangeTask* task =
        Make({{"Range", 40}, {"TargetingFilter", {{"Exclude", {{"QuibType", "Lead"}}}}}});
    ASSERT_NE(task, nullptr);
    EXPECT_FALSE(task->CanHitCamo());
    task->FireAt(nullptr, CVec2(100.0f, 100.0f), CVec2(1.0f, 0.0f));
    std::vector<CQuib*> hit;
    for (const auto& [name, quib] : world.Launched())
        hit.push_back(quib);
    std::sort(hit.begin(), hit.end());
    std::vector<CQuib*> expected = {red, camo};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(hit, expected) << "lead is filtered out; camo is not, the camo ability is not applied";
    EXPECT_EQ(world.quibs->m_pCurrentFilter, own);
}

TEST_F(TargetAllQuibsInRangeTaskTest, WithoutARangeOrAWeaponOnATowerNothingIsHit)
{
    world.Place(CVec2(100.0f, 100.0f));
    world.Settle();
    CTargetAllQuibsInRangeTask* task = Make({});
    ASSERT_NE(task, nullptr);
    task->SetWeapon(nullptr);
    EXPECT_FLOAT_EQ(task->GetRadius(), 0.0f);
    task->FireAt(nullptr, CVec2(100.0f, 100.0f), CVec2(1.0f, 0.0f));
    EXPECT_TRUE(world.Launched().empty());
    EXPECT_TRUE(task->IsTerminated());
}

TEST_F(TargetAllQuibsInRangeTaskTest, HitsReachEveryQuibAndTheWeaponKeepsALiveTaskUntilTheNextPass)
{
    // Hits alone, and a hit beside another kind of child: each quib in range takes every hit, and
    // the weapon lists a live task until the pass that ends the firing (a fired power is kept
    // while its weapon lists one).
    struct SCase
    {
        const char* name;
        bool withRecording;
    };
    for (const SCase& c : {SCase{"hits alone", false}, SCase{"a hit and a recording child", true}})
    {
        CQuibRangeWorld side;
        CQuib* near = side.Place(CVec2(110.0f, 100.0f), QT_Red, 3.0f, 1, 30.0f);
        CQuib* nearer = side.Place(CVec2(100.0f, 95.0f), QT_Red, 1.0f, 1, 10.0f);
        CQuib* beyond = side.Place(CVec2(250.0f, 250.0f), QT_Red, 3.0f);
        side.Settle();
        json task = {{"Type", "TargetAlLQuibsInRange"}, {"Range", 40}, {"Tasks", {CWeaponTaskWorld::Damage(1)}}};
        if (c.withRecording)
            task["Tasks"].push_back(CWeaponTaskWorld::Damage(1));
        ASSERT_NE(c.withRecording ? side.Define(CWeaponTaskWorld::Weapon(task), {{0, 1}})
                                  : side.Define(CWeaponTaskWorld::Weapon(task)),
                  nullptr);
        auto* all = side.FireFirst<CTargetAllQuibsInRangeTask>();
        ASSERT_NE(all, nullptr);
        CWeaponTaskManager& tasks = *side.world.side.tasks;
        tasks.Add(std::move(side.fired));
        all->FireAt(nullptr, CVec2(100.0f, 100.0f), CVec2(1.0f, 0.0f));

        EXPECT_FLOAT_EQ(near->m_Health, 2.0f) << c.name;
        EXPECT_TRUE(nearer->IsPopped()) << c.name;
        EXPECT_FLOAT_EQ(beyond->m_Health, 3.0f) << c.name;
        EXPECT_EQ(side.world.tower.m_PopCount, 1u) << c.name << ": the pop counts for the weapon's tower";
        if (c.withRecording)
        {
            EXPECT_EQ(side.Launched().size(), 2u) << c.name;
        }
        EXPECT_FALSE(side.world.weapon->GetTasks().empty()) << c.name;

        // The firing and its hits are gone; recording children never end.
        tasks.Process(side.world.side.time);
        EXPECT_EQ(side.world.weapon->GetTasks().size(), c.withRecording ? 2u : 0u) << c.name;
    }
}

TEST_F(TargetAllQuibsInRangeTaskTest, EachHitDealsItsOwnAmountThroughTheTasksStackAtEveryQuib)
{
    // Two hits of 1 and 2, doubled by the tower: every quib in range loses 2 + 4.
    CQuib* first = world.Place(CVec2(110.0f, 100.0f), QT_Red, 10.0f, 1, 30.0f);
    CQuib* second = world.Place(CVec2(100.0f, 95.0f), QT_Red, 10.0f, 1, 10.0f);
    CQuib* third = world.Place(CVec2(90.0f, 105.0f), QT_Red, 10.0f, 1, 20.0f);
    world.Settle();
    CTowerStatModifier doubled;
    doubled.m_Damage = {2.0f, 0.0f};
    world.world.tower.m_ModifierStack.AddModifier(doubled, 0);
    json task = {{"Type", "TargetAlLQuibsInRange"},
                 {"Range", 40},
                 {"Tasks", {CWeaponTaskWorld::Damage(1), CWeaponTaskWorld::Damage(2)}}};
    ASSERT_NE(world.Define(CWeaponTaskWorld::Weapon(task)), nullptr);
    auto* all = world.FireFirst<CTargetAllQuibsInRangeTask>();
    ASSERT_NE(all, nullptr);
    world.world.side.tasks->Add(std::move(world.fired));
    all->FireAt(nullptr, CVec2(100.0f, 100.0f), CVec2(1.0f, 0.0f));
    for (const CQuib* quib : {first, second, third})
        EXPECT_EQ(quib->m_Health, 4.0f);
}
