#include "Framework/NewFramework/Graphics/Objects/DebugOutlineCircle.h"

#include <cmath>

namespace
{
constexpr uint32_t kRingVertices = 20;
constexpr float kTwoPi = 6.28318530717958647692f;
} // namespace

CDebugOutlineCircle::CDebugOutlineCircle(const CVec2& centre, const float& radius, const unsigned& colour)
    : m_fRadius(radius), m_uColour(colour)
{
    m_eBaseObjectType = BASE_OBJECT_DEBUG_LINE_STRIP;
    SetXY(centre);
    GenerateVertices();
}

void CDebugOutlineCircle::SetColour(const unsigned& colour)
{
    m_uColour = colour;
    GenerateVertices();
}

void CDebugOutlineCircle::GenerateVertices()
{
    m_uVertexCount = kRingVertices;
    if (!m_pVertices)
        m_pVertices.reset(new SColouredVertex[kRingVertices]);
    const CRGBA rgba(m_uColour);
    for (uint32_t i = 0; i < kRingVertices; ++i)
    {
        const float angle = static_cast<float>(i) / static_cast<float>(kRingVertices - 1) * kTwoPi;
        m_pVertices[i] = {m_fRadius * std::cos(angle), m_fRadius * std::sin(angle), rgba};
    }
}

void CDebugOutlineCircle::Draw(bool drawChildren)
{
    // No visibility test here on purpose: hidden rings are still drawn.
    UpdateTransform(false);
    AppendToBatch();
    if (drawChildren)
        BaseDrawChildren();
}
