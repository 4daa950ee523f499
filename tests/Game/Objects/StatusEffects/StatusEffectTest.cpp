#include "Game/Objects/StatusEffects/StatusEffect.h"

#include <gtest/gtest.h>

#include "Game/Objects/StatusEffects/DamageOverTimeStatusEffect.h"
#include "Game/Objects/StatusEffects/ModifySpeedStatusEffect.h"
#include "tests/Game/Objects/StatusEffects/StatusEffectWorld.h"

namespace
{
class StatusEffectTest : public ::testing::Test
{
protected:
    CStatusEffectWorld world;
    SProbeEffectLog log; // outlives the quibs, which delete their effects last
    CQuib* quib = world.Quib();
};

CModifySpeedStatusEffect* Speed(uint64_t type, float factor, float duration = 2.0f)
{
    return new CModifySpeedStatusEffect(type, factor, duration, 1, CQuibTargetingFilter(), false);
}
} // namespace

TEST(StatusEffectTypeTest, NamesAndBitsFollowTheQuibFactoryTable)
{
    CQuibFactory factory;
    const struct
    {
        const char* name;
        uint64_t flag;
    } cases[] = {{"Ice", QSE_Ice},
                 {"Slow", QSE_Slow},
                 {"HoldQuib", 0x80000000ull},
                 {"DamageMultiplier", 0x100000000ull},
                 {"StrongGlueTop", 0x1000000000ull},
                 {"StrongGlueBottom", 0x2000000000ull}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(factory.StringToFlag(CQuibFactory::eCategory_StatusEffect, c.name), c.flag) << c.name;
        EXPECT_EQ(factory.FlagToString(CQuibFactory::eCategory_StatusEffect, c.flag), c.name);
    }
    // The glue mask does not fit 32 bits: a 32-bit store of it keeps nothing.
    EXPECT_EQ(static_cast<uint32_t>(QSE_StrongGlueTop), 0u);
}

TEST_F(StatusEffectTest, SpeedFactorsMultiplyInTypeOrderAndMoveTheQuib)
{
    const struct
    {
        float slow;
        float boost;
        float expectedDistance; // after one second at base speed 60
    } cases[] = {{0.5f, 1.5f, 45.0f}, {0.5f, 1.0f, 30.0f}, {0.0f, 1.5f, 0.0f}, {1.0f, 1.0f, 60.0f}};
    for (const auto& c : cases)
    {
        CQuib* subject = world.Quib();
        subject->AddStatusEffect(Speed(QSE_Slow, c.slow, 5.0f), false);
        subject->AddStatusEffect(Speed(QSE_QuibSpeedBoost, c.boost, 5.0f), false);
        world.Step(subject, 60);
        EXPECT_NEAR(subject->m_Distance, c.expectedDistance, 0.01f) << c.slow << " × " << c.boost;
    }
}

TEST_F(StatusEffectTest, EffectThatStopsMotionHoldsTheQuibOnlyWhileNotFinished)
{
    auto* ice = new CProbeStatusEffect(QSE_Ice, 1, log);
    ice->m_bStopsMotion = true;
    quib->AddStatusEffect(ice, false);
    world.Step(quib, 30);
    EXPECT_FLOAT_EQ(quib->m_Distance, 0.0f) << "speed factor 1, yet held";

    ice->m_OnStep = [](CProbeStatusEffect& self) { self.m_bFinished = true; };
    world.Step(quib);
    EXPECT_NEAR(quib->m_Distance, 1.0f, 1e-4f) << "a finishing effect no longer holds the quib";
    EXPECT_FALSE(quib->IsStatusEffectPresent(QSE_Ice));
}

TEST_F(StatusEffectTest, FinishingEffectStillAppliesItsFactorInItsLastStep)
{
    auto* slow = new CProbeStatusEffect(QSE_Slow, 1, log, 0.5f);
    slow->m_OnStep = [](CProbeStatusEffect& self) { self.m_bFinished = true; };
    quib->AddStatusEffect(slow, false);
    world.Step(quib);
    EXPECT_NEAR(quib->m_Distance, 0.5f, 1e-4f);
    EXPECT_EQ(log.removed, 1);
    EXPECT_EQ(log.deleted, 1);
    world.Step(quib);
    EXPECT_NEAR(quib->m_Distance, 1.5f, 1e-4f);
}

TEST_F(StatusEffectTest, EffectDroppedByAnEarlierOneIsNotProcessedInThatStep)
{
    auto* ice = new CProbeStatusEffect(QSE_Ice, 1, log);
    CQuib* subject = quib;
    ice->m_OnStep = [subject](CProbeStatusEffect&) { subject->RemoveStatusEffect(QSE_Camo); };
    quib->AddStatusEffect(ice, false);
    quib->AddStatusEffect(new CProbeStatusEffect(QSE_Camo, 1, log), false);
    world.Step(quib);
    EXPECT_EQ(log.processed, (std::vector<uint64_t>{QSE_Ice}));
    EXPECT_EQ(log.deleted, 1);
    EXPECT_EQ(quib->m_StatusEffects, QSE_Ice);
}

