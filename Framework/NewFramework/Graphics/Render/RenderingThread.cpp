#include "Framework/NewFramework/Graphics/Render/RenderingThread.h"

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/FrameBarrier.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderLayer.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/RenderToTexture.h"
#include "Framework/NewFramework/Platform/Core.h"

void rendering_thread(CApp* app, void* view)
{
    CRenderingThread thread;
    thread.Init(app, view);
    thread.Run();
}

CRenderingThread::~CRenderingThread()
{
    Uninit();
}

void CRenderingThread::Init(CApp* app, void* view)
{
    m_pApp = app;
    CCore::SetThreadName("Render Thread");
    CCore::SetThreadID(THREAD_ID_RENDER);
    m_pBarrier = app->m_pRenderBarrier.get();
    m_pRenderMutex = app->m_pRenderMutex.get();

    m_pLayer = app->CreateRenderLayer();
    if (m_pLayer)
    {
        m_pLayer->BeginThread();
        m_pLayer->LoadAPI(app, view);
    }
    // The application waits here until the graphics layer is ready.
    m_pBarrier->ArriveAndWait();
}

void CRenderingThread::Run()
{
    while (m_bRunning)
    {
        m_pBarrier->ArriveAndWait(); // start of frame
        if (m_pApp->IsRenderingStopRequested())
        {
            m_bRunning = false;
            break;
        }

        std::unique_lock<std::mutex> lock(*m_pRenderMutex);
        ProcessFrame();
        m_pBarrier->ArriveAndWait(); // end of frame

        if (CRenderQueue::HasInstance())
            CRenderQueue::GetSingletonPtr()->SwapBuffers();
        if (CTextureManager* textures = m_pApp->m_pTextureManager)
        {
            std::lock_guard<std::recursive_mutex> textureLock(textures->GetTextureMutex());
            ProcessTextures();
        }
    }
    Uninit();
}

void CRenderingThread::ProcessFrame()
{
    if (!CRenderQueue::HasInstance() || !m_pLayer)
        return;
    m_pLayer->BeginFrame();
    m_pLayer->Draw(CRenderQueue::GetSingletonPtr()->GetDrawOperations());
    m_pLayer->EndFrame();
}

void CRenderingThread::ProcessTextures()
{
    CTextureManager* textures = m_pApp->m_pTextureManager;
    if (!textures || !CRenderQueue::HasInstance())
        return;
    CRenderQueue* queue = CRenderQueue::GetSingletonPtr();
    CTextureLoader* loader = m_pApp->m_pTextureLoader;

    // Handling an operation records new ones only into the other slot, so this array holds still.
    std::vector<STextureOperation>& operations = queue->GetDrawTextureOperations();
    for (const STextureOperation& operation : operations)
    {
        switch (operation.type)
        {
        case TEXTURE_OP_LOAD:
            textures->LoadTexture(operation.Name(), TEXTURE_LOAD_QUEUED);
            break;
        case TEXTURE_OP_UNLOAD:
        {
            const std::string& name = operation.Name();
            // Refused while the load is in flight: tried again after the next frame.
            if (!textures->UnloadTexture(name))
                queue->AddTextureOperation(STextureOperation{TEXTURE_OP_UNLOAD, name});
            break;
        }
        case TEXTURE_OP_UPLOAD:
        {
            CTexture* texture = operation.Texture();
            if (!texture)
                break;
            if (loader)
                loader->ForceLoad(texture);
            if (CTextureManager::STextureInfo* info = textures->GetTextureInfoPtr(texture->m_sName))
                info->bLoaded = true;
            break;
        }
        case TEXTURE_OP_UPDATE:
            if (loader)
                loader->UpdateTexture(operation.Texture());
            break;
        case TEXTURE_OP_SUB_IMAGE:
            if (const auto* image = std::get_if<std::unique_ptr<STextureSubImage>>(&operation.payload);
                m_pLayer && image && *image)
                m_pLayer->UpdateTextureSubImage(**image);
            break;
        case TEXTURE_OP_CREATE_FRAME_BUFFER:
            if (const auto* setup = std::get_if<std::unique_ptr<SFrameBufferSetup>>(&operation.payload);
                setup && *setup)
                CRenderToTexture::Instance()->CreateFrameBuffer(setup->get());
            break;
        case TEXTURE_OP_DESTROY_FRAME_BUFFER:
            CRenderToTexture::Instance()->DeleteFrameBuffer(operation.Name());
            break;
        default:
            break;
        }
    }
    operations.clear();

    textures->Update(0.0f);
}

void CRenderingThread::Uninit()
{
    if (!m_pApp)
        return;
    CCore::UnsetThreadID();
    if (m_pLayer)
    {
        m_pLayer->EndThread();
        delete m_pLayer;
        m_pLayer = nullptr;
    }
    m_pApp = nullptr;
}
