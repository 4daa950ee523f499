// test-labels: threads
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreInterface.h"
#include "Framework/NewFramework/Analytics/IAnalytics.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Audio/MusicManager.h"
#include "Framework/NewFramework/Audio/SoundManager.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/AppServiceFactory.h"
#include "Framework/NewFramework/BaseApplication/FrameBarrier.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/DebugXml.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Debug/MemoryTracker.h"
#include "Framework/NewFramework/Debug/MemoryTrackerListener.h"
#include "Framework/NewFramework/Debug/TimerTracker.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Networking/Http/HttpRequestManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Social/FacebookInterface.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedClock.h"

namespace
{
// What the fakes saw, shared by the factory, the fakes and the test.
struct SWorld
{
    std::vector<std::string> created;
    std::vector<std::string> calls;
    std::string userAgent;
    int httpProcessCalls = 0;
    std::atomic<int> renderFrames{0};
    std::atomic<bool> renderReady{false};
};

class CFakeSound : public CSoundManager
{
public:
    explicit CFakeSound(SWorld* world) : CSoundManager(nullptr), m_pWorld(world) {}
    bool Load() override
    {
        m_pWorld->calls.push_back("sound.Load");
        return true;
    }
    void ResumeActive() override { m_pWorld->calls.push_back("sound.ResumeActive"); }
    void BecameInactive() override { m_pWorld->calls.push_back("sound.BecameInactive"); }
    void Process() override { m_pWorld->calls.push_back("sound.Process"); }
    void Unload() override {}
    s_Sound* LoadSound(const std::string&, const std::string&) override { return nullptr; }
    bool UnloadSound(const std::string&) override { return false; }
    bool UnloadSound(s_Sound*) override { return false; }
    void Play(unsigned) override {}
    void Stop(unsigned) override {}
    void Rewind(unsigned) override {}
    bool IsPlaying(unsigned) override { return false; }
    void SetVolume(unsigned, float) override {}
    void PauseAll() override {}
    void ResumePaused() override {}

private:
    SWorld* m_pWorld;
};

class CFakeMusic : public CMusicManager
{
public:
    explicit CFakeMusic(SWorld* world) : CMusicManager(nullptr), m_pWorld(world) {}
    void Load() override { m_pWorld->calls.push_back("music.Load"); }
    void Mute() override { m_pWorld->calls.push_back("music.Mute"); }
    void Unmute() override { m_pWorld->calls.push_back("music.Unmute"); }
    void Unload() override {}
    void LoadFile(const std::string&, const std::string&) override {}
    void UnloadFile(const std::string&) override {}
    void Play(const std::string&, bool) override {}
    void Pause(const std::string&) override {}
    void Stop(const std::string&) override {}
    void SetVolume(float) override {}
    bool UserMusicPlaying() override { return false; }

private:
    SWorld* m_pWorld;
};

class CFakeAchievements : public CAchievementScoreInterface
{
public:
    explicit CFakeAchievements(SWorld* world) : m_pWorld(world) {}
    void Awake() override { m_pWorld->calls.push_back("achievements.Awake"); }
    void Sleep() override { m_pWorld->calls.push_back("achievements.Sleep"); }

private:
    SWorld* m_pWorld;
};

class CFakeSocial : public CFacebookInterface
{
public:
    explicit CFakeSocial(SWorld* world) : m_pWorld(world) {}
    void ApplicationDidBecomeActive() override { m_pWorld->calls.push_back("social.ApplicationDidBecomeActive"); }

private:
    SWorld* m_pWorld;
};

class CFakeHttp : public IHttpRequestManager
{
public:
    explicit CFakeHttp(SWorld* world) : m_pWorld(world) {}
    void SetUserAgent(const std::string& userAgent) override { m_pWorld->userAgent = userAgent; }
    void Process() override { ++m_pWorld->httpProcessCalls; }
    int32_t Send(const SHttpRequest&, IHttpCallback*) override { return 1; }

private:
    SWorld* m_pWorld;
};

// The real stand-ins, except for the fakes above, each creation written down in order; the render
// thread meets the application at the barrier like the real one and counts its frames.
class CRecordingFactory : public CAppServiceFactory
{
public:
    explicit CRecordingFactory(SWorld* world) : m_pWorld(world) {}

