#include "Game/Objects/Weapons/WeaponTasks/Movements/ReturnToSenderMovement.h"

#include <memory>

#include <gtest/gtest.h>

#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/WeaponTaskWorld.h"

namespace
{
// A projectile that counts its cut-offs and hits.
class CGrabOwner : public CProjectile
{
public:
    void OnCutOffEnd() override { ++cutOffs; }
    void OnCollision(CQuib* quib) override
    {
        ++hits;
        CProjectile::OnCollision(quib);
    }
    int cutOffs = 0;
    int hits = 0;
};

class ReturnToSenderMovementTest : public ::testing::Test
{
protected:
    ReturnToSenderMovementTest()
    {
        Renew();
        time.fDeltaTime = 1.0f / 60.0f;
        prototype.m_Speed = 600.0f;       // 10 a step
        prototype.m_ReturnSpeed = 420.0f; // 7 a step
    }

    // A fresh owner for the next grab (a projectile ends only once).
    void Renew()
    {
        owner = std::make_unique<CGrabOwner>();
        owner->m_pGameSystemPointers = world.side.bag.get();
        owner->m_NumPersists = -1;
    }

    // A clone of the prototype fired from the origin, as the projectile does: placed first.
    std::unique_ptr<CReturnToSenderMovement> Fire(CQuib* target, CVec2 aim = CVec2(1.0f, 0.0f))
    {
        std::unique_ptr<CReturnToSenderMovement> movement(static_cast<CReturnToSenderMovement*>(prototype.Clone()));
        owner->FireAt(target, CVec2(), aim);
        movement->OnWeaponFired(owner.get(), target, CVec2(), aim);
        return movement;
    }
    // Steps until the owner ends; the steps taken.
    int RunToEnd(CReturnToSenderMovement& movement, CQuib* quib = nullptr)
    {
        int steps = 0;
        while (!owner->IsTerminated() && steps < 500)
        {
            const CVec2 before = owner->GetXY();
            const CVec2 quibBefore = quib != nullptr ? quib->GetXY() : CVec2();
            const bool pulling = movement.m_bReturning;
            movement.Process(time);
            ++steps;
            // The pulled quib moves exactly with the owner, but for the last step's landing.
            if (quib != nullptr && pulling && !owner->IsTerminated())
            {
                EXPECT_NEAR(quib->GetXY().x - quibBefore.x, owner->GetXY().x - before.x, 1e-4f);
                EXPECT_NEAR(quib->GetXY().y - quibBefore.y, owner->GetXY().y - before.y, 1e-4f);
            }
        }
        return steps;
    }

    CWeaponTaskWorld world;
    std::unique_ptr<CGrabOwner> owner;
    CReturnToSenderMovement prototype;
    SGameTime time;
};
} // namespace

TEST_F(ReturnToSenderMovementTest, WithoutATargetTheOwnerEndsInItsFirstStep)
{
    auto movement = Fire(nullptr);
    EXPECT_FALSE(owner->IsTerminated());
    movement->Process(time);
    EXPECT_TRUE(owner->IsTerminated());
    EXPECT_EQ(owner->cutOffs, 0);
}

TEST_F(ReturnToSenderMovementTest, TheGrabCatchesThePullsBackAndLandsTheQuibOnTheOrigin)
{
    CQuib* red = world.Quib(QT_Red);
    red->SetXY(CVec2(45.0f, 0.0f));
    auto movement = Fire(red, CVec2(0.0f, 3.0f));
    // Held from the firing on.
    EXPECT_TRUE(red->m_bHoldMovementByTask);
    // The owner re-aims at the quib whatever the aim: 10, 20, 30, then caught within 10.
    movement->Process(time);
    EXPECT_NEAR(owner->GetXY().x, 10.0f, 1e-4f);
    EXPECT_NEAR(owner->GetXY().y, 0.0f, 1e-4f);
    movement->Process(time);
    movement->Process(time);
    EXPECT_FALSE(movement->m_bReturning);
    movement->Process(time);
    EXPECT_TRUE(movement->m_bReturning);
    EXPECT_EQ(red->m_DrawLayer, 4u);
    EXPECT_FLOAT_EQ(red->GetXY().x, 45.0f);

    RunToEnd(*movement, red);
    EXPECT_TRUE(owner->IsTerminated());
    EXPECT_EQ(owner->cutOffs, 1);
    // Whatever the last step's overshoot, the quib is exactly on the origin.
    EXPECT_FLOAT_EQ(red->GetXY().x, 0.0f);
    EXPECT_FLOAT_EQ(red->GetXY().y, 0.0f);
    EXPECT_LE(owner->GetXY().x, 0.0f);
}

TEST_F(ReturnToSenderMovementTest, ANearQuibIsCaughtAtOnceUnlessTheCatchIsTight)
{
    struct SCase
    {
        bool targetSize;
        bool caughtFirstStep;
    };
    for (const SCase c : {SCase{false, true}, SCase{true, false}})
    {
        SCOPED_TRACE(c.targetSize);
        prototype.m_bHasTargetSize = c.targetSize;
        prototype.m_CatchRadius = c.targetSize ? 1.0f : 10.0f;
        prototype.m_Speed = 60.0f; // 1 a step
        Renew();
        CQuib* red = world.Quib(QT_Red);
        red->SetXY(CVec2(5.0f, 0.0f));
        auto movement = Fire(red);
        movement->Process(time);
        EXPECT_EQ(movement->m_bReturning, c.caughtFirstStep);
        if (!c.caughtFirstStep)
        {
            // Within one unit of the quib in the fourth step.
            for (int i = 0; i < 2; ++i)
                movement->Process(time);
            EXPECT_FALSE(movement->m_bReturning);
            movement->Process(time);
            EXPECT_TRUE(movement->m_bReturning);
        }
    }
}

