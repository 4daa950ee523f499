#include "Framework/NewFramework/Graphics/Objects/ScissorObject.h"

#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"

CScissorObject::CScissorObject(const CVec2& clipPosition, const CVec2& clipSize)
    : m_vClipPosition(clipPosition), m_vClipSize(clipSize)
{
}

void CScissorObject::Draw(bool /*drawChildren*/)
{
    const bool enabled = m_bEnabled;
    if (enabled)
    {
        CVec2 origin = m_vClipPosition;
        if (m_bRelative)
        {
            UpdateTransform(false);
            float zero[2] = {0.0f, 0.0f};
            float world[2] = {0.0f, 0.0f};
            m_matrix.MultiplyPoint2f(zero, world);
            origin += CVec2(world[0], world[1]);
        }
        CRenderSystem::BeginScissor(origin.x, origin.y, m_vClipSize.x, m_vClipSize.y);
    }
    CBasePositionableObject::Draw(true);
    if (enabled)
        CRenderSystem::EndScissor();
}
