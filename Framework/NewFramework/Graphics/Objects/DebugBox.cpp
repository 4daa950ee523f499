#include "Framework/NewFramework/Graphics/Objects/DebugBox.h"

CDebugBox::CDebugBox(const CVec2& position, const RectStruct& rect, const unsigned& colour)
{
    m_eBaseObjectType = BASE_OBJECT_DEBUG_BOX;
    SetXY(position);
    const CRGBA rgba(colour);
    m_uVertexCount = 4;
    m_pVertices.reset(new SColouredVertex[4]{{rect.minX, rect.maxY, rgba},
                                             {rect.minX, rect.minY, rgba},
                                             {rect.maxX, rect.maxY, rgba},
                                             {rect.maxX, rect.minY, rgba}});
}

void CDebugBox::Draw(bool drawChildren)
{
    if (!m_bVisible)
        return;
    UpdateTransform(false);
    AppendToBatch();
    if (drawChildren)
        BaseDrawChildren();
}
