#include "Game/Kesh5Game.h"

#include <cctype>
#include <cstdlib>
#include <list>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/AdServer/AdManager.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Analytics/REZodedudad_Redshift.h"
#include "Framework/NewFramework/BaseApplication/AppServiceFactory.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/LogBuffer.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Debug/TimerTracker.h"
#include "Framework/NewFramework/Debug/TimerTrackerGraph.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/BRApplication.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRLoginViaFacebook.h"
#include "Framework/NewFramework/Networking/BRAPI/BRLoginViaSteam.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Networking/BRAPI/BRMassUserLookup.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/NotificationManager.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "Framework/NewFramework/Platform/Steam/SteamWebview.h"
#include "Framework/NewFramework/Social/BREventsPanelManager.h"
#include "Framework/NewFramework/Social/EveryplayInterface.h"
#include "Framework/NewFramework/Social/FacebookInterface.h"
#include "Framework/NewFramework/Utilities/RichPresence/RichPresence.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Utilities/Version.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Data/BankData.h"
#include "Game/Data/TrackList.h"
#include "Game/DataHash.h"
#include "Game/Events/InitialProfileLoadEvent.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Events/SKUFieldUpdatedEvent.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/CannedChatDataList.h"
#include "Game/Factories/LabFactory.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/ProfileSkinDataList.h"
#include "Game/Factories/ProjectileSkinDataList.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RoundFactory.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/UpgradeFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/GlobalGameValues.h"
#include "Game/LocalPurchaseQuestion.h"
#include "Game/LoginCallback.h"
#include "Game/Objects/Account/LoginHelper.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/GiftingManager.h"
#include "Game/Managers/HintsManager.h"
#include "Game/Managers/ManualWeaponManager.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Chat/ChatSystemManager.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Multiplayer/ConnectionInfoTracker.h"
#include "Game/Objects/Multiplayer/DisconnectHelper.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileTowerNames.h"
#include "Game/Objects/Spectate/ReplayManager.h"
#include "Game/Objects/Spectate/URI.h"
#include "Game/Objects/Spectate/WatchMatchEvent.h"
#include "Game/Objects/Tournaments/TournamentSearch.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/EveryplayPopup.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/LocalSettings.h"
#include "Game/VornixSpecialEvents.h"

namespace
{
// The club starter pack's panel shows for a week from the first offer.
constexpr uint64_t kClubStarterPackPanelMs = 604'800'000;
constexpr char kArchitecture[] = "A64";
constexpr char kProjectileSkinFolder[] = "Assets/JSON/ProjectileSkinDefinitions/";
constexpr char kTowerSkinFolder[] = "Assets/JSON/TowerSkinDefinitions/";
constexpr char kProfileSkinFolder[] = "Assets/JSON/ProfileSkinDefinitions/";
constexpr char kChatPackFolder[] = "Assets/JSON/ChatPacks/";
constexpr char kExtraSpriteInfo[] = "ExtraAssets/Textures/ExtraSpriteInfo.xml";
constexpr char kAppFont[] = "vudadure_20_black_stroke";
constexpr unsigned int kAnalyticsServers = 2;
constexpr double kDefaultProfileUploadInterval = 300.0; // seconds
constexpr int64_t kReminderAfterTwoDays = 172800;       // seconds
constexpr int64_t kReminderAfterAWeek = 604800;         // seconds
constexpr int kNotificationGroupEnergy = 1;
constexpr int kNotificationGroupReminder = 2;
// Match ids are short; a link carrying more than this is not one of ours.
constexpr size_t kMaxLinkMatchIdLength = 64;

// The game's own alert over every screen, which leaves the frames running; the system's box
// (which holds them until dismissed) only while there are no screens to carry it.
void OpenGameAlert(CScreenManager* screens, CGameSystemPointers* bag, const std::string& title,
                   const std::string& message)
{
    CQuibsBaseScreen* alert = screens != nullptr
                                  ? GetScreenForParadigm("AlertScreen", CGlobalVariables::Instance()->uiParadigm, bag)
                                  : nullptr;
    if (alert == nullptr)
    {
        CCore::ShowMessageBox(message, title);
        return;
    }
    SAlertScreenData data(nullptr, title, message);
    screens->Load(alert, &data, -10.0f, Bitmask<unsigned int, eScreenFlags>());
}

// A match id from a link: letters, digits, "-", "_", and "/" between the segments of a web link.
bool IsAcceptableLinkMatchId(const std::string& id)
{
    if (id.empty() || id.size() > kMaxLinkMatchIdLength)
        return false;
    for (const char c : id)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '-' && c != '_' && c != '/')
            return false;
    }
    return true;
}

