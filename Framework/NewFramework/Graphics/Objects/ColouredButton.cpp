#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"

#include "Framework/NewFramework/Math/Collision/AABoundingBox2D.h"

CColouredButton::CColouredButton(CInput* input, const std::string& name, CVec2 pos, CVec2 size, bool scaleOnPress)
    : CBaseButton(input, name, scaleOnPress), CColouredQuad(pos, size)
{
    UpdateTransform(false);
}

void CColouredButton::Input(const SGameTime& time)
{
    UpdateHitArea();
    CBaseButton::Input(time);
}

void CColouredButton::SetPressed()
{
    ApplyPressLook(*this);
}

void CColouredButton::SetReleased()
{
    RemovePressLook(*this);
}

void CColouredButton::UpdateHitArea()
{
    UpdateTransform(false);
    if (!GetTransform().Inverse(m_touchTransform))
        m_touchTransform.Identity();
    if (m_pCustomGeometry)
        return;
    const SColouredVertex* vertices = GetVertices();
    if (!vertices || GetVertexCount() < 3)
    {
        m_pDefaultBox->Setup(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    m_pDefaultBox->Setup(vertices[0].x, vertices[1].x, vertices[0].y, vertices[2].y);
}

void CColouredButton::Draw(bool drawChildren)
{
    CColouredQuad::Draw(drawChildren);
    DrawGeometryOutline();
}