    std::unique_ptr<CBaseFileIO> CreateFileIO() override { return Note("FileIO", CAppServiceFactory::CreateFileIO()); }
    std::unique_ptr<CTextureLoader> CreateTextureLoader(CBaseFileIO* fileIO) override
    {
        return Note("TextureLoader", CAppServiceFactory::CreateTextureLoader(fileIO));
    }
    std::unique_ptr<ITextureLoaderListener> CreateTextureUploadListener() override
    {
        return Note("TextureUploadListener", CAppServiceFactory::CreateTextureUploadListener());
    }
    std::unique_ptr<CTextureManager> CreateTextureManager(CTextureLoader* loader, CBaseFileIO* fileIO) override
    {
        return Note("TextureManager", CAppServiceFactory::CreateTextureManager(loader, fileIO));
    }

    std::unique_ptr<std::thread> StartRenderThread(CApp* app, void* /*view*/) override
    {
        SWorld* world = m_pWorld;
        return std::make_unique<std::thread>(
            [app, world]
            {
                CFrameBarrier& barrier = *app->m_pRenderBarrier;
                std::mutex& renderMutex = *app->m_pRenderMutex;
                world->renderReady = true;
                barrier.ArriveAndWait();
                for (;;)
                {
                    barrier.ArriveAndWait(); // start of frame
                    if (app->IsRenderingStopRequested())
                        return;
                    std::unique_lock<std::mutex> lock(renderMutex);
                    ++world->renderFrames;
                    barrier.ArriveAndWait(); // end of frame
                }
            });
    }

    std::unique_ptr<CMemoryTracker> CreateMemoryTracker() override
    {
        return Note("MemoryTracker", CAppServiceFactory::CreateMemoryTracker());
    }
    std::unique_ptr<IMemoryTrackerListener> CreateMemoryTrackerListener() override
    {
        return Note("MemoryTrackerTTY", CAppServiceFactory::CreateMemoryTrackerListener());
    }
    std::unique_ptr<CTimerTracker> CreateTimerTracker() override
    {
        return Note("TimerTracker", CAppServiceFactory::CreateTimerTracker());
    }
    std::unique_ptr<CInput> CreateInput() override { return Note("Input", CAppServiceFactory::CreateInput()); }
    std::unique_ptr<CFontManager> CreateFontManager(CTextureManager* textures, CBaseFileIO* fileIO) override
    {
        return Note("FontManager", CAppServiceFactory::CreateFontManager(textures, fileIO));
    }
    std::unique_ptr<CSoundManager> CreateSoundManager(CBaseFileIO*) override
    {
        return Note("SoundManager", std::make_unique<CFakeSound>(m_pWorld));
    }
    std::unique_ptr<CMusicManager> CreateMusicManager(CBaseFileIO*) override
    {
        return Note("MusicManager", std::make_unique<CFakeMusic>(m_pWorld));
    }
    std::unique_ptr<CTransitions> CreateTransitions() override
    {
        return Note("Transitions", CAppServiceFactory::CreateTransitions());
    }
    std::unique_ptr<CAchievementScoreInterface> CreateAchievementInterface() override
    {
        return Note("SteamInterface", std::make_unique<CFakeAchievements>(m_pWorld));
    }
    std::unique_ptr<CDebugXml> CreateDebugXml(CBaseFileIO* fileIO) override
    {
        return Note("DebugXml", CAppServiceFactory::CreateDebugXml(fileIO));
    }
    std::unique_ptr<IHttpRequestManager> CreateHttpRequestManager() override
    {
        return Note("HttpRequestManager", std::make_unique<CFakeHttp>(m_pWorld));
    }
    std::unique_ptr<CPrivateGameManager> CreatePrivateGameManager() override
    {
        return Note("PrivateGameManager", CAppServiceFactory::CreatePrivateGameManager());
    }
    std::unique_ptr<CLoc> CreateLoc(CBaseFileIO* fileIO) override
    {
        return Note("Loc", CAppServiceFactory::CreateLoc(fileIO));
    }
    std::unique_ptr<CEventManager> CreateEventManager() override
    {
        return Note("EventManager", CAppServiceFactory::CreateEventManager());
    }
    std::unique_ptr<CScreenManager> CreateScreenManager(IBasePointers* pointers) override
    {
        return Note("ScreenManager", CAppServiceFactory::CreateScreenManager(pointers));
    }
    std::unique_ptr<CLegacyNetConnectionManager> CreateLegacyNetConnectionManager() override
    {
        return Note("LegacyNetConnectionManager", CAppServiceFactory::CreateLegacyNetConnectionManager());
    }
    std::shared_ptr<CConnectionManager> CreateConnectionManager(CEventManager* events, CDebugStream* stream) override
    {
        m_pWorld->created.push_back("ConnectionManager");
        return CAppServiceFactory::CreateConnectionManager(events, stream);
    }
    std::unique_ptr<CLegacyNetworkQueue> CreateNetworkQueue(std::shared_ptr<CConnectionManager> connections,
                                                            float timeout, float latency, unsigned short port,
                                                            bool reachability, bool transitional) override
    {
        return Note(
            transitional ? "NetworkQueue(transitional)" : "NetworkQueue(legacy)",
            CAppServiceFactory::CreateNetworkQueue(connections, timeout, latency, port, reachability, transitional));
    }

private:
    template <class T> std::unique_ptr<T> Note(const char* name, std::unique_ptr<T> service)
    {
        m_pWorld->created.push_back(name);
        return service;
    }

