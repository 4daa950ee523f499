#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"

class CAppServiceFactory;
class CFrameBarrier;
class CMemoryTracker;
class CRenderLayer;
class CTimerTracker;
class CTimerTrackerGraph;
class IMemoryTrackerListener;
class ITextureLoaderListener;

// Whether downloadable content is needed; no content is ever downloaded on this platform.
enum eRequiredDLCState : int
{
    REQUIRED_DLC_NONE = 0
};

// The engine's application object. It creates the engine services in a fixed order, hands them out
// as its IBasePointers part, starts the render thread and runs the frame (StartFrame, DrawView,
// EndFrame) on the main thread; the platform layer calls PreRenderInit, LoadRendering and
// LoadContent once, in that order. The game derives its own application from it.
class CApp : public IBasePointers
{
public:
    // The settings of the real-time transport.
    struct SRealtimeNetworkSettings
    {
        float m_fMessageReceiveTimeout = 60.0f; // seconds
        float m_fLatencyTestInterval = 2.0f;    // seconds between latency tests
        uint16_t m_uConnectPort = 1446;         // the relay port
        bool m_bReachabilityCanTriggerDisconnect = true;
    };

    CApp();
    virtual ~CApp();
    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;

    // The game's identifier, used in the HTTP user agent.
    virtual std::string GetGameId() const = 0;

    // Start-up.
    // Creates the engine services; with startRealtimeNetworking also the real-time transport.
    virtual bool LoadContent(bool startRealtimeNetworking);
    virtual bool LoadContent();
    // Creates the file access, the texture loader and the texture manager.
    virtual void PreRenderInit();
    // Starts the render thread and returns once it is ready. view is the platform view whose
    // OpenGL context the render thread draws with.
    bool LoadRendering(void* view);
    // Ends the render thread cleanly and waits for it; call between frames. Nothing when no
    // render thread runs.
    void StopRendering();
    // Whether the render thread has been asked to end; it looks at the start of each frame.
    bool IsRenderingStopRequested() const { return m_bStopRendering.load(); }
    // The render layer the render thread draws through; called on the render thread.
    CRenderLayer* CreateRenderLayer();

    // The frame, in this order, on the main thread.
    void StartFrame();
    virtual void DrawView();
    bool EndFrame();
    void DebugDraw();
    virtual void CustomDebugDraw() {}

    // Lifecycle notices from the platform layer.
    virtual void ApplicationWillResignActive();
    virtual void ApplicationWillTerminate();
    virtual void ApplicationDidBecomeActive();
    virtual void ApplicationGainedAudioFocus() {}
    virtual void ApplicationLostAudioFocus(bool /*transient*/) {}
    virtual void NotesEnabled() {}
    // Records the reachability and announces it with CEvent_ReachabilityChanged_iOSOnly.
    virtual void ConnectivityChanged(eREACH_Availability availability);
    virtual eREACH_Availability GetGoogleReachable();
    // The reachability as the match network queue takes it.
    virtual eNetworkType GetNetworkType();
    virtual void DidReceiveMemoryWarning() {}
    virtual void BackButtonPressed();
    virtual void ScreenResized();
    virtual bool HandleURI(const std::string& /*uri*/) { return false; }
    void BatteryLevelDidChange();
    void BatteryStateDidChange();
    // The platform view ends the process after the frame in which this is called.
    void ForceQuit() { m_bQuitRequested = true; }

    // Downloadable content, which exists only on other platforms.
    virtual eRequiredDLCState GetRequiredDLCState() const { return REQUIRED_DLC_NONE; }
    virtual void DownloadMissingDLC();
    virtual void DLCFileDownloadFinished(bool /*success*/, const std::string& /*file*/, const std::string& /*path*/,
                                         int /*code*/)
    {
    }
    virtual int GetAgeGate() { return -1; }
    virtual void SetRequiredDLCState(eRequiredDLCState state);

    // Services the game may replace.
    virtual CStoreInterface* CreateStore();
    virtual CFacebookInterface* CreateFacebook();
    virtual void SetupSprites();
    virtual void SetupFonts();
    // Called at the end of StartFrame.
    virtual void _StartFrame() {}

    // Real-time networking.
    void InitRealtimeNetworking(const SRealtimeNetworkSettings& settings);
    // The match network queue for the chosen transport, or null.
    std::unique_ptr<CLegacyNetworkQueue> BuildNetworkQueue(const SRealtimeNetworkSettings& settings);

    bool ReadSpriteInfo();
    // The code of the current language, or "en" when none is set.
    std::string GetLanguageCode() const;

    // Ends the render thread, then deletes every service the application created, newest first.
    // The destructor does the same for whatever is left (its own version: a game's override has
    // run by then).
    virtual void ReleaseServices();

