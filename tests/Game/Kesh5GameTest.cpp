// The game's application object started without a window over the shipped pack, and over a pack
// without its archive.
#include "Game/Kesh5Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/AppServiceFactory.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoaderListener.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/HeadlessPlatformSystem.h"
#include "Framework/NewFramework/Platform/NotificationManager.h"
#include "Framework/NewFramework/Serialization/ArchiveUtilities.h"
#include "Framework/NewFramework/Serialization/JSONArchive.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Factories/CannedChatDataList.h"
#include "Game/Factories/ProjectileSkinDataList.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Managers/HintsManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Settings/LocalSettings.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedClock.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

namespace fs = std::filesystem;

namespace
{
// Textures decode but nothing goes to a graphics card.
class CNoUpload : public ITextureLoaderListener
{
public:
    void TextureEvent(eTextureLoaderEvent, CTexture*) override {}
};

class CHeadlessFactory : public CAppServiceFactory
{
public:
    std::unique_ptr<ITextureLoaderListener> CreateTextureUploadListener() override
    {
        return std::make_unique<CNoUpload>();
    }
};

// The game as the platform would start it, without a window or render thread.
class CHeadlessGame : public CKesh5Game
{
public:
    CHeadlessGame() : CKesh5Game(std::make_unique<CHeadlessFactory>())
    {
        m_iVersion = 100;
        m_sBundleId = "kesh5";
        m_sPlatformName = "osx";
    }
};

// Keeps the alerts shown to the player.
class CAlertRecorder : public CHeadlessPlatformSystem
{
public:
    void ShowMessageBox(const std::string& title, const std::string& message, const std::string&) override
    {
        alerts.push_back(title + ": " + message);
    }
    std::vector<std::string> alerts;
};

class Kesh5GameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CCore::SetPlatformSystem(&platform);
        CGlobalVariables::Instance()->uiParadigm = UIParadigm_Tablet;
        CGlobalVariables::Instance()->deviceScale = DeviceScale_Tablet;
    }
    void TearDown() override
    {
        // A test's own clock is gone by now: the resets below read the time.
        SetClock(nullptr);
        game.reset();
        CHintsManager::DestroyInstance();
        C_GameMusicManager::DestroyInstance();
        C_GameSFXManager::DestroyInstance();
        BRManager::ResetForTests();
        REZodedudad::DestroyInstance();
        CRenderManager::DestroySingleton();
        CRenderQueue::DestroySingleton();
        CRenderSystem::m_bFlags = false;
        CGlobalVariables::DestroyInstance();
        LegacyFeatures::ResetForTests();
        SetDataHashPartial(0);
        CPlayerProfileV1::s_uiAnalyticsThrottle = 0;
        CCore::ResetForTests();
        CCore::SetPlatformSystem(nullptr);
        CNotificationManager::ResetForTests();
        SetClock(nullptr);
        // After the clock: a fresh settings client reads the time.
        BRSKUSettings::ResetForTests();
        BRFileClient::ResetForTests();
        CLogging::DestroySingleton();
    }

    // Starts the game over the pack at `root` as the platform does, without rendering.
    bool Start(const std::string& root)
    {
        CScopedEnv resources("KESH5_RESOURCES", root.c_str());
        game = std::make_unique<CHeadlessGame>();
        game->PreRenderInit();
        return game->LoadContent();
    }

    // Ends the game as the platform does at quit.
    void Quit()
    {
        game->ApplicationWillTerminate();
        game->ReleaseServices();
        game.reset();
        // The process-wide clients hold the ended game's file access; a restart sets them up anew.
        BRSKUSettings::ResetForTests();
        BRFileClient::ResetForTests();
    }

    static std::vector<std::string> Errors(const std::vector<std::string>& lines)
    {
        std::vector<std::string> errors;
        for (const std::string& line : lines)
        {
            if (line.rfind(">> ", 0) == 0)
                errors.push_back(line);
        }
        return errors;
    }

    // Writes the device's local settings file in the player's documents.
    void WriteLocalSettings(const LocalSettings& settings)
    {
        std::string stored;
        ASSERT_TRUE((encrypt_and_serialize<JSONArchive>(settings, stored)));
        std::unique_ptr<IFile> file(
            game->m_pFileIO->OpenFile(c_LocalSettingsFile, game->m_pFileIO->m_documentPolicy, eFileOpenMode_Write));
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->WriteString(stored, IFile::eWriteSync_Force));
    }

    CAlertRecorder platform;
    std::unique_ptr<CHeadlessGame> game;
};
} // namespace