// Every power definition the content lists, read once at start: menus, the lobby and both sides
// of a match look them up by type. A pack without the list leaves them to be read on demand.
void LoadPowerDefinitions(CGameSystemPointers& bag)
{
    CPowerFactory* powers = bag.m_pPowerFactory;
    if (powers == nullptr || bag.m_pFileIO == nullptr)
        return;
    const std::string list = powers->m_Path + "CacheList.json";
    if (!bag.m_pFileIO->FileExists(list, bag.m_pFileIO->m_assetPolicy))
    {
        LOG_WARNING("%s is missing: power definitions are read when first asked for", list.c_str());
        return;
    }
    try
    {
        powers->RebuildCache();
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%s: %s", list.c_str(), error.what());
    }
}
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
    // The banner.
    ContentStepStarted(EContentStep::Banner);
    const CVersion version(m_iVersion);
    LOG_WARNING("\n=====================\n Game Info: %s %s %s \n=====================\n", m_sBundleId.c_str(),
                version.ConstructStrVersion().c_str(), kArchitecture);

    // This is the main thread.
    ContentStepStarted(EContentStep::MainThread);
    CCore::SetThreadName("MainThread");
    CCore::SetThreadID(THREAD_ID_MAIN);

    // The engine's switches, as the game's content expects them.
    ContentStepStarted(EContentStep::LegacyFeatures);
    LegacyFeatures::SetGuarded(LegacyFeatures::bUseLegacyTextObject, true);
    LegacyFeatures::SetGuarded(LegacyFeatures::bAssertOnAnimationDupTimeline, false);
    LegacyFeatures::SetGuarded(LegacyFeatures::bUseLegacyNetworking, true);
    LegacyFeatures::bUseSpriteInfoFallback = true;

    // The data hash, before the archive is opened as an archive.
    ContentStepStarted(EContentStep::DataHash);
    CGlobalRandom::Seed(static_cast<uint32_t>(GetClock().GetCalendarTime()));
    const std::string computedHash = CalculateDataHash();
    const std::string expectedHash = GetDataHash();
    const unsigned long long partialHash = CDataHash::Partial(computedHash, expectedHash);

    // The asset archive; without it there is no game.
    ContentStepStarted(EContentStep::AssetArchive);
    if (!m_pFileIO)
    {
        ReportLoadFailure("no file access");
        return false;
    }
    const std::string archivePath = m_pFileIO->GetPath(eFileLocation_Asset, CDataHash::kArchiveFile);
    if (!m_pFileIO->LoadArchive(archivePath, 0, eFileOpenMode_Read))
    {
        ReportLoadFailure(std::string("the archive ") + CDataHash::kArchiveFile + " did not open");
        return false;
    }
    m_pFileIO->m_assetPolicy.AddPath(CFilePolicy::ePolicyItem_Archive, archivePath);

    // The partial hash.
    ContentStepStarted(EContentStep::PartialHash);
    SetDataHashPartial(partialHash);
    REZodedudad::Instance()->SetKey("Build", StringHelper::Format("%llu", partialHash));

    // The engine's services, without real-time networking.
    ContentStepStarted(EContentStep::EngineServices);
    CApp::LoadContent(false);

    // No tap-stream interface exists on this platform.
    ContentStepStarted(EContentStep::TapStream);

    // Sprite sheets.
    ContentStepStarted(EContentStep::Sprites);
    SetupSprites();

    // The game's objects.
    ContentStepStarted(EContentStep::GameObjects);
    CGameSystemPointers::SGameObjects objects;
    objects.pPlayerProfile = std::make_unique<CPlayerProfileV1>();
    m_pAdManager = std::make_unique<C_AdManager>(this, m_pEventManager);
    objects.pAdManager = m_pAdManager.get();
    objects.pQuibManager = std::make_unique<CQuibManager>();
    objects.pWeaponTaskManager = std::make_unique<CWeaponTaskManager>();
    objects.pTowerManager = std::make_unique<CTowerManager>();
    objects.pRoundManager = std::make_unique<CRoundManager>();
    objects.pPathManager = std::make_unique<CPathManager>();
    objects.pAircraftManager = std::make_unique<CAircraftManager>();
    objects.pManualWeaponManager = std::make_unique<CManualWeaponManager>();
    objects.pTowerFactory = std::make_unique<CTowerFactory>(nullptr);
    objects.pWeaponFactory = std::make_unique<CWeaponFactory>(nullptr);
    objects.pQuibFactory = std::make_unique<CQuibFactory>(nullptr);
    objects.pQuibSetFactory = std::make_unique<CQuibSetFactory>();
    objects.pPowerFactory = std::make_unique<CPowerFactory>(nullptr);
    objects.pRoundFactory = std::make_unique<CRoundFactory>();
    objects.pUpgradeFactory = std::make_unique<CUpgradeFactory>();
    objects.pLabFactory = std::make_unique<CLabFactory>();
    objects.pRoomDataList = std::make_unique<CRoomDataList>();
    objects.pRuleSetDataList = std::make_unique<CRuleSetDataList>();
    m_pMassUserLookup = std::make_unique<BRMassUserLookup>();
    objects.pMassUserLookup = m_pMassUserLookup.get();
    m_pGiftingManager = std::make_unique<CGiftingManager>();
    objects.pGiftingManager = m_pGiftingManager.get();
    objects.pPremiumItemsManager = std::make_unique<CPremiumItemsManager>();
    objects.pConnectionInfoTracker = std::make_unique<CConnectionInfoTracker>();
    objects.pDisconnectHelper = std::make_unique<CDisconnectHelper>();
    objects.pChatSystemManager = std::make_unique<CChatSystemManager>(m_pEventManager);
    objects.pReplayManager = std::make_unique<Replays::CReplayManager>(m_pFileIO);
    objects.pTournamentSearch = std::make_unique<CTournamentSearch>();

    // The bag, with no matchmaking manager until real-time networking starts.
    ContentStepStarted(EContentStep::GamePointers);
    m_pGamePointers = std::make_unique<CGameSystemPointers>(*this, std::move(objects));
    CGameSystemPointers* bag = m_pGamePointers.get();
    // The application's bag deletes the event manager, after everything it holds is gone.
    bag->Own(bag->m_pEventManager, std::unique_ptr<CEventManager>(TakeEventManagerOwnership()));

    // Its later fields.
    ContentStepStarted(EContentStep::LaterPointers);
    bag->Own(bag->m_pBankData, std::make_unique<CBankData>(false));
    bag->Own(bag->m_pBankDataAlt, std::make_unique<CBankData>(true));
    for (CWeeklyAwardsDataList*& list : bag->m_pWeeklyAwards)
        bag->Own(list, std::make_unique<CWeeklyAwardsDataList>());
    bag->Own(bag->m_pTournamentService, std::make_unique<Tournament::CService>(bag));
    bag->Own(bag->m_pBattleCardDataList, std::make_unique<CBattleCardDataList>(bag));

    // Skins.
    ContentStepStarted(EContentStep::Skins);
    bag->Own(bag->m_pProjectileSkins, std::make_unique<CProjectileSkinDataList>());
    bag->m_pProjectileSkins->BuildFromFolderData(kProjectileSkinFolder, bag);
    bag->Own(bag->m_pTowerSkins, std::make_unique<CProjectileSkinDataList>());
    bag->m_pTowerSkins->BuildFromFolderData(kTowerSkinFolder, bag);
    bag->Own(bag->m_pProfileSkins, std::make_unique<CProfileSkinDataList>());
    bag->m_pProfileSkins->BuildFromFolderData(kProfileSkinFolder, bag);

    // The track list, and the hints and tips.
    ContentStepStarted(EContentStep::TrackList);
    bag->Own(bag->m_pTrackList, std::make_unique<CTrackList>());
    bag->m_pTrackList->ParseTracklistFile(m_pFileIO);
    CHintsManager::Instance()->SetGamePointers(bag);
    try
    {
        CHintsManager::Instance()->BuildCache();
    }
    catch (const std::runtime_error& error)
    {
        // A broken hints file leaves the tips read so far; the game goes on without the rest.
        LOG_ERROR("Assets/JSON/hints.json: %s", error.what());
    }

    // The application's tween sequencer.
    ContentStepStarted(EContentStep::TransitionHelper);
    m_pTransitionHelper = std::make_unique<CTransitionHelper>(m_pTransitions, "Application", m_pEventManager);

    // Canned chat.
    ContentStepStarted(EContentStep::CannedChat);
    auto cannedChat = std::make_unique<CCannedChatDataList>();
    cannedChat->BuildFromFolderData(kChatPackFolder, bag);
    bag->Own(bag->m_pCannedChatDataList, std::move(cannedChat));

    // The events panel.
    ContentStepStarted(EContentStep::EventsPanel);
    auto panels = std::make_unique<BREventsPanelManager>(*bag);
    panels->AddSupportedTextureSize(TEXTURE_SIZE_ULTRA, TEXTURE_SIZE_HIGH);
    panels->AddSupportedTextureSize(TEXTURE_SIZE_TABLET, TEXTURE_SIZE_HIGH);
    panels->AddSupportedTextureSize(TEXTURE_SIZE_HIGH, TEXTURE_SIZE_HIGH);
    panels->AddSupportedTextureSize(TEXTURE_SIZE_LOW, TEXTURE_SIZE_LOW);
    bag->Own(bag->m_pEventsPanelManager, std::move(panels));

    // Purchases paid for but not granted yet.
    ContentStepStarted(EContentStep::QueuedPurchases);
    if (m_pFileIO->FileExists(c_QueuedPurchasesFile, m_pFileIO->m_documentPolicy))
        decrypt_and_deserialize(m_pPurchaseQueue->Records(), m_pFileIO, c_QueuedPurchasesFile,
                                m_pFileIO->m_documentPolicy, true);

    // The profile's file, and what the managers load.
    ContentStepStarted(EContentStep::PlayerProfile);
    bag->m_pPlayerProfile->SetSaveFileName("Profile.save");
    m_pProfileTowerNames = std::make_unique<CProfileTowerNames>(bag->m_pTowerFactory);
    bag->m_pPlayerProfile->SetTowerNames(m_pProfileTowerNames.get());
    bag->Load();
    LoadPowerDefinitions(*bag);
    // The live profile is read before anything can save over the player's file.
    LoadLiveProfile();

    // The device's settings; a throttle of 0 (or none) becomes a fresh one from 1 to 100.
    ContentStepStarted(EContentStep::LocalSettings);
    LocalSettings localSettings;
    const bool settingsRead = LocalSettings::DoesLocalSettingsFileExist(m_pFileIO) &&
                              LocalSettings::ReadLocalSettingsFile(m_pFileIO, localSettings);
    uint32_t throttle = settingsRead ? localSettings.m_uAnalyticsThrottle : 0;
    if (throttle == 0)
        throttle = static_cast<uint32_t>(std::abs(CGlobalRandom::Rand()) % 100 + 1);
    CPlayerProfileV1::s_uiAnalyticsThrottle = throttle;

    // Analytics.
    ContentStepStarted(EContentStep::Analytics);
    bag->Own(bag->m_pAnalytics, std::make_unique<REZodedudad_Redshift>(m_pHttpRequestManager, m_pEventManager, true,
                                                                       throttle <= 100, true));
    bag->m_pAnalytics->Setup(KESH5_ANALYTICS_URL, "vornix", KESH5_ANALYTICS_KEY);
    bag->m_pAnalytics->AddDestination("framework", AnalyticsEventGroups::Server1);
    REZodedudad::Instance()->Add(bag->m_pAnalytics, KESH5_ANALYTICS_KEY, version, true);

    // "gameLoad".
    ContentStepStarted(EContentStep::GameLoadEvent);
    REZodedudadData gameLoad("gameLoad");
    gameLoad.AddPair("client_version",
                     StringHelper::Format("%s:%i", version.ConstructStrVersion().c_str(), m_iVersion));
    gameLoad.AddPair("platform", "Steam");
    gameLoad.AddPair("device", CCore::GetDeviceName());
    gameLoad.AddPair("device_id", REZodedudad::Instance()->GetNonZelkID());
    gameLoad.AddPair("ip_address", "");
    gameLoad.AddPair("os_language", CCore::GetLanguageCode());
    REZodedudad::Instance()->SendDataEvent(gameLoad, true, AnalyticsEventGroups::Global, kAnalyticsServers);

    // Fonts.
    ContentStepStarted(EContentStep::Fonts);
    SetupFonts();

    // The saturation shader.
    ContentStepStarted(EContentStep::SaturationShader);
    CRenderSystem::AddShader("saturation_default_alpha", "", "");

    // The store.
    ContentStepStarted(EContentStep::Store);
    if (m_pStoreInterface)
    {
        m_pStoreInterface->AddDelegate(this);
        m_pStoreInterface->Init("");
    }

    // The ad handler.
    ContentStepStarted(EContentStep::AdHandler);
    m_pAdHandler = std::make_unique<C_AdHandler>(bag);
    bag->m_pAdHandler = m_pAdHandler.get();

    // The application's own assets.
    ContentStepStarted(EContentStep::AssetBag);
    m_pAssetBag = std::make_shared<CAssetBag>(bag, "Kesh5");
    m_pAssetBag->StartUsing(CAssetBag::ASSET_FONT, kAppFont);
    m_pAssetBag->StartUsing(CAssetBag::ASSET_TEXTURE, "error");
    m_pAssetBag->StartUsing(CAssetBag::ASSET_TEXTURE, "shared_sheet");

    // Fonts fall back to a placeholder glyph; the timer graph.
    ContentStepStarted(EContentStep::TimerGraph);
    if (m_pFontManager)
    {
        m_pFontManager->SetCharacterFallbackEnabled(true);
        if (std::shared_ptr<CFont> font = m_pFontManager->GetFont(kAppFont))
        {
            m_pTimerGraph = std::make_unique<CTimerTrackerGraph>(font);
            m_pTimerTrackerGraph = m_pTimerGraph.get();
            if (m_pTimerTracker)
                m_pTimerTracker->AddListener(m_pTimerTrackerGraph);
        }
    }

    // The first screen.
    ContentStepStarted(EContentStep::FirstScreen);
    if (CQuibsBaseScreen* first = GetScreenForParadigm(m_sFirstScreen, CGlobalVariables::Instance()->uiParadigm, bag))
        m_pScreenManager->Load(first, m_pFirstScreenData.get(), -1.0f, Bitmask<unsigned int, eScreenFlags>());
    // From here the game's screens can carry a message: the system's box would stop every frame
    // until the player dismissed it.
    CStoreInterface::SetMessageHandler([this](const std::string& title, const std::string& message)
                                       { OpenGameAlert(m_pScreenManager, m_pGamePointers.get(), title, message); });
    // The local account's orders are approved in the game's own confirmation.
    m_pLocalPurchaseQuestion = std::make_unique<CLocalPurchaseQuestion>(m_pScreenManager, bag);
    m_pTextureManager->LoadTexture("tarn_splash", TEXTURE_LOAD_BLOCKING);

    // The special events, which make themselves the special-events list.
    ContentStepStarted(EContentStep::SpecialEvents);
    m_pSpecialEvents = std::make_unique<CVornixSpecialEvents>();

    // The application's events.
    ContentStepStarted(EContentStep::Observers);
    SubscribeObservers(m_pEventManager);

    // Downloaded images are read from their exact place in the cache (the texture manager's
    // downloaded textures); the cache is not put before the shipped assets, where any file in it
    // would shadow a game file of the same name.

    // The service layer's platform services.
    ContentStepStarted(EContentStep::ServicePlatform);
    br_set_http_interface(m_pHttpRequestManager);
    br_set_file_interface(m_pFileIO);
    br_set_texture_interface(m_pTextureManager);
    br_set_input_interface(m_pInput);

    // The online services.
    ContentStepStarted(EContentStep::OnlineServices);
    BRManager::GetManager()->Initialise(KESH5_APP_ID, KESH5_SKU_ID, KESH5_SIGNING_KEY, BRCLUSTER_LIVE, m_pFileIO,
                                        m_pTextureManager, m_pEventManager, GetPlatformId(), LoginCallback(bag));

    // Cloud files, then premium items.
    ContentStepStarted(EContentStep::CloudFilesAndCatalogue);
    BRFileClient::s_Instance.Initialise(m_pFileIO, m_pEventManager);
    bag->m_pPremiumItemsManager->Load();

    // The social network.
    ContentStepStarted(EContentStep::SocialNetwork);
    if (m_pSocialInterface)
    {
        m_pSocialInterface->Init(m_pHttpRequestManager, m_pFileIO, m_pTextureManager);
        m_pSocialInterface->m_fPictureSize = 100.0f;
        m_pSocialInterface->CreateSession(KESH5_SOCIAL_APP_ID,
                                          [this](int result) { OnCreateSocialSessionFinished(result); });
    }

    // Steam.
    ContentStepStarted(EContentStep::Steam);
    if (auto* steam = dynamic_cast<CSteamInterface*>(m_pAchievementInterface))
    {
        steam->Init();
        steam->SetApp(this);
        steam->AuthenticateUser(false);
        steam->AddDelegate(this);
    }

    // The social network among the private-game interfaces.
    ContentStepStarted(EContentStep::PrivateGameInterfaces);
    if (m_pPrivateGameManager && m_pSocialInterface)
        (*m_pPrivateGameManager)[PRIVATE_GAME_FACEBOOK] = m_pSocialInterface;

    // The session: the application's adaptor and the login services, then it opens (from the
    // cached token when there is one). Without a services address there is nothing to sign in
    // to, and the attempt would only report the platform's login as failed.
    ContentStepStarted(EContentStep::Session);
    BRSession* session = BRManager::GetManager()->GetSessionModule();
    session->SetAppInterface(new A_BRApplication(this));
    if (auto* steam = dynamic_cast<CSteamInterface*>(m_pAchievementInterface))
        session->AddServiceInterface(BRLOGIN_STEAM, new A_BRLoginViaSteam(steam, m_pEventManager));
    if (m_pSocialInterface && m_pSocialInterface->FacebookSupported())
        session->AddServiceInterface(BRLOGIN_FACEBOOK, new A_BRLoginViaFacebook(m_pSocialInterface, m_pEventManager));
    if (!BREndpoints::GetPublicFileBaseUrl(BRCLUSTER_LIVE).empty())
        session->Open(false, false, true);
    else
        LOG_WARNING("No services address is configured: the online session stays closed");

    // The server settings: the pack's fallback document arrives as the first settings, which
    // the first frame applies as it would apply settings that have just been downloaded.
    ContentStepStarted(EContentStep::ServerSettings);
    m_pServerSettings->SetArrived(LoadFallbackServerSettings());

    // The downloaded server settings, which replace the pack's once they arrive. Without a
    // services address there is nothing to download from, and every attempt would fail.
    if (!BREndpoints::GetPublicFileBaseUrl(BRCLUSTER_LIVE).empty())
    {
        const CVersion version(m_iVersion);
        BRSKUSettings::GetInstance()->Initialise(
            this, KESH5_APP_ID, KESH5_SKU_ID,
            MakeServerSettingsVersions(version.ConstructStrVersion(), version.ConstructStrVersionMajorMinor()),
            "Assets/JSON/", {});
    }
    else
        LOG_WARNING("No services address is configured: the pack's server settings are used");

    // The online mark's period, from the settings just read.
    ContentStepStarted(EContentStep::MarkOnlineInterval);
    m_pPresence->MarkInterval() = GetMarkOnlineTimerFromSettings();

    // A client on other data than it shipped with is reported once.
    ContentStepStarted(EContentStep::BundleError);
    if (computedHash != expectedHash)
    {
        REZodedudadData bundleError("bundleError");
        bundleError.AddPair("id", computedHash);
        bundleError.AddPair("platform", "Steam");
        bundleError.AddPair("device", CCore::GetDeviceName());
        bundleError.AddPair("device_id", REZodedudad::Instance()->GetNonZelkID());
        REZodedudad::Instance()->SendDataEvent(bundleError, true, AnalyticsEventGroups::Global, kAnalyticsServers);
    }

    // A fresh server time.
    ContentStepStarted(EContentStep::ServerTime);
    BRManager::GetManager()->FetchNewServerTime(true);

    // "DeviceInfo".
    ContentStepStarted(EContentStep::DeviceInfo);
    REZodedudadData deviceInfo("DeviceInfo");
    deviceInfo.AddPair("game", GetGameId());
    deviceInfo.AddPair("devicename", CCore::GetDeviceName());
    deviceInfo.AddPair("OSver", CCore::GetSystemVersion());
    deviceInfo.AddPair("lang", CCore::GetLanguageCode());
    deviceInfo.AddPair("appID", StringHelper::Format("%d", KESH5_APP_ID));
    deviceInfo.AddPair("skuID", StringHelper::Format("%d", KESH5_SKU_ID));
    REZodedudad::Instance()->SendDataEvent(deviceInfo, true, static_cast<AnalyticsEventGroups::Group>(6),
                                           kAnalyticsServers);

    // Rich presence's client id.
    ContentStepStarted(EContentStep::DiscordId);
    RichPresence::Instance()->SetDiscordId(KESH5_DISCORD_ID);

    // Done.
    return true;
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
        m_pEventManager->QueueEvent(new CInitialProfileLoadEvent());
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
        PostBackgroundNotifications(*profile);
}

