// The program's entry: opens the game's window and runs frames until it is closed.
#include <SDL.h>

#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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
#include "Framework/NewFramework/Platform/HugePageHeap.h"
#include "platform/Linux/AppDelegate.h"
#include "platform/Linux/AppEntry.h"
#include "platform/Linux/NSGLView.h"
#include "platform/Linux/SDLPlatformSystem.h"

// Last: Xlib defines short macro names.
#include <X11/Xlib.h>
#include <unistd.h>

namespace
{
// The window opens at twice the design resolution, the tablet layout's pixel size.
constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 768;
// The heap's span on large pages; only what the game touches of it is ever committed.
constexpr size_t kHeapReserve = size_t{256} << 20;

// Mirrors log lines to standard error so a player starting from a terminal sees them.
class CStderrLog : public ILoggingComponent
{
public:
    void Load() override {}
    void Unload() override {}
    void Print(const char* line) override { fprintf(stderr, "%s\n", line); }
};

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

} // namespace

namespace
{
// Xlib's own handler ends the program with exit() on whichever thread found the display gone,
// which runs the static destructors under the threads still running. With the display gone there
// is nothing more to show or ask: end at once. What the player saved is already on disk.
int EndWhenTheDisplayGoes(Display*)
{
    static const char message[] = "The connection to the display was lost; the game ends.\n";
    const ssize_t written = write(STDERR_FILENO, message, sizeof(message) - 1);
    (void)written;
    _exit(1);
}
} // namespace

namespace
{
// Set once the frame loop runs; before that nothing would read a quit event.
volatile std::sig_atomic_t g_frameLoopRunning = 0;

// SIGTERM and SIGINT. While the game starts (loading can take long on a busy machine) nothing
// reads events, so the game ends at once: every file it writes is written to a temporary name
// and renamed, so nothing half-written is left. Once the frame loop runs, the loop ends the game
// the way closing the window does.
void OnTerminateSignal(int)
{
    if (!g_frameLoopRunning)
    {
        static const char message[] = "Told to end while starting; the game ends.\n";
        const ssize_t written = write(STDERR_FILENO, message, sizeof(message) - 1);
        (void)written;
        _exit(0);
    }
    NSGLView::RequestTerminateFromSignal();
}

void HandleTerminateSignals()
{
    struct sigaction action = {};
    action.sa_handler = OnTerminateSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
} // namespace

int main(int argc, char** argv)
{
    // Before the game allocates: the match's quibs and tasks then lie on large pages.
    // Without them (a sanitiser's heap, a system that gives none) it plays as well, only slower.
    CHugePageHeap::Reserve(kHeapReserve);
    // What the game writes (saves, caches, its account's key) is its user's alone: files 0600,
    // folders 0700.
    umask(077);
    // Ours, not SDL's: SDL's handlers only queue a quit event, which the start-up never reads.
    HandleTerminateSignals();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

    CLogging* logging = CLogging::GetSingletonPtr();
    if (!logging->GetComponentByTypeID(typeid(CLogBuffer)))
        logging->AddComponent(new CLogBuffer());
    logging->AddComponent(new CStderrLog());

    // Never destroyed: threads that are still running while the program ends may reach it.
    static CSDLPlatformSystem* const platformSystem = new CSDLPlatformSystem();
    CCore::SetPlatformSystem(platformSystem);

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
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver != nullptr && std::string(driver) == "x11")
            XSetIOErrorHandler(EndWhenTheDisplayGoes);
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        // A display smaller than the window gets the largest window of the design's aspect it holds.
        SDL_Rect display{};
        if (SDL_GetDisplayBounds(0, &display) != 0)
            display = SDL_Rect{};
        const NSGLView::SWindowSize window =
            NSGLView::FitWindowToDisplay(kWindowWidth, kWindowHeight, display.w, display.h);
        if (window.width != kWindowWidth || window.height != kWindowHeight)
            LOG_WARNING("The window opens at %d x %d to fit the display's %d x %d", window.width, window.height,
                        display.w, display.h);
        AppDelegate appDelegate;
        NSGLView view;
        const bool started = view.AwakeFromNib(window.width, window.height, CreateApp,
                                               [&appDelegate, &arguments](CApp* app, NSGLView* glView)
                                               {
                                                   OpenEditorIfAsked(app, arguments);
                                                   if (!InitApp(appDelegate, app, glView, arguments))
                                                       return false;
                                                   if (app->m_pFileIO)
                                                       g_temporaryFolder =
                                                           app->m_pFileIO->GetStorageDirectory(eFileLocation_Temporary);
                                                   return true;
                                               });
        if (started)
        {
            HandleLaunchLinks(appDelegate, arguments);
            view.PrepareOpenGL();
            g_frameLoopRunning = 1;
            view.Run();
        }
        else
        {
            // Why it could not start. Only now: the message box runs in a forked process, which
            // could hang on a lock another of the application's threads held at the fork.
            CCore::RunMainThreadTasks();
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
