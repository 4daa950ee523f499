#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BuildInfo.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/AppServiceFactory.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoaderListener.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/HeadlessPlatformSystem.h"
#include "Framework/NewFramework/Platform/NotificationManager.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileSettings.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/RoomSelectScreen.h"
#include "Game/Settings/GameSettings.h"
#include "tests/Game/ServiceRequestsSettled.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

// The game started over the shipped pack without a window, with its player data in a folder of
// the test's own. Members of the application object are reachable through it.
class CStartedGame : public CKesh5Game
{
public:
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

    CStartedGame() : CKesh5Game(std::make_unique<CHeadlessFactory>())
    {
        m_iVersion = 100;
        m_sBundleId = "kesh5";
        m_sPlatformName = "osx";
    }

    using CKesh5Game::m_pTransitionHelper;
    // The state of the application's parts, under the names the tests know it by.
    bool& m_bUpdateGameStateOnChange = Presence().MarkOnStateChange();
    float& m_fMarkOnlineInterval = Presence().MarkInterval();
    float& m_fMarkOnlineTimer = Presence().MarkTimer();
    std::string& m_sOnlineStatus = Presence().GameState();
    bool& m_bProductDataReady = PurchaseQueue().ProductDataReady();
    std::vector<QueuedProductInfo>& m_vQueuedPurchases = PurchaseQueue().Records();
    bool& m_bCheckFriendOnline = ServerSettings().Applied().checkFriendOnline;
    bool& m_bGameSettingsPending = ServerSettings().Applied().gameSettingsPending;
    bool& m_bPushNoteRegistration = ServerSettings().Applied().pushNoteRegistration;
    bool& m_bShouldPollServerSettings = ServerSettings().Applied().shouldPoll;
    float& m_fServerSettingsPollTimer = ServerSettings().Applied().pollTimer;
    int& m_iFriendListRefresh = ServerSettings().Applied().friendListRefresh;
    int& m_iServerSettingsPollInterval = ServerSettings().Applied().pollInterval;
    std::string& m_sClubStarterPackEventBanner = ServerSettings().Applied().clubStarterPackEventBanner;
    std::string& m_sStarterPackEventBanner = ServerSettings().Applied().starterPackEventBanner;
};

// Starts a game per test over the shipped pack, with the player's folders in a temporary one,
// and resets what the game touches process-wide.
class StartedGameTest : public ::testing::Test
{
protected:
    void SetUp() override { PrepareProcess(platform); }
    void TearDown() override
    {
        if (game)
            SettleServiceRequests(*game);
        Quit();
        RestoreProcess();
    }

public:
    // What a started game needs of the process: the platform system and the tablet layout.
    static void PrepareProcess(CHeadlessPlatformSystem& platform)
    {
        CCore::SetPlatformSystem(&platform);
        CGlobalVariables::Instance()->uiParadigm = UIParadigm_Tablet;
        CGlobalVariables::Instance()->deviceScale = DeviceScale_Tablet;
    }
    // Puts back what a game touched process-wide, once it has ended.
    static void RestoreProcess()
    {
        C_GameMusicManager::DestroyInstance();
        C_GameSFXManager::DestroyInstance();
        BRManager::ResetForTests();
        BRSKUSettings::ResetForTests();
        BRFileClient::ResetForTests();
        REZodedudad::DestroyInstance();
        CRenderManager::DestroySingleton();
        CRenderQueue::DestroySingleton();
        CRenderSystem::m_bFlags = false;
        CGlobalVariables::DestroyInstance();
        LegacyFeatures::ResetForTests();
        SetDataHashPartial(0);
        CPlayerProfileV1::s_uiAnalyticsThrottle = 0;
        NProfile::SSettings::ResetToDefaults();
        Game::Settings::ResetForTests();
        // The room list remembers the last mode and card for the life of the process; a next
        // game starts as a new process would.
        CRoomSelectScreen::ResetForTests();
        CCore::ResetForTests();
        CCore::SetPlatformSystem(nullptr);
        CNotificationManager::ResetForTests();
        SetClock(nullptr);
        CApp::m_gameTime = SGameTime();
        CLogging::DestroySingleton();
    }

    // Starts the game as the platform does, without rendering; a second call starts a new game
    // over the same player folders, as a restart does.
    template <class TGame = CStartedGame> TGame* Start()
    {
        Quit();
        auto started = StartGame<TGame>();
        TGame* raw = started.get();
        game = std::move(started);
        return raw;
    }

    // Runs one frame of the given length, whatever the clock says.
    void Frame(float seconds) { RunFrame(*game, seconds); }

    void Quit() { EndGame(game); }

