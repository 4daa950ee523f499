// The main menu's sign-in: the cloud button's login, the profile's uploads, the backup notice.
#include "Game/Screens/Generic/Menu/MainMenuSignIn.h"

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
#include "Game/Objects/UserInterface/SpriteButtonFromTexture.h"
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
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileSettings.h"
#include "Game/Objects/Profile/UploadConflictCallback.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/StoreButton.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreenData.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/InputBlockScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuPopupQueue.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuUploadWaiter.h"
#include "Game/Screens/Generic/Menu/MainMenuVideoPrompt.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Generic/Menu/SupportMail.h"
#include "Game/Screens/Screens.h"
#include "Game/Screens/Generic/Menu/MainMenuContext.h"
#include "Game/Screens/Generic/Menu/MainMenuPopupQueue.h"
#include "Game/Screens/Generic/Menu/MainMenuUploadWaiter.h"
#include "Game/Screens/Generic/Menu/MainMenuVideoPrompt.h"
#include "Game/Screens/Generic/Menu/SupportMail.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"

void CMainMenuSignIn::CloudConnect()
{
    CBaseScreen* root = m_Context.Systems().m_pScreenManager
                            ? static_cast<CBaseScreen*>(m_Context.Systems().m_pScreenManager)
                            : &m_Context.m_Screen;
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;

    // 1. No network: say so and nothing else.
    if (m_Context.Systems().m_pApp && m_Context.Systems().m_pApp->GetGoogleReachable() == REACH_NOT_REACHABLE)
    {
        CQuibsBaseScreen* alert = GetScreenForParadigm("AlertScreen", paradigm, m_Context.m_pGamePointers);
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
        if (CQuibsBaseScreen* stats = GetScreenForParadigm("PlayerStatsScreen", paradigm, m_Context.m_pGamePointers))
        {
            // The popup takes the record and frees it.
            auto* record = new SPlayerStatsScreenData();
            if (const CPlayerProfileV1* profile =
                    m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pPlayerProfile : nullptr)
                record->sStats = profile->GetPlayerStats(true);
            record->bOwnProfile = true;
            record->bShowBackup = true;
            record->bShowSwitchUser = true;
            record->bShowAchievements = true;
            record->bShowReplays = true;
            m_Context.m_Screen.Load(stats, record, -10.0f, 0);
        }
        return;
    }

    // 3. Otherwise the login, behind its blocking screen.
    if (CQuibsBaseScreen* blocking =
            GetScreenForParadigm("BRLoginInputBlockingScreen", paradigm, m_Context.m_pGamePointers))
        root->Load(blocking, nullptr, -20.0f, 0);
    if (session)
        session->Open(true, true, false);
    CMainMenuScreen::s_bShowBackupNotification = true;
}

void CMainMenuSignIn::HandleEvent(CRequestSaveEvent* /*event*/, bool& /*handled*/)
{
    CPlayerProfileV1* profile = m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return;
    profile->SetUploadMethod(eUpload_Immediate);
    profile->Save(m_Context.Systems().m_pFileIO, UploadConflictCallback(m_Context.m_pGamePointers));
}

void CMainMenuSignIn::HandleEvent(ProfileUploadCompleted* event, bool& /*handled*/)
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
            CMainMenuScreen::s_bShowBackupNotification = false;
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
                    &m_Context.m_Screen, nullptr, "ACCOUNT ERROR",
                    "There was an issue retrieving your account details, would you like to try again, or keep your "
                    "local profile?");
                data->buttonNameSuffix = "_UploadAttempts";
                data->yesText = "Retry";
                data->noText = "Use Local";
                if (CQuibsBaseScreen* confirm = GetScreenForParadigm(
                        "ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_Context.m_pGamePointers))
                {
                    m_Context.m_pPopups->KeepOpenData(data);
                    (m_Context.m_Screen.GetParent() ? m_Context.m_Screen.GetParent() : &m_Context.m_Screen)
                        ->Load(confirm, data.get(), -10.0f, 0);
                }
                return;
            }
            CMainMenuScreen::s_bShowBackupNotification = false;
            m_Context.HideUploadWaiter();
            return;
        }
        retrying = true;
        if (m_Context.Systems().m_pEventManager)
        {
            CEventManager::SendEvent(
                m_Context.Systems().m_pEventManager,
                std::make_unique<CInputBlockScreenTextEvent>(LocText(m_Context.Systems().m_pLoc, 356u)));
            m_Context.Systems().m_pEventManager->QueueEvent(std::make_unique<CRequestSaveEvent>());
        }
    }
    else if (event->m_bSuccess)
    {
        // The menu's processing acts on it: &m_Context.m_Screen menu may be on its way out for a new account's.
        CMainMenuScreen::s_bFirstUploadSeen = true;
        // The data is backed up now: the sign-in's notice is due.
        if (CMainMenuScreen::s_bShowBackupNotification)
        {
            CMainMenuScreen::s_bShowBackupNotification = false;
            CMainMenuScreen::s_bBackupNotificationDue = true;
        }
    }
    if (!retrying)
        m_Context.HideUploadWaiter();
}