TEST_F(Kesh5GameTest, StartsOverTheShippedPackAndReachesTheFirstScreenWithoutErrors)
{
    CCaptureLog log;
    ASSERT_TRUE(Start(KESH5_RESOURCE_DIR));

    CGameSystemPointers* bag = game->GetGamePointers();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->m_pMatchmakingManager, nullptr);
    EXPECT_EQ(bag->m_pEventManager, game->m_pEventManager);
    EXPECT_NE(bag->m_pTrackList, nullptr);
    EXPECT_TRUE(bag->m_pProjectileSkins->IsCacheBuilt());
    EXPECT_TRUE(bag->m_pCannedChatDataList->IsCacheBuilt());
    EXPECT_EQ(bag->m_pPlayerProfile->GetSaveFileName(), "Profile.save");
    ASSERT_NE(game->m_pScreenManager, nullptr);
    EXPECT_NE(game->m_pScreenManager->GetScreenRecursive("TQSplashScreen"), nullptr);
    EXPECT_TRUE(log.HasLineEndingWith("Reached the first screen: TQSplashScreen"));
    // The build's digest matches its archive.
    EXPECT_EQ(GetDataHashPartial(), 0u);
    EXPECT_EQ(game->CalculateDataHash(), game->GetDataHash());
    // The sound tables of the splash screen loaded whole.
    EXPECT_TRUE(C_GameSFXManager::Instance()->IsLoaded());
    // A first-time device gets an analytics sampling number from 1 to 100.
    EXPECT_GE(CPlayerProfileV1::s_uiAnalyticsThrottle, 1u);
    EXPECT_LE(CPlayerProfileV1::s_uiAnalyticsThrottle, 100u);

    // A few frames run.
    for (int frame = 0; frame < 3; ++frame)
    {
        game->StartFrame();
        game->DrawView();
        game->EndFrame();
    }
    Quit();
    EXPECT_TRUE(Errors(log.lines).empty()) << Errors(log.lines).front();
    EXPECT_TRUE(platform.alerts.empty());
}

TEST_F(Kesh5GameTest, AStoreMessageWhileTheGameRunsOpensTheGamesAlertAndTheFramesGoOn)
{
    const std::string offline = "An Internet Connection is required. Please Connect and try again.";
    CManualClock clock(0.0, 1700000000);
    const CScopedClock scopedClock(clock);
    ASSERT_TRUE(Start(KESH5_RESOURCE_DIR));
    ASSERT_NE(game->m_pStoreInterface, nullptr);
    const auto frame = [this, &clock]
    {
        clock.Advance(0.1);
        game->StartFrame();
        game->DrawView();
        game->EndFrame();
    };

    // The game starts offline, so a purchase is refused with a message, in the game's own alert.
    EXPECT_FALSE(game->m_pStoreInterface->BuyProduct("any", "StoreScreen", ""));
    auto* alert = game->m_pScreenManager->GetScreenRecursive<CAlertScreen>("AlertScreen");
    ASSERT_NE(alert, nullptr);
    ASSERT_NE(alert->GetTitleText(), nullptr);
    EXPECT_EQ(alert->GetTitleText()->GetText(), "No Connection");
    ASSERT_NE(alert->GetMessageText(), nullptr);
    EXPECT_EQ(alert->GetMessageText()->GetText(), offline);

    // The frames go on under it, and the system's box never shows.
    const uint32_t framesBefore = game->m_uFrameCount;
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(game->m_uFrameCount, framesBefore + 5);
    EXPECT_EQ(game->m_pScreenManager->GetScreenRecursive("AlertScreen"), alert);
    CCore::RunMainThreadTasks();
    EXPECT_TRUE(platform.alerts.empty());
    Quit();

    // Without the game's screens the message takes the system's way again.
    CStoreInterface orphan;
    EXPECT_FALSE(orphan.BuyProduct("any", "StoreScreen", ""));
    CCore::RunMainThreadTasks();
    ASSERT_EQ(platform.alerts.size(), 1u);
    EXPECT_EQ(platform.alerts[0], "No Connection: " + offline);
}

