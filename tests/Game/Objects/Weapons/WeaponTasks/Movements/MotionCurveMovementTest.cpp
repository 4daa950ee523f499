#include "Game/Objects/Weapons/WeaponTasks/Movements/MotionCurveMovement.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "Game/Objects/Weapons/TowerStatModifier.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/WeaponTaskWorld.h"

namespace
{
// An owner that counts the cut-offs it is told of.
class CCurveOwner : public CScriptedTask
{
public:
    CCurveOwner() : CScriptedTask(0, nullptr) {}
    void OnCutOffEnd() override { ++cutOffs; }
    int cutOffs = 0;
};

// A straight curve along +x from the origin, 30 long.
CCubicBezier StraightCurve()
{
    return CCubicBezier(CVec2(0.0f, 0.0f), CVec2(10.0f, 0.0f), CVec2(20.0f, 0.0f), CVec2(30.0f, 0.0f));
}

class MotionCurveMovementTest : public ::testing::Test
{
protected:
    MotionCurveMovementTest()
    {
        owner.m_pGameSystemPointers = world.side.bag.get();
        owner.SetWeapon(world.weapon);
        time.fDeltaTime = 1.0f / 60.0f;
        prototype.m_Speed = 600.0f; // 10 units a step
        prototype.m_bTerminateAtEndOfCurve = true;
    }

    // A clone of the prototype fired from (100, 100) with the aim.
    std::unique_ptr<CMotionCurveMovement> Fire(CVec2 aim, CWeaponTask* by = nullptr)
    {
        std::unique_ptr<CMotionCurveMovement> movement(static_cast<CMotionCurveMovement*>(prototype.Clone()));
        movement->OnWeaponFired(by != nullptr ? by : &owner, nullptr, CVec2(100.0f, 100.0f), aim);
        return movement;
    }

    CWeaponTaskWorld world;
    CCurveOwner owner;
    CMotionCurveMovement prototype;
    SGameTime time;
};
} // namespace

TEST_F(MotionCurveMovementTest, TheCurveIsTurnedAndSizedByTheAimAndEndsAtItsFarEnd)
{
    struct SCase
    {
        CVec2 aim;
        bool scale;
        CVec2 end; // where the owner last stands on the curve, relative to the launch point
    };
    const SCase cases[] = {
        {CVec2(1.0f, 0.0f), true, CVec2(29.9f, 0.0f)},
        {CVec2(0.0f, 1.0f), true, CVec2(0.0f, 29.9f)},
        {CVec2(-2.0f, 0.0f), true, CVec2(-59.8f, 0.0f)},
        {CVec2(-2.0f, 0.0f), false, CVec2(-29.9f, 0.0f)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "aim " << c.aim.x << "," << c.aim.y << " scale " << c.scale);
        prototype.ClearCurves();
        prototype.AddMotionCurve(StraightCurve());
        prototype.m_bScaleCurvesByDirection = c.scale;
        prototype.m_Speed = 6.0f; // 0.1 a step: the owner reaches the curve's last sample
        owner.SetXY(CVec2());
        auto movement = Fire(c.aim);
        // The owner waits at the launch point until it moves.
        EXPECT_FLOAT_EQ(owner.GetXY().x, 100.0f);
        EXPECT_FLOAT_EQ(owner.GetXY().y, 100.0f);
        CVec2 last = owner.GetXY();
        int steps = 0;
        while (movement->m_CurveIndex == 0 && steps < 2000)
        {
            last = owner.GetXY();
            movement->Process(time);
            ++steps;
        }
        EXPECT_NEAR(last.x - 100.0f, c.end.x, 0.25f);
        EXPECT_NEAR(last.y - 100.0f, c.end.y, 0.25f);
        // The step that passes the end leaves the owner where it was.
        EXPECT_FLOAT_EQ(owner.GetXY().x, last.x);
        EXPECT_FLOAT_EQ(owner.GetXY().y, last.y);
    }
    // The prototype's curve was never changed.
    EXPECT_FLOAT_EQ(prototype.m_Curves[0].endPoint.x, 30.0f);
    EXPECT_FLOAT_EQ(prototype.m_Curves[0].endPoint.y, 0.0f);
}

TEST_F(MotionCurveMovementTest, TheOwnerFacesWhereItWillBeOneStepLater)
{
    // An arch: up first, then over and down.
    prototype.AddMotionCurve(
        CCubicBezier(CVec2(0.0f, 0.0f), CVec2(0.0f, 20.0f), CVec2(20.0f, 20.0f), CVec2(20.0f, 0.0f)));
    prototype.m_Speed = 60.0f;
    CProjectile dart;
    dart.SetWeapon(world.weapon);
    auto movement = Fire(CVec2(1.0f, 0.0f), &dart);
    movement->Process(time);
    const CVec2 at = dart.GetXY();
    EXPECT_GT(at.y, 100.0f);
    const CVec2 heading = dart.GetDirection();
    EXPECT_NEAR(heading.x * heading.x + heading.y * heading.y, 1.0f, 1e-4f);
    movement->Process(time);
    const CVec2 moved(dart.GetXY().x - at.x, dart.GetXY().y - at.y);
    const float length = std::sqrt(moved.x * moved.x + moved.y * moved.y);
    ASSERT_GT(length, 0.0f);
    EXPECT_NEAR(heading.x, moved.x / length, 1e-3f);
    EXPECT_NEAR(heading.y, moved.y / length, 1e-3f);
}

