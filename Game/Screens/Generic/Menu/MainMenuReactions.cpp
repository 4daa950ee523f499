// The main menu's reactions to the account, the store badge, energy and invitations.
#include <algorithm>
#include <ctime>
#include <list>
#include <memory>
#include <utility>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreInterface.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Game/Objects/UI/SpriteButtonFromTexture.h"
#include "Game/Screens/Generic/Menu/MainMenuChallengeButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Platform/NotificationManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Utilities/Version.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Kesh5Game.h"
#include "Game/Events/HideEarnEnergyEvent.h"
#include "Game/Events/ShowEarnEnergyEvent.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileSettings.h"
#include "Game/Objects/Profile/UploadConflictCallback.h"
#include "Game/Objects/UI/FlashingButton.h"
#include "Game/Objects/UI/StoreButton.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreenData.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/InputBlockScreen.h"
#include "Game/Screens/Generic/Menu/InviteErrorText.h"
#include "Game/Screens/Generic/Menu/MainMenuPopupQueue.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuSideButtons.h"
#include "Game/Screens/Generic/Menu/MainMenuCloudButton.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuUploadWaiter.h"
#include "Game/Screens/Generic/Menu/MainMenuVideoPrompt.h"
#include "Game/Objects/UI/PopupLayouts.h"
#include "Game/Screens/Generic/Menu/SupportMail.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Game/Screens/Screens.h"

namespace
{
// A player with more energy than this has no use for the earn-energy button.
constexpr uint64_t kEnergyForEarnButton = 4;
const char* const kBadgeFont = "vudadure_36";
const char* const kStoreLayouts = "Assets/JSON/UILayout/Store/";
} // namespace

uint32_t InviteErrorTextId(int error)
{
    switch (error)
    {
    case 2:
        return 362;
    case 0:
        BR_ASSERT(false, "Error accepting invite, but no error code");
        return 363;
    case 1:
        return 363;
    default:
        return 0;
    }
}

void CMainMenuScreen::CloudConnect()
{
    CBaseScreen* root = m_pScreenManager ? static_cast<CBaseScreen*>(m_pScreenManager) : this;
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;

    // 1. No network: say so and nothing else.
    if (m_pApp && m_pApp->GetGoogleReachable() == REACH_NOT_REACHABLE)
    {
        CQuibsBaseScreen* alert = GetScreenForParadigm("AlertScreen", paradigm, m_pGamePointers);
        if (!alert)
            return;
        auto data = std::make_shared<SAlertScreenData>(
            nullptr, "NOT CONNECTED!",
            "Unable to detect an internet connection, please connect to a network and try again.");
        data->messageAlignment = SPRITE_ALIGNMENT_LEFT;
        data->wrapFactor = 0.9f;
        m_Context.m_pPopups->KeepOpenData(data);
        root->Load(alert, data.get(), -10.0f, 0);
        return;
    }

    // 2. Signed in: the player's statistics.
    BRSession* session = BRSession::GetActiveSession();
    if (session && session->GetState() == BRSessionStateOpen)
    {
        if (CQuibsBaseScreen* stats = GetScreenForParadigm("PlayerStatsScreen", paradigm, m_pGamePointers))
        {
            // The popup takes the record and frees it.
            auto* record = new SPlayerStatsScreenData();
            if (const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr)
                record->sStats = profile->GetPlayerStats(true);
            record->bOwnProfile = true;
            record->bShowBackup = true;
            record->bShowSwitchUser = true;
            record->bShowAchievements = true;
            record->bShowReplays = true;
            Load(stats, record, -10.0f, 0);
        }
        return;
    }

    // 3. Otherwise the login, behind its blocking screen.
    if (CQuibsBaseScreen* blocking = GetScreenForParadigm("BRLoginInputBlockingScreen", paradigm, m_pGamePointers))
        root->Load(blocking, nullptr, -20.0f, 0);
    if (session)
        session->Open(true, true, false);
    s_bShowBackupNotification = true;
}

