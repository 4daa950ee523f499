#include "Game/Objects/Weapons/WeaponTasks/ParticleEffectTask.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Particles/Particle.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/EffectsWorld.h"

namespace
{
constexpr uint32_t kParticleEffectType = 48;

class ParticleEffectTaskTest : public ::testing::Test
{
protected:
    ParticleEffectTaskTest() { CGlobalRandom::Reset(); }
    ~ParticleEffectTaskTest() override { CGlobalRandom::Reset(); }

    CParticleEffectTask* Fire(const CVec2& at)
    {
        if (tower == nullptr)
            tower = world.Armed(CVec2(10.0f, 10.0f),
                                world.Define({{"Type", "ParticleEffect"}, {"SpriteFile", "no_such_frame"}}));
        return static_cast<CParticleEffectTask*>(world.Fire(tower, nullptr, at).front());
    }

    CEffectsWorld world;
    CBaseTower* tower = nullptr;
};
} // namespace

TEST_F(ParticleEffectTaskTest, AFiringEmitsOneBurstOfFiftyEvenWithoutItsFrame)
{
    CParticleEffectTask* task = Fire(CVec2(100.0f, 120.0f));
    ASSERT_EQ(task->GetEmitters().size(), 1u);
    const PARTICLES::CParticleEmitter& emitter = *task->GetEmitters().front();
    EXPECT_FALSE(emitter.m_bEmitting);
    EXPECT_EQ(emitter.GetParticles().size(), CParticleEffectTask::kParticlesPerBurst);
    EXPECT_TRUE(emitter.HasAliveParticles());
    EXPECT_FLOAT_EQ(emitter.m_vPosition.x, 100.0f);
}

TEST_F(ParticleEffectTaskTest, EachBurstGoesInTheStepAfterItsParticlesAndTheTaskEndsWithTheLast)
{
    CParticleEffectTask* task = Fire(CVec2(100.0f, 120.0f));
    world.Steps(6); // 0.1 s: no particle (0.2 to 0.3 s of life) has died yet
    task->FireAt(nullptr, CVec2(200.0f, 120.0f), CVec2());
    ASSERT_EQ(task->GetEmitters().size(), 2u);
    // The first burst dies out while the second still flies.
    int steps = 0;
    while (task->GetEmitters().size() == 2u && steps < 60)
    {
        world.Steps(1);
        ++steps;
    }
    ASSERT_EQ(task->GetEmitters().size(), 1u);
    EXPECT_FLOAT_EQ(task->GetEmitters().front()->m_vPosition.x, 200.0f);
    EXPECT_FALSE(task->IsTerminated());
    // The second goes too, and with it the task: it never ended on its own before.
    world.Steps(30);
    EXPECT_TRUE(world.TasksOfType(kParticleEffectType).empty());
}

TEST_F(ParticleEffectTaskTest, ClonesShareTheFadeButNotTheBursts)
{
    CParticleEffectTask* first = Fire(CVec2(1.0f, 1.0f));
    CParticleEffectTask* second = Fire(CVec2(2.0f, 2.0f));
    ASSERT_EQ(first->GetEmitters().size(), 1u);
    ASSERT_EQ(second->GetEmitters().size(), 1u);
    EXPECT_EQ(first->GetEmitters().front()->m_modifiers, second->GetEmitters().front()->m_modifiers);
    EXPECT_NE(first->GetEmitters().front().get(), second->GetEmitters().front().get());
}
