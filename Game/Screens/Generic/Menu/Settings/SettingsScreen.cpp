#include "Game/Screens/Generic/Menu/Settings/SettingsScreen.h"

#include <ctime>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Platform/NotificationManager.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Events/HideTitleEvent.h"
#include "Game/Events/QueuePostLoginActionEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/IconButton.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Game/Screens/Screens.h"

namespace
{
const char* const kBackFolder = "Assets/JSON/UILayout/Main Menu/";
const char* const kBackFont = "vudadure_30_yellow_grey_stroke";
const char* const kStatusFont = "vudadure_24_black_stroke";
const char* const kButtonSheet = "lobby_screen";
constexpr float kSlideSeconds = 0.2f;
constexpr float kStatusFadeSeconds = 0.2f;
constexpr float kStatusHoldSeconds = 3.0f;

int32_t LayoutWidth()
{
    return CGlobalVariables::Instance()->screenWidth.load();
}

int32_t LayoutHeight()
{
    return CGlobalVariables::Instance()->screenHeight.load();
}
} // namespace

CSettingsScreen::CSettingsScreen(CGameSystemPointers* pointers) : CRootedScreen("SettingsScreen", pointers) {}

CSettingsScreen::~CSettingsScreen()
{
    m_Root.DeleteChildren();
}

CMainMenuScreen* CSettingsScreen::GetMainMenu() const
{
    return dynamic_cast<CMainMenuScreen*>(GetParent());
}

void CSettingsScreen::Init(IScreenData* data)
{
    // 1. Base, events and assets.
    CQuibsBaseScreen::Init(data);
    CObserver<CAcceptedServerSaveEvent>::Subscribe(m_pEventManager);
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
    CObserver<LoginCompleted>::Subscribe(m_pEventManager);
    StartUsingAsset(CAssetBag::ASSET_FONT, kBackFont);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "shared_sheet");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, kButtonSheet);
    const int32_t w = LayoutWidth();
    const int32_t h = LayoutHeight();

    // 2. The Back button with its label.
    m_pBackButton = PopupLayouts::MakeBackButton({.textures = m_pTextureManager,
                                                  .input = m_pInput,
                                                  .delegate = this,
                                                  .font = m_pFontManager ? m_pFontManager->GetFont(kBackFont) : nullptr,
                                                  .folder = kBackFolder,
                                                  .keepLayout = true});

    // 3. The two sliding holders.
    m_pBackHolder = new CBasePositionableObject();
    m_pBackHolder->SetParent(&m_Root);
    m_pButtonPanel = new CBasePositionableObject();
    m_pButtonPanel->SetParent(&m_Root);
    m_pBackButton->SetParent(m_pBackHolder);
    PlaceBackButton();
    m_pButtonPanel->SetY(static_cast<float>(h / 2));

    // 4. The icon buttons.
    CIconButton* music = CreateButton("Music", "shared_sheet", "music_icon", {});
    music->SetState(C_GameMusicManager::Instance()->IsMusicEnabled() ? 0 : 1);
    CIconButton* effects = CreateButton("SFX", "shared_sheet", "sound_icon", {});
    effects->SetState(C_GameSFXManager::Instance()->IsSFXEnabled() ? 0 : 1);
    m_pNotificationsButton = CreateButton("Notifications", "shared_sheet", "notifications_icon", {});
    ShowNotificationsSetting();
    CIconButton* achievements = CreateButton("Achievements", "shared_sheet", "achievements_icon", {});
    achievements->SetCycleOnClick(false);

    // 5. Their rows.
    LayOutButtons();

    // 6. The slide, waiting off screen to the right.
    if (m_pTransitions)
    {
        m_iSlide = m_pTransitions->CreateTransition(1.0f, 0.0f, TRANSITION_STEP_TIME, kSlideSeconds, TRANSITION_QUAD_IN,
                                                    0, true);
        m_pTransitions->Pause(m_iSlide);
    }
    m_pButtonPanel->SetX(static_cast<float>(w / 2 + w));

    // 7. The status line under the buttons.
    const float below = m_IconButtons.empty()
                            ? 60.0f
                            : m_IconButtons.front()->GetHalfSize().y * m_IconButtons.front()->GetScale().y + 60.0f;
    m_pStatusText = PopupLayouts::MakeText(m_pFontManager ? m_pFontManager->GetFont(kStatusFont) : nullptr, "",
                                           CVec2(static_cast<float>(w / 2), static_cast<float>(h / 2) + below),
                                           SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, &m_Root);
    m_pStatusText->SetScale(1.0f, 1.0f);
    m_pStatusText->SetAlpha(0.0f);

    // 8. The version text and the notice beside it.
    std::string version;
    if (auto* game = dynamic_cast<CKesh5Game*>(m_pApp))
        game->UpdateVersionString(version, false);
    CTextObject* versionText = PopupLayouts::MakeText(
        m_pFontManager ? m_pFontManager->GetFont(kStatusFont) : nullptr, version,
        CVec2(MATHS::roundf(static_cast<float>(w) - 4.0f), MATHS::roundf(static_cast<float>(h) - 4.0f)),
        SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM, &m_Root);
    versionText->SetScale(0.8f, 0.8f);
    versionText->RefreshVertices();
    auto* notice = new CSprite(
        CVec2(MATHS::roundf(-40.0f - versionText->GetW()), MATHS::roundf(3.0f)),
        m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "copyright_notice") : nullptr, false);
    notice->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
    notice->SetParent(versionText);

    // 9. One still frame puts the sliding nodes in place; the menu hides its title.
    SGameTime still;
    still.tWallClock = std::time(nullptr);
    Process(still);
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CHideTitleEvent>());
}

