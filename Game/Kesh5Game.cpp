#include "Game/Kesh5Game.h"

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/AdServer/AdManager.h"
#include "Framework/NewFramework/BaseApplication/AppServiceFactory.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/LogBuffer.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientTypes.h"
#include "Framework/NewFramework/Networking/Http/HttpRequestManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Debug/TimerTracker.h"
#include "Framework/NewFramework/Debug/TimerTrackerGraph.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Networking/BRAPI/BRMassUserLookup.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/NotificationManager.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "Framework/NewFramework/Social/EveryplayInterface.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Utilities/Version.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Application/LiveEvents/BackgroundNotifications.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Application/Startup/DataHash.h"
#include "Game/Application/Startup/GameContentLoader.h"
#include "Game/Events/InitialProfileLoadEvent.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Application/Purchases/LocalPurchaseQuestion.h"
#include "Game/Objects/Account/LoginHelper.h"
#include "Game/Managers/GiftingManager.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Multiplayer/DisconnectHelper.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileTowerNames.h"
#include "Game/Screens/Generic/Menu/EveryplayPopup.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"

namespace
{
constexpr char kExtraSpriteInfo[] = "ExtraAssets/Textures/ExtraSpriteInfo.xml";
constexpr double kDefaultProfileUploadInterval = 300.0; // seconds
} // namespace

double get_profile_upload_interval()
{
    // Until the server's settings have arrived, the default.
    const BRSKUSettings* settings = BRSKUSettings::GetInstance();
    if (!settings->HasCompleted())
        return kDefaultProfileUploadInterval;
    try
    {
        const nlohmann::json block = settings->GetData("settings", false);
        if (!block.is_object())
            return kDefaultProfileUploadInterval;
        const auto profile = block.find("profile");
        if (profile == block.end() || !profile->is_object())
            return kDefaultProfileUploadInterval;
        const auto interval = profile->find("upload_interval");
        if (interval == profile->end())
            return kDefaultProfileUploadInterval;
        const double seconds = interval->get<double>();
        return seconds >= 0.0 ? seconds : kDefaultProfileUploadInterval;
    }
    catch (const nlohmann::json::exception& error)
    {
        LOG_ERROR("Error loading profile config: %s", error.what());
        return kDefaultProfileUploadInterval;
    }
}

CKesh5Game::CKesh5Game() : CKesh5Game(std::make_unique<CAppServiceFactory>()) {}

CKesh5Game::CKesh5Game(std::unique_ptr<CAppServiceFactory> factory) : CApp(std::move(factory))
{
    CSteamInterface::API_Init(KESH5_STEAM_APP_ID);
}

void CKesh5Game::SetFirstScreen(const std::string& name, std::unique_ptr<IScreenData> data)
{
    m_sFirstScreen = name;
    m_pFirstScreenData = std::move(data);
}

CKesh5Game::~CKesh5Game()
{
    TearDownGame();
}

std::string CKesh5Game::GetGameId() const
{
    return KESH5_GAME_ID;
}

void CKesh5Game::PreRenderInit()
{
    // The video-sharing stub, which the engine hands its event manager later.
    m_pEveryplay = std::make_unique<CEveryplayInterface>();
    m_pEveryplayInterface = m_pEveryplay.get();

    // The engine's own.
    CApp::PreRenderInit();

    // Archive members open with the build's password.
    if (m_pFileIO)
        m_pFileIO->m_sArchivePassword = KESH5_ARCHIVE_PASSWORD;

    // The last log lines are kept in memory.
    CLogging* logging = CLogging::GetSingletonPtr();
    if (!logging->GetComponentByTypeID(typeid(CLogBuffer)))
        logging->AddComponent(new CLogBuffer());
}

void CKesh5Game::ReportLoadFailure(const std::string& what)
{
    LOG_ERROR("The game could not start: %s", what.c_str());
    if (m_bLoadFailureReported)
        return;
    m_bLoadFailureReported = true;
    CCore::ShowMessageBox("The game's data could not be opened (" + what + "). Please reinstall the game.",
                          KESH5_DISPLAY_NAME);
}

bool CKesh5Game::LoadContent()
{
    return CGameContentLoader(m_Context, {.bag = m_pGamePointers,
                                          .assetBag = m_pAssetBag,
                                          .adManager = m_pAdManager,
                                          .adHandler = m_pAdHandler,
                                          .massUserLookup = m_pMassUserLookup,
                                          .giftingManager = m_pGiftingManager,
                                          .profileTowerNames = m_pProfileTowerNames,
                                          .transitionHelper = m_pTransitionHelper,
                                          .localPurchaseQuestion = m_pLocalPurchaseQuestion,
                                          .specialEvents = m_pSpecialEvents,
                                          .timerGraph = m_pTimerGraph,
                                          .firstScreen = m_sFirstScreen,
                                          .firstScreenData = m_pFirstScreenData,
                                          .analytics = *m_pGameAnalytics,
                                          .onlineLink = *m_pOnlineLink,
                                          .storeDelegate = *this})
        .Run();
}

