#include "Game/Screens/Generic/Menu/MainMenuButtons.h"

#include <list>
#include <memory>
#include <unordered_map>

#include <algorithm>
#include <ctime>
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/LogBuffer.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreInterface.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Platform/WebPopupInterface.h"
#include "Framework/NewFramework/Utilities/Version.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Advertising/RewardedAdPopup.h"
#include "Game/Events/AdRewardPopupAcceptedEvent.h"
#include "Game/Events/Event_ScreenChange.h"
#include "Game/Managers/GiftingManager.h"
#include "Game/Objects/Tournaments/TournamentRequests.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Screens/Generic/Menu/ChallengePopUp.h"
#include "Game/Screens/Generic/Menu/EveryplayPopup.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoSubScreen.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenHallOfFameScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentsMenuScreen.h"
#include "Game/Settings/ReplaySettings.h"
#include "Game/Settings/TournamentSettings.h"
#include "Game/Events/RequestSaveEvent.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Profile/ProfileSettings.h"
#include "Game/Events/HideEarnEnergyEvent.h"
#include "Game/Events/HideEarnMedallionsEvent.h"
#include "Game/Events/HideTitleEvent.h"
#include "Game/Events/ShowEarnEnergyEvent.h"
#include "Game/Events/ShowTitleEvent.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Application/Startup/MainMenuLinearTasks.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/StoreButton.h"
#include "Game/Screens/Generic/Menu/Account/SignInPopup.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/LocalGameStart.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Generic/Menu/SupportMail.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Game/Screens/Screens.h"
#include "Game/Screens/Generic/Menu/MainMenuPopupQueue.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuSideButtons.h"
#include "Game/Screens/Generic/Menu/MainMenuVideoPrompt.h"

namespace
{
const char* const kTournamentTutorialPrompt = "Tournaments_TutorialPrompt";
const char* const kChangeLogTitle = "CHANGE LOG";

float MenuHalfW()
{
    return static_cast<float>(CGlobalVariables::Instance()->screenWidth.load() / 2);
}

float MenuHalfH()
{
    return static_cast<float>(CGlobalVariables::Instance()->screenHeight.load() / 2);
}

// Whether the store sells the product of a link.
bool IsSoldProduct(CGameSystemPointers* pointers, const std::string& productId)
{
    const CPremiumItemsManager* items = pointers ? pointers->m_pPremiumItemsManager : nullptr;
    return items && items->HasItemCostDataByProductId(productId);
}

BRSessionState MenuSessionState()
{
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager ? manager->GetSessionModule() : nullptr;
    return session ? session->GetState() : BRSessionStateClosed;
}

} // namespace

