#pragma once

#include "Framework/NewFramework/Graphics/Particles/BaseParticleSampler.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

namespace PARTICLES
{
// Spawn points on the segment from a to b.
class CParticleSampler_Line final : public CBaseParticleSampler
{
public:
    CParticleSampler_Line(const CVec2& a, const CVec2& b) : m_vStart(a), m_vDelta(b - a) {}

    // a + t × (b − a).
    CVec2 Sample(float t) override;

private:
    CVec2 m_vStart;
    CVec2 m_vDelta;
};
} // namespace PARTICLES
