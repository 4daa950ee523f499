#include "Game/Objects/Weapons/WeaponTasks/Movements/RotateAroundTowerMovement.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "tests/Game/Objects/Weapons/WeaponTasks/WeaponTaskWorld.h"

namespace
{
class CCircleOwner : public CScriptedTask
{
public:
    CCircleOwner() : CScriptedTask(0, nullptr) {}
    void OnCutOffEnd() override { ++cutOffs; }
    int cutOffs = 0;
};

class RotateAroundTowerMovementTest : public ::testing::Test
{
protected:
    RotateAroundTowerMovementTest()
    {
        owner.SetWeapon(world.weapon);
        world.tower.SetXY(CVec2(200.0f, 100.0f));
        time.fDeltaTime = 1.0f / 60.0f;
        prototype.m_Offset = 40.0f;
        prototype.m_InitialAngle = 90.0f;
        prototype.m_Speed = 180.0f;
        prototype.m_bTerminateOnCompletedRevolution = true;
    }

    std::unique_ptr<CRotateAroundTowerMovement> Fire()
    {
        std::unique_ptr<CRotateAroundTowerMovement> movement(
            static_cast<CRotateAroundTowerMovement*>(prototype.Clone()));
        movement->OnWeaponFired(&owner, nullptr, CVec2(), CVec2(1.0f, 0.0f));
        return movement;
    }

    CWeaponTaskWorld world;
    CCircleOwner owner;
    CRotateAroundTowerMovement prototype;
    SGameTime time;
};
} // namespace

TEST_F(RotateAroundTowerMovementTest, TheOwnerStartsOnTheCircleAtItsInitialAngle)
{
    auto movement = Fire();
    EXPECT_NEAR(owner.GetXY().x, 200.0f, 1e-4f);
    EXPECT_NEAR(owner.GetXY().y, 140.0f, 1e-4f);
}

TEST_F(RotateAroundTowerMovementTest, OneTurnTakesThreeHundredSixtyOverTheSpeed)
{
    struct SCase
    {
        bool mirrored;
        float speed;
        int steps; // the step in which the owner ends
    };
    // Two seconds at 180 a second; a mirrored tower turns the other way from a turn up; a
    // negative speed, or no speed on a mirrored tower, ends in the first step.
    const SCase cases[] = {{false, 180.0f, 120}, {true, 180.0f, 120}, {false, -30.0f, 1}, {true, 0.0f, 1}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mirrored << " " << c.speed);
        world.tower.m_bHandSwitched = c.mirrored;
        prototype.m_Speed = c.speed;
        owner.m_bTerminated = false;
        auto movement = Fire();
        int steps = 0;
        while (!owner.IsTerminated() && steps < 1000)
        {
            movement->Process(time);
            ++steps;
        }
        EXPECT_NEAR(steps, c.steps, 1);
        EXPECT_EQ(owner.cutOffs, 0);
    }
}

TEST_F(RotateAroundTowerMovementTest, AMirroredTowerTurnsClockwise)
{
    for (bool mirrored : {false, true})
    {
        world.tower.m_bHandSwitched = mirrored;
        auto movement = Fire();
        movement->Process(time); // 3 degrees from the top of the circle
        EXPECT_EQ(owner.GetXY().x < 200.0f, !mirrored) << mirrored;
        EXPECT_NEAR(owner.GetXY().y, 100.0f + 40.0f * std::cos(3.0f * 3.1415927f / 180.0f), 1e-3f);
    }
}

TEST_F(RotateAroundTowerMovementTest, TheCircleFollowsTheTowerFromTheNextStep)
{
    prototype.m_Speed = 0.0f;
    prototype.m_bTerminateOnCompletedRevolution = false;
    auto movement = Fire();
    world.tower.SetXY(CVec2(300.0f, 300.0f));
    EXPECT_NEAR(owner.GetXY().x, 200.0f, 1e-4f);
    movement->Process(time);
    EXPECT_NEAR(owner.GetXY().x, 300.0f, 1e-4f);
    EXPECT_NEAR(owner.GetXY().y, 340.0f, 1e-4f);
}

TEST_F(RotateAroundTowerMovementTest, AnOwnerThatLostItsWeaponCutsOffAndEnds)
{
    auto movement = Fire();
    owner.ForgetWeapon();
    movement->Process(time);
    EXPECT_EQ(owner.cutOffs, 1);
    EXPECT_TRUE(owner.IsTerminated());
    // A terminated owner is forgotten.
    movement->Process(time);
    EXPECT_EQ(movement->GetOwner(), nullptr);
}
