#include "Game/Application/Startup/GameContentLoader.h"

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "BuildInfo.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Debug/TimerTracker.h"
#include "Framework/NewFramework/Debug/TimerTrackerGraph.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/RichPresence/RichPresence.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Utilities/Version.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Application/Startup/DataHash.h"
#include "Game/Application/Startup/GameBagBuilder.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Application/Purchases/LocalPurchaseQuestion.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"

namespace
{
constexpr char kAppFont[] = "vudadure_20_black_stroke";

using Step = CKesh5Game::EContentStep;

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
    screens->LoadWithData(alert, data, -10.0f, Bitmask<unsigned int, eScreenFlags>());
}
} // namespace

CGameContentLoader::CGameContentLoader(CKesh5Game& game) : m_game(game) {}

bool CGameContentLoader::Run()
{
    PrepareRun();
    if (!OpenAssetArchive())
        return false;
    StartEngine();
    BuildGameBag();
    StartAnalytics();
    PrepareDrawing();
    ConnectStoreAndAds();
    HoldApplicationAssets();
    OpenFirstScreen();
    StartApplicationParts();
    StartOnlineServices();
    ApplyServerSettings();
    SendStartReports();
    return true;
}

void CGameContentLoader::PrepareRun()
{
    // The banner.
    m_game.ContentStepStarted(Step::Banner);
    const CVersion version(m_game.m_iVersion);
    LOG_WARNING("\n=====================\n Game Info: %s %s %s \n=====================\n", m_game.m_sBundleId.c_str(),
                version.ConstructStrVersion().c_str(), CKesh5Game::kArchitecture);

    // This is the main thread.
    m_game.ContentStepStarted(Step::MainThread);
    CCore::SetThreadName("MainThread");
    CCore::SetThreadID(THREAD_ID_MAIN);

    // The engine's switches, as the game's content expects them.
    m_game.ContentStepStarted(Step::LegacyFeatures);
    LegacyFeatures::SetGuarded(LegacyFeatures::bUseLegacyTextObject, true);
    LegacyFeatures::SetGuarded(LegacyFeatures::bAssertOnAnimationDupTimeline, false);
    LegacyFeatures::SetGuarded(LegacyFeatures::bUseLegacyNetworking, true);
    LegacyFeatures::bUseSpriteInfoFallback = true;
}

bool CGameContentLoader::OpenAssetArchive()
{
    // The data hash, before the archive is opened as an archive.
    m_game.ContentStepStarted(Step::DataHash);
    // Started in the same second, two programs on one machine would otherwise draw alike, and each
    // quick match would open or search just as the other's does.
    CGlobalRandom::Seed(
        CGlobalRandom::StartSeed(static_cast<uint64_t>(GetClock().GetCalendarTime()),
                                 static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()),
                                 static_cast<uint64_t>(::getpid())));
    m_sComputedHash = m_game.CalculateDataHash();
    m_sExpectedHash = m_game.GetDataHash();
    const unsigned long long partialHash = CDataHash::Partial(m_sComputedHash, m_sExpectedHash);

    // The asset archive; without it there is no game.
    m_game.ContentStepStarted(Step::AssetArchive);
    CBaseFileIO* fileIO = m_game.m_pFileIO;
    if (!fileIO)
    {
        m_game.ReportLoadFailure("no file access");
        return false;
    }
    const std::string archivePath = fileIO->GetPath(eFileLocation_Asset, CDataHash::kArchiveFile);
    if (!fileIO->LoadArchive(archivePath, 0, eFileOpenMode_Read))
    {
        m_game.ReportLoadFailure(std::string("the archive ") + CDataHash::kArchiveFile + " did not open");
        return false;
    }
    fileIO->m_assetPolicy.AddPath(CFilePolicy::ePolicyItem_Archive, archivePath);

    // The partial hash.
    m_game.ContentStepStarted(Step::PartialHash);
    SetDataHashPartial(partialHash);
    REZodedudad::Instance()->SetKey("Build", StringHelper::Format("%llu", partialHash));
    return true;
}

void CGameContentLoader::StartEngine()
{
    // The engine's services, without real-time networking.
    m_game.ContentStepStarted(Step::EngineServices);
    m_game.CApp::LoadContent(false);

    // No tap-stream interface exists on this platform.
    m_game.ContentStepStarted(Step::TapStream);

    // Sprite sheets.
    m_game.ContentStepStarted(Step::Sprites);
    m_game.SetupSprites();
}

