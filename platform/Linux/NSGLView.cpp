#include "platform/Linux/NSGLView.h"

#include <dlfcn.h>
#include <ifaddrs.h>
#include <link.h>
#include <net/if.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Math/Types/Vec2i.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "BuildInfo.h"
#include "platform/Linux/AppDelegate.h"

int NSGLView::nDrawCalls = 0;

namespace
{
// Under the address sanitizer the GL driver stays loaded until the end: the driver is unloaded at
// exit before the leak check runs, and a leak inside it would then be reported at a nameless
// address that no suppression of the driver's own leaks can match.
void KeepGraphicsDriverLoaded()
{
#if defined(__SANITIZE_ADDRESS__)
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) -> int
        {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                static_cast<std::vector<std::string>*>(found)->emplace_back(info->dlpi_name);
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

// How long the loop waits for events while no frames are drawn (a minimised window).
constexpr int kIdleWaitMs = 50;
} // namespace

NSGLView::SLetterbox NSGLView::ComputeLetterbox(int32_t windowWidth, int32_t windowHeight, const CVec2& targetRes,
                                                float widestAspect)
{
    SLetterbox box;
    box.width = static_cast<uint32_t>(std::max(windowWidth, 0));
    box.height = static_cast<uint32_t>(std::max(windowHeight, 0));
    if (windowWidth <= 0 || windowHeight <= 0 || targetRes.x <= 0.0f || targetRes.y <= 0.0f)
        return box;

    const double narrowest = static_cast<double>(targetRes.x) / targetRes.y;
    const double widest = std::max(static_cast<double>(widestAspect), narrowest);
    // A window within a pixel of an aspect limit counts as on it (1366 × 768 is 16:9).
    const double slack = 1e-3;
    const auto widestWidth = static_cast<int32_t>(std::ceil(windowHeight * widest - slack));
    if (windowWidth > widestWidth)
    {
        box.width = static_cast<uint32_t>(widestWidth);
        box.x = (windowWidth - widestWidth) / 2;
        return box;
    }
    const auto tallestHeight = static_cast<int32_t>(std::ceil(windowWidth / narrowest - slack));
    if (windowHeight > tallestHeight)
    {
        box.height = static_cast<uint32_t>(tallestHeight);
        box.top = (windowHeight - tallestHeight) / 2;
    }
    return box;
}

NSGLView::SWindowSize NSGLView::FitWindowToDisplay(int wantedWidth, int wantedHeight, int displayWidth,
                                                   int displayHeight)
{
    const SWindowSize wanted{wantedWidth, wantedHeight};
    if (displayWidth <= 0 || displayHeight <= 0 || wantedWidth <= 0 || wantedHeight <= 0)
        return wanted;
    if (wantedWidth <= displayWidth && wantedHeight <= displayHeight)
        return wanted;
    const double scale =
        std::min(static_cast<double>(displayWidth) / wantedWidth, static_cast<double>(displayHeight) / wantedHeight);
    // Rounded down, so the window never reaches past the display's edge.
    return {std::max(1, static_cast<int>(std::floor(wantedWidth * scale))),
            std::max(1, static_cast<int>(std::floor(wantedHeight * scale)))};
}

NSGLView::NSGLView() = default;

NSGLView::~NSGLView()
{
    Close();
}

void NSGLView::Close()
{
    if (m_context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    m_context = nullptr;
    if (m_pWindow)
        SDL_DestroyWindow(m_pWindow);
    m_pWindow = nullptr;
}

bool NSGLView::AwakeFromNib(int windowWidth, int windowHeight, const CreateAppFunction& createApp,
                            const InitAppFunction& initApp)
{
    // 1, 2. A double-buffered surface with depth and stencil, in a compatibility context (the
    // renderer uses client-side arrays and fixed-function state).
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    if (LegacyFeatures::bSupportsDesktopRetinaDisplay)
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    m_pWindow = SDL_CreateWindow(KESH5_DISPLAY_NAME, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth,
                                 windowHeight, flags);
    if (!m_pWindow)
    {
        LOG_ERROR("Could not create the window: %s", SDL_GetError());
        return false;
    }

    // The context is made here and handed to the render thread, which makes it current there.
    m_context = SDL_GL_CreateContext(m_pWindow);
    if (!m_context)
    {
        LOG_ERROR("No OpenGL pixel format: %s", SDL_GetError());
        return false;
    }
    KeepGraphicsDriverLoaded();
    SDL_GL_MakeCurrent(m_pWindow, nullptr);
    return StartApplication(createApp, initApp);
}

bool NSGLView::AwakeFromNib(const SWindowAndContext& made, const CreateAppFunction& createApp,
                            const InitAppFunction& initApp)
{
    if (!made.window || !made.context)
    {
        LOG_ERROR("No window and context were handed to the view.");
        return false;
    }
    m_pWindow = made.window;
    m_context = made.context;
    return StartApplication(createApp, initApp);
}

NSGLView::SWindowAndContext NSGLView::ReleaseWindow()
{
    SWindowAndContext given{m_pWindow, m_context};
    m_pWindow = nullptr;
    m_context = nullptr;
    return given;
}

bool NSGLView::StartApplication(const CreateAppFunction& createApp, const InitAppFunction& initApp)
{
    // The size: the design resolution is the window itself until the application says more.
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(m_pWindow, &width, &height);
    targetRes = CVec2(static_cast<float>(width), static_cast<float>(height));
    widestAspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    UpdateGeometry();

    // The application, sized for its own design resolution.
    m_pAppClass = createApp(this);
    if (!m_pAppClass)
    {
        LOG_ERROR("No application was created for the view.");
        return false;
    }
    UpdateGeometry();
    if (!initApp(m_pAppClass, this))
    {
        LOG_ERROR("The application could not start.");
        Terminate();
        return false;
    }

    // 6, 7. The first frame lays the design area out, as a resize would.
    m_bResizePending = true;
    return true;
}

void NSGLView::PrepareOpenGL()
{
    InitGL();
    m_dNextFire = GetClock().GetMonotonicSeconds() + kFrameInterval;
    m_bTimerRunning = true;
}

void NSGLView::InitGL()
{
    // The swap interval belongs to the context's thread: the render layer sets it there.
    StartAnimation();
}

void NSGLView::Run()
{
    while (RunLoopOnce())
    {
    }
}

bool NSGLView::RunLoopOnce()
{
    if (m_bTerminated)
        return false;

    int waitMs = kIdleWaitMs;
    if (m_bTimerRunning && animating)
    {
        const double untilFire = m_dNextFire - GetClock().GetMonotonicSeconds();
        waitMs = untilFire <= 0.0 ? 0 : static_cast<int>(std::ceil(untilFire * 1000.0));
    }

    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, waitMs))
    {
        HandleEvent(event);
        while (SDL_PollEvent(&event))
            HandleEvent(event);
    }
    CCore::RunMainThreadTasks();

