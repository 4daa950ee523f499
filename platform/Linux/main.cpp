// The program's entry: opens the game's window and runs frames until it is closed.
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/LogBuffer.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/RenderToTexture.h"
#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "platform/Linux/AppDelegate.h"
#include "platform/Linux/NSGLView.h"
#include "platform/Linux/SDLPlatformSystem.h"

namespace
{
// The window opens at twice the design resolution, the tablet layout's pixel size.
constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 768;

// Mirrors log lines to standard error so a player starting from a terminal sees them.
class CStderrLog : public ILoggingComponent
{
public:
    void Load() override {}
    void Unload() override {}
    void Print(const char* line) override { fprintf(stderr, "%s\n", line); }
};

// The engine's application with what the game's own will add left out.
class CDesktopApp : public CApp
{
public:
    std::string GetGameId() const override { return "kesh5"; }

    bool LoadContent() override
    {
        CCore::SetThreadName("MainThread");
        CCore::SetThreadID(THREAD_ID_MAIN);
        return CApp::LoadContent(false);
    }
};

// Makes the application for the view: the design resolution, the layout of a tablet and the
// display globals.
CApp* CreateApp(NSGLView* view)
{
    view->targetRes = CVec2(512.0f, 384.0f);
    view->widestAspect = 16.0f / 9.0f;
    view->contentScale = 2.0f;
    view->inputScale = 2.0f;
    view->inputOffset = CVec2(0.0f, 0.0f);

    auto* app = new CDesktopApp();
    app->m_iVersion = KESH5_VERSION_MAJOR * 10000 + KESH5_VERSION_MINOR * 100 + KESH5_VERSION_PATCH;
    app->m_sBundleId = "kesh5";
    app->m_sPlatformName = "osx";

    const IOpenGLView::SGeometry geometry = view->GetGeometry();
    CGlobalVariables* globals = CGlobalVariables::Instance();
    globals->screenWidth = static_cast<int32_t>(static_cast<float>(geometry.trueWidth) / view->contentScale);
    globals->fullWidth = globals->screenWidth.load();
    globals->screenHeight = static_cast<int32_t>(static_cast<float>(geometry.trueHeight) / view->contentScale);
    globals->fullHeight = globals->screenHeight.load();
    globals->deviceScale = DeviceScale_Tablet;
    globals->uiParadigm = UIParadigm_Tablet;
    return app;
}

// The private temporary folder of this run, emptied and removed at a clean exit.
std::string g_temporaryFolder;

void RemoveTemporaryFolder()
{
    if (g_temporaryFolder.empty())
        return;
    std::error_code error;
    std::filesystem::remove_all(g_temporaryFolder, error);
    if (error)
        LOG_WARNING("Could not remove the temporary folder %s: %s", g_temporaryFolder.c_str(), error.message().c_str());
}

// Registers the application with the delegate and starts it in the engine's order.
bool InitApp(AppDelegate& appDelegate, CApp* app, NSGLView* view)
{
    appDelegate.Register(app, view);
    app->PreRenderInit();
    if (app->m_pFileIO)
        g_temporaryFolder = app->m_pFileIO->GetStorageDirectory(eFileLocation_Temporary);
    if (!app->LoadRendering(view->GetRenderView()))
        return false;
    return app->LoadContent();
}
} // namespace

int main(int /*argc*/, char** /*argv*/)
{
    CLogging* logging = CLogging::GetSingletonPtr();
    if (!logging->GetComponentByTypeID(typeid(CLogBuffer)))
        logging->AddComponent(new CLogBuffer());
    logging->AddComponent(new CStderrLog());

    static CSDLPlatformSystem platformSystem;
    CCore::SetPlatformSystem(&platformSystem);

    // Where the online services are (nowhere unless set), and whether it is the local double.
    SServicesSettings::FromEnvironment().Apply();

    printf("%s %s\n", KESH5_DISPLAY_NAME, KESH5_VERSION_STRING);
    fflush(stdout);

    int status = 0;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
    {
        LOG_ERROR("Could not start SDL's video: %s", SDL_GetError());
        status = 1;
    }
    else
    {
        AppDelegate appDelegate;
        NSGLView view;
        const bool started = view.AwakeFromNib(kWindowWidth, kWindowHeight, CreateApp,
                                               [&appDelegate](CApp* app, NSGLView* glView)
                                               { return InitApp(appDelegate, app, glView); });
        if (started)
        {
            view.PrepareOpenGL();
            view.Run();
        }
        else
        {
            status = 1;
        }
        // The application is gone by now (its render thread too); the window goes next.
        if (status == 0)
            RemoveTemporaryFolder();
    }

    CRenderQueue::DestroySingleton();
    CRenderManager::DestroySingleton();
    CRenderToTexture::DestroyInstance();
    SDL_Quit();
    CCore::SetPlatformSystem(nullptr);
    CLogging::DestroySingleton();
    return status;
}
