#include "Game/Objects/UserInterface/StatefulButton.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"

CStatefulButton::CStatefulButton(CInput* input, const std::string& name, const CVec2& position,
                                 const SSpriteInfo* normal, const SSpriteInfo* pressed, const SSpriteInfo* selected,
                                 const SSpriteInfo* selectedPressed)
    : CSpriteButton(input, name, position, normal, false)
{
    m_bScaleOnHover = false;
    SetStateSprites(normal, pressed, selected, selectedPressed);
    m_pContentNode = new CBasePositionableObject();
    m_pContentNode->SetParent(this);
    m_pScaleNode = new CBasePositionableObject();
    m_pScaleNode->SetParent(this);
    UpdateHitArea();
    UpdateForState();
}

void CStatefulButton::SetStateSprites(const SSpriteInfo* normal, const SSpriteInfo* pressed,
                                      const SSpriteInfo* selected, const SSpriteInfo* selectedPressed)
{
    m_pNormal = normal;
    m_pPressed = pressed ? pressed : normal;
    m_pSelected = selected ? selected : normal;
    m_pSelectedPressed = selectedPressed ? selectedPressed : (pressed ? pressed : normal);
}

void CStatefulButton::SetStateScales(float normal, float pressed, float selected, float selectedPressed)
{
    if (pressed == kFallbackScale)
        pressed = normal;
    if (selected == kFallbackScale)
        selected = normal;
    if (selectedPressed == kFallbackScale)
        selectedPressed = selected;
    m_scales[0][0] = normal;
    m_scales[0][1] = pressed;
    m_scales[1][0] = selected;
    m_scales[1][1] = selectedPressed;
    UpdateForState();
}

void CStatefulButton::UpdateForState()
{
    // The frame of the state.
    const SSpriteInfo* frame = m_pNormal;
    if (m_bSelected && m_bPressed)
        frame = m_pSelectedPressed;
    else if (m_bSelected)
        frame = m_pSelected;
    else if (m_bPressed)
        frame = m_pPressed;
    SetTexture(frame, true);

    // Only the current state's root hangs under the content node.
    for (auto& [mask, root] : m_stateRoots)
        root->SetParent(mask == m_uStateMask ? m_pContentNode : nullptr);

    // The look's scale.
    const float scale = m_scales[m_bSelected ? 1 : 0][m_bPressed ? 1 : 0];
    if (m_pScaleNode)
        m_pScaleNode->SetScale(scale, scale);
}

CBasePositionableObject* CStatefulButton::GetStateRoot(unsigned mask)
{
    const auto found = m_stateRoots.find(mask);
    if (found != m_stateRoots.end())
        return found->second;
    auto* root = new CBasePositionableObject();
    m_stateRoots[mask] = root;
    UpdateForState();
    return root;
}

void CStatefulButton::SetIsSelected(bool selected)
{
    if (selected)
        m_uStateMask |= kSelectedBit;
    else
        m_uStateMask &= ~kSelectedBit;
    m_bSelected = selected;
    UpdateForState();
}

void CStatefulButton::SetPressed()
{
    m_uStateMask |= kPressedBit;
    m_bPressed = true;
    UpdateForState();
}

void CStatefulButton::SetReleased()
{
    if (!m_bPressed && !m_bSelected)
        return;
    m_uStateMask &= ~kPressedBit;
    m_bPressed = false;
    UpdateForState();
}

void CStatefulButton::Process(const SGameTime& time)
{
    if (m_fHoldThreshold > 0.0f && m_bPressed)
        m_fHeldTime += time.fDeltaTime;
    else
        m_fHeldTime = 0.0f;
    // The pressed look never outlasts the touches on the button.
    if (GetTouchCount() == 0)
    {
        SetReleased();
        m_bLongPress = false;
    }
}

void CStatefulButton::Draw(bool drawChildren)
{
    if (m_pSpriteInfo)
    {
        CSpriteButton::Draw(drawChildren);
        return;
    }
    BaseDrawChildren();
    DrawGeometryOutline();
}

void CStatefulButton::_DeleteChildrenInternal()
{
    DeleteDetachedStateRoots();
    CSpriteButton::_DeleteChildrenInternal();
}

CStatefulButton::~CStatefulButton()
{
    DeleteDetachedStateRoots();
}

void CStatefulButton::DeleteDetachedStateRoots()
{
    for (auto& [mask, root] : m_stateRoots)
    {
        if (root->GetParent())
            continue;
        root->DeleteChildren();
        delete root;
    }
    m_stateRoots.clear();
}