void CMainMenuScreen::UpdateTowersQuibsNewItems()
{
    // 1. Whether there is anything new.
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const bool hasNew = profile && profile->HasNewItemsToView();
    const SMainButtonInfo* powers = GetMainButtonInfo("PowersTowersQuibsMenu");

    // 2. The badge and its count, made the first time they are needed.
    if (hasNew && !m_Widgets.m_pNewItemsBadge && powers && powers->pButton)
    {
        CFlashingButton* button = powers->pButton;
        m_Widgets.m_pNewItemsBadge = new CSprite(
            CVec2(MATHS::roundf(10.0f - button->GetHalfSize().x * button->GetScale().x),
                  MATHS::roundf(5.0f - button->GetHalfSize().y * button->GetScale().y)),
            m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "notification_circle") : nullptr,
            false);
        m_Widgets.m_pNewItemsBadge->SetParent(button);
    }
    if (hasNew && m_Widgets.m_pNewItemsBadge && !m_Widgets.m_pNewItemsText)
    {
        m_Widgets.m_pNewItemsText = PopupLayouts::MakeText(
            m_pFontManager ? m_pFontManager->GetFont(kBadgeFont) : nullptr,
            StringHelper::Format("%lu", static_cast<unsigned long>(profile->GetNewItemsToViewCount())),
            CVec2(-3.0f, -1.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_Widgets.m_pNewItemsBadge);
    }

    // 3. The count follows; the badge shows only with something new. The text keeps its last
    // count while hidden.
    if (m_Widgets.m_pNewItemsBadge)
    {
        if (hasNew && m_Widgets.m_pNewItemsText)
            m_Widgets.m_pNewItemsText->SetText(
                StringHelper::Format("%lu", static_cast<unsigned long>(profile->GetNewItemsToViewCount())));
        m_Widgets.m_pNewItemsBadge->m_bVisible = hasNew;
    }

    // 4. The glow likewise.
    if (m_Widgets.m_pPowersTowersNewItems)
        m_Widgets.m_pPowersTowersNewItems->m_bVisible = hasNew;
}

void CMainMenuScreen::HandleEvent(CEnergyUpdated* /*event*/, bool& /*handled*/)
{
    if (m_Context.m_eState != eMM_Idle)
        return;
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile && profile->m_uEnergy > kEnergyForEarnButton)
        CEventManager::SendEvent(m_pEventManager, new CHideEarnEnergyEvent());
    else
        CEventManager::SendEvent(m_pEventManager, new CShowEarnEnergyEvent());
}

void CMainMenuScreen::HandlePrivateMatchAcceptedError(int error)
{
    const uint32_t messageId = InviteErrorTextId(error);
    auto* data = new SAlertScreenData(this, LocText(m_pLoc, 364u), LocText(m_pLoc, messageId));
    COpenMenuPopupEvent request("AlertScreen", -10, data, true, true);
    bool handled = false;
    HandleEvent(&request, handled);
}

// --- Saves and uploads ---

void CMainMenuScreen::HandleEvent(CRequestSaveEvent* /*event*/, bool& /*handled*/)
{
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return;
    profile->SetUploadMethod(eUpload_Immediate);
    profile->Save(m_pFileIO, UploadConflictCallback(m_pGamePointers));
}

