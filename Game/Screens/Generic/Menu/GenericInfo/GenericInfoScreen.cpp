#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/GenericInfo/GenericInfoScreen.h"

#include <algorithm>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/ScissorObject.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Utilities/ProfanityFilter.h"
#include "Game/Events/HideBuyInGameCurrencyButtonsEvent.h"
#include "Game/Events/HideEarnEnergyEvent.h"
#include "Game/Events/HideEarnMedallionsEvent.h"
#include "Game/Events/ShowBuyInGameCurrencyButtonsEvent.h"
#include "Game/Events/ShowOverlayBattlescore.h"
#include "Game/Events/ShowOverlayOpenTokens.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Screens.h"

namespace
{
const CRGBA kInfoScreenBackground(26, 145, 221, 255);

bool IsBlankInfoText(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n'; });
}
} // namespace

CGenericInfoScreen::CGenericInfoScreen(const std::string& name, CGameSystemPointers* pointers)
    : CPopupScreenBase(name, pointers), m_Fonts{"vudadure_30_black_stroke",       "vudadure_30_black_stroke",
                                                "vudadure_30_black_stroke",       "vudadure_30_grey_stroke",
                                                "vudadure_30_yellow_grey_stroke", "vudadure_24_black_stroke"}
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CGenericInfoScreen::~CGenericInfoScreen()
{
    // A sub-screen made but never loaded is still ours, and so is the dimming quad outside the
    // root's tree when Uninit has not run.
    delete m_pPendingScreen;
    if (m_pDimmingQuad != nullptr && m_pDimmingQuad->GetParent() == nullptr)
        delete m_pDimmingQuad;
}

void CGenericInfoScreen::Init(IScreenData* data)
{
    // 1. The popup base; the fonts and the lobby sheet.
    CPopupScreenBase::Init(data);
    for (size_t i = 0; i < 5; ++i)
        StartUsingAsset(CAssetBag::ASSET_FONT, m_Fonts[i]);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");

    // 2. The root node, so children use screen coordinates.
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float width = static_cast<float>(display->screenWidth.load());
    const float height = static_cast<float>(display->screenHeight.load());
    m_pRootNode = new CBasePositionableObject();
    m_pRootNode->SetXY(-width / 2.0f, -height / 2.0f);
    GetRoot()->AddChild(m_pRootNode);

    // 3. The background covers the window even beyond the widest aspect.
    const float fullWidth = static_cast<float>(std::max(display->fullWidth.load(), display->screenWidth.load()));
    const float fullHeight = static_cast<float>(std::max(display->fullHeight.load(), display->screenHeight.load()));
    const float widest = height * display->layoutAspectRatio;
    m_fBackgroundWidth = widest > fullWidth ? widest : fullWidth;
    CardPopupParts::Quad(m_pRootNode, CVec2(width / 2.0f, height / 2.0f), CVec2(m_fBackgroundWidth, fullHeight),
                         kInfoScreenBackground);

    // 4. The dimming quad of the home view.
    m_pDimmingQuad = new CColouredQuad(CVec2(width / 2.0f, height / 2.0f), CVec2(m_fBackgroundWidth + 40.0f, height));
    m_pDimmingQuad->SetColour(CRGBA(0, 0, 0, 150), COLOURED_CORNER_ALL);
    m_pDimmingQuad->m_bVisible = false;
    vObjects.push_back(m_pDimmingQuad);

    // 5. Resizes; 6. the currency overlays step aside.
    Subscribe(m_pEventManager);
    if (m_pEventManager != nullptr)
    {
        m_pEventManager->SendEvent(std::make_unique<CShowOverlayBattlescore>(false));
        m_pEventManager->SendEvent(std::make_unique<CShowOverlayOpenTokens>(false));
        m_pEventManager->SendEvent(std::make_unique<CHideBuyInGameCurrencyButtonsEvent>());
        m_pEventManager->SendEvent(std::make_unique<CHideEarnEnergyEvent>());
        m_pEventManager->SendEvent(std::make_unique<CHideEarnMedallionsEvent>());
    }
}