void CMainMenuSignIn::HandleEvent(LoginCompleted* event, bool& /*handled*/)
{
    // 1. The error's words for analytics.
    std::string errorText = "NONE";
    BRSession* session = BRSession::GetActiveSession();

    // 2. A failed login: no backup notice follows.
    if (event->m_eState == BRSessionStateClosedLoginFailed)
    {
        CMainMenuScreen::s_bShowBackupNotification = false;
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
        if (auto* game = dynamic_cast<CKesh5Game*>(m_Context.Systems().m_pApp))
            game->RestartMenu();
        if (m_Context.Systems().m_pEventManager)
            m_Context.Systems().m_pEventManager->QueueEvent(std::make_unique<CRequestSaveEvent>());
    }
    // 4. A login that opened the session uploads the profile, behind the waiter when asked.
    else if (event->m_eState == BRSessionStateOpen)
    {
        REZodedudad::Instance()->SendDataEvent(REZodedudadData("login"), true, AnalyticsEventGroups::Global, 16);
        if (NProfile::SSettings::bBlockInputWhileUploadingProfile)
            m_Context.m_pUploadWaiter->Show(m_Context.Systems().m_pScreenManager
                                                ? static_cast<CBaseScreen&>(*m_Context.Systems().m_pScreenManager)
                                                : m_Context.m_Screen,
                                            m_Context.m_pGamePointers, LocText(m_Context.Systems().m_pLoc, 355u));
        if (m_Context.Systems().m_pEventManager)
            m_Context.Systems().m_pEventManager->QueueEvent(std::make_unique<CRequestSaveEvent>());
    }

    // A sign-in &m_Context.m_Screen menu stays up for moved the profile into the account's folder, where it is
    // not valid until the online mark says no other device holds the account. No save or upload
    // runs for a profile that is not valid, so no first upload would ever ask for the mark: it is
    // asked for now. (A new account's fresh menu asks once its first upload ends.)
    const bool keepsMenu = event->m_eState == BRSessionStateOpen || event->m_eState == BRSessionStateSwitched ||
                           event->m_eState == BRSessionStateSwitchedNewUser;
    CPlayerProfileV1* profile = m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pPlayerProfile : nullptr;
    if (keepsMenu && m_Context.m_eState > eMM_StartupTasks && profile && !profile->IsValid())
    {
        if (auto* game = dynamic_cast<CKesh5Game*>(m_Context.Systems().m_pApp))
            game->CheckAndMarkUserOnline();
    }

    // 5. Where the login was asked for, once.
    if (!CMainMenuScreen::s_LoginInfoStr.empty())
    {
        const int32_t state = static_cast<int32_t>(event->m_eState);
        REZodedudadData info("ZelkSignInInfo");
        info.AddPair("fromAction", CMainMenuScreen::s_LoginInfoStr);
        info.AddPair("state", state >= 0 && state < 8 ? std::string(BRSession::BRSessionStateStrings[state])
                                                      : std::string("Unknown"));
        info.AddPair("error", errorText);
        REZodedudad::Instance()->SendDataEvent(info, true, AnalyticsEventGroups::Global, 2);
        CMainMenuScreen::s_LoginInfoStr.clear();
    }

    // 6. The cloud button follows the session.
    m_Context.m_Screen.UpdateCloudConnectButton();
}