void CGameContentLoader::BuildGameBag()
{
    // The game's objects.
    m_game.ContentStepStarted(Step::GameObjects);
    CGameBagBuilder builder(m_game);
    builder.MakeObjects();

    // The bag.
    m_game.ContentStepStarted(Step::GamePointers);
    builder.MakeBag();

    // Its later fields.
    m_game.ContentStepStarted(Step::LaterPointers);
    builder.AddLaterLists();

    // Skins.
    m_game.ContentStepStarted(Step::Skins);
    builder.LoadSkins();

    // The track list, and the hints and tips.
    m_game.ContentStepStarted(Step::TrackList);
    builder.LoadTrackListAndHints();

    // The application's tween sequencer.
    m_game.ContentStepStarted(Step::TransitionHelper);
    m_game.m_pTransitionHelper =
        std::make_unique<CTransitionHelper>(m_game.m_pTransitions, "Application", m_game.m_pEventManager);

    // Canned chat.
    m_game.ContentStepStarted(Step::CannedChat);
    builder.LoadCannedChat();

    // The events panel.
    m_game.ContentStepStarted(Step::EventsPanel);
    builder.AddEventsPanelManager();

    // Purchases paid for but not granted yet.
    m_game.ContentStepStarted(Step::QueuedPurchases);
    CBaseFileIO* fileIO = m_game.m_pFileIO;
    if (fileIO->FileExists(c_QueuedPurchasesFile, fileIO->m_documentPolicy))
        decrypt_and_deserialize(m_game.m_pPurchaseQueue->Records(), fileIO, c_QueuedPurchasesFile,
                                fileIO->m_documentPolicy, true);

    // The profile's file, and what the managers load.
    m_game.ContentStepStarted(Step::PlayerProfile);
    builder.LoadPlayerProfile();
}

void CGameContentLoader::StartAnalytics()
{
    // The device's settings.
    m_game.ContentStepStarted(Step::LocalSettings);
    m_game.m_pGameAnalytics->ReadThrottle();

    // Analytics.
    m_game.ContentStepStarted(Step::Analytics);
    m_game.m_pGameAnalytics->AddDestination();

    // "gameLoad".
    m_game.ContentStepStarted(Step::GameLoadEvent);
    m_game.m_pGameAnalytics->SendGameLoad();
}

void CGameContentLoader::PrepareDrawing()
{
    // Fonts.
    m_game.ContentStepStarted(Step::Fonts);
    m_game.SetupFonts();

    // The saturation shader.
    m_game.ContentStepStarted(Step::SaturationShader);
    CRenderSystem::AddShader("saturation_default_alpha", "", "");
}

void CGameContentLoader::ConnectStoreAndAds()
{
    // The store.
    m_game.ContentStepStarted(Step::Store);
    if (m_game.m_pStoreInterface)
    {
        m_game.m_pStoreInterface->AddDelegate(&m_game);
        m_game.m_pStoreInterface->Init("");
    }

    // The ad handler.
    m_game.ContentStepStarted(Step::AdHandler);
    CGameSystemPointers* bag = m_game.m_pGamePointers.get();
    m_game.m_pAdHandler = std::make_unique<C_AdHandler>(bag);
    bag->m_pAdHandler = m_game.m_pAdHandler.get();
}

void CGameContentLoader::HoldApplicationAssets()
{
    // The application's own assets.
    m_game.ContentStepStarted(Step::AssetBag);
    m_game.m_pAssetBag = std::make_shared<CAssetBag>(m_game.m_pGamePointers.get(), "Kesh5");
    m_game.m_pAssetBag->StartUsing(CAssetBag::ASSET_FONT, kAppFont);
    m_game.m_pAssetBag->StartUsing(CAssetBag::ASSET_TEXTURE, "error");
    m_game.m_pAssetBag->StartUsing(CAssetBag::ASSET_TEXTURE, "shared_sheet");

    // Fonts fall back to a placeholder glyph; the timer graph.
    m_game.ContentStepStarted(Step::TimerGraph);
    CFontManager* fonts = m_game.m_pFontManager;
    if (!fonts)
        return;
    fonts->SetCharacterFallbackEnabled(true);
    std::shared_ptr<CFont> font = fonts->GetFont(kAppFont);
    if (!font)
        return;
    m_game.m_pTimerGraph = std::make_unique<CTimerTrackerGraph>(font);
    m_game.m_pTimerTrackerGraph = m_game.m_pTimerGraph.get();
    if (m_game.m_pTimerTracker)
        m_game.m_pTimerTracker->AddListener(m_game.m_pTimerTrackerGraph);
}