const std::unordered_map<std::string, CMainMenuButtons::Handler>& CMainMenuButtons::Table()
{
    static const std::unordered_map<std::string, CMainMenuButtons::Handler> table = {
        {"QuickPlay", &CMainMenuButtons::PlayOrAskForTutorial},
        {"PlayWithFriends", &CMainMenuButtons::PlayOrAskForTutorial},
        {"Tournaments", &CMainMenuButtons::OpenTournaments},
        {"ConfirmYes_PlayTutorial", &CMainMenuButtons::PlayTournamentTutorial},
        {"ConfirmNo_PlayTutorial", &CMainMenuButtons::SkipTournamentTutorial},
        {"CloudConnect", &CMainMenuButtons::ConnectCloud},
        {"Leaderboards", &CMainMenuButtons::LeaveForArea},
        {"Store", &CMainMenuButtons::LeaveForArea},
        {"Towers", &CMainMenuButtons::LeaveForArea},
        {"Quibs", &CMainMenuButtons::LeaveForArea},
        {"Deck", &CMainMenuButtons::LeaveForArea},
        {"Settings", &CMainMenuButtons::MarkSettings},
        {"PowersTowersQuibsMenu", &CMainMenuButtons::OpenPowersTowersQuibs},
        {"Lumo", &CMainMenuButtons::OpenReplays},
        {"OpenHallOfFame", &CMainMenuButtons::OpenHallOfFame},
        {"Quit", &CMainMenuButtons::AskToQuit},
        {"ConfirmYesQuit", &CMainMenuButtons::Quit},
        {"OpenURL", &CMainMenuButtons::OpenWebLink},
        {"ArenaMode", &CMainMenuButtons::LeaveForGameMode},
        {"AssaultMode", &CMainMenuButtons::LeaveForGameMode},
        {"DefenseMode", &CMainMenuButtons::LeaveForGameMode},
        {"CardBattleMode", &CMainMenuButtons::LeaveForGameMode},
        {"CustomClub", &CMainMenuButtons::LeaveForGameMode},
        {"RoomSelect", &CMainMenuButtons::LeaveForRoom},
        {"ConfirmYesNotifications", &CMainMenuButtons::AllowNotifications},
        {"ConfirmNoNotifications", &CMainMenuButtons::RefuseNotifications},
        {"ConfirmYesUpdate", &CMainMenuButtons::OpenUpdatePage},
        {"ConfirmYes_UploadAttempts", &CMainMenuButtons::RetryUpload},
        {"ConfirmNo_UploadAttempts", &CMainMenuButtons::KeepLocalProfile},
        {"ConfirmYes_PendingTournamentMatch", &CMainMenuButtons::PlayTournamentMatch},
        {"ConfirmYes_ActiveTournamentMatch", &CMainMenuButtons::PlayTournamentMatch},
        {"ConfirmNo_ActiveTournamentMatch", &CMainMenuButtons::LeaveActiveTournament},
        {"ConfirmNo_PendingTournamentMatch", &CMainMenuButtons::Ignore},
        {"ConfirmNo_RenewXPMult", &CMainMenuButtons::Ignore},
        {"TPServices", &CMainMenuButtons::OpenAchievementService},
        {"AD", &CMainMenuButtons::ShowInterstitial},
        {"ConfirmYesVideoMedallions", &CMainMenuButtons::WatchRewardedVideo},
        {"ConfirmYesVideoEnergy", &CMainMenuButtons::WatchRewardedVideo},
        {"ConfirmNoVideoEnergy", &CMainMenuButtons::DeclineRewardedVideo},
        {"ConfirmNoVideoMedallions", &CMainMenuButtons::DeclineRewardedVideo},
        {"Everyplay", &CMainMenuButtons::OpenEveryplay},
        {"CrossPromo", &CMainMenuButtons::OpenCrossPromo},
        {"AlertOkRewardsVideoFreeEntry", &CMainMenuButtons::AcceptFreeEntryVideo},
        {"RazeviChallenge", &CMainMenuButtons::OpenChallenge},
        {"EventsPanel", &CMainMenuButtons::OpenEventsPanel},
        {"Achievements", &CMainMenuButtons::OpenAchievements},
        {"DailySpin", &CMainMenuButtons::OpenDailySpin},
        {"Guilds", &CMainMenuButtons::OpenGuilds},
        {"ZelkLogin", &CMainMenuButtons::SignIn},
        {"ChangeLog", &CMainMenuButtons::OpenChangeLog},
        {"WatchAd", &CMainMenuButtons::Ignore},
        {"ConfirmYes_RenewXPMult", &CMainMenuButtons::OpenStoreOnTag},
        {"ConfirmYes_BuyChatPack", &CMainMenuButtons::OpenStoreOnTag},
        {"email_support", &CMainMenuButtons::MailSupport},
        {"BattleCardSpotlight", &CMainMenuButtons::OpenCardSpotlight},
    };
    return table;
}
bool CMainMenuButtons::Handle(const std::string& name, const std::string& argument)
{
    // A press ends an advert whose provider never said it ended.
    if (C_AdHandler* ads = Ads(); ads && ads->IsAdInProgress())
        ads->AdEndedWithoutNotification();
    const auto found = Table().find(name);
    if (found == Table().end())
        return false;
    (this->*found->second)(name, argument);
    return true;
}

