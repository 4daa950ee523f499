#include "Game/Screens/Generic/Menu/Guilds/GuildTOCScreen.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUtility.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/Account/BlockingScreenData.h"
#include "Game/Screens/Generic/Menu/Account/SignInPopup.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildScreenParts.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kTOCTitleFont = "vudadure_30_black_stroke";
constexpr const char* kTOCSmallFont = "vudadure_20";
constexpr const char* kTOCFont = "vudadure_24";
constexpr const char* kTOCButtonFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kTOCConsent =
    "I agree to the Terms of Service and consent to any information provided via chat to be stored on servers "
    "located in the U.S. and other countries.";
const CRGBA kTOCHeadingColour(143, 214, 255, 255);

std::string TOCLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string TOCPage(const char* path)
{
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager ? manager->GetSessionModule() : nullptr;
    const int cluster = session ? static_cast<int>(session->GetServerCluster()) : static_cast<int>(BRCLUSTER_LIVE);
    const std::string base = BREndpoints::GetWebviewBase(cluster);
    return base.empty() ? std::string() : base + path;
}
} // namespace

CGuildTOCScreen::CGuildTOCScreen(CGameSystemPointers* pointers)
    : CPopupScreenBase("GuildTOCScreen", pointers), m_pUtility(std::make_unique<BRModuleUtility>())
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CGuildTOCScreen::~CGuildTOCScreen()
{
    CObserver<LoginCompleted>::Unsubscribe(m_pEventManager);
    CObserver<ProfileUploadCompleted>::Unsubscribe(m_pEventManager);
    CObserver<CDrawWebPopup>::Unsubscribe(m_pEventManager);
    CObserver<CountryResponse>::Unsubscribe(m_pEventManager);
}

// --- Layout ---

