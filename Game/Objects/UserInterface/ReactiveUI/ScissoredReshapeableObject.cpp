#include "Game/Objects/UserInterface/ReactiveUI/ScissoredReshapeableObject.h"

#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"

namespace ReactiveUI
{
CVec2 ScissoredReshapeableObject::ClipOrigin() const
{
    const CVec2 size = GetWH(); // already the scaled size
    CVec2 origin = GetXYConcat();
    switch (GetAlignmentX())
    {
    case SPRITE_ALIGNMENT_CENTRE:
        origin.x -= size.x / 2.0f;
        break;
    case SPRITE_ALIGNMENT_RIGHT:
        origin.x += m_fRightMargin - size.x;
        break;
    case SPRITE_ALIGNMENT_LEFT:
        origin.x -= m_fLeftMargin;
        break;
    default:
        break;
    }
    switch (GetAlignmentY())
    {
    case SPRITE_ALIGNMENT_CENTRE:
        origin.y -= size.y / 2.0f;
        break;
    case SPRITE_ALIGNMENT_BOTTOM:
        origin.y += m_fBottomMargin - size.y;
        break;
    case SPRITE_ALIGNMENT_TOP:
        origin.y += m_fTopMargin;
        break;
    default:
        break;
    }
    return origin;
}

void ScissoredReshapeableObject::Draw(bool drawChildren)
{
    const CVec2 origin = ClipOrigin();
    CRenderSystem::BeginScissor(origin.x, origin.y, GetW(), GetH());
    ReshapeableObject::Draw(drawChildren);
    CRenderSystem::EndScissor();
}
} // namespace ReactiveUI
