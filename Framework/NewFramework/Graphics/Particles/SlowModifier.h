#pragma once

#include "Framework/NewFramework/Graphics/Particles/ParticleModifier.h"

namespace PARTICLES
{
// Brakes particles that fly faster than a threshold.
class CSlowModifier : public CParticleModifier
{
public:
    CSlowModifier(float reserved, float threshold, float factor)
        : m_fReserved(reserved), m_fThreshold(threshold), m_fFactor(factor)
    {
    }

    // While velocity² exceeds the threshold: velocity ×= factor^dt.
    void Update(const double& dt, CParticle* particle) override;

    float m_fReserved;  // carried, never read
    float m_fThreshold; // a squared speed, points² per second²
    float m_fFactor;    // velocity factor per second
};
} // namespace PARTICLES
