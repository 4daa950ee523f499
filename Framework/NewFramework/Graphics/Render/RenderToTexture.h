#pragma once

#include <cstdint>
#include <string>

class CMatrixStack;
class CTexture;
class CVec2;

// What texture operation 5 asks for: a frame buffer drawing into a texture.
struct SFrameBufferSetup
{
    std::string sName;
    CTexture* pTexture = nullptr; // not owned
    bool bDepthStencil = false;   // also a combined depth and stencil buffer
};

// One registered frame buffer.
struct SFrameBufferInfo
{
    uint32_t uFrameBuffer = 0;
    uint32_t uTextureId = 0;
    int32_t iWidth = 0;
    int32_t iHeight = 0;
    bool bDepthStencil = false;
    uint32_t uRenderBuffer = 0;
};

// Named frame buffers that draw into textures, and the choice between them and the window.
// Render thread only. Frame buffers are not built yet: creating one registers nothing, so the
// window stays the only target.
class CRenderToTexture
{
public:
    static CRenderToTexture* Instance();
    // Deletes the singleton; tests call it.
    static void DestroyInstance();

    // The new frame buffer's OpenGL name, or 0 when nothing was registered.
    uint32_t CreateFrameBuffer(SFrameBufferSetup* setup);
    void DeleteFrameBuffer(const std::string& name);
    // Makes the named frame buffer the target, or the window for an empty name.
    void SetActiveFrameBuffer(const std::string& name, const CVec2& offset, float scale, CMatrixStack& stack);

    // The frame buffer being drawn into; null while the window is the target.
    SFrameBufferInfo* m_pActiveFrameBuffer = nullptr;

private:
    CRenderToTexture() = default;

    static CRenderToTexture* pInstance;
};
