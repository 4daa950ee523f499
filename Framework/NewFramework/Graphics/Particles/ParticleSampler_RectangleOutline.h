#pragma once

#include "Framework/NewFramework/Graphics/Particles/BaseParticleSampler.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

namespace PARTICLES
{
// Spawn points along a rectangle's outline, spread evenly by length: from the minimum corner
// along x, down the far side, back along the other edge and up to the start.
class CParticleSampler_RectangleOutline final : public CBaseParticleSampler
{
public:
    // The rectangle with corners a and b, in either order.
    CParticleSampler_RectangleOutline(const CVec2& a, const CVec2& b);
    // The rectangle of |size.x| × |size.y| centred on the origin.
    explicit CParticleSampler_RectangleOutline(const CVec2& size);

    // The point at t × perimeter along the outline; a rectangle without a perimeter gives its
    // corner.
    CVec2 Sample(float t) override;

private:
    CVec2 m_vMin;
    CVec2 m_vMax;
    float m_fWidth;
    float m_fHeight;
    float m_fPerimeter;
};
} // namespace PARTICLES