CPlayerProfileV1* CMainMenuButtons::Profile() const
{
    return m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pPlayerProfile : nullptr;
}

C_AdHandler* CMainMenuButtons::Ads() const
{
    return m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pAdHandler : nullptr;
}

void CMainMenuButtons::PlayOrAskForTutorial(const std::string& name, const std::string& argument)
{
    m_Context.m_Screen.m_sHitButton = name;
    m_Context.m_Screen.m_sHitButtonArg = argument;
    m_Context.m_Screen.ChangeState(m_Context.TutorialPlayed() ? CMainMenuScreen::eMM_OpenSubMenu
                                                              : CMainMenuScreen::eMM_LeaveMenu);
}

void CMainMenuButtons::OpenTournaments(const std::string& name, const std::string& argument)
{
    CPlayerProfileV1* profile = Profile();
    CBaseScreen* parent = m_Context.m_Screen.GetParent() ? m_Context.m_Screen.GetParent() : &m_Context.m_Screen;
    // Only for a signed-in account.
    const BRSessionState state = MenuSessionState();
    if (state != BRSessionStateOpen && state != BRSessionStateOpenNewUser)
    {
        if (CQuibsBaseScreen* popup = GetScreenForParadigm("SignInPopup", CGlobalVariables::Instance()->uiParadigm,
                                                           m_Context.m_pGamePointers))
        {
            SSignInPopupData prompt; // read while the popup loads
            prompt.delegate = &m_Context.m_Screen;
            prompt.title = LocText(m_Context.Systems().m_pLoc, 253u);
            prompt.message = LocText(m_Context.Systems().m_pLoc, 254u);
            prompt.buttonText = "SIGN IN";
            prompt.showBadgeWins = false;
            prompt.origin = "Tournaments";
            parent->LoadWithData(popup, prompt, -10.0f, 0);
        }
        return;
    }
    CRoomDataList* rooms = m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pRoomDataList : nullptr;
    if (!rooms || !rooms->GetRoomByName("Current_Tournament"))
    {
        BRSKUSettings::GetInstance()->Poll(0);
        m_Context.OpenAlert(LocText(m_Context.Systems().m_pLoc, 285u), LocText(m_Context.Systems().m_pLoc, 286u));
        return;
    }
    // A player who has played the tutorial is never offered it again.
    const bool seen = profile && profile->KnowsAboutFeature(kTournamentTutorialPrompt) &&
                      profile->HasSeenFeature(kTournamentTutorialPrompt);
    if (profile && m_Context.TutorialPlayed() && !seen)
        profile->AddFeature(kTournamentTutorialPrompt, true);
    // Tournaments switched off by the server settings say so.
    if (!Tournament::Settings::bEnabled)
    {
        m_Context.OpenAlert(Tournament::Settings::sTournamentsDisabledTitle,
                            Tournament::Settings::sTournamentsDisabledMessage);
        return;
    }
    m_Context.m_Screen.m_sHitButton = name;
    m_Context.m_Screen.m_sHitButtonArg = argument;
    if (!m_Context.TutorialPlayed() && !seen)
        m_Context.m_Screen.ActOnHitButton(m_Context.m_eState); // the prompt; the state stays
    else
        m_Context.m_Screen.ChangeState(CMainMenuScreen::eMM_OpenSubMenu);
}

void CMainMenuButtons::PlayTournamentTutorial(const std::string& /*name*/, const std::string& /*argument*/)
{
    CPlayerProfileV1* profile = Profile();
    m_Context.m_Screen.ChangeState(CMainMenuScreen::eMM_LeaveMenu);
    if (profile)
    {
        profile->SeenNewFeature(kTournamentTutorialPrompt);
        profile->Save(m_Context.Systems().m_pFileIO, nullptr);
    }
    m_Context.m_Screen.m_sHitButton = "Tutorial";
    m_Context.m_Screen.m_sHitButtonArg.clear();
    CMainMenuScreen::StartTutorial(m_Context.m_pGamePointers);
}

