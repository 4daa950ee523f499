#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Game/Objects/StatusEffects/EffectStatusEffect.h"
#include "Game/Objects/StatusEffects/FreeplayStatusEffect.h"
#include "Game/Objects/StatusEffects/ParticleEffectStatusEffect.h"
#include "Game/Objects/StatusEffects/VisualStatusEffect.h"
#include "tests/Game/Objects/StatusEffects/StatusEffectTestWorld.h"

namespace
{
// A layout with no parts whose animation lasts the given time.
std::unique_ptr<SCompoundSprite> Layout(float length)
{
    auto layout = std::make_unique<SCompoundSprite>();
    layout->pAnimation = new CAnimationSystem(nullptr);
    layout->pAnimation->SetLength(length);
    return layout;
}

class VisualStatusEffectsTest : public ::testing::Test
{
protected:
    ~VisualStatusEffectsTest() override { CGlobalRandom::Reset(); }

    int VisiblePuffs(const CParticleEffectStatusEffect& effect) const
    {
        int visible = 0;
        for (size_t i = 0; i < CParticleEffectStatusEffect::kPuffCount; ++i)
            visible += effect.GetPuff(i)->m_bVisible ? 1 : 0;
        return visible;
    }

    std::unique_ptr<SCompoundSprite> puff = Layout(1.0f);
    std::unique_ptr<SCompoundSprite> loop = Layout(0.5f);
    std::unique_ptr<SCompoundSprite> ending = Layout(0.25f);
    CStatusEffectTestWorld world;
};
} // namespace

TEST_F(VisualStatusEffectsTest, PuffsLandOnADiagonalDrawnFromTheSeedableGenerator)
{
    CQuib* quib = world.Quib(QT_Red, 1.0f, CVec2(100.0f, 50.0f));
    quib->AddStatusEffect(new CParticleEffectStatusEffect(static_cast<unsigned int>(QSE_QuibSpeedBoostEffect), 2.0f, 1,
                                                          puff.get(), CQuibTargetingFilter()),
                          false);
    auto* effect = static_cast<CParticleEffectStatusEffect*>(quib->GetStatusEffect(QSE_QuibSpeedBoostEffect));

    CGlobalRandom::Seed(77);
    const float fraction = static_cast<float>(CGlobalRandom::Rand()) * 0x1p-31f;
    const float expected = -7.0f + 14.0f * fraction;
    CGlobalRandom::Seed(77);
    CStatusEffectTestWorld::Steps(quib, 1, 0.1f);
    ASSERT_EQ(VisiblePuffs(*effect), 1);
    const CCompoundSprite* first = effect->GetPuff(0);
    EXPECT_FLOAT_EQ(first->GetXY().x, 100.0f + expected);
    EXPECT_FLOAT_EQ(first->GetXY().y, 50.0f + expected) << "the same offset on both axes";
    EXPECT_FLOAT_EQ(first->GetScale().x, 0.4f);

    // The same seed, the same puffs: a look that replays alike.
    CQuib* twin = world.Quib(QT_DIVU, 1.0f, CVec2(100.0f, 50.0f));
    twin->AddStatusEffect(effect->GetCopy(), false);
    auto* copy = static_cast<CParticleEffectStatusEffect*>(twin->GetStatusEffect(QSE_QuibSpeedBoostEffect));
    EXPECT_EQ(copy->GetPuff(0)->GetXY(), first->GetXY()) << "copies take the puffs where they are";
    CGlobalRandom::Seed(77);
    copy->m_SpawnTimer = 0.0f;
    CStatusEffectTestWorld::Steps(twin, 1, 0.1f);
    EXPECT_FLOAT_EQ(copy->GetPuff(1)->GetXY().x, 100.0f + expected);
    EXPECT_FLOAT_EQ(copy->GetPuff(1)->GetScale().x, 1.0f) << "blimps leave larger puffs";
}

