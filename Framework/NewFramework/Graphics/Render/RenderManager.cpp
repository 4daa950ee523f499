#include "Framework/NewFramework/Graphics/Render/RenderManager.h"

CRenderManager* CRenderManager::s_pInstance = nullptr;

CRenderManager* CRenderManager::GetSingletonPtr()
{
    if (!s_pInstance)
        s_pInstance = new CRenderManager();
    return s_pInstance;
}

void CRenderManager::DestroySingleton()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

void CRenderManager::EndFrame() {}
