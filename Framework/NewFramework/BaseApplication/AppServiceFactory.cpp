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

CBaseFileIO* CAppServiceFactory::CreateFileIO()
{
    return new OSXFileIO();
}

CTextureLoader* CAppServiceFactory::CreateTextureLoader(CBaseFileIO* fileIO)
{
    return new CTextureLoader(fileIO);
}

ITextureLoaderListener* CAppServiceFactory::CreateTextureUploadListener()
{
    return new GLTextureLoader();
}

CTextureManager* CAppServiceFactory::CreateTextureManager(CTextureLoader* loader, CBaseFileIO* fileIO)
{
    return new CTextureManager(loader, fileIO);
}

std::thread* CAppServiceFactory::StartRenderThread(CApp* app, void* view)
{
    try
    {
        return new std::thread(rendering_thread, app, view);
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

CMemoryTracker* CAppServiceFactory::CreateMemoryTracker()
{
    return new CMemoryTracker();
}

IMemoryTrackerListener* CAppServiceFactory::CreateMemoryTrackerListener()
{
    return new CMemoryTrackerTTY();
}

CTimerTracker* CAppServiceFactory::CreateTimerTracker()
{
    return new CTimerTracker();
}

CInput* CAppServiceFactory::CreateInput()
{
    return new CInput();
}

CFontManager* CAppServiceFactory::CreateFontManager(CTextureManager* textures, CBaseFileIO* fileIO)
{
    return new CFontManager(textures, fileIO);
}

CSoundManager* CAppServiceFactory::CreateSoundManager(CBaseFileIO* fileIO)
{
    return new iOSSoundManager(fileIO);
}

CMusicManager* CAppServiceFactory::CreateMusicManager(CBaseFileIO* fileIO)
{
    return ::CreateMusicManager(fileIO);
}

CTransitions* CAppServiceFactory::CreateTransitions()
{
    return new CTransitions();
}

CAchievementScoreInterface* CAppServiceFactory::CreateAchievementInterface()
{
    return new CSteamInterface();
}

CDebugXml* CAppServiceFactory::CreateDebugXml(CBaseFileIO* fileIO)
{
    return new CDebugXml(fileIO);
}

IHttpRequestManager* CAppServiceFactory::CreateHttpRequestManager()
{
    return ::CreateHttpRequestManager();
}

CPrivateGameManager* CAppServiceFactory::CreatePrivateGameManager()
{
    return new CPrivateGameManager();
}

CLoc* CAppServiceFactory::CreateLoc(CBaseFileIO* fileIO)
{
    return new CLoc(fileIO);
}

CEventManager* CAppServiceFactory::CreateEventManager()
{
    return new CEventManager();
}

CScreenManager* CAppServiceFactory::CreateScreenManager(IBasePointers* pointers)
{
    return new CScreenManager(pointers);
}

CLegacyNetConnectionManager* CAppServiceFactory::CreateLegacyNetConnectionManager()
{
    return new CLegacyNetConnectionManager();
}

std::shared_ptr<CConnectionManager> CAppServiceFactory::CreateConnectionManager(CEventManager* events,
                                                                                CDebugStream* debugStream)
{
    return std::make_shared<CConnectionManager>(events, debugStream);
}

CLegacyNetworkQueue* CAppServiceFactory::CreateNetworkQueue(std::shared_ptr<CConnectionManager> connections,
                                                            float timeout, float latencyInterval, unsigned short port,
                                                            bool reachabilityDisconnect, bool transitional)
{
    return new CLegacyNetworkQueue(std::move(connections), timeout, latencyInterval, port, reachabilityDisconnect,
                                   transitional);
}
