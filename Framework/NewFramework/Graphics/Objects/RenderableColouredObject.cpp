#include "Framework/NewFramework/Graphics/Objects/RenderableColouredObject.h"

#include "Framework/NewFramework/Graphics/Objects/RenderableBounds.h"

#include <algorithm>

#include "Framework/NewFramework/Debug/Logging.h"

CRenderableColouredObject::CRenderableColouredObject() : m_pVertices(new SColouredVertex[kVertexCount]())
{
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

void CRenderableColouredObject::SetWH(CVec2 size)
{
    CBasePositionableObject::SetWH(size);
    m_bStaleVertices = true;
}

void CRenderableColouredObject::SetW(float w)
{
    CBasePositionableObject::SetW(w);
    m_bStaleVertices = true;
}

void CRenderableColouredObject::SetH(float h)
{
    CBasePositionableObject::SetH(h);
    m_bStaleVertices = true;
}

void CRenderableColouredObject::SetAlignmentX(SPRITE_ALIGNMENT alignment)
{
    CBasePositionableObject::SetAlignmentX(alignment);
    m_bStaleVertices = true;
}

void CRenderableColouredObject::SetAlignmentY(SPRITE_ALIGNMENT alignment)
{
    CBasePositionableObject::SetAlignmentY(alignment);
    m_bStaleVertices = true;
}

void CRenderableColouredObject::SetAlignmentXY(SPRITE_ALIGNMENT alignmentX, SPRITE_ALIGNMENT alignmentY)
{
    CBasePositionableObject::SetAlignmentXY(alignmentX, alignmentY);
    m_bStaleVertices = true;
}

// --- Bounds ---

float CRenderableColouredObject::GetMinX() const
{
    return GetMinXY().x;
}

float CRenderableColouredObject::GetMinY() const
{
    return GetMinXY().y;
}

float CRenderableColouredObject::GetMaxX() const
{
    return GetMaxXY().x;
}

float CRenderableColouredObject::GetMaxY() const
{
    return GetMaxXY().y;
}

CVec2 CRenderableColouredObject::GetMinXY() const
{
    return SRenderableBounds::Of(m_vPosition, m_vAlignmentOffset, m_vScale, m_vHalfSize).min;
}

CVec2 CRenderableColouredObject::GetMaxXY() const
{
    return SRenderableBounds::Of(m_vPosition, m_vAlignmentOffset, m_vScale, m_vHalfSize).max;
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
