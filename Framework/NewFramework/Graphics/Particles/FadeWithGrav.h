#pragma once

#include "Framework/NewFramework/Graphics/Particles/ParticleModifier.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

namespace PARTICLES
{
// Fades every particle from opaque to transparent over its lifetime and pulls it by a constant
// acceleration (often none).
class CFadeWithGrav : public CParticleModifier
{
public:
    CFadeWithGrav() = default;
    CFadeWithGrav(float gravityX, float gravityY) : m_vGravity(gravityX, gravityY) {}

    // Alpha of all corners = 1 − age / lifetime, then velocity += gravity × dt. A particle that
    // never ends (negative lifetime) stays opaque.
    void Update(const double& dt, CParticle* particle) override;

    CVec2 m_vGravity; // points per second²
};
} // namespace PARTICLES
