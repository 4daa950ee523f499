#pragma once

#include <cstdint>

#include "Framework/NewFramework/Graphics/Particles/ParticleModifier.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

namespace PARTICLES
{
// Snowflakes: each step a fresh random fall, sideways and spin speed, a constant drift, and
// death once the flake has fallen below the screen.
class CSnowModifier : public CParticleModifier
{
public:
    CSnowModifier(float fallBase, int32_t fallRange, float sidewaysBase, int32_t sidewaysRange, float spinBase,
                  float spinRange, const CVec2& drift);

    // Replaces the velocity by (sideways × dt, fall × dt), turns the flake, adds the drift and
    // kills a flake whose y is more than 20 points below the screen height. A range of 0 adds
    // nothing to its base (and is logged once).
    void Update(const double& dt, CParticle* particle) override;

    float m_fFallBase;     // points per second
    int32_t m_iFallRange;  // rand() % range is added; the remainder keeps rand()'s sign
    float m_fSidewaysBase; // points per second
    int32_t m_iSidewaysRange;
    float m_fSpinBase;  // degrees per second
    float m_fSpinRange; // a fraction of it in [0, 1) is added
    CVec2 m_vDrift;     // points per step

private:
    // rand() % range, or 0 for a range of 0.
    int32_t RandomOffset(int32_t range);

    bool m_bZeroRangeLogged = false;
};
} // namespace PARTICLES
