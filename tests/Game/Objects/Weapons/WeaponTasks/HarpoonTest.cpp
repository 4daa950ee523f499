#include "Game/Objects/Weapons/WeaponTasks/Harpoon.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "Game/Objects/Weapons/WeaponTasks/Movements/ReturnToSenderMovement.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/WeaponTaskWorld.h"

namespace
{
class HarpoonTest : public ::testing::Test
{
public:
    HarpoonTest() { CProjectile::ResetProjIDs(); }

    // A harpoon whose flight is the grab, with a damage child for the quib at the end.
    static nlohmann::json Definition(int persists = -1)
    {
        return {{"Type", "Harpoon"},
                {"NumPersists", persists},
                {"TerminateOnZeroPersists", true},
                {"CollisionType", "Once"},
                {"DrawLayer", "Text"},
                {"TasksToProcessOnTerminate", {0}},
                {"Movement", {{"Type", "ReturnToSender"}, {"Speed", 960}, {"ReturnSpeed", 480}}},
                {"Tasks", {CWeaponTaskWorld::Damage(5)}}};
    }

protected:
    CHarpoon* Launch(CQuib* target, const nlohmann::json& definition = Definition())
    {
        EXPECT_NE(world.Define(CWeaponTaskWorld::Weapon(definition)), nullptr);
        tWeaponTaskList tasks = world.Fire();
        EXPECT_EQ(tasks.size(), 1u);
        auto* fired = dynamic_cast<CHarpoon*>(tasks.front().get());
        world.side.tasks->Add(std::move(tasks.front()));
        fired->FireAt(target, CVec2(), CVec2(1.0f, 0.0f));
        return fired;
    }
    size_t TaskCount() const { return world.side.tasks->GetObjects().size(); }

    CWeaponTaskWorld world;
};
} // namespace

TEST_F(HarpoonTest, TheGrabPullsTheQuibHomeAndTheChildrenActOnItThere)
{
    CQuib* red = world.Quib(QT_Red, 3.0f);
    red->SetXY(CVec2(100.0f, 0.0f));
    CHarpoon* harpoon = Launch(red);
    ASSERT_NE(harpoon, nullptr);
    EXPECT_EQ(harpoon->m_pHarpoonTarget, red);
    EXPECT_TRUE(red->m_bHoldMovementByTask);
    int steps = 0;
    while (!harpoon->IsTerminated() && steps < 200)
    {
        harpoon->Process(world.side.time);
        ++steps;
    }
    EXPECT_TRUE(harpoon->IsTerminated());
    EXPECT_FLOAT_EQ(red->GetXY().x, 0.0f);
    // The child hit the quib at the end of the flight: it popped, for the harpoon's tower.
    EXPECT_TRUE(red->IsPopped());
    EXPECT_EQ(world.tower.m_PopCount, 1u);
}

TEST_F(HarpoonTest, WithoutATargetItEndsAtOnceAndFiresNothing)
{
    CHarpoon* harpoon = Launch(nullptr);
    ASSERT_NE(harpoon, nullptr);
    EXPECT_TRUE(harpoon->IsTerminated());
    // A cloned harpoon has no terminate children whatever its definition says.
    EXPECT_EQ(TaskCount(), 1u);
}

TEST_F(HarpoonTest, AQuibGoneBeforeTheCutOffEndsTheHarpoonInsteadOfFiring)
{
    CQuib* red = world.Quib(QT_Red);
    CHarpoon* harpoon = Launch(red);
    ASSERT_NE(harpoon, nullptr);
    harpoon->m_pHarpoonTarget = nullptr; // cleared by the side as the quib became invalid
    harpoon->OnCutOffEnd();
    EXPECT_TRUE(harpoon->IsTerminated());
    EXPECT_EQ(TaskCount(), 1u);
    EXPECT_FALSE(red->IsPopped());
}

