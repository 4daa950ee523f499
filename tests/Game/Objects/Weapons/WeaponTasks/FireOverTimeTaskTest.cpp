#include "Game/Objects/Weapons/WeaponTasks/FireOverTimeTask.h"

#include <gtest/gtest.h>

#include "tests/Game/Objects/Weapons/WeaponTasks/FirePatternWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using nlohmann::json;

json OverTime(const json& extra)
{
    json task = {{"Type", "FireOverTime"},
                 {"Duration", 2.0},
                 {"Tick", 0.5},
                 {"Tasks", json::array({CFirePatternWorld::Marker()})}};
    if (extra.is_object())
        task.update(extra);
    return task;
}

class FireOverTimeTaskTest : public ::testing::Test
{
protected:
    CFireOverTimeTask* Fire(const json& task, CQuib* target = nullptr)
    {
        EXPECT_NE(world.Define(CFirePatternWorld::Weapon(task)), nullptr);
        CFireOverTimeTask* fired = world.Build<CFireOverTimeTask>();
        EXPECT_NE(fired, nullptr);
        if (fired != nullptr)
            fired->FireAt(target, CVec2(200.0f, 200.0f), CVec2(1.0f, 0.0f));
        return fired;
    }
    // Steps until the task ends (at most limit steps); the number of steps taken.
    static int RunOut(CFireOverTimeTask* task, float step, int limit = 1000)
    {
        int steps = 0;
        while (!task->IsTerminated() && steps < limit)
        {
            task->Process(CTowerTestWorld::Step(step));
            ++steps;
        }
        return steps;
    }

    CFirePatternWorld world;
};
} // namespace

TEST_F(FireOverTimeTaskTest, ItFiresAtFiringAndOnEveryTickUntilTheDuration)
{
    // Steps of 1/8 s add up exactly: firings at 0, 0.5, 1.0, 1.5 and 2.0 s.
    CFireOverTimeTask* task = Fire(OverTime({}));
    EXPECT_EQ(world.Projectiles().size(), 1u);
    EXPECT_EQ(RunOut(task, 0.125f), 17);
    EXPECT_EQ(world.Projectiles().size(), 5u);
    for (CProjectile* shot : world.Projectiles())
        EXPECT_EQ(shot->GetXY(), CVec2(200.0f, 200.0f));
}

TEST_F(FireOverTimeTaskTest, ZeroDurationFiresOnceAndEndsInTheFirstStep)
{
    CFireOverTimeTask* task = Fire(OverTime({{"Duration", 0}}));
    EXPECT_EQ(RunOut(task, 1.0f / 60.0f), 1);
    EXPECT_EQ(world.Projectiles().size(), 1u);
}

TEST_F(FireOverTimeTaskTest, ALongStepFiresSeveralTicksAndCarriesTheRest)
{
    CFireOverTimeTask* task = Fire(OverTime({{"Duration", 10}}));
    task->Process(CTowerTestWorld::Step(1.2f));
    task->Process(CTowerTestWorld::Step(0.0f));
    EXPECT_EQ(world.Projectiles().size(), 3u);
    EXPECT_NEAR(task->m_TickTimer, 0.2f, 1e-6f);
}

TEST_F(FireOverTimeTaskTest, EachTickAimsAtTheNearestQuibUnlessTheWeaponTargetsByHand)
{
    CQuib* given = world.AddQuib(CVec2(260.0f, 200.0f));
    CQuib* nearest = world.AddQuib(CVec2(205.0f, 200.0f));
    const struct
    {
        uint32_t mode;
        CQuib* tick;
    } cases[] = {{0u, nearest}, {1u, nearest}, {64u, given}, {128u, given}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.mode);
        world.tasks.Clear();
        world.weapon->m_SelfTargetMode = test.mode;
        CFireOverTimeTask* task = Fire(OverTime({}), given);
        task->Process(CTowerTestWorld::Step(0.5f));
        task->Process(CTowerTestWorld::Step(0.0f));
        const std::vector<CProjectile*> shots = world.Projectiles();
        ASSERT_EQ(shots.size(), 2u);
        EXPECT_EQ(shots[0]->GetTarget(), given);
        EXPECT_EQ(shots[1]->GetTarget(), test.tick);
    }
}

TEST_F(FireOverTimeTaskTest, ATickWithNoQuibInRangeFiresWithNoTarget)
{
    CQuib* given = world.AddQuib(CVec2(205.0f, 200.0f));
    CFireOverTimeTask* task = Fire(OverTime({}), given);
    given->SetPopped(true);
    world.quibs.RebuildGrid();
    task->Process(CTowerTestWorld::Step(0.5f));
    task->Process(CTowerTestWorld::Step(0.0f));
    ASSERT_EQ(world.Projectiles().size(), 2u);
    EXPECT_EQ(world.Projectiles()[1]->GetTarget(), nullptr);
}

TEST_F(FireOverTimeTaskTest, ATickOfZeroOrLessIsRefusedAtRead)
{
    for (const json& tick : {json(0), json(-0.5), json(nullptr)})
    {
        SCOPED_TRACE(tick.dump());
        json task = OverTime({});
        if (tick.is_null())
            task.erase("Tick");
        else
            task["Tick"] = tick;
        CCaptureLog log;
        SWeaponInfo* info = world.Define(CFirePatternWorld::Weapon(task));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->taskTree->children.at(0)->task, nullptr);
        EXPECT_TRUE(log.HasLineContaining("Tick"));
    }
}