CIconButton* CSettingsScreen::CreateButton(const std::string& name, const std::string& sheet, const std::string& icon,
                                           const std::vector<std::string>& iconNames)
{
    auto frame = [this](const std::string& sheetName, const std::string& cell)
    { return m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr(sheetName, cell) : nullptr; };
    std::vector<SSpriteInfo*> icons;
    if (iconNames.empty())
        icons.push_back(frame(sheet, icon));
    for (const std::string& cell : iconNames)
        icons.push_back(frame(sheet, cell));
    auto* button = new CIconButton(m_pInput, name, CVec2(), frame(kButtonSheet, "round_button"), icons,
                                   frame(kButtonSheet, "button_tab_shine"), frame(kButtonSheet, "yellow_button_flash"),
                                   true, "TAP");
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_IconButtons.push_back(button);
    return button;
}

void CSettingsScreen::LayOutButtons()
{
    if (m_IconButtons.empty())
        return;
    // Rows of three, centred on the panel.
    const float w = m_IconButtons.front()->GetSize().x;
    const float h = m_IconButtons.front()->GetSize().y;
    float x = -(w + 10.0f);
    float y = -50.0f;
    int inRow = 0;
    for (size_t i = 0; i < m_IconButtons.size(); ++i)
    {
        CIconButton* button = m_IconButtons[i];
        button->SetParent(m_pButtonPanel);
        button->SetXY(x, y);
        if (++inRow == 3)
        {
            const int remaining = static_cast<int>(m_IconButtons.size() - i - 1);
            x = (static_cast<float>(std::min(remaining, 3)) * 0.5f - 0.5f) * -(w + 10.0f);
            y = static_cast<float>(static_cast<int32_t>(y + h + 10.0f));
            inRow = 0;
        }
        else
        {
            x += w + 6.0f;
        }
    }
}

void CSettingsScreen::PlaceBackButton()
{
    if (!m_pBackButton)
        return;
    // 5 points in from the left edge, its lower edge 2 points below the bottom one.
    ScreenAnchors::Back =
        AnchoredPosition(AnchoredPosition::Bottom | AnchoredPosition::Left,
                         CVec2(MATHS::roundf(m_pBackButton->GetHalfSize().x * m_pBackButton->GetScale().x + 5.0f),
                               MATHS::roundf(2.0f - m_pBackButton->GetHalfSize().y * m_pBackButton->GetScale().y)));
    m_pBackButton->SetXY(ScreenAnchors::Back.m_x, ScreenAnchors::Back.m_y);
}

void CSettingsScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    CObserver<CAcceptedServerSaveEvent>::Unsubscribe(CObserver<CAcceptedServerSaveEvent>::GetSubscribedManager());
    CObserver<ScreenResizedEvent>::Unsubscribe(CObserver<ScreenResizedEvent>::GetSubscribedManager());
    CObserver<LoginCompleted>::Unsubscribe(CObserver<LoginCompleted>::GetSubscribedManager());
    for (CIconButton* button : m_IconButtons)
        RemoveButton(button);
    if (m_pBackButton)
        RemoveButton(m_pBackButton);
    m_Root.DeleteChildren();
    m_pBackHolder = m_pButtonPanel = nullptr;
    m_pBackButton = nullptr;
    m_pPendingPress = nullptr;
    m_pStatusText = nullptr;
    m_IconButtons.clear();
    if (m_pTransitions)
    {
        if (m_iStatusFade != -1)
            m_pTransitions->DeleteTransition(m_iStatusFade);
        if (m_iSlide != -1)
            m_pTransitions->DeleteTransition(m_iSlide);
    }
    m_iStatusFade = m_iSlide = -1;
}

void CSettingsScreen::Show()
{
    CQuibsBaseScreen::Show();
    if (m_pTransitions && m_iSlide != -1)
        m_pTransitions->Resume(m_iSlide);
}

void CSettingsScreen::Process(const SGameTime& time)
{
    if (GetState() == SCREEN_UNLOAD_REQUESTED)
        return;
    // 1. The nodes.
    m_Root.Process_r(time);

    // 2. Sliding.
    if (m_eSlideState == eSlide_In || m_eSlideState == eSlide_Out)
    {
        const float w = static_cast<float>(LayoutWidth());
        const float v = m_pTransitions && m_iSlide != -1 ? m_pTransitions->GetCurrentValue(m_iSlide) : 0.0f;
        if (m_pButtonPanel)
            m_pButtonPanel->SetX(v * w + static_cast<float>(LayoutWidth() / 2));
        if (m_pBackHolder)
            m_pBackHolder->SetX(-v * w);
        const bool ended = !m_pTransitions || m_iSlide == -1 ||
                           (!m_pTransitions->IsPaused(m_iSlide) && m_pTransitions->IsEnded(m_iSlide));
        if (ended)
            FinishSlide();
    }

    // 3. A flashing press acts once its flash has ended; everything at full alpha.
    if (m_eSlideState == eSlide_Shown)
    {
        auto* flashing = dynamic_cast<CFlashingButton*>(m_pPendingPress);
        if (m_pPendingPress && (!flashing || !flashing->IsFlashing()))
        {
            const std::string name = m_pPendingPress->GetName();
            m_pPendingPress = nullptr;
            HandleButton(name);
        }
        ShowNotificationsSetting();
        SetAlphafSpecial_r(&m_Root, 1.0f);
    }

    // 4. The status line follows its fade.
    if (m_pStatusText && m_pTransitions && m_iStatusFade != -1)
        m_pStatusText->SetAlpha(m_pTransitions->GetCurrentValue(m_iStatusFade));

    // 5. The push service took this device: the profile remembers it.
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile && CNotificationManager::GetInstance()->m_bPushRegistered && !profile->RegisteredPushNotes)
    {
        profile->RegisteredPushNotes = true;
        profile->Save(m_pFileIO, nullptr);
    }
}

void CSettingsScreen::FinishSlide()
{
    if (m_eSlideState == eSlide_Out)
    {
        CMainMenuScreen* menu = GetMainMenu();
        if (m_sCloseReason == "Back")
        {
            if (menu)
                menu->ChangeState(CMainMenuScreen::eMM_ShowMenu);
            Unload(this);
        }
        else if (m_sCloseReason == "Store")
        {
            // The store copies its record in Init; the kept one then goes.
            CQuibsBaseScreen* screen =
                menu ? GetScreenForParadigm(m_sPendingScreenName, CGlobalVariables::Instance()->uiParadigm,
                                            m_pGamePointers)
                     : nullptr;
            if (screen)
                menu->Load(screen, m_pPendingScreenData.get(), -1.0f, 0);
            m_pPendingScreenData.reset();
            if (menu)
                menu->ChangeState(CMainMenuScreen::eMM_LeaveSubMenu);
            Unload(this);
        }
        else if (m_sCloseReason.empty())
        {
            Unload(this);
        }
    }
    m_eSlideState = m_eSlideState == eSlide_In ? eSlide_Shown : eSlide_Closed;
}

