// One particle: spawning, its lifetime, drag, acceleration, spin, the modifiers it runs, drawing,
// and the compound body of a compound particle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Particles/Particle.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "tests/Framework/NewFramework/Graphics/Objects/NodeTestSupport.h"
#include "tests/Framework/NewFramework/Graphics/Particles/ParticleTestSupport.h"
#include "tests/Framework/NewFramework/Graphics/Render/RenderTestSupport.h"

using PARTICLES::CParticle;

namespace
{
class ParticleTest : public ::testing::Test
{
protected:
    ParticleTest() { ResetRenderSingletons(); }
    ~ParticleTest() override { ResetRenderSingletons(); }

    // Runs the particle for the given time in equal steps.
    static void Run(CParticle& particle, int steps, double step)
    {
        for (int i = 0; i < steps; ++i)
            particle.Process(step);
    }

    std::unique_ptr<SSpriteInfo> cell = MakeParticleCell();
    PARTICLES::tParticleModifierList modifiers;
};
} // namespace

TEST_F(ParticleTest, AParticleIsDeadUntilSpawnedAndThenTakesOneTinyStep)
{
    CParticle particle(cell.get());
    EXPECT_TRUE(particle.IsDead());
    particle.Process(1.0);
    EXPECT_EQ(particle.GetXY(), CVec2()) << "a dead particle does not move";

    particle.Spawn(CVec2(5.0f, 5.0f), CVec2(1000.0f, 0.0f), 2.0f, &modifiers);
    EXPECT_FALSE(particle.IsDead());
    EXPECT_NEAR(particle.GetX(), 5.1f, 1e-4f) << "1000 points per second for 1.0e-4 s";
    EXPECT_FLOAT_EQ(particle.GetY(), 5.0f);
    EXPECT_FLOAT_EQ(particle.m_fAge, 1.0e-4f);
    EXPECT_FLOAT_EQ(particle.m_fLifetime, 2.0f);
}