TEST_F(VisualStatusEffectsTest, AtMostOnePuffEveryTenthOfASecondAndNoneWhenAllFiveAreBusy)
{
    CQuib* quib = world.Quib(QT_Red);
    quib->AddStatusEffect(new CParticleEffectStatusEffect(static_cast<unsigned int>(QSE_QuibSpeedBoostEffect), 2.0f, 1,
                                                          puff.get(), CQuibTargetingFilter()),
                          false);
    auto* effect = static_cast<CParticleEffectStatusEffect*>(quib->GetStatusEffect(QSE_QuibSpeedBoostEffect));
    CStatusEffectTestWorld::Steps(quib, 1, 0.05f);
    EXPECT_EQ(VisiblePuffs(*effect), 0);
    CStatusEffectTestWorld::Steps(quib, 1, 0.05f);
    EXPECT_EQ(VisiblePuffs(*effect), 1) << "first puff once 0.1 s gathered";
    CStatusEffectTestWorld::Steps(quib, 1, 0.5f);
    EXPECT_EQ(VisiblePuffs(*effect), 2) << "one per step at most";
    CStatusEffectTestWorld::Steps(quib, 3, 0.1f);
    EXPECT_EQ(VisiblePuffs(*effect), 5);
    CStatusEffectTestWorld::Steps(quib, 1, 0.1f);
    EXPECT_EQ(VisiblePuffs(*effect), 5) << "all busy: the emission is skipped";
    CStatusEffectTestWorld::Steps(quib, 1, 0.1f);
    EXPECT_EQ(VisiblePuffs(*effect), 3) << "the two oldest played out and hid, after this step's skipped emission";
    EXPECT_FLOAT_EQ(effect->m_SpawnTimer, 0.0f);
    CStatusEffectTestWorld::Steps(quib, 1, 0.1f);
    EXPECT_EQ(VisiblePuffs(*effect), 4) << "a hidden puff is reused";
}

TEST_F(VisualStatusEffectsTest, AParticleEffectEndsAtTheFirstStepPastItsDuration)
{
    CQuib* quib = world.Quib(QT_Red);
    quib->AddStatusEffect(new CParticleEffectStatusEffect(static_cast<unsigned int>(QSE_QuibSpeedBoostEffect), 2.0f, 1,
                                                          puff.get(), CQuibTargetingFilter()),
                          false);
    CStatusEffectTestWorld::Steps(quib, 4, 0.5f);
    EXPECT_TRUE(quib->IsStatusEffectPresent(QSE_QuibSpeedBoostEffect)) << "exactly at 2 s it stays";
    CStatusEffectTestWorld::Steps(quib, 1, 0.01f);
    EXPECT_FALSE(quib->IsStatusEffectPresent(QSE_QuibSpeedBoostEffect));
}

TEST_F(VisualStatusEffectsTest, AHealthBoostVisualPlaysItsEndingOnceTheBoostedHealthIsLost)
{
    CQuib* quib = world.Quib(QT_DIVU, 300.0f);
    auto* visual = new CVisualStatusEffect(QSE_DIVUHealthBoostEffect, loop.get(), ending.get(), 0.0f, 1);
    visual->m_HealthThreshold = 100.0f;
    visual->m_bEndOnTimeout = false;
    quib->AddStatusEffect(visual, false);
    EXPECT_FLOAT_EQ(visual->m_HealthAtApply, 300.0f);
    ASSERT_NE(visual->GetSprite(), nullptr);

    quib->m_Health = 240.0f;
    CStatusEffectTestWorld::Steps(quib, 3);
    EXPECT_FALSE(visual->m_bEnded) << "time is up, but only lost health ends it";
    quib->m_Health = 199.0f;
    CStatusEffectTestWorld::Steps(quib, 1, 0.1f);
    EXPECT_TRUE(visual->m_bEnded);
    EXPECT_EQ(visual->GetSprite()->GetDefinition(), ending.get());
    EXPECT_TRUE(quib->IsStatusEffectPresent(QSE_DIVUHealthBoostEffect)) << "the ending plays first";
    CStatusEffectTestWorld::Steps(quib, 4, 0.1f);
    EXPECT_FALSE(quib->IsStatusEffectPresent(QSE_DIVUHealthBoostEffect)) << "gone once the ending played through";
}

