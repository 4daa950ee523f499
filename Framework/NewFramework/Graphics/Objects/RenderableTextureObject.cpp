#include "Framework/NewFramework/Graphics/Objects/RenderableTextureObject.h"

#include "Framework/NewFramework/Graphics/Objects/RenderableBounds.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

CRenderableTextureObject::CRenderableTextureObject() : m_uShaderId(DefaultShaderId())
{
    m_eBaseObjectType = BASE_OBJECT_TEXTURED;
}

CRenderableTextureObject::~CRenderableTextureObject() = default;

size_t CRenderableTextureObject::DefaultShaderId()
{
    static const size_t id = StringHelper::CalculateFNV("default");
    return id;
}

// --- Node overrides ---

bool CRenderableTextureObject::HitTest(CVec2 point, float factor)
{
    return HitTest(point, CVec2(factor, factor));
}

bool CRenderableTextureObject::HitTest(CVec2 point, CVec2 factor) const
{
    const CVec3 concat = GetPosConcat();
    const CVec2 centre = CVec2(concat.x, concat.y) - m_vPosition + m_vPosition * factor;
    const CVec2 halfExtent = m_vHalfSize * factor;
    return point.x > centre.x - halfExtent.x && point.x < centre.x + halfExtent.x &&
           point.y > centre.y - halfExtent.y && point.y < centre.y + halfExtent.y;
}

void CRenderableTextureObject::SetWH(CVec2 size)
{
    CBasePositionableObject::SetWH(size);
    m_bStaleVertices = true;
}

void CRenderableTextureObject::SetW(float w)
{
    CBasePositionableObject::SetW(w);
    m_bStaleVertices = true;
}

void CRenderableTextureObject::SetH(float h)
{
    CBasePositionableObject::SetH(h);
    m_bStaleVertices = true;
}

void CRenderableTextureObject::SetAlignmentX(SPRITE_ALIGNMENT alignment)
{
    CBasePositionableObject::SetAlignmentX(alignment);
    m_bStaleVertices = true;
}

void CRenderableTextureObject::SetAlignmentY(SPRITE_ALIGNMENT alignment)
{
    CBasePositionableObject::SetAlignmentY(alignment);
    m_bStaleVertices = true;
}

void CRenderableTextureObject::SetAlignmentXY(SPRITE_ALIGNMENT alignmentX, SPRITE_ALIGNMENT alignmentY)
{
    CBasePositionableObject::SetAlignmentXY(alignmentX, alignmentY);
    m_bStaleVertices = true;
}

// --- Bounds ---

float CRenderableTextureObject::GetMinX() const
{
    return GetMinXY().x;
}

float CRenderableTextureObject::GetMinY() const
{
    return GetMinXY().y;
}

float CRenderableTextureObject::GetMaxX() const
{
    return GetMaxXY().x;
}

float CRenderableTextureObject::GetMaxY() const
{
    return GetMaxXY().y;
}

CVec2 CRenderableTextureObject::GetMinXY() const
{
    return SRenderableBounds::Of(m_vPosition, m_vAlignmentOffset, m_vScale, m_vHalfSize).min;
}

CVec2 CRenderableTextureObject::GetMaxXY() const
{
    return SRenderableBounds::Of(m_vPosition, m_vAlignmentOffset, m_vScale, m_vHalfSize).max;
}

// --- Material ---

void CRenderableTextureObject::SetShader(unsigned long shaderId)
{
    m_uShaderId = shaderId;
}

void CRenderableTextureObject::SetTexture(CTexture* texture)
{
    m_pTexture = texture;
}

// --- Vertices ---

void CRenderableTextureObject::SetVerts()
{
    CVec2 edge;
    PlaceAlignedBox(m_vSize, m_vAlignmentOffset, edge);
    SetSizeTrans();
    m_bStaleVertices = false;
}

void CRenderableTextureObject::SetSizeTrans()
{
    for (uint32_t i = 0; i < m_uVertexCount; ++i)
    {
        m_pVertices[i].x += m_vAlignmentOffset.x;
        m_pVertices[i].y += m_vAlignmentOffset.y;
    }
}

void CRenderableTextureObject::SetOriginalVerts(STexturedVertex* vertices, unsigned int count)
{
    m_pVertices.reset(vertices);
    m_uVertexCount = vertices ? count : 0;
}