TEST_F(ParticleTest, TheLifetimeDecidesWhenTheParticleDies)
{
    struct SCase
    {
        const char* name;
        float lifetime;
        bool deadAfterSpawn;
        bool deadAfterTenSeconds;
    };
    const SCase cases[] = {
        {"lifetime 0 dies in the spawn step", 0.0f, true, true},
        {"lifetime -1 never ends by itself", -1.0f, false, false},
        {"lifetime 3 ends after three seconds", 3.0f, false, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CParticle particle(cell.get());
        particle.Spawn(CVec2(), CVec2(), c.lifetime, &modifiers);
        EXPECT_EQ(particle.IsDead(), c.deadAfterSpawn);
        Run(particle, 100, 0.1);
        EXPECT_EQ(particle.IsDead(), c.deadAfterTenSeconds);
    }
}

TEST_F(ParticleTest, ADyingStepNeitherMovesNorAgesTheParticle)
{
    CParticle particle(cell.get());
    particle.Spawn(CVec2(), CVec2(10.0f, 0.0f), 0.5f, &modifiers);
    particle.Process(0.5); // age reaches the lifetime here
    ASSERT_FALSE(particle.IsDead());
    const float x = particle.GetX();
    const float age = particle.m_fAge;

    particle.Process(0.5);
    EXPECT_TRUE(particle.IsDead());
    EXPECT_FLOAT_EQ(particle.GetX(), x);
    EXPECT_FLOAT_EQ(particle.m_fAge, age);
}

TEST_F(ParticleTest, DragActsPerSecondOnTheWeightedAxes)
{
    struct SCase
    {
        const char* name;
        float base;
        CVec2 weights;
        CVec2 expected; // the velocity after one second in ten steps, from (100, 100)
    };
    const SCase cases[] = {
        {"base 0.5 halves the speed over one second", 0.5f, CVec2(1.0f, 1.0f), CVec2(50.0f, 50.0f)},
        {"a zero weight leaves that axis alone", 0.5f, CVec2(1.0f, 0.0f), CVec2(50.0f, 100.0f)},
        {"base 1 is no drag", 1.0f, CVec2(1.0f, 1.0f), CVec2(100.0f, 100.0f)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CParticle particle(cell.get());
        particle.Spawn(CVec2(), CVec2(100.0f, 100.0f), -1.0f, &modifiers);
        particle.m_fDragBase = c.base;
        particle.m_vDragWeights = c.weights;
        Run(particle, 10, 0.1);
        EXPECT_NEAR(particle.m_vVelocity.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(particle.m_vVelocity.y, c.expected.y, 1e-3f);
    }
}

TEST_F(ParticleTest, AccelerationChangesTheVelocityBeforeTheMoveAndSpinTurnsTheNode)
{
    CParticle particle(cell.get());
    particle.Spawn(CVec2(), CVec2(), -1.0f, &modifiers);
    particle.m_vAcceleration = CVec2(0.0f, 10.0f);
    particle.m_fSpin = 90.0f;

    particle.Process(1.0);
    EXPECT_NEAR(particle.m_vVelocity.y, 10.0f, 1e-4f);
    EXPECT_NEAR(particle.GetY(), 10.0f, 1e-4f);
    EXPECT_NEAR(particle.GetAngle(), 90.0f, 1e-4f);
}

TEST_F(ParticleTest, ModifiersRunOnEveryLiveStepAndNotOnceDead)
{
    CRecordingModifier first;
    CRecordingModifier second;
    modifiers = {&first, &second};
    CParticle particle(cell.get());
    particle.Spawn(CVec2(), CVec2(), 0.25f, &modifiers);
    EXPECT_EQ(first.calls.size(), 1u) << "the spawn step runs the modifiers";

    Run(particle, 10, 0.1); // three more live steps, then it dies on the fourth
    EXPECT_EQ(first.calls, std::vector<std::string>(4, "update"));
    EXPECT_EQ(second.calls, first.calls);
}

TEST_F(ParticleTest, ADeadParticleDrawsNothing)
{
    CParticle particle(cell.get());
    particle.Draw(true);
    EXPECT_EQ(CRenderManager::GetSingletonPtr()->GetOpenBatch(), nullptr);

    particle.Spawn(CVec2(), CVec2(), 1.0f, &modifiers);
    particle.Draw(true);
    IRenderBatch* batch = CRenderManager::GetSingletonPtr()->GetOpenBatch();
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->m_uVertexCount, 6u);
}

TEST_F(ParticleTest, ACompoundParticleLoopsItsBodyFromTheEndOfTheTimeline)
{
    auto definition = MakeLoopingDefinition(2.0f);
    CParticle particle(definition.get());
    CCompoundSprite* body = particle.GetBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(ChildrenOf(particle), std::vector<const CBasePositionableObject*>{body});
    CAnimationSystem* animation = body->GetAnimationSystem();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetPlayMode(), CAnimationSystem::PLAY_LOOPING);

    particle.Spawn(CVec2(), CVec2(), -1.0f, &modifiers);
    particle.SetAnimationStart(0.0f);
    EXPECT_FLOAT_EQ(animation->GetTime(), 2.0f) << "the clock waits at the end of the timeline";

    particle.Process(0.25);
    EXPECT_NEAR(animation->GetTime(), 0.25f, 1e-4f) << "and wraps to the loop's start on the next step";

    particle.SetAnimationSpeed(2.0f);
    particle.Process(0.25);
    EXPECT_NEAR(animation->GetTime(), 0.75f, 1e-4f);
}

TEST_F(ParticleTest, AParticleWithoutABodyIgnoresTheAnimationSettings)
{
    CParticle particle(cell.get());
    particle.SetAnimationSpeed(2.0f);
    particle.SetAnimationStart(1.0f);
    EXPECT_EQ(particle.GetBody(), nullptr);
    EXPECT_TRUE(ChildrenOf(particle).empty());
}

TEST_F(ParticleTest, DeletingTheChildrenReleasesTheBodyOnce)
{
    auto definition = MakeLoopingDefinition(1.0f);
    CParticle particle(definition.get());
    particle.DeleteChildren();
    EXPECT_EQ(particle.GetBody(), nullptr);
    EXPECT_TRUE(ChildrenOf(particle).empty());
    particle.Spawn(CVec2(), CVec2(), -1.0f, &modifiers);
    particle.Process(0.1); // must not touch the deleted body
    EXPECT_FALSE(particle.IsDead());
}