void CKesh5Game::PostBackgroundNotifications(const CPlayerProfileV1& profile)
{
    const int64_t now = static_cast<int64_t>(GetClock().GetCalendarTime());
    const auto post = [](int64_t fireTime, const char* title, const char* body, int group, const char* id)
    {
        sPushNotification notification;
        notification.title = title;
        notification.body = body;
        notification.fireTime = fireTime;
        notification.soundFile = "GKInvite.wav";
        notification.number = 1;
        notification.group = group;
        notification.userData["ID"] = id;
        CNotificationManager::GetInstance()->PostLocalNotification(notification);
    };

    // Energy full again, only while it is below its cap.
    if (profile.m_uEnergy < profile.m_uEnergyCap)
    {
        const double recharge =
            profile.CalcEnergyRechargeRate() * static_cast<double>(profile.m_uEnergyCap - profile.m_uEnergy);
        post(profile.m_iEnergyRechargeBaseTime + static_cast<int64_t>(recharge), "Energy fully charged",
             "Time to shred some Quibs!", kNotificationGroupEnergy, "EnergyCharged");
    }
    // The reminders.
    post(now + kReminderAfterTwoDays, "Darts sharpened", "Ninjas assembled - Ready to Battle!",
         kNotificationGroupReminder, "Reminder48");
    post(now + kReminderAfterAWeek, "The Razevis grow restless", "Lead them to glorious Vornix victory!",
         kNotificationGroupReminder, "Reminder168");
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
    m_pScreenManager->Load(transition, &data, -20.0f, {});
    return true;
}