TEST_F(Kesh5GameTest, TheStartedGameHasTheShippedHintsAndTips)
{
    ASSERT_TRUE(Start(KESH5_RESOURCE_DIR));
    std::ifstream file(fs::path(KESH5_RESOURCE_DIR) / "Assets/JSON/hints.json");
    const nlohmann::json hints = nlohmann::json::parse(file);
    const nlohmann::json& tips = hints.at("Tips");
    ASSERT_FALSE(tips.empty());

    const CHintsManager* manager = CHintsManager::Instance();
    ASSERT_EQ(manager->GetTipCount(), tips.size());
    for (size_t i = 0; i < tips.size(); ++i)
    {
        EXPECT_EQ(manager->GetTipTitleForID(static_cast<unsigned>(i)), tips[i].at(2).get<std::string>()) << i;
        EXPECT_EQ(manager->GetTipForID(static_cast<unsigned>(i)), tips[i].at(1).get<std::string>()) << i;
    }
    for (const nlohmann::json& hint : hints.at("Hints"))
        EXPECT_EQ(manager->GetHintForRound(hint.at(0).get<unsigned>()), hint.at(1).get<std::string>());
    Quit();
}

TEST_F(Kesh5GameTest, TheStartedGameHasReadEveryShippedPowerDefinition)
{
    ASSERT_TRUE(Start(KESH5_RESOURCE_DIR));
    std::ifstream file(fs::path(KESH5_RESOURCE_DIR) / "Assets/JSON/PowerDefinitions/CacheList.json");
    const nlohmann::json files = nlohmann::json::parse(file).at("Files");
    ASSERT_FALSE(files.empty());
    CPowerFactory* powers = game->GetGamePointers()->m_pPowerFactory;
    ASSERT_NE(powers, nullptr);
    for (const nlohmann::json& name : files)
        EXPECT_TRUE(powers->IsCached(name.get<std::string>())) << name;
    // Read from the files, not defaulted: the base track power knows its type and category.
    const SPowerInfo* spikes = powers->GetPowerInfo(10);
    ASSERT_NE(spikes, nullptr);
    EXPECT_EQ(spikes->TypeName, 10u);
    EXPECT_EQ(spikes->Category, ePowerCategory_Track);
    Quit();
}

TEST_F(Kesh5GameTest, APackWithoutItsArchiveIsReportedOnceAndShutsDownCleanly)
{
    CTempDir pack;
    fs::create_directories(pack.Path() / "Assets");
    fs::copy_file(fs::path(KESH5_RESOURCE_DIR) / "Assets" / "data.brz", pack.Path() / "Assets" / "data.brz");

    CCaptureLog log;
    EXPECT_FALSE(Start(pack.Path().string()));
    EXPECT_EQ(game->GetGamePointers(), nullptr);
    EXPECT_EQ(game->m_pScreenManager, nullptr);
    EXPECT_FALSE(Errors(log.lines).empty());
    // The hash of a client without its data cannot be taken and says so.
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(),
                            [](const std::string& line)
                            { return line.find("The data hash could not be computed") != std::string::npos; }));

    CCore::RunMainThreadTasks();
    ASSERT_EQ(platform.alerts.size(), 1u);
    EXPECT_NE(platform.alerts[0].find("could not be opened"), std::string::npos);

    // Lifecycle notices and notifications reach an application that has no game.
    game->ApplicationWillResignActive();
    game->ApplicationDidBecomeActive();
    game->ConnectivityChanged(REACH_REACHABLE_LOCAL);
    game->NotesEnabled();
    game->ClearNotifications();
    Quit();
    CCore::RunMainThreadTasks();
    EXPECT_EQ(platform.alerts.size(), 1u);
}

TEST_F(Kesh5GameTest, TheLocalSettingsThrottleIsKeptUnlessItIsZero)
{
    struct SCase
    {
        uint32_t stored;
        uint32_t lowest;
        uint32_t highest;
    };
    const SCase cases[] = {{0, 1, 100}, {37, 37, 37}, {150, 150, 150}};
    for (const SCase& c : cases)
    {
        CScopedEnv resources("KESH5_RESOURCES", KESH5_RESOURCE_DIR);
        game = std::make_unique<CHeadlessGame>();
        game->PreRenderInit();
        LocalSettings settings;
        settings.m_uAnalyticsThrottle = c.stored;
        WriteLocalSettings(settings);
        ASSERT_TRUE(game->LoadContent());
        EXPECT_GE(CPlayerProfileV1::s_uiAnalyticsThrottle, c.lowest) << c.stored;
        EXPECT_LE(CPlayerProfileV1::s_uiAnalyticsThrottle, c.highest) << c.stored;
        Quit();
        C_GameMusicManager::DestroyInstance();
        C_GameSFXManager::DestroyInstance();
        BRManager::ResetForTests();
        REZodedudad::DestroyInstance();
        CCore::ResetForTests();
    }
}

