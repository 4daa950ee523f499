// The emitter: bursts on its interval (and catching up after a long frame), start delay and
// emission duration, drawn settings, radial and fixed directions, samplers, reuse of dead
// particles, drawing, and its own tweens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Particles/Particle.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleSampler_Line.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "tests/Framework/NewFramework/Graphics/Objects/NodeTestSupport.h"
#include "tests/Framework/NewFramework/Graphics/Particles/ParticleTestSupport.h"
#include "tests/Framework/NewFramework/Graphics/Render/RenderTestSupport.h"

using PARTICLES::CParticle;
using PARTICLES::CParticleEmitter;

namespace
{
class ParticleEmitterTest : public ::testing::Test
{
protected:
    ParticleEmitterTest() { ResetRenderSingletons(); }
    ~ParticleEmitterTest() override { ResetRenderSingletons(); }

    // An emitter at (100, 50) whose particles live for ten seconds.
    std::unique_ptr<CParticleEmitter> MakeEmitter()
    {
        auto emitter = std::make_unique<CParticleEmitter>(CVec2(100.0f, 50.0f), cell.get(), nullptr);
        emitter->m_fLifetime = 10.0f;
        return emitter;
    }

    static size_t Count(const CParticleEmitter& emitter) { return emitter.GetParticles().size(); }

    CScopedRandomSeed seed{7};
    std::unique_ptr<SSpriteInfo> cell = MakeParticleCell();
};
} // namespace

TEST_F(ParticleEmitterTest, ALongFrameGivesOneBurstOrCatchesUpWithFour)
{
    struct SCase
    {
        bool catchUp;
        size_t particles;
        float timerAfter;
    };
    // Interval 0.3 and one frame of 1 s: the timer goes to -1; without catch up one burst and the
    // timer restarts at the interval; with it, bursts until -1 + 4 × 0.3 is positive.
    const SCase cases[] = {{false, 1u, 0.3f}, {true, 4u, 0.2f}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.catchUp ? "catch up" : "no catch up");
        auto emitter = MakeEmitter();
        emitter->m_fEmissionInterval = 0.3f;
        emitter->m_bCatchUp = c.catchUp;
        emitter->Process(1.0);
        EXPECT_EQ(Count(*emitter), c.particles);
        EXPECT_NEAR(emitter->m_fTimeToNextBurst, c.timerAfter, 1e-5f);
    }
}

TEST_F(ParticleEmitterTest, AnIntervalOfZeroBurstsOnEveryProcessEvenWithCatchUp)
{
    auto emitter = MakeEmitter();
    emitter->m_uParticlesPerBurst = 3;
    emitter->m_bCatchUp = true;
    emitter->Process(0.5);
    emitter->Process(0.5);
    EXPECT_EQ(Count(*emitter), 6u);
    EXPECT_FLOAT_EQ(emitter->m_fTimeToNextBurst, 0.0f);
}

TEST_F(ParticleEmitterTest, TheStartDelayHoldsEmissionAndTheDurationEndsIt)
{
    auto emitter = MakeEmitter();
    emitter->m_fEmissionInterval = 0.25f;
    emitter->m_fStartDelay = 0.5f;
    emitter->m_fEmissionDuration = 1.0f;

    emitter->Process(0.25);
    EXPECT_EQ(Count(*emitter), 0u);
    emitter->Process(0.25); // the delay runs out in this step, which already emits
    EXPECT_EQ(Count(*emitter), 1u);
    for (int i = 0; i < 3; ++i)
        emitter->Process(0.25);
    EXPECT_EQ(Count(*emitter), 4u);
    EXPECT_FALSE(emitter->m_bEmitting) << "one second of emission is over";
    EXPECT_FLOAT_EQ(emitter->m_fEmissionDuration, 0.0f);

    emitter->Process(0.25);
    EXPECT_EQ(Count(*emitter), 4u);
}