void CMainMenuButtons::SkipTournamentTutorial(const std::string& /*name*/, const std::string& /*argument*/)
{
    CPlayerProfileV1* profile = Profile();
    if (profile)
    {
        profile->SeenNewFeature(kTournamentTutorialPrompt);
        profile->Save(m_Context.Systems().m_pFileIO, nullptr);
    }
    m_Context.m_Screen.HandleButton("Tournaments", "");
}

void CMainMenuButtons::ConnectCloud(const std::string& /*name*/, const std::string& /*argument*/)
{
    CMainMenuScreen::SetLoginPromptAnalyticsInfo("MainMenuButton");
    if (BRSession* session = BRSession::GetActiveSession())
        session->SetScreenFocalPoint(static_cast<uint16_t>(MenuHalfW()), static_cast<uint16_t>(MenuHalfH()));
    m_Context.m_Screen.CloudConnect();
}

void CMainMenuButtons::LeaveForArea(const std::string& name, const std::string& argument)
{
    // A product link names something the store does not sell: the menu stays as it is.
    if (name == "Store" && !argument.empty() && !IsSoldProduct(m_Context.m_pGamePointers, argument))
    {
        LOG_ERROR("The store link names an unknown product %s", argument.c_str());
        return;
    }
    m_Context.m_Screen.m_sHitButton = name;
    m_Context.m_Screen.m_sHitButtonArg = argument;
    m_Context.m_Screen.ChangeState(CMainMenuScreen::eMM_LeaveMenu);
}

void CMainMenuButtons::MarkSettings(const std::string& /*name*/, const std::string& /*argument*/)
{
    m_Context.m_Screen.m_sHitButton = "Settings";
}

void CMainMenuButtons::OpenPowersTowersQuibs(const std::string& name, const std::string& argument)
{
    m_Context.m_Screen.m_sHitButton = name;
    m_Context.m_Screen.m_sHitButtonArg = argument;
    m_Context.m_Screen.ChangeState(CMainMenuScreen::eMM_OpenSubMenu);
}

void CMainMenuButtons::AskToQuit(const std::string& /*name*/, const std::string& /*argument*/)
{
    m_Context.m_Screen.HandleBackButton();
}

void CMainMenuButtons::Quit(const std::string& /*name*/, const std::string& /*argument*/)
{
    if (m_Context.Systems().m_pApp)
        m_Context.Systems().m_pApp->ForceQuit();
}

void CMainMenuButtons::OpenWebLink(const std::string& /*name*/, const std::string& argument)
{
    // Only web pages reach the browser.
    const std::string lower = StringHelper::ToLower(argument);
    if (lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0)
        CCore::OpenURL(argument);
    else if (!argument.empty())
        LOG_ERROR("Refused to open a link that is not a web page: %s", argument.c_str());
}

void CMainMenuButtons::LeaveForGameMode(const std::string& name, const std::string& argument)
{
    m_Context.m_Screen.ChangeState(CMainMenuScreen::eMM_LeaveSubMenu);
    m_Context.m_Screen.m_sHitButton = name;
    m_Context.m_Screen.m_sHitButtonArg = argument;
}

void CMainMenuButtons::LeaveForRoom(const std::string& /*name*/, const std::string& argument)
{
    m_Context.m_Screen.m_bPrivateMatch = false;
    CRoomDataList* rooms = m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pRoomDataList : nullptr;
    const RoomInfo* room = rooms ? rooms->GetRoomByName(argument) : nullptr;
    m_Context.m_Screen.m_sHitButton = room ? ToString(static_cast<eGameModes>(room->gameMode)) + "Mode" : "AssaultMode";
    m_Context.m_Screen.m_sHitButtonArg = argument;
    m_Context.m_Screen.ChangeState(CMainMenuScreen::eMM_LeaveSubMenu);
}