void CMainMenuScreen::HandleEvent(ProfileUploadCompleted* event, bool& /*handled*/)
{
    const bool failed = !event->m_bSuccess || event->m_Error.IsValid();
    bool retrying = false;
    if (failed)
    {
        LOG_WARNING("The profile upload of %s failed: code %d, %s", event->m_sFile.c_str(), event->m_Error.m_iCode,
                    event->m_Error.m_sReason.c_str());
        if (!m_Context.m_pUploadWaiter->IsShown())
        {
            // Nothing tries again: the sign-in's data was not backed up, so no notice says so.
            s_bShowBackupNotification = false;
            return;
        }
        const int32_t maximum = NProfile::SSettings::iMaxUploadRetries;
        int32_t before = 0;
        if (maximum != -1)
            before = NProfile::SSession::iProfileUploadAttempts++;
        if (maximum != -1 && before >= maximum)
        {
            if (maximum > 0 && NProfile::SSettings::bShowHelpOnFailure)
            {
                // The player chooses; the waiter stays up until they do.
                auto data = std::make_shared<SConfirmationScreenData>(
                    this, nullptr, "ACCOUNT ERROR",
                    "There was an issue retrieving your account details, would you like to try again, or keep your "
                    "local profile?");
                data->buttonNameSuffix = "_UploadAttempts";
                data->yesText = "Retry";
                data->noText = "Use Local";
                if (CQuibsBaseScreen* confirm = GetScreenForParadigm(
                        "ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
                {
                    m_Context.m_pPopups->KeepOpenData(data);
                    (GetParent() ? GetParent() : this)->Load(confirm, data.get(), -10.0f, 0);
                }
                return;
            }
            s_bShowBackupNotification = false;
            m_Context.HideUploadWaiter();
            return;
        }
        retrying = true;
        if (m_pEventManager)
        {
            CEventManager::SendEvent(m_pEventManager, new CInputBlockScreenTextEvent(LocText(m_pLoc, 356u)));
            m_pEventManager->QueueEvent(new CRequestSaveEvent());
        }
    }
    else if (event->m_bSuccess)
    {
        // The menu's processing acts on it: this menu may be on its way out for a new account's.
        s_bFirstUploadSeen = true;
        // The data is backed up now: the sign-in's notice is due.
        if (s_bShowBackupNotification)
        {
            s_bShowBackupNotification = false;
            s_bBackupNotificationDue = true;
        }
    }
    if (!retrying)
        m_Context.HideUploadWaiter();
}

void CMainMenuScreen::HandleEvent(LoginCompleted* event, bool& /*handled*/)
{
    // 1. The error's words for analytics.
    std::string errorText = "NONE";
    BRSession* session = BRSession::GetActiveSession();

    // 2. A failed login: no backup notice follows.
    if (event->m_eState == BRSessionStateClosedLoginFailed)
    {
        s_bShowBackupNotification = false;
        if (event->m_error.IsValid())
            errorText = event->m_error.m_sReason;
        else
        {
            errorText = "Unknown";
            BR_ASSERT(false, "State is BRSessionStateClosedLoginFailed but no error reported");
        }
    }
    // 3. A new account: the menu starts again for the new user, and the profile is uploaded.
    else if (event->m_eState == BRSessionStateOpenNewUser)
    {
        const std::vector<std::string> ids = session ? session->GetLoggedInInterfaceIDs() : std::vector<std::string>();
        REZodedudadData registration("complete_registration");
        registration.AddPair("registration_method", ids.empty() ? std::string("unknown") : ids.back());
        REZodedudad::Instance()->SendDataEvent(registration, true, AnalyticsEventGroups::Global, 16);
        if (auto* game = dynamic_cast<CKesh5Game*>(m_pApp))
            game->RestartMenu();
        if (m_pEventManager)
            m_pEventManager->QueueEvent(new CRequestSaveEvent());
    }
    // 4. A login that opened the session uploads the profile, behind the waiter when asked.
    else if (event->m_eState == BRSessionStateOpen)
    {
        REZodedudad::Instance()->SendDataEvent(REZodedudadData("login"), true, AnalyticsEventGroups::Global, 16);
        if (NProfile::SSettings::bBlockInputWhileUploadingProfile)
            m_Context.m_pUploadWaiter->Show(m_pScreenManager ? static_cast<CBaseScreen&>(*m_pScreenManager) : *this,
                                            m_pGamePointers, LocText(m_pLoc, 355u));
        if (m_pEventManager)
            m_pEventManager->QueueEvent(new CRequestSaveEvent());
    }

    // A sign-in this menu stays up for moved the profile into the account's folder, where it is
    // not valid until the online mark says no other device holds the account. No save or upload
    // runs for a profile that is not valid, so no first upload would ever ask for the mark: it is
    // asked for now. (A new account's fresh menu asks once its first upload ends.)
    const bool keepsMenu = event->m_eState == BRSessionStateOpen || event->m_eState == BRSessionStateSwitched ||
                           event->m_eState == BRSessionStateSwitchedNewUser;
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (keepsMenu && m_Context.m_eState > eMM_StartupTasks && profile && !profile->IsValid())
    {
        if (auto* game = dynamic_cast<CKesh5Game*>(m_pApp))
            game->CheckAndMarkUserOnline();
    }

    // 5. Where the login was asked for, once.
    if (!s_LoginInfoStr.empty())
    {
        const int32_t state = static_cast<int32_t>(event->m_eState);
        REZodedudadData info("ZelkSignInInfo");
        info.AddPair("fromAction", s_LoginInfoStr);
        info.AddPair("state", state >= 0 && state < 8 ? std::string(BRSession::BRSessionStateStrings[state])
                                                      : std::string("Unknown"));
        info.AddPair("error", errorText);
        REZodedudad::Instance()->SendDataEvent(info, true, AnalyticsEventGroups::Global, 2);
        s_LoginInfoStr.clear();
    }

    // 6. The cloud button follows the session.
    UpdateCloudConnectButton();
}

void CMainMenuScreen::SendStartSessionEvent()
{
    if (s_bStartSessionEventSent)
        return;
    s_bStartSessionEventSent = true;
    const int version = m_pApp ? m_pApp->m_iVersion : 0;
    REZodedudadData start("startSession");
    start.AddPair("client_version",
                  StringHelper::Format("%s:%i", CVersion(version).ConstructStrVersion().c_str(), version));
    start.AddPair("platform", std::string("Steam"));
    start.AddPair("device", CCore::GetDeviceName());
    start.AddPair("device_id", REZodedudad::Instance()->GetNonZelkID());
    start.AddPair("ip_address", std::string());
    start.AddPair("os_language", CCore::GetLanguageCode());
    REZodedudad::Instance()->SendDataEvent(start, true, AnalyticsEventGroups::Global, 2);
}

void CMainMenuScreen::ProcessZelkLoginPrompt()
{
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return;
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager ? manager->GetSessionModule() : nullptr;
    const bool signedIn = session && session->GetState() == BRSessionStateOpen;

    // 1. Signed in after the prompt: the reward, once. It is marked before it is saved, so a
    // restart finds it given.
    if (signedIn)
    {
        if (profile->HasSeenLinkNag && !profile->HasReceivedLinkNagReward)
        {
            profile->HasReceivedLinkNagReward = true;
            profile->AddMedallions(kSignInReward, "Zelk Signup Reward", false);
            profile->Save(m_pFileIO, nullptr);
        }
        return;
    }

    // 2. Signed out with some battles behind them: the ad handler decides what to show.
    if (!profile->HasSeenLinkNag && profile->BattleScore >= kSignInPromptBattleScore && m_pGamePointers->m_pAdHandler)
        m_pGamePointers->m_pAdHandler->ShowSignInPrompt();
}

// --- The support button ---

void CMainMenuScreen::HandleEvent(DisplayEmailSupportButtonEvent* /*event*/, bool& /*handled*/)
{
    // It is asked for while the start-up holds the menu, when only the quit layer is in view.
    CBasePositionableObject* layer = m_Widgets.m_pQuitLayer ? m_Widgets.m_pQuitLayer : m_Widgets.m_pBottomLayer;
    if (m_Widgets.m_pEmailSupportButton || !layer)
        return;
    m_Widgets.m_pEmailSupportButton = new CSpriteChangeButton(
        m_pInput, "email_support", CVec2(),
        m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "sound_white_bg_box") : nullptr, "TAP",
        true);
    m_Widgets.m_pEmailSupportButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_Widgets.m_pEmailSupportButton->SetParent(layer);
    ScreenAnchors::Email = AnchoredPosition(AnchoredPosition::Right | AnchoredPosition::Bottom, CVec2(-20.0f, -20.0f));
    m_Widgets.m_pEmailSupportButton->SetXY(MATHS::roundf(ScreenAnchors::Email.m_x),
                                           MATHS::roundf(ScreenAnchors::Email.m_y));
    auto* icon = new CSprite(
        CVec2(), m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "help_icon") : nullptr, false);
    icon->SetParent(m_Widgets.m_pEmailSupportButton);
    auto* label = new CTextObject(CVec2(-20.0f, 0.0f),
                                  m_pFontManager ? m_pFontManager->GetFont("vudadure_24_black_stroke") : nullptr,
                                  "EMAIL SUPPORT");
    label->SetAlignmentX(SPRITE_ALIGNMENT_RIGHT);
    label->SetParent(m_Widgets.m_pEmailSupportButton);
}

