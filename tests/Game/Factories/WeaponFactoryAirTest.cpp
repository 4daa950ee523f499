#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/Weapons/WeaponTasks/Harpoon.h"
#include "Game/Objects/Weapons/WeaponTasks/LaunchAircraftTask.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/MotionCurveMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/ReturnToSenderMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/RotateAroundTowerMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/RBELimitedProjectile.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/WeaponTaskWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using json = nlohmann::json;

class WeaponFactoryAirTest : public ::testing::Test
{
protected:
    ~WeaponFactoryAirTest() override { CLogging::DestroySingleton(); }

    // The top-level task of a weapon holding the one task definition; null when it did not read.
    CWeaponTask* Read(const json& task)
    {
        // A file of its own each time: the factory caches definitions by name.
        SWeaponInfo* info = world.Define(CWeaponTaskWorld::Weapon(task), "Read" + std::to_string(++reads));
        if (info == nullptr || info->taskTree->children.empty())
            return nullptr;
        return info->taskTree->children[0]->task.get();
    }
    // A projectile holding the movement.
    static json WithMovement(const json& movement)
    {
        return {{"Type", "Projectile"},
                {"NumPersists", 1},
                {"TerminateOnZeroPersists", true},
                {"CollisionType", "Once"},
                {"Movement", movement}};
    }

    CWeaponTaskWorld world;
    int reads = 0;
};
} // namespace

TEST_F(WeaponFactoryAirTest, AMotionCurveMovementReadsItsScaledSpeedAndItsCurves)
{
    CWeaponTask* task =
        Read(WithMovement({{"Type", "MotionCurve"},
                           {"Speed", 160},
                           {"TerminateAtEndOfCurve", true},
                           {"ScaleCurvesByDirection", false},
                           {"RandomDelay", 0.5},
                           {"AngleOffset", 1.5},
                           {"Curves", {{{0, 0}, {1, 2}, {3, 4}, {5, 6}, {9, 9}}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}}}}));
    ASSERT_NE(task, nullptr);
    auto* movement = dynamic_cast<CMotionCurveMovement*>(task->m_pMovement.get());
    ASSERT_NE(movement, nullptr);
    EXPECT_FLOAT_EQ(movement->m_Speed, 100.0f);
    EXPECT_TRUE(movement->m_bTerminateAtEndOfCurve);
    EXPECT_FALSE(movement->m_bScaleCurvesByDirection);
    EXPECT_TRUE(movement->m_bRotateCurves);
    EXPECT_FLOAT_EQ(movement->m_RandomDelay, 0.5f);
    EXPECT_FLOAT_EQ(movement->m_AngleOffset, 1.5f);
    ASSERT_EQ(movement->m_Curves.size(), 2u);
    // The first four points are the curve; numbers are not scaled.
    EXPECT_FLOAT_EQ(movement->m_Curves[0].controlPoint1.y, 2.0f);
    EXPECT_FLOAT_EQ(movement->m_Curves[0].endPoint.x, 5.0f);
    EXPECT_FLOAT_EQ(movement->m_Curves[1].endPoint.y, 3.0f);
}

TEST_F(WeaponFactoryAirTest, AMalformedOrIncompleteMovementDropsTheTask)
{
    const json movements[] = {
        {{"Type", "MotionCurve"},
         {"Speed", 10},
         {"TerminateAtEndOfCurve", true},
         {"Curves", {{{0, 0}, {1, 1}, {2, 2}}}}},
        {{"Type", "MotionCurve"},
         {"Speed", 10},
         {"TerminateAtEndOfCurve", true},
         {"Curves", {{{0, 0}, 1, {2, 2}, {3, 3}}}}},
        {{"Type", "MotionCurve"}, {"Speed", 10}, {"Curves", json::array()}},
        {{"Type", "ReturnToSender"}, {"Speed", 10}},
        {{"Type", "RotateAroundTower"}, {"Offset", 40}, {"InitialAngle", "up"}, {"Speed", 90}},
    };
    for (const json& movement : movements)
    {
        SCOPED_TRACE(movement.dump());
        CCaptureLog log;
        EXPECT_EQ(Read(WithMovement(movement)), nullptr);
        EXPECT_FALSE(log.lines.empty());
    }
}

TEST_F(WeaponFactoryAirTest, AGrabReadsItsSpeedsAndATargetSizeTightensTheCatch)
{
    for (bool withSize : {false, true})
    {
        SCOPED_TRACE(withSize);
        json movement = {{"Type", "ReturnToSender"}, {"Speed", 160}, {"ReturnSpeed", 80}, {"StartOnTarget", true}};
        if (withSize)
            movement["TargetSize"] = 20;
        CWeaponTask* task = Read(WithMovement(movement));
        ASSERT_NE(task, nullptr);
        auto* grab = dynamic_cast<CReturnToSenderMovement*>(task->m_pMovement.get());
        ASSERT_NE(grab, nullptr);
        EXPECT_FLOAT_EQ(grab->m_Speed, 100.0f);
        EXPECT_FLOAT_EQ(grab->m_ReturnSpeed, 50.0f);
        EXPECT_TRUE(grab->m_bStartOnTarget);
        EXPECT_EQ(grab->m_bHasTargetSize, withSize);
        EXPECT_FLOAT_EQ(grab->m_TargetSize, withSize ? 20.0f : 1.0f);
        EXPECT_FLOAT_EQ(grab->m_CatchRadius, withSize ? 1.0f : 10.0f);
    }
}

