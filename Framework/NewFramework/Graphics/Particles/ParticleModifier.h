#pragma once

#include <vector>

namespace PARTICLES
{
class CParticle;

// Changes every live particle of the emitters that list it, once per particle step. A modifier
// may be shared by several emitters; they do not own it.
class CParticleModifier
{
public:
    CParticleModifier() = default;
    virtual ~CParticleModifier() = default;
    CParticleModifier(const CParticleModifier&) = delete;
    CParticleModifier& operator=(const CParticleModifier&) = delete;

    // Runs in the particle's step, before its drag, acceleration and movement.
    virtual void Update(const double& dt, CParticle* particle) = 0;
    // A particle the emitter has just made.
    virtual void Spawned(CParticle* particle);
    // A dead particle the emitter is about to spawn again.
    virtual void Reset(CParticle* particle);
    // Kept for modifiers that want it; the engine never calls it.
    virtual void Died();
};

// The modifiers an emitter applies, in order; not owned.
using tParticleModifierList = std::vector<CParticleModifier*>;
} // namespace PARTICLES
