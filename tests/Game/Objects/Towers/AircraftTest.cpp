#include "Game/Objects/Towers/Aircraft.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "Game/Managers/AircraftManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "Game/Objects/Weapons/WeaponTasks/LaunchAircraftTask.h"
#include "tests/Game/Objects/Towers/TowerTestWorld.h"

namespace
{
// A side with towers and its aircraft manager; the aircraft go before the towers they belong to.
class CAircraftWorld
{
public:
    CAircraftWorld()
    {
        world.pointers.m_pAircraftManager = &aircraft;
        aircraft.SetGameSystemPointers(&world.pointers);
        launcher = world.PlaceTower(CVec2(100.0f, 100.0f), {});
    }
    ~CAircraftWorld()
    {
        aircraft.Clear();
        world.pointers.m_pAircraftManager = nullptr;
    }

    // An aircraft of the launcher at a point, in a mode, flying at a speed; in the manager.
    CAircraft* Launch(const CVec2& at, uint32_t mode, float speed = 200.0f)
    {
        auto* plane = new CAircraft();
        plane->SetGameSystemPointers(&world.pointers);
        plane->SetXY(at);
        plane->m_FlightMode = mode;
        plane->m_AircraftSpeed = speed;
        plane->m_AircraftRadius = 50.0f;
        launcher->AddAircraft(plane);
        plane->SetUserTower(launcher);
        aircraft.Add(plane);
        return plane;
    }

    CTowerTestWorld world;
    CAircraftManager aircraft;
    CBaseTower* launcher = nullptr;
    SGameTime step = CTowerTestWorld::Step();
};

class AircraftTest : public ::testing::Test
{
protected:
    CAircraftWorld side;
};
} // namespace

TEST_F(AircraftTest, AddingAnAircraftAimsItAboveItselfAndTellsTheOpponentOnce)
{
    std::vector<SOpponentMovementPositionChanged> sent;
    side.aircraft.m_SendMovementChange = [&sent](const SOpponentMovementPositionChanged& change)
    { sent.push_back(change); };
    CAircraft* plane = side.Launch(CVec2(100.0f, 100.0f), CAircraft::eFlightMode_LockInPlace);
    EXPECT_FLOAT_EQ(plane->m_MovementTarget.x, 100.0f);
    EXPECT_FLOAT_EQ(plane->m_MovementTarget.y, 85.0f);
    plane->NetworkTick();
    plane->NetworkTick();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].towerId, plane->m_Id);
    // Relative to the launching tower.
    EXPECT_FLOAT_EQ(sent[0].position.y, -15.0f);

    // The opponent's copy applies it silently.
    SOpponentMovementPositionChanged change{plane->m_Id, CVec2(10.0f, 20.0f)};
    side.aircraft.ApplyOpponentMovementTarget(change);
    EXPECT_FLOAT_EQ(plane->m_MovementTarget.x, 110.0f);
    EXPECT_FLOAT_EQ(plane->m_MovementTarget.y, 120.0f);
    EXPECT_FALSE(plane->m_bMovementTargetChanged);
}

TEST_F(AircraftTest, TheStepIsTheSquaredDistanceCappedByTheSpeed)
{
    struct SCase
    {
        float distance;
        float perSecond;
    };
    // Near its goal the aircraft slows with the square of the distance.
    for (const SCase c : {SCase{5.0f, 25.0f}, SCase{100.0f, 200.0f}})
    {
        SCOPED_TRACE(c.distance);
        CAircraft* plane = side.Launch(CVec2(300.0f, 300.0f), CAircraft::eFlightMode_LockInPlace);
        plane->SetMovementTarget(CVec2(300.0f + c.distance, 300.0f), true);
        plane->UpdateMotion(1.0f / 60.0f);
        EXPECT_NEAR(plane->GetX() - 300.0f, c.perSecond / 60.0f, 1e-3f);
        plane->m_bMarkedForRemoval = true;
        side.aircraft.Process(side.step);
    }
}

