#include "Game/Objects/StatusEffects/DiminishingReturnsStatusEffect.h"

#include <memory>

#include <gtest/gtest.h>

#include "Game/Objects/StatusEffects/IceStatusEffect.h"
#include "Game/Objects/Weapons/WeaponTasks/ApplyStatusEffectTask.h"
#include "tests/Game/Objects/StatusEffects/StatusEffectWorld.h"

namespace
{
class DiminishingReturnsTest : public ::testing::Test
{
protected:
    DiminishingReturnsTest()
    {
        task.m_pGameSystemPointers = world.bag.get();
        task.m_Status = QSE_Ice;
        task.m_Duration = 2.0f;
        task.m_DiminishingReturnsDur = 10.0f;
        task.m_DiminishingReturnsMult = 0.5f;
        task.m_DiminishingReturnsMax = 3;
    }
    // One firing of the task at the quib: its time left starts at its duration.
    void Fire()
    {
        task.m_TimeLeft = 0.0f;
        task.FireAt(quib, quib->GetXY(), CVec2(1.0f, 0.0f));
    }
    float IceTimeLeft() const
    {
        const CStatusEffect* ice = quib->GetStatusEffect(QSE_Ice);
        return ice != nullptr ? ice->m_TimeLeft : -1.0f;
    }
    void Seconds(float seconds) { world.Step(quib, static_cast<int>(seconds * 60.0f + 0.5f)); }

    CStatusEffectWorld world;
    CApplyStatusEffectTask task;
    CQuib* quib = world.Quib();
};
} // namespace

TEST_F(DiminishingReturnsTest, RepeatsAreHalvedThenRefusedWithinTheWindow)
{
    // A fresh quib takes the full two seconds.
    Fire();
    EXPECT_FLOAT_EQ(IceTimeLeft(), 2.0f);
    // A second ice while 1.5 s of the first remain would last 1 s: refused.
    Seconds(0.5f);
    Fire();
    EXPECT_NEAR(IceTimeLeft(), 1.5f, 1e-3f);
    // After the first has ended: 1 s, then 0.5 s.
    Seconds(2.0f);
    ASSERT_FALSE(quib->IsStatusEffectPresent(QSE_Ice));
    Fire();
    EXPECT_FLOAT_EQ(IceTimeLeft(), 1.0f);
    Seconds(1.5f);
    Fire();
    EXPECT_FLOAT_EQ(IceTimeLeft(), 0.5f);
    // A fourth within ten seconds of the third is refused.
    Seconds(1.0f);
    Fire();
    EXPECT_FALSE(quib->IsStatusEffectPresent(QSE_Ice));
    const auto* tracker =
        static_cast<const CDiminishingReturnsStatusEffect*>(quib->GetStatusEffect(QSE_DiminishingReturns));
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->GetNumApplications(static_cast<int>(QSE_Ice)), 3);
}

TEST_F(DiminishingReturnsTest, CountStartsAgainTenSecondsAfterTheLastApplicationOfItsKind)
{
    Fire();
    Seconds(5.0f);
    // Another kind keeps the tracker alive past the ice's window.
    task.m_Status = QSE_Slow;
    task.m_SpeedScale = 0.5f;
    Fire();
    Seconds(5.5f);
    const auto* tracker =
        static_cast<const CDiminishingReturnsStatusEffect*>(quib->GetStatusEffect(QSE_DiminishingReturns));
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->GetNumApplications(static_cast<int>(QSE_Ice)), 0);
    EXPECT_EQ(tracker->GetNumApplications(static_cast<int>(QSE_Slow)), 1);
    task.m_Status = QSE_Ice;
    Fire();
    EXPECT_FLOAT_EQ(IceTimeLeft(), 2.0f);
}

TEST_F(DiminishingReturnsTest, WithNoApplicationsAllowedEveryOneIsRefused)
{
    task.m_DiminishingReturnsMax = 0;
    Fire();
    EXPECT_EQ(quib->m_StatusEffects, 0u);
}

TEST_F(DiminishingReturnsTest, KindsAboveBitThirtyOneShareOneCount)
{
    CDiminishingReturnsStatusEffect tracker(10.0f);
    EXPECT_EQ(CDiminishingReturnsStatusEffect::KindOf(QSE_StrongGlueTop), 0);
    EXPECT_EQ(CDiminishingReturnsStatusEffect::KindOf(QSE_DIVUSlow), 0);
    EXPECT_LT(CDiminishingReturnsStatusEffect::KindOf(QSE_HoldQuib), 0) << "bit 31 gives a negative key";
    tracker.AddType(CDiminishingReturnsStatusEffect::KindOf(QSE_StrongGlueTop), 10.0f);
    tracker.AddType(CDiminishingReturnsStatusEffect::KindOf(QSE_DIVUSlow), 4.0f);
    EXPECT_EQ(tracker.GetNumApplications(0), 2);
    EXPECT_FLOAT_EQ(tracker.m_Windows[0], 10.0f) << "a shorter window does not shorten the open one";
}

TEST_F(DiminishingReturnsTest, TrackerLeavesAtTheFirstPopSoChildrenStartClean)
{
    Fire();
    quib->ClearStatusEffects(true);
    EXPECT_FALSE(quib->IsStatusEffectPresent(QSE_DiminishingReturns));
    std::unique_ptr<CStatusEffect> copy(CDiminishingReturnsStatusEffect(10.0f).GetCopy());
    EXPECT_EQ(copy->m_Depth, 1);
}