void CMainMenuScreen::ProcessFirstUpload()
{
    if (!s_bFirstUploadSeen || s_bFirstUploadHandled || m_Context.m_eState <= eMM_StartupTasks)
        return;
    s_bFirstUploadHandled = true;
    if (auto* game = dynamic_cast<CKesh5Game*>(m_pApp))
        game->CheckAndMarkUserOnline();
}

void CMainMenuScreen::ResetRunFlags()
{
    s_LoginInfoStr.clear();
    s_bStartSessionEventSent = false;
    s_bProfileLoaded = false;
    s_bShowBackupNotification = false;
    s_bBackupNotificationDue = false;
    s_bFirstUploadSeen = false;
    s_bFirstUploadHandled = false;
}

void CMainMenuScreen::SetupWidget()
{
    // The achievements' progress again: the test reports it to the achievements service itself.
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile != nullptr)
        profile->TestAchievementProgress(m_pGamePointers->m_pAchievementInterface, nullptr);
}

void CMainMenuScreen::AuthenticateAchievementsOnce()
{
    // One sign-in try a run, not one each time the menu slides in.
    CAchievementScoreInterface* achievements =
        m_pGamePointers != nullptr ? m_pGamePointers->m_pAchievementInterface : nullptr;
    if (s_bTriedAuthenticateAchievementScoreInterface || achievements == nullptr ||
        achievements->GetUserAuthenticated())
        return;
    s_bTriedAuthenticateAchievementScoreInterface = true;
    achievements->AuthenticateUser(true);
}

