#include "Game/Objects/Weapons/WeaponTasks/Movements/MoveToTouchMovement.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "tests/Game/Objects/Towers/TowerTestWorld.h"
#include "tests/Game/Objects/Weapons/WeaponTaskTestSupport.h"

namespace
{
class MoveToTouchMovementTest : public ::testing::Test
{
protected:
    MoveToTouchMovementTest()
    {
        // The screen of 480 × 320 whose centre a fresh movement aims at.
        CGlobalVariables::Instance()->screenWidth = 480;
        CGlobalVariables::Instance()->screenHeight = 320;
        movement = std::make_unique<CMoveToTouchMovement>();
        movement->m_Speed = 600.0f;
        owner.m_pGameSystemPointers = &world.pointers;
        tower = world.PlaceTower(CVec2(100.0f, 100.0f), {});
        owner.SetUserTower(tower);
        world.towers.m_SendTargetChange = [this](const SOpponentTargetPositionChanged& change)
        { sent.push_back(change); };
    }
    ~MoveToTouchMovementTest() override { owner.SetUserTower(nullptr); }

    void Fire(const CVec2& from)
    {
        owner.SetXY(from);
        movement->OnWeaponFired(&owner, nullptr, from, CVec2(0.0f, -1.0f));
    }
    void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            movement->Process(CTowerTestWorld::Step());
    }

    CTowerTestWorld world;
    CScriptedTask owner{0, nullptr};
    CBaseTower* tower = nullptr;
    std::unique_ptr<CMoveToTouchMovement> movement;
    std::vector<SOpponentTargetPositionChanged> sent;
};
} // namespace

TEST_F(MoveToTouchMovementTest, WithNoPointerHeldItFliesToTheScreenCentre)
{
    Fire(CVec2(0.0f, 160.0f));
    Step(30);
    EXPECT_FLOAT_EQ(owner.GetXY().x, 240.0f);
    EXPECT_FLOAT_EQ(owner.GetXY().y, 160.0f);
    Step(1);
    EXPECT_FLOAT_EQ(owner.GetXY().x, 240.0f) << "an owner at the point does not move";
    EXPECT_FALSE(owner.IsTerminated());
    EXPECT_TRUE(sent.empty());
}

TEST_F(MoveToTouchMovementTest, AHeldPointerSteersAndItsXIsCappedAt480)
{
    Fire(CVec2(400.0f, 100.0f));
    world.towers.RecordStepPointer(true, CVec2(500.0f, 100.0f));
    Step(1);
    EXPECT_FLOAT_EQ(movement->m_TargetPoint.x, 480.0f);
    EXPECT_FLOAT_EQ(owner.GetXY().x, 410.0f);
}

TEST_F(MoveToTouchMovementTest, AfterTheReleaseItReachesTheLastPointAndStays)
{
    Fire(CVec2(0.0f, 0.0f));
    world.towers.RecordStepPointer(true, CVec2(100.0f, 0.0f));
    Step(1);
    world.towers.RecordStepPointer(false, CVec2(300.0f, 300.0f));
    Step(20);
    EXPECT_FLOAT_EQ(owner.GetXY().x, 100.0f);
    EXPECT_FLOAT_EQ(owner.GetXY().y, 0.0f);
}

TEST_F(MoveToTouchMovementTest, TheLocalSideReportsEachNewPointRelativeToTheTowerOnce)
{
    Fire(CVec2(0.0f, 0.0f));
    world.towers.RecordStepPointer(true, CVec2(130.0f, 90.0f));
    Step(3);
    world.towers.RecordStepPointer(true, CVec2(140.0f, 90.0f));
    Step(1);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].towerId, tower->m_Id);
    EXPECT_FLOAT_EQ(sent[0].position.x, 30.0f);
    EXPECT_FLOAT_EQ(sent[0].position.y, -10.0f);
    EXPECT_FLOAT_EQ(sent[1].position.x, 40.0f);
}

TEST_F(MoveToTouchMovementTest, TheOpponentsCopySteersByThePointsItIsSentAndReportsNothing)
{
    world.towers.SetIsRemote(true);
    Fire(CVec2(0.0f, 0.0f));
    SOpponentTargetPositionChanged change;
    change.towerId = tower->m_Id;
    change.position = CVec2(20.0f, 0.0f);
    world.towers.ApplyReceivedTargetChange(change);
    Step(60);
    EXPECT_FLOAT_EQ(owner.GetXY().x, 120.0f);
    EXPECT_FLOAT_EQ(owner.GetXY().y, 100.0f);
    EXPECT_TRUE(sent.empty());
}

TEST_F(MoveToTouchMovementTest, WithoutAHudNothingIsBlockedAndTheBlockCountNeverGoesNegative)
{
    Fire(CVec2());
    EXPECT_EQ(movement->m_pHudScreen, nullptr);
    movement.reset();
    CGameHudScreen hud("GameHudScreen", nullptr);
    hud.ChangeBlockTowerSelectionCount(1);
    hud.ChangeBlockTowerSelectionCount(1);
    EXPECT_TRUE(hud.IsTowerSelectionBlocked());
    hud.ChangeBlockTowerSelectionCount(-1);
    EXPECT_TRUE(hud.IsTowerSelectionBlocked());
    hud.ChangeBlockTowerSelectionCount(-3);
    EXPECT_EQ(hud.GetBlockTowerSelectionCount(), 0);
    EXPECT_FALSE(hud.IsTowerSelectionBlocked());
}

TEST_F(MoveToTouchMovementTest, AMovementHoldingAHudBlockReleasesItWhenItGoes)
{
    CGameHudScreen hud("GameHudScreen", nullptr);
    movement->m_pHudScreen = &hud;
    hud.ChangeBlockTowerSelectionCount(1);
    std::unique_ptr<CWeaponTaskMovement> copy(movement->Clone());
    EXPECT_EQ(hud.GetBlockTowerSelectionCount(), 2);
    copy.reset();
    EXPECT_EQ(hud.GetBlockTowerSelectionCount(), 1);
    movement.reset();
    EXPECT_FALSE(hud.IsTowerSelectionBlocked());
}
