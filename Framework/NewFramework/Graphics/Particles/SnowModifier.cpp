#include "Framework/NewFramework/Graphics/Particles/SnowModifier.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Particles/FuzzyValue.h"
#include "Framework/NewFramework/Graphics/Particles/Particle.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"

namespace PARTICLES
{
namespace
{
// How far below the screen a flake may fall before it dies, in points.
constexpr float kBelowScreenMargin = 20.0f;
} // namespace

CSnowModifier::CSnowModifier(float fallBase, int32_t fallRange, float sidewaysBase, int32_t sidewaysRange,
                             float spinBase, float spinRange, const CVec2& drift)
    : m_fFallBase(fallBase), m_iFallRange(fallRange), m_fSidewaysBase(sidewaysBase), m_iSidewaysRange(sidewaysRange),
      m_fSpinBase(spinBase), m_fSpinRange(spinRange), m_vDrift(drift)
{
}

int32_t CSnowModifier::RandomOffset(int32_t range)
{
    if (range == 0)
    {
        // Settings come from content; a zero range would divide by zero on every flake.
        if (!m_bZeroRangeLogged)
            LOG_ERROR("Snow modifier has a range of 0; using the base speed alone");
        m_bZeroRangeLogged = true;
        return 0;
    }
    return CGlobalRandom::Rand() % range;
}

void CSnowModifier::Update(const double& dt, CParticle* particle)
{
    const float fall = static_cast<float>(RandomOffset(m_iFallRange)) + m_fFallBase;
    const float sideways = static_cast<float>(RandomOffset(m_iSidewaysRange)) + m_fSidewaysBase;
    const float spin = m_fSpinBase + static_cast<float>(GetRandomFraction()) * m_fSpinRange;

    // Replaced, not added, and already scaled by dt: the flake moves by speed × dt² per step.
    const auto step = static_cast<float>(dt);
    particle->m_vVelocity = CVec2(sideways * step, fall * step);
    particle->SetAngle(particle->GetAngle() + spin * step);
    particle->MoveXY(m_vDrift);
    const auto screenHeight = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    if (particle->GetY() > screenHeight + kBelowScreenMargin)
        particle->m_bDead = true;
}
} // namespace PARTICLES