TEST_F(WeaponFactoryAirTest, ACircleIsReadInMapUnitsAndDegrees)
{
    CWeaponTask* task = Read(WithMovement({{"Type", "RotateAroundTower"},
                                           {"Offset", 40},
                                           {"InitialAngle", 90},
                                           {"Speed", 180},
                                           {"TerminateOnCompletedRevolution", true}}));
    ASSERT_NE(task, nullptr);
    auto* circle = dynamic_cast<CRotateAroundTowerMovement*>(task->m_pMovement.get());
    ASSERT_NE(circle, nullptr);
    EXPECT_FLOAT_EQ(circle->m_Offset, 40.0f);
    EXPECT_FLOAT_EQ(circle->m_InitialAngle, 90.0f);
    EXPECT_FLOAT_EQ(circle->m_Speed, 180.0f);
    EXPECT_TRUE(circle->m_bTerminateOnCompletedRevolution);
}

TEST_F(WeaponFactoryAirTest, HarpoonsAndRBEProjectilesGetTheirOwnClasses)
{
    json harpoon = WithMovement({{"Type", "Forward"}, {"Speed", 100}});
    harpoon["Type"] = "Harpoon";
    EXPECT_NE(dynamic_cast<CHarpoon*>(Read(harpoon)), nullptr);

    json rbe = WithMovement({{"Type", "Forward"}, {"Speed", 100}});
    rbe["Type"] = "RBEProjectile";
    rbe["MaxRBE"] = 70;
    rbe["MinRequiredPathTraversal"] = 0.25;
    rbe["TargetingFilter"] = {{"Exclude", {{"QuibType", "Lead"}}}};
    auto* projectile = dynamic_cast<CRBELimitedProjectile*>(Read(rbe));
    ASSERT_NE(projectile, nullptr);
    EXPECT_EQ(projectile->m_MaxRBE, 70u);
    EXPECT_FLOAT_EQ(projectile->m_MinRequiredPathTraversal, 0.25f);
    ASSERT_EQ(projectile->m_TargetingFilter.GetTerms().size(), 1u);
    EXPECT_EQ(projectile->m_TargetingFilter.GetTerms()[0].mode, 1u);
    // The projectile's own keys were read after its filter.
    EXPECT_EQ(projectile->m_NumPersists, 1);

    // Absent, the budget is 0.
    rbe.erase("MaxRBE");
    projectile = dynamic_cast<CRBELimitedProjectile*>(Read(rbe));
    ASSERT_NE(projectile, nullptr);
    EXPECT_EQ(projectile->m_MaxRBE, 0u);
}

TEST_F(WeaponFactoryAirTest, ALaunchReadsItsAircraftAndPath)
{
    auto* launch =
        dynamic_cast<CLaunchAircraftTask*>(Read({{"Type", "LaunchAircraft"},
                                                 {"Aircraft", "AcePlane.tower"},
                                                 {"PathIndex", 2},
                                                 {"MaxAircraft", 3},
                                                 {"EvenlySpace", true},
                                                 {"ResetToIdle", true},
                                                 {"PathOrigin", {0.5, 0.25}},
                                                 {"Path", {{{0.1, 0.2}, {0.3, 0.4}}, {{0.5, 0.6}, {0.7, 0.8}}}}}));
    ASSERT_NE(launch, nullptr);
    EXPECT_EQ(launch->m_Aircraft, "AcePlane.tower");
    EXPECT_EQ(launch->m_PathIndex, 2);
    EXPECT_EQ(launch->m_MaxAircraft, 3);
    EXPECT_TRUE(launch->m_bEvenlySpace);
    EXPECT_TRUE(launch->m_bResetToIdle);
    EXPECT_FALSE(launch->m_bUseTargetPath);
    EXPECT_TRUE(launch->m_bHasPathOrigin);
    EXPECT_FLOAT_EQ(launch->m_PathOrigin.y, 0.25f);
    EXPECT_TRUE(launch->m_bHasPath);
    ASSERT_EQ(launch->m_Path.size(), 2u);
    EXPECT_FLOAT_EQ(launch->m_Path[1].first.y, 0.6f);
    EXPECT_FLOAT_EQ(launch->m_Path[1].second.x, 0.7f);

    // Only the aircraft's name is required.
    auto* plain =
        dynamic_cast<CLaunchAircraftTask*>(Read({{"Type", "LaunchAircraft"}, {"Aircraft", "AcePlane.tower"}}));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_MaxAircraft, -1);
    EXPECT_FALSE(plain->m_bHasPathOrigin);
    EXPECT_FALSE(plain->m_bHasPath);
    CCaptureLog log;
    EXPECT_EQ(Read({{"Type", "LaunchAircraft"}, {"PathIndex", 1}}), nullptr);
    EXPECT_EQ(Read({{"Type", "LaunchAircraft"}, {"Aircraft", "AcePlane.tower"}, {"Path", {{{0.1, 0.2}}}}}), nullptr);
}