TEST(HarpoonPierceTest, HitsOnlyUsePierce)
{
    struct SCase
    {
        int persists;
        bool endsOnSecondHit;
    };
    for (const SCase c : {SCase{-1, false}, SCase{2, true}})
    {
        SCOPED_TRACE(c.persists);
        // A side of its own per case: definitions are cached by name.
        CWeaponTaskWorld world;
        ASSERT_NE(world.Define(CWeaponTaskWorld::Weapon(HarpoonTest::Definition(c.persists))), nullptr);
        tWeaponTaskList tasks = world.Fire();
        ASSERT_EQ(tasks.size(), 1u);
        auto* harpoon = dynamic_cast<CHarpoon*>(tasks.front().get());
        ASSERT_NE(harpoon, nullptr);
        world.side.tasks->Add(std::move(tasks.front()));
        harpoon->FireAt(world.Quib(QT_Red), CVec2(), CVec2(1.0f, 0.0f));
        const size_t before = world.side.tasks->GetObjects().size();
        CQuib* blimp = world.Quib(QT_DIVU);
        harpoon->OnCollision(blimp);
        EXPECT_EQ(harpoon->m_HitList.size(), 1u);
        harpoon->OnCollision(blimp);
        EXPECT_EQ(harpoon->IsTerminated(), c.endsOnSecondHit);
        // The second hit that ends it goes no further: the blimp is not listed again.
        EXPECT_EQ(harpoon->m_HitList.size(), c.endsOnSecondHit ? 1u : 2u);
        EXPECT_EQ(harpoon->m_NumPersists, c.persists == -1 ? -1 : 0);
        // No collision children.
        EXPECT_EQ(world.side.tasks->GetObjects().size(), before);
        EXPECT_FALSE(blimp->IsPopped());
    }
}

TEST_F(HarpoonTest, TheRopeRunsFromTheLaunchPointAndTheHeadPointsBackAlongIt)
{
    CQuib* red = world.Quib(QT_Red);
    red->SetXY(CVec2(0.0f, 200.0f));
    CHarpoon* harpoon = Launch(red);
    ASSERT_NE(harpoon, nullptr);
    harpoon->Process(world.side.time);
    harpoon->Process(world.side.time);
    const auto& points = harpoon->GetRope().GetPoints();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FLOAT_EQ(points[0].position.x, 0.0f);
    EXPECT_FLOAT_EQ(points[0].position.y, 0.0f);
    EXPECT_FLOAT_EQ(points[1].position.y, harpoon->GetY());
    EXPECT_FLOAT_EQ(points[1].width, 1.0f);
    EXPECT_GT(harpoon->GetY(), 0.0f);
    // Straight up from the launch point: 90 degrees, plus 180.
    EXPECT_NEAR(harpoon->GetAngle(), 270.0f, 1e-3f);
}

TEST_F(HarpoonTest, ACloneKeepsOnlyPartOfTheDefinition)
{
    CHarpoon prototype;
    prototype.m_DrawLayer = CWeaponTask::eDrawLayer_Text;
    prototype.m_NumPersists = 3;
    prototype.m_Radius = 7.0f;
    prototype.m_bLoopAnimation = false;
    prototype.m_TasksToProcessOnTerminate = {0};
    prototype.m_GraphicsAtPierceLevels = {{1, 0.5f}};
    prototype.m_pMovement.reset(new CReturnToSenderMovement());
    tWeaponTaskPtr clone = prototype.Clone();
    auto* copy = static_cast<CHarpoon*>(clone.get());
    EXPECT_EQ(copy->m_DrawLayer, static_cast<uint32_t>(CWeaponTask::eDrawLayer_Ground));
    EXPECT_EQ(copy->m_NumPersists, 3);
    EXPECT_FLOAT_EQ(copy->m_Radius, 7.0f);
    EXPECT_TRUE(copy->m_bLoopAnimation);
    EXPECT_TRUE(copy->m_TasksToProcessOnTerminate.empty());
    EXPECT_TRUE(copy->m_GraphicsAtPierceLevels.empty());
    ASSERT_NE(copy->m_pMovement, nullptr);
    EXPECT_NE(copy->m_pMovement.get(), prototype.m_pMovement.get());
}