TEST_F(Kesh5GameTest, LifecycleReactionsFollowTheOnlineMarkAndTheNotificationSetting)
{
    ASSERT_TRUE(Start(KESH5_RESOURCE_DIR));
    CPlayerProfileV1* profile = game->GetGamePointers()->m_pPlayerProfile;
    // A new record starts invalid; loading it validates it.
    profile->Validate();

    // While the online mark is stopped, coming back leaves the profile valid.
    game->ApplicationWillResignActive();
    game->ApplicationDidBecomeActive();
    game->ConnectivityChanged(REACH_REACHABLE_LOCAL);
    EXPECT_TRUE(profile->IsValid());

    // Allowing notifications sets a setting not yet chosen and keeps a refusal.
    game->NotesEnabled();
    EXPECT_EQ(profile->m_iPushNoteSetting, 1);
    profile->m_iPushNoteSetting = 2;
    game->NotesEnabled();
    EXPECT_EQ(profile->m_iPushNoteSetting, 2);
    EXPECT_EQ(game->GetAgeGate(), -1);
    Quit();
}

TEST_F(Kesh5GameTest, GoingToTheBackgroundPostsNotificationsOnlyWhenThePlayerAllowedThem)
{
    CManualClock clock(0.0, 1700000000);
    const CScopedClock scopedClock(clock);
    CNotificationManager::GetInstance()->SetNotifierAvailable(true);
    ASSERT_TRUE(Start(KESH5_RESOURCE_DIR));
    CPlayerProfileV1* profile = game->GetGamePointers()->m_pPlayerProfile;
    profile->m_uEnergyCap = 10;
    profile->m_uEnergy = 7;
    profile->m_iEnergyRechargeBaseTime = 1700000100;
    profile->m_dEnergyRechargeRate = 60.0;

    // Allowed, energy below its cap: the energy notice and both reminders.
    profile->m_iPushNoteSetting = 1;
    game->ApplicationWillResignActive();
    const std::vector<sPushNotification>& posted = CNotificationManager::GetInstance()->GetScheduled();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].userData.at("ID"), "EnergyCharged");
    EXPECT_EQ(posted[0].fireTime, 1700000100 + 3 * 60);
    EXPECT_EQ(posted[0].group, 1);
    EXPECT_EQ(posted[1].userData.at("ID"), "Reminder48");
    EXPECT_EQ(posted[1].fireTime, 1700000000 + 172800);
    EXPECT_EQ(posted[2].userData.at("ID"), "Reminder168");
    EXPECT_EQ(posted[2].fireTime, 1700000000 + 604800);
    EXPECT_EQ(posted[2].group, 2);
    EXPECT_EQ(posted[2].soundFile, "GKInvite.wav");

    // Coming back cancels them all.
    game->ApplicationDidBecomeActive();
    EXPECT_TRUE(CNotificationManager::GetInstance()->GetScheduled().empty());

    // Full energy: only the reminders.
    profile->m_uEnergy = 10;
    game->ApplicationWillResignActive();
    EXPECT_EQ(CNotificationManager::GetInstance()->GetScheduled().size(), 2u);
    game->ApplicationDidBecomeActive();

    // Refused: nothing is posted, and what was pending is cancelled.
    sPushNotification pending;
    CNotificationManager::GetInstance()->PostLocalNotification(pending);
    profile->m_iPushNoteSetting = 2;
    game->ApplicationWillResignActive();
    EXPECT_TRUE(CNotificationManager::GetInstance()->GetScheduled().empty());
    game->ApplicationDidBecomeActive();
    Quit();
}

TEST_F(Kesh5GameTest, TheVersionLineNamesTheCompanyVersionBuildAndArchitecture)
{
    ASSERT_TRUE(Start(KESH5_RESOURCE_DIR));
    std::string line;
    game->UpdateVersionString(line, false);
    EXPECT_EQ(line, "Brannock Ltd v0.1");
    game->UpdateVersionString(line, true);
    EXPECT_EQ(line, "Brannock Ltd v0.1(11625)A64");
    Quit();
}

TEST(Kesh5GameVersions, ServerSettingsAreAskedForTheVersionItsMajorMinorFormAndDefault)
{
    EXPECT_EQ(CKesh5Game::MakeServerSettingsVersions("1.2.3", "1.2"),
              (std::vector<std::string>{"1.2.3", "1.2", "Default"}));
    EXPECT_EQ(CKesh5Game::MakeServerSettingsVersions("1.2", "1.2"), (std::vector<std::string>{"1.2", "Default"}));
}
