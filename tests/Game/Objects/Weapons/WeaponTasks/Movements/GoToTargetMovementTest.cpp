#include "Game/Objects/Weapons/WeaponTasks/Movements/GoToTargetMovement.h"

#include <gtest/gtest.h>

#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "tests/Game/Objects/Towers/TowerTestWorld.h"

namespace
{
// An owner that counts the cut-offs it is told of.
class CArrivalCounter : public CProjectile
{
public:
    void OnCutOffEnd() override { ++cutOffs; }
    int cutOffs = 0;
};

class GoToTargetMovementTest : public ::testing::Test
{
protected:
    GoToTargetMovementTest()
    {
        owner.m_pGameSystemPointers = &world.pointers;
        movement.m_Speed = 100.0f;
        movement.m_NextTargetRange = 50.0f;
    }
    void Fire(CQuib* target, const CVec2& from)
    {
        owner.SetXY(from);
        movement.OnWeaponFired(&owner, target, from, CVec2(1.0f, 0.0f));
    }

    CTowerTestWorld world;
    CArrivalCounter owner;
    CGoToTargetMovement movement;
};
} // namespace

TEST_F(GoToTargetMovementTest, FliesStraightToWhereTheTargetStoodAndEndsThere)
{
    CQuib* quib = world.PlaceQuib(CVec2(130.0f, 140.0f), 10.0f);
    Fire(quib, CVec2(100.0f, 100.0f));
    quib->SetXY(CVec2(400.0f, 400.0f)); // the point does not follow the quib
    for (int i = 0; i < 29; ++i)
        movement.Process(CTowerTestWorld::Step());
    EXPECT_NEAR(owner.GetXY().x, 129.0f, 0.01f);
    EXPECT_NEAR(owner.GetXY().y, 138.667f, 0.01f);
    movement.Process(CTowerTestWorld::Step());
    EXPECT_FLOAT_EQ(owner.GetXY().x, 130.0f) << "the last step lands on the point";
    EXPECT_FALSE(owner.IsTerminated());
    movement.Process(CTowerTestWorld::Step());
    EXPECT_EQ(owner.cutOffs, 1);
    EXPECT_TRUE(owner.IsTerminated());
}

TEST_F(GoToTargetMovementTest, WithoutATargetItFliesToTheMapsOrigin)
{
    Fire(nullptr, CVec2(0.5f, 0.0f));
    movement.Process(CTowerTestWorld::Step());
    EXPECT_FLOAT_EQ(owner.GetXY().x, 0.0f);
    movement.Process(CTowerTestWorld::Step());
    EXPECT_TRUE(owner.IsTerminated());
}

TEST_F(GoToTargetMovementTest, AnOwnerWithinTheArrivalDistanceEndsWithoutMoving)
{
    CQuib* quib = world.PlaceQuib(CVec2(100.0f, 100.0f), 10.0f);
    Fire(quib, CVec2(100.03f, 100.0f));
    movement.Process(CTowerTestWorld::Step());
    EXPECT_FLOAT_EQ(owner.GetXY().x, 100.03f);
    EXPECT_TRUE(owner.IsTerminated());
}

TEST_F(GoToTargetMovementTest, AHitMovesThePointToTheNearestQuibNotYetHit)
{
    CQuib* first = world.PlaceQuib(CVec2(100.0f, 100.0f), 10.0f);
    CQuib* hitBefore = world.PlaceQuib(CVec2(105.0f, 100.0f), 11.0f);
    CQuib* next = world.PlaceQuib(CVec2(100.0f, 120.0f), 12.0f);
    world.PlaceQuib(CVec2(100.0f, 135.0f), 13.0f);
    hitBefore->RecordProjectileHit(owner.GetProjectileId());
    first->RecordProjectileHit(owner.GetProjectileId());
    Fire(first, CVec2(100.0f, 100.0f));
    const CQuibTargetingFilter* own = world.quibs.m_pCurrentFilter;
    movement.OnCollision(first);
    EXPECT_FLOAT_EQ(movement.m_TargetPoint.x, next->GetXY().x);
    EXPECT_FLOAT_EQ(movement.m_TargetPoint.y, next->GetXY().y);
    EXPECT_EQ(world.quibs.m_pCurrentFilter, own) << "the manager's filter is back";
}

TEST_F(GoToTargetMovementTest, AHitWithNothingLeftInRangeEndsTheOwnerOnlyWhenAsked)
{
    struct SCase
    {
        float range;
        bool destroy;
        bool ends;
    };
    for (const SCase& row : {SCase{50.0f, false, false}, SCase{50.0f, true, true}, SCase{0.0f, true, true}})
    {
        CTowerTestWorld local;
        CArrivalCounter shot;
        shot.m_pGameSystemPointers = &local.pointers;
        CQuib* quib = local.PlaceQuib(CVec2(10.0f, 10.0f), 1.0f);
        quib->RecordProjectileHit(shot.GetProjectileId());
        CGoToTargetMovement bounce;
        bounce.m_NextTargetRange = row.range;
        bounce.m_bDestroyWhenNoTarget = row.destroy;
        bounce.OnWeaponFired(&shot, quib, CVec2(), CVec2());
        const CVec2 before = bounce.m_TargetPoint;
        bounce.OnCollision(quib);
        EXPECT_EQ(shot.IsTerminated(), row.ends) << row.range << " " << row.destroy;
        EXPECT_EQ(bounce.m_TargetPoint, before);
    }
}

TEST_F(GoToTargetMovementTest, AnOwnerAlreadyEndedIsForgotten)
{
    Fire(nullptr, CVec2(5.0f, 5.0f));
    owner.Terminate();
    movement.Process(CTowerTestWorld::Step());
    EXPECT_EQ(movement.GetOwner(), nullptr);
}
