#include "Framework/NewFramework/Graphics/Objects/RenderableColouredObject.h"

#include <algorithm>

#include "Framework/NewFramework/Debug/Logging.h"

CRenderableColouredObject::CRenderableColouredObject()
{
    m_uVertexCount = kVertexCount;
    m_pVertices.reset(new SColouredVertex[kVertexCount]());
    m_eBaseObjectType = BASE_OBJECT_COLOURED;
}

CRenderableColouredObject::~CRenderableColouredObject() = default;

// --- Node overrides ---

bool CRenderableColouredObject::HitTest(CVec2 point, float /*factor*/)
{
    // The box starts from fixed limits rather than the first vertex, so it always reaches x and
    // y = 1000 on the low side and -1000 on the high side.
    CVec2 min(1000.0f, 1000.0f);
    CVec2 max(-1000.0f, -1000.0f);
    for (uint32_t i = 0; i < m_uVertexCount; ++i)
    {
        min.x = std::min(min.x, m_pVertices[i].x);
        min.y = std::min(min.y, m_pVertices[i].y);
        max.x = std::max(max.x, m_pVertices[i].x);
        max.y = std::max(max.y, m_pVertices[i].y);
    }
    min += CVec2(GetX(), GetY());
    max += CVec2(GetX(), GetY());
    return point.x > min.x && point.x < max.x && point.y > min.y && point.y < max.y;
}

// --- Vertices ---

void CRenderableColouredObject::SetVerts()
{
    const CVec2 size = m_vSize;
    // An unhandled alignment keeps the axis's offset and its left or top edge.
    CVec2 edge(m_pVertices[0].x, m_pVertices[0].y);
    PlaceAlignedBox(size, m_vAlignmentOffset, edge);
    const float left = edge.x;
    const float top = edge.y;
    const float right = left + size.x;
    const float bottom = top + size.y;
    const CVec2 corners[kVertexCount] = {CVec2(left, top),     CVec2(right, top),   CVec2(right, bottom),
                                         CVec2(right, bottom), CVec2(left, bottom), CVec2(left, top)};
    for (uint32_t i = 0; i < kVertexCount; ++i)
    {
        m_pVertices[i].x = corners[i].x;
        m_pVertices[i].y = corners[i].y;
    }
    m_bStaleVertices = false;
}
