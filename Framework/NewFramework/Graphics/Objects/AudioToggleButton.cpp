#include "Framework/NewFramework/Graphics/Objects/AudioToggleButton.h"

CAudioToggleButton::CAudioToggleButton(CInput* input, const std::string& name, SSpriteInfo* background,
                                       SSpriteInfo* icon, SSpriteInfo* muteMark)
    : CSpriteButton(input, name, CVec2(0.0f, 0.0f), background, false)
{
    m_pIcon = new CSprite(CVec2(0.0f, 0.0f), icon, false);
    m_pMuteMark = new CSprite(CVec2(-2.0f, 0.0f), muteMark, false);
    AddChild(m_pIcon);
    AddChild(m_pMuteMark);
}

CAudioToggleButton::~CAudioToggleButton()
{
    delete m_pIcon;
    delete m_pMuteMark;
}

bool CAudioToggleButton::GetAudioEnabled() const
{
    return m_pMuteMark && !m_pMuteMark->m_bVisible;
}

void CAudioToggleButton::SetAudioEnabled(bool enabled)
{
    if (m_pMuteMark)
        m_pMuteMark->m_bVisible = !enabled;
}

void CAudioToggleButton::_DeleteChildrenInternal()
{
    // The node tree deletes the children itself.
    m_pIcon = nullptr;
    m_pMuteMark = nullptr;
    CSpriteButton::_DeleteChildrenInternal();
}