TEST_F(ParticleEmitterTest, AnEmitterThatIsNotEmittingOnlyAdvancesItsParticles)
{
    auto emitter = MakeEmitter();
    emitter->m_fSpeed = 0.0f;
    emitter->m_fAccelerationX = 10.0f;
    emitter->Process(0.1);
    ASSERT_EQ(Count(*emitter), 1u);
    const float x = emitter->GetParticles()[0]->GetX();

    emitter->m_bEmitting = false;
    emitter->Process(1.0);
    EXPECT_EQ(Count(*emitter), 1u);
    EXPECT_GT(emitter->GetParticles()[0]->GetX(), x);
}

TEST_F(ParticleEmitterTest, SpreadsOfZeroGiveEveryParticleTheBaseValues)
{
    auto emitter = MakeEmitter();
    emitter->m_fLifetime = 5.0f;
    emitter->m_fScale = 2.0f;
    emitter->m_fAngle = 30.0f;
    emitter->m_fSpin = 45.0f;
    emitter->m_fDragBase = 0.75f;
    emitter->m_fDragWeightX = 0.5f;
    emitter->m_fDragWeightY = 0.25f;
    emitter->m_fAccelerationX = 3.0f;
    emitter->m_fAccelerationY = -4.0f;
    emitter->m_colour = CRGBA(10, 20, 30, 40);
    emitter->m_uParticlesPerBurst = 3;
    emitter->Process(0.1);

    ASSERT_EQ(Count(*emitter), 3u);
    for (const auto& particle : emitter->GetParticles())
    {
        EXPECT_FLOAT_EQ(particle->m_fLifetime, 5.0f);
        EXPECT_EQ(particle->GetScale(), CVec2(2.0f, 2.0f));
        EXPECT_FLOAT_EQ(particle->GetAngle(), 30.0f) << "set after the spawn step";
        EXPECT_FLOAT_EQ(particle->m_fSpin, 45.0f);
        EXPECT_FLOAT_EQ(particle->m_fDragBase, 0.75f);
        EXPECT_EQ(particle->m_vDragWeights, CVec2(0.5f, 0.25f));
        EXPECT_EQ(particle->m_vAcceleration, CVec2(3.0f, -4.0f));
        EXPECT_EQ(particle->GetCornerColour(SPRITE_CORNER_ALL), CRGBA(10, 20, 30, 40));
    }
}

TEST_F(ParticleEmitterTest, SpreadsDrawEachSettingWithinItsRange)
{
    auto emitter = MakeEmitter();
    emitter->m_fLifetime = 5.0f;
    emitter->m_fLifetimeSpread = 1.0f;
    emitter->m_fScale = 1.0f;
    emitter->m_fScaleSpread = 0.5f;
    emitter->m_uParticlesPerBurst = 50;
    emitter->Process(0.1);

    bool varied = false;
    for (const auto& particle : emitter->GetParticles())
    {
        EXPECT_GE(particle->m_fLifetime, 4.0f);
        EXPECT_LT(particle->m_fLifetime, 6.0f);
        EXPECT_GE(particle->GetScale().x, 0.5f);
        EXPECT_LT(particle->GetScale().x, 1.5f);
        varied = varied || particle->m_fLifetime != emitter->GetParticles()[0]->m_fLifetime;
    }
    EXPECT_TRUE(varied);
}

TEST_F(ParticleEmitterTest, TheSameSeedGivesTheSameParticles)
{
    auto run = [this]()
    {
        CGlobalRandom::Seed(99);
        auto emitter = MakeEmitter();
        emitter->m_vPositionSpread = CVec2(20.0f, 10.0f);
        emitter->m_fSpeed = 40.0f;
        emitter->m_fSpeedSpread = 20.0f;
        emitter->m_fDirectionSpread = 0.5f;
        emitter->m_uParticlesPerBurst = 5;
        emitter->Process(0.1);
        std::vector<CVec2> state;
        for (const auto& particle : emitter->GetParticles())
        {
            state.push_back(particle->GetXY());
            state.push_back(particle->m_vVelocity);
        }
        return state;
    };
    const std::vector<CVec2> first = run();
    EXPECT_EQ(run(), first);
    EXPECT_NE(first[0], first[2]) << "particles of one burst differ";
}

