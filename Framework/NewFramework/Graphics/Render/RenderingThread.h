#pragma once

#include <mutex>

class CApp;
class CFrameBarrier;
class CRenderLayer;

// The render thread's entry: draws frame N-1 while the main thread records frame N, meeting the
// application at its two-party barrier at the start and at the end of every frame. view is the
// platform view that owns the OpenGL context.
void rendering_thread(CApp* app, void* view);

// The render thread's state; one lives on the thread's own stack for the thread's whole life.
class CRenderingThread
{
public:
    CRenderingThread() = default;
    ~CRenderingThread();
    CRenderingThread(const CRenderingThread&) = delete;
    CRenderingThread& operator=(const CRenderingThread&) = delete;

    // Names the thread, takes slot 1, loads the graphics API through a new render layer and
    // meets the application once rendering is ready.
    void Init(CApp* app, void* view);
    // The frame cycle, until the application asks the thread to stop.
    void Run();
    // Draws the previous frame's operations.
    void ProcessFrame();
    // Performs the texture operations of the frame that just ended. Holds the render mutex and
    // the texture manager's lock.
    void ProcessTextures();
    // Gives up the thread slot and the render layer.
    void Uninit();

    CApp* m_pApp = nullptr;
    CFrameBarrier* m_pBarrier = nullptr;  // owned by the application
    std::mutex* m_pRenderMutex = nullptr; // owned by the application
    CRenderLayer* m_pLayer = nullptr;     // owned
    bool m_bRunning = true;
};
