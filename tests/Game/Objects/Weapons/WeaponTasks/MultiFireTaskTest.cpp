#include "Game/Objects/Weapons/WeaponTasks/MultiFireTask.h"

#include <cmath>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Math/Types/Angles.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/FirePatternWorld.h"

namespace
{
using nlohmann::json;

json Multi(const json& extra, const json& children = json::array({CFirePatternWorld::Marker()}))
{
    json multi = {
        {"Type", "MultiFire"}, {"AngleIncrement", 15}, {"InitialOffset", -15}, {"FireCount", 3}, {"Tasks", children}};
    if (extra.is_object())
        multi.update(extra);
    return multi;
}

class MultiFireTaskTest : public ::testing::Test
{
protected:
    CMultiFireTask* Fire(const json& multi, CQuib* target = nullptr, CVec2 direction = CVec2(1.0f, 0.0f))
    {
        EXPECT_NE(world.Define(CFirePatternWorld::Weapon(multi)), nullptr);
        CMultiFireTask* task = world.Build<CMultiFireTask>();
        EXPECT_NE(task, nullptr);
        if (task != nullptr)
            task->FireAt(target, CVec2(50.0f, 50.0f), direction);
        return task;
    }
    // The angles, in whole degrees within [0, 360), of the projectiles fired so far.
    std::vector<int> Angles() const
    {
        std::vector<int> angles;
        for (CProjectile* projectile : world.Projectiles())
        {
            const CVec2 d = projectile->GetDirection();
            angles.push_back(static_cast<int>(std::lround(GetNormalisedAngle(GetAngleFromVector2(d)))) % 360);
        }
        return angles;
    }

    CFirePatternWorld world;
};
} // namespace

TEST_F(MultiFireTaskTest, AFanOfThreeSpreadsAroundTheAimInOneStep)
{
    CMultiFireTask* task = Fire(Multi({}));
    EXPECT_EQ(Angles(), (std::vector<int>{345, 0, 15}));
    for (CProjectile* projectile : world.Projectiles())
        EXPECT_EQ(projectile->GetXY(), CVec2(50.0f, 50.0f));
    EXPECT_EQ(task->m_FireCount, 0u);
    task->Process(CTowerTestWorld::Step());
    EXPECT_TRUE(task->IsTerminated());
}

TEST_F(MultiFireTaskTest, AnglesTable)
{
    struct SCase
    {
        const char* name;
        json extra;
        CVec2 direction;
        size_t children;
        std::vector<int> angles;
    };
    const SCase cases[] = {
        // The aim along +y turns the whole fan by 90°.
        {"aimed down", {}, CVec2(0.0f, 1.0f), 1, {75, 90, 105}},
        // Without aiming the angles are absolute.
        {"absolute", {{"AimAtTarget", false}}, CVec2(0.0f, 1.0f), 1, {345, 0, 15}},
        // Two children per shot: the angle advances after each clone.
        {"two children", {{"InitialOffset", 0}, {"FireCount", 2}}, CVec2(1.0f, 0.0f), 2, {0, 15, 30, 45}},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        world.tasks.Clear();
        json children = json::array();
        for (size_t i = 0; i < test.children; ++i)
            children.push_back(CFirePatternWorld::Marker());
        Fire(Multi(test.extra, children), nullptr, test.direction);
        EXPECT_EQ(Angles(), test.angles);
    }
}

TEST_F(MultiFireTaskTest, AFireCountFromTheStackSpreadsTheSameFan)
{
    const struct
    {
        float extra;
        uint32_t count;
        float increment;
    } cases[] = {{2.0f, 5u, 7.5f}, {-2.0f, 1u, 10.0f}, {-3.0f, 0u, 10.0f}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.count);
        world.tasks.Clear();
        world.tower->m_ModifierStack = CModifierStack();
        CTowerStatModifier more;
        more.m_FireCount = {1.0f, test.extra};
        world.tower->m_ModifierStack.AddModifier(more, 0);
        CMultiFireTask* task = Fire(Multi({{"AngleIncrement", 10}}));
        EXPECT_FLOAT_EQ(task->m_AngleIncrement, test.increment);
        EXPECT_EQ(world.Projectiles().size(), test.count);
    }
}