void CMainMenuSignIn::SendStartSessionEvent()
{
    if (CMainMenuScreen::s_bStartSessionEventSent)
        return;
    CMainMenuScreen::s_bStartSessionEventSent = true;
    const int version = m_Context.Systems().m_pApp ? m_Context.Systems().m_pApp->m_iVersion : 0;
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

void CMainMenuSignIn::ProcessZelkLoginPrompt()
{
    CPlayerProfileV1* profile = m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pPlayerProfile : nullptr;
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
            profile->AddMedallions(CMainMenuScreen::kSignInReward, "Zelk Signup Reward", false);
            profile->Save(m_Context.Systems().m_pFileIO, nullptr);
        }
        return;
    }

    // 2. Signed out with some battles behind them: the ad handler decides what to show.
    if (!profile->HasSeenLinkNag && profile->BattleScore >= CMainMenuScreen::kSignInPromptBattleScore &&
        m_Context.m_pGamePointers->m_pAdHandler)
        m_Context.m_pGamePointers->m_pAdHandler->ShowSignInPrompt();
}

void CMainMenuSignIn::ProcessFirstUpload()
{
    if (!CMainMenuScreen::s_bFirstUploadSeen || CMainMenuScreen::s_bFirstUploadHandled ||
        m_Context.m_eState <= eMM_StartupTasks)
        return;
    CMainMenuScreen::s_bFirstUploadHandled = true;
    if (auto* game = dynamic_cast<CKesh5Game*>(m_Context.Systems().m_pApp))
        game->CheckAndMarkUserOnline();
}

void CMainMenuSignIn::SetupWidget()
{
    // The achievements' progress again: the test reports it to the achievements service itself.
    CPlayerProfileV1* profile =
        m_Context.m_pGamePointers != nullptr ? m_Context.m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile != nullptr)
        profile->TestAchievementProgress(m_Context.m_pGamePointers->m_pAchievementInterface, nullptr);
}

void CMainMenuSignIn::AuthenticateAchievementsOnce()
{
    // One sign-in try a run, not one each time the menu slides in.
    CAchievementScoreInterface* achievements =
        m_Context.m_pGamePointers != nullptr ? m_Context.m_pGamePointers->m_pAchievementInterface : nullptr;
    if (CMainMenuScreen::s_bTriedAuthenticateAchievementScoreInterface || achievements == nullptr ||
        achievements->GetUserAuthenticated())
        return;
    CMainMenuScreen::s_bTriedAuthenticateAchievementScoreInterface = true;
    achievements->AuthenticateUser(true);
}

void CMainMenuSignIn::ProcessBackupNotification()
{
    if (!CMainMenuScreen::s_bBackupNotificationDue || m_Context.m_eState != eMM_Idle || m_Context.m_pPressedButton ||
        m_Context.m_Screen.GetPopupsQueued() || m_Context.m_Screen.GetPopupsOpen())
        return;
    ShowBackupNotification();
}

void CMainMenuSignIn::ShowBackupNotification()
{
    CMainMenuScreen::s_bShowBackupNotification = false;
    CMainMenuScreen::s_bBackupNotificationDue = false;
    CQuibsBaseScreen* alert =
        GetScreenForParadigm("AlertScreen", CGlobalVariables::Instance()->uiParadigm, m_Context.m_pGamePointers);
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
    (m_Context.m_Screen.GetParent() ? m_Context.m_Screen.GetParent() : &m_Context.m_Screen)
        ->Load(alert, data.get(), -10.0f, 0);
}

void CMainMenuSignIn::HandleEvent(CInitialProfileLoadEvent* /*event*/, bool& /*handled*/)
{
    CMainMenuScreen::s_bProfileLoaded = true;
    m_Context.m_Screen.UpdateCloudConnectButton();
    SendStartSessionEvent();
    CPlayerProfileV1* profile = m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return;
    C_GameSFXManager::Instance()->SetSFXEnabled(profile->m_bSFXEnabled);
    C_GameMusicManager::Instance()->SetMusicEnabled(profile->m_bMusicEnabled);
}
