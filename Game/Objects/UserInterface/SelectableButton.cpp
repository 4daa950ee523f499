#include "Game/Objects/UserInterface/SelectableButton.h"

CSelectableButton::CSelectableButton(CInput* input, const std::string& name, CVec2 position, SSpriteInfo* normal,
                                     SSpriteInfo* pressed, SSpriteInfo* disabled, SSpriteInfo* selected,
                                     std::string soundName, bool scaleOnPress)
    : CSpriteChangeButton(input, name, position, normal, pressed, disabled, std::move(soundName), scaleOnPress),
      m_pSelectedFrame(selected ? selected : normal)
{
}

void CSelectableButton::SetSelected(bool selected, bool updateFrame)
{
    m_bSelected = selected;
    if (!updateFrame)
        return;
    SSpriteInfo* frame = m_pSelectedFrame;
    if (!selected)
        frame = IsDisabled() && GetDisabledSpriteInfo() ? GetDisabledSpriteInfo() : GetNormalSpriteInfo();
    if (frame)
        SetTexture(frame, false);
}

void CSelectableButton::SetSelectedSpriteInfo(SSpriteInfo* frame)
{
    if (m_pSelectedFrame && GetSpriteInfoStruct() == m_pSelectedFrame && frame)
        SetTexture(frame, false);
    m_pSelectedFrame = frame;
}
