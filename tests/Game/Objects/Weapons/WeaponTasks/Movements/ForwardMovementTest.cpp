#include "Game/Objects/Weapons/WeaponTasks/Movements/ForwardMovement.h"

#include <memory>

#include <gtest/gtest.h>

#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Weapons/TowerStatModifier.h"
#include "tests/Game/Objects/Weapons/WeaponTaskTestSupport.h"

namespace
{
// An owner that counts the cut-offs it is told of.
class CCutOffCounter : public CScriptedTask
{
public:
    CCutOffCounter() : CScriptedTask(0, nullptr) {}
    void OnCutOffEnd() override { ++cutOffs; }
    int cutOffs = 0;
};

class ForwardMovementTest : public ::testing::Test
{
protected:
    ForwardMovementTest()
    {
        owner.m_pGameSystemPointers = side.bag.get();
        time.fDeltaTime = 1.0f / 60.0f;
        movement.m_Speed = 100.0f;
    }

    void Fire(CVec2 direction, CVec2 position = CVec2())
    {
        movement.OnWeaponFired(&owner, nullptr, position, direction);
    }

    STaskSide side;
    CCutOffCounter owner;
    CForwardMovement movement;
    SGameTime time;
};
} // namespace

TEST_F(ForwardMovementTest, MovesItsSpeedTimesTheStepAlongTheNormalisedAim)
{
    Fire(CVec2(3.0f, 4.0f), CVec2(10.0f, 20.0f));
    EXPECT_FLOAT_EQ(owner.GetXY().x, 10.0f);
    movement.Process(time);
    EXPECT_NEAR(owner.GetXY().x, 11.0f, 1e-4f);
    EXPECT_NEAR(owner.GetXY().y, 21.3333f, 1e-4f);
    EXPECT_NEAR(movement.m_DistanceTravelled, 1.6667f, 1e-4f);
}

TEST_F(ForwardMovementTest, TheTowersSpeedModifierAppliesToEveryStep)
{
    CTowerStatModifier faster;
    faster.m_ProjectileSpeed = {2.0f, 0.0f};
    owner.m_ModifierStack.AddModifier(faster, 0);
    Fire(CVec2(1.0f, 0.0f));
    movement.Process(time);
    EXPECT_NEAR(owner.GetXY().x, 3.3333f, 1e-4f);
}

TEST_F(ForwardMovementTest, DecayShortensEveryStepAndTheDistanceConverges)
{
    movement.m_SpeedDecay = 0.5f;
    movement.m_CutOffDistance = 4.0f; // beyond the limit of 2 × 1.6667
    Fire(CVec2(1.0f, 0.0f));
    movement.Process(time);
    const float first = owner.GetXY().x;
    movement.Process(time);
    EXPECT_NEAR(owner.GetXY().x - first, first / 2.0f, 1e-5f);
    for (int i = 0; i < 100; ++i)
        movement.Process(time);
    EXPECT_NEAR(movement.m_DistanceTravelled, 2.0f * 100.0f / 60.0f, 1e-3f);
    EXPECT_EQ(owner.cutOffs, 0);
    EXPECT_FALSE(owner.IsTerminated());
}

TEST_F(ForwardMovementTest, CutOffsOfZeroOrLessNeverHappen)
{
    for (float cutOff : {0.0f, -1.0f})
    {
        CCutOffCounter task;
        CForwardMovement forward;
        forward.m_Speed = 6000.0f;
        forward.m_CutOffDistance = cutOff;
        forward.OnWeaponFired(&task, nullptr, CVec2(), CVec2(1.0f, 0.0f));
        for (int i = 0; i < 10; ++i)
            forward.Process(time);
        EXPECT_EQ(task.cutOffs, 0) << cutOff;
        EXPECT_FALSE(task.IsTerminated()) << cutOff;
    }
}

TEST_F(ForwardMovementTest, TheCutOffEndsTheOwnerOrRepeatsEveryStepWhenItMustNot)
{
    movement.m_CutOffDistance = 3.0f;
    Fire(CVec2(1.0f, 0.0f));
    movement.Process(time);
    EXPECT_EQ(owner.cutOffs, 0);
    movement.Process(time);
    EXPECT_EQ(owner.cutOffs, 1);
    EXPECT_TRUE(owner.IsTerminated());

    CCutOffCounter kept;
    CForwardMovement going;
    going.m_Speed = 100.0f;
    going.m_CutOffDistance = 3.0f;
    going.m_bTerminateOnCutOffEnd = false;
    going.OnWeaponFired(&kept, nullptr, CVec2(), CVec2(1.0f, 0.0f));
    for (int i = 0; i < 4; ++i)
        going.Process(time);
    EXPECT_EQ(kept.cutOffs, 3) << "told again on every step past the cut-off";
    EXPECT_FALSE(kept.IsTerminated());
}