void CGameContentLoader::OpenFirstScreen()
{
    m_game.ContentStepStarted(Step::FirstScreen);
    CGameSystemPointers* bag = m_game.m_pGamePointers.get();
    CScreenManager* screens = m_game.m_pScreenManager;
    if (CQuibsBaseScreen* first =
            GetScreenForParadigm(m_game.m_sFirstScreen, CGlobalVariables::Instance()->uiParadigm, bag))
        screens->Load(first, m_game.m_pFirstScreenData.get(), -1.0f, Bitmask<unsigned int, eScreenFlags>());
    // From here the game's screens can carry a message: the system's box would stop every frame
    // until the player dismissed it.
    CStoreInterface::SetMessageHandler(
        [game = &m_game](const std::string& title, const std::string& message)
        { OpenGameAlert(game->m_pScreenManager, game->m_pGamePointers.get(), title, message); });
    // The local account's orders are approved in the game's own confirmation.
    m_game.m_pLocalPurchaseQuestion = std::make_unique<CLocalPurchaseQuestion>(screens, bag);
    m_game.m_pTextureManager->LoadTexture("tarn_splash", TEXTURE_LOAD_BLOCKING);
}

void CGameContentLoader::StartApplicationParts()
{
    // The special events, which make themselves the special-events list.
    m_game.ContentStepStarted(Step::SpecialEvents);
    m_game.m_pSpecialEvents = std::make_unique<CVornixSpecialEvents>();

    // The application's events.
    m_game.ContentStepStarted(Step::Observers);
    m_game.SubscribeObservers(m_game.m_pEventManager);

    // Downloaded images are read from their exact place in the cache (the texture manager's
    // downloaded textures); the cache is not put before the shipped assets, where any file in it
    // would shadow a game file of the same name.
}

void CGameContentLoader::StartOnlineServices()
{
    COnlineServicesLink& link = *m_game.m_pOnlineLink;

    // The service layer's platform services.
    m_game.ContentStepStarted(Step::ServicePlatform);
    link.HandPlatformServices();

    // The online services.
    m_game.ContentStepStarted(Step::OnlineServices);
    link.StartOnlineServices();

    // Cloud files, then premium items.
    m_game.ContentStepStarted(Step::CloudFilesAndCatalogue);
    link.StartCloudFiles();

    // The social network.
    m_game.ContentStepStarted(Step::SocialNetwork);
    link.StartSocialNetwork();

    // Steam.
    m_game.ContentStepStarted(Step::Steam);
    link.StartSteam();

    // The social network among the private-game interfaces.
    m_game.ContentStepStarted(Step::PrivateGameInterfaces);
    link.ListPrivateGameInterfaces();

    // The session: the application's adaptor and the login services, then it opens.
    m_game.ContentStepStarted(Step::Session);
    link.OpenSession();
}

void CGameContentLoader::ApplyServerSettings()
{
    // The pack's fallback document arrives as the first settings, which the first frame applies
    // as it would apply settings that have just been downloaded.
    m_game.ContentStepStarted(Step::ServerSettings);
    m_game.m_pServerSettings->SetArrived(m_game.LoadFallbackServerSettings());

    // The downloaded server settings, which replace the pack's once they arrive. Without a
    // services address there is nothing to download from, and every attempt would fail.
    if (!BREndpoints::GetPublicFileBaseUrl(BRCLUSTER_LIVE).empty())
    {
        const CVersion version(m_game.m_iVersion);
        BRSKUSettings::GetInstance()->Initialise(
            &m_game, KESH5_APP_ID, KESH5_SKU_ID,
            CKesh5Game::MakeServerSettingsVersions(version.ConstructStrVersion(),
                                                   version.ConstructStrVersionMajorMinor()),
            "Assets/JSON/", {});
    }
    else
        LOG_WARNING("No services address is configured: the pack's server settings are used");

    // The online mark's period, from the settings just read.
    m_game.ContentStepStarted(Step::MarkOnlineInterval);
    m_game.m_pPresence->MarkInterval() = m_game.GetMarkOnlineTimerFromSettings();
}

void CGameContentLoader::SendStartReports()
{
    // A client on other data than it shipped with is reported once.
    m_game.ContentStepStarted(Step::BundleError);
    m_game.m_pGameAnalytics->SendBundleError(m_sComputedHash, m_sExpectedHash);

    // A fresh server time.
    m_game.ContentStepStarted(Step::ServerTime);
    BRManager::GetManager()->FetchNewServerTime(true);

    // "DeviceInfo".
    m_game.ContentStepStarted(Step::DeviceInfo);
    m_game.m_pGameAnalytics->SendDeviceInfo();

    // Rich presence's client id.
    m_game.ContentStepStarted(Step::DiscordId);
    RichPresence::Instance()->SetDiscordId(KESH5_DISCORD_ID);
}