void CGenericInfoScreen::Uninit()
{
    CObserver<ScreenResizedEvent>::Unsubscribe(m_pEventManager);
    // The home view's objects outside the root's tree.
    for (CBasePositionableObject* object : vObjects)
    {
        if (object != nullptr && object->GetParent() == nullptr)
        {
            object->DeleteChildren();
            delete object;
        }
    }
    vObjects.clear();
    delete m_pPendingScreen;
    m_pPendingScreen = nullptr;
    m_pDimmingQuad = nullptr;
    m_pSpinnerText = nullptr;
    CPopupScreenBase::Uninit();
    if (m_pEventManager != nullptr)
    {
        m_pEventManager->SendEvent(std::make_unique<CShowOverlayBattlescore>(true));
        m_pEventManager->SendEvent(std::make_unique<CShowOverlayOpenTokens>(true));
        m_pEventManager->SendEvent(std::make_unique<CShowBuyInGameCurrencyButtonsEvent>());
    }
}

void CGenericInfoScreen::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    // 1. The root's tree.
    if (m_pRootNode != nullptr)
        m_pRootNode->Process_r(time);
    for (CBasePositionableObject* object : vObjects)
    {
        if (object != nullptr && object->GetParent() == nullptr)
            object->Process_r(time);
    }

    // 2. The clip follows the popup's slide.
    if (m_pClipNode != nullptr)
    {
        const CGlobalVariables* display = CGlobalVariables::Instance();
        const float width = static_cast<float>(display->screenWidth.load());
        const float height = static_cast<float>(std::max(display->fullHeight.load(), display->screenHeight.load()));
        m_pClipNode->m_vClipPosition = CVec2(-(m_fBackgroundWidth - width) / 2.0f, height * GetTransitionValue());
        if (m_pClipNode->GetParent() == nullptr)
            m_pClipNode->Process_r(time);
    }

    // 3. A current sub-screen that has hidden goes.
    if (m_pCurrentScreen != nullptr)
    {
        CGenericInfoSubScreen* current = SubScreenOf(m_pCurrentScreen);
        if (current == nullptr || current->SubScreenHidden())
        {
            Unload(m_pCurrentScreen);
            m_pCurrentScreen = nullptr;
            if (CGenericInfoSubScreen* pending = SubScreenOf(m_pPendingScreen))
                ShowBaseElements(pending->GetScreenElements(), pending->bHideOthers);
        }
    }

    // 4. The pending one comes in once the groups have settled.
    if (m_pCurrentScreen == nullptr && m_pPendingScreen != nullptr && !AnyGroupMoving())
    {
        LoadPendingSubScreen();
        if (m_pInput != nullptr)
            m_pInput->ResetInput();
    }

    // 5. A flashing button acts once its flash has ended.
    if (m_pDeferredButton != nullptr)
    {
        auto* flashing = dynamic_cast<CFlashingButton*>(m_pDeferredButton);
        if (flashing == nullptr || !flashing->IsFlashing())
        {
            CBaseButton* button = m_pDeferredButton;
            m_pDeferredButton = nullptr;
            HandleButton(button);
        }
    }
}

void CGenericInfoScreen::Input(const SGameTime& time)
{
    CPopupScreenBase::Input(time);
    if (m_pPendingScreen == nullptr && !IsSpinnerShowing())
        InputAll(time);
}

void CGenericInfoScreen::Draw()
{
    CPopupScreenBase::Draw();
    // The clip node is drawn with the root's tree when it lies in it.
    if (m_pClipNode != nullptr && m_pClipNode->GetParent() == nullptr)
        m_pClipNode->Draw(true);
    if (m_pCurrentScreen == nullptr)
    {
        for (CBasePositionableObject* object : vObjects)
        {
            if (object != nullptr && object->GetParent() == nullptr && object->m_bVisible)
                object->Draw(true);
        }
    }
}

void CGenericInfoScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
    {
        m_pDeferredButton = button;
        return;
    }
    HandleButton(button);
}

void CGenericInfoScreen::OpenKeyboardForField()
{
    auto* input = new CTextInputScreen();
    STextInputScreenData data(this, m_sLastEnteredText, "...", "Done", 1.0f, 172.0f, -1, 9, TextInputRules::None, 0,
                              false);
    LoadWithData(input, data, -10, 0);
}

void CGenericInfoScreen::UpdateEditFieldText(CTextObject* text, const std::string& value)
{
    if (text == nullptr)
        return;
    m_sLastEnteredText = value;
    if (IsBlankInfoText(value))
    {
        text->SetText(std::string());
        return;
    }
    text->SetText(
        CProfanityFilter::GetCensored(m_pGamePointers ? m_pGamePointers->m_pProfanityFilterConfig : nullptr, value));
}

void CGenericInfoScreen::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/)
{
    CalculateScreenPoints();
    if (CGenericInfoSubScreen* current = SubScreenOf(m_pCurrentScreen))
        current->mScreenPoints = m_ScreenPoints;
    if (CGenericInfoSubScreen* pending = SubScreenOf(m_pPendingScreen))
        pending->mScreenPoints = m_ScreenPoints;
    ResizeResponse();
}

CSpriteChangeButton* CGenericInfoScreen::CreateSideButton(const std::string& subScreen, const std::string& text,
                                                          const std::string& iconSheet, const std::string& icon,
                                                          const std::string& buttonSheet,
                                                          const std::string& buttonSprite,
                                                          const std::string& markFolder, const std::string& markFile,
                                                          CVec2 position)
{
    CTextureManager* textures = m_pGamePointers ? m_pGamePointers->m_pTextureManager : nullptr;
    SSpriteInfo* normal = textures ? textures->GetSpriteInfoPtr(buttonSheet, buttonSprite) : nullptr;
    SSpriteInfo* pressed = textures ? textures->GetSpriteInfoPtr(buttonSheet, buttonSprite + "_pressed") : nullptr;
    auto* button = new CSpriteChangeButton(m_pInput, subScreen, position, normal, pressed, nullptr, "TAP", false);
    button->SetXY(position);
    if (m_pSideButtonParent != nullptr)
        m_pSideButtonParent->AddChild(button);
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_SideButtons[subScreen] = button;

    CTextObject* label = CardPopupParts::Text(m_pGamePointers, m_Fonts[4], text, button, CVec2(-15.0f, -5.0f));
    label->SetScale(0.8f, 0.8f);
    // Our stroke font is wider than the faces were drawn for: a long word shrinks onto the face.
    UIHelpers::FitLabelInButton(label);
    label->SetColour(g_UIYellowText, 0);
    CardPopupParts::Sprite(m_pGamePointers, iconSheet, icon, button, CVec2(30.0f, 0.0f));
    CCompoundSprite* mark = CardPopupParts::Layout(m_pGamePointers, markFolder, markFile, button);
    mark->m_bVisible = false;
    m_SelectedMarks[subScreen] = mark;
    return button;
}

void CGenericInfoScreen::CreateSpinner(const std::string& text, const std::string& spinnerSheet,
                                       const std::string& spinnerSprite, const std::string& iconSheet,
                                       const std::string& iconSprite)
{
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const CVec2 centre(display->screenWidth.load() / 2.0f, display->screenHeight.load() / 2.0f + 25.0f);
    m_pSpinnerText = CardPopupParts::Text(m_pGamePointers, m_Fonts[2], text, m_pRootNode, centre);
    m_pSpinnerText->m_bVisible = false;
    vObjects.push_back(m_pSpinnerText);
    CTextureManager* textures = m_pGamePointers ? m_pGamePointers->m_pTextureManager : nullptr;
    auto* spinner = m_pSpinnerText->AddChild(
        std::make_unique<CSpinner>(textures ? textures->GetSpriteInfoPtr(spinnerSheet, spinnerSprite) : nullptr));
    spinner->SetXY(0.0f, 50.0f);
    CSprite* icon = CardPopupParts::Sprite(m_pGamePointers, iconSheet, iconSprite, m_pSpinnerText);
    icon->SetY(-(5.0f + icon->GetH() * icon->GetScale().y / 2.0f));
}