void CKesh5Game::ProcessLoginHelper()
{
    if (!m_pLoginHelper && m_pEventManager)
        m_pLoginHelper = std::make_unique<LoginHelper>(m_pEventManager);
    if (m_pLoginHelper)
        m_pLoginHelper->Process();
}

void CKesh5Game::LoadLiveProfile()
{
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return;
    // A missing file leaves the fresh record; one that does not read is set aside by the loader.
    profile->Load(m_pFileIO, true);
    profile->Apply();
    // The online mark validates it again once no other session holds the account.
    profile->InvalidateProfile();
    // Queued: the application's own observers subscribe later in content loading.
    if (m_pEventManager)
        m_pEventManager->QueueEvent(std::make_unique<CInitialProfileLoadEvent>());
}

void CKesh5Game::SubscribeObservers(CEventManager* events)
{
    CObserver<BRSKUSettingsAvailableEvent>::Subscribe(events);
    CObserver<BRSKUSettingsUpdatedEvent>::Subscribe(events);
    CObserver<CAdRewardEvent>::Subscribe(events);
    CObserver<LoginCompleted>::Subscribe(events);
    CObserver<CFrameworkAnalyticsEvent>::Subscribe(events);
    CObserver<CBankDataAvailable>::Subscribe(events);
    CObserver<CInitialProfileLoadEvent>::Subscribe(events);
    CObserver<CEvent_ReachabilityChanged_iOSOnly>::Subscribe(events);
    CObserver<CEvent_ScreenChange>::Subscribe(events);
    CObserver<CInviteToPrivateGameEvent>::Subscribe(events);
    CObserver<CGameNetworkEvent<eNET_GameNetTick>>::Subscribe(events);
    CObserver<CTransitionHelperEvent_TransitionEnded>::Subscribe(events);
    CObserver<CQueueNotificationEvent>::Subscribe(events);
}

void CKesh5Game::SetupSprites()
{
    // This platform ships no asset bundles.
    m_bLoadAssetBundles = false;
    CApp::SetupSprites();
    if (m_pFileIO && m_pTextureManager && m_pFileIO->FileExists(kExtraSpriteInfo, m_pFileIO->m_assetPolicy))
        m_pTextureManager->LoadTextureXMLFile(kExtraSpriteInfo, m_bReducedDepth);
}

void CKesh5Game::InitMatchmaking()
{
    if (!m_pGamePointers)
        return;
    auto matchmaking = std::make_unique<CMatchmakingManager>();
    matchmaking->SetEventManager(m_pGamePointers->m_pEventManager);
    matchmaking->SetDisconnectHelper(m_pGamePointers->m_pDisconnectHelper);
    matchmaking->SetLegacyNetworkQueue(m_pGamePointers->m_pNetworkQueue);
    matchmaking->SetPlayerProfile(m_pGamePointers->m_pPlayerProfile);
    if (m_pGamePointers->m_pMatchmakingManager)
        BR_ASSERT(false, "Have a matchmaking manager already!");
    // The application's manager; the bag lends it, and a match may lend another for a time.
    m_pMatchmakingManager = std::move(matchmaking);
    m_pGamePointers->m_pMatchmakingManager = m_pMatchmakingManager.get();
}

std::string CKesh5Game::CalculateDataHash() const
{
    return CDataHash::Calculate(m_pFileIO, CDataHash::BuildSalts());
}

std::string CKesh5Game::GetDataHash() const
{
    return CDataHash::GetExpected(m_pFileIO);
}

void CKesh5Game::ApplicationWillResignActive()
{
    CApp::ApplicationWillResignActive();
    if (m_pAdManager)
        m_pAdManager->AppGoingToBackground();
    CNotificationManager::GetInstance()->CancelAllLocalNotifications();
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile && profile->m_iPushNoteSetting == 1)
        CBackgroundNotifications::Post(*profile);
}

void CKesh5Game::ApplicationWillTerminate()
{
    CApp::ApplicationWillTerminate();
}

void CKesh5Game::ApplicationDidBecomeActive()
{
    BRManager::GetManager()->FetchNewServerTime(true);
    CApp::ApplicationDidBecomeActive();
    if (m_pAdManager)
        m_pAdManager->AppReturnFromBackground();
    // The online mark is renewed in the next frame.
    if (m_pPresence->MarkTimer() >= 0.0f && m_pGamePointers && m_pGamePointers->m_pPlayerProfile)
    {
        m_pGamePointers->m_pPlayerProfile->InvalidateProfile();
        m_pPresence->MarkTimer() = 0.0f;
    }
    // Notifications only fire while the game is in the background.
    CNotificationManager::GetInstance()->CancelAllLocalNotifications();
}

