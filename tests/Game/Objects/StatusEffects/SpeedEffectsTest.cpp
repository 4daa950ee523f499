#include <gtest/gtest.h>

#include "Game/Objects/StatusEffects/DazeStatusEffect.h"
#include "Game/Objects/StatusEffects/FoamStatusEffect.h"
#include "Game/Objects/StatusEffects/GlueStatusEffect.h"
#include "Game/Objects/StatusEffects/HoldQuibStatusEffect.h"
#include "Game/Objects/StatusEffects/IceStatusEffect.h"
#include "Game/Objects/StatusEffects/ModifySpeedStatusEffect.h"
#include "Game/Objects/StatusEffects/StunStatusEffect.h"
#include "tests/Game/Objects/StatusEffects/StatusEffectWorld.h"

namespace
{
class SpeedEffectsTest : public ::testing::Test
{
protected:
    CStatusEffectWorld world;
    SProbeEffectLog log;
    CQuib* quib = world.Quib();
};

CGlueStatusEffect* Glue(float duration, float tick, uint64_t type = QSE_Glue)
{
    return new CGlueStatusEffect(nullptr, 1, duration, 0.5f, tick, 0.0f, CQuibTargetingFilter(), type);
}
} // namespace

TEST_F(SpeedEffectsTest, SlowHalvesTheSpeedUpToTheStepItsElapsedTimeReachesTheDuration)
{
    quib->AddStatusEffect(new CModifySpeedStatusEffect(QSE_Slow, 0.5f, 2.0f, 1, CQuibTargetingFilter(), false), false);
    int slowedSteps = 0;
    for (int step = 0; step < 130; ++step)
    {
        const bool held = quib->IsStatusEffectPresent(QSE_Slow);
        world.Step(quib);
        slowedSteps += held ? 1 : 0;
    }
    EXPECT_NEAR(slowedSteps, 120, 1) << "two seconds of steps";
    EXPECT_FALSE(quib->IsStatusEffectPresent(QSE_Slow));
    EXPECT_NEAR(quib->m_Distance, slowedSteps * 0.5f + (130 - slowedSteps) * 1.0f, 0.01f);
}

TEST_F(SpeedEffectsTest, NegativeDurationNeverRunsOut)
{
    quib->AddStatusEffect(new CModifySpeedStatusEffect(QSE_Permafrost, 0.8f, -1.0f, 1, CQuibTargetingFilter(), false),
                          false);
    world.Step(quib, 600);
    EXPECT_TRUE(quib->IsStatusEffectPresent(QSE_Permafrost));
    EXPECT_NEAR(quib->m_Distance, 480.0f, 0.05f);
}

TEST_F(SpeedEffectsTest, SabotageCopyKeepsItsElapsedTimeOnlyOnce)
{
    CModifySpeedStatusEffect sabotage(QSE_Sabotage, 0.5f, 3.0f, 2, CQuibTargetingFilter(), true);
    SGameTime second;
    second.fDeltaTime = 1.0f;
    sabotage.Process(second);
    std::unique_ptr<CStatusEffect> child(sabotage.GetCopy());
    auto* copy = static_cast<CModifySpeedStatusEffect*>(child.get());
    EXPECT_FLOAT_EQ(copy->m_Elapsed, 1.0f);
    EXPECT_FALSE(copy->m_bKeepElapsedOnCopy);
    EXPECT_EQ(copy->m_RemainingDepth, 2);
    copy->Process(second);
    std::unique_ptr<CStatusEffect> grandchild(copy->GetCopy());
    EXPECT_FLOAT_EQ(static_cast<CModifySpeedStatusEffect*>(grandchild.get())->m_Elapsed, 0.0f);

    CModifySpeedStatusEffect slow(QSE_Slow, 0.5f, 3.0f, 1, CQuibTargetingFilter(), false);
    slow.Process(second);
    std::unique_ptr<CStatusEffect> plain(slow.GetCopy());
    EXPECT_FLOAT_EQ(static_cast<CModifySpeedStatusEffect*>(plain.get())->m_Elapsed, 0.0f);
}

TEST_F(SpeedEffectsTest, StunStopsTheQuibAndAStunOfZeroLastsOneStep)
{
    quib->AddStatusEffect(new CStunStatusEffect(nullptr, 0.5f, 1, CQuibTargetingFilter()), false);
    world.Step(quib, 29);
    EXPECT_FLOAT_EQ(quib->m_Distance, 0.0f);
    world.Step(quib, 3);
    EXPECT_FALSE(quib->IsStatusEffectPresent(QSE_Stun));
    EXPECT_GT(quib->m_Distance, 0.0f);

    CQuib* other = world.Quib();
    other->AddStatusEffect(new CStunStatusEffect(nullptr, 0.0f, 1, CQuibTargetingFilter()), false);
    world.Step(other);
    EXPECT_FLOAT_EQ(other->m_Distance, 0.0f) << "its factor 0 still holds in the step it ends";
    EXPECT_FALSE(other->IsStatusEffectPresent(QSE_Stun));
    world.Step(other);
    EXPECT_NEAR(other->m_Distance, 1.0f, 1e-4f);
}