void CMainMenuButtons::AllowNotifications(const std::string& /*name*/, const std::string& /*argument*/)
{
    CPlayerProfileV1* profile = Profile();
    if (!profile)
        return;
    profile->PushNotePromptCount = 3;
    profile->m_iPushNoteSetting = 1;
    profile->Save(m_Context.Systems().m_pFileIO, nullptr);
}

void CMainMenuButtons::RefuseNotifications(const std::string& /*name*/, const std::string& /*argument*/)
{
    CPlayerProfileV1* profile = Profile();
    if (!profile)
        return;
    profile->m_iPushNoteSetting = 2;
    profile->Save(m_Context.Systems().m_pFileIO, nullptr);
}

void CMainMenuButtons::OpenUpdatePage(const std::string& /*name*/, const std::string& /*argument*/)
{
    CCore::OpenURL(GetGameURL());
}

void CMainMenuButtons::RetryUpload(const std::string& /*name*/, const std::string& /*argument*/)
{
    NProfile::SSession::iProfileUploadAttempts = 0;
    if (m_Context.Systems().m_pEventManager)
        m_Context.Systems().m_pEventManager->QueueEvent(std::make_unique<CRequestSaveEvent>());
}

void CMainMenuButtons::KeepLocalProfile(const std::string& /*name*/, const std::string& /*argument*/)
{
    m_Context.HideUploadWaiter();
}

void CMainMenuButtons::PlayTournamentMatch(const std::string& /*name*/, const std::string& /*argument*/)
{
    // Every open sub-screen closes and the menu drops towards the tournaments.
    CBaseScreen* root = m_Context.Systems().m_pScreenManager
                            ? static_cast<CBaseScreen*>(m_Context.Systems().m_pScreenManager)
                            : &m_Context.m_Screen;
    std::list<CBaseScreen*> screens;
    root->GetScreenListRecursive(screens);
    for (CBaseScreen* screen : screens)
    {
        if (screen == &m_Context.m_Screen)
            continue;
        if (auto* sub = dynamic_cast<CMainMenuSubScreen*>(screen))
            sub->Close();
    }
    m_Context.m_Screen.m_sHitButton = "Tournaments";
    m_Context.m_Screen.ChangeState(CMainMenuScreen::eMM_LeaveSubMenu);
}

void CMainMenuButtons::LeaveActiveTournament(const std::string& /*name*/, const std::string& /*argument*/)
{
    // Not playing the live matchup leaves the tournament.
    const Tournament::CService* tournaments =
        m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pTournamentService : nullptr;
    Tournament::LeaveTournament(m_Context.Systems().m_pEventManager,
                                m_Context.Systems().m_pApp ? m_Context.Systems().m_pApp->GetGoogleReachable()
                                                           : REACH_NOT_REACHABLE,
                                tournaments ? tournaments->GetCurrentTournamentData() : Tournament::STournamentData());
}

void CMainMenuButtons::Ignore(const std::string& /*name*/, const std::string& /*argument*/)
{
    // Declined offers, and adverts: this platform has no advert provider, so nothing is offered.
}

void CMainMenuButtons::OpenAchievementService(const std::string& /*name*/, const std::string& /*argument*/)
{
    CAchievementScoreInterface* achievements =
        m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pAchievementInterface : nullptr;
    if (!achievements || !achievements->CanOpenViews())
        return;
    if (achievements->GetUserAuthenticated())
        achievements->OpenAchievementView();
    else
        achievements->AuthenticateUser(true);
}

void CMainMenuButtons::ShowInterstitial(const std::string& /*name*/, const std::string& /*argument*/)
{
    CRewardedAdPopup::ShowAdPopup(m_Context.m_pGamePointers, "interstitial", "none", "none");
}