    // The frame time of the whole system, written at the start of every frame.
    static SGameTime m_gameTime;

    std::unique_ptr<CMemoryTracker> m_pMemoryTracker;
    std::unique_ptr<CTimerTracker> m_pTimerTracker;
    CTimerTrackerGraph* m_pTimerTrackerGraph = nullptr; // drawn by DebugDraw; nothing creates it here
    eREACH_Availability m_eReachability = REACH_NOT_REACHABLE;
    uint32_t m_uFrameCount = 0;
    bool m_bQuitRequested = false;
    bool m_bReducedDepth = false; // passed to every sprite-sheet description the application loads
    double m_dMaxFrameTime;       // upper bound of the frame delta; nothing lowers it
    int m_iVersion = 0;           // the version a.b.c as the number a*10000 + b*100 + c
    std::string m_sBundleId;
    std::string m_sPlatformName;
    bool m_bLoadAssetBundles = true;
    bool m_bActive = true; // false between ApplicationWillResignActive and ApplicationDidBecomeActive
    std::unique_ptr<std::thread> m_pRenderThread;
    std::unique_ptr<CFrameBarrier> m_pRenderBarrier; // two parties: this thread and the render thread
    // Held by the render thread while it draws and by the main thread while the application is
    // inactive, which parks the render thread.
    std::unique_ptr<std::mutex> m_pRenderMutex;

protected:
    // Hands the event manager to whoever deletes it from now on (the game's pointer bag); the
    // application then only links to it.
    std::unique_ptr<CEventManager> TakeEventManagerOwnership();

    // Services made by the given factory instead of the real ones.
    explicit CApp(std::unique_ptr<CAppServiceFactory> factory);

private:
    // Keeps the new service and answers the link the IBasePointers part holds to it.
    template <class TService> static TService* Own(std::unique_ptr<TService>& owned, std::unique_ptr<TService> made)
    {
        owned = std::move(made);
        return owned.get();
    }
    // Deletes the service and clears the record's link to it.
    template <class TService, class TLink> static void Release(std::unique_ptr<TService>& owned, TLink*& link)
    {
        owned.reset();
        link = nullptr;
    }

    std::unique_ptr<CAppServiceFactory> m_pServiceFactory;
    std::atomic<bool> m_bStopRendering{false};
    std::unique_ptr<ITextureLoaderListener> m_pTextureUploadListener;
    std::unique_ptr<IMemoryTrackerListener> m_pMemoryTrackerListener;

    // The services the application created; the IBasePointers part links to them.
    std::unique_ptr<CBaseFileIO> m_pOwnedFileIO;
    std::unique_ptr<CTextureLoader> m_pOwnedTextureLoader;
    std::unique_ptr<CTextureManager> m_pOwnedTextureManager;
    std::unique_ptr<CInput> m_pOwnedInput;
    std::unique_ptr<CFontManager> m_pOwnedFontManager;
    std::unique_ptr<CSoundManager> m_pOwnedSoundManager;
    std::unique_ptr<CMusicManager> m_pOwnedMusicManager;
    std::unique_ptr<CTransitions> m_pOwnedTransitions;
    std::unique_ptr<CStoreInterface> m_pOwnedStoreInterface;
    std::unique_ptr<CAchievementScoreInterface> m_pOwnedAchievementInterface;
    std::unique_ptr<CDebugXml> m_pOwnedDebugXml;
    std::unique_ptr<CFacebookInterface> m_pOwnedSocialInterface;
    std::unique_ptr<IHttpRequestManager> m_pOwnedHttpRequestManager;
    std::unique_ptr<CPrivateGameManager> m_pOwnedPrivateGameManager;
    std::unique_ptr<CLoc> m_pOwnedLoc;
    std::unique_ptr<CEventManager> m_pOwnedEventManager;
    std::unique_ptr<CScreenManager> m_pOwnedScreenManager;
    std::unique_ptr<CLegacyNetConnectionManager> m_pOwnedLegacyConnectionManager;
    std::unique_ptr<CLegacyNetworkQueue> m_pOwnedNetworkQueue;

    // The start time of the previous frame; taken on the first frame after construction.
    static double s_dFrameStart;
    static bool s_bFrameStartTaken;
};

// Calls DLCFileDownloadFinished on the application it holds; nothing when it holds none.
struct CDLCFileDownloadedCallback
{
    CApp* m_pApp = nullptr;

    void operator()(bool success, const std::string& file, const std::string& path, int code) const
    {
        if (m_pApp)
            m_pApp->DLCFileDownloadFinished(success, file, path, code);
    }
};

// The platform's name in the HTTP user agent.
std::string GetPlatformId();
