#include "Game/Screens/Generic/Menu/InfoBoxPopUp.h"

#include <list>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kInfoSheet = "shared_sheet";
constexpr const char* kInfoPanel = "large_wooden_panel.json";
constexpr const char* kInfoTextFont = "vudadure_24";
constexpr float kInfoSlideSeconds = 0.2f;
constexpr float kInfoBackdropAlpha = 128.0f;

// A sheet frame as a button without press scaling, listened to by the popup and the delegate.
CSpriteButton* MakeInfoButton(CTextureManager* textures, CInput* input, const char* name, const char* frame,
                              IButtonDelegate* popup, IButtonDelegate* delegate)
{
    const SSpriteInfo* info = textures ? textures->GetSpriteInfoPtr(kInfoSheet, frame) : nullptr;
    auto* button = new CSpriteButton(input, name, CVec2(), info, false);
    if (popup)
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, popup});
    if (delegate)
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, delegate});
    return button;
}

// Half the scaled size, cut to whole points.
float InfoHalf(float scaledSize)
{
    return static_cast<float>(static_cast<int>(scaledSize / 2.0f));
}
} // namespace

CInfoBoxPopUp::CInfoBoxPopUp(CGameSystemPointers* pointers) : CQuibsBaseScreen("InfoBoxPopUp", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CInfoBoxPopUp::~CInfoBoxPopUp()
{
    DeleteContent();
}

void CInfoBoxPopUp::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    SInfoBoxPopUpData empty;
    const auto* info = ReceivedData(data);
    if (!info)
    {
        LOG_ERROR("InfoBoxPopUp opened without its data");
        info = &empty;
    }
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const int w = display->screenWidth.load();
    const int h = display->screenHeight.load();

    // Fonts and the sheet.
    StartUsingAsset(CAssetBag::ASSET_FONT, "vudadure_24_black_stroke");
    StartUsingAsset(CAssetBag::ASSET_FONT, kInfoTextFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, info->titleFont);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, kInfoSheet);

    // The backdrop, clear at first.
    DeleteContent();
    m_pBackdrop = std::make_unique<CColouredQuad>(CVec2(static_cast<float>(w) / 2.0f, static_cast<float>(h) / 2.0f),
                                                  CVec2(static_cast<float>(w), static_cast<float>(h)));
    m_pBackdrop->SetColour(0, 0, 0, 0, COLOURED_CORNER_ALL);

    // The panel, below the screen; the popup draws it itself.
    m_pPanel.reset(
        PopupLayouts::MakeCompound(m_pTextureManager, m_pEventManager, PopupLayouts::kLayoutFolder, kInfoPanel));
    m_pPanel->SetXY(static_cast<float>(w / 2), static_cast<float>(2 * h));

    // Its half size.
    const float pw = InfoHalf(m_pPanel->GetW());
    const float ph = InfoHalf(m_pPanel->GetH());

    // The close button, 10 inside the right edge and 15 below the top edge.
    m_pCloseButton = MakeInfoButton(m_pTextureManager, m_pInput, "Close", "close_icon_shared", this, info->delegate);
    m_pCloseButton->SetXY(pw - 10.0f - InfoHalf(m_pCloseButton->GetW()), 15.0f - ph + InfoHalf(m_pCloseButton->GetH()));
    m_pCloseButton->SetParent(m_pPanel.get());

    // The buy box with its icon and word; only the delegate acts on them.
    if (info->showBuy)
    {
        m_pBuyText = MakeInfoButton(m_pTextureManager, m_pInput, "Buy", "buy_text_shared", nullptr, nullptr);
        m_pBuyBox =
            MakeInfoButton(m_pTextureManager, m_pInput, "Buy", "smallest_white_bg_box_shared", this, info->delegate);
        const float th = InfoHalf(m_pBuyText->GetW());
        const float boxH = static_cast<float>(static_cast<int>(m_pBuyBox->GetSize().y));
        m_pBuyBox->SetXY(-th, ph - boxH - 19.0f);
        m_pBuyBox->SetParent(m_pPanel.get());
        const SSpriteInfo* icon =
            m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr(kInfoSheet, "buy_icon_shared") : nullptr;
        (new CSprite(CVec2(), icon, false))->SetParent(m_pBuyBox);
        m_pBuyText->SetXY(InfoHalf(m_pBuyBox->GetW()) + th + 5.0f, 0.0f);
        m_pBuyText->SetParent(m_pBuyBox);
        m_pBuyText->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        if (info->delegate)
            m_pBuyText->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, info->delegate});
    }

    // The title, shown as given.
    const float panelW = m_pPanel->GetSize().x;
    auto titleFont = m_pFontManager ? m_pFontManager->GetFont(info->titleFont) : nullptr;
    m_pTitle =
        PopupLayouts::MakeText(titleFont, StringHelper::Format("%s", info->title.c_str()), CVec2(0.0f, 47.0f - ph),
                               SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pPanel.get());
    m_pTitle->SetWrap(0.65f * panelW, true);
    m_pTitle->SetColour(info->titleColour, 0);

    // The text from its top-left corner.
    const float pwExact = m_pPanel->GetW() / 2.0f;
    const float phExact = m_pPanel->GetH() / 2.0f;
    auto textFont = m_pFontManager ? m_pFontManager->GetFont(kInfoTextFont) : nullptr;
    m_pText = PopupLayouts::MakeText(textFont, info->text,
                                     CVec2(static_cast<float>(static_cast<int>(-0.75f * pwExact)),
                                           static_cast<float>(static_cast<int>(-0.25f * phExact - 3.0f))),
                                     SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP, m_pPanel.get());
    m_pText->SetWrap(0.75f * panelW, true);
    m_pText->SetColour(info->textColour, 0);

    // The caller's node, now the panel's.
    if (info->extraNode)
        info->extraNode->SetParent(m_pPanel.get());

    // The slide, armed from 0 to 1 and paused.
    if (m_pTransitions)
    {
        m_iSlideTween = m_pTransitions->CreateTransition(0.0f, 1.0f, TRANSITION_STEP_TIME, kInfoSlideSeconds,
                                                         TRANSITION_LINEAR, 0, true);
        m_pTransitions->Pause(m_iSlideTween);
    }
}