TEST_F(AircraftTest, APatrolBetweenOnePointTurnsBackEveryStepOnceThere)
{
    CAircraft* plane = side.Launch(CVec2(200.0f, 200.0f), CAircraft::eFlightMode_Patrol);
    plane->m_PatrolPointA = CVec2(205.0f, 200.0f);
    plane->m_PatrolPointB = CVec2(205.0f, 200.0f);
    for (int i = 1; i <= 4; ++i)
    {
        plane->UpdateMotion(1.0f / 60.0f);
        EXPECT_EQ(plane->m_PatrolIndex, i % 2);
    }
}

TEST_F(AircraftTest, AircraftPushEachOtherApartButNotWhenAloneOrTogether)
{
    CAircraft* first = side.Launch(CVec2(200.0f, 200.0f), CAircraft::eFlightMode_LockInPlace, 0.0f);
    first->UpdateMotion(1.0f);
    EXPECT_FLOAT_EQ(first->GetX(), 200.0f);

    CAircraft* together = side.Launch(CVec2(200.0f, 200.0f), CAircraft::eFlightMode_LockInPlace, 0.0f);
    first->UpdateMotion(1.0f);
    EXPECT_FLOAT_EQ(first->GetX(), 200.0f);

    together->SetXY(CVec2(210.0f, 200.0f));
    first->UpdateMotion(1.0f / 60.0f);
    // Away from the other: 100 / 10 averaged over one, times 35 and the step.
    EXPECT_NEAR(first->GetX(), 200.0f - 10.0f * 35.0f / 60.0f, 1e-3f);
    EXPECT_FLOAT_EQ(first->GetY(), 200.0f);
}

TEST_F(AircraftTest, PursuitHeadsForAPointBesideItsTarget)
{
    struct SCase
    {
        float distance;
        float offset;
    };
    for (const SCase c : {SCase{100.0f, 48.0f}, SCase{30.0f, 9.6f}})
    {
        SCOPED_TRACE(c.distance);
        CAircraft* plane = side.Launch(CVec2(100.0f, 300.0f), CAircraft::eFlightMode_Pursuit, 1.0f);
        CQuib* quib = side.world.PlaceQuib(CVec2(100.0f + c.distance, 300.0f), 1.0f);
        plane->SetPursuitTarget(quib);
        plane->UpdateMotion(1.0f);
        // The move is along (distance + f, f).
        const float dx = plane->GetX() - 100.0f;
        const float dy = plane->GetY() - 300.0f;
        ASSERT_GT(dx, 0.0f);
        EXPECT_NEAR(dy / dx, c.offset / (c.distance + c.offset), 1e-3f);
        plane->m_bMarkedForRemoval = true;
        side.aircraft.Process(side.step);
    }
}

TEST_F(AircraftTest, PursuitPicksTheStrongestQuibItMaySee)
{
    CAircraft* plane = side.Launch(CVec2(100.0f, 300.0f), CAircraft::eFlightMode_Pursuit);
    CQuib* camo = side.world.PlaceQuib(CVec2(150.0f, 150.0f), 10.0f, QSE_Camo);
    side.world.infos.back().RBE = 50;
    CQuib* plain = side.world.PlaceQuib(CVec2(200.0f, 150.0f), 5.0f);
    side.world.infos.back().RBE = 5;
    const CQuibTargetingFilter* own = side.world.quibs.m_pCurrentFilter;
    plane->UpdateMotion(1.0f / 60.0f);
    EXPECT_EQ(plane->GetPursuitTarget(), plain);
    // The lent filter went back.
    EXPECT_EQ(side.world.quibs.m_pCurrentFilter, own);

    plane->SetPursuitTarget(nullptr);
    plane->m_bCanTargetCamo = true;
    plane->UpdateMotion(1.0f / 60.0f);
    EXPECT_EQ(plane->GetPursuitTarget(), camo);
}

