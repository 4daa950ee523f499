#include "Framework/NewFramework/BaseApplication/AppServiceFactory.h"

#include <system_error>
#include <utility>

#include "Framework/NewFramework/Audio/MusicManager.h"
#include "Framework/NewFramework/Audio/iOSSoundManager.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/DebugXml.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Debug/MemoryTracker.h"
#include "Framework/NewFramework/Debug/MemoryTrackerTTY.h"
#include "Framework/NewFramework/Debug/TimerTracker.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderingThread.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/ConnectionManager.h"
#include "Framework/NewFramework/Networking/Http/HttpRequestManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetConnectionManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Framework/NewFramework/Platform/OpenGL/GLTextureLoader.h"
#include "Framework/NewFramework/Platform/OpenGL/OSXRenderLayer.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"

std::unique_ptr<CBaseFileIO> CAppServiceFactory::CreateFileIO()
{
    return std::make_unique<OSXFileIO>();
}

std::unique_ptr<CTextureLoader> CAppServiceFactory::CreateTextureLoader(CBaseFileIO* fileIO)
{
    return std::make_unique<CTextureLoader>(fileIO);
}

std::unique_ptr<ITextureLoaderListener> CAppServiceFactory::CreateTextureUploadListener()
{
    return std::make_unique<GLTextureLoader>();
}

std::unique_ptr<CTextureManager> CAppServiceFactory::CreateTextureManager(CTextureLoader* loader, CBaseFileIO* fileIO)
{
    return std::make_unique<CTextureManager>(loader, fileIO);
}

std::unique_ptr<std::thread> CAppServiceFactory::StartRenderThread(CApp* app, void* view)
{
    try
    {
        return std::make_unique<std::thread>(rendering_thread, app, view);
    }
    catch (const std::system_error& error)
    {
        LOG_ERROR("Could not start the render thread: %s", error.what());
        return nullptr;
    }
}

CRenderLayer* CAppServiceFactory::CreateRenderLayer()
{
    return ::CreateRenderLayer();
}

std::unique_ptr<CMemoryTracker> CAppServiceFactory::CreateMemoryTracker()
{
    return std::make_unique<CMemoryTracker>();
}

std::unique_ptr<IMemoryTrackerListener> CAppServiceFactory::CreateMemoryTrackerListener()
{
    return std::make_unique<CMemoryTrackerTTY>();
}

std::unique_ptr<CTimerTracker> CAppServiceFactory::CreateTimerTracker()
{
    return std::make_unique<CTimerTracker>();
}

std::unique_ptr<CInput> CAppServiceFactory::CreateInput()
{
    return std::make_unique<CInput>();
}

std::unique_ptr<CFontManager> CAppServiceFactory::CreateFontManager(CTextureManager* textures, CBaseFileIO* fileIO)
{
    return std::make_unique<CFontManager>(textures, fileIO);
}

std::unique_ptr<CSoundManager> CAppServiceFactory::CreateSoundManager(CBaseFileIO* fileIO)
{
    return std::make_unique<iOSSoundManager>(fileIO);
}

std::unique_ptr<CMusicManager> CAppServiceFactory::CreateMusicManager(CBaseFileIO* fileIO)
{
    return std::unique_ptr<CMusicManager>(::CreateMusicManager(fileIO));
}

std::unique_ptr<CTransitions> CAppServiceFactory::CreateTransitions()
{
    return std::make_unique<CTransitions>();
}

std::unique_ptr<CAchievementScoreInterface> CAppServiceFactory::CreateAchievementInterface()
{
    return std::make_unique<CSteamInterface>();
}

std::unique_ptr<CDebugXml> CAppServiceFactory::CreateDebugXml(CBaseFileIO* fileIO)
{
    return std::make_unique<CDebugXml>(fileIO);
}

std::unique_ptr<IHttpRequestManager> CAppServiceFactory::CreateHttpRequestManager()
{
    return std::unique_ptr<IHttpRequestManager>(::CreateHttpRequestManager());
}

std::unique_ptr<CPrivateGameManager> CAppServiceFactory::CreatePrivateGameManager()
{
    return std::make_unique<CPrivateGameManager>();
}

std::unique_ptr<CLoc> CAppServiceFactory::CreateLoc(CBaseFileIO* fileIO)
{
    return std::make_unique<CLoc>(fileIO);
}

std::unique_ptr<CEventManager> CAppServiceFactory::CreateEventManager()
{
    return std::make_unique<CEventManager>();
}

std::unique_ptr<CScreenManager> CAppServiceFactory::CreateScreenManager(IBasePointers* pointers)
{
    return std::make_unique<CScreenManager>(pointers);
}

std::unique_ptr<CLegacyNetConnectionManager> CAppServiceFactory::CreateLegacyNetConnectionManager()
{
    return std::make_unique<CLegacyNetConnectionManager>();
}

std::shared_ptr<CConnectionManager> CAppServiceFactory::CreateConnectionManager(CEventManager* events,
                                                                                CDebugStream* debugStream)
{
    return std::make_shared<CConnectionManager>(events, debugStream);
}

std::unique_ptr<CLegacyNetworkQueue>
CAppServiceFactory::CreateNetworkQueue(std::shared_ptr<CConnectionManager> connections, float timeout,
                                       float latencyInterval, unsigned short port, bool reachabilityDisconnect,
                                       bool transitional)
{
    return std::make_unique<CLegacyNetworkQueue>(std::move(connections), timeout, latencyInterval, port,
                                                 reachabilityDisconnect, transitional);
}