TEST_F(VisualStatusEffectsTest, VisualEndingsFollowTheirSettings)
{
    const struct
    {
        bool withEnding;
        float threshold;
        bool endOnTimeout;
        float duration;
        int steps;
        bool present;
    } cases[] = {
        {false, -1.0f, true, 0.5f, 3, true},   // time left
        {false, -1.0f, true, 0.5f, 4, false},  // no ending: goes at the first ending step
        {false, -1.0f, false, 0.0f, 50, true}, // never ends by itself
        {true, -1.0f, true, 0.0f, 1, true},    // the ending starts
    };
    for (const auto& c : cases)
    {
        CQuib* quib = world.Quib(QT_ZUD, 500.0f);
        auto* visual = new CVisualStatusEffect(QSE_DIVUSpeedBoostEffect, loop.get(),
                                               c.withEnding ? ending.get() : nullptr, c.duration, 1);
        visual->m_HealthThreshold = c.threshold;
        visual->m_bEndOnTimeout = c.endOnTimeout;
        quib->AddStatusEffect(visual, false);
        CStatusEffectTestWorld::Steps(quib, c.steps, 0.15f);
        EXPECT_EQ(quib->IsStatusEffectPresent(QSE_DIVUSpeedBoostEffect), c.present)
            << c.withEnding << " " << c.duration << " " << c.steps;
    }
}

TEST_F(VisualStatusEffectsTest, AMarkWithoutATimeLimitStaysUntilRemovedAndSitsBeneathTheQuib)
{
    CQuib* quib = world.Quib(QT_Red);
    quib->AddStatusEffect(new CEffectStatusEffect(QSE_Misdirection, -1.0f, -1, loop.get()), false);
    auto* mark = static_cast<CEffectStatusEffect*>(quib->GetStatusEffect(QSE_Misdirection));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->m_DrawLayer, 1);
    EXPECT_EQ(mark->GetAnimationSystem()->GetPlayMode(), CAnimationSystem::PLAY_LOOPING);
    CStatusEffectTestWorld::Steps(quib, 100, 0.5f);
    EXPECT_TRUE(quib->IsStatusEffectPresent(QSE_Misdirection));

    CQuib* timed = world.Quib(QT_Red);
    timed->AddStatusEffect(new CEffectStatusEffect(QSE_Misdirection, 1.0f, -1, loop.get()), false);
    CStatusEffectTestWorld::Steps(timed, 2, 0.5f);
    EXPECT_FALSE(timed->IsStatusEffectPresent(QSE_Misdirection));
}

// --- Freeplay ---

TEST_F(VisualStatusEffectsTest, FreeplayMakesCeramicsTougherAndRicherAndNothingElse)
{
    CQuib* ceramic = world.Quib(QT_Ceramic, 10.0f);
    ceramic->m_Health = 3.0f;
    ceramic->AddStatusEffect(new CFreeplayStatusEffect(nullptr), false);
    EXPECT_FLOAT_EQ(ceramic->m_Health, 38.0f) << "full at the moment it is applied";
    EXPECT_FLOAT_EQ(ceramic->m_MaxHealth, 38.0f);
    EXPECT_EQ(ceramic->m_CashPerPopBase, 80u);
    EXPECT_FLOAT_EQ(ceramic->CalculatePopReward(nullptr), 80.0f);

    ceramic->ApplyDamage(10.0f, 1, false);
    ceramic->RemoveStatusEffect(QSE_Freeplay);
    EXPECT_FLOAT_EQ(ceramic->m_Health, 28.0f) << "nothing is restored";
    EXPECT_EQ(ceramic->m_CashPerPopBase, 80u);

    CQuib* red = world.Quib(QT_Red, 1.0f);
    red->AddStatusEffect(new CFreeplayStatusEffect(nullptr), false);
    EXPECT_TRUE(red->IsStatusEffectPresent(QSE_Freeplay));
    EXPECT_FLOAT_EQ(red->m_Health, 1.0f);
    EXPECT_EQ(red->m_CashPerPopBase, 1u);

    std::unique_ptr<CStatusEffect> copy(red->GetStatusEffect(QSE_Freeplay)->GetCopy());
    CQuib* child = world.Quib(QT_Ceramic, 10.0f);
    child->AddStatusEffect(copy.release(), false);
    EXPECT_FLOAT_EQ(child->m_Health, 38.0f) << "a ceramic child's copy raises it too";
}