void CGenericInfoScreen::ShowSpinner(bool show, bool dim, const std::string& text)
{
    if (m_pSpinnerText == nullptr)
        return;
    m_pSpinnerText->m_bVisible = show;
    if (m_pDimmingQuad != nullptr && (!show || dim))
        m_pDimmingQuad->m_bVisible = show;
    m_pSpinnerText->SetText(text);
}

bool CGenericInfoScreen::IsSpinnerShowing() const
{
    return m_pSpinnerText != nullptr && m_pSpinnerText->m_bVisible;
}

void CGenericInfoScreen::ShowSubScreen(const std::string& name)
{
    // 1. One switch at a time.
    if (m_pPendingScreen != nullptr)
        return;
    // 2. The new screen, when it is a sub-screen.
    CBaseScreen* screen = GetScreenForParadigm(name, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    CGenericInfoSubScreen* pending = SubScreenOf(screen);
    if (pending == nullptr)
        delete screen;
    else
        m_pPendingScreen = screen;

    // 3. The current one starts hiding; 4. or the home view's groups change at once.
    if (m_pCurrentScreen != nullptr)
    {
        if (CGenericInfoSubScreen* current = SubScreenOf(m_pCurrentScreen))
            current->HideSubScreen();
        const std::string currentName = m_pCurrentScreen->GetName();
        if (auto it = m_SideButtons.find(currentName); it != m_SideButtons.end())
            it->second->SetDisabled(false);
        if (auto it = m_SelectedMarks.find(currentName); it != m_SelectedMarks.end())
            it->second->m_bVisible = false;
    }
    else if (pending != nullptr)
    {
        ShowBaseElements(pending->GetScreenElements(), pending->bHideOthers);
    }

    // 5. The pending one's button is taken.
    if (pending == nullptr)
        return;
    if (auto it = m_SideButtons.find(name); it != m_SideButtons.end())
        it->second->SetDisabled(true);
    if (auto it = m_SelectedMarks.find(name); it != m_SelectedMarks.end())
        it->second->m_bVisible = true;
}

void CGenericInfoScreen::ShowErrorPopup(const std::string& message, const std::string& buttonSuffix)
{
    SAlertScreenData data(this, "ERROR OCCURRED", message);
    data.buttonNameSuffix = buttonSuffix;
    CardPopupParts::OpenScreen(m_pGamePointers, this, "AlertScreen", &data, -11);
}

void CGenericInfoScreen::ShowNotificationPopup(const std::string& title, const std::string& message,
                                               const std::string& buttonSuffix)
{
    SAlertScreenData data(nullptr, title, message);
    data.buttonNameSuffix = buttonSuffix;
    CardPopupParts::OpenScreen(m_pGamePointers, this, "AlertScreen", &data, -11);
}

CGenericInfoSubScreen* CGenericInfoScreen::SubScreenOf(CBaseScreen* screen)
{
    return dynamic_cast<CGenericInfoSubScreen*>(screen);
}

bool CGenericInfoScreen::AnyGroupMoving() const
{
    return std::any_of(m_PoppingObjects.begin(), m_PoppingObjects.end(),
                       [](const auto& entry)
                       {
                           const ePoppingState state = entry.second->GetPoppingState();
                           return state == POPPING_IN || state == POPPING_OUT;
                       });
}

void CGenericInfoScreen::ForgetSideButtons()
{
    m_SideButtons.clear();
    m_SelectedMarks.clear();
}
