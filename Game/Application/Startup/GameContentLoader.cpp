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
#include "Game/GameContext.h"
#include "Game/GameHooks.h"
#include "Game/Kesh5Game.h"
#include "Game/Analytics/GameAnalytics.h"
#include "Game/Application/Online/OnlineServicesLink.h"
#include "Game/Application/Online/OnlinePresence.h"
#include "Game/Application/Purchases/PurchaseQueue.h"
#include "Game/Application/Startup/GameServerSettings.h"
#include "Game/Application/Purchases/LocalPurchaseQuestion.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"

namespace
{
constexpr char kAppFont[] = "vudadure_20_black_stroke";

using Step = EContentStep;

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

CGameContentLoader::CGameContentLoader(const CGameContext& context, const SLoadedObjects& objects)
    : m_context(context), m_objects(objects)
{
}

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
    m_context.Hooks().ContentStepStarted(Step::Banner);
    const CVersion version(m_context.App().m_iVersion);
    LOG_WARNING("\n=====================\n Game Info: %s %s %s \n=====================\n",
                m_context.App().m_sBundleId.c_str(), version.ConstructStrVersion().c_str(), CKesh5Game::kArchitecture);

    // This is the main thread.
    m_context.Hooks().ContentStepStarted(Step::MainThread);
    CCore::SetThreadName("MainThread");
    CCore::SetThreadID(THREAD_ID_MAIN);

    // The engine's switches, as the game's content expects them.
    m_context.Hooks().ContentStepStarted(Step::LegacyFeatures);
    LegacyFeatures::SetGuarded(LegacyFeatures::bUseLegacyTextObject, true);
    LegacyFeatures::SetGuarded(LegacyFeatures::bAssertOnAnimationDupTimeline, false);
    LegacyFeatures::SetGuarded(LegacyFeatures::bUseLegacyNetworking, true);
    LegacyFeatures::bUseSpriteInfoFallback = true;
}

bool CGameContentLoader::OpenAssetArchive()
{
    // The data hash, before the archive is opened as an archive.
    m_context.Hooks().ContentStepStarted(Step::DataHash);
    // Started in the same second, two programs on one machine would otherwise draw alike, and each
    // quick match would open or search just as the other's does.
    CGlobalRandom::Seed(
        CGlobalRandom::StartSeed(static_cast<uint64_t>(GetClock().GetCalendarTime()),
                                 static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()),
                                 static_cast<uint64_t>(::getpid())));
    m_sComputedHash = CDataHash::Calculate(m_context.Engine().m_pFileIO, CDataHash::BuildSalts());
    m_sExpectedHash = CDataHash::GetExpected(m_context.Engine().m_pFileIO);
    const unsigned long long partialHash = CDataHash::Partial(m_sComputedHash, m_sExpectedHash);

    // The asset archive; without it there is no game.
    m_context.Hooks().ContentStepStarted(Step::AssetArchive);
    CBaseFileIO* fileIO = m_context.Engine().m_pFileIO;
    if (!fileIO)
    {
        m_context.Hooks().ReportLoadFailure("no file access");
        return false;
    }
    const std::string archivePath = fileIO->GetPath(eFileLocation_Asset, CDataHash::kArchiveFile);
    if (!fileIO->LoadArchive(archivePath, 0, eFileOpenMode_Read))
    {
        m_context.Hooks().ReportLoadFailure(std::string("the archive ") + CDataHash::kArchiveFile + " did not open");
        return false;
    }
    fileIO->m_assetPolicy.AddPath(CFilePolicy::ePolicyItem_Archive, archivePath);

    // The partial hash.
    m_context.Hooks().ContentStepStarted(Step::PartialHash);
    SetDataHashPartial(partialHash);
    REZodedudad::Instance()->SetKey("Build", StringHelper::Format("%llu", partialHash));
    return true;
}

void CGameContentLoader::StartEngine()
{
    // The engine's services, without real-time networking.
    m_context.Hooks().ContentStepStarted(Step::EngineServices);
    m_context.App().CApp::LoadContent(false);

    // No tap-stream interface exists on this platform.
    m_context.Hooks().ContentStepStarted(Step::TapStream);

    // Sprite sheets.
    m_context.Hooks().ContentStepStarted(Step::Sprites);
    m_context.App().SetupSprites();
}

