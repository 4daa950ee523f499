#include "Framework/NewFramework/Graphics/Render/RenderingThread.h"

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Platform/Core.h"

void rendering_thread(CApp* app, void* view)
{
    CRenderingThread thread;
    thread.Init(app, view);
    thread.Run();
}

void CRenderingThread::Init(CApp* app, void* /*view*/)
{
    m_pApp = app;
    CCore::SetThreadName("Render Thread");
    CCore::SetThreadID(THREAD_ID_RENDER);
    m_pBarrier = app->m_pRenderBarrier;
    m_pRenderMutex = app->m_pRenderMutex;
    m_pBarrier->arrive_and_wait();
}

void CRenderingThread::Run()
{
    while (m_bRunning)
    {
        m_pBarrier->arrive_and_wait(); // start of frame
        std::unique_lock<std::mutex> lock(*m_pRenderMutex);
        ProcessFrame();
        m_pBarrier->arrive_and_wait(); // end of frame
        if (m_pApp->m_pTextureManager)
            ProcessTextures();
    }
    Uninit();
}

void CRenderingThread::ProcessFrame() {}

void CRenderingThread::ProcessTextures() {}

void CRenderingThread::Uninit()
{
    CCore::UnsetThreadID();
}
