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
// test can put fakes in their place and watch the order. The application owns what it gets.
class CAppServiceFactory
{
public:
    CAppServiceFactory() = default;
    virtual ~CAppServiceFactory() = default;
    CAppServiceFactory(const CAppServiceFactory&) = delete;
    CAppServiceFactory& operator=(const CAppServiceFactory&) = delete;

    // Pre-render initialisation.
    virtual CBaseFileIO* CreateFileIO();
    virtual CTextureLoader* CreateTextureLoader(CBaseFileIO* fileIO);
    // The listener that puts decoded textures on the graphics card.
    virtual ITextureLoaderListener* CreateTextureUploadListener();
    virtual CTextureManager* CreateTextureManager(CTextureLoader* loader, CBaseFileIO* fileIO);

    // Starts the render thread, which meets the application at its barrier once it is ready;
    // null when no thread could be started.
    virtual std::thread* StartRenderThread(CApp* app, void* view);
    // The render layer the render thread draws through (the platform's OpenGL layer); called on
    // the render thread.
    virtual CRenderLayer* CreateRenderLayer();

    // Content loading.
    virtual CMemoryTracker* CreateMemoryTracker();
    virtual IMemoryTrackerListener* CreateMemoryTrackerListener();
    virtual CTimerTracker* CreateTimerTracker();
    virtual CInput* CreateInput();
    virtual CFontManager* CreateFontManager(CTextureManager* textures, CBaseFileIO* fileIO);
    virtual CSoundManager* CreateSoundManager(CBaseFileIO* fileIO);
    virtual CMusicManager* CreateMusicManager(CBaseFileIO* fileIO);
    virtual CTransitions* CreateTransitions();
    virtual CAchievementScoreInterface* CreateAchievementInterface();
    virtual CDebugXml* CreateDebugXml(CBaseFileIO* fileIO);
    virtual IHttpRequestManager* CreateHttpRequestManager();
    virtual CPrivateGameManager* CreatePrivateGameManager();
    virtual CLoc* CreateLoc(CBaseFileIO* fileIO);
    virtual CEventManager* CreateEventManager();
    virtual CScreenManager* CreateScreenManager(IBasePointers* pointers);

    // Real-time networking.
    virtual CLegacyNetConnectionManager* CreateLegacyNetConnectionManager();
    virtual std::shared_ptr<CConnectionManager> CreateConnectionManager(CEventManager* events,
                                                                        CDebugStream* debugStream);
    virtual CLegacyNetworkQueue* CreateNetworkQueue(std::shared_ptr<CConnectionManager> connections, float timeout,
                                                    float latencyInterval, unsigned short port,
                                                    bool reachabilityDisconnect, bool transitional);
};