void CGameContentLoader::BuildGameBag()
{
    // The game's objects.
    m_context.Hooks().ContentStepStarted(Step::GameObjects);
    CGameBagBuilder builder(m_context, m_objects);
    builder.MakeObjects();

    // The bag.
    m_context.Hooks().ContentStepStarted(Step::GamePointers);
    builder.MakeBag();

    // Its later fields.
    m_context.Hooks().ContentStepStarted(Step::LaterPointers);
    builder.AddLaterLists();

    // Skins.
    m_context.Hooks().ContentStepStarted(Step::Skins);
    builder.LoadSkins();

    // The track list, and the hints and tips.
    m_context.Hooks().ContentStepStarted(Step::TrackList);
    builder.LoadTrackListAndHints();

    // The application's tween sequencer.
    m_context.Hooks().ContentStepStarted(Step::TransitionHelper);
    m_objects.transitionHelper = std::make_unique<CTransitionHelper>(m_context.Engine().m_pTransitions, "Application",
                                                                     m_context.Engine().m_pEventManager);

    // Canned chat.
    m_context.Hooks().ContentStepStarted(Step::CannedChat);
    builder.LoadCannedChat();

    // The events panel.
    m_context.Hooks().ContentStepStarted(Step::EventsPanel);
    builder.AddEventsPanelManager();

    // Purchases paid for but not granted yet.
    m_context.Hooks().ContentStepStarted(Step::QueuedPurchases);
    CBaseFileIO* fileIO = m_context.Engine().m_pFileIO;
    if (fileIO->FileExists(c_QueuedPurchasesFile, fileIO->m_documentPolicy))
        decrypt_and_deserialize(m_context.PurchaseQueue().Records(), fileIO, c_QueuedPurchasesFile,
                                fileIO->m_documentPolicy, true);

    // The profile's file, and what the managers load.
    m_context.Hooks().ContentStepStarted(Step::PlayerProfile);
    builder.LoadPlayerProfile();
}

void CGameContentLoader::StartAnalytics()
{
    // The device's settings.
    m_context.Hooks().ContentStepStarted(Step::LocalSettings);
    m_objects.analytics.ReadThrottle();

    // Analytics.
    m_context.Hooks().ContentStepStarted(Step::Analytics);
    m_objects.analytics.AddDestination();

    // "gameLoad".
    m_context.Hooks().ContentStepStarted(Step::GameLoadEvent);
    m_objects.analytics.SendGameLoad();
}

void CGameContentLoader::PrepareDrawing()
{
    // Fonts.
    m_context.Hooks().ContentStepStarted(Step::Fonts);
    m_context.App().SetupFonts();

    // The saturation shader.
    m_context.Hooks().ContentStepStarted(Step::SaturationShader);
    CRenderSystem::AddShader("saturation_default_alpha", "", "");
}

void CGameContentLoader::ConnectStoreAndAds()
{
    // The store.
    m_context.Hooks().ContentStepStarted(Step::Store);
    if (m_context.Engine().m_pStoreInterface)
    {
        m_context.Engine().m_pStoreInterface->AddDelegate(&m_objects.storeDelegate);
        m_context.Engine().m_pStoreInterface->Init("");
    }

    // The ad handler.
    m_context.Hooks().ContentStepStarted(Step::AdHandler);
    CGameSystemPointers* bag = m_objects.bag.get();
    m_objects.adHandler = std::make_unique<C_AdHandler>(bag);
    bag->m_pAdHandler = m_objects.adHandler.get();
}

void CGameContentLoader::HoldApplicationAssets()
{
    // The application's own assets.
    m_context.Hooks().ContentStepStarted(Step::AssetBag);
    m_objects.assetBag = std::make_shared<CAssetBag>(m_objects.bag.get(), "Kesh5");
    m_objects.assetBag->StartUsing(CAssetBag::ASSET_FONT, kAppFont);
    m_objects.assetBag->StartUsing(CAssetBag::ASSET_TEXTURE, "error");
    m_objects.assetBag->StartUsing(CAssetBag::ASSET_TEXTURE, "shared_sheet");

    // Fonts fall back to a placeholder glyph; the timer graph.
    m_context.Hooks().ContentStepStarted(Step::TimerGraph);
    CFontManager* fonts = m_context.Engine().m_pFontManager;
    if (!fonts)
        return;
    fonts->SetCharacterFallbackEnabled(true);
    std::shared_ptr<CFont> font = fonts->GetFont(kAppFont);
    if (!font)
        return;
    m_objects.timerGraph = std::make_unique<CTimerTrackerGraph>(font);
    m_context.App().m_pTimerTrackerGraph = m_objects.timerGraph.get();
    if (m_context.App().m_pTimerTracker)
        m_context.App().m_pTimerTracker->AddListener(m_context.App().m_pTimerTrackerGraph);
}

