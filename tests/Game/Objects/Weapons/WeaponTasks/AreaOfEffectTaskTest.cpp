#include "Game/Objects/Weapons/WeaponTasks/AreaOfEffectTask.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "Game/Managers/QuibStrengthOrder.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/FirePatternWorld.h"

namespace
{
using nlohmann::json;

json Area(const json& extra, const json& children)
{
    json area = {{"Type", "AreaOfEffect"}, {"Range", 80}, {"MaxTargets", 10}, {"Tasks", children}};
    if (extra.is_object())
        area.update(extra);
    return area;
}

const CVec2 kFiringPoint(200.0f, 200.0f);

// An area defined with the extra fields and children, fired in the world at the firing point.
CAreaOfEffectTask* FireIn(CFirePatternWorld& world, const json& extra, const json& children)
{
    EXPECT_NE(world.Define(CFirePatternWorld::Weapon(Area(extra, children))), nullptr);
    CAreaOfEffectTask* area = world.Build<CAreaOfEffectTask>();
    EXPECT_NE(area, nullptr);
    if (area != nullptr)
        area->FireAt(nullptr, kFiringPoint, CVec2(0.0f, 1.0f));
    return area;
}

// The quibs the world's projectiles were fired at, in firing order.
std::vector<CQuib*> TargetsIn(const CFirePatternWorld& world)
{
    std::vector<CQuib*> targets;
    for (CProjectile* projectile : world.Projectiles())
        targets.push_back(projectile->GetTarget());
    return targets;
}

class AreaOfEffectTaskTest : public ::testing::Test
{
protected:
    CAreaOfEffectTask* Fire(const json& extra, const json& children = json::array({CFirePatternWorld::Marker()}))
    {
        return FireIn(world, extra, children);
    }
    std::vector<CQuib*> Targets() const { return TargetsIn(world); }

    CFirePatternWorld world;
};
} // namespace

TEST_F(AreaOfEffectTaskTest, TheRadiusIsTheScaledRangeAndItsEdgeCounts)
{
    // "Range" 80 is a radius of 50: a quib exactly 50 away is hit, one a little further is not.
    CQuib* edge = world.AddQuib(CVec2(250.0f, 200.0f));
    world.AddQuib(CVec2(200.0f, 250.5f));
    CAreaOfEffectTask* area = Fire({});
    EXPECT_FLOAT_EQ(area->m_Range, 50.0f);
    EXPECT_EQ(Targets(), std::vector<CQuib*>{edge});
    // Each child leaves from the firing point with the given direction.
    ASSERT_EQ(world.Projectiles().size(), 1u);
    EXPECT_EQ(world.Projectiles()[0]->GetXY(), CVec2(200.0f, 200.0f));
    EXPECT_EQ(world.Projectiles()[0]->GetDirection(), CVec2(0.0f, 1.0f));
}

TEST_F(AreaOfEffectTaskTest, TheRangeModifierWidensTheCircleOnlyWhenAsked)
{
    CTowerStatModifier wider;
    wider.m_TargetRange = {1.0f, 20.0f};
    world.tower->m_ModifierStack.AddModifier(wider, 0);
    CQuib* outside = world.AddQuib(CVec2(265.0f, 200.0f));
    Fire({});
    EXPECT_TRUE(Targets().empty());
    Fire({{"UseRangeModifier", true}});
    EXPECT_EQ(Targets(), std::vector<CQuib*>{outside});
}

TEST_F(AreaOfEffectTaskTest, MaxTargetsCapsEachChildAndZeroFiresNothing)
{
    for (int i = 0; i < 4; ++i)
        world.AddQuib(CVec2(200.0f + static_cast<float>(i), 200.0f), static_cast<float>(i));
    Fire({{"MaxTargets", 0}});
    EXPECT_TRUE(world.Projectiles().empty());
    // The built children are deleted all the same: nothing but the area itself is left.
    EXPECT_EQ(world.tasks.GetObjects().size(), 1u);
    Fire({{"MaxTargets", 3}});
    EXPECT_EQ(world.Projectiles().size(), 3u);
}

TEST_F(AreaOfEffectTaskTest, SortHitsTheStrongestThenTheFurthestAlong)
{
    world.AddQuib(CVec2(190.0f, 200.0f), 5.0f, QT_Red, 1);
    CQuib* strong = world.AddQuib(CVec2(210.0f, 200.0f), 1.0f, QT_Black, 11);
    CQuib* ahead = world.AddQuib(CVec2(200.0f, 190.0f), 9.0f, QT_Blue, 2);
    world.AddQuib(CVec2(200.0f, 210.0f), 3.0f, QT_Blue, 2);
    Fire({{"Sort", true}, {"MaxTargets", 2}});
    EXPECT_EQ(Targets(), (std::vector<CQuib*>{strong, ahead}));
}

