#include "Framework/NewFramework/Graphics/Objects/ParticleEmitterObject.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Particles/Particle.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleModifier.h"

namespace
{
// The step Emit runs the emitter by: long enough to fire a burst whatever the timer held.
constexpr double kEmitStep = 0.4;
} // namespace

CParticleEmitterObject::CParticleEmitterObject(PARTICLES::CParticleEmitter* emitter,
                                               PARTICLES::CParticleModifier* modifier)
    : m_pEmitter(emitter), m_pModifier(modifier)
{
}

CParticleEmitterObject::~CParticleEmitterObject()
{
    m_pEmitter.reset();
    m_pModifier.reset();
}

void CParticleEmitterObject::Process(const SGameTime& time)
{
    // Run the emitter.
    if (m_pEmitter)
        m_pEmitter->Process(static_cast<double>(time.fDeltaTime));

    // Emit once a pending delay runs out.
    if (m_fEmitDelay < 0.0f)
        return;
    m_fEmitDelay -= time.fDeltaTime;
    if (m_fEmitDelay <= 0.0f)
    {
        Emit();
        m_fEmitDelay = -1.0f;
    }
}

void CParticleEmitterObject::Draw(bool drawChildren)
{
    if (m_pEmitter)
        m_pEmitter->Draw();
    CBasePositionableObject::Draw(drawChildren);
}

void CParticleEmitterObject::Emit()
{
    if (!m_pEmitter)
        return;

    // Emit from the node's place.
    m_pEmitter->m_bEmitting = true;
    m_pEmitter->m_fEmissionDuration = 0.0f;
    m_pEmitter->m_vPosition = GetXYConcat();

    // One step makes the burst.
    m_pEmitter->Process(kEmitStep);

    // Stop emitting.
    m_pEmitter->m_bEmitting = false;
    m_pEmitter->m_fEmissionDuration = 0.0f;

    // Colour the particles.
    for (const std::unique_ptr<PARTICLES::CParticle>& particle : m_pEmitter->GetParticles())
        particle->SetColour(m_colour, SPRITE_CORNER_ALL);
}

void CParticleEmitterObject::Stop()
{
    if (m_pEmitter)
    {
        m_pEmitter->m_bEmitting = false;
        m_pEmitter->m_fEmissionDuration = 0.0f;
    }
    m_fEmitDelay = -1.0f;
}
