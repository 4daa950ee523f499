#include "Game/Objects/UserInterface/IconButton.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Objects/UserInterface/FilledArc.h"

namespace
{
// The off look of a button whose state is one past its icons; it lies in the icon's own corner
// colours, so the screen-wide alpha of SetAlphafSpecial_r (a colour multiplier) keeps it.
constexpr float kDimmedAlpha = 0.2f;
} // namespace

CIconButton::CIconButton(CInput* input, const std::string& name, CVec2 position, SSpriteInfo* background,
                         std::vector<SSpriteInfo*> icons, SSpriteInfo* overlay, SSpriteInfo* pressedFlash,
                         bool cycleOnClick, const std::string& clickSound)
    : CSpriteButton(input, name, position, background, false), m_bCycleOnClick(cycleOnClick),
      m_IconFrames(std::move(icons)), m_iClickSound(C_GameSFXManager::GetSFXID(clickSound))
{
    if (pressedFlash)
    {
        m_pPressedFlash = new CSprite(CVec2(), pressedFlash, false);
        m_pPressedFlash->m_bVisible = false;
        m_pPressedFlash->SetParent(this);
    }
    if (!m_IconFrames.empty() && m_IconFrames.front())
    {
        m_pIcon = new CSprite(CVec2(), m_IconFrames.front(), false);
        m_pIcon->SetParent(this);
    }
    if (overlay)
    {
        m_pOverlay = new CSprite(CVec2(), overlay, false);
        m_pOverlay->SetParent(this);
    }
}

int CIconButton::SetState(int state)
{
    const int count = static_cast<int>(m_IconFrames.size());
    if (state > count || state < 0)
        state = 0;
    m_iState = state;
    if (!m_pIcon || count == 0)
        return m_iState;
    if (state < count)
    {
        m_pIcon->SetTexture(m_IconFrames[static_cast<size_t>(state)], true);
        m_pIcon->SetAlphaf(1.0f, SPRITE_CORNER_ALL);
    }
    else
    {
        m_pIcon->SetTexture(m_IconFrames.front(), true);
        m_pIcon->SetAlphaf(kDimmedAlpha, SPRITE_CORNER_ALL);
    }
    return m_iState;
}

void CIconButton::SetClicked()
{
    if (m_bCycleOnClick)
        SetState(m_iState + 1);
    if (m_iClickSound != -1)
        C_GameSFXManager::Instance()->Play(m_iClickSound);
}

void CIconButton::SetPressed()
{
    CSpriteButton::SetPressed();
    if (m_pPressedFlash)
        m_pPressedFlash->m_bVisible = true;
}

void CIconButton::SetReleased()
{
    CSpriteButton::SetReleased();
    if (m_pPressedFlash)
        m_pPressedFlash->m_bVisible = false;
}

void SetAlphafSpecial_r(CBasePositionableObject* node, const float& alpha)
{
    if (!node)
        return;
    if (auto* sprite = dynamic_cast<CSprite*>(node))
        sprite->SetSecondaryColourMultiply(CVec4(1.0f, 1.0f, 1.0f, alpha));
    else if (auto* text = dynamic_cast<CTextObject*>(node))
        text->SetAlpha(alpha);
    else if (auto* arc = dynamic_cast<CFilledArc*>(node))
    {
        // The alpha byte only, truncated; an alpha outside 0 to 1 is held to it.
        const auto alphaByte = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
        arc->SetColour(CRGBA((arc->GetColour().rgba & CRGBA::kColourBytes) | alphaByte << 24));
    }
    // The children are the node's own, so they are as changeable as the node.
    for (const CBasePositionableObject& child : node->GetChildren())
        SetAlphafSpecial_r(const_cast<CBasePositionableObject*>(&child), alpha);
}