    SWorld* m_pWorld;
};

// A game with id "abc" over the recording factory.
class CTestApp : public CApp
{
public:
    explicit CTestApp(SWorld* world) : CApp(std::make_unique<CRecordingFactory>(world)), m_pWorld(world) {}
    // The application meets the render thread at its next start barrier with the stop request
    // set, as it does at exit. (Dropping out of the barrier instead can leave libstdc++ 12's
    // barrier spinning for ever.)
    ~CTestApp() override { ReleaseServices(); }

    std::string GetGameId() const override { return "abc"; }
    CStoreInterface* CreateStore() override
    {
        m_pWorld->created.push_back("StoreInterface");
        return CApp::CreateStore();
    }
    CFacebookInterface* CreateFacebook() override
    {
        m_pWorld->created.push_back("SocialInterface");
        return new CFakeSocial(m_pWorld);
    }

    void RunFrame()
    {
        StartFrame();
        DrawView();
        EndFrame();
    }

private:
    SWorld* m_pWorld;
};

class CReachabilityListener : public CObserver<CEvent_ReachabilityChanged_iOSOnly>
{
public:
    void HandleEvent(CEvent_ReachabilityChanged_iOSOnly* event) override { heard.push_back(event->m_eAvailability); }
    std::vector<eREACH_Availability> heard;
};

class CCaptureAnalytics : public IAnalytics
{
public:
    CCaptureAnalytics() { m_bActive = true; }
    void Init(const std::string&, const CVersion&) override {}
    void Log(const std::string&) override {}
    void SendDataEventWithID(std::string, const REZodedudadData& data, AnalyticsEventGroups::Server) override
    {
        events.push_back(data.GetName());
    }
    std::vector<std::string> events;
};

class AppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        CRenderManager::DestroySingleton();
        CCore::ResetForTests();
        LegacyFeatures::ResetForTests();
        capture.emplace();
        app = std::make_unique<CTestApp>(&world);
    }
    void TearDown() override
    {
        app.reset();
        LegacyFeatures::ResetForTests();
        CCore::ResetForTests();
        CRenderManager::DestroySingleton();
        // The capture leaves the log before the log goes.
        capture.reset();
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
    }

    void StartUp(bool startRealtimeNetworking = false)
    {
        app->PreRenderInit();
        ASSERT_TRUE(app->LoadRendering(nullptr));
        ASSERT_TRUE(app->LoadContent(startRealtimeNetworking));
    }

    // Whether some other thread could take the render mutex now.
    bool RenderMutexIsFree()
    {
        bool free = false;
        std::thread(
            [&]
            {
                if (app->m_pRenderMutex->try_lock())
                {
                    free = true;
                    app->m_pRenderMutex->unlock();
                }
            })
            .join();
        return free;
    }

    bool Logged(const std::string& text) const { return capture->HasLineContaining(text); }

    CManualClock clock{100.0};
    CScopedClock scopedClock{clock};
    SWorld world;
    std::optional<CCaptureLog> capture;
    std::unique_ptr<CTestApp> app;
};
} // namespace

