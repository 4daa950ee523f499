#include "Game/Objects/Weapons/WeaponTasks/RandomFireTask.h"

#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/Game/Objects/Weapons/WeaponTasks/FirePatternWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using nlohmann::json;

json Random(const json& extra)
{
    json random = {{"Type", "RandomFire"},
                   {"Range", 160},
                   {"FireFullRange", false},
                   {"Tasks", json::array({CFirePatternWorld::Marker()})}};
    if (extra.is_object())
        random.update(extra);
    return random;
}

class RandomFireTaskTest : public ::testing::Test
{
protected:
    CRandomFireTask* Fire(const json& random, CVec2 at = CVec2(20.0f, 30.0f))
    {
        EXPECT_NE(world.Define(CFirePatternWorld::Weapon(random)), nullptr);
        CRandomFireTask* task = world.Build<CRandomFireTask>();
        EXPECT_NE(task, nullptr);
        if (task != nullptr)
            task->FireAt(nullptr, at, CVec2(1.0f, 0.0f));
        return task;
    }

    CFirePatternWorld world;
};
} // namespace

TEST_F(RandomFireTaskTest, WithoutAWaitTheChildrenLeaveAtOnceAimedAtTheDrawnOffset)
{
    world.tower->m_RandomSeed = 12345;
    CRandomFireTask* task = Fire(Random({}));
    EXPECT_TRUE(task->IsTerminated());
    ASSERT_EQ(world.Projectiles().size(), 1u);
    const CProjectile* shot = world.Projectiles()[0];
    EXPECT_EQ(shot->GetXY(), CVec2(20.0f, 30.0f));
    // The offset is the direction, unnormalised: its length is a whole distance below 100 − 15.
    const CVec2 d = shot->GetDirection();
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    EXPECT_LT(length, 85.0f);
}

TEST_F(RandomFireTaskTest, TheDrawsFollowTheTowersSequenceAndNothingElse)
{
    // Two sides whose towers share a seed choose the same point, whatever rand() says.
    const auto pointFor = [&](uint32_t seed, unsigned int cSeed)
    {
        world.tasks.Clear();
        world.tower->m_RandomSeed = seed;
        std::srand(cSeed);
        Fire(Random({{"TargetIsWeaponTaskOrigin", true}}));
        return world.Projectiles().at(0)->GetXY();
    };
    const CVec2 a = pointFor(777, 1);
    const CVec2 b = pointFor(777, 99);
    const CVec2 c = pointFor(778, 1);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The tower's sequence moved on once per firing.
    EXPECT_EQ(world.tower->m_RandomSeed, static_cast<uint32_t>(uint64_t{778} * 48271u % 2147483647u));
}

TEST_F(RandomFireTaskTest, FullRangeWithASmallRangePlacesPointsAtTheAbsoluteDistance)
{
    // "Range" 16 is 10: a radius of −5, taken as a distance of 5.
    Fire(Random({{"Range", 16}, {"FireFullRange", true}, {"TargetIsWeaponTaskOrigin", true}}));
    ASSERT_EQ(world.Projectiles().size(), 1u);
    const CVec2 p = world.Projectiles()[0]->GetXY();
    EXPECT_NEAR(std::hypot(p.x - 20.0f, p.y - 30.0f), 5.0f, 1e-3f);
    EXPECT_EQ(world.Projectiles()[0]->GetDirection(), CVec2(0.0f, 0.0f));
}

TEST_F(RandomFireTaskTest, AfterAWaitTheChildrenLeaveFromTheTowerOneStepLater)
{
    CRandomFireTask* task = Fire(Random({{"WaitTimeRange", {0.05, 0.05}},
                                         {"TargetIsWeaponTaskOrigin", true},
                                         {"MinimumRange", 1000},
                                         {"FireFullRange", true},
                                         {"Range", 24}}));
    EXPECT_TRUE(world.Projectiles().empty());
    task->Process(CTowerTestWorld::Step(0.03f));
    task->Process(CTowerTestWorld::Step(0.03f)); // the wait runs out here
    EXPECT_TRUE(world.Projectiles().empty());
    task->Process(CTowerTestWorld::Step(0.03f));
    ASSERT_EQ(world.Projectiles().size(), 1u);
    EXPECT_TRUE(task->IsTerminated());
    const CVec2 p = world.Projectiles()[0]->GetXY();
    // Around the tower at (100, 100), 1000 + |15 − 15| away.
    EXPECT_NEAR(std::hypot(p.x - 100.0f, p.y - 100.0f), 1000.0f, 0.1f);
}

TEST_F(RandomFireTaskTest, ARangeThatLeavesNoDistanceToDrawIsRefusedAtLoad)
{
    const struct
    {
        const char* name;
        json extra;
        bool loads;
    } cases[] = {
        {"25.6 is 16, one unit to draw", {{"Range", 25.6}}, true},
        {"24 is 15, nothing to draw", {{"Range", 24}}, false},
        {"zero", {{"Range", 0}}, false},
        {"full range draws no distance", {{"Range", 0}, {"FireFullRange", true}}, true},
        {"path targeting always draws",
         {{"Range", 0}, {"FireFullRange", true}, {"OnlyTargetPathLocations", true}},
         false},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        CCaptureLog log;
        SWeaponInfo* info = world.Define(CFirePatternWorld::Weapon(Random(test.extra)));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->taskTree->children.at(0)->task != nullptr, test.loads);
        EXPECT_EQ(log.HasLineContaining("leaves no distance"), !test.loads);
    }
}

TEST_F(RandomFireTaskTest, PathTargetingIgnoresThePlacementKeys)
{
    SWeaponInfo* info = world.Define(CFirePatternWorld::Weapon(
        Random({{"OnlyTargetPathLocations", false}, {"OnlyTargetPlacementLocations", true}})));
    ASSERT_NE(info, nullptr);
    const auto* task = dynamic_cast<const CRandomFireTask*>(info->taskTree->children.at(0)->task.get());
    ASSERT_NE(task, nullptr);
    // PlacementTowerType would have been required: it was never read.
    EXPECT_FALSE(task->m_bOnlyTargetPlacementLocations);
    EXPECT_FLOAT_EQ(task->m_Range, 100.0f);
}
