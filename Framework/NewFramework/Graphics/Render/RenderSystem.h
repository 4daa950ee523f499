#pragma once

#include <cstddef>
#include <string>

#include "Framework/NewFramework/Graphics/Render/RenderTypes.h"

class CEventManager;
class CMatrix;
class CTexture;
class CVec2;
class CVec2i;
struct SVertexElement;

// The static facade through which the engine and the game ask for things on the graphics side.
// Every call records a render or texture operation for the render thread and returns at once;
// nothing has happened on the graphics side yet. Main thread only, inside a frame (or before the
// first one). Render operations go through the render manager while it batches, so they stay in
// order with the draws recorded before them.
class CRenderSystem
{
public:
    CRenderSystem() = delete;

    // Render operations.
    // Records nothing while batching is on: the render manager binds textures itself.
    static void BindTexture(CTexture* texture, int unit);
    // Scissor rectangles in design points; each is cut to the one around it.
    static void BeginScissor(float x, float y, float width, float height);
    static void BeginScissorScaledToFrameBuffer(float x, float y, float width, float height);
    static void EndScissor();
    static void RecreateBuffers();
    static void ResizeViewport(const CVec2i& position, const CVec2i& size);
    static void ChangeState(eChangeState state, unsigned int value);
    // With an empty source the render thread reads both sources from files by name.
    static void AddShader(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource);
    static void SetShader(size_t shaderId);
    // The data block must come from malloc; the operation takes it over.
    static void SetShaderParameter(size_t shaderId, const std::string& name, void* data, unsigned int size,
                                   unsigned int offset);
    static void SetShaderParameter(size_t shaderId, size_t nameHash, void* data, unsigned int size,
                                   unsigned int offset);
    // Copies the values into the frame being recorded, where they stay until it has been drawn;
    // a parameter set in every frame then allocates nothing.
    static void SetShaderFloats(size_t shaderId, std::string name, const float* values, unsigned int count);
    static void SetCamera(const RectStruct& rect);
    static void ResetCamera();
    static void SetCameraMatrix(const CMatrix& matrix);
    static void PushCameraMatrix();
    static void PopCameraMatrix();
    static void SetFrameBuffer(const std::string& name, const CVec2& offset, float scale, bool clear);
    // The buffer variable must outlive the frame that draws the operation.
    static void CreateBuffer(unsigned int* buffer);
    static void DestroyBuffer(unsigned int id);
    static void BindBuffer(eBufferTarget target, unsigned int id);
    // The data must stay valid until the render thread has used it.
    static void BufferData(unsigned int id, eBufferTarget target, unsigned int size, const void* data, eDataUsage usage,
                           CEventManager* events);
    static void VBOSetup(unsigned int id, eBufferTarget target, unsigned int size, const void* data, eDataUsage usage,
                         CEventManager* events);
    static void DrawIndexed(eRenderPrimitive primitive, const SVertexElement* format, unsigned int vertexBuffer,
                            unsigned int indexBuffer, size_t count, const void* offset);

    // Texture operations, performed between frames.
    static void LoadTexture(const std::string& name);
    static void UnloadTexture(const std::string& name);
    // A new texture that owns the pixels, uploaded between frames.
    static CTexture* CreateTextureFromMemory(unsigned char* pixels, unsigned int width, unsigned int height);
    static void CreateTextureFromMemory(CTexture* texture, unsigned char* pixels);
    static void UpdateTexture(CTexture* texture);
    static void UpdateTextureSubImage(CTexture* texture, int x, int y, unsigned int width, unsigned int height,
                                      ePixelDataFormat format, ePixelDataType type, void* pixels, bool freePixels);
    static void CreateFrameBuffer(const std::string& name, CTexture* texture, bool depthStencil);
    static void DestroyFrameBuffer(const std::string& name);

    // True when the driver takes textures whose sides are not powers of two; set by the render
    // layer at start-up.
    static bool m_bFlags;
};
