#pragma once

#include <atomic>
#include <csignal>
#include <cstdint>
#include <functional>
#include <mutex>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Platform/OpenGL/OpenGLView.h"
#include "platform/Linux/SDLInputTranslator.h"

class AppDelegate;
class CApp;
struct SDL_KeyboardEvent;
struct SDL_MouseButtonEvent;
struct SDL_MouseMotionEvent;
struct SDL_MouseWheelEvent;
struct SDL_Window;
struct SDL_WindowEvent;
union SDL_Event;

// The game's one OpenGL view, over an SDL window. It creates the window and its OpenGL context,
// creates the application, paces the frames with its 2 ms timer, keeps the mapping between window
// pixels and the design resolution (letterboxing the drawing area to the design aspect limits),
// and turns window events into the application's notices. Everything here runs on the main
// thread, except the IOpenGLView side, which the render thread uses once rendering has started.
class NSGLView : public IOpenGLView
{
public:
    // Seconds between two redraw requests while vertical sync paces the frames.
    static constexpr double kFrameInterval = 0.002;
    // The display's refresh rate when it does not say.
    static constexpr int kDefaultRefreshRate = 60;

    // Seconds between two redraw requests: the timer's own interval while swapping waits for the
    // vertical blank, else one refresh of the display (a refresh rate of 0 or less is unknown).
    // Without vertical sync nothing else holds the frames back, and a 2 ms timer would draw 500
    // frames a second of the same picture.
    static double PacedFrameInterval(bool verticalSync, int refreshRate);

    // Makes the application for the view (setting the view's design fields).
    using CreateAppFunction = std::function<CApp*(NSGLView*)>;
    // Starts the application: pre-render set-up, rendering, content. False when it could not.
    using InitAppFunction = std::function<bool(CApp*, NSGLView*)>;

    // Where the drawing area sits in a window: the largest centred rectangle whose aspect lies
    // between the design resolution's and the widest aspect. Window pixels, y from the top.
    struct SLetterbox
    {
        int32_t x = 0;
        int32_t top = 0;
        uint32_t width = 0;
        uint32_t height = 0;
    };
    static SLetterbox ComputeLetterbox(int32_t windowWidth, int32_t windowHeight, const CVec2& targetRes,
                                       float widestAspect);

    // The window's size on a display: the size wanted where the display holds it, else the largest
    // size of the same aspect that fits, so a small screen shows the whole game. A display of no
    // size (not known) leaves the size wanted.
    struct SWindowSize
    {
        int width = 0;
        int height = 0;
    };
    static SWindowSize FitWindowToDisplay(int wantedWidth, int wantedHeight, int displayWidth, int displayHeight);

    NSGLView();
    ~NSGLView() override;
    NSGLView(const NSGLView&) = delete;
    NSGLView& operator=(const NSGLView&) = delete;

    // Set-up: the window with a double-buffered OpenGL context (24-bit depth, 8-bit stencil,
    // compatibility profile 2.1 or later, released again on this thread), its size, then the
    // application. False, logged, when no window, context or application could be had.
    bool AwakeFromNib(int windowWidth, int windowHeight, const CreateAppFunction& createApp,
                      const InitAppFunction& initApp);
    // A window and its OpenGL context, as one view gives them up and another takes them over.
    struct SWindowAndContext
    {
        SDL_Window* window = nullptr;
        void* context = nullptr; // SDL_GLContext
    };
    // The same set-up over a window and context that an earlier view gave up, so they need not be
    // made again (the GL tests share one per process this way).
    bool AwakeFromNib(const SWindowAndContext& made, const CreateAppFunction& createApp,
                      const InitAppFunction& initApp);
    // Gives the window and context up without deleting them; the view holds neither afterwards.
    SWindowAndContext ReleaseWindow();
    // Deletes the context and the window; the application must have ended. Done by the
    // destructor too, but SDL's video must still be running then.
    void Close();
    // Starts drawing and the frame timer.
    void PrepareOpenGL();
    void InitGL();
    void StartAnimation() { animating = true; }
    void StopAnimation() { animating = false; }

    // The event loop: runs until the application has terminated.
    void Run();
    // One pass: waits for events until the timer's next fire, handles them, runs the main
    // thread's queued tasks and draws a frame when the timer has fired. False once terminated.
    bool RunLoopOnce();
    void HandleEvent(const SDL_Event& event);

    // One frame, unless one is already in progress.
    void DrawRect();
    // StartFrame, the pending platform events, DrawView, EndFrame.
    void DrawView();
    // Tells the application when the network's reachability changes; looks every few seconds.
    void PollReachability();
    // Recomputes the pixel mapping after a resize and tells the render thread and the application.
    // Runs inside a frame, so the viewport operation it records is not racing the render thread.
    void Reshape();

