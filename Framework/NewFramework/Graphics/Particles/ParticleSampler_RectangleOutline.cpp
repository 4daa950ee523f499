#include "Framework/NewFramework/Graphics/Particles/ParticleSampler_RectangleOutline.h"

#include <algorithm>

#include "Framework/NewFramework/Math/Maths.h"

namespace PARTICLES
{
CParticleSampler_RectangleOutline::CParticleSampler_RectangleOutline(const CVec2& a, const CVec2& b)
    : m_vMin(std::min(a.x, b.x), std::min(a.y, b.y)), m_vMax(std::max(a.x, b.x), std::max(a.y, b.y)),
      m_fWidth(m_vMax.x - m_vMin.x), m_fHeight(m_vMax.y - m_vMin.y), m_fPerimeter(2.0f * (m_fWidth + m_fHeight))
{
}

CParticleSampler_RectangleOutline::CParticleSampler_RectangleOutline(const CVec2& size)
    : CParticleSampler_RectangleOutline(CVec2(-MATHS::fabs(size.x) / 2.0f, -MATHS::fabs(size.y) / 2.0f),
                                        CVec2(MATHS::fabs(size.x) / 2.0f, MATHS::fabs(size.y) / 2.0f))
{
}

CVec2 CParticleSampler_RectangleOutline::Sample(float t)
{
    // fmodf by a zero perimeter is NaN, which would reach every spawned particle.
    if (!(m_fPerimeter > 0.0f))
        return m_vMin;

    float d = MATHS::fmod(t * m_fPerimeter, m_fPerimeter);
    if (d <= m_fWidth)
        return CVec2(m_vMin.x + d, m_vMin.y);
    d -= m_fWidth;
    if (d <= m_fHeight)
        return CVec2(m_vMax.x, m_vMin.y + d);
    d -= m_fHeight;
    if (d <= m_fWidth)
        return CVec2(m_vMax.x - d, m_vMax.y);
    d -= m_fWidth;
    return CVec2(m_vMin.x, m_vMax.y - d);
}
} // namespace PARTICLES