void CMainMenuScreen::ProcessBackupNotification()
{
    if (!s_bBackupNotificationDue || m_Context.m_eState != eMM_Idle || m_Context.m_pPressedButton ||
        GetPopupsQueued() || GetPopupsOpen())
        return;
    ShowBackupNotification();
}

void CMainMenuScreen::ShowBackupNotification()
{
    s_bShowBackupNotification = false;
    s_bBackupNotificationDue = false;
    CQuibsBaseScreen* alert =
        GetScreenForParadigm("AlertScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (!alert)
        return;
    auto data = std::make_shared<SAlertScreenData>(
        nullptr, "BACKING UP DATA",
        "You're now connected and securely backing up your data to the Brannock Cloud. This service will also allow "
        "you to transfer your data between devices.\n\nIf you require assistance at any time then please contact our "
        "support team at " +
            SupportMail::Address() + ".");
    data->messageAlignment = SPRITE_ALIGNMENT_LEFT;
    data->scale = 1.35f;
    m_Context.m_pPopups->KeepOpenData(data);
    (GetParent() ? GetParent() : this)->Load(alert, data.get(), -10.0f, 0);
}

// --- Navigation requests ---

void CMainMenuScreen::HandleEvent(CMoveToMainMenuEvent* /*event*/, bool& /*handled*/)
{
    CBaseScreen* parent = GetParent() ? GetParent() : this;
    std::list<CBaseScreen*> screens;
    parent->GetScreenListRecursive(screens);
    for (CBaseScreen* screen : screens)
    {
        if (screen == this)
            continue;
        if (auto* sub = dynamic_cast<CMainMenuSubScreen*>(screen))
            sub->CloseToMenu();
    }
}

void CMainMenuScreen::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/)
{
    const CMainMenuSideButtons::SNodes& side = m_Context.m_pSideButtons->GetNodes();
    const std::pair<CBasePositionableObject*, const AnchoredPosition*> corners[] = {
        {side.pEventsPanel, &ScreenAnchors::News},
        {side.pDailySpin, &ScreenAnchors::DailySpin},
        {m_Widgets.m_pChangeLogButton, &ScreenAnchors::ChangeLog},
        {m_Widgets.m_pStoreButton, &ScreenAnchors::Store},
        {m_Widgets.m_pSettingsButton, &ScreenAnchors::Settings},
        {m_Context.m_pCloudButton->GetButton(), &ScreenAnchors::CloudConnect},
        {side.pGuilds, &ScreenAnchors::Guilds},
        {side.pLeaderboards, &ScreenAnchors::Leaderboards},
        {side.pQuit, &ScreenAnchors::Quit},
        {side.pCrossPromo, &ScreenAnchors::CrossPromo},
        {side.pHallOfFame, &ScreenAnchors::OpenHallOfFame},
        {m_pChallenge->GetButton(), &ScreenAnchors::RazeviChallengeButton},
    };
    for (const auto& [button, anchor] : corners)
    {
        if (button)
            button->SetXY(MATHS::roundf(anchor->m_x), MATHS::roundf(anchor->m_y));
    }
}

// --- The booster offer ---

bool CMainMenuScreen::IsStoreBlockingScreenOpen() const
{
    static const char* const kBlocking[] = {"SaveDataScreen",     "ZelkMatchmakingScreen", "LobbyScreen",
                                            "LoadingScreen",      "CustomClubScreen",      "GuildInfoScreen",
                                            "ReplaySelectScreen", "SpectateWaitScreen"};
    CBaseScreen* root =
        m_pScreenManager ? static_cast<CBaseScreen*>(m_pScreenManager) : const_cast<CMainMenuScreen*>(this);
    for (const char* name : kBlocking)
    {
        if (root->GetScreenRecursive(name))
            return true;
    }
    return false;
}

