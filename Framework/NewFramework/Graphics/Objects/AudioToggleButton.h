#pragma once

#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"

// A sprite button with a sound icon and a mute mark over it; the mark shows while audio is off.
class CAudioToggleButton : public CSpriteButton
{
public:
    CAudioToggleButton(CInput* input, const std::string& name, SSpriteInfo* background, SSpriteInfo* icon,
                       SSpriteInfo* muteMark);
    ~CAudioToggleButton() override;

    bool GetAudioEnabled() const;
    void SetAudioEnabled(bool enabled);

protected:
    void _DeleteChildrenInternal() override;

private:
    CSprite* m_pIcon = nullptr;
    CSprite* m_pMuteMark = nullptr;
};