    if (s_bTerminateSignalled)
        m_bTerminateRequested = true;
    if (m_bTerminateRequested)
    {
        Terminate();
        return false;
    }

    const double now = GetClock().GetMonotonicSeconds();
    if (m_bTimerRunning && now >= m_dNextFire)
    {
        // A repeating timer: missed fires are skipped, the next one stays on the timer's grid.
        const double interval = PacedFrameInterval(!m_bVerticalSyncMissing.load(), GetRefreshRate());
        m_dNextFire = now + interval - std::fmod(now - m_dNextFire, interval);
        DrawRect();
    }
    if (m_bTerminateRequested)
    {
        Terminate();
        return false;
    }
    return true;
}

void NSGLView::HandleEvent(const SDL_Event& event)
{
    if (m_pAppClass && m_pAppClass->m_pInput)
        m_inputTranslator.Translate(event, *m_pAppClass->m_pInput, GetInputTransform());

    switch (event.type)
    {
    case SDL_QUIT:
        m_bTerminateRequested = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.windowID == SDL_GetWindowID(m_pWindow))
            OnWindowEvent(event.window);
        break;
    case SDL_MOUSEBUTTONDOWN:
        OnMouseDown(event.button);
        break;
    case SDL_MOUSEBUTTONUP:
        OnMouseUp(event.button);
        break;
    case SDL_MOUSEMOTION:
        OnMouseMotion(event.motion);
        break;
    case SDL_MOUSEWHEEL:
        OnScroll(event.wheel);
        break;
    case SDL_KEYDOWN:
        OnKeyDown(event.key);
        break;
    case SDL_KEYUP:
        OnKeyUp(event.key);
        break;
    default:
        break;
    }
}