TEST_F(AircraftTest, PursuitFollowsItsTargetThroughPopsAndUpgrades)
{
    CAircraft* plane = side.Launch(CVec2(100.0f, 300.0f), CAircraft::eFlightMode_Pursuit);
    CQuib* target = side.world.PlaceQuib(CVec2(150.0f, 150.0f), 10.0f);
    CQuib* child = side.world.PlaceQuib(CVec2(150.0f, 150.0f), 10.0f);
    CQuib* other = side.world.PlaceQuib(CVec2(250.0f, 150.0f), 10.0f);
    CEventManager& events = side.world.events;
    plane->SetFlightMode(CAircraft::eFlightMode_Pursuit, true);

    plane->SetPursuitTarget(target);
    events.SendEvent(std::make_unique<CQuibPoppedEvent>(other, nullptr, true));
    EXPECT_EQ(plane->GetPursuitTarget(), target);
    events.SendEvent(std::make_unique<CQuibPoppedEvent>(target, child, false));
    EXPECT_EQ(plane->GetPursuitTarget(), child);
    events.SendEvent(std::make_unique<CQuibUpgradedEvent>(child, other));
    EXPECT_EQ(plane->GetPursuitTarget(), other);
    events.SendEvent(std::make_unique<CQuibMisdirectedEvent>(other));
    EXPECT_EQ(plane->GetPursuitTarget(), nullptr);

    // A target that popped into nothing leaves none.
    plane->SetPursuitTarget(target);
    events.SendEvent(std::make_unique<CQuibPoppedEvent>(target, nullptr, true));
    EXPECT_EQ(plane->GetPursuitTarget(), nullptr);

    // An escaping quib leaves the aircraft's weapons, pursued or not.
    auto* weapon = new CWeapon();
    plane->m_WeaponSlots.push_back(std::make_unique<CWeaponSlot>(weapon));
    weapon->m_pTarget = other;
    plane->SetPursuitTarget(target);
    events.SendEvent(std::make_unique<CQuibEscapedEvent>(other));
    EXPECT_EQ(weapon->m_pTarget, nullptr);
    EXPECT_EQ(plane->GetPursuitTarget(), target);

    // Out of pursuit, nothing is tracked.
    plane->SetFlightMode(CAircraft::eFlightMode_LockInPlace, true);
    EXPECT_EQ(plane->GetPursuitTarget(), nullptr);
    plane->SetPursuitTarget(child);
    events.SendEvent(std::make_unique<CQuibPoppedEvent>(child, other, false));
    EXPECT_EQ(plane->GetPursuitTarget(), child);
}

TEST_F(AircraftTest, TheSharedShapesStartAndEndAtTheirCentre)
{
    const CSparseGraph& graph = side.aircraft.GetFlightGraph();
    ASSERT_EQ(graph.GetNodeCount(), 3u);
    const SGraphNode* eight = graph.GetNode(0);
    ASSERT_EQ(eight->Points.size(), 402u);
    EXPECT_NEAR(eight->Points.front().x, 0.0f, 1e-5f);
    EXPECT_NEAR(eight->Points.front().y, 0.0f, 1e-5f);
    EXPECT_NEAR(eight->Points.back().x, 0.0f, 1e-4f);
    EXPECT_NEAR(eight->Points.back().y, 0.0f, 1e-4f);
    // The upper loop first: its lowest point is a full diameter up.
    EXPECT_NEAR(eight->Points[100].y, -1.0f, 1e-4f);
    EXPECT_EQ(graph.GetNode(2)->Points.size(), 201u);
    EXPECT_NEAR(graph.GetNode(2)->Points[50].y, 0.75f, 1e-4f);
    EXPECT_TRUE(graph.HasActiveLinkTo(0, 0));
    EXPECT_EQ(graph.GetNodeLinkCount(1), 0u);
}

TEST_F(AircraftTest, ThePathEndEitherRemovesTheAircraftOrStartsAnotherLap)
{
    for (bool terminate : {false, true})
    {
        SCOPED_TRACE(terminate);
        CAircraft* plane = side.Launch(CVec2(), CAircraft::eFlightMode_FollowPath);
        plane->m_bTerminateAtEndOfPath = terminate;
        plane->GeneratePath(CVec2(200.0f, 200.0f));
        plane->SwitchToPath(CAircraftManager::eFlightPath_Circle, true);
        const float length = plane->GetPathLength();
        ASSERT_GT(length, 4.0f);
        plane->m_PathDistance = length - 0.01f;
        plane->UpdateMotionOnPath(1.0f / 60.0f); // 200 / 50 / 60 further
        EXPECT_EQ(plane->m_bMarkedForRemoval, terminate);
        if (!terminate)
        {
            EXPECT_NEAR(plane->m_PathDistance, 4.0f / 60.0f - 0.01f, 1e-3f);
        }
        // On the path the aircraft stands at centre + radius × the path's point.
        EXPECT_NEAR(std::hypot(plane->GetX() - 200.0f, plane->GetY() - 200.0f), 37.5f, 0.5f);
        plane->m_bMarkedForRemoval = true;
        side.aircraft.Process(side.step);
    }
}

