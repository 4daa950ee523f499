#include "Game/Screens/Generic/Menu/Account/AlreadyOnlineScreen.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kOnlineTitle = "ALREADY ONLINE!";
constexpr const char* kOnlineReason = "You appear to be signed in on another device. Please close Kesh Vornix on the "
                                      "other device to proceed.";
constexpr const char* kOfflineTitle = "NOT CONNECTED!";
constexpr const char* kOfflineReason =
    "Unable to detect an internet connection, please connect to a network and try again.";
} // namespace

CAlreadyOnlineScreen::CAlreadyOnlineScreen(CGameSystemPointers* pointers)
    : CPopupScreenBase("AlreadyOnlineScreen", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    m_fRetryLimit = get_retry_timer_limit();
    m_fCountdown = m_fRetryLimit;
}

CAlreadyOnlineScreen::~CAlreadyOnlineScreen() = default;

float CAlreadyOnlineScreen::get_retry_timer_limit() const
{
    const auto* game = dynamic_cast<const CKesh5Game*>(m_pApp);
    if (!game)
        return kDefaultRetrySeconds;
    try
    {
        const nlohmann::json& alwaysOnline = game->GetServerSettingsDocument().at("settings").at("always_online");
        if (!alwaysOnline.is_object())
            throw std::runtime_error("\"always_online\" is not an object");
        const auto found = alwaysOnline.find("check_timer_seconds");
        if (found == alwaysOnline.end())
            return kDefaultRetrySeconds;
        if (!found->is_number())
            throw std::runtime_error("\"check_timer_seconds\" is not a number");
        const double seconds = found->get<double>();
        // Also refuses what a float cannot hold.
        if (!(seconds > 0.0) || seconds > 86400.0)
            return kDefaultRetrySeconds;
        return static_cast<float>(seconds);
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%s", error.what());
        return kDefaultRetrySeconds;
    }
}

void CAlreadyOnlineScreen::Init(IScreenData* data)
{
    CPopupScreenBase::Init(data);

    // 1. Fonts and the panel at the popup's centre.
    StartUsingAsset(CAssetBag::ASSET_FONT, PopupLayouts::kTitleFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, PopupLayouts::kBodyFont);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    CCompoundSprite* panel = PopupLayouts::MakeCompound(m_pTextureManager, m_pEventManager, PopupLayouts::kLayoutFolder,
                                                        PopupLayouts::kDefaultBackground);
    panel->SetParent(m_pRoot.get());
    const CVec2 size = panel->GetWH();

    // 2. Title below the top edge, reason wrapped inside the panel.
    m_pTitle = PopupLayouts::MakeText(FindFont(PopupLayouts::kTitleFont), "",
                                      CVec2(0.0f, MATHS::roundf(17.0f - size.y / 2.0f)), SPRITE_ALIGNMENT_CENTRE,
                                      SPRITE_ALIGNMENT_TOP, m_pRoot.get());
    m_pReason = PopupLayouts::MakeText(FindFont(PopupLayouts::kBodyFont), "", CVec2(-0.4f * size.x, 5.0f),
                                       SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE, m_pRoot.get());
    m_pReason->SetWrap(0.8f * size.x, true);
    m_pReason->SetColour(CRGBA(255, 255, 255, 255), 0);
    ShowReasons();

    // 3. The countdown starts again from the limit.
    m_fRetryLimit = get_retry_timer_limit();
    m_fCountdown = m_fRetryLimit;

    // 4. The countdown text, and the spinner beside it for the check.
    const float lower = size.y / 2.0f - 24.0f;
    m_pCountdownText = PopupLayouts::MakeText(
        FindFont(PopupLayouts::kBodyFont), StringHelper::Format("Retrying in %d", static_cast<int>(m_fCountdown)),
        CVec2(-35.0f, lower), SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM, m_pRoot.get());
    m_pSpinner = new CSpinner(m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "loading_wheel")
                                                : nullptr);
    m_pSpinner->SetParent(m_pRoot.get());
    m_pSpinner->SetXY(CVec2(45.0f, lower - 12.0f));
    m_pSpinner->SetScale(0.5f, 0.5f);
    m_pSpinner->m_bVisible = false;

    // 5. A profile loaded before the check is not this device's to use until the way is clear.
    if (m_pGamePointers && m_pGamePointers->m_pPlayerProfile)
        m_pGamePointers->m_pPlayerProfile->InvalidateProfile();
}