TEST_F(MotionCurveMovementTest, AMirroredTowerFliesTheMirrorImage)
{
    prototype.AddMotionCurve(
        CCubicBezier(CVec2(0.0f, 0.0f), CVec2(0.0f, 20.0f), CVec2(20.0f, 20.0f), CVec2(20.0f, 0.0f)));
    prototype.m_AngleOffset = 0.5f;
    world.tower.m_bHandSwitched = true;
    auto movement = Fire(CVec2(1.0f, 0.0f));
    EXPECT_FLOAT_EQ(movement->m_AngleOffset, -0.5f);
    // Mirrored, then turned by the aim (0) plus the negated offset.
    CCubicBezier expected = prototype.m_Curves[0];
    expected.MirrorX();
    expected.Rotate(-0.5f);
    EXPECT_NEAR(movement->m_Curves[0].controlPoint1.x, expected.controlPoint1.x, 1e-4f);
    EXPECT_NEAR(movement->m_Curves[0].controlPoint1.y, expected.controlPoint1.y, 1e-4f);
    EXPECT_LT(movement->m_Curves[0].controlPoint1.y, 0.0f);
    EXPECT_GT(prototype.m_Curves[0].controlPoint1.y, 0.0f);
}

TEST_F(MotionCurveMovementTest, WithoutCurvesTheFirstStepEndsTheFlight)
{
    auto movement = Fire(CVec2(1.0f, 0.0f));
    movement->Process(time);
    EXPECT_EQ(owner.cutOffs, 1);
    EXPECT_TRUE(owner.IsTerminated());
    EXPECT_EQ(movement->m_LoopsDone, 1u);
}

TEST_F(MotionCurveMovementTest, WithoutTerminatingTheEndRepeatsEveryStep)
{
    prototype.m_bTerminateAtEndOfCurve = false;
    auto movement = Fire(CVec2(1.0f, 0.0f));
    movement->Process(time);
    movement->Process(time);
    movement->Process(time);
    EXPECT_EQ(owner.cutOffs, 3);
    EXPECT_EQ(movement->m_LoopsDone, 3u);
    EXPECT_FALSE(owner.IsTerminated());
}

TEST_F(MotionCurveMovementTest, ACurveOfLengthZeroIsLeftInTheStepThatReachesIt)
{
    prototype.AddMotionCurve(CCubicBezier(CVec2(), CVec2(), CVec2(), CVec2()));
    prototype.AddMotionCurve(StraightCurve());
    auto movement = Fire(CVec2(1.0f, 0.0f));
    movement->Process(time);
    EXPECT_EQ(movement->m_CurveIndex, 1u);
    EXPECT_FLOAT_EQ(movement->m_DistanceOnCurve, 0.0f);
    EXPECT_FLOAT_EQ(owner.GetXY().x, 100.0f);
}

TEST_F(MotionCurveMovementTest, TheStartDelayComesFromTheTowersSequence)
{
    struct SCase
    {
        float randomDelay;
        uint32_t seed;
        float delay;
        int waitingSteps;
    };
    // 2023651103 × 48271 mod (2^31 - 1) is 2^30: half the bound.
    const SCase cases[] = {{0.0f, 5u, 0.0f, 0}, {1.0f, 2023651103u, 0.5f, 30}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.randomDelay);
        prototype.ClearCurves();
        prototype.AddMotionCurve(StraightCurve());
        prototype.m_RandomDelay = c.randomDelay;
        world.tower.m_RandomSeed = c.seed;
        owner.SetXY(CVec2());
        auto movement = Fire(CVec2(1.0f, 0.0f));
        EXPECT_NE(world.tower.m_RandomSeed, c.seed);
        EXPECT_FLOAT_EQ(movement->m_StartDelay, c.delay);
        int waited = 0;
        while (owner.GetXY().x == 100.0f && waited < 100)
        {
            movement->Process(time);
            ++waited;
        }
        // The waiting steps (give or take the sum of the step times), then the one that moves.
        EXPECT_NEAR(waited, c.waitingSteps + 1, 1);
    }
}

TEST_F(MotionCurveMovementTest, ExtraLoopsFlyTheChainAgainUnderAFreshProjectileId)
{
    CProjectile::ResetProjIDs();
    CTowerStatModifier loops;
    loops.m_MotionCurveLoops = {2.0f, 0.0f};
    CProjectile dart;
    dart.m_pGameSystemPointers = world.side.bag.get();
    // Numbered by its side, as a clone made for the side is.
    dart.m_ProjectileId = CProjectile::GenerateProjID(world.side.bag.get());
    dart.SetWeapon(world.weapon);
    dart.m_ModifierStack.AddModifier(loops, 0);
    prototype.AddMotionCurve(StraightCurve());
    auto movement = Fire(CVec2(1.0f, 0.0f), &dart);
    const uint32_t firstId = dart.GetProjectileId();

    // A small quib hit on the first pass remembers the id.
    CQuib* red = world.Quib(QT_Red);
    red->RecordProjectileHit(firstId);
    EXPECT_TRUE(red->CheckHit(&dart));

    int steps = 0;
    while (movement->m_LoopsDone == 0 && steps < 100)
    {
        movement->Process(time);
        ++steps;
    }
    EXPECT_EQ(movement->m_LoopsDone, 1u);
    EXPECT_EQ(movement->m_CurveIndex, 0u);
    EXPECT_NE(dart.GetProjectileId(), firstId);
    EXPECT_FALSE(red->CheckHit(&dart));
    EXPECT_FALSE(dart.IsTerminated());

    // The second pass ends the flight.
    while (movement->m_LoopsDone == 1 && steps < 200)
    {
        movement->Process(time);
        ++steps;
    }
    EXPECT_EQ(movement->m_LoopsDone, 2u);
    EXPECT_TRUE(dart.IsTerminated());
}