TEST_F(SpeedEffectsTest, DazeHalvesTheSpeedAndItsCopyRestartsWhileAStunCopyKeepsItsTime)
{
    quib->AddStatusEffect(new CDazeStatusEffect(nullptr, 2.0f, 1, CQuibTargetingFilter()), false);
    world.Step(quib, 60);
    EXPECT_NEAR(quib->m_Distance, 30.0f, 0.01f);
    std::unique_ptr<CStatusEffect> daze(quib->GetStatusEffect(QSE_DazeEffect)->GetCopy());
    EXPECT_FLOAT_EQ(daze->m_TimeLeft, 2.0f);

    CQuib* other = world.Quib();
    other->AddStatusEffect(new CStunStatusEffect(nullptr, 2.0f, 1, CQuibTargetingFilter()), false);
    world.Step(other, 60);
    std::unique_ptr<CStatusEffect> stun(other->GetStatusEffect(QSE_Stun)->GetCopy());
    EXPECT_NEAR(stun->m_TimeLeft, 1.0f, 1e-4f);
    EXPECT_EQ(stun->GetUserTower(), nullptr);
}

TEST_F(SpeedEffectsTest, IceHoldsAtFactorOneAndAddsPiercingImmunityUntilRemoved)
{
    const struct
    {
        uint32_t immunity;
        uint32_t afterRemoval;
    } cases[] = {{0, 0}, {1, 1}, {4, 4}, {5, 5}};
    for (const auto& c : cases)
    {
        CQuib* subject = world.Quib(QT_Red, 0.0f, 5.0f);
        subject->m_DamageImmunity = c.immunity;
        subject->AddStatusEffect(new CIceStatusEffect(nullptr, 1.0f, 1), false);
        EXPECT_EQ(subject->m_DamageImmunity, c.immunity | 1u);
        subject->ApplyDamage(2.0f, CIceStatusEffect::kPiercing, false);
        EXPECT_FLOAT_EQ(subject->m_Health, 5.0f) << "a frozen quib takes no piercing damage";
        world.Step(subject, 30);
        EXPECT_FLOAT_EQ(subject->m_Distance, 0.0f);
        subject->RemoveStatusEffect(QSE_Ice);
        EXPECT_EQ(subject->m_DamageImmunity, c.afterRemoval) << "immunity " << c.immunity;
    }
}

TEST_F(SpeedEffectsTest, IceEndingFinishesShardsAndIceRemovalFinishesViralFrost)
{
    auto* shards = new CProbeStatusEffect(QSE_IceShards, 1, log);
    quib->AddStatusEffect(new CIceStatusEffect(nullptr, 0.01f, 1), false);
    quib->AddStatusEffect(shards, false);
    world.Step(quib);
    EXPECT_FALSE(quib->IsStatusEffectPresent(QSE_Ice));
    EXPECT_FALSE(quib->IsStatusEffectPresent(QSE_IceShards)) << "shards after ice in type order: gone this step";

    auto* frost = new CProbeStatusEffect(QSE_ViralFrost, 1, log);
    quib->AddStatusEffect(new CIceStatusEffect(nullptr, 5.0f, 1), false);
    quib->AddStatusEffect(frost, false);
    quib->RemoveStatusEffect(QSE_Ice);
    EXPECT_TRUE(frost->m_bFinished);
}

