#pragma once

#include <memory>
#include <thread>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"

class CMemoryTracker;
class CRenderLayer;
class CTimerTracker;
class IMemoryTrackerListener;
class ITextureLoaderListener;

// Makes the engine services that the application object creates, one call per service, so a
// test can put fakes in their place and watch the order. The application owns what it gets;
// the render layer belongs to the render thread that asks for it.
class CAppServiceFactory
{
public:
    CAppServiceFactory() = default;
    virtual ~CAppServiceFactory() = default;
    CAppServiceFactory(const CAppServiceFactory&) = delete;
    CAppServiceFactory& operator=(const CAppServiceFactory&) = delete;

    // Pre-render initialisation.
    virtual std::unique_ptr<CBaseFileIO> CreateFileIO();
    virtual std::unique_ptr<CTextureLoader> CreateTextureLoader(CBaseFileIO* fileIO);
    // The listener that puts decoded textures on the graphics card.
    virtual std::unique_ptr<ITextureLoaderListener> CreateTextureUploadListener();
    virtual std::unique_ptr<CTextureManager> CreateTextureManager(CTextureLoader* loader, CBaseFileIO* fileIO);

    // Starts the render thread, which meets the application at its barrier once it is ready;
    // null when no thread could be started.
    virtual std::unique_ptr<std::thread> StartRenderThread(CApp* app, void* view);
    // The render layer the render thread draws through (the platform's OpenGL layer); called on
    // the render thread.
    virtual CRenderLayer* CreateRenderLayer();

    // Content loading.
    virtual std::unique_ptr<CMemoryTracker> CreateMemoryTracker();
    virtual std::unique_ptr<IMemoryTrackerListener> CreateMemoryTrackerListener();
    virtual std::unique_ptr<CTimerTracker> CreateTimerTracker();
    virtual std::unique_ptr<CInput> CreateInput();
    virtual std::unique_ptr<CFontManager> CreateFontManager(CTextureManager* textures, CBaseFileIO* fileIO);
    virtual std::unique_ptr<CSoundManager> CreateSoundManager(CBaseFileIO* fileIO);
    virtual std::unique_ptr<CMusicManager> CreateMusicManager(CBaseFileIO* fileIO);
    virtual std::unique_ptr<CTransitions> CreateTransitions();
    virtual std::unique_ptr<CAchievementScoreInterface> CreateAchievementInterface();
    virtual std::unique_ptr<CDebugXml> CreateDebugXml(CBaseFileIO* fileIO);
    virtual std::unique_ptr<IHttpRequestManager> CreateHttpRequestManager();
    virtual std::unique_ptr<CPrivateGameManager> CreatePrivateGameManager();
    virtual std::unique_ptr<CLoc> CreateLoc(CBaseFileIO* fileIO);
    virtual std::unique_ptr<CEventManager> CreateEventManager();
    virtual std::unique_ptr<CScreenManager> CreateScreenManager(IBasePointers* pointers);

    // Real-time networking.
    virtual std::unique_ptr<CLegacyNetConnectionManager> CreateLegacyNetConnectionManager();
    virtual std::shared_ptr<CConnectionManager> CreateConnectionManager(CEventManager* events,
                                                                        CDebugStream* debugStream);
    virtual std::unique_ptr<CLegacyNetworkQueue> CreateNetworkQueue(std::shared_ptr<CConnectionManager> connections,
                                                                    float timeout, float latencyInterval,
                                                                    unsigned short port, bool reachabilityDisconnect,
                                                                    bool transitional);
};
