#include "Framework/NewFramework/Graphics/Render/RenderToTexture.h"

CRenderToTexture* CRenderToTexture::pInstance = nullptr;

CRenderToTexture* CRenderToTexture::Instance()
{
    if (!pInstance)
        pInstance = new CRenderToTexture();
    return pInstance;
}

void CRenderToTexture::DestroyInstance()
{
    delete pInstance;
    pInstance = nullptr;
}

uint32_t CRenderToTexture::CreateFrameBuffer(SFrameBufferSetup* /*setup*/)
{
    return 0;
}

void CRenderToTexture::DeleteFrameBuffer(const std::string& /*name*/) {}

void CRenderToTexture::SetActiveFrameBuffer(const std::string& /*name*/, const CVec2& /*offset*/, float /*scale*/,
                                            CMatrixStack& /*stack*/)
{
}
