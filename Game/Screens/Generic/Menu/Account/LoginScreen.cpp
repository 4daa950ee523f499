#include "Game/Screens/Generic/Menu/Account/LoginScreen.h"

#include <algorithm>
#include <cstdint>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

CLoginScreen::CLoginScreen(CGameSystemPointers* pointers) : CPopupScreenBase("LoginScreen", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    m_fBackdropAlpha = 200.0f;
}

CLoginScreen::~CLoginScreen() = default;

void CLoginScreen::Init(IScreenData* data)
{
    CPopupScreenBase::Init(data);

    // 1. Fonts.
    StartUsingAsset(CAssetBag::ASSET_FONT, PopupLayouts::kTitleFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, PopupLayouts::kBodyFont);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    const std::shared_ptr<CFont> titleFont = FindFont(PopupLayouts::kTitleFont);

    // 2. Panel at the centre.
    CCompoundSprite* panel = PopupLayouts::MakeCompound(m_pTextureManager, m_pEventManager, PopupLayouts::kLayoutFolder,
                                                        PopupLayouts::kDefaultBackground);
    panel->SetParent(m_pRoot.get());
    const float halfW = panel->GetW() * panel->GetScale().x * 0.5f;
    const float halfH = panel->GetH() * panel->GetScale().y * 0.5f;

    // 3. Three flashing buttons on the lower edge.
    auto makeButton = [&](const char* name, const char* folder, const char* file, const char* label)
    {
        SCompoundSprite* layout = m_pTextureManager ? m_pTextureManager->LoadCompound(folder, file, false) : nullptr;
        auto* button = new CFlashingButton(m_pInput, name, CVec2(), layout, true, "TAP");
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        button->SetParent(m_pRoot.get());
        PopupLayouts::MakeText(titleFont, label, CVec2(), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, button);
        return button;
    };
    CFlashingButton* create = makeButton("Create", PopupLayouts::kLobbyFolder, "facebook_button.json", "CREATE");
    create->SetXY(MATHS::roundf(halfW - create->GetW() * create->GetScale().x + 20.0f), halfH);
    CFlashingButton* signIn = makeButton("SignIn", PopupLayouts::kLobbyFolder, "facebook_button.json", "SIGN IN");
    signIn->SetXY(0.0f, halfH);
    CFlashingButton* back = PopupLayouts::MakeBackButton({.textures = m_pTextureManager,
                                                          .input = m_pInput,
                                                          .delegate = this,
                                                          .font = titleFont,
                                                          .labelPosition = CVec2(22.0f, 5.0f)});
    back->SetParent(m_pRoot.get());
    back->SetXY(MATHS::roundf(back->GetW() * back->GetScale().x - halfW - 20.0f), halfH);

    // 4. Title and message.
    PopupLayouts::MakeText(titleFont, kTitle, CVec2(0.0f, MATHS::roundf(17.0f - halfH)), SPRITE_ALIGNMENT_CENTRE,
                           SPRITE_ALIGNMENT_TOP, m_pRoot.get());
    CTextObject* message = PopupLayouts::MakeText(FindFont(PopupLayouts::kBodyFont), kMessage, CVec2(0.0f, 15.0f),
                                                  SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pRoot.get());
    message->SetColour(CRGBA(255, 255, 255, 255), 0);
    message->SetWrap(0.8f * halfW * 2.0f, true);

    // 5. The waiting shade over the whole screen, hidden.
    m_pWaiting = new CBasePositionableObject();
    m_pWaiting->SetParent(m_pRoot.get());
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const CVec2 screen(static_cast<float>(display->screenWidth.load()),
                       static_cast<float>(display->screenHeight.load()));
    auto* shade = new CColouredQuad(CVec2(), screen);
    shade->SetColour(0, 0, 0, 150, COLOURED_CORNER_ALL);
    shade->SetParent(m_pWaiting);
    auto* spinner = new CSpinner(
        m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "loading_wheel") : nullptr);
    spinner->SetParent(m_pWaiting);
    m_pWaiting->m_bVisible = false;

    if (m_pEventManager)
        CObserver<LoginCompleted>::Subscribe(m_pEventManager);
}

void CLoginScreen::Uninit()
{
    if (m_pEventManager)
        CObserver<LoginCompleted>::Unsubscribe(m_pEventManager);
    m_pPendingButton = nullptr;
    m_pWaiting = nullptr;
    CPopupScreenBase::Uninit();
}

bool CLoginScreen::IsWaiting() const
{
    return m_pWaiting && m_pWaiting->m_bVisible;
}

void CLoginScreen::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pRoot)
        m_pRoot->Process_r(time);
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPendingButton))
        HandleButton(button);
}

void CLoginScreen::Input(const SGameTime& time)
{
    if (!IsWaiting())
        InputAll(time);
}

void CLoginScreen::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (!button || cb.eMode != BUTTON_MODE_CLICK)
        return;
    if (dynamic_cast<CFlashingButton*>(button))
    {
        m_pPendingButton = button;
        return;
    }
    HandleButton(button);
}

void CLoginScreen::SetFocalPoint(CBaseButton* button)
{
    BRSession* session = BRSession::GetActiveSession();
    const auto* shown = dynamic_cast<const CBasePositionableObject*>(button);
    if (!session || !shown)
        return;
    const CVec2 at = shown->GetXYConcat();
    session->SetScreenFocalPoint(static_cast<uint16_t>(std::clamp(at.x, 0.0f, 65535.0f)),
                                 static_cast<uint16_t>(std::clamp(at.y, 0.0f, 65535.0f)));
}

void CLoginScreen::HandleButton(CBaseButton* button)
{
    if (!button || IsWaiting())
        return;
    const std::string& name = button->GetName();
    if (name == "Create")
    {
        m_bCreatingAccount = true;
        if (m_pWaiting)
            m_pWaiting->m_bVisible = true;
        SetFocalPoint(button);
        if (BRSession* session = BRSession::GetActiveSession())
            session->Open(false, true, false);
    }
    else if (name == "SignIn")
    {
        SetFocalPoint(button);
        if (BRSession* session = BRSession::GetActiveSession())
            session->Open(true, true, false);
    }
    else
    {
        ChangeState(SUBSTATE_HIDING);
    }
}

void CLoginScreen::HandleEvent(LoginCompleted* event, bool& /*handled*/)
{
    if (!event)
        return;
    if (m_pWaiting)
        m_pWaiting->m_bVisible = false;
    if (event->m_eState == BRSessionStateOpen)
    {
        ChangeState(SUBSTATE_HIDING);
        return;
    }
    // An account was made: sign in with it at once.
    if (m_bCreatingAccount)
    {
        m_bCreatingAccount = false;
        if (BRSession* session = BRSession::GetActiveSession())
            session->Open(true, true, false);
    }
}

namespace
{
const CScreenRegistration kLoginScreenRegistration("LoginScreen", MakeScreen<CLoginScreen>);
} // namespace
