#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Particles/BaseParticleSampler.h"
#include "Framework/NewFramework/Graphics/Particles/FuzzyValue.h"
#include "Framework/NewFramework/Graphics/Particles/Particle.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"

namespace PARTICLES
{
namespace
{
// 2π as a float, added to a negative emission angle.
constexpr float kTwoPi = 6.2831855f;
} // namespace

CParticleEmitter::CParticleEmitter(const CVec2& position, SSpriteInfo* cell, SCompoundSprite* definition)
    : m_vPosition(position), m_pSpriteInfo(cell), m_pCompoundDefinition(definition),
      m_pTransitions(std::make_unique<CTransitions>()),
      m_pTransitionHelper(std::make_unique<CTransitionHelper>(m_pTransitions.get(), "CParticleEmitter", nullptr))
{
}

CParticleEmitter::~CParticleEmitter()
{
    ClearList();
    m_pTransitionHelper.reset();
    m_pTransitions.reset();
}

void CParticleEmitter::Process(const double& dt)
{
    // Run the emitter's own tweens.
    m_pTransitions->ProcessTransitions(static_cast<float>(dt));
    SGameTime time;
    time.fDeltaTime = static_cast<float>(dt);
    m_pTransitionHelper->Process(time);

    // Run the particles.
    for (const std::unique_ptr<CParticle>& particle : m_particles)
        particle->Process(dt);

    // Count down the start delay.
    if (m_fStartDelay > 0.0f && dt > 0.0)
        m_fStartDelay -= static_cast<float>(dt);

    // While emitting after the delay:
    if (!m_bEmitting || m_fStartDelay > 0.0f)
        return;
    // a. Count down to the next burst.
    m_fTimeToNextBurst -= static_cast<float>(dt);
    // b. Burst when it is due, catching up when asked.
    if (m_fTimeToNextBurst <= 0.0f)
    {
        do
        {
            Burst();
            m_fTimeToNextBurst += m_fEmissionInterval;
        } while (m_bCatchUp && m_fTimeToNextBurst <= 0.0f && m_fEmissionInterval > 0.0f);
        if (m_fTimeToNextBurst < 0.0f)
            m_fTimeToNextBurst = m_fEmissionInterval;
    }
    // c. Stop emitting when the duration runs out.
    if (m_fEmissionDuration > 0.0f)
    {
        m_fEmissionDuration -= static_cast<float>(dt);
        if (m_fEmissionDuration <= 0.0f)
        {
            m_fEmissionDuration = 0.0f;
            m_bEmitting = false;
        }
    }
}

void CParticleEmitter::Burst()
{
    std::vector<CParticle*> dead;
    for (const std::unique_ptr<CParticle>& particle : m_particles)
    {
        if (dead.size() >= m_uParticlesPerBurst)
            break;
        if (particle->IsDead())
            dead.push_back(particle.get());
    }
    for (uint32_t slot = 0; slot < m_uParticlesPerBurst; ++slot)
        SpawnParticle(slot < dead.size() ? dead[slot] : nullptr);
}

void CParticleEmitter::SpawnParticle(CParticle* reuse)
{
    // Reuse a dead particle or make a new one.
    CParticle* particle = reuse;
    if (particle)
    {
        for (CParticleModifier* modifier : m_modifiers)
            modifier->Reset(particle);
    }
    else
    {
        if (m_pCompoundDefinition)
            particle = new CParticle(m_pCompoundDefinition);
        else
            particle = new CParticle(m_pSpriteInfo);
        m_particles.emplace_back(particle);
        for (CParticleModifier* modifier : m_modifiers)
            modifier->Spawned(particle);
    }

    // The order of the draws is part of what a seed reproduces.
    const CVec2 sample = m_pSampler ? m_pSampler->Sample(static_cast<float>(GetRandomFraction())) : CVec2();
    const CVec2 jitter(GetFuzzyValue(0.0f, m_vPositionSpread.x), GetFuzzyValue(0.0f, m_vPositionSpread.y));
    const float speed = GetFuzzyValue(m_fSpeed, m_fSpeedSpread);
    const float dragBase = GetFuzzyValue(m_fDragBase, m_fDragBaseSpread);
    const float dragWeightX = GetFuzzyValue(m_fDragWeightX, m_fDragWeightXSpread);
    const float dragWeightY = GetFuzzyValue(m_fDragWeightY, m_fDragWeightYSpread);
    const float accelerationX = GetFuzzyValue(m_fAccelerationX, m_fAccelerationXSpread);
    const float accelerationY = GetFuzzyValue(m_fAccelerationY, m_fAccelerationYSpread);
    const float lifetime = GetFuzzyValue(m_fLifetime, m_fLifetimeSpread);
    const float angle = GetFuzzyValue(m_fAngle, m_fAngleSpread);
    const float spin = GetFuzzyValue(m_fSpin, m_fSpinSpread);
    const float scale = GetFuzzyValue(m_fScale, m_fScaleSpread);
    const float animationSpeed = GetFuzzyValue(m_fAnimationSpeed, m_fAnimationSpeedSpread);
    const float animationStart = GetFuzzyValue(m_fAnimationStart, m_fAnimationStartSpread);

    // The offset from the emitter.
    const CVec2 offset = sample + jitter;

    // The direction and its weight.
    float direction = 0.0f;
    float magnitude = 1.0f;
    if (m_bFixedDirection)
    {
        direction = GetFuzzyValue(m_fDirection, m_fDirectionSpread);
    }
    else
    {
        // Outward along the offset; a particle spawned exactly at the origin gets no velocity.
        const CVec2 unit = offset.Normalised();
        float outward = static_cast<float>(MATHS::atan2(unit.y, unit.x));
        if (outward < 0.0f)
            outward += kTwoPi;
        direction = GetFuzzyValue(outward, m_fDirectionSpread);
        magnitude = unit.Length();
    }

    // The velocity.
    const CVec2 velocity = CVec2(MATHS::cosf(direction), MATHS::sinf(direction)) * (speed * magnitude);

    // Put the particle under the particle parent.
    if (m_pParticleParent)
        particle->SetParent(m_pParticleParent);

    // Spawn it.
    particle->Spawn(m_vPosition + offset, velocity, lifetime, &m_modifiers);

    // Give it its drag, angle, colour, scale, animation and spin.
    particle->m_fDragBase = dragBase;
    particle->m_vDragWeights = CVec2(dragWeightX, dragWeightY);
    particle->SetAngle(angle);
    particle->SetColour(m_colour, SPRITE_CORNER_ALL);
    particle->SetScale(scale, scale);
    particle->SetAnimationSpeed(animationSpeed);
    particle->SetAnimationStart(animationStart);
    particle->m_fSpin = spin;
    particle->m_vAcceleration = CVec2(accelerationX, accelerationY);
}

void CParticleEmitter::Draw()
{
    for (const std::unique_ptr<CParticle>& particle : m_particles)
    {
        if (!particle->IsDead())
            particle->Draw(true);
    }
}

bool CParticleEmitter::HasAliveParticles() const
{
    for (const std::unique_ptr<CParticle>& particle : m_particles)
    {
        if (!particle->IsDead())
            return true;
    }
    return false;
}

bool CParticleEmitter::HasParticleModifier(CParticleModifier* modifier) const
{
    for (const CParticleModifier* listed : m_modifiers)
    {
        if (listed == modifier)
            return true;
    }
    return false;
}

void CParticleEmitter::ClearList()
{
    m_particles.clear();
}
} // namespace PARTICLES