TEST(AreaOfEffectTaskSortTest, TheFirstPlacesAreThoseOfTheQuibsOwnOrderAsTheyAreNow)
{
    // Against the quibs in range put in order from the quibs themselves: strengths and distances
    // that tie often, and a quib of the greatest strength moved along its path after the grid was
    // built, to a distance or to one that is not a number, which equals every other.
    constexpr int kQuibs = 12;
    // Of the greatest strength, 3.
    constexpr int kMoved = 5;
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    struct SCase
    {
        const char* name;
        int maxTargets;
        std::optional<float> movedTo;
    };
    const SCase cases[] = {
        {"the first place, none moved", 1, std::nullopt},
        {"a few places, one moved ahead of all", 3, 1000.0f},
        {"a few places, one moved behind all", 3, 0.5f},
        {"the first place, one whose distance is not a number", 1, notANumber},
        {"a few places, one whose distance is not a number", 5, notANumber},
        {"every place, one whose distance is not a number", kQuibs, notANumber},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFirePatternWorld world;
        std::vector<CQuib*> placed;
        for (int i = 0; i < kQuibs; ++i)
            placed.push_back(world.AddQuib(CVec2(kFiringPoint.x - 10.0f + 1.5f * static_cast<float>(i), kFiringPoint.y),
                                           static_cast<float>((i * 7) % 5) * 10.0f, QT_Red,
                                           static_cast<uint32_t>(i % 3) + 1u));
        if (c.movedTo.has_value())
            placed[kMoved]->SetDistanceOutsidePass(*c.movedTo);

        std::vector<CQuib*> expected;
        world.quibs.GetQuibsInRange(expected, kFiringPoint, 50.0f);
        ASSERT_EQ(expected.size(), static_cast<size_t>(kQuibs));
        SortByStrengthThenDistance(expected);
        expected.resize(static_cast<size_t>(c.maxTargets));

        FireIn(world, {{"Sort", true}, {"MaxTargets", c.maxTargets}}, json::array({CFirePatternWorld::Marker()}));
        EXPECT_EQ(TargetsIn(world), expected);
    }
}

TEST_F(AreaOfEffectTaskTest, EveryCloneOfOneChildIsFiredBeforeTheNextChild)
{
    CQuib* q1 = world.AddQuib(CVec2(200.0f, 200.0f), 3.0f, QT_Red, 3);
    CQuib* q2 = world.AddQuib(CVec2(201.0f, 200.0f), 2.0f, QT_Red, 2);
    CQuib* q3 = world.AddQuib(CVec2(202.0f, 200.0f), 1.0f, QT_Red, 1);
    Fire({{"Sort", true}}, json::array({CFirePatternWorld::Marker(1), CFirePatternWorld::Marker(2)}));
    std::vector<std::pair<int, CQuib*>> order;
    for (CProjectile* projectile : world.Projectiles())
        order.emplace_back(projectile->m_NumPersists, projectile->GetTarget());
    EXPECT_EQ(order, (std::vector<std::pair<int, CQuib*>>{{1, q1}, {1, q2}, {1, q3}, {2, q1}, {2, q2}, {2, q3}}));
}

TEST_F(AreaOfEffectTaskTest, CamoAndLeadAreLeftOutWhenTheTaskCannotHitThem)
{
    CQuib* camo = world.AddQuib(CVec2(200.0f, 200.0f), 0.0f, QT_Red, 1, QSE_Camo);
    CQuib* lead = world.AddQuib(CVec2(205.0f, 200.0f), 0.0f, QT_Lead, 1);
    CQuib* red = world.AddQuib(CVec2(210.0f, 200.0f), 0.0f, QT_Red, 1);
    world.canHitCamo = false;
    Fire({{"CanHitLead", false}});
    EXPECT_EQ(Targets(), std::vector<CQuib*>{red});
    // The manager's own filter is in force again after the firing.
    EXPECT_NE(world.quibs.GetClosestQuib(CVec2(200.0f, 200.0f), 1.0f), nullptr);
    world.tasks.Clear();
    world.canHitCamo = true;
    Fire({});
    EXPECT_EQ(Targets().size(), 3u);
    (void)camo;
    (void)lead;
}

TEST_F(AreaOfEffectTaskTest, WithoutDurationItFiresOnceAndEndsAfterLingering)
{
    world.AddQuib(CVec2(200.0f, 200.0f));
    CAreaOfEffectTask* area = Fire({});
    int steps = 0;
    while (!area->IsTerminated() && steps < 200)
    {
        area->Process(CTowerTestWorld::Step(0.25f));
        ++steps;
    }
    EXPECT_EQ(steps, 6); // 1.5 s in steps of 0.25 s
    EXPECT_EQ(world.Projectiles().size(), 1u);
}

TEST_F(AreaOfEffectTaskTest, WithDurationItFiresEveryStepAlongPlusXUntilTheDurationIsReached)
{
    world.AddQuib(CVec2(200.0f, 200.0f));
    CAreaOfEffectTask* area = Fire({{"Duration", 0.5}});
    int steps = 0;
    while (!area->IsTerminated() && steps < 100)
    {
        area->Process(CTowerTestWorld::Step(0.25f));
        ++steps;
    }
    EXPECT_EQ(steps, 2);
    const std::vector<CProjectile*> shots = world.Projectiles();
    ASSERT_EQ(shots.size(), 3u); // at firing and in both steps
    EXPECT_EQ(shots[0]->GetDirection(), CVec2(0.0f, 1.0f));
    EXPECT_EQ(shots[2]->GetDirection(), CVec2(1.0f, 0.0f));
    EXPECT_EQ(shots[2]->GetXY(), CVec2(200.0f, 200.0f));
}