void CSettingsScreen::Input(const SGameTime& time)
{
    if (m_eSlideState != eSlide_Shown || m_pPendingPress)
        return;
    InputAll(time);
}

bool CSettingsScreen::HandleBackButton()
{
    if (m_eSlideState != eSlide_Shown || m_pPendingPress)
        return false;
    if (CMainMenuScreen* menu = GetMainMenu(); menu && menu->GetPopupsOpen())
        return false;
    if (m_pScreenManager && m_pScreenManager->GetScreenRecursive("AchievementScreen"))
        return false;
    m_sCloseReason = "Back";
    BackOut();
    return true;
}

void CSettingsScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (!button)
        return;
    if (dynamic_cast<CFlashingButton*>(button))
    {
        m_pPendingPress = button;
        return;
    }
    HandleButton(button->GetName());
}

void CSettingsScreen::HandleButton(const std::string& name)
{
    m_sCloseReason = name;
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (name == "Music")
    {
        C_GameMusicManager* music = C_GameMusicManager::Instance();
        const bool wasOn = music->IsMusicEnabled();
        if (profile)
            profile->m_bMusicEnabled = !wasOn;
        music->SetMusicEnabled(!wasOn);
        SaveProfile();
        UpdateSettingsInfo(wasOn ? "Music disabled" : "Music enabled");
    }
    else if (name == "SFX")
    {
        C_GameSFXManager* effects = C_GameSFXManager::Instance();
        const bool wasOn = effects->IsSFXEnabled();
        if (profile)
            profile->m_bSFXEnabled = !wasOn;
        effects->SetSFXEnabled(!wasOn);
        SaveProfile();
        UpdateSettingsInfo(wasOn ? "Sound effects disabled" : "Sound effects enabled");
    }
    else if (name == "Notifications")
    {
        ToggleNotifications();
    }
    else if (name == "Achievements")
    {
        CBaseScreen* parent = GetParent();
        CQuibsBaseScreen* screen =
            parent
                ? GetScreenForParadigm("AchievementScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers)
                : nullptr;
        if (screen)
            parent->Load(screen, nullptr, -10.0f, 0);
    }
    else if (name == "Back")
    {
        BackOut();
    }
}

void CSettingsScreen::ToggleNotifications()
{
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return;
    const bool wasOn = profile->m_iPushNoteSetting == 1;
    profile->m_iPushNoteSetting = wasOn ? 2 : 1;
    SaveProfile();
    ShowNotificationsSetting();
    UpdateSettingsInfo(wasOn ? "Notifications disabled" : "Notifications enabled");
    if (wasOn)
        return;
    // Without an account the choice stays on this computer: the player is asked to sign in.
    const BRSession* session = BRSession::GetActiveSession();
    if (session && session->GetState() == BRSessionStateOpen)
        return;
    if (m_pGamePointers->m_pAdHandler)
        m_pGamePointers->m_pAdHandler->OpenSignInPopup("Settings");
    m_bNotificationsRequestPending = true;
}

void CSettingsScreen::ShowNotificationsSetting()
{
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (!m_pNotificationsButton || !profile)
        return;
    const int32_t state = profile->m_iPushNoteSetting == 1 ? 0 : 1;
    if (m_pNotificationsButton->GetState() != state)
        m_pNotificationsButton->SetState(state);
}

void CSettingsScreen::SaveProfile()
{
    // Saving also writes "local.settings", which the next start reads before the profile.
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile && m_pGamePointers->m_pFileIO)
        profile->Save(m_pGamePointers->m_pFileIO, nullptr);
}