void NSGLView::ReportPointerToInput()
{
    if (!m_pAppClass || !m_pAppClass->m_pInput)
        return;
    // The design area moved under a pointer that did not: tell the input where it is now.
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    m_inputTranslator.ReportPointer(*m_pAppClass->m_pInput, static_cast<float>(x), static_cast<float>(y),
                                    GetInputTransform());
}

void NSGLView::DrawRect()
{
    if (!animating)
        return;
    if (nDrawCalls++ == 0)
        DrawView();
    --nDrawCalls;
}

void NSGLView::PollReachability()
{
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (now < m_dNextReachabilityCheck)
        return;
    constexpr double kReachabilityPeriod = 3.0;
    m_dNextReachabilityCheck = now + kReachabilityPeriod;

    // Reachable when an interface other than loopback is up; services on this machine (the local
    // double) are reachable through loopback alone.
    const char* local = std::getenv("KESH5_SERVICES_LOCAL");
    bool reachable = local && std::string(local) == "1";
    ifaddrs* interfaces = nullptr;
    if (!reachable && getifaddrs(&interfaces) == 0)
    {
        for (const ifaddrs* entry = interfaces; entry && !reachable; entry = entry->ifa_next)
            reachable = (entry->ifa_flags & IFF_UP) && !(entry->ifa_flags & IFF_LOOPBACK) && entry->ifa_addr;
        freeifaddrs(interfaces);
    }
    const int availability = reachable ? REACH_REACHABLE : REACH_NOT_REACHABLE;
    if (availability == m_iReachability)
        return;
    m_iReachability = availability;
    m_pAppClass->ConnectivityChanged(static_cast<eREACH_Availability>(availability));
}

void NSGLView::DrawView()
{
    if (!m_pAppClass)
        return;
    PollReachability();
    m_pAppClass->StartFrame();
    // Platform events that record render operations are applied here, inside the frame.
    if (m_bResizePending)
    {
        m_bResizePending = false;
        Reshape();
        ReportPointerToInput();
    }
    m_pAppClass->DrawView();
    m_pAppClass->EndFrame();
    if (m_pAppClass->m_bQuitRequested)
        m_bTerminateRequested = true;
}

void NSGLView::Reshape()
{
    if (!m_pAppClass)
        return;

    // The drawing area in pixels.
    UpdateGeometry();
    const SGeometry geometry = GetGeometry();
    const float trueWidth = static_cast<float>(geometry.trueWidth);
    const float trueHeight = static_cast<float>(geometry.trueHeight);
    if (trueWidth <= 0.0f || trueHeight <= 0.0f || targetRes.x <= 0.0f || targetRes.y <= 0.0f)
        return;

    // 2, 3. Pixels per design point, and the left offset of the design area.
    inputScale = trueHeight / targetRes.y;
    inputOffset.x = (trueWidth / targetRes.x / inputScale - 1.0f) * 0.5f * inputScale * targetRes.x;

    // The display globals.
    const float aspect = trueWidth / trueHeight;
    CGlobalVariables* globals = CGlobalVariables::Instance();
    globals->fullWidth = static_cast<int32_t>(aspect * targetRes.y);
    globals->fullHeight = static_cast<int32_t>(targetRes.y);
    globals->viewScale = inputScale;

    // The viewport covers the drawing area.
    CRenderSystem::ResizeViewport(
        CVec2i(geometry.originX, geometry.originY),
        CVec2i(static_cast<int32_t>(geometry.trueWidth), static_cast<int32_t>(geometry.trueHeight)));

    // Tell the application and refresh the mouse areas.
    m_pAppClass->ScreenResized();
    UpdateTrackingRects();
}