TEST_F(ReturnToSenderMovementTest, ATargetSizeEndsTheReturnThatFarFromTheOrigin)
{
    prototype.m_bHasTargetSize = true;
    prototype.m_TargetSize = 20.0f;
    prototype.m_CatchRadius = 1.0f;
    CQuib* red = world.Quib(QT_Red);
    red->SetXY(CVec2(100.0f, 0.0f));
    auto movement = Fire(red);
    RunToEnd(*movement, red);
    EXPECT_EQ(owner->cutOffs, 1);
    EXPECT_LE(owner->GetXY().x, 20.0f);
    EXPECT_GT(owner->GetXY().x, 13.0f); // one step of 7 before it was still beyond 20
    EXPECT_FLOAT_EQ(red->GetXY().x, owner->GetXY().x);
}

TEST_F(ReturnToSenderMovementTest, StartingOnTheTargetHitsItOnceAndReturnsWithoutTheCutOff)
{
    prototype.m_bStartOnTarget = true;
    CQuib* red = world.Quib(QT_Red);
    red->SetXY(CVec2(50.0f, 30.0f));
    auto movement = Fire(red);
    EXPECT_EQ(owner->hits, 1);
    EXPECT_FLOAT_EQ(owner->GetXY().x, 50.0f);
    EXPECT_TRUE(movement->m_bReturning);
    // Back at the return speed.
    movement->Process(time);
    EXPECT_NEAR(std::hypot(owner->GetXY().x - 50.0f, owner->GetXY().y - 30.0f), 7.0f, 1e-3f);
    RunToEnd(*movement, red);
    EXPECT_TRUE(owner->IsTerminated());
    EXPECT_EQ(owner->cutOffs, 0);
    EXPECT_EQ(owner->hits, 1);
    EXPECT_FLOAT_EQ(red->GetXY().x, 0.0f);
}

TEST_F(ReturnToSenderMovementTest, OnlyAPulledBlimpTurnsToFaceTheWayBack)
{
    prototype.m_bTargetShouldFaceWeapon = true;
    prototype.m_bStartOnTarget = true;
    for (uint32_t type : {static_cast<uint32_t>(QT_ZEZU), static_cast<uint32_t>(QT_Red)})
    {
        SCOPED_TRACE(type);
        Renew();
        CQuib* quib = world.Quib(type);
        quib->SetXY(CVec2(0.0f, -40.0f));
        quib->SetAngle(12.0f);
        auto movement = Fire(quib);
        // The way back is +y: 90 degrees, plus 90.
        EXPECT_FLOAT_EQ(quib->GetAngle(), type == QT_ZEZU ? 180.0f : 12.0f);
        movement->Process(time);
        EXPECT_FLOAT_EQ(quib->GetAngle(), type == QT_ZEZU ? 180.0f : 12.0f);
    }
}

TEST_F(ReturnToSenderMovementTest, TheTargetsPopOrEscapeOrUpgradeEndsTheGrabAtOnce)
{
    for (int which = 0; which < 3; ++which)
    {
        SCOPED_TRACE(which);
        Renew();
        CQuib* red = world.Quib(QT_Red);
        CQuib* other = world.Quib(QT_Red);
        red->SetXY(CVec2(45.0f, 0.0f));
        auto movement = Fire(red);
        for (int i = 0; i < 5; ++i)
            movement->Process(time);
        ASSERT_TRUE(movement->m_bReturning);
        CEventManager* events = world.side.bag->m_pEventManager;
        // Another quib's event changes nothing.
        events->SendEvent(std::make_unique<CQuibPoppedEvent>(other, nullptr, true));
        EXPECT_FALSE(owner->IsTerminated());
        if (which == 0)
        {
            events->SendEvent(std::make_unique<CQuibPoppedEvent>(red, other, false));
        }
        else if (which == 1)
        {
            events->SendEvent(std::make_unique<CQuibEscapedEvent>(red));
        }
        else
        {
            events->SendEvent(std::make_unique<CQuibUpgradedEvent>(red, other));
        }
        EXPECT_TRUE(owner->IsTerminated());
        EXPECT_EQ(movement->m_pTarget, nullptr);
        // The children are not pulled.
        const CVec2 at = other->GetXY();
        movement->Process(time);
        EXPECT_FLOAT_EQ(other->GetXY().x, at.x);
        EXPECT_EQ(owner->cutOffs, 0);
    }
}

TEST_F(ReturnToSenderMovementTest, AQuibTheSideLetGoOfIsNeverTouchedAgain)
{
    CQuib* red = world.Quib(QT_Red);
    red->SetXY(CVec2(45.0f, 0.0f));
    auto movement = Fire(red);
    movement->Process(time);
    // The side cleared the owner's pointer to a quib removed without an event.
    *owner->GetTargetPointer() = nullptr;
    movement->Process(time);
    EXPECT_TRUE(owner->IsTerminated());
    EXPECT_EQ(movement->m_pTarget, nullptr);
}