TEST_F(AppTest, StartUpCreatesTheServicesInOrder)
{
    StartUp();

    const std::vector<std::string> expected = {
        "FileIO",
        "TextureLoader",
        "TextureUploadListener",
        "TextureManager",
        "MemoryTracker",
        "MemoryTrackerTTY",
        "TimerTracker",
        "Input",
        "FontManager",
        "SoundManager",
        "MusicManager",
        "Transitions",
        "StoreInterface",
        "SteamInterface",
        "DebugXml",
        "SocialInterface",
        "HttpRequestManager",
        "PrivateGameManager",
        "Loc",
        "EventManager",
        "ScreenManager",
    };
    EXPECT_EQ(world.created, expected);
    EXPECT_EQ(world.calls, (std::vector<std::string>{"sound.Load", "music.Load"}));
    EXPECT_TRUE(world.renderReady);

    // The pointer record is filled, and the screen manager's copy names itself.
    EXPECT_EQ(app->m_pApp, app.get());
    ASSERT_NE(app->m_pScreenManager, nullptr);
    EXPECT_EQ(app->m_pScreenManager->m_pScreenManager, app->m_pScreenManager);
    EXPECT_EQ(app->m_pScreenManager->m_pEventManager, app->m_pEventManager);
    EXPECT_EQ(app->m_pDebugStream, nullptr);
    EXPECT_EQ(app->m_pNetworkQueue, nullptr);
    EXPECT_FALSE(app->m_pConnectionManager);
    EXPECT_EQ(app->m_pLegacyConnectionManager, nullptr);
}

TEST_F(AppTest, UserAgentIsGameIdPlatformAndVersionNumber)
{
    app->m_iVersion = 10203; // version 1.2.3
    StartUp();
    EXPECT_EQ(world.userAgent, "abc-osx-10203");
    EXPECT_EQ(GetPlatformId(), "osx");
}

TEST_F(AppTest, FramesRunInLockStepWithTheRenderThreadAndCountTime)
{
    StartUp();

    app->RunFrame();
    EXPECT_EQ(CApp::m_gameTime.fDeltaTime, 0.0f); // the first frame takes its start on that call
    EXPECT_EQ(CApp::m_gameTime.tWallClock, clock.GetCalendarTime());

    clock.Advance(0.1);
    app->RunFrame();
    EXPECT_FLOAT_EQ(CApp::m_gameTime.fDeltaTime, 0.1f);
    // The total grows by the float each frame saw.
    EXPECT_EQ(CApp::m_gameTime.dTotalTime, static_cast<double>(static_cast<float>(0.1)));

    // A long stall is passed on whole: nothing caps the delta.
    clock.Advance(3600.0);
    app->RunFrame();
    EXPECT_FLOAT_EQ(CApp::m_gameTime.fDeltaTime, 3600.0f);

    EXPECT_EQ(app->m_uFrameCount, 3u);
    EXPECT_EQ(world.renderFrames, 3);
    EXPECT_EQ(world.httpProcessCalls, 3);
}

TEST_F(AppTest, FirstFrameDeltaIsAboutZeroOnTheSystemClock)
{
    SetClock(nullptr);
    StartUp();
    app->RunFrame();
    EXPECT_GE(CApp::m_gameTime.fDeltaTime, 0.0f);
    EXPECT_LT(CApp::m_gameTime.fDeltaTime, 0.05f);
}

TEST_F(AppTest, ResigningTwiceLocksTheRenderMutexOnceAndBecomingActiveReleasesIt)
{
    StartUp();
    app->RunFrame();

    // Waits for the render thread to finish the frame's texture work, then keeps the mutex.
    app->ApplicationWillResignActive();
    app->ApplicationWillResignActive();
    EXPECT_FALSE(app->m_bActive);
    EXPECT_FALSE(RenderMutexIsFree());

    app->ApplicationDidBecomeActive();
    EXPECT_TRUE(app->m_bActive);
    EXPECT_TRUE(RenderMutexIsFree());

    // The render thread takes the mutex again for the next frame.
    app->RunFrame();
    EXPECT_EQ(world.renderFrames, 2);
}

TEST_F(AppTest, LifecycleNoticesReachTheServicesOncePerChange)
{
    StartUp();
    world.calls.clear();

    app->ApplicationDidBecomeActive(); // already active: nothing
    app->ApplicationWillResignActive();
    app->ApplicationWillResignActive();
    app->ApplicationDidBecomeActive();

    EXPECT_EQ(world.calls, (std::vector<std::string>{"music.Mute", "sound.BecameInactive", "achievements.Sleep",
                                                     "social.ApplicationDidBecomeActive", "music.Unmute",
                                                     "sound.ResumeActive", "achievements.Awake"}));
}

TEST_F(AppTest, ConnectivityChangeIsRecordedAndAnnouncedAtOnce)
{
    StartUp();
    CReachabilityListener listener;
    listener.Subscribe(app->m_pEventManager);

    app->ConnectivityChanged(REACH_REACHABLE_LOCAL);
    EXPECT_EQ(listener.heard, (std::vector<eREACH_Availability>{REACH_REACHABLE_LOCAL}));
    EXPECT_EQ(app->GetGoogleReachable(), REACH_REACHABLE_LOCAL);
    listener.Unsubscribe(app->m_pEventManager);
}