void CSettingsScreen::UpdateSettingsInfo(const std::string& text)
{
    if (!m_pStatusText)
        return;
    m_pStatusText->SetText(text);
    if (!m_pTransitions)
        return;
    // A new message fades in from wherever the last one was.
    float from = 0.0f;
    if (m_iStatusFade != -1)
    {
        from = m_pTransitions->GetCurrentValue(m_iStatusFade);
        m_pTransitions->DeleteTransition(m_iStatusFade);
    }
    m_iStatusFade = m_pTransitions->CreateTransition(from, 1.0f, TRANSITION_STEP_TIME, kStatusFadeSeconds,
                                                     TRANSITION_QUAD_IN, 0, true);
    m_pTransitions->AddCoreToTransition(m_iStatusFade, 1.0f, 1.0f, TRANSITION_STEP_TIME, kStatusHoldSeconds,
                                        TRANSITION_LINEAR);
    m_pTransitions->AddCoreToTransition(m_iStatusFade, 1.0f, 0.0f, TRANSITION_STEP_TIME, kStatusFadeSeconds,
                                        TRANSITION_QUAD_OUT);
}

float CSettingsScreen::GetStatusAlpha() const
{
    return m_pTransitions && m_iStatusFade != -1 ? m_pTransitions->GetCurrentValue(m_iStatusFade) : 0.0f;
}

void CSettingsScreen::BackOut()
{
    // The same ease, from fully in to fully out.
    if (m_pTransitions && m_iSlide != -1)
    {
        m_pTransitions->ChangeTransition(m_iSlide, 0.0f, 1.0f, TRANSITION_STEP_TIME, kSlideSeconds, TRANSITION_QUAD_IN,
                                         0, true);
        m_pTransitions->Reset(m_iSlide);
        m_pTransitions->Resume(m_iSlide);
        m_pTransitions->ProcessTransition(0.0f, m_iSlide);
    }
    m_eSlideState = eSlide_Out;
}

void CSettingsScreen::CloseToMenu()
{
    m_sCloseReason = "Back";
    BackOut();
}

void CSettingsScreen::Close()
{
    m_sCloseReason.clear();
    BackOut();
}

bool CSettingsScreen::CloseToScreen(const std::string& name, IScreenData* data)
{
    if (m_eSlideState != eSlide_Shown || name != "StoreScreen")
        return false;
    // The store comes back here when it closes.
    if (auto* store = dynamic_cast<SStoreScreenData*>(data))
    {
        store->m_sItem.clear();
        store->m_sReturnSubMenu = "SettingsScreen";
    }
    m_sPendingScreenName = name;
    m_pPendingScreenData.reset(data);
    m_sCloseReason = "Store";
    BackOut();
    return true;
}

void CSettingsScreen::HandleEvent(CAcceptedServerSaveEvent* /*event*/, bool& /*handled*/)
{
    m_sCloseReason = "Back";
    BackOut();
}

void CSettingsScreen::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/)
{
    PlaceBackButton();
}

void CSettingsScreen::HandleEvent(LoginCompleted* event, bool& /*handled*/)
{
    if (!event || (event->m_eState != BRSessionStateOpen && event->m_eState != BRSessionStateOpenNewUser))
        return;
    if (CBaseScreen* popup = m_pScreenManager ? m_pScreenManager->GetScreenRecursive("SignInPopup") : nullptr)
    {
        if (CBaseScreen* parent = popup->GetParent())
            parent->Unload(popup);
    }
    if (!m_bNotificationsRequestPending)
        return;
    m_bNotificationsRequestPending = false;
    // A cloud copy taken at this login replaced the profile, and with it the choice made before:
    // the player is asked again once that copy has gone up. The screen may be gone by then.
    CGameSystemPointers* pointers = m_pGamePointers;
    CEventManager::SendEvent(m_pEventManager, std::make_unique<QueuePostLoginActionEvent>(
                                                  [pointers](SPostLoginData data)
                                                  {
                                                      if (data.choseServerSave && pointers && pointers->m_pAdHandler)
                                                          pointers->m_pAdHandler->ShowPushNotesPrompt();
                                                  }));
}

namespace
{
const CScreenRegistration kSettingsScreenRegistration("SettingsScreen", MakeScreen<CSettingsScreen>);
} // namespace
