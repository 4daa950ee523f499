#include "Game/Screens/Generic/Menu/AlertScreen.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

CAlertScreen::CAlertScreen(CGameSystemPointers* pointers) : CAlertScreen(pointers, "AlertScreen") {}

CAlertScreen::CAlertScreen(CGameSystemPointers* pointers, const std::string& name) : CPopupScreenBase(name, pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    m_fBackdropAlpha = 200.0f;
}

CAlertScreen::~CAlertScreen() = default;

void CAlertScreen::Init(IScreenData* data)
{
    // The popup, and the delegate to tell.
    CPopupScreenBase::Init(data);
    const auto* alert = ReceivedData(data);
    if (!alert)
    {
        LOG_ERROR("AlertScreen opened without its data");
        static const SAlertScreenData kEmpty(nullptr, "", "");
        alert = &kEmpty;
    }
    m_delegateWatcher.SetDelegate(alert->delegate);

    // Fonts and sheets.
    StartUsingAsset(CAssetBag::ASSET_FONT, PopupLayouts::kTitleFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, PopupLayouts::kBodyFont);
    if (alert->inGameStyle)
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, PopupLayouts::kInGameSheet);

    // The auto-close time.
    m_fAutoCloseTime = alert->autoCloseTime;

    // The background.
    const std::string folder = alert->inGameStyle ? PopupLayouts::kInGameFolder : PopupLayouts::kLayoutFolder;
    std::string backgroundFile =
        alert->inGameStyle ? PopupLayouts::kInGameBackground : PopupLayouts::kDefaultBackground;
    if (!alert->backgroundFile.empty())
        backgroundFile = alert->backgroundFile;
    const float scale = alert->scale;
    m_pBackground = PopupLayouts::MakeCompound(m_pTextureManager, m_pEventManager, folder, backgroundFile);
    m_pBackground->SetParent(m_pRoot.get());
    m_pBackground->SetScale(scale, scale);
    const CVec2 bgPos = m_pBackground->GetXY();
    // The compound's measured size already carries its scale: scaling it again pushed a scaled
    // panel's button out of the window and wrapped its message wider than the panel.
    const float bgW = m_pBackground->GetW();
    const float bgH = m_pBackground->GetH();
    const float halfH = bgH * 0.5f;
    const float halfW = bgW * 0.5f;

    // The header, 6 units above the background's top edge.
    if (!alert->headerFile.empty())
    {
        CCompoundSprite* header =
            PopupLayouts::MakeCompound(m_pTextureManager, m_pEventManager, folder, alert->headerFile);
        header->SetXY(0.0f, -6.0f - halfH);
        header->SetParent(m_pRoot.get());
    }

    // The caller's sprite, now ours.
    if (CSprite* extra = alert->extraSprite)
    {
        const SSpriteInfo* frame = extra->GetSpriteInfoStruct();
        if (frame && frame->pTexture)
            StartUsingAsset(CAssetBag::ASSET_TEXTURE, frame->pTexture->m_sName);
        extra->SetXY(bgPos + extra->GetXY() * scale);
        extra->SetParent(m_pRoot.get());
    }

    // The button.
    const std::string buttonFolder = alert->inGameStyle ? PopupLayouts::kInGameFolder : PopupLayouts::kLobbyFolder;
    const std::string buttonFile = alert->inGameStyle ? PopupLayouts::kInGameOkButton : PopupLayouts::kReadyButton;
    SCompoundSprite* buttonLayout =
        m_pTextureManager ? m_pTextureManager->LoadCompound(buttonFolder, buttonFile, false) : nullptr;
    auto* button =
        new CFlashingButton(m_pInput, "AlertOk" + alert->buttonNameSuffix, CVec2(), buttonLayout, true, "TAP");
    button->SetParent(m_pRoot.get());
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    const float buttonHalfW = button->GetW() * 0.5f * button->GetScale().x;
    button->SetXY(bgPos.x + MATHS::roundf(alert->buttonXOffset + bgW / 2.0f - buttonHalfW),
                  bgPos.y + MATHS::roundf(bgH / 2.0f + alert->buttonYOffset));
    m_pButton = button;

    // Close on press.
    m_bCloseOnPress = alert->closeOnPress;

    // The button's label, centred on its face: our button art is plain, with no picture at its
    // right for the label to stand aside from.
    m_pButtonLabel = PopupLayouts::MakeText(FindFont(PopupLayouts::kTitleFont), alert->buttonText, CVec2(),
                                            SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, button);

    // The title, 17 units below the background's top edge.
    m_pTitle = PopupLayouts::MakeText(FindFont(PopupLayouts::kTitleFont), alert->title,
                                      CVec2(0.0f, MATHS::roundf(17.0f - halfH)), SPRITE_ALIGNMENT_CENTRE,
                                      SPRITE_ALIGNMENT_TOP, m_pRoot.get());

    // The message, shown as given.
    const float messageX = alert->messageAlignment == SPRITE_ALIGNMENT_LEFT
                               ? bgPos.x + alert->messageOffset.x * scale - alert->wrapFactor * halfW
                               : bgPos.x + alert->messageOffset.x * scale;
    const float messageY = bgPos.y + MATHS::roundf(5.0f) + alert->messageOffset.y * scale;
    m_pMessage = PopupLayouts::MakeText(FindFont(PopupLayouts::kBodyFont),
                                        StringHelper::Format("%s", alert->message.c_str()), CVec2(messageX, messageY),
                                        alert->messageAlignment, SPRITE_ALIGNMENT_CENTRE, m_pRoot.get());
    m_pMessage->SetWrap(bgW * alert->wrapFactor, true);
    m_pMessage->SetColour(CRGBA(255, 255, 255, 255), 0);

    // The footnote at the lower left.
    if (!alert->footnote.empty())
    {
        const CVec2 at = bgPos + CVec2(-0.9f * halfW, 0.75f * halfH) + alert->footnoteOffset * scale;
        m_pFootnote = PopupLayouts::MakeText(FindFont(PopupLayouts::kBodyFont),
                                             StringHelper::Format("%s", alert->footnote.c_str()), at,
                                             SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE, m_pRoot.get());
    }
}

void CAlertScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    // A flashing button acts once its flash has run.
    if (dynamic_cast<CFlashingButton*>(button))
        m_pPendingButton = button;
    else
        ButtonActs(button);
}

void CAlertScreen::Process(const SGameTime& time)
{
    // The slide.
    CPopupScreenBase::Process(time);

    // The button presses itself when the time runs out.
    if (m_fAutoCloseTime > 0.0f)
    {
        m_fAutoCloseTime -= time.fDeltaTime;
        if (m_fAutoCloseTime <= 0.0f)
            m_pPendingButton = m_pButton;
    }

    // The content.
    if (m_pRoot)
        m_pRoot->Process_r(time);

    // A pending button acts once its flash has run.
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPendingButton))
        ButtonActs(button);
}

void CAlertScreen::Input(const SGameTime& time)
{
    if (m_eSubState != SUBSTATE_SHOWN || m_pPendingButton)
        return;
    if (m_pButton && m_pInput && m_pInput->IsKey(SPECIAL_KEY_RETURN, KEYSTATE_PRESSED) && !m_pButton->IsDisabled())
    {
        m_pButton->ActOnKeyPress(SPECIAL_KEY_RETURN);
        return;
    }
    InputAll(time);
}

bool CAlertScreen::HandleBackButton()
{
    ButtonActs(m_pButton);
    return true;
}

void CAlertScreen::ButtonActs(CBaseButton* button)
{
    if (m_bCloseOnPress)
        ChangeState(SUBSTATE_HIDING);
    if (IButtonDelegate* delegate = m_delegateWatcher.GetDelegate())
    {
        SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        delegate->ButtonPressed(button, cb);
    }
}

namespace
{
const CScreenRegistration kAlertScreenRegistration("AlertScreen", MakeScreen<CAlertScreen>);
} // namespace
