#include "Framework/NewFramework/Graphics/Objects/DebugBox.h"

CDebugBox::CDebugBox(const CVec2& position, const RectStruct& rect, const unsigned& colour)
{
    m_eBaseObjectType = BASE_OBJECT_DEBUG_BOX;
    SetXY(position);
    const CRGBA rgba(colour);
    m_uVertexCount = 4;
    m_pVertices.reset(new SColouredVertex[4]{{rect.left, rect.bottom, rgba},
                                             {rect.left, rect.top, rgba},
                                             {rect.right, rect.bottom, rgba},
                                             {rect.right, rect.top, rgba}});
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