void CMainMenuButtons::WatchRewardedVideo(const std::string& name, const std::string& /*argument*/)
{
    C_AdHandler* ads = Ads();
    if (ads)
        ads->ShowRewardedAd(name == "ConfirmYesVideoMedallions" ? "medallions" : "energy", "SelectMode");
    m_Context.m_pVideoPrompt->Accept();
}

void CMainMenuButtons::DeclineRewardedVideo(const std::string& name, const std::string& /*argument*/)
{
    C_AdHandler* ads = Ads();
    REZodedudadData declined("videoDeclined");
    declined.AddPair("video_provider", ads ? ads->GetProviderName() : std::string("none"));
    declined.AddPair("reward_type", std::string(name == "ConfirmNoVideoEnergy" ? "energy" : "medallions"));
    REZodedudad::Instance()->SendDataEvent(declined, true, AnalyticsEventGroups::Global, 2);
    // The declined offer lets the pressed mode open.
    m_Context.m_pVideoPrompt->Accept();
    m_Context.m_Screen.ActOnHitButton(CMainMenuScreen::eMM_InScreen);
}

void CMainMenuButtons::OpenEveryplay(const std::string& /*name*/, const std::string& /*argument*/)
{
    static const char* sheets[] = {"shared_sheet", "lobby_screen"};
    CEveryplayPopup::ShowEveryplayPopup(
        m_Context.m_pGamePointers,
        m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pEveryplayInterface : nullptr, 1, sheets, 2);
}

void CMainMenuButtons::OpenCrossPromo(const std::string& /*name*/, const std::string& /*argument*/)
{
    REZodedudadData click("CrossPromoClick");
    click.AddPair("clicked", 1);
    click.AddPair("type", std::string("small"));
    const std::string link = m_Context.m_pSideButtons->GetCrossPromoLink();
    click.AddPair("URL", link);
    REZodedudad::Instance()->SendDataEvent(click, true, AnalyticsEventGroups::Global, 2);
    m_Context.m_Screen.HandleButton("OpenURL", link);
}

void CMainMenuButtons::AcceptFreeEntryVideo(const std::string& /*name*/, const std::string& /*argument*/)
{
    if (m_Context.Systems().m_pEventManager)
        CEventManager::SendEvent(m_Context.Systems().m_pEventManager, std::make_unique<CAdRewardPopupAcceptedEvent>());
}

void CMainMenuButtons::OpenChallenge(const std::string& /*name*/, const std::string& /*argument*/)
{
    if ((m_Context.m_eState != CMainMenuScreen::eMM_SubMenu && m_Context.m_eState != CMainMenuScreen::eMM_Idle) ||
        !m_Context.Systems().m_pEventManager)
        return;
    auto* data = new SChallengePopUpScreenData();
    data->challenge = m_Context.m_Screen.ShareChallengeEvent();
    CEventManager::SendEvent(m_Context.Systems().m_pEventManager,
                             std::make_unique<COpenMenuPopupEvent>("ChallengePopUp", -10, data, true, true));
}

void CMainMenuButtons::OpenEventsPanel(const std::string& /*name*/, const std::string& /*argument*/)
{
    m_Context.LoadOverMenu("EventsPanelPopup", -20.0f);
}

void CMainMenuButtons::OpenAchievements(const std::string& /*name*/, const std::string& /*argument*/)
{
    m_Context.LoadOverMenu("AchievementScreen", -10.0f);
}

void CMainMenuButtons::OpenDailySpin(const std::string& /*name*/, const std::string& /*argument*/)
{
    m_Context.m_pPopups->SetOpenName("DailySpinPopup");
    m_Context.OpenChildScreenAt("DailySpinPopup", -4.0f);
}

