#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Framework/NewFramework/Graphics/Particles/ParticleModifier.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CBasePositionableObject;
class CTransitionHelper;
class CTransitions;
struct SCompoundSprite;
struct SSpriteInfo;

namespace PARTICLES
{
class CBaseParticleSampler;
class CParticle;

// Spawns particles in bursts at an interval, each property drawn uniformly from a base and a
// spread, and reuses dead particles. Its users write the settings below directly, add modifiers,
// and call Process and Draw once a frame. Main thread only.
class CParticleEmitter
{
public:
    // Emitting, with no particles yet. Particles show the compound definition when it is set,
    // else the cell.
    CParticleEmitter(const CVec2& position, SSpriteInfo* cell, SCompoundSprite* definition);
    // Deletes the particles; the modifiers and the sampler belong to others.
    ~CParticleEmitter();
    CParticleEmitter(const CParticleEmitter&) = delete;
    CParticleEmitter& operator=(const CParticleEmitter&) = delete;

    // --- Per frame ---
    // Advances the own tweens and every particle, then runs the start delay, the bursts and the
    // emission duration.
    void Process(const double& dt);
    // Draws the live particles in spawn order.
    void Draw();
    // Brings the given dead particle back, or a new one when null, with freshly drawn settings.
    void SpawnParticle(CParticle* reuse);

    // --- Queries and commands ---
    bool HasAliveParticles() const;
    bool HasParticleModifier(CParticleModifier* modifier) const;
    // Deletes every particle.
    void ClearList();
    const std::vector<std::unique_ptr<CParticle>>& GetParticles() const { return m_particles; }
    CTransitions* GetTransitions() const { return m_pTransitions.get(); }
    CTransitionHelper* GetTransitionHelper() const { return m_pTransitionHelper.get(); }

    // --- Emission ---
    bool m_bEmitting = true;
    float m_fEmissionDuration = 0.0f; // while positive it counts down; reaching 0 stops emitting
    float m_fStartDelay = 0.0f;       // while positive it counts down and nothing is emitted
    CVec2 m_vPosition;                // spawn origin, in the particles' parent frame
    float m_fEmissionInterval = 0.0f; // seconds between bursts; 0 bursts on every Process
    float m_fTimeToNextBurst = 0.0f;
    uint32_t m_uParticlesPerBurst = 1;
    SSpriteInfo* m_pSpriteInfo = nullptr;             // what a plain particle shows; not owned
    SCompoundSprite* m_pCompoundDefinition = nullptr; // when set, particles are compound sprites
    tParticleModifierList m_modifiers;                // not owned
    CBaseParticleSampler* m_pSampler = nullptr;       // not owned

    // --- Particle settings: a base and a spread each ---
    CVec2 m_vPositionSpread; // spawn jitter per axis
    float m_fScale = 1.0f;
    float m_fScaleSpread = 0.0f;
    float m_fLifetime = 0.0f;
    float m_fLifetimeSpread = 0.0f;
    float m_fSpeed = 0.0f; // points per second
    float m_fSpeedSpread = 0.0f;
    float m_fDragBase = 1.0f;
    float m_fDragBaseSpread = 0.0f;
    float m_fDragWeightX = 1.0f;
    float m_fDragWeightY = 1.0f;
    float m_fDragWeightXSpread = 0.0f;
    float m_fDragWeightYSpread = 0.0f;
    float m_fAccelerationX = 0.0f;
    float m_fAccelerationY = 0.0f;
    float m_fAccelerationXSpread = 0.0f;
    float m_fAccelerationYSpread = 0.0f;
    float m_fAngle = 0.0f; // initial sprite angle, degrees
    float m_fAngleSpread = 0.0f;
    float m_fSpin = 0.0f; // degrees per second
    float m_fSpinSpread = 0.0f;
    float m_fDirection = 0.0f; // radians; used only with a fixed direction
    float m_fDirectionSpread = 0.0f;
    float m_fAnimationSpeed = 1.0f; // compound particles only
    float m_fAnimationSpeedSpread = 0.0f;
    float m_fAnimationStart = 0.0f; // compound particles only
    float m_fAnimationStartSpread = 0.0f;
    // Set: every particle flies in the emission direction. Clear: each flies outward along its
    // spawn offset, turned by up to the direction spread.
    bool m_bFixedDirection = false;
    CRGBA m_colour{255, 255, 255, 255};
    // Several bursts in one step when a long frame left the timer far behind.
    bool m_bCatchUp = false;
    CBasePositionableObject* m_pParticleParent = nullptr; // spawned particles are attached to it; not owned

private:
    // Spawns up to particles-per-burst particles, reusing the dead ones first.
    void Burst();

    std::unique_ptr<CTransitions> m_pTransitions;           // the emitter's own tweens
    std::unique_ptr<CTransitionHelper> m_pTransitionHelper; // over m_pTransitions
    std::vector<std::unique_ptr<CParticle>> m_particles;    // spawn order
};
} // namespace PARTICLES
