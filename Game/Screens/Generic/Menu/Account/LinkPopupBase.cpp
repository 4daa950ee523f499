#include "Game/Screens/Generic/Menu/Account/LinkPopupBase.h"

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"

namespace
{
constexpr const char* kPanelFolder = "Assets/JSON/UILayout/Weekly Roundup/";
constexpr const char* kPanelLayout = "weekly_roundup_panel.json";
} // namespace

CLinkPopupBase::CLinkPopupBase(const std::string& name, CGameSystemPointers* pointers, float backdropAlpha)
    : CPopupScreenBase(name, pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    m_fBackdropAlpha = backdropAlpha;
}

void CLinkPopupBase::BuildPanel()
{
    m_pPanel = PopupLayouts::MakeCompound(m_pTextureManager, m_pEventManager, kPanelFolder, kPanelLayout);
    m_pPanel->SetParent(m_pRoot.get());
}

CSpriteChangeButton* CLinkPopupBase::MakeButton(const SButtonLook& look)
{
    SSpriteInfo* normal =
        m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", look.normal) : nullptr;
    SSpriteInfo* pressed =
        m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", look.pressed) : nullptr;
    auto* button = new CSpriteChangeButton(m_pInput, look.name, CVec2(), normal, pressed, nullptr, "TAP", true);
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    button->SetScale(look.widthScale, 1.0f);
    const float bottom = m_pPanel ? m_pPanel->GetH() * 0.5f : 0.0f;
    button->SetXY(look.x, MATHS::roundf(bottom - look.aboveBottom));
    button->SetParent(m_pRoot.get());
    // The label keeps its proportions when the button is stretched.
    CTextObject* label = PopupLayouts::MakeText(look.labelFont, look.label, CVec2(0.0f, -look.labelRise),
                                                SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, button);
    label->SetScale(1.0f / look.widthScale, 1.0f);
    UIHelpers::FitLabelInButton(label);
    return button;
}

void CLinkPopupBase::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    for (CSpriteChangeButton* button : {m_pPositive, m_pNegative})
    {
        if (button)
            button->Process(time);
    }
    if (m_pPanel)
        m_pPanel->Process(time);
}

void CLinkPopupBase::Input(const SGameTime& time)
{
    if (m_eSubState == SUBSTATE_SHOWN)
        InputAll(time);
}

void CLinkPopupBase::ChangeState(eScreenSubState state)
{
    CPopupScreenBase::ChangeState(state);
    if (state == SUBSTATE_SHOWING && m_pPanel && m_pPanel->GetAnimationSystem())
        m_pPanel->GetAnimationSystem()->PlayOnce(true);
}

bool CLinkPopupBase::CloseAndPassOn(CBaseButton* button, SButtonCB& cb)
{
    ChangeState(SUBSTATE_HIDING);
    if (!m_pHandler)
        return false;
    m_pHandler->ButtonPressed(button, cb);
    return true;
}

bool CLinkPopupBase::HandleBackButton()
{
    SButtonCB none;
    CloseAndPassOn(m_pNegative, none);
    return true;
}
