#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"

class CFont;
class CTextObject;
class CTextureManager;

// A lockable on/off button (the camo and regrow choices of the quib sending screen). It is built
// locked and off; unlocking leaves it off, and only Toggle turns it on.
class CToggleButton : public CSpriteButton
{
public:
    CToggleButton(CInput* input, const std::string& name, CTextureManager* textures, std::shared_ptr<CFont> font,
                  uint32_t unlockRound);
    ~CToggleButton() override;

    bool IsOn() const;
    bool IsLocked() const;
    // Off and locked.
    void Lock();
    // Off and unlocked.
    void Unlock();
    // Flips the on mark.
    void Toggle();

    uint32_t GetUnlockRound() const { return m_uUnlockRound; }
    CTextObject* GetRoundText() const { return m_pRoundText; }

private:
    CSprite* m_pOnMark = nullptr;        // child of the button
    CSprite* m_pPadlock = nullptr;       // child of the button
    CTextObject* m_pRoundText = nullptr; // child of the padlock
    uint32_t m_uUnlockRound = 0;
};