TEST_F(StatusEffectTest, EffectAddedDuringTheStepWaitsForTheNextStep)
{
    // Ice adds a later type and, once, replaces itself: neither newcomer runs in this step.
    auto* ice = new CProbeStatusEffect(QSE_Ice, 1, log);
    CQuib* subject = quib;
    SProbeEffectLog& record = log;
    ice->m_OnStep = [subject, &record](CProbeStatusEffect&)
    {
        // Dropping the ice deletes this closure: only locals are used after it.
        CQuib* target = subject;
        SProbeEffectLog& sink = record;
        target->AddStatusEffect(new CProbeStatusEffect(QSE_Camo, 1, sink), false);
        target->RemoveStatusEffect(QSE_Ice);
        target->AddStatusEffect(new CProbeStatusEffect(QSE_Ice, 1, sink), false);
    };
    quib->AddStatusEffect(ice, false);
    world.Step(quib);
    EXPECT_EQ(log.processed, (std::vector<uint64_t>{QSE_Ice}));
    EXPECT_EQ(quib->m_StatusEffects, QSE_Ice | QSE_Camo);

    world.Step(quib);
    EXPECT_EQ(log.processed, (std::vector<uint64_t>{QSE_Ice, QSE_Ice, QSE_Camo}));
}

TEST_F(StatusEffectTest, EffectThatDropsItselfWhileRunningIsNotTouchedAgain)
{
    auto* slow = new CProbeStatusEffect(QSE_Slow, 1, log, 0.0f);
    CQuib* subject = quib;
    slow->m_OnStep = [subject](CProbeStatusEffect&) { subject->RemoveStatusEffect(QSE_Slow); };
    quib->AddStatusEffect(slow, false);
    world.Step(quib);
    EXPECT_EQ(log.deleted, 1);
    EXPECT_NEAR(quib->m_Distance, 1.0f, 1e-4f) << "its factor leaves with it";
}

TEST_F(StatusEffectTest, DepthDecidesWhichPopsAnEffectSurvives)
{
    const struct
    {
        int depth;
        int popsSurvived; // of three
    } cases[] = {{1, 0}, {2, 1}, {3, 2}, {0, 3}, {-1, 3}};
    for (const auto& c : cases)
    {
        // A probe, and a burn built without a filter of its own.
        for (uint64_t type : {QSE_Glue, QSE_DamageOverTime})
        {
            CQuib* subject = world.Quib();
            if (type == QSE_Glue)
                subject->AddStatusEffect(new CProbeStatusEffect(QSE_Glue, c.depth, log), false);
            else
                subject->AddStatusEffect(new CDamageOverTimeStatusEffect(c.depth, 1.0f, -1.0f, false), false);
            int survived = 0;
            for (int pop = 0; pop < 3; ++pop)
            {
                subject->ClearStatusEffects(true);
                if (subject->IsStatusEffectPresent(type))
                    ++survived;
            }
            EXPECT_EQ(survived, c.popsSurvived) << "depth " << c.depth << ", type " << type;
        }
    }
}

TEST_F(StatusEffectTest, AnEffectBuiltWithoutAFilterKeepsItsDepthAndPassesEveryChild)
{
    for (int depth : {1, 3, -1})
    {
        CDamageOverTimeStatusEffect burn(depth, 1.0f, -1.0f, false);
        EXPECT_EQ(burn.m_Depth, depth);
        EXPECT_EQ(burn.m_RemainingDepth, depth);
        EXPECT_TRUE(burn.m_QuibFilter.GetPreCheckTerms().empty() && burn.m_QuibFilter.GetTerms().empty());
        EXPECT_TRUE(burn.m_QuibFilter.Filter(quib)) << "every child of a pop gets a copy";
    }
}

TEST_F(StatusEffectTest, DrawLayerOneGoesBeneathTheQuibAndOtherLayersAreNotDrawn)
{
    auto* beneath = new CProbeStatusEffect(QSE_Camo, 1, log);
    beneath->m_DrawLayer = 1;
    auto* hidden = new CProbeStatusEffect(QSE_Ice, 1, log);
    hidden->m_DrawLayer = 2;
    quib->AddStatusEffect(new CProbeStatusEffect(QSE_Glue, 1, log), false);
    quib->AddStatusEffect(beneath, false);
    quib->AddStatusEffect(hidden, false);
    quib->Draw();
    EXPECT_EQ(log.drawn, (std::vector<uint64_t>{QSE_Camo, QSE_Glue}));
}

TEST_F(StatusEffectTest, PopsAreCreditedToTheUserTowerOnly)
{
    auto* effect = new CProbeStatusEffect(QSE_Napalm, 1, log);
    effect->IncreasePopCount(3);
    effect->SetUserTower(&world.tower);
    effect->IncreasePopCount(2);
    effect->IncreasePopCount(-4);
    EXPECT_EQ(world.tower.GetPopCount(), 2u) << "no tower, nothing; a negative count never wraps the tally";
    quib->AddStatusEffect(effect, false);
}

TEST_F(StatusEffectTest, EffectsHoldAReferenceOnTheirTowerUntilDeleted)
{
    const int before = world.tower.GetRefCount();
    auto* effect = new CProbeStatusEffect(QSE_Napalm, 1, log);
    effect->SetUserTower(&world.tower);
    quib->AddStatusEffect(effect->GetCopy(), false);
    quib->GetStatusEffect(QSE_Napalm)->SetUserTower(&world.tower);
    EXPECT_EQ(world.tower.GetRefCount(), before + 2);
    delete effect;
    quib->ClearStatusEffects(false);
    EXPECT_EQ(world.tower.GetRefCount(), before);
}
