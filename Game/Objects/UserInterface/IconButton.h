#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"

class CInput;
class CSprite;
struct SSpriteInfo;

// A round button showing one of its icon frames over its background: state s below the number of
// icons n shows icon s at full alpha, state n shows the first icon dimmed (the "off" look). A
// click steps the state when it cycles on click, so a one-icon button toggles on and off. The
// pressed flash, the icon and the overlay are children of the button, drawn in that order.
class CIconButton : public CSpriteButton
{
public:
    CIconButton(CInput* input, const std::string& name, CVec2 position, SSpriteInfo* background,
                std::vector<SSpriteInfo*> icons, SSpriteInfo* overlay, SSpriteInfo* pressedFlash, bool cycleOnClick,
                const std::string& clickSound);

    // Stores the state (a value outside 0..n becomes 0) and shows it; answers the stored state.
    int SetState(int state);
    void SetClicked() override;
    void SetPressed() override;
    void SetReleased() override;

    int GetState() const { return m_iState; }
    CSprite* GetIcon() const { return m_pIcon; }
    CSprite* GetPressedFlash() const { return m_pPressedFlash; }
    void SetCycleOnClick(bool cycle) { m_bCycleOnClick = cycle; }

private:
    bool m_bCycleOnClick = true;
    int32_t m_iState = 0;
    CSprite* m_pPressedFlash = nullptr; // child of the button, or null
    CSprite* m_pOverlay = nullptr;      // child of the button, or null
    CSprite* m_pIcon = nullptr;         // child of the button, or null without icons
    std::vector<SSpriteInfo*> m_IconFrames;
    int m_iClickSound = -1;
};

// Sets the alpha of the node and of its whole subtree: sprites (compound sprites too) through
// their colour multiplier, text objects through their alpha, filled arcs through their colour's
// alpha byte. A null node is left alone.
void SetAlphafSpecial_r(CBasePositionableObject* node, const float& alpha);
