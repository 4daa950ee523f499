#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"

#include "Framework/NewFramework/Math/Collision/AABoundingBox2D.h"

CCompoundSpriteButton::CCompoundSpriteButton(CInput* input, const std::string& name, CVec2 pos,
                                             SCompoundSprite* compound, bool scaleOnPress)
    : CBaseButton(input, name, scaleOnPress), CCompoundSprite(pos, nullptr, nullptr)
{
    Load(compound, true, true);
}

void CCompoundSpriteButton::Input(const SGameTime& time)
{
    UpdateHitArea();
    CBaseButton::Input(time);
    UpdateHoverLook(*this);
}

void CCompoundSpriteButton::SetPressed()
{
    ApplyPressLook(*this);
}

void CCompoundSpriteButton::SetReleased()
{
    RemovePressLook(*this);
}

void CCompoundSpriteButton::UpdateHitArea()
{
    UpdateTransform(false);
    if (!GetTransform().Inverse(m_touchTransform))
        m_touchTransform.Identity();
    if (m_pCustomGeometry)
        return;
    // Touches arrive in the compound's own frame, so the box is the stored extent, not the
    // parent-frame bounds the queries answer.
    const CVec2 min = GetLocalMinXY();
    const CVec2 max = GetLocalMaxXY();
    m_pDefaultBox->Setup(min.x, max.x, min.y, max.y);
}

void CCompoundSpriteButton::SetInvisibleAndDisabled()
{
    m_bVisible = false;
    SetDisabled(true);
}

void CCompoundSpriteButton::SetVisibleAndEnabled()
{
    m_bVisible = true;
    SetDisabled(false);
}

void CCompoundSpriteButton::Draw(bool drawChildren)
{
    CCompoundSprite::Draw(drawChildren);
    DrawGeometryOutline();
}

void CCompoundSpriteButton::Process(const SGameTime& time)
{
    CCompoundSprite::Process(time);
}

void CCompoundSpriteButton::Process_r(const SGameTime& time)
{
    CCompoundSprite::Process_r(time);
}