TEST_F(SpeedEffectsTest, IceCopyKeepsItsTimeAndAbsoluteZeroCopyRestarts)
{
    quib->AddStatusEffect(new CIceStatusEffect(nullptr, 2.0f, 2), false);
    quib->AddStatusEffect(new CAbsoluteZeroStatusEffect(nullptr, 2.0f, 2), false);
    EXPECT_EQ(quib->m_StatusEffects, QSE_Ice | QSE_AbsoluteZero);
    world.Step(quib, 60);
    std::unique_ptr<CStatusEffect> ice(quib->GetStatusEffect(QSE_Ice)->GetCopy());
    std::unique_ptr<CStatusEffect> zero(quib->GetStatusEffect(QSE_AbsoluteZero)->GetCopy());
    EXPECT_NEAR(ice->m_TimeLeft, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(zero->m_TimeLeft, 2.0f);
    EXPECT_EQ(zero->GetType(), QSE_AbsoluteZero);
    EXPECT_EQ(zero->m_RemainingDepth, 2);
}

TEST_F(SpeedEffectsTest, GlueTicksOnePointPerIntervalAtMostOncePerStepAndCreditsThePop)
{
    CQuib* subject = world.Quib(QT_Red, 0.0f, 3.0f);
    CGlueStatusEffect* glue = Glue(10.0f, 0.5f);
    glue->SetUserTower(&world.tower);
    subject->AddStatusEffect(glue, false);
    EXPECT_TRUE(glue->IsCorrosive());
    world.Step(subject, 31);
    EXPECT_FLOAT_EQ(subject->m_Health, 2.0f);
    world.Step(subject, 62);
    EXPECT_FLOAT_EQ(subject->m_Health, 0.0f);
    EXPECT_TRUE(subject->IsPopped());
    EXPECT_EQ(world.tower.GetPopCount(), 1u);
    world.Step(subject, 30);
    EXPECT_EQ(world.tower.GetPopCount(), 1u) << "ticks on a popped quib credit nothing more";

    // A long step still deals one point.
    CQuib* other = world.Quib(QT_Red, 0.0f, 5.0f);
    other->AddStatusEffect(Glue(10.0f, 0.5f), false);
    SGameTime slow;
    slow.fDeltaTime = 2.0f;
    other->Process(slow);
    EXPECT_FLOAT_EQ(other->m_Health, 4.0f);
}

TEST_F(SpeedEffectsTest, GlueWithoutATickDoesNoDamageAndRunsOutOnItsTimeLeft)
{
    CQuib* subject = world.Quib(QT_Red, 0.0f, 3.0f);
    CGlueStatusEffect* glue = Glue(1.0f, -1.0f);
    subject->AddStatusEffect(glue, false);
    EXPECT_FALSE(glue->IsCorrosive());
    world.Step(subject, 30);
    EXPECT_NEAR(subject->m_Distance, 15.0f, 0.01f);
    world.Step(subject, 31);
    EXPECT_FLOAT_EQ(subject->m_Health, 3.0f);
    EXPECT_FALSE(subject->IsStatusEffectPresent(QSE_Glue));
}

TEST_F(SpeedEffectsTest, GlueAndIceFollowTheRegrowthLookAtTheNextStep)
{
    CGlueStatusEffect* glue = Glue(5.0f, -1.0f);
    auto* ice = new CIceStatusEffect(nullptr, 5.0f, 1);
    quib->AddStatusEffect(glue, false);
    quib->AddStatusEffect(ice, false);
    EXPECT_FALSE(glue->m_bRegrowthLook);
    quib->ChangeGraphicBase(2u);
    world.Step(quib);
    EXPECT_TRUE(glue->m_bRegrowthLook);
    EXPECT_TRUE(ice->m_bRegrowthLook);
    EXPECT_FLOAT_EQ(glue->m_GlueSprite.GetXY().y, -4.0f);
}

TEST_F(SpeedEffectsTest, HoldParksTheQuibUntilRemovedAndLeavesItTargetable)
{
    quib->SetTargetable(false);
    quib->AddStatusEffect(new CHoldQuibStatusEffect(QSE_HoldQuib, 1.0f, 1), false);
    EXPECT_EQ(quib->m_StatusEffects, 0x80000000ull);
    world.Step(quib, 600);
    EXPECT_TRUE(quib->IsStatusEffectPresent(QSE_HoldQuib));
    EXPECT_FLOAT_EQ(quib->m_Distance, 0.0f);
    EXPECT_FALSE(quib->IsTargetable());
    quib->RemoveStatusEffect(QSE_HoldQuib);
    EXPECT_TRUE(quib->IsTargetable());
    world.Step(quib);
    EXPECT_GT(quib->m_Distance, 0.0f);
}

TEST_F(SpeedEffectsTest, FoamStripsCamouflageAndRegrowthHereAndOnEveryChild)
{
    quib->AddStatusEffect(new CProbeStatusEffect(QSE_Camo, -1, log), false);
    quib->AddStatusEffect(new CProbeStatusEffect(QSE_Regen, -1, log), false);
    quib->AddStatusEffect(new CFoamStatusEffect(), false);
    EXPECT_EQ(quib->m_StatusEffects, QSE_Foam);

    CQuib* child = world.Quib();
    child->AddStatusEffect(new CProbeStatusEffect(QSE_Camo, -1, log), false);
    quib->ClearStatusEffects(true);
    ASSERT_TRUE(quib->IsStatusEffectPresent(QSE_Foam)) << "foam lasts through every pop";
    child->AddStatusEffect(quib->GetStatusEffect(QSE_Foam)->GetCopy(), false);
    EXPECT_EQ(child->m_StatusEffects, QSE_Foam);
}
