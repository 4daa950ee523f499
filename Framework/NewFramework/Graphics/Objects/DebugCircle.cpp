#include "Framework/NewFramework/Graphics/Objects/DebugCircle.h"

#include <cmath>

namespace
{
constexpr uint32_t kCircleVertices = 72;
constexpr float kRimSteps = 70.0f;
constexpr float kRimDegreesToRadians = 3.14159265358979323846f / 180.0f;
} // namespace

CDebugCircle::CDebugCircle(const CVec2& centre, const float& radius, const unsigned& colour, const float& sweep)
    : m_fRadius(radius), m_uEdgeColour(colour), m_uCentreColour(colour), m_fSweep(sweep)
{
    m_eBaseObjectType = BASE_OBJECT_DEBUG_CIRCLE;
    SetXY(centre);
    m_uVertexCount = kCircleVertices;
}

void CDebugCircle::GenerateVertices()
{
    Build(m_fSweep, 1.0f);
}

void CDebugCircle::GenerateVertices(float sweep)
{
    Build(sweep, 0.0f);
}

void CDebugCircle::Build(float sweep, float firstStep)
{
    m_uVertexCount = kCircleVertices;
    if (!m_pVertices)
        m_pVertices.reset(new SColouredVertex[kCircleVertices]);
    m_pVertices[0] = {0.0f, 0.0f, CRGBA(m_uCentreColour)};
    const CRGBA edge(m_uEdgeColour);
    for (uint32_t j = 1; j < kCircleVertices; ++j)
    {
        const float step = static_cast<float>(j - 1) + firstStep;
        const float angle = step / kRimSteps * sweep * kRimDegreesToRadians;
        m_pVertices[j] = {m_fRadius * std::cos(angle), m_fRadius * std::sin(angle), edge};
    }
}

void CDebugCircle::Draw(bool drawChildren)
{
    if (!m_bVisible)
        return;
    if (m_bVerticesDirty)
    {
        m_bVerticesDirty = false;
        GenerateVertices(m_fSweep);
    }
    UpdateTransform(false);
    AppendToBatch();
    if (drawChildren)
        BaseDrawChildren();
}
