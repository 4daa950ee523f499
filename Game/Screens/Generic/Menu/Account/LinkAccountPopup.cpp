#include "Game/Screens/Generic/Menu/Account/LinkAccountPopup.h"

#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

CLinkAccountPopup::CLinkAccountPopup(CGameSystemPointers* pointers)
    : CLinkPopupBase("LinkAccountPopup", pointers, 200.0f)
{
}

void CLinkAccountPopup::Init(IScreenData* data)
{
    CPopupScreenBase::Init(data);
    static const SLinkAccountPopup_Data kDefaults;
    const auto* question = ReceivedData(data);
    if (!question)
        question = &kDefaults;
    m_pHandler = question->handler;
    m_sSource = question->source;

    // 1. Assets.
    StartUsingAsset(CAssetBag::ASSET_FONT, PopupLayouts::kTitleFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, PopupLayouts::kBodyFont);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    const std::shared_ptr<CFont> labelFont = FindFont(PopupLayouts::kTitleFont);

    // 2. Panel and buttons on its lower edge.
    BuildPanel();
    m_pPositive = MakeButton({.name = "LinkAccount_Accept",
                              .normal = "unlock_button_lobby",
                              .pressed = "unlock_button_lobby_pressed",
                              .label = question->acceptLabel,
                              .labelFont = labelFont,
                              .x = 55.0f,
                              .aboveBottom = 24.0f,
                              .labelRise = 7.0f});
    m_pNegative = MakeButton({.name = "LinkAccount_Decline",
                              .normal = "unlock_button_lobby",
                              .pressed = "unlock_button_lobby_pressed",
                              .label = question->declineLabel,
                              .labelFont = labelFont,
                              .x = -55.0f,
                              .aboveBottom = 24.0f,
                              .labelRise = 7.0f});

    // 3. Title under the top edge; the message, shown as it stands, above the centre.
    const float top = -m_pPanel->GetH() * 0.5f;
    m_pTitle = PopupLayouts::MakeText(labelFont, question->title, CVec2(0.0f, MATHS::roundf(top + 5.0f)),
                                      SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP, m_pRoot.get());
    m_pMessage = PopupLayouts::MakeText(FindFont(PopupLayouts::kBodyFont), question->message, CVec2(0.0f, -12.0f),
                                        SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pRoot.get());
    m_pMessage->SetColour(CRGBA(255, 255, 255, 255), 0);
    m_pMessage->SetScale(0.9f, 0.9f);
    m_pMessage->SetWrap(m_pPanel->GetW(), true);
}

void CLinkAccountPopup::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (!button || cb.eMode != BUTTON_MODE_CLICK)
        return;
    const std::string& name = button->GetName();
    if (name == "LinkAccount_Accept")
    {
        CMainMenuScreen::SetLoginPromptAnalyticsInfo(
            StringHelper::Format("LinkAccountPopup:%s", m_sSource.empty() ? "UNKNOWN" : m_sSource.c_str()));
        CloseAndPassOn(button, cb);
    }
    else if (name == "LinkAccount_Decline")
    {
        CloseAndPassOn(button, cb);
    }
}

namespace
{
const CScreenRegistration kLinkAccountPopupRegistration("LinkAccountPopup", MakeScreen<CLinkAccountPopup>);
} // namespace
