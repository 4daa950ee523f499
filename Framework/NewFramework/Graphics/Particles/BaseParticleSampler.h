#pragma once

#include "Framework/NewFramework/Math/Types/Vec2.h"

namespace PARTICLES
{
// Picks spawn points relative to an emitter's position. Whoever makes a sampler owns and deletes
// it through its own type; emitters only point at it.
class CBaseParticleSampler
{
public:
    // The point at t in [0, 1) along the sampler's shape.
    virtual CVec2 Sample(float t) = 0;

protected:
    CBaseParticleSampler() = default;
    // Not virtual, and so not public: a sampler is never deleted through this base.
    ~CBaseParticleSampler() = default;
    CBaseParticleSampler(const CBaseParticleSampler&) = default;
    CBaseParticleSampler& operator=(const CBaseParticleSampler&) = default;
};
} // namespace PARTICLES