TEST_F(AircraftTest, OffThePathTheAircraftTurnsAtAFixedRateAndRejoinsOnlyAligned)
{
    CAircraft* plane = side.Launch(CVec2(), CAircraft::eFlightMode_FollowPath, 0.0f);
    plane->GeneratePath(CVec2(200.0f, 200.0f));
    plane->SwitchToPath(CAircraftManager::eFlightPath_Circle, false);
    // On the circle's first point, where it heads along +y, but turned half a radian away.
    plane->SetXY(CVec2(237.5f, 200.0f));
    const float start = 3.1415927f / 2.0f + 0.5f;
    plane->m_Direction = CVec2(std::cos(start), std::sin(start));
    float heading = start;
    int steps = 0;
    while (!plane->m_bOnPath && steps < 100)
    {
        plane->UpdateMotionOffPath(1.0f / 60.0f);
        const float now = std::atan2(plane->m_Direction.y, plane->m_Direction.x);
        // A fixed amount a step, whatever the step's time.
        EXPECT_LE(std::fabs(now - heading), 0.0533334f);
        heading = now;
        ++steps;
    }
    // Standing on the point, it still had to turn to within 0.05 of the path's heading.
    EXPECT_TRUE(plane->m_bOnPath);
    EXPECT_EQ(steps, 9);
    EXPECT_NEAR(plane->m_PathDistance, 0.0f, 1e-3f);
}

TEST_F(AircraftTest, AnAttackRunGoesOutAndBackAndEndsWithoutATarget)
{
    side.launcher->m_TargetMode = 1; // "First"
    CQuib* quib = side.world.PlaceQuib(CVec2(300.0f, 100.0f), 10.0f);
    CAircraft* plane = side.Launch(CVec2(100.0f, 100.0f), CAircraft::eFlightMode_FollowPath, 600.0f);
    plane->m_bUsesTargetPath = true;
    plane->Init();
    EXPECT_EQ(plane->m_pAttackTarget, quib);
    ASSERT_EQ(plane->m_AttackCurves.size(), 2u);
    EXPECT_FLOAT_EQ(plane->m_AttackCurves[0].endPoint.x, 300.0f);
    EXPECT_FLOAT_EQ(plane->m_AttackCurves[1].endPoint.x, side.launcher->GetLaunchPosition().x);
    EXPECT_FLOAT_EQ(plane->m_AttackCurves[0].controlPoint1.x, side.launcher->GetLaunchPosition().x + 200.0f);

    // The quib goes: the run is flown to its end, then no target ends the aircraft.
    quib->SetPopped(true);
    int steps = 0;
    while (!plane->m_bMarkedForRemoval && steps < 2000)
    {
        plane->Process(side.step);
        ++steps;
    }
    EXPECT_TRUE(plane->m_bMarkedForRemoval);
    EXPECT_EQ(plane->m_CurveIndex, 2u);
    EXPECT_EQ(plane->m_pAttackTarget, nullptr);
}

TEST_F(AircraftTest, ARedeploymentToABlockedPointHandsTheTowerBack)
{
    // The side's map ends before the drop point.
    side.world.worldMap.SetBounds(RectStruct{.minX = 0.0f, .maxX = 300.0f, .minY = 0.0f, .maxY = 250.0f});
    CBaseTower* carried = side.world.PlaceTower(CVec2(210.0f, 200.0f), {});
    CAircraft* plane = side.Launch(CVec2(200.0f, 200.0f), CAircraft::eFlightMode_Patrol);
    carried->m_bCanUpgradeInMenu = true;
    plane->StartRedeploy(carried->m_Id, CVec2(400.0f, 300.0f));
    EXPECT_EQ(plane->m_FlightMode, static_cast<uint32_t>(CAircraft::eFlightMode_RedeployTower));
    EXPECT_FALSE(carried->m_bCanUpgradeInMenu);
    // Within reach; nothing may stand at the drop point, off the map.
    plane->UpdateMotion(1.0f / 60.0f);
    EXPECT_EQ(plane->m_FlightMode, static_cast<uint32_t>(CAircraft::eFlightMode_Patrol));
    EXPECT_FALSE(plane->m_bCarryingTower);
    EXPECT_TRUE(carried->m_bCanUpgradeInMenu);
    EXPECT_FLOAT_EQ(carried->GetX(), 210.0f);
}

