#include "Game/Objects/UserInterface/BattleCards/CardSparkles.h"

#include <algorithm>
#include <memory>

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ParticleEmitterObject.h"
#include "Framework/NewFramework/Graphics/Particles/Particle.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"

namespace CardSparkles
{
namespace
{
constexpr float kHalfPi = 1.5707963f;
} // namespace

CParticleEmitterObject* Make(CTextureManager* textures, CBasePositionableObject* parent, float lifetime,
                             float lifetimeSpread)
{
    SSpriteInfo* cell = textures != nullptr ? textures->GetSpriteInfoPtr("battle_cards", "cotw_sparkle") : nullptr;
    auto* emitter = new PARTICLES::CParticleEmitter(CVec2(0.0f, 5.0f), cell, nullptr);
    emitter->m_pParticleParent = parent;
    emitter->m_uParticlesPerBurst = 2;
    emitter->m_fEmissionInterval = 0.2f;
    emitter->m_fEmissionDuration = 0.0f;
    emitter->m_vPositionSpread = CVec2(43.0f, 65.0f);
    emitter->m_fLifetime = lifetime;
    emitter->m_fLifetimeSpread = lifetimeSpread;
    emitter->m_fScale = 1.0f;
    emitter->m_fScaleSpread = 0.5f;
    emitter->m_fSpeed = 5.0f;
    emitter->m_fSpeedSpread = 3.0f;
    // Up the card (y grows downwards), within 5 degrees of the vertical.
    emitter->m_bFixedDirection = true;
    emitter->m_fDirection = -kHalfPi;
    emitter->m_fDirectionSpread = 5.0f * kHalfPi / 90.0f;
    return new CParticleEmitterObject(emitter, nullptr);
}

void Process(CParticleEmitterObject& sparkles, float frameSeconds)
{
    PARTICLES::CParticleEmitter* emitter = sparkles.GetEmitter();
    if (emitter == nullptr)
        return;
    emitter->Process(static_cast<double>(std::min(frameSeconds, 0.5f)));
    for (const std::unique_ptr<PARTICLES::CParticle>& particle : emitter->GetParticles())
    {
        if (particle->IsDead() || particle->m_fLifetime <= 0.0f)
            continue;
        const float t = particle->m_fAge / particle->m_fLifetime;
        const float u = 2.0f * std::min(t, 1.0f - t);
        const float eased = u < 0.5f ? 2.0f * u * u : 1.0f - 2.0f * (1.0f - u) * (1.0f - u);
        const auto alpha = static_cast<unsigned char>(std::clamp(255.0f * eased, 0.0f, 255.0f));
        particle->SetColour(CRGBA(255, 255, 255, alpha), SPRITE_CORNER_ALL);
    }
}
} // namespace CardSparkles