TEST_F(ForwardMovementTest, AFixedDirectionWinsOverTheAim)
{
    movement.m_Direction = CVec2(0.0f, 2.0f);
    movement.m_bHasDirection = true;
    Fire(CVec2(1.0f, 0.0f));
    movement.Process(time);
    EXPECT_FLOAT_EQ(owner.GetXY().x, 0.0f);
    EXPECT_NEAR(owner.GetXY().y, 1.6667f, 1e-4f);
}

TEST_F(ForwardMovementTest, AZeroAimNeverMoves)
{
    Fire(CVec2(0.0f, 0.0f), CVec2(5.0f, 5.0f));
    movement.Process(time);
    EXPECT_FLOAT_EQ(owner.GetXY().x, 5.0f);
    EXPECT_FLOAT_EQ(owner.GetXY().y, 5.0f);
}

TEST_F(ForwardMovementTest, AnEndedOwnerIsNotMoved)
{
    Fire(CVec2(1.0f, 0.0f));
    owner.Terminate();
    movement.Process(time);
    EXPECT_FLOAT_EQ(owner.GetXY().x, 0.0f);
}

TEST_F(ForwardMovementTest, KeepOnScreenBouncesOffTheSidesMarginsOfTheMapArea)
{
    // The area of the map is 0 to 200 by 0 to 100; side 0 keeps 10 off the right edge, side 1
    // off the left, and both 30 off the top.
    struct SCase
    {
        int side;
        CVec2 from;
        CVec2 aim;
        CVec2 to;
        CVec2 direction;
    };
    const SCase cases[] = {
        {0, {189.0f, 50.0f}, {1.0f, 0.0f}, {190.0f, 50.0f}, {-1.0f, 0.0f}},
        {1, {199.0f, 50.0f}, {1.0f, 0.0f}, {200.0f, 50.0f}, {-1.0f, 0.0f}},
        {1, {11.0f, 50.0f}, {-1.0f, 0.0f}, {10.0f, 50.0f}, {1.0f, 0.0f}},
        {0, {50.0f, 31.0f}, {0.0f, -1.0f}, {50.0f, 30.0f}, {0.0f, 1.0f}},
    };
    for (const SCase& test : cases)
    {
        STaskSide world;
        // No level files: only the bounds are of interest.
        world.bag->m_pMap->Load("none", CMap::LoadFlag_NewGame, {0.0f, 200.0f, 0.0f, 100.0f}, CMap::Side_Left, false);
        world.bag->m_pGameProfile->m_PlayerIndex = test.side;
        CCutOffCounter task;
        task.m_pGameSystemPointers = world.bag.get();
        CForwardMovement bouncing;
        bouncing.m_Speed = 120.0f; // 2 a step
        bouncing.m_bKeepOnScreen = true;
        bouncing.OnWeaponFired(&task, nullptr, test.from, test.aim);
        bouncing.Process(time);
        EXPECT_FLOAT_EQ(task.GetXY().x, test.to.x) << test.side;
        EXPECT_FLOAT_EQ(task.GetXY().y, test.to.y) << test.side;
        EXPECT_FLOAT_EQ(bouncing.m_Direction.x, test.direction.x);
        EXPECT_FLOAT_EQ(bouncing.m_Direction.y, test.direction.y);
        EXPECT_NEAR(bouncing.m_DistanceTravelled, 2.0f, 1e-5f) << "the step counts before the clamp";
    }
}

TEST_F(ForwardMovementTest, ACloneCopiesEveryValue)
{
    movement.m_SpeedDecay = 0.9f;
    movement.m_CutOffDistance = 50.0f;
    movement.m_bKeepOnScreen = true;
    movement.m_bTerminateOnCutOffEnd = false;
    movement.m_Direction = CVec2(0.0f, 1.0f);
    movement.m_bHasDirection = true;
    std::unique_ptr<CWeaponTaskMovement> copy(movement.Clone());
    const auto& clone = dynamic_cast<const CForwardMovement&>(*copy);
    EXPECT_EQ(clone.GetMovementType(), static_cast<uint32_t>(CWeaponTaskMovement::eMovement_Forward));
    EXPECT_FLOAT_EQ(clone.m_Speed, 100.0f);
    EXPECT_FLOAT_EQ(clone.m_SpeedDecay, 0.9f);
    EXPECT_FLOAT_EQ(clone.m_CutOffDistance, 50.0f);
    EXPECT_TRUE(clone.m_bKeepOnScreen);
    EXPECT_FALSE(clone.m_bTerminateOnCutOffEnd);
    EXPECT_TRUE(clone.m_bHasDirection);
    EXPECT_FLOAT_EQ(clone.m_Direction.y, 1.0f);
}