TEST_F(AppTest, NetworkTypeFollowsReachability)
{
    const std::pair<int, eNetworkType> cases[] = {
        {0, NETWORK_TYPE_NONE},     {1, NETWORK_TYPE_LOCAL}, {2, NETWORK_TYPE_LOCAL},
        {3, NETWORK_TYPE_CELLULAR}, {7, NETWORK_TYPE_NONE},
    };
    for (const auto& [reachability, type] : cases)
    {
        SCOPED_TRACE(reachability);
        app->ConnectivityChanged(static_cast<eREACH_Availability>(reachability));
        EXPECT_EQ(app->GetNetworkType(), type);
    }
}

TEST_F(AppTest, RealtimeNetworkingBuildsTheChosenTransport)
{
    struct SCase
    {
        const char* name;
        bool legacy;
        bool transitional;
        std::vector<std::string> created;
        bool hasQueue;
    };
    const SCase cases[] = {
        {"connection manager alone", false, false, {"ConnectionManager"}, false},
        {"transitional queue", false, true, {"ConnectionManager", "NetworkQueue(transitional)"}, true},
        {"legacy transport", true, false, {"LegacyNetConnectionManager", "NetworkQueue(legacy)"}, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SWorld caseWorld;
        auto caseApp = std::make_unique<CTestApp>(&caseWorld);
        caseApp->PreRenderInit();
        caseApp->LoadContent(false);
        LegacyFeatures::bUseLegacyNetworking = c.legacy;
        LegacyFeatures::bUseTransitionalNetQueue = c.transitional;
        caseWorld.created.clear();

        caseApp->InitRealtimeNetworking(CApp::SRealtimeNetworkSettings());

        EXPECT_EQ(caseWorld.created, c.created);
        EXPECT_EQ(caseApp->m_pNetworkQueue != nullptr, c.hasQueue);
        // Screens created from now on see the transport through the screen manager's record.
        EXPECT_EQ(caseApp->m_pScreenManager->m_pNetworkQueue, caseApp->m_pNetworkQueue);
        EXPECT_EQ(caseApp->m_pScreenManager->m_pConnectionManager, caseApp->m_pConnectionManager);
        EXPECT_EQ(caseApp->m_pScreenManager->m_pLegacyConnectionManager, caseApp->m_pLegacyConnectionManager);

        // The frame's network step runs over whatever was built.
        caseApp->RunFrame();
        LegacyFeatures::ResetForTests();
    }
}

TEST_F(AppTest, LoadContentWithNetworkingStartsTheDefaultTransport)
{
    StartUp(true);
    EXPECT_TRUE(app->m_pConnectionManager);
    EXPECT_EQ(app->m_pNetworkQueue, nullptr);
    EXPECT_EQ(world.created.back(), "ConnectionManager");
}

TEST_F(AppTest, AnalyticsEventsFromOtherThreadsArriveInTheNextFrame)
{
    CCaptureAnalytics analytics;
    REZodedudad::Instance()->Add(&analytics, "test", CVersion(), true);
    CCore::SetThreadID(THREAD_ID_MAIN);
    StartUp();

    std::thread([] { BR_ASSERT(false, "from a worker"); }).join();
    EXPECT_TRUE(analytics.events.empty());

    app->RunFrame();
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"BRAssert"}));
    REZodedudad::Instance()->Remove(&analytics);
}

TEST_F(AppTest, OtherPlatformsOperationsAreReportedOrNeutral)
{
    StartUp();
    app->DownloadMissingDLC();
    EXPECT_TRUE(Logged("Calling unimplemented method."));
    EXPECT_EQ(app->GetRequiredDLCState(), REQUIRED_DLC_NONE);
    EXPECT_EQ(app->GetAgeGate(), -1);
    EXPECT_FALSE(app->HandleURI("kesh5://watch"));
    EXPECT_EQ(app->GetLanguageCode(), "en");

    CDLCFileDownloadedCallback callback;
    callback(true, "file", "path", 0); // no application: nothing happens
}

TEST_F(AppTest, ForceQuitAsksThePlatformToEndAfterTheFrame)
{
    EXPECT_FALSE(app->m_bQuitRequested);
    app->ForceQuit();
    EXPECT_TRUE(app->m_bQuitRequested);
}