void CInfoBoxPopUp::Show()
{
    CQuibsBaseScreen::Show();
    if (m_pTransitions)
        m_pTransitions->Resume(m_iSlideTween);
}

void CInfoBoxPopUp::Close()
{
    if (m_pTransitions)
        m_pTransitions->Resume(m_iSlideTween);
}

void CInfoBoxPopUp::Process(const SGameTime& time)
{
    // The buttons.
    for (CSpriteButton* button : {m_pCloseButton, m_pBuyBox, m_pBuyText})
    {
        if (button)
            button->Process(time);
    }

    // At rest.
    if (!m_pTransitions || m_iSlideTween == -1 || m_pTransitions->IsPaused(m_iSlideTween))
        return;

    // Slide and darken.
    const float h = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    const float v = m_pTransitions->GetCurrentValue(m_iSlideTween);
    if (m_pPanel)
        m_pPanel->SetY(MATHS::lerp(h, 0.0f, v) + static_cast<float>(static_cast<int>(h) / 2));
    if (m_pBackdrop)
    {
        const auto alpha = static_cast<unsigned char>(static_cast<int>(MATHS::lerp(0.0f, kInfoBackdropAlpha, v)));
        m_pBackdrop->SetColour(0, 0, 0, alpha, COLOURED_CORNER_ALL);
    }

    // At the end arm the way back; the end of the slide out closes the popup.
    if (m_pTransitions->IsEnded(m_iSlideTween))
    {
        m_pTransitions->SwapStartEndValues(m_iSlideTween);
        m_pTransitions->Reset(m_iSlideTween);
        m_pTransitions->Pause(m_iSlideTween);
        if (m_pTransitions->GetCurrentValue(m_iSlideTween) < 0.5f)
        {
            if (m_pScreenManager)
                m_pScreenManager->Unload(this);
            // The closing touch reaches nothing else.
            if (m_pInput)
                m_pInput->ResetInput();
        }
    }
}

void CInfoBoxPopUp::Input(const SGameTime& time)
{
    if (!m_pTransitions || !m_pTransitions->IsPaused(m_iSlideTween))
        return;
    for (CSpriteButton* button : {m_pCloseButton, m_pBuyBox, m_pBuyText})
    {
        if (button)
            button->Input(time);
    }
}

void CInfoBoxPopUp::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button && button->GetName() == "Close")
        Close();
}

bool CInfoBoxPopUp::HandleBackButton()
{
    std::list<CBaseScreen*> children;
    GetScreenListRecursive(children);
    if (!children.empty() || !m_pTransitions || m_iSlideTween == -1 || m_pTransitions->IsActive(m_iSlideTween))
        return false;
    Close();
    return true;
}

void CInfoBoxPopUp::Draw()
{
    if (m_pBackdrop)
        m_pBackdrop->Draw(true);
    if (m_pPanel)
        m_pPanel->Draw(true);
}

void CInfoBoxPopUp::Uninit()
{
    CQuibsBaseScreen::Uninit();
    DeleteContent();
    if (m_pTransitions && m_iSlideTween != -1)
        m_pTransitions->DeleteTransition(m_iSlideTween);
    m_iSlideTween = -1;
}

void CInfoBoxPopUp::DeleteContent()
{
    m_pCloseButton = nullptr;
    m_pBuyBox = nullptr;
    m_pBuyText = nullptr;
    m_pTitle = nullptr;
    m_pText = nullptr;
    if (m_pPanel)
        m_pPanel->DeleteChildren();
    m_pPanel.reset();
    m_pBackdrop.reset();
}

namespace
{
const CScreenRegistration kInfoBoxPopUpRegistration("InfoBoxPopUp", MakeScreen<CInfoBoxPopUp>);
} // namespace