void NSGLView::UpdateGeometry()
{
    int width = 0;
    int height = 0;
    if (m_pWindow)
        SDL_GL_GetDrawableSize(m_pWindow, &width, &height);
    const SLetterbox box = ComputeLetterbox(width, height, targetRes, widestAspect);

    std::lock_guard<std::mutex> lock(m_geometryMutex);
    m_geometry.originX = box.x;
    m_geometry.originY = height - box.top - static_cast<int32_t>(box.height);
    m_geometry.trueWidth = box.width;
    m_geometry.trueHeight = box.height;
    m_geometry.targetRes = targetRes;
    m_iBarTop = box.top;
}

SViewInputTransform NSGLView::GetInputTransform() const
{
    SViewInputTransform transform;
    // Window coordinates to pixels: they differ on high-density displays.
    if (m_pWindow)
    {
        int windowWidth = 0;
        int windowHeight = 0;
        int pixelWidth = 0;
        int pixelHeight = 0;
        SDL_GetWindowSize(m_pWindow, &windowWidth, &windowHeight);
        SDL_GL_GetDrawableSize(m_pWindow, &pixelWidth, &pixelHeight);
        if (windowWidth > 0)
            transform.pixelsPerPoint = static_cast<float>(pixelWidth) / static_cast<float>(windowWidth);
    }

    const SGeometry geometry = GetGeometry();
    int32_t barTop = 0;
    {
        std::lock_guard<std::mutex> lock(m_geometryMutex);
        barTop = m_iBarTop;
    }
    // The letterbox bars come off before the design area's own offset.
    transform.inputScale = inputScale;
    transform.inputOffset =
        CVec2(static_cast<float>(geometry.originX) + inputOffset.x, static_cast<float>(barTop) + inputOffset.y);
    return transform;
}

CVec2 NSGLView::ConvertPoint(float windowX, float windowY) const
{
    const SViewInputTransform transform = GetInputTransform();
    return CVec2(windowX * transform.pixelsPerPoint - transform.inputOffset.x,
                 windowY * transform.pixelsPerPoint - transform.inputOffset.y);
}

CVec2 NSGLView::ToDesignPoint(float windowX, float windowY) const
{
    return GetInputTransform().ToDesignPoint(windowX, windowY);
}

void NSGLView::OnMouseDown(const SDL_MouseButtonEvent& event)
{
    // Other buttons press nothing; their release still releases the touch.
    if (event.button != SDL_BUTTON_LEFT || !m_pAppClass)
        return;
    m_vPointer = ToDesignPoint(static_cast<float>(event.x), static_cast<float>(event.y));
    m_bPointerDown = true;
}

void NSGLView::OnMouseUp(const SDL_MouseButtonEvent& event)
{
    if (!m_pAppClass)
        return;
    m_vPointer = ToDesignPoint(static_cast<float>(event.x), static_cast<float>(event.y));
    m_bPointerDown = false;
}

void NSGLView::OnMouseMotion(const SDL_MouseMotionEvent& event)
{
    if (!m_pAppClass)
        return;
    m_vPointer = ToDesignPoint(static_cast<float>(event.x), static_cast<float>(event.y));
}

void NSGLView::OnScroll(const SDL_MouseWheelEvent& /*event*/) {}

void NSGLView::OnKeyDown(const SDL_KeyboardEvent& /*event*/) {}