void CMainMenuScreen::HandleEvent(PowerXpMultsAllConsumedEvent* /*event*/, bool& handled)
{
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return;
    if ((m_Context.m_eState != eMM_SubMenu && m_Context.m_eState != eMM_Idle) || GetPopupsOpen() ||
        IsStoreBlockingScreenOpen())
    {
        // Not now: tried again on a later frame.
        handled = true;
        if (m_pEventManager)
            m_pEventManager->QueueEvent(new PowerXpMultsAllConsumedEvent());
        return;
    }
    profile->PowerTrees.ValidateCurrentMultiplier();
    if (!profile->PowerTrees.GetPowerXPMultipliers().empty() || profile->HasSeenXpMultUpsell)
        return;
    profile->HasSeenXpMultUpsell = true;
    profile->Save(m_pFileIO, nullptr);
    auto data = std::make_shared<SConfirmationScreenData>(
        this, nullptr, " ", "Your XP Booster has expired!\nGet BONUS WINS if you renew now!");
    data->buttonNameSuffix = "_RenewXPMult";
    data->yesText = "RENEW";
    data->noText = "CANCEL";
    // The booster, and a sale sticker with its words over it; the popup takes them over.
    if (m_pTextureManager)
    {
        if (SCompoundSprite* booster = m_pTextureManager->LoadCompound(kStoreLayouts, "xp_x3_icon.json", true))
            data->sprites.push_back(new CCompoundSprite(CVec2(0.0f, -30.0f), booster, m_pEventManager));
        const CVec2 sticker(-128.0f, -35.0f);
        data->sprites.push_back(
            new CSprite(sticker, m_pTextureManager->GetSpriteInfoPtr("shop_currency", "sale_sticker"), false));
        data->sprites.push_back(new CSprite(CVec2(sticker.x - 1.0f, sticker.y + 1.0f),
                                            m_pTextureManager->GetSpriteInfoPtr("shop_currency", "bonus_wins_text"),
                                            false));
    }
    if (CQuibsBaseScreen* confirm =
            GetScreenForParadigm("ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
    {
        m_Context.m_pPopups->KeepOpenData(data);
        (GetParent() ? GetParent() : this)->Load(confirm, data.get(), -10.0f, 0);
    }
}

// --- The first profile load ---

void CMainMenuScreen::HandleEvent(CInitialProfileLoadEvent* /*event*/, bool& /*handled*/)
{
    s_bProfileLoaded = true;
    UpdateCloudConnectButton();
    SendStartSessionEvent();
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return;
    C_GameSFXManager::Instance()->SetSFXEnabled(profile->m_bSFXEnabled);
    C_GameMusicManager::Instance()->SetMusicEnabled(profile->m_bMusicEnabled);
}

// --- Product links ---

void CMainMenuScreen::ProcessIAPLinks()
{
    // 1. Only from the idle menu, and only with a link waiting.
    CStoreInterface* store = m_pGamePointers ? m_pGamePointers->m_pStoreInterface : nullptr;
    if (m_Context.m_eState != eMM_Idle || !store || store->GetProductLinks().empty())
        return;

    // 2. Nothing in the way: the store opens on the product, which leaves the list. A link to
    // something the store does not sell would otherwise be refused on every frame.
    if (IsStoreBlockingScreenOpen())
        return;
    const SProductInfo link = store->GetProductLinks().front();
    store->RemoveProductLink(link.m_sProductId);
    HandleButton("Store", link.m_sProductId);
}

// --- Adverts before a battle ---

bool CMainMenuScreen::ShowVideoPrompt()
{
    std::shared_ptr<SConfirmationScreenData> offer = m_Context.m_pVideoPrompt->MakeOffer(m_pGamePointers, this);
    if (!offer)
        return false;
    if (CQuibsBaseScreen* confirm =
            GetScreenForParadigm("ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
    {
        m_Context.m_pPopups->KeepOpenData(offer);
        (GetParent() ? GetParent() : this)->Load(confirm, offer.get(), -10.0f, 0);
    }
    // The mode now waits for the answer.
    return true;
}

void CMainMenuScreen::HandleEvent(CAdWillNotShow* /*event*/, bool& /*handled*/)
{
    if (!m_Context.m_pVideoPrompt->IsWaitingForVideo())
        return;
    // The offer still counts as made while the mode opens, so it is not made again on the way.
    ActOnHitButton(eMM_InScreen);
    m_Context.m_pVideoPrompt->Reset();
}

bool CMainMenuScreen::IsWaitingForVideo() const
{
    return m_Context.m_pVideoPrompt->IsWaitingForVideo();
}

CInputBlockScreen* CMainMenuScreen::GetUploadWaiter() const
{
    return m_Context.m_pUploadWaiter->GetScreen();
}
