// The particle emitter node: one-shot bursts at its summed position in its colour, now or after
// a delay, stopping, drawing, and ownership of the emitter and the modifier.
#include <gtest/gtest.h>

#include <memory>

#include "Framework/NewFramework/Graphics/Objects/ParticleEmitterObject.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "tests/Framework/NewFramework/Graphics/Particles/ParticleTestSupport.h"
#include "tests/Framework/NewFramework/Graphics/Render/RenderTestSupport.h"

using PARTICLES::CParticleEmitter;

namespace
{
// Counts its own destruction, to show who deletes the modifier.
class CCountedModifier : public CRecordingModifier
{
public:
    explicit CCountedModifier(int* deleted) : m_pDeleted(deleted) {}
    ~CCountedModifier() override { ++*m_pDeleted; }

private:
    int* m_pDeleted;
};

// A node at (20, 30) under a parent at (100, 50) with an emitter of 10 particles per burst at
// interval 0, living for five seconds.
class ParticleEmitterObjectTest : public ::testing::Test
{
protected:
    ParticleEmitterObjectTest()
    {
        ResetRenderSingletons();
        auto* emitter = new CParticleEmitter(CVec2(), cell.get(), nullptr);
        emitter->m_uParticlesPerBurst = 10;
        emitter->m_fLifetime = 5.0f;
        emitter->m_bEmitting = false;
        object = std::make_unique<CParticleEmitterObject>(emitter, nullptr);
        object->SetParent(&parent);
        parent.SetXY(100.0f, 50.0f);
        object->SetXY(20.0f, 30.0f);
    }
    ~ParticleEmitterObjectTest() override
    {
        object.reset();
        ResetRenderSingletons();
    }

    size_t Count() const { return object->GetEmitter()->GetParticles().size(); }

    CScopedRandomSeed seed{5};
    std::unique_ptr<SSpriteInfo> cell = MakeParticleCell();
    CBasePositionableObject parent;
    std::unique_ptr<CParticleEmitterObject> object;
};
} // namespace

TEST_F(ParticleEmitterObjectTest, EmitFiresOneBurstAtTheNodesSummedPositionInItsColour)
{
    object->m_colour = CRGBA(255, 200, 0, 128);
    object->Emit();

    CParticleEmitter* emitter = object->GetEmitter();
    ASSERT_EQ(Count(), 10u);
    EXPECT_EQ(emitter->m_vPosition, CVec2(120.0f, 80.0f));
    for (const auto& particle : emitter->GetParticles())
    {
        EXPECT_EQ(particle->GetXY(), CVec2(120.0f, 80.0f));
        EXPECT_EQ(particle->GetCornerColour(SPRITE_CORNER_ALL), CRGBA(255, 200, 0, 128));
    }
    EXPECT_FALSE(emitter->m_bEmitting) << "a one-shot: the emitter is off again";
    EXPECT_FLOAT_EQ(emitter->m_fEmissionDuration, 0.0f);

    object->Process(Frame(1.0f));
    EXPECT_EQ(Count(), 10u);
}

TEST_F(ParticleEmitterObjectTest, EmitRecoloursEveryParticleLiveOrDead)
{
    object->Emit();
    object->GetEmitter()->GetParticles()[0]->m_bDead = true;
    object->m_colour = CRGBA(1, 2, 3, 4);
    object->GetEmitter()->m_uParticlesPerBurst = 1;
    object->Emit(); // reuses the dead one

    for (const auto& particle : object->GetEmitter()->GetParticles())
        EXPECT_EQ(particle->GetCornerColour(SPRITE_CORNER_ALL), CRGBA(1, 2, 3, 4));
}

TEST_F(ParticleEmitterObjectTest, EmitAdvancesTheLiveParticlesByItsStep)
{
    object->GetEmitter()->m_fAccelerationX = 100.0f;
    object->Emit();
    const float x = object->GetEmitter()->GetParticles()[0]->GetX();
    object->GetEmitter()->m_uParticlesPerBurst = 0;
    object->Emit();
    EXPECT_GT(object->GetEmitter()->GetParticles()[0]->GetX(), x + 1.0f) << "0.4 s of acceleration";
}

TEST_F(ParticleEmitterObjectTest, ADelayedEmitFiresOnceAfterTheDelayOfFrameTime)
{
    object->m_fEmitDelay = 1.2f;
    object->Process(Frame(0.5f));
    object->Process(Frame(0.5f));
    EXPECT_EQ(Count(), 0u) << "1 s of frame time is not enough";

    object->Process(Frame(0.5f));
    EXPECT_EQ(Count(), 10u);
    EXPECT_FLOAT_EQ(object->m_fEmitDelay, -1.0f);

    for (int i = 0; i < 20; ++i)
        object->Process(Frame(0.5f));
    EXPECT_EQ(Count(), 10u) << "and not again";
}

TEST_F(ParticleEmitterObjectTest, StopCancelsADelayedEmitAndSwitchesTheEmitterOff)
{
    object->GetEmitter()->m_bEmitting = true;
    object->GetEmitter()->m_fEmissionDuration = 3.0f;
    object->m_fEmitDelay = 0.5f;
    object->Stop();

    EXPECT_FALSE(object->GetEmitter()->m_bEmitting);
    EXPECT_FLOAT_EQ(object->GetEmitter()->m_fEmissionDuration, 0.0f);
    EXPECT_FLOAT_EQ(object->m_fEmitDelay, -1.0f);
    object->Process(Frame(1.0f));
    EXPECT_EQ(Count(), 0u);
}

TEST_F(ParticleEmitterObjectTest, ProcessRunsTheEmitterWithTheFrameTime)
{
    object->GetEmitter()->m_bEmitting = true;
    object->GetEmitter()->m_uParticlesPerBurst = 1;
    object->GetEmitter()->m_fEmissionInterval = 0.25f;
    object->Process(Frame(0.25f));
    object->Process(Frame(0.25f));
    EXPECT_EQ(Count(), 2u);
}

TEST_F(ParticleEmitterObjectTest, DrawDrawsTheParticlesAndTheChildren)
{
    object->GetEmitter()->m_uParticlesPerBurst = 2;
    object->Emit();
    auto child = std::make_unique<CParticleEmitterObject>(new CParticleEmitter(CVec2(), cell.get(), nullptr), nullptr);
    child->GetEmitter()->m_uParticlesPerBurst = 1;
    child->GetEmitter()->m_fLifetime = 5.0f;
    child->Emit();
    child->SetParent(object.get());

    object->Draw(true);
    IRenderBatch* batch = CRenderManager::GetSingletonPtr()->GetOpenBatch();
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->m_uVertexCount, 18u) << "two particles of its own and one of the child's";
    child.reset();
}

TEST_F(ParticleEmitterObjectTest, TheObjectDeletesItsModifier)
{
    int deleted = 0;
    {
        auto* modifier = new CCountedModifier(&deleted);
        auto* emitter = new CParticleEmitter(CVec2(), cell.get(), nullptr);
        emitter->m_modifiers.push_back(modifier);
        CParticleEmitterObject owner(emitter, modifier);
        owner.Emit();
        EXPECT_EQ(owner.GetModifier(), modifier);
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 1);
}
