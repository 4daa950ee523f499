#include "Game/Objects/UserInterface/ToggleButton.h"

#include <utility>

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
const SSpriteInfo* ToggleFrame(CTextureManager* textures, const char* name)
{
    return textures != nullptr ? textures->GetSpriteInfoPtr("in_game_hud", name) : nullptr;
}
} // namespace

CToggleButton::CToggleButton(CInput* input, const std::string& name, CTextureManager* textures,
                             std::shared_ptr<CFont> font, uint32_t unlockRound)
    : CSpriteButton(input, name, CVec2(0.0f, 0.0f), ToggleFrame(textures, "tower_thumbs_box"), false),
      m_uUnlockRound(unlockRound)
{
    // Built locked and off: the round shows on the padlock until the toggle unlocks.
    m_pOnMark = new CSprite(CVec2(0.0f, 0.0f), ToggleFrame(textures, "quib_type_toggle"), false);
    m_pOnMark->m_bVisible = false;
    m_pOnMark->SetParent(this);

    m_pPadlock = new CSprite(CVec2(0.0f, 0.0f), ToggleFrame(textures, "quib_padlock"), false);
    m_pPadlock->SetParent(this);

    m_pRoundText = new CTextObject(CVec2(0.0f, 5.0f), std::move(font), StringHelper::Format("%u", unlockRound));
    m_pRoundText->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_pRoundText->SetParent(m_pPadlock);
}

CToggleButton::~CToggleButton()
{
    DeleteChildren();
}

bool CToggleButton::IsOn() const
{
    return m_pOnMark->m_bVisible;
}

bool CToggleButton::IsLocked() const
{
    return m_pPadlock->m_bVisible;
}

void CToggleButton::Lock()
{
    m_pOnMark->m_bVisible = false;
    m_pPadlock->m_bVisible = true;
}

void CToggleButton::Unlock()
{
    m_pOnMark->m_bVisible = false;
    m_pPadlock->m_bVisible = false;
}

void CToggleButton::Toggle()
{
    m_pOnMark->m_bVisible = !m_pOnMark->m_bVisible;
}
