#pragma once

#include "Framework/NewFramework/Graphics/Particles/ParticleModifier.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

namespace PARTICLES
{
// Pulls every particle by a constant acceleration.
class CGravityModifier : public CParticleModifier
{
public:
    CGravityModifier() = default;
    explicit CGravityModifier(const CVec2& gravity) : m_vGravity(gravity) {}

    // velocity += gravity × dt.
    void Update(const double& dt, CParticle* particle) override;

    CVec2 m_vGravity; // points per second²
};
} // namespace PARTICLES