TEST_F(ParticleEmitterTest, RadialParticlesWithoutSamplerOrJitterGetNoVelocity)
{
    auto emitter = MakeEmitter();
    emitter->m_fSpeed = 100.0f;
    emitter->m_fDirectionSpread = 1.0f;
    emitter->m_uParticlesPerBurst = 4;
    emitter->Process(0.1);

    ASSERT_EQ(Count(*emitter), 4u);
    for (const auto& particle : emitter->GetParticles())
    {
        EXPECT_EQ(particle->m_vVelocity, CVec2());
        EXPECT_EQ(particle->GetXY(), CVec2(100.0f, 50.0f));
    }
}

TEST_F(ParticleEmitterTest, RadialParticlesFlyOutwardAlongTheirSpawnOffset)
{
    auto emitter = MakeEmitter();
    emitter->m_fSpeed = 50.0f;
    emitter->m_vPositionSpread = CVec2(10.0f, 10.0f);
    emitter->m_fDirection = 2.0f; // the base direction is not used in radial mode
    emitter->m_uParticlesPerBurst = 20;
    emitter->Process(0.1);

    for (const auto& particle : emitter->GetParticles())
    {
        const CVec2 velocity = particle->m_vVelocity;
        const CVec2 offset = particle->GetXY() - CVec2(100.0f, 50.0f) - velocity * 1.0e-4f;
        EXPECT_NEAR(velocity.Length(), 50.0f, 1e-3f);
        EXPECT_NEAR(velocity.x * offset.y - velocity.y * offset.x, 0.0f, 1e-2f) << "parallel to the offset";
        EXPECT_GT(velocity.Dot(offset), 0.0f) << "and away from the emitter";
    }
}

TEST_F(ParticleEmitterTest, AFixedDirectionSendsEveryParticleThatWay)
{
    auto emitter = MakeEmitter();
    emitter->m_bFixedDirection = true;
    emitter->m_fDirection = 1.5707964f;
    emitter->m_fDirectionSpread = 0.25f;
    emitter->m_fSpeed = 100.0f;
    emitter->m_vPositionSpread = CVec2(30.0f, 30.0f);
    emitter->m_uParticlesPerBurst = 20;
    emitter->Process(0.1);

    for (const auto& particle : emitter->GetParticles())
    {
        const CVec2 velocity = particle->m_vVelocity;
        EXPECT_NEAR(velocity.Length(), 100.0f, 1e-3f);
        const float direction = std::atan2(velocity.y, velocity.x);
        EXPECT_GE(direction, 1.5707964f - 0.2500001f);
        EXPECT_LE(direction, 1.5707964f + 0.2500001f);
    }
}

TEST_F(ParticleEmitterTest, SamplerPointsAreOffsetsFromThePosition)
{
    PARTICLES::CParticleSampler_Line line(CVec2(-10.0f, 0.0f), CVec2(10.0f, 0.0f));
    auto emitter = MakeEmitter();
    emitter->m_pSampler = &line;
    emitter->m_uParticlesPerBurst = 20;
    emitter->Process(0.1);

    for (const auto& particle : emitter->GetParticles())
    {
        EXPECT_FLOAT_EQ(particle->GetY(), 50.0f);
        EXPECT_GE(particle->GetX(), 90.0f);
        EXPECT_LT(particle->GetX(), 110.0f);
    }
}

TEST_F(ParticleEmitterTest, DeadParticlesAreReusedBeforeNewOnesAreMade)
{
    CRecordingModifier modifier;
    auto emitter = MakeEmitter();
    emitter->m_modifiers.push_back(&modifier);
    emitter->m_fLifetime = 0.1f;
    emitter->m_fEmissionInterval = 0.75f;
    // Bursts in steps 1, 3, 6 and 9; a particle dies in the second step after its burst.
    for (int i = 0; i < 9; ++i)
        emitter->Process(0.25);

    EXPECT_EQ(Count(*emitter), 1u);
    EXPECT_EQ(std::count(modifier.calls.begin(), modifier.calls.end(), "spawned"), 1);
    EXPECT_EQ(std::count(modifier.calls.begin(), modifier.calls.end(), "reset"), 3);
    EXPECT_EQ(modifier.calls[0], "spawned") << "told before the particle's first step";
}