void CMainMenuButtons::OpenReplays(const std::string& name, const std::string& argument)
{
    if (!Replays::Settings::bFrontendEnabled)
    {
        m_Context.OpenAlert(LocText(m_Context.Systems().m_pLoc, 190u), LocText(m_Context.Systems().m_pLoc, 191u));
        return;
    }
    LeaveForArea(name, argument);
}

void CMainMenuButtons::OpenHallOfFame(const std::string& name, const std::string& argument)
{
    // Inside the tournaments menu the hall of fame opens in its place.
    CBaseScreen* parent = m_Context.m_Screen.GetParent() ? m_Context.m_Screen.GetParent() : &m_Context.m_Screen;
    if (auto* tournaments = dynamic_cast<CTournamentsMenuScreen*>(parent->GetScreenRecursive("TournamentsMenuScreen")))
    {
        tournaments->CloseToScreen("TournamentOpenHallOfFameScreen", new STournamentOpenHallOfFameScreenData());
        return;
    }
    // The menu's own button shows while that menu is closed: the menu is left for the hall of
    // fame as for its other areas, so that the press is never lost.
    if (m_Context.m_eState != CMainMenuScreen::eMM_Idle)
        return;
    m_Context.m_Screen.m_pPendingScreenData = std::make_unique<STournamentOpenHallOfFameScreenData>();
    LeaveForArea(name, argument);
}

void CMainMenuButtons::OpenGuilds(const std::string& /*name*/, const std::string& /*argument*/)
{
    if (!NGuild::SSettings::bEnabled)
    {
        m_Context.OpenAlert(LocText(m_Context.Systems().m_pLoc, 156u), LocText(m_Context.Systems().m_pLoc, 157u));
        return;
    }
    CPlayerProfileV1* profile = Profile();
    // Which clan screen: the player's clan, the list once the introduction was seen, else the
    // introduction.
    std::string screen = "GuildTOCScreen";
    if (profile && !profile->GetGuildID().empty())
        screen = "GuildInfoScreen";
    else if (profile && profile->GuildTOC)
        screen = "GuildListScreen";
    m_Context.m_pPopups->SetOpenName(screen);
    if (screen == "GuildInfoScreen")
    {
        // The hub starts from the clan's id and fetches the rest.
        SGuildInfoScreenData hub;
        hub.sGuildInfo.sGuildID = profile->GetGuildID();
        if (CQuibsBaseScreen* opened =
                GetScreenForParadigm(screen, CGlobalVariables::Instance()->uiParadigm, m_Context.m_pGamePointers))
            m_Context.m_Screen.LoadWithData(opened, hub, -4.0f, 0);
    }
    else
    {
        m_Context.OpenChildScreenAt(screen, -4.0f);
    }
}

void CMainMenuButtons::SignIn(const std::string& /*name*/, const std::string& argument)
{
    if (!m_Context.Systems().m_pApp || m_Context.Systems().m_pApp->GetGoogleReachable() == REACH_NOT_REACHABLE)
        return;
    // A prompt that asked for the login names itself in the argument.
    if (!argument.empty())
        CMainMenuScreen::SetLoginPromptAnalyticsInfo(argument);
    m_Context.LoadOverMenu("BRLoginInputBlockingScreen", -20.0f);
    if (BRSession* session = BRSession::GetActiveSession())
    {
        if (session->GetState() == BRSessionStateOpen)
            session->ShowUI();
        else
        {
            session->Open(true, true, false);
            CMainMenuScreen::s_bShowBackupNotification = true;
        }
    }
}