void CKesh5Game::ConnectivityChanged(eREACH_Availability availability)
{
    CApp::ConnectivityChanged(availability);
    if (availability != REACH_NOT_REACHABLE && m_pPresence->MarkTimer() >= 0.0f && m_pGamePointers &&
        m_pGamePointers->m_pPlayerProfile)
    {
        m_pGamePointers->m_pPlayerProfile->InvalidateProfile();
        m_pPresence->MarkTimer() = 0.0f;
    }
}

void CKesh5Game::NotesEnabled()
{
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile && profile->m_iPushNoteSetting == 0)
        profile->m_iPushNoteSetting = 1;
}

void CKesh5Game::UpdateVersionString(std::string& out, bool withDetails) const
{
    // The company.
    out = "Brannock Ltd";
    // The version, marked on the staging cluster.
    const bool staging = BRManager::GetManager()->GetSessionModule()->GetServerCluster() == BRCLUSTER_STAGING;
    out = StringHelper::Format("%s %s%s%s%s", out.c_str(), "v", "", CVersion(m_iVersion).ConstructStrVersion().c_str(),
                               staging ? " S" : "");
    // The details.
    if (!withDetails)
        return;
    out = StringHelper::Format("%s(%s)%s", out.c_str(), kBuildNumber, kArchitecture);
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile && !profile->IsUserAboveAgeGate())
        out += ".";
}

std::vector<std::string> CKesh5Game::MakeServerSettingsVersions(const std::string& full, const std::string& majorMinor)
{
    std::vector<std::string> versions{full};
    if (majorMinor != full)
        versions.push_back(majorMinor);
    versions.emplace_back("Default");
    return versions;
}

void CKesh5Game::InitRealtimeMultiplayer(bool useMultiProtocol, bool useLegacyNetworking,
                                         const CApp::SRealtimeNetworkSettings& settings)
{
    // Later passes change nothing: the transport is chosen once a run.
    if (!m_bRealtimeNetworkPending)
        return;
    // The switches, then the lock.
    LegacyFeatures::SetGuarded(LegacyFeatures::bUseRAVoduzProtocol, useMultiProtocol);
    LegacyFeatures::SetGuarded(LegacyFeatures::bUseLegacyNetworking, useLegacyNetworking);
    LegacyFeatures::SetGuarded(LegacyFeatures::bUseTransitionalNetQueue, !useLegacyNetworking);
    LegacyFeatures::bLocked = true;
    // The transport.
    InitRealtimeNetworking(settings);
    // The bag's copies.
    if (m_pGamePointers)
    {
        m_pGamePointers->m_pNetworkQueue = m_pNetworkQueue;
        m_pGamePointers->m_pConnectionManager = m_pConnectionManager;
    }
    // Matchmaking, once.
    InitMatchmaking();
    m_bRealtimeNetworkPending = false;
}

bool CKesh5Game::RestartMenu()
{
    if (!m_pScreenManager)
    {
        LOG_ERROR("The main menu cannot be reopened without the screens");
        return false;
    }
    // A main menu still starting up is left to finish.
    auto* open = m_pScreenManager->GetScreenRecursive<CMainMenuScreen>("MainMenuScreen");
    if (open && open->GetState() < CMainMenuScreen::eMM_TitleIntro)
        return false;

    // A fresh menu behind the transition screen, which takes both out of the record.
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    CQuibsBaseScreen* transition = GetScreenForParadigm("TransitionScreen", paradigm, m_pGamePointers.get());
    if (!transition)
        return false;
    STransitionScreenData data;
    data.m_pNextScreen = GetScreenForParadigm("MainMenuScreen", paradigm, m_pGamePointers.get());
    data.m_pNextScreenData = new SMainMenuScreenData();
    m_pScreenManager->LoadWithData(transition, data, -20.0f, {});
    return true;
}

void CKesh5Game::SendOnlineCheck(const BRMessageUserOnlineCheck& message)
{
    BRModules* modules = BRManager::GetManager()->GetModules();
    if (!modules)
        return;
    BRMessageUserOnlineCheck request = message;
    modules->User()->OnlineCheck(request, [this](const BRError* error, BRResponseUserOnlineCheck response)
                                 { OnCheckOnlineCompleted(error, response); });
}