    // Hand-over points of the input events. They keep the pointer position in design points.
    void OnMouseDown(const SDL_MouseButtonEvent& event);
    void OnMouseUp(const SDL_MouseButtonEvent& event);
    void OnMouseMotion(const SDL_MouseMotionEvent& event);
    void OnScroll(const SDL_MouseWheelEvent& event);
    void OnKeyDown(const SDL_KeyboardEvent& event);
    void OnKeyUp(const SDL_KeyboardEvent& event);
    void OnWindowEvent(const SDL_WindowEvent& event);
    void ReportPointerToInput();
    // Reads the pointer outside the event stream and reports it (after a resize).
    void UpdateTrackingRects();

    // A window point to pixels of the design area from its top-left corner: the drawing area's
    // bars and inputOffset taken off.
    CVec2 ConvertPoint(float windowX, float windowY) const;
    // The same in design points (divided by inputScale).
    CVec2 ToDesignPoint(float windowX, float windowY) const;
    // Window coordinates to design points, as the input state takes them.
    SViewInputTransform GetInputTransform() const;

    CApp* GetAppClass() const { return m_pAppClass; }
    void SetAppClass(CApp* app) { m_pAppClass = app; }
    void SetDelegate(AppDelegate* appDelegate) { m_pDelegate = appDelegate; }
    // What the application hands to LoadRendering: this view as the render layer sees it.
    void* GetRenderView() { return static_cast<IOpenGLView*>(this); }
    SDL_Window* GetWindow() const { return m_pWindow; }
    // Asks the loop to end after the current pass, as closing the window does.
    void RequestTerminate() { m_bTerminateRequested = true; }
    // The same from a signal handler: only sets a flag the loop reads within one idle wait.
    static void RequestTerminateFromSignal() { s_bTerminateSignalled = 1; }
    bool IsTerminated() const { return m_bTerminated; }

    // IOpenGLView, used by the render thread.
    bool MakeContextCurrent() override;
    void ReleaseContext() override;
    void LockContext() override;
    void UnlockContext() override;
    void FlushDrawable() override;
    void SetSwapInterval(int interval) override;
    SGeometry GetGeometry() const override;

    // The design fields the application's creation sets.
    CVec2 targetRes;
    float widestAspect = 0.0f;
    float contentScale = 1.0f;
    float inputScale = 1.0f; // window pixels per design point
    CVec2 inputOffset;       // x: left offset of the design area inside the drawing area
    bool animating = false;

    // The last pointer position in design points, and whether the button is down.
    CVec2 m_vPointer;
    CSDLInputTranslator m_inputTranslator; // mouse, keys, wheel and pads into the application's CInput
    bool m_bPointerDown = false;

protected:
    // The refresh rate of the window's display, 0 when unknown: the frames are paced to it.
    virtual int GetRefreshRate() const;

private:
    // Sizes the view from its window and creates and starts the application.
    bool StartApplication(const CreateAppFunction& createApp, const InitAppFunction& initApp);
    // Reads the window's pixel size and places the drawing area in it.
    void UpdateGeometry();
    void Terminate();
    void ToggleFullScreen();

    SDL_Window* m_pWindow = nullptr;
    void* m_context = nullptr; // SDL_GLContext
    CApp* m_pAppClass = nullptr;
    // The reachability last told to the application (-1 before the first look) and when the next
    // look is due, on the steady clock in seconds.
    int m_iReachability = -1;
    double m_dNextReachabilityCheck = 0.0;
    AppDelegate* m_pDelegate = nullptr;

    mutable std::mutex m_geometryMutex; // guards m_geometry, which the render thread reads
    SGeometry m_geometry;
    int32_t m_iBarTop = 0; // top edge of the drawing area, window pixels from the top
    std::mutex m_contextMutex;

    double m_dNextFire = 0.0;
    bool m_bTimerRunning = false;
    bool m_bResizePending = false;
    bool m_bMinimised = false;
    bool m_bTerminateRequested = false;
    static inline volatile std::sig_atomic_t s_bTerminateSignalled = 0; // set by the signal handler
    bool m_bTerminated = false;
    bool m_bSwapIntervalWarned = false;
    // Whether vertical sync was asked for and could not be had; set on the render thread, read on
    // the main thread.
    std::atomic<bool> m_bVerticalSyncMissing{false};
    static int nDrawCalls; // frames in progress; keeps a nested redraw from starting another
};