void CGameContentLoader::OpenFirstScreen()
{
    m_context.Hooks().ContentStepStarted(Step::FirstScreen);
    CGameSystemPointers* bag = m_objects.bag.get();
    CScreenManager* screens = m_context.Engine().m_pScreenManager;
    if (CQuibsBaseScreen* first =
            GetScreenForParadigm(m_objects.firstScreen, CGlobalVariables::Instance()->uiParadigm, bag))
        screens->Load(first, m_objects.firstScreenData.get(), -1.0f, Bitmask<unsigned int, eScreenFlags>());
    // From here the game's screens can carry a message: the system's box would stop every frame
    // until the player dismissed it.
    CStoreInterface::SetMessageHandler(
        [context = &m_context](const std::string& title, const std::string& message)
        { OpenGameAlert(context->Engine().m_pScreenManager, context->Bag(), title, message); });
    // The local account's orders are approved in the game's own confirmation.
    m_objects.localPurchaseQuestion = std::make_unique<CLocalPurchaseQuestion>(screens, bag);
    m_context.Engine().m_pTextureManager->LoadTexture("tarn_splash", TEXTURE_LOAD_BLOCKING);
}

void CGameContentLoader::StartApplicationParts()
{
    // The special events, which make themselves the special-events list.
    m_context.Hooks().ContentStepStarted(Step::SpecialEvents);
    m_objects.specialEvents = std::make_unique<CVornixSpecialEvents>();

    // The application's events.
    m_context.Hooks().ContentStepStarted(Step::Observers);
    m_context.Hooks().SubscribeObservers(m_context.Engine().m_pEventManager);

    // Downloaded images are read from their exact place in the cache (the texture manager's
    // downloaded textures); the cache is not put before the shipped assets, where any file in it
    // would shadow a game file of the same name.
}

void CGameContentLoader::StartOnlineServices()
{
    COnlineServicesLink& link = m_objects.onlineLink;

    // The service layer's platform services.
    m_context.Hooks().ContentStepStarted(Step::ServicePlatform);
    link.HandPlatformServices();

    // The online services.
    m_context.Hooks().ContentStepStarted(Step::OnlineServices);
    link.StartOnlineServices();

    // Cloud files, then premium items.
    m_context.Hooks().ContentStepStarted(Step::CloudFilesAndCatalogue);
    link.StartCloudFiles();

    // The social network.
    m_context.Hooks().ContentStepStarted(Step::SocialNetwork);
    link.StartSocialNetwork();

    // Steam.
    m_context.Hooks().ContentStepStarted(Step::Steam);
    link.StartSteam();

    // The social network among the private-game interfaces.
    m_context.Hooks().ContentStepStarted(Step::PrivateGameInterfaces);
    link.ListPrivateGameInterfaces();

    // The session: the application's adaptor and the login services, then it opens.
    m_context.Hooks().ContentStepStarted(Step::Session);
    link.OpenSession();
}

void CGameContentLoader::ApplyServerSettings()
{
    // The pack's fallback document arrives as the first settings, which the first frame applies
    // as it would apply settings that have just been downloaded.
    m_context.Hooks().ContentStepStarted(Step::ServerSettings);
    m_context.ServerSettings().SetArrived(m_context.ServerSettings().LoadFallbackServerSettings());

    // The downloaded server settings, which replace the pack's once they arrive. Without a
    // services address there is nothing to download from, and every attempt would fail.
    if (!BREndpoints::GetPublicFileBaseUrl(BRCLUSTER_LIVE).empty())
    {
        const CVersion version(m_context.App().m_iVersion);
        BRSKUSettings::GetInstance()->Initialise(
            &m_context.Engine(), KESH5_APP_ID, KESH5_SKU_ID,
            CKesh5Game::MakeServerSettingsVersions(version.ConstructStrVersion(),
                                                   version.ConstructStrVersionMajorMinor()),
            "Assets/JSON/", {});
    }
    else
        LOG_WARNING("No services address is configured: the pack's server settings are used");

    // The online mark's period, from the settings just read.
    m_context.Hooks().ContentStepStarted(Step::MarkOnlineInterval);
    m_context.Presence().MarkInterval() = m_context.ServerSettings().GetMarkOnlineTimerFromSettings();
}

void CGameContentLoader::SendStartReports()
{
    // A client on other data than it shipped with is reported once.
    m_context.Hooks().ContentStepStarted(Step::BundleError);
    m_objects.analytics.SendBundleError(m_sComputedHash, m_sExpectedHash);

    // A fresh server time.
    m_context.Hooks().ContentStepStarted(Step::ServerTime);
    BRManager::GetManager()->FetchNewServerTime(true);

    // "DeviceInfo".
    m_context.Hooks().ContentStepStarted(Step::DeviceInfo);
    m_objects.analytics.SendDeviceInfo();

    // Rich presence's client id.
    m_context.Hooks().ContentStepStarted(Step::DiscordId);
    RichPresence::Instance()->SetDiscordId(KESH5_DISCORD_ID);
}