void NSGLView::OnKeyUp(const SDL_KeyboardEvent& event)
{
    const Uint16 modifiers = event.keysym.mod;
    const bool controlCommandF = (modifiers & KMOD_CTRL) && (modifiers & KMOD_GUI) && event.keysym.sym == SDLK_f;
    if (controlCommandF || event.keysym.sym == SDLK_F11)
        ToggleFullScreen();
}

void NSGLView::OnWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event)
    {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        m_bResizePending = true;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (m_bMinimised)
            break;
        m_bMinimised = true;
        if (m_pDelegate)
            m_pDelegate->WindowDidMiniaturize();
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (!m_bMinimised)
            break;
        m_bMinimised = false;
        if (m_pDelegate)
            m_pDelegate->WindowDidBecomeMain();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        m_bTerminateRequested = true;
        break;
    default:
        break;
    }
}

void NSGLView::UpdateTrackingRects()
{
    if (!m_pAppClass || !m_pWindow)
        return;
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    m_vPointer = ToDesignPoint(static_cast<float>(x), static_cast<float>(y));
}

void NSGLView::ToggleFullScreen()
{
    if (!m_pWindow)
        return;
    const bool fullScreen = (SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(m_pWindow, fullScreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        LOG_WARNING("Could not change full-screen mode: %s", SDL_GetError());
}

void NSGLView::Terminate()
{
    if (m_bTerminated)
        return;
    m_bTerminated = true;
    // The window goes at once: the game's own ending may take a while, and a window still shown
    // meanwhile looks as if the close had been ignored.
    if (m_pWindow)
        SDL_HideWindow(m_pWindow);
    StopAnimation();
    m_bTimerRunning = false;
    if (m_pDelegate)
    {
        m_pDelegate->ApplicationShouldTerminate();
        return;
    }
    // An application that never reached its delegate is ended here.
    if (CApp* app = m_pAppClass)
    {
        m_pAppClass = nullptr;
        app->ReleaseServices();
        delete app;
    }
}

bool NSGLView::MakeContextCurrent()
{
    if (SDL_GL_MakeCurrent(m_pWindow, static_cast<SDL_GLContext>(m_context)) != 0)
    {
        LOG_ERROR("Could not make the OpenGL context current: %s", SDL_GetError());
        return false;
    }
    return true;
}

void NSGLView::ReleaseContext()
{
    SDL_GL_MakeCurrent(m_pWindow, nullptr);
}

void NSGLView::LockContext()
{
    m_contextMutex.lock();
}

void NSGLView::UnlockContext()
{
    m_contextMutex.unlock();
}

void NSGLView::FlushDrawable()
{
    SDL_GL_SwapWindow(m_pWindow);
}

void NSGLView::SetSwapInterval(int interval)
{
    // Virtual displays have no vertical blank; frames are then paced by the timer alone, at the
    // display's refresh rate.
    const bool set = SDL_GL_SetSwapInterval(interval) == 0;
    m_bVerticalSyncMissing = interval > 0 && !set;
    if (!set && !m_bSwapIntervalWarned)
    {
        m_bSwapIntervalWarned = true;
        LOG_WARNING("Could not set the swap interval to %d: %s", interval, SDL_GetError());
    }
}

double NSGLView::PacedFrameInterval(bool verticalSync, int refreshRate)
{
    if (verticalSync)
        return kFrameInterval;
    return 1.0 / static_cast<double>(refreshRate > 0 ? refreshRate : kDefaultRefreshRate);
}

int NSGLView::GetRefreshRate() const
{
    SDL_DisplayMode mode{};
    if (!m_pWindow || SDL_GetWindowDisplayMode(m_pWindow, &mode) != 0)
        return 0;
    return mode.refresh_rate;
}

IOpenGLView::SGeometry NSGLView::GetGeometry() const
{
    std::lock_guard<std::mutex> lock(m_geometryMutex);
    return m_geometry;
}
