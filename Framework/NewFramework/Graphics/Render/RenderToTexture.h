#pragma once

#include <cstdint>
#include <map>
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

// One registered frame buffer. It copies the texture's OpenGL name and size at creation: a
// texture loaded again or resized later is not followed.
struct SFrameBufferInfo
{
    uint32_t uFrameBuffer = 0;
    uint32_t uTextureId = 0;
    int32_t iWidth = 0;
    int32_t iHeight = 0;
    bool bDepthStencil = false;
    uint32_t uRenderBuffer = 0; // 0 when there is no depth and stencil buffer
};

// Named frame buffers that draw into textures, and the choice between them and the window as the
// drawing target. Render thread only, with the OpenGL context current; no lock.
class CRenderToTexture
{
public:
    // Created on first use.
    static CRenderToTexture* Instance();
    // Deletes the singleton; tests call it. OpenGL objects are not released.
    static void DestroyInstance();

    // Registers a frame buffer whose colour target is the setup's texture, already on the GPU.
    // Its OpenGL name, or 0 (logged) when the name is taken or the frame buffer is incomplete.
    // Never changes the current target.
    uint32_t CreateFrameBuffer(SFrameBufferSetup* setup);
    // Deletes the frame buffer and its render buffer; the texture stays. Deleting the active one
    // makes the window the target again first.
    void DeleteFrameBuffer(const std::string& name);
    // Makes the named frame buffer the target, with a projection over it in the stack, or, for an
    // empty name, the window again with what was saved when it was left.
    void SetActiveFrameBuffer(const std::string& name, const CVec2& offset, float scale, CMatrixStack& stack);

    // Whether a frame buffer of that name is registered; logs nothing.
    bool GetIsFrameBufferValid(const std::string& name) const;
    // The record, or null (logged).
    SFrameBufferInfo* GetFrameBufferInfo(const std::string& name);
    // The first record in name order drawing into that texture, or null (logged).
    SFrameBufferInfo* GetFrameBufferInfoByTextureId(uint32_t textureId);

    // The frame buffer being drawn into; null while the window is the target. The render layer
    // reads it for scissors, cameras and clears.
    SFrameBufferInfo* m_pActiveFrameBuffer = nullptr;

private:
    CRenderToTexture() = default;

    static CRenderToTexture* pInstance;

    std::map<std::string, SFrameBufferInfo> m_FrameBuffers; // by byte-wise ascending name
    float m_SavedViewport[4] = {};                          // x, y, width, height of the window
    int32_t m_iSavedFrameBuffer = -1;                       // the window's binding when it was left
    // The projection stack given when the window was left, popped when the active frame buffer
    // is deleted.
    CMatrixStack* m_pActiveStack = nullptr;
};