void CGuildTOCScreen::Init(IScreenData* data)
{
    // 1. The base, and the country asked at once.
    CPopupScreenBase::Init(data);
    CObserver<CountryResponse>::Subscribe(m_pEventManager);
    RequestCountry();

    // 2. What the popup draws with and hears.
    for (const char* font : {kTOCTitleFont, kTOCSmallFont, kTOCFont, kTOCButtonFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* sheet : {"lobby_screen", "clans_sheet"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    CObserver<LoginCompleted>::Subscribe(m_pEventManager);
    CObserver<ProfileUploadCompleted>::Subscribe(m_pEventManager);
    CObserver<CDrawWebPopup>::Subscribe(m_pEventManager);

    // 3. The panel with its inset, banner, spinner and buttons; the form waits for the country.
    CGameSystemPointers* p = m_pGamePointers;
    CTextureManager* textures = p ? p->m_pTextureManager : nullptr;
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float width = static_cast<float>(display->screenWidth.load());
    const float height = static_cast<float>(display->screenHeight.load());
    m_pPanel = CardPopupParts::Layout(p, GuildScreenParts::kClansFolder, "clans_popup.json", m_pRoot.get());
    const float panelW = std::max(m_pPanel->GetW(), 360.0f);
    const float panelH = std::max(m_pPanel->GetH(), 240.0f);
    const float top = -panelH / 2.0f;
    const float bottom = panelH / 2.0f;
    m_pPanel->AddChild(UIHelpers::CreateInset(CVec2(0.0f, -17.0f), CVec2(panelW - 20.0f, panelH - 105.0f), textures,
                                              "lobby_screen", "recess_blue"));
    GuildScreenParts::TitleBanner(p, "Clans Terms & Conditions", kTOCTitleFont, m_pPanel, CVec2(0.0f, top + 10.0f));
    m_pSpinner = m_pPanel->AddChild(
        std::make_unique<CSpinner>(textures ? textures->GetSpriteInfoPtr("lobby_screen", "loading_wheel") : nullptr));
    m_pSpinner->SetXY(0.0f, -20.0f);
    m_pSpinnerText = CardPopupParts::Text(p, kTOCFont, "", m_pPanel, CVec2(0.0f, 5.0f));

    const auto pageButton = [&](const char* name, const char* label, float x)
    {
        auto* button = m_pPanel->AddChild(
            std::make_unique<CColouredButton>(m_pInput, name, CVec2(x, bottom - 17.0f), CVec2(100.0f, 20.0f), false));
        button->SetColour(CRGBA(200, 200, 200, 0), COLOURED_CORNER_ALL);
        button->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
        CardPopupParts::Text(p, kTOCFont, label, m_pPanel, CVec2(x, bottom - 17.0f));
    };
    pageButton("TermsOfService", "Terms of Service", -panelW / 2.0f + 60.0f);
    pageButton("PrivacyPolicy", "Privacy Policy", panelW / 2.0f - 55.0f);

    m_pEnterButton = GuildScreenParts::SheetButton(p, this, "Enter", "clans_bottom_button",
                                                   "clans_bottom_button_pressed", "clans_bottom_button_greyed", "",
                                                   kTOCButtonFont, m_pPanel, CVec2(0.0f, bottom - 42.0f));
    m_pEnterButton->SetScaleX(1.4f);
    CTextObject* enterLabel =
        CardPopupParts::Text(p, kTOCButtonFont, "ENTER CLANS", m_pEnterButton, CVec2(0.0f, -5.0f));
    enterLabel->SetScaleX(0.714f);
    m_pEnterButton->SetDisabled(true);

    CFlashingButton* back = CardPopupParts::FlashingButton(p, this, "Back", "Assets/JSON/UILayout/Lobby Screen/",
                                                           "quit_button_active.json", m_pRoot.get(), CVec2());
    back->SetXY(-width / 2.0f + back->GetW() * back->GetScale().x + 5.0f,
                height / 2.0f - back->GetH() * back->GetScale().y - 2.0f);
    UIHelpers::FitLabelInButton(CardPopupParts::Text(p, kTOCButtonFont, "BACK", back, CVec2(25.0f, 5.0f)));
}

void CGuildTOCScreen::InitPageContents()
{
    if (m_pPanel == nullptr || m_pAgeOld != nullptr)
        return;
    // The spinner gives way to the form.
    if (m_pSpinner != nullptr)
        m_pSpinner->m_bVisible = false;
    if (m_pSpinnerText != nullptr)
        m_pSpinnerText->m_bVisible = false;
    if (m_pEnterButton != nullptr)
        m_pEnterButton->SetDisabled(false);

    CGameSystemPointers* p = m_pGamePointers;
    const float top = -std::max(m_pPanel->GetH(), 240.0f) / 2.0f;
    const float panelW = std::max(m_pPanel->GetW(), 360.0f);
    const auto tickBox = [&](const char* name, float x, float y)
    {
        CSpriteButton* box =
            CardPopupParts::SpriteButton(p, this, name, "clans_sheet", "clans_tick_box_off", m_pPanel, CVec2(x, y));
        return box;
    };

    // 1. The age heading; 2. the two bands.
    CTextObject* age =
        CardPopupParts::Text(p, kTOCFont, "Age:", m_pPanel, CVec2(-70.0f, top + 55.0f), SPRITE_ALIGNMENT_RIGHT);
    age->SetColour(kTOCHeadingColour, 0);
    m_pAgeOld = tickBox("Age_Old", -50.0f, top + 55.0f);
    m_pAgeYoung = tickBox("Age_Young", -50.0f, top + 78.0f);
    m_pAgeOldText = CardPopupParts::Text(p, kTOCSmallFont, GetAgeOldLabel(), m_pPanel, CVec2(-30.0f, top + 55.0f),
                                         SPRITE_ALIGNMENT_LEFT);
    m_pAgeYoungText = CardPopupParts::Text(p, kTOCSmallFont, GetAgeYoungLabel(), m_pPanel, CVec2(-30.0f, top + 78.0f),
                                           SPRITE_ALIGNMENT_LEFT);

    // 3. The terms heading; 4. the consent box; 5. the consent text.
    CTextObject* terms =
        CardPopupParts::Text(p, kTOCFont, "Terms &\nConditions:", m_pPanel, CVec2(-70.0f, top + 100.0f),
                             SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_TOP);
    terms->SetColour(kTOCHeadingColour, 0);
    m_pChatBox = tickBox("Chat", -50.0f, top + 110.0f);
    CTextObject* consent = CardPopupParts::Text(p, kTOCSmallFont, "", m_pPanel, CVec2(-30.0f, top + 100.0f),
                                                SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    consent->SetScale(0.8f, 0.8f);
    consent->SetWrap((panelW / 2.0f + 70.0f) / 0.8f, true);
    consent->SetText(kTOCConsent);
    ShowTickBoxes();
}

void CGuildTOCScreen::Uninit()
{
    CPopupScreenBase::Uninit();
    m_pPanel = nullptr;
    m_pSpinner = nullptr;
    m_pSpinnerText = nullptr;
    m_pEnterButton = nullptr;
    m_pAgeOld = m_pAgeYoung = m_pChatBox = nullptr;
    m_pAgeOldText = m_pAgeYoungText = nullptr;
    m_pPendingButton = nullptr;
}

void CGuildTOCScreen::ShowTickBoxes()
{
    CTextureManager* textures = m_pGamePointers ? m_pGamePointers->m_pTextureManager : nullptr;
    if (textures == nullptr)
        return;
    const auto show = [textures](CSpriteButton* box, bool on)
    {
        if (box != nullptr)
            box->SetTexture(textures->GetSpriteInfoPtr("clans_sheet", on ? "clans_tick_box_on" : "clans_tick_box_off"),
                            true);
    };
    show(m_pAgeOld, m_bOldEnough);
    show(m_pAgeYoung, m_bTooYoung);
    show(m_pChatBox, m_bChatConsent);
}

std::string CGuildTOCScreen::GetAgeOldLabel() const
{
    return std::to_string(m_iAgeLimit) + " or older";
}

std::string CGuildTOCScreen::GetAgeYoungLabel() const
{
    return std::to_string(m_iAgeLimit - 1) + " or younger";
}

// --- The country ---

void CGuildTOCScreen::RequestCountry()
{
    CEventManager* events = m_pEventManager;
    // The popup may be gone when the answer comes: the answer goes through the event manager.
    m_pUtility->GetCountry(BRMessageUtilityCountry{},
                           [events](const BRError* error, BRResponseUtilityCountry reply)
                           {
                               std::optional<BRError> failure;
                               if (error != nullptr)
                                   failure = *error;
                               if (events != nullptr)
                                   events->SendEvent(
                                       std::make_unique<CountryResponse>(reply.inEU, reply.country, failure));
                           });
}

void CGuildTOCScreen::HandleEvent(CountryResponse* event)
{
    if (!event->Error.has_value() || !event->Error->IsValid())
    {
        m_iAgeLimit = 13 + 3 * (event->bInEU ? 1 : 0);
    }
    else
    {
        // Not knowing where the player is, the stricter limit holds.
        LOG_WARNING("Clan terms: the country check failed (%s); the age limit is %d", event->Error->m_sReason.c_str(),
                    kUnknownCountryAgeLimit);
        m_iAgeLimit = kUnknownCountryAgeLimit;
    }
    CObserver<CountryResponse>::Unsubscribe(m_pEventManager);
    InitPageContents();
}

// --- Per frame ---

void CGuildTOCScreen::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pRoot != nullptr)
        m_pRoot->Process_r(time);
    CloseWebPopupWhenHidden();
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPendingButton))
        HandleButton(button->GetName());
    if (m_pWebPopup != nullptr && m_pEventManager != nullptr)
        m_pEventManager->QueueEvent(std::make_unique<CDrawWebPopup>());
}