void CAlreadyOnlineScreen::Process(const SGameTime& time)
{
    // 1. The popup and its content.
    CPopupScreenBase::Process(time);
    if (m_pRoot)
        m_pRoot->Process_r(time);
    if (m_eSubState == SUBSTATE_HIDING || !m_pCountdownText)
        return;

    // 2. The text: the whole seconds left, or the check under way.
    if (m_fCountdown < 0.0f)
    {
        m_pSpinner->m_bVisible = true;
        m_pCountdownText->SetText("Retrying...");
    }
    else
    {
        m_pSpinner->m_bVisible = false;
        m_pCountdownText->SetText(StringHelper::Format("Retrying in %d", static_cast<int>(m_fCountdown)));
    }

    // 3. The countdown; at its end the check, which holds it at -1 until answered.
    if (m_fCountdown < 0.0f)
        return;
    m_fCountdown -= time.fDeltaTime;
    if (m_fCountdown <= 0.0f)
    {
        m_fCountdown = -1.0f;
        CheckOnlineStatus();
    }
}

void CAlreadyOnlineScreen::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    // The only buttons are the quit question's, whose popup may be gone once a flash has ended:
    // they act at once.
    if (!button || cb.eMode != BUTTON_MODE_CLICK)
        return;
    HandleButton(button->GetName());
}

bool CAlreadyOnlineScreen::HandleBackButton()
{
    auto question = std::make_shared<SConfirmationScreenData>(this, nullptr, "Quit Kesh Vornix",
                                                              "Are you sure you want to leave the game?");
    question->buttonNameSuffix = "Quit";
    if (CQuibsBaseScreen* confirm =
            GetScreenForParadigm("ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
    {
        m_pQuitData = question;
        Load(confirm, question.get(), -10.0f, 0);
    }
    if (m_pInput)
        m_pInput->ResetInput();
    return true;
}

void CAlreadyOnlineScreen::HandleButton(const std::string& name)
{
    if (m_pGamePointers && m_pGamePointers->m_pAdHandler && m_pGamePointers->m_pAdHandler->IsAdInProgress())
        m_pGamePointers->m_pAdHandler->AdEndedWithoutNotification();
    if (name == "Quit")
        HandleBackButton();
    else if (name == "ConfirmYesQuit" && m_pApp)
        m_pApp->ForceQuit();
}

void CAlreadyOnlineScreen::CheckOnlineStatus()
{
    // 1. No network: no request, and the player is told so.
    if (!IsReachable())
    {
        ShowReasons();
        m_fCountdown = m_fRetryLimit;
        return;
    }
    // 2. The check; the countdown waits at -1 for the answer.
    BRMessageUserOnlineCheck message;
    message.brapiID = SignedInUserID();
    SendOnlineCheck(message);
}

void CAlreadyOnlineScreen::SendOnlineCheck(const BRMessageUserOnlineCheck& message)
{
    BRModules* modules = BRManager::GetManager() ? BRManager::GetManager()->GetModules() : nullptr;
    if (!modules)
    {
        m_fCountdown = m_fRetryLimit;
        return;
    }
    std::weak_ptr<int> alive = m_pAlive;
    BRMessageUserOnlineCheck request = message;
    modules->User()->OnlineCheck(request,
                                 [this, alive](const BRError* error, BRResponseUserOnlineCheck response)
                                 {
                                     if (!alive.expired())
                                         OnCheckOnlineCompleted(error, response);
                                 });
}

void CAlreadyOnlineScreen::OnCheckOnlineCompleted(const BRError* error, const BRResponseUserOnlineCheck& response)
{
    // 1. The next check is a whole countdown away.
    m_fCountdown = m_fRetryLimit;
    // 2. A failed check is only logged.
    if (error && error->IsValid())
    {
        LOG_ERROR("Code: %d\nType: %s\nReason: %s\nFix: %s", static_cast<int>(error->m_type),
                  error->m_sTypeText.c_str(), error->m_sReason.c_str(), error->m_sFix.c_str());
        return;
    }
    // 3. Another session holds the account still.
    BRSession* session = BRSession::GetActiveSession();
    const std::string ours = session ? session->GetAccessToken().sessionID : std::string();
    if (response.online.hasSession && response.online.sessionID != ours)
    {
        ShowReasons();
        return;
    }
    // 4. The way is clear: this device is the online one.
    if (auto* game = dynamic_cast<CKesh5Game*>(m_pApp))
        game->MarkUserOnline();
    if (m_pCountdownText)
        m_pCountdownText->m_bVisible = false;
    if (m_pSpinner)
        m_pSpinner->m_bVisible = false;
    ChangeState(SUBSTATE_HIDING);
}

bool CAlreadyOnlineScreen::IsReachable() const
{
    return m_pApp && m_pApp->GetGoogleReachable() != REACH_NOT_REACHABLE;
}

void CAlreadyOnlineScreen::ShowReasons()
{
    const bool reachable = IsReachable();
    if (m_pTitle)
        m_pTitle->SetText(reachable ? kOnlineTitle : kOfflineTitle);
    if (m_pReason)
        m_pReason->SetText(reachable ? kOnlineReason : kOfflineReason);
}

namespace
{
const CScreenRegistration kAlreadyOnlineScreenRegistration("AlreadyOnlineScreen", MakeScreen<CAlreadyOnlineScreen>);
} // namespace