TEST_F(AircraftTest, PopsCountForTheLaunchingTowerAndRemovalUnhooksTheAircraft)
{
    CAircraft* plane = side.Launch(CVec2(200.0f, 200.0f), CAircraft::eFlightMode_Patrol);
    plane->IncPopCount(3);
    EXPECT_EQ(side.launcher->m_PopCount, 3u);
    EXPECT_EQ(plane->GetPopCount(), 3u);
    ASSERT_EQ(side.launcher->m_Aircraft.size(), 1u);
    plane->m_bMarkedForRemoval = true;
    side.aircraft.Process(side.step);
    EXPECT_TRUE(side.launcher->m_Aircraft.empty());
    EXPECT_TRUE(side.aircraft.GetTowers().empty());
}

namespace
{
class LaunchAircraftTaskTest : public ::testing::Test
{
protected:
    LaunchAircraftTaskTest()
    {
        weapon = new CWeapon();
        side.launcher->m_WeaponSlots.push_back(std::make_unique<CWeaponSlot>(weapon));
        weapon->SetUserTower(side.launcher, false);
        task.SetWeapon(weapon);
        task.m_pGameSystemPointers = &side.world.pointers;
    }
    // A new aircraft for the launcher, not yet attached.
    CAircraft* NewAircraft()
    {
        auto* plane = new CAircraft();
        plane->m_AircraftSpeed = 100.0f;
        plane->m_AircraftRadius = 50.0f;
        plane->SetGameSystemPointers(&side.world.pointers);
        return plane;
    }

    CAircraftWorld side;
    CWeapon* weapon = nullptr; // owned by the launcher's slot
    CLaunchAircraftTask task;
};
} // namespace

TEST_F(LaunchAircraftTaskTest, ATowerAtItsLimitLaunchesNothingButTheTaskStillEnds)
{
    task.m_MaxAircraft = 3;
    task.m_bResetToIdle = true;
    for (int i = 0; i < 3; ++i)
        side.Launch(CVec2(), CAircraft::eFlightMode_Patrol);
    task.FireAt(nullptr, CVec2(100.0f, 100.0f), CVec2(1.0f, 0.0f));
    EXPECT_EQ(side.launcher->m_Aircraft.size(), 3u);
    EXPECT_EQ(side.aircraft.GetTowers().size(), 3u);
    EXPECT_TRUE(task.IsTerminated());
}

TEST_F(LaunchAircraftTaskTest, ALaunchedAircraftJoinsItsTowerAndFliesTheTasksShape)
{
    task.m_PathIndex = CAircraftManager::eFlightPath_Circle;
    task.SetXY(CVec2(100.0f, 100.0f));
    side.launcher->m_RandomSeed = 7;
    CAircraft* plane = NewAircraft();
    task.InitialiseAircraft(plane);
    ASSERT_EQ(side.launcher->m_Aircraft.size(), 1u);
    EXPECT_EQ(plane->GetUserTower(), side.launcher);
    EXPECT_EQ(side.aircraft.GetTowers().size(), 1u);
    // One draw of the launcher's sequence seeds the aircraft.
    EXPECT_EQ(plane->m_RandomSeed, 7u * 48271u);
    EXPECT_EQ(side.launcher->m_RandomSeed, 7u * 48271u);
    EXPECT_EQ(plane->m_FlightPathIndex, CAircraftManager::eFlightPath_Circle);
    EXPECT_TRUE(plane->m_bOnPath);
    EXPECT_FLOAT_EQ(plane->m_PathCentre.x, 100.0f);
    ASSERT_NE(plane->GetFlightPath(), nullptr);
    EXPECT_EQ(plane->GetFlightPath()->GetNodes(), std::vector<int32_t>{2});
}

