#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"

#include "Framework/NewFramework/Math/Collision/AABoundingBox2D.h"

CSpriteButton::CSpriteButton(CInput* input, const std::string& name, CVec2 pos, const SSpriteInfo* frame,
                             bool scaleOnPress)
    : CBaseButton(input, name, scaleOnPress), CSprite(pos, frame, false)
{
}

void CSpriteButton::Input(const SGameTime& time)
{
    UpdateHitArea();
    CBaseButton::Input(time);
    UpdateHoverLook(*this);
}

void CSpriteButton::SetPressed()
{
    ApplyPressLook(*this);
}

void CSpriteButton::SetReleased()
{
    RemovePressLook(*this);
}

void CSpriteButton::UpdateHitArea()
{
    UpdateTransform(false);
    if (!GetTransform().Inverse(m_touchTransform))
        m_touchTransform.Identity();
    if (m_pCustomGeometry)
        return;
    const STexturedVertex* vertices = GetVertices();
    if (!vertices || GetVertexCount() < 3)
    {
        m_pDefaultBox->Setup(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    m_pDefaultBox->Setup(vertices[0].x, vertices[1].x, vertices[0].y, vertices[2].y);
}

void CSpriteButton::SetInvisibleAndDisabled()
{
    m_bVisible = false;
    SetDisabled(true);
}

void CSpriteButton::SetVisibleAndEnabled()
{
    m_bVisible = true;
    SetDisabled(false);
}

void CSpriteButton::Draw(bool drawChildren)
{
    CSprite::Draw(drawChildren);
    DrawGeometryOutline();
}