    template <class TGame> static std::unique_ptr<TGame> StartGame()
    {
        CScopedEnv resources("KESH5_RESOURCES", KESH5_RESOURCE_DIR);
        auto started = std::make_unique<TGame>();
        started->PreRenderInit();
        EXPECT_TRUE(started->LoadContent());
        return started;
    }
    static void RunFrame(CStartedGame& started, float seconds)
    {
        started.StartFrame();
        CApp::m_gameTime.fDeltaTime = seconds;
        started.DrawView();
        started.EndFrame();
        HandBackRecordedFrame();
    }
    // Headless no render thread takes a frame from the queue: here it is handed over and back at
    // once, its operations dropped undrawn, so a test's frames reuse their batches and memory
    // instead of piling all of them up. Texture operations stay in the slot they were recorded
    // in, merged there as before.
    static void HandBackRecordedFrame()
    {
        if (!CRenderQueue::HasInstance())
            return;
        CRenderQueue* queue = CRenderQueue::GetSingletonPtr();
        queue->SwapBuffers();
        RenderOperationQueue* recorded = queue->GetDrawOperations();
        while (!recorded->empty())
            recorded->pop();
        queue->SwapBuffers();
    }
    // Headless, no sheet reaches a graphics card, so none reports it has loaded: each a screen of
    // the tree uses is reported here, as the loader does once an upload is done, so that the
    // screens show and run their frames.
    static void FinishAssetLoads(CStartedGame& started)
    {
        CTextureManager* textures = started.GetGamePointers()->m_pTextureManager;
        std::list<CBaseScreen*> screens;
        started.m_pScreenManager->GetScreenListRecursive(screens);
        for (CBaseScreen* screen : screens)
        {
            const std::shared_ptr<CAssetBag>& bag = screen->GetAssetBag();
            // A bag with nothing loading has nothing to finish.
            if (!bag || !textures || bag->Ready())
                continue;
            for (const auto& [type, entries] : bag->GetUsedAssets())
            {
                for (const auto& [name, entry] : entries)
                {
                    if (CTexture* texture = textures->GetTextureHandlePtr(entry.texture))
                        bag->TextureEvent(TEXTURE_LOADED, texture);
                }
            }
        }
    }
    // Runs frames until the requests the game sent to the services have been answered.
    static void SettleServiceRequests(CStartedGame& started)
    {
        if (!ServiceRequestsSettled())
            StepUntil([&started] { RunFrame(started, 0.016f); }, [] { return ServiceRequestsSettled(); });
    }
    // Ends the game as the platform does at quit; requests still in flight are dropped.
    static void EndGame(std::unique_ptr<CStartedGame>& started)
    {
        if (!started)
            return;
        started->ApplicationWillTerminate();
        started->ReleaseServices();
        started.reset();
        // The process-wide clients hold the ended game's file access; a restart sets them up anew.
        BRSKUSettings::ResetForTests();
        BRFileClient::ResetForTests();
    }

protected:
    CHeadlessPlatformSystem platform;
    CTempDir home;
    CScopedEnv dataHome{"XDG_DATA_HOME", (home.Path() / "data").c_str()};
    CScopedEnv cacheHome{"XDG_CACHE_HOME", (home.Path() / "cache").c_str()};
    std::unique_ptr<CStartedGame> game;
};

// One game for all the tests of a suite, started before the first and ended after the last, for
// suites whose tests each build what they look at (a screen of their own) and leave nothing the
// next test would read: a start over the shipped pack costs far more than most such tests. A test
// that changes the profile, the settings or other process-wide state needs StartedGameTest's fresh
// game instead, since shards run a suite's tests in any grouping.
class SharedStartedGameTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pShared = new SShared();
        StartedGameTest::PrepareProcess(s_pShared->platform);
        s_pShared->game = StartedGameTest::StartGame<CStartedGame>();
    }
    static void TearDownTestSuite()
    {
        if (!s_pShared)
            return;
        if (s_pShared->game)
            StartedGameTest::SettleServiceRequests(*s_pShared->game);
        StartedGameTest::EndGame(s_pShared->game);
        StartedGameTest::RestoreProcess();
        delete s_pShared;
        s_pShared = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(s_pShared, nullptr);
        game = s_pShared->game.get();
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override
    {
        if (game)
            StartedGameTest::SettleServiceRequests(*game);
    }

    // Runs one frame of the given length, whatever the clock says.
    void Frame(float seconds) { StartedGameTest::RunFrame(*game, seconds); }

    CStartedGame* game = nullptr;

private:
    // The suite's player folders and platform, kept as long as its game.
    struct SShared
    {
        CHeadlessPlatformSystem platform;
        CTempDir home;
        CScopedEnv dataHome{"XDG_DATA_HOME", (home.Path() / "data").c_str()};
        CScopedEnv cacheHome{"XDG_CACHE_HOME", (home.Path() / "cache").c_str()};
        std::unique_ptr<CStartedGame> game;
    };
    static inline SShared* s_pShared = nullptr;
};