TEST_F(LaunchAircraftTaskTest, ACustomPathTakesTwoDrawsPerPointInsideItsRanges)
{
    CMap map;
    map.Load("none", CMap::LoadFlag_NewGame, {0.0f, 200.0f, 0.0f, 100.0f}, CMap::Side_Left, false);
    side.world.pointers.m_pMap = &map;
    task.m_Path = {{CVec2(0.0f, 0.5f), CVec2(0.5f, 1.0f)}, {CVec2(0.5f, 1.0f), CVec2(0.0f, 0.5f)}};
    task.m_bHasPath = true;
    side.launcher->m_RandomSeed = 1;
    CAircraft* plane = NewAircraft();
    task.InitialiseAircraft(plane);
    // One draw for the aircraft's seed, then two per point.
    uint64_t seed = 1;
    for (int i = 0; i < 5; ++i)
        seed = seed * 48271u % 2147483647u;
    EXPECT_EQ(side.launcher->m_RandomSeed, seed);
    ASSERT_NE(plane->GetFlightPath(), nullptr);
    EXPECT_EQ(plane->GetFlightPath()->GetNodes(), std::vector<int32_t>{0});
    const CVec2 first = plane->GetFlightPath()->GetStartPosition();
    EXPECT_GE(first.x, 0.0f);
    EXPECT_LT(first.x, 100.0f);
    EXPECT_GE(first.y, 50.0f);
    EXPECT_LT(first.y, 100.0f);
    side.world.pointers.m_pMap = &side.world.worldMap;
}

TEST_F(LaunchAircraftTaskTest, EvenSpacingFillsTheFirstWideGapOrFollowsTheLast)
{
    struct SCase
    {
        float second; // the second aircraft's distance, in spacings
        float expected;
    };
    // With four to a path: after 0 and 1 spacing comes 2; after 0 and 3 the gap takes 1.
    for (const SCase c : {SCase{1.0f, 2.0f}, SCase{3.0f, 1.0f}})
    {
        SCOPED_TRACE(c.second);
        task.m_MaxAircraft = 4;
        task.m_bEvenlySpace = true;
        task.m_PathIndex = CAircraftManager::eFlightPath_Circle;
        CAircraft* first = side.Launch(CVec2(), CAircraft::eFlightMode_FollowPath);
        first->GeneratePath(CVec2());
        first->SwitchToPath(CAircraftManager::eFlightPath_Circle, true);
        const float spacing = first->GetPathLength() / 4.0f;
        first->m_PathDistance = 0.0f;
        CAircraft* second = side.Launch(CVec2(), CAircraft::eFlightMode_FollowPath);
        second->m_PathDistance = c.second * spacing;
        CAircraft* plane = NewAircraft();
        task.InitialiseAircraft(plane);
        EXPECT_NEAR(plane->m_PathDistance, c.expected * spacing, 1e-4f);
        for (CAircraft* flying : side.launcher->m_Aircraft)
            flying->m_bMarkedForRemoval = true;
        side.aircraft.Process(side.step);
    }
}

TEST_F(LaunchAircraftTaskTest, APathOriginCentresThePathOnTheMapWhereverTheTowerIs)
{
    CMap map;
    map.Load("none", CMap::LoadFlag_NewGame, {0.0f, 200.0f, 0.0f, 100.0f}, CMap::Side_Left, false);
    side.world.pointers.m_pMap = &map;
    task.m_PathOrigin = CVec2(0.5f, 0.5f);
    task.m_bHasPathOrigin = true;
    task.m_MaxAircraft = 0; // room for none: only the centre is worked out
    task.FireAt(nullptr, CVec2(10.0f, 10.0f), CVec2(1.0f, 0.0f));
    EXPECT_FLOAT_EQ(task.GetX(), 100.0f);
    EXPECT_FLOAT_EQ(task.GetY(), 50.0f);
    side.world.pointers.m_pMap = &side.world.worldMap;
}