void CGuildTOCScreen::HandleEvent(CDrawWebPopup* /*event*/)
{
    if (m_pWebPopup != nullptr)
        m_pWebPopup->Update(1.0f / 60.0f);
}

void CGuildTOCScreen::CloseWebPopupWhenHidden()
{
    if (m_pWebPopup == nullptr || m_pWebPopup->IsVisible())
        return;
    CBaseScreen* root = RootScreen();
    CBaseScreen* blocking = root != nullptr ? root->GetScreenRecursive("BRLoginInputBlockingScreen") : nullptr;
    if (blocking == nullptr)
        return;
    if (blocking->GetParent() != nullptr)
        blocking->GetParent()->Unload(blocking);
    m_pWebPopup.reset();
}

void CGuildTOCScreen::Input(const SGameTime& time)
{
    CPopupScreenBase::Input(time);
    if (m_pWebPopup != nullptr && m_pWebPopup->IsVisible())
        return;
    InputAll(time);
}

// --- Buttons ---

bool CGuildTOCScreen::HandleBackButton()
{
    ChangeState(SUBSTATE_HIDING);
    return true;
}

void CGuildTOCScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
        m_pPendingButton = button;
    else
        HandleButton(button->GetName());
}

void CGuildTOCScreen::HandleButton(const std::string& name)
{
    CGameSystemPointers* p = m_pGamePointers;
    if (name == "Age_Old" || name == "Age_Young")
    {
        // One band at most: choosing one clears the other, choosing it again clears it.
        if (name == "Age_Old")
        {
            m_bTooYoung = false;
            m_bOldEnough = !m_bOldEnough;
        }
        else
        {
            m_bOldEnough = false;
            m_bTooYoung = !m_bTooYoung;
        }
        ShowTickBoxes();
    }
    else if (name == "Chat")
    {
        m_bChatConsent = !m_bChatConsent;
        ShowTickBoxes();
    }
    else if (name == "TermsOfService")
    {
        OpenWebPopup(TermsOfServiceURL());
    }
    else if (name == "PrivacyPolicy")
    {
        OpenWebPopup(PrivacyPolicyURL());
    }
    else if (name == "Enter")
    {
        // 1. Consent and an age first.
        if (!m_bChatConsent || (!m_bOldEnough && !m_bTooYoung))
        {
            SAlertScreenData alert(nullptr, "MUST ACCEPT TERMS",
                                   "You must accept the terms and conditions to enter clans.");
            if (m_bChatConsent)
            {
                alert.title = "MUST CHOOSE AGE";
                alert.message = "You must select your age to enter clans.";
            }
            CardPopupParts::OpenScreen(p, this, "AlertScreen", &alert, -10);
            return;
        }
        // 2. Signed in; 3. old enough goes on; 4. younger players confirm first.
        if (!IsSignedIn())
        {
            m_bEnterPending = true;
            SSignInPopupData signIn;
            signIn.delegate = this;
            signIn.message = LocText(m_pLoc, 162u);
            signIn.title = "SIGN IN";
            signIn.buttonText = "SIGN IN";
            signIn.showBadgeWins = false;
            signIn.closeOnPress = false;
            signIn.origin = "GuildTOCScreen";
            CardPopupParts::OpenScreen(p, RootScreen(), "SignInPopup", &signIn, -10);
            return;
        }
        if (m_bOldEnough)
        {
            EnterGuilds();
            return;
        }
        SAlertScreenData alert(this, LocText(m_pLoc, 140u), LocText(m_pLoc, 141u));
        alert.buttonNameSuffix = "_UnderAge";
        alert.scale = 1.2f;
        CardPopupParts::OpenScreen(p, this, "AlertScreen", &alert, -10);
    }
    else if (name == "AlertOk_UnderAge")
    {
        EnterGuilds();
    }
    else if (name == "CloudConnect")
    {
        SignIn();
    }
    else if (name == "Back")
    {
        HandleBackButton();
    }
}