TEST_F(MultiFireTaskTest, DelayedShotsLeaveOnePerStepWithTheRemainderCarried)
{
    CMultiFireTask* task = Fire(Multi({{"ShotDelay", 0.1}, {"AimAtTarget", false}}));
    EXPECT_EQ(world.Projectiles().size(), 1u);
    task->Process(CTowerTestWorld::Step(0.25f));
    EXPECT_EQ(world.Projectiles().size(), 2u);
    EXPECT_NEAR(task->m_ShotTimer, 0.15f, 1e-6f);
    task->Process(CTowerTestWorld::Step(0.0f));
    EXPECT_EQ(world.Projectiles().size(), 3u);
    EXPECT_EQ(Angles(), (std::vector<int>{345, 0, 15}));
    task->Process(CTowerTestWorld::Step(0.0f));
    EXPECT_TRUE(task->IsTerminated());
}

TEST_F(MultiFireTaskTest, AcquireTargetPicksDistinctNearestQuibsAndStopsWhenNoneIsLeft)
{
    CQuib* near = world.AddQuib(CVec2(60.0f, 50.0f));
    CQuib* far = world.AddQuib(CVec2(50.0f, 80.0f));
    world.AddQuib(CVec2(400.0f, 400.0f)); // beyond the weapon's range
    CMultiFireTask* task = Fire(Multi({{"AcquireTarget", true}}));
    const std::vector<CProjectile*> shots = world.Projectiles();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0]->GetTarget(), near);
    EXPECT_EQ(shots[1]->GetTarget(), far);
    EXPECT_EQ(Angles(), (std::vector<int>{0, 90}));
    EXPECT_EQ(task->m_FireCount, 0u);
}

TEST_F(MultiFireTaskTest, OffsetsAreUsedInTurnAndTurnWithTheAim)
{
    Fire(Multi({{"FireCount", 5}, {"Offsets", {{10, 0}, {0, 10}, {-10, 0}}}}), nullptr, CVec2(0.0f, 1.0f));
    std::vector<CVec2> points;
    for (CProjectile* projectile : world.Projectiles())
        points.push_back(projectile->GetXY());
    ASSERT_EQ(points.size(), 5u);
    // Aiming along +y, the offset (10, 0) lies a quarter turn on, at −x.
    const CVec2 expected[] = {{40.0f, 50.0f}, {50.0f, 40.0f}, {60.0f, 50.0f}, {40.0f, 50.0f}, {50.0f, 40.0f}};
    for (size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-4f) << i;
    }
}

TEST_F(MultiFireTaskTest, MarkedProjectilesShareOneIdThatTheTargetAlreadyRemembers)
{
    CQuib* red = world.AddQuib(CVec2(60.0f, 50.0f));
    CMultiFireTask* task = Fire(Multi({{"MarkIDForProjectiles", true}}), red);
    ASSERT_EQ(world.Projectiles().size(), 3u);
    for (CProjectile* projectile : world.Projectiles())
    {
        EXPECT_EQ(projectile->m_ProjectileId, task->m_ProjectileId);
        EXPECT_TRUE(projectile->m_HitList.empty());
        EXPECT_TRUE(red->CheckHit(projectile));
    }
}

TEST_F(MultiFireTaskTest, AMarkedAirshipTargetGoesOnEachProjectilesOwnHitList)
{
    CQuib* divu = world.AddQuib(CVec2(60.0f, 50.0f), 0.0f, QT_DIVU, 20);
    Fire(Multi({{"MarkIDForProjectiles", true}}), divu);
    EXPECT_EQ(divu->m_ProjectileRing.count, 0u);
    for (CProjectile* projectile : world.Projectiles())
        EXPECT_EQ(projectile->m_HitList.size(), 1u);
}

TEST_F(MultiFireTaskTest, APoppedTargetIsDroppedBeforeTheFirstShot)
{
    CQuib* red = world.AddQuib(CVec2(60.0f, 50.0f));
    red->SetPopped(true);
    CMultiFireTask* task = Fire(Multi({}), red);
    EXPECT_EQ(task->m_pTarget, nullptr);
    for (CProjectile* projectile : world.Projectiles())
        EXPECT_EQ(projectile->GetTarget(), nullptr);
}