TEST_F(ParticleEmitterTest, ABurstTakesTheDeadParticlesInListOrderAndMakesTheRest)
{
    auto emitter = MakeEmitter();
    emitter->m_uParticlesPerBurst = 3;
    emitter->Process(0.1);
    ASSERT_EQ(Count(*emitter), 3u);
    std::vector<CParticle*> made;
    for (const auto& particle : emitter->GetParticles())
        made.push_back(particle.get());
    made[0]->m_bDead = true;
    made[2]->m_bDead = true;

    emitter->Process(0.1);
    ASSERT_EQ(Count(*emitter), 4u);
    EXPECT_EQ(emitter->GetParticles()[0].get(), made[0]);
    EXPECT_FALSE(made[0]->IsDead());
    EXPECT_FALSE(made[2]->IsDead());
    EXPECT_FALSE(emitter->GetParticles()[3]->IsDead());
}

TEST_F(ParticleEmitterTest, ParticlesAreAttachedToTheParticleParentInSpawnOrder)
{
    CBasePositionableObject parent;
    auto emitter = MakeEmitter();
    emitter->m_pParticleParent = &parent;
    emitter->m_uParticlesPerBurst = 2;
    emitter->Process(0.1);

    ASSERT_EQ(Count(*emitter), 2u);
    EXPECT_EQ(ChildrenOf(parent), (std::vector<const CBasePositionableObject*>{emitter->GetParticles()[0].get(),
                                                                               emitter->GetParticles()[1].get()}));
    emitter.reset();
    EXPECT_TRUE(ChildrenOf(parent).empty()) << "deleted particles leave the parent";
}

TEST_F(ParticleEmitterTest, ACompoundDefinitionGivesCompoundParticles)
{
    auto definition = MakeLoopingDefinition(1.0f);
    CParticleEmitter emitter(CVec2(), cell.get(), definition.get());
    emitter.m_fLifetime = 1.0f;
    emitter.Process(0.1);
    ASSERT_EQ(Count(emitter), 1u);
    CCompoundSprite* body = emitter.GetParticles()[0]->GetBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetDefinition(), definition.get());
}

TEST_F(ParticleEmitterTest, LiveParticlesAndModifiersCanBeQueriedAndTheListCleared)
{
    CRecordingModifier listed;
    CRecordingModifier other;
    auto emitter = MakeEmitter();
    emitter->m_modifiers.push_back(&listed);
    EXPECT_TRUE(emitter->HasParticleModifier(&listed));
    EXPECT_FALSE(emitter->HasParticleModifier(&other));

    EXPECT_FALSE(emitter->HasAliveParticles());
    emitter->m_fLifetime = 0.5f;
    emitter->Process(0.1);
    EXPECT_TRUE(emitter->HasAliveParticles());
    emitter->m_bEmitting = false;
    emitter->Process(1.0); // the age passes the lifetime
    EXPECT_TRUE(emitter->HasAliveParticles());
    emitter->Process(1.0); // and the particle dies
    EXPECT_FALSE(emitter->HasAliveParticles());
    EXPECT_EQ(Count(*emitter), 1u) << "dead particles stay for reuse";

    emitter->ClearList();
    EXPECT_EQ(Count(*emitter), 0u);
}

TEST_F(ParticleEmitterTest, DrawAppendsTheLiveParticlesOnly)
{
    auto emitter = MakeEmitter();
    emitter->m_uParticlesPerBurst = 3;
    emitter->Process(0.1);
    emitter->GetParticles()[1]->m_bDead = true;

    emitter->Draw();
    IRenderBatch* batch = CRenderManager::GetSingletonPtr()->GetOpenBatch();
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->m_uVertexCount, 12u);
}

TEST_F(ParticleEmitterTest, ProcessAdvancesTheEmittersOwnTweens)
{
    auto emitter = MakeEmitter();
    emitter->m_bEmitting = false;
    float value = 0.0f;
    CTransitionHelper* tweens = emitter->GetTransitionHelper();
    tweens->AddFloatValueChange(1, &value, 0.0f, 1.0f, 1.0f, 0.0f, static_cast<TRANSITION_TYPE>(0));
    tweens->Start(1, 1.0f, false);

    emitter->Process(0.5);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
}
