#include "Framework/NewFramework/Graphics/Objects/RenderableTextureObject.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

CRenderableTextureObject::CRenderableTextureObject() : m_uShaderId(DefaultShaderId())
{
    m_eBaseObjectType = BASE_OBJECT_TEXTURED;
}

CRenderableTextureObject::CRenderableTextureObject(const CRenderableTextureObject& other,
                                                   CBasePositionableObject& parent, SDetachedCopy tag)
    : CRenderableObject(other, parent, tag), m_pTexture(other.m_pTexture), m_uShaderId(other.m_uShaderId)
{
}

void CRenderableTextureObject::ResetAsDetachedCopy(const CRenderableTextureObject& other,
                                                   CBasePositionableObject& parent)
{
    CRenderableObject::ResetAsDetachedCopy(other, parent);
    m_pTexture = other.m_pTexture;
    m_uShaderId = other.m_uShaderId;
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