void CMainMenuButtons::OpenChangeLog(const std::string& /*name*/, const std::string& /*argument*/)
{
    // 1. Offline: the player is told, where a silent press would look like a dead button.
    if (!m_Context.Systems().m_pApp || m_Context.Systems().m_pApp->GetGoogleReachable() == REACH_NOT_REACHABLE)
    {
        m_Context.OpenAlert(kChangeLogTitle, "The change log needs an internet connection.");
        return;
    }
    // 2. The web popup, made once.
    if (!m_Context.m_pWebPopup)
        m_Context.m_pWebPopup = Create_C_WebPopupInterface();
    if (!m_Context.m_pWebPopup)
    {
        m_Context.OpenAlert(kChangeLogTitle, "The change log cannot be shown on this machine.");
        return;
    }
    // 3. The cluster, and 4. the page of this version's notes.
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager ? manager->GetSessionModule() : nullptr;
    const int cluster = session ? static_cast<int>(session->GetServerCluster()) : 3;
    const unsigned version =
        m_Context.Systems().m_pApp ? CVersion(m_Context.Systems().m_pApp->m_iVersion).ConstructIntVersion() : 0u;
    const std::string path =
        StringHelper::Format("changelog?version=%d&platform=%s", static_cast<int>(version), GetPlatformId().c_str());
    const std::string url = BREndpoints::GetPublicFileUrl(cluster, "appdocs/2", "appdocs", path);
    // 5. The page goes up behind the blocking screen, and 6. shows. A page the popup refuses (not
    // a secure page of the services' sites) is told, and the frame's step takes the blocking
    // screen down again.
    m_Context.LoadOverMenu("BRLoginInputBlockingScreen", -20.0f);
    m_Context.m_bWebPopupOpen = true;
    if (!m_Context.m_pWebPopup->ShowWebPopup(url, MenuHalfW(), MenuHalfH()))
        m_Context.OpenAlert(kChangeLogTitle, "The change log of this version could not be opened.");
}

void CMainMenuButtons::OpenStoreOnTag(const std::string& name, const std::string& /*argument*/)
{
    if (m_Context.m_eState != CMainMenuScreen::eMM_SubMenu && m_Context.m_eState != CMainMenuScreen::eMM_Idle)
        return;
    auto store = std::make_unique<SStoreScreenData>();
    store->m_TagFilter[0] = name == "ConfirmYes_RenewXPMult" ? 0x20000u : 0x4000u;
    store->m_TagFilter[1] = 0;
    store->m_TagFilter[2] = 0;
    m_Context.m_Screen.GoToShop(std::move(store));
}

// Mails the recent log, scrubbed, to the support address.
void CMainMenuButtons::MailSupport(const std::string& /*name*/, const std::string& /*argument*/)
{
    std::string log;
    if (CLogging* logging = CLogging::GetSingletonPtr())
    {
        if (auto* buffer = dynamic_cast<CLogBuffer*>(logging->GetComponentByTypeID(typeid(CLogBuffer))))
            buffer->GetLogsReverse(log);
    }
    CCore::SendEmail(SupportMail::Address(), SupportMail::Subject(), SupportMail::BuildBody(log));
}

void CMainMenuButtons::OpenCardSpotlight(const std::string& /*name*/, const std::string& /*argument*/)
{
    CPlayerProfileV1* profile = Profile();
    // The card shown is the one in the spotlight at the server's time; without it, nothing.
    if (!BRManager::IsServerTimeAvailable())
        return;
    if (m_Context.Systems().m_pEventManager)
        CEventManager::SendEvent(m_Context.Systems().m_pEventManager,
                                 std::make_unique<COpenMenuPopupEvent>("CardPromotionPopup", -10, nullptr, true, true));
    if (profile)
    {
        const int64_t now = BRManager::GetTimeMS();
        profile->LastPromoPopupTime = static_cast<uint64_t>(now);
        const SBattleCardInfo* card = m_Context.m_pGamePointers->m_pBattleCardDataList
                                          ? m_Context.m_pGamePointers->m_pBattleCardDataList->GetSpotlightCard(now)
                                          : nullptr;
        profile->LastPromoPopupCard = card ? card->m_sName : std::string();
        profile->Save(m_Context.Systems().m_pFileIO, nullptr);
    }
}