void CKesh5Game::UpdateEventsPanel()
{
    BREventsPanelManager* panels = m_pGamePointers ? m_pGamePointers->m_pEventsPanelManager : nullptr;
    const bool serverTimeKnown = BRManager::IsServerTimeAvailable();
    m_bEventsPanelAwaitsServerTime = !serverTimeKnown;

    // The live events' panels.
    if (panels && serverTimeKnown && CSpecialEvents::Get())
        panels->CreatePanelsFromEvents(*CSpecialEvents::Get());

    // The club starter pack's own panel, for a week from the first offer, until it is bought.
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (panels && serverTimeKnown && profile && m_pAdHandler)
    {
        const std::string& product = m_pAdHandler->m_sClubStarterPackProductId;
        if (!profile->IsFeaturePurchased(product) && profile->IsOfferSeen_Initial(product))
        {
            const int64_t firstSeen = profile->GetTimeLimitItemFirstSeen(product);
            const uint64_t start = firstSeen > 0 ? static_cast<uint64_t>(firstSeen) * 1000u : 0u;
            panels->AddPanel(product, product, m_pServerSettings->Applied().clubStarterPackEventBanner, "Store",
                             product, 0, start, start + kClubStarterPackPanelMs);
        }
    }

    // Its observers.
    if (m_pEventManager)
        m_pEventManager->SendEvent(new CSKUFieldUpdatedEvent("eventsPanel"));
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

void CKesh5Game::TearDownGame()
{
    m_pLoginHelper.reset();

    // A save that the one-save-per-second rule held back is written before the game goes.
    if (m_pGamePointers && m_pGamePointers->m_pPlayerProfile)
        m_pGamePointers->m_pPlayerProfile->FlushPendingSave(m_pFileIO);

    // The session outlives the game: the adaptors over the game's services go now, and the
    // service layer forgets the services content loading handed it.
    if (m_pGamePointers)
    {
        BRManager::GetManager()->GetSessionModule()->ReleaseInterfaces();
        BRSKUSettings::GetInstance()->ReleaseGameAccess(m_pFileIO);
        br_set_http_interface(nullptr);
        br_set_file_interface(nullptr);
        br_set_texture_interface(nullptr);
        br_set_input_interface(nullptr);
    }

    // Steam.
    if (CSteamInterface::IsSteamRunning())
        SteamAPI_Shutdown();

    // The delegates; what content loading never created is not touched.
    if (auto* steam = dynamic_cast<CSteamInterface*>(m_pAchievementInterface))
        steam->RemoveDelegate(this);
    if (m_pStoreInterface)
        m_pStoreInterface->RemoveDelegate(this);
    // The screens go below; messages from now on take the system's way again.
    CStoreInterface::SetMessageHandler(nullptr);
    m_pLocalPurchaseQuestion.reset();

    // Analytics hears that the application goes; the bag's destination leaves the facade
    // before the bag deletes it.
    REZodedudad::Instance()->AppDestroyed();
    if (m_pGamePointers && m_pGamePointers->m_pAnalytics)
        REZodedudad::Instance()->Remove(m_pGamePointers->m_pAnalytics);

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

bool CKesh5Game::HandleURI(const std::string& uri)
{
    // The parts of the link.
    const URI link(uri);
    const std::vector<std::string> segments = link.GetPathSegments();
    std::string action;
    std::string argument;

    // The game's own scheme: the action is the host.
    if (link.GetScheme() == "lumo")
    {
        action = link.GetHost();
        if (!segments.empty())
            argument = segments.front();
    }
    // The web form: the host is ignored, the rest of the path is the argument.
    else if (link.GetScheme() == "http" || link.GetScheme() == "https")
    {
        if (!segments.empty())
            action = segments.front();
        for (size_t i = 1; i < segments.size(); ++i)
            argument += (i > 1 ? "/" : "") + segments[i];
    }

    // Only a watch link with a match id acts; anything else is logged and left alone.
    if (action != "watch" || argument.empty())
    {
        LOG_WARNING("Ignoring a link that is not a watch link: %s", uri.c_str());
        return false;
    }
    // The id comes from outside the game, so it is checked before anything sees it.
    if (!IsAcceptableLinkMatchId(argument))
    {
        LOG_ERROR("Ignoring a watch link with a malformed match id: %s", uri.c_str());
        return false;
    }
    WatchMatchByID(argument, "DeepLink");
    return true;
}

void CKesh5Game::WatchMatchByID(std::string matchId, std::string source)
{
    if (!m_pEventManager)
    {
        LOG_ERROR("No event manager to ask for match %s", matchId.c_str());
        return;
    }
    m_pEventManager->QueueEvent(new CWatchMatchEvent(StringHelper::ToUpper(matchId), std::move(source)));
}