void CKesh5Game::SendMarkOnline(const BRMessageUserOnline& message)
{
    BRModules* modules = BRManager::GetManager()->GetModules();
    if (!modules)
        return;
    BRMessageUserOnline request = message;
    modules->User()->MarkOnline(request, [this](const BRError* error, BRResponseUserOnline response)
                                { OnMarkOnlineCompleted(error, response); });
}

void CKesh5Game::ReleaseServices()
{
    // The render thread reads the screens and textures the game releases, so it stops first.
    StopRendering();
    TearDownGame();
    CApp::ReleaseServices();
}

void CKesh5Game::LeaveOnline()
{
    // 1. Only a signed-in session has a mark and a cloud copy to leave behind.
    if (!IsSignedIn() || !m_pHttpRequestManager)
        return;
    // 2. The saved profile goes up at once; a conflict with another device's copy is left for
    // the next start to ask about, and a record whose cloud copy was never fetched stays here.
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile && profile->IsValid())
        profile->UploadToCloud(true, [](const std::string&, const std::string&, const std::string&,
                                        std::function<void(int)> resolve) { resolve(BRCONFLICT_UNRESOLVED); });
    // 3. The mark is cleared.
    m_pPresence->MarkUserOffline();
    // 4. Both are waited for, a few seconds of wall time at most: the game is closing.
    BRFileClientImpl* files = BRFileClient::s_Instance.GetImpl();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLeaveOnlineMs);
    while (std::chrono::steady_clock::now() < deadline &&
           (!m_pPresence->HasOfflineMarkSettled() || (files && files->GetRunningTransferCount() > 0)))
    {
        m_pHttpRequestManager->Process();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!m_pPresence->HasOfflineMarkSettled() || (files && files->GetRunningTransferCount() > 0))
        LOG_WARNING("The game closes before the services answered its last upload or its offline mark");
}

void CKesh5Game::TearDownGame()
{
    m_pLoginHelper.reset();

    // A save that the one-save-per-second rule held back is written before the game goes.
    if (m_pGamePointers && m_pGamePointers->m_pPlayerProfile)
        m_pGamePointers->m_pPlayerProfile->FlushPendingSave(m_pFileIO);

    // The account's last progress goes up and its online mark is cleared, so that another
    // computer signing in reads this run's balances and need not wait for the mark to lapse.
    LeaveOnline();

    // The session outlives the game; the service layer and Steam let go of it.
    m_pOnlineLink->Disconnect();

    // The store's delegate; what content loading never created is not touched.
    if (m_pStoreInterface)
        m_pStoreInterface->RemoveDelegate(this);
    // The screens go below; messages from now on take the system's way again.
    CStoreInterface::SetMessageHandler(nullptr);
    m_pLocalPurchaseQuestion.reset();

    // Analytics hears that the application goes; the bag's destination leaves the facade
    // before the bag deletes it.
    m_pGameAnalytics->Remove();

    // Notifications.
    ClearNotifications();
    m_pSpecialEvents.reset();

    // The audio managers hold the bag's sounds and the ad manager.
    C_GameMusicManager::DestroyInstance();
    C_GameSFXManager::DestroyInstance();
    m_pAssetBag.reset();
    if (m_pTimerTrackerGraph)
    {
        if (m_pTimerTracker)
            m_pTimerTracker->RemoveListener(m_pTimerTrackerGraph);
        m_pTimerTrackerGraph = nullptr;
        m_pTimerGraph.reset();
    }

    // The screens hold the bag (a match's sides point into it), so they close before it goes.
    if (m_pScreenManager)
    {
        std::list<CBaseScreen*> screens;
        m_pScreenManager->GetScreenListRecursive(screens);
        std::vector<CBaseScreen*> open;
        for (CBaseScreen* screen : screens)
        {
            if (screen->GetParent() == m_pScreenManager)
                open.push_back(screen);
        }
        for (CBaseScreen* screen : open)
        {
            m_pScreenManager->RemoveScreen(screen);
            screen->_Unload();
        }
    }
    // A video-service hand-off ends with the screens: its loading screen is gone.
    CEveryplayPopup::Release();

    // The tween sequencer, then the bag, which deletes the engine's event manager too.
    m_pTransitionHelper.reset();
    if (m_pGamePointers)
    {
        m_pGamePointers->m_pMatchmakingManager = nullptr;
        m_pMatchmakingManager.reset();
        m_pGamePointers.reset();
        m_pEventManager = nullptr;
        if (m_pScreenManager)
            m_pScreenManager->m_pEventManager = nullptr;
    }
    m_pAdHandler.reset();
    m_pGiftingManager.reset();
    m_pMassUserLookup.reset();
    m_pAdManager.reset();

    // This thread leaves its slot.
    CCore::UnsetThreadID();
}