void CGuildTOCScreen::EnterGuilds()
{
    // 1. The choices, kept.
    CGameSystemPointers* p = m_pGamePointers;
    if (CPlayerProfileV1* profile = p ? p->m_pPlayerProfile : nullptr)
    {
        profile->GuildTOC = true;
        profile->ChatEnabled = m_bOldEnough;
        profile->Save(m_pFileIO, nullptr);
    }
    // 2. The clan list; 3. how clans work; 4. away goes the popup.
    if (CBaseScreen* parent = GetParent())
    {
        CardPopupParts::OpenScreen(p, parent, "GuildListScreen", nullptr, -10);
        SAlertScreenData howTo(nullptr, LocText(m_pLoc, 136u), LocText(m_pLoc, 137u));
        howTo.scale = 1.2f;
        CTextureManager* textures = p ? p->m_pTextureManager : nullptr;
        howTo.extraSprite = new CSprite(
            CVec2(0.0f, -90.0f), textures ? textures->GetSpriteInfoPtr("clans_sheet", "how_to") : nullptr, false);
        if (!CardPopupParts::OpenScreen(p, parent, "AlertScreen", &howTo, -15))
            delete howTo.extraSprite;
    }
    ChangeState(SUBSTATE_HIDING);
}

// --- Signing in ---

