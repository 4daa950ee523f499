#pragma once

#include <barrier>
#include <mutex>

class CApp;

// The render thread's entry: draws frame N-1 while the main thread records frame N, meeting the
// application at its two-party barrier at the start and at the end of every frame.
void rendering_thread(CApp* app, void* view);

// The render thread's state; one lives on the thread's own stack for the thread's whole life.
class CRenderingThread
{
public:
    CRenderingThread() = default;
    CRenderingThread(const CRenderingThread&) = delete;
    CRenderingThread& operator=(const CRenderingThread&) = delete;

    // Names the thread, takes slot 1 and meets the application once rendering is ready.
    void Init(CApp* app, void* view);
    // The frame cycle, while running.
    void Run();
    // Draws the previous frame's operations.
    void ProcessFrame();
    // Performs the texture operations of the frame that just ended.
    void ProcessTextures();
    void Uninit();

    CApp* m_pApp = nullptr;
    std::barrier<>* m_pBarrier = nullptr; // owned by the application
    std::mutex* m_pRenderMutex = nullptr; // owned by the application
    bool m_bRunning = true;
};