void CGuildTOCScreen::SignIn()
{
    CGameSystemPointers* p = m_pGamePointers;
    if (!IsReachable())
    {
        SAlertScreenData alert(nullptr, "NOT CONNECTED!",
                               "Unable to detect an internet connection, please connect to a network and try again.");
        alert.messageAlignment = SPRITE_ALIGNMENT_LEFT;
        alert.wrapFactor = 0.9f;
        CardPopupParts::OpenScreen(p, RootScreen(), "AlertScreen", &alert, -10);
        return;
    }
    CardPopupParts::OpenScreen(p, RootScreen(), "BRLoginInputBlockingScreen", nullptr, -20);
    if (BRSession* session = BRSession::GetActiveSession())
    {
        const CGlobalVariables* display = CGlobalVariables::Instance();
        session->SetScreenFocalPoint(static_cast<uint16_t>(display->screenWidth.load() / 2),
                                     static_cast<uint16_t>(display->screenHeight.load() / 2));
        session->Open(true, true, false);
    }
}

void CGuildTOCScreen::HandleEvent(LoginCompleted* event)
{
    if (event->m_eState != BRSessionStateOpen && event->m_eState != BRSessionStateOpenNewUser)
        return;
    CBaseScreen* root = RootScreen();
    CBaseScreen* signIn = root != nullptr ? root->GetScreenRecursive("SignInPopup") : nullptr;
    if (signIn != nullptr && signIn->GetParent() != nullptr)
        signIn->GetParent()->Unload(signIn);
}

void CGuildTOCScreen::HandleEvent(ProfileUploadCompleted* event)
{
    // A failed upload replays the waiting press at once; after a successful one the player
    // presses again.
    if (event->m_bSuccess || !event->m_Error.IsValid() || !m_bEnterPending)
        return;
    if (GetScreenRecursive("AlertScreen") != nullptr)
        return;
    m_bEnterPending = false;
    HandleButton("Enter");
}

// --- Web pages ---

bool CGuildTOCScreen::IsWebPageAddress(const std::string& url)
{
    const std::string lower = TOCLower(url);
    for (const char* scheme : {"http://", "https://"})
    {
        const std::string prefix = scheme;
        if (lower.size() > prefix.size() && lower.compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

std::string CGuildTOCScreen::TermsOfServiceURL()
{
    return TOCPage("/legal/terms.html");
}

std::string CGuildTOCScreen::PrivacyPolicyURL()
{
    return TOCPage("/legal/privacy.html");
}

void CGuildTOCScreen::OpenWebPopup(const std::string& url)
{
    if (!IsWebPageAddress(url))
    {
        LOG_ERROR("Clan terms: not an http or https page, not opened: \"%s\"", url.c_str());
        return;
    }
    if (!IsReachable())
        return;
    if (m_pWebPopup == nullptr)
        m_pWebPopup = MakeWebPopup();
    if (m_pWebPopup == nullptr)
        return;
    CBlockingScreenData blocking(1.0f, 1.0f);
    CardPopupParts::OpenScreen(m_pGamePointers, RootScreen(), "BRLoginInputBlockingScreen", &blocking, -20);
    const CGlobalVariables* display = CGlobalVariables::Instance();
    m_pWebPopup->ShowWebPopup(url, static_cast<float>(display->screenWidth.load()) / 2.0f,
                              static_cast<float>(display->screenHeight.load()) / 2.0f);
}

// --- Seams ---

bool CGuildTOCScreen::IsSignedIn() const
{
    const BRSession* session = BRSession::GetActiveSession();
    return session != nullptr && session->GetState() == BRSessionStateOpen;
}

bool CGuildTOCScreen::IsReachable() const
{
    return m_pApp != nullptr && m_pApp->GetGoogleReachable() != REACH_NOT_REACHABLE;
}

std::unique_ptr<C_WebPopupInterface> CGuildTOCScreen::MakeWebPopup()
{
    return Create_C_WebPopupInterface();
}

CBaseScreen* CGuildTOCScreen::RootScreen()
{
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    return root;
}

namespace
{
const CScreenRegistration kGuildTOCScreenRegistration("GuildTOCScreen", MakeScreen<CGuildTOCScreen>);
} // namespace
