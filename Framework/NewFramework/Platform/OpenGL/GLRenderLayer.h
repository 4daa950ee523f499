#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <queue>
#include <string>
#include <unordered_set>
#include <vector>

#include "Framework/NewFramework/Graphics/Render/RenderLayer.h"
#include "Framework/NewFramework/Math/Types/Rect.h"

class IRenderBatch;
struct SFilledRectangle;
struct SVertexElement;

// The OpenGL render layer: state caches, the scissor stack, cameras, vertex formats, the
// conversion of the engine's enumerations and the interpreter of the render queue (Draw). The
// platform part (the context, presenting, the window's size) is OSXRenderLayer's.
class GLRenderLayer : public CRenderLayer
{
public:
    GLRenderLayer();

    void SetVertexAttribs(unsigned int mask) override;
    void UpdateModelViewProj(SShaderInfo* shader) override;
    // The layer's own frame bracket: a full-window scissor box, and its removal.
    void BeginFrame() override;
    void EndFrame() override;
    // Performs every operation in order and releases its payload; the queue is empty afterwards.
    void Draw(RenderOperationQueue* queue) override;

    unsigned int GenericToAPI_BufferTarget(eBufferTarget target) override;
    unsigned int GenericToAPI_DataUsage(eDataUsage usage) override;
    unsigned int GenericToAPI_CullFaceMode(eCullFaceMode mode) override;
    unsigned int GenericToAPI_PixelDataFormat(ePixelDataFormat format) override;
    unsigned int GenericToAPI_PixelDataType(ePixelDataType type) override;
    unsigned int GenericToAPI_BlendEquation(eBlendEquation equation) override;
    unsigned int GenericToAPI_BlendFunction(eBlendFunc function) override;
    void CheckGraphicsAPIError() override;

    void Resize(RectStruct* rect) override;
    void VSync(bool enabled) override;
    // Reads the largest texture size and the active texture unit.
    void PlatformSetup() override;
    void UpdateTextureSubImage(const STextureSubImage& image) override;

    // Binds the attributes of a format to client memory at base, or to offsets in the bound
    // vertex buffer when base is null. False, logged, without a format.
    bool UseVertexFormat(const SVertexElement* format, const void* base);
    void SetCullEnabledChecked(bool enabled);
    void SetCullModeChecked(eCullFaceMode mode);

    // major.minor of GL_VERSION; 1.0 when there is none.
    static void ParseGLVersion(int& major, int& minor);
    // The same from a version text: the number at its first digit, and the number after a dot
    // that directly follows a one-digit major version.
    static void ParseGLVersionText(const char* text, int& major, int& minor);
    static void CheckGlError(const char* file, int line);
    static unsigned int ComponentTypeToGLType(eComponentType type);
    static unsigned int RenderPrimitiveToGL(eRenderPrimitive primitive);
    static unsigned int DebugRenderTypeToGL(eDebugRenderType type);
    static unsigned int GenericToAPI_BufferBit(uint32_t bits);

    // Notes a shader added under the id: whether its fragments take their alpha from the vertex
    // colour (times a texture's), as the built-in textured and coloured shaders' do.
    void NoteShaderAdded(size_t id, const std::string& fragmentSource);
    // Whether a batch whose vertices all have alpha 0 would leave every pixel as it is: a shader
    // noted above, blending by source alpha, and no stencil or depth written.
    bool DrawingClearVerticesChangesNothing() const;
    // A box of pixels: left, bottom, width, height, as GL's scissor box.
    struct SPixelBox
    {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };
    // The pixels that drawing the opaque rectangle now would give its colour and nothing else:
    // the scissor box (the viewport without one) where the rectangle covers it, under a shader
    // noted above as colour-only, a blending that keeps an opaque source as it is, and no stencil,
    // depth or logic operation. None anywhere else.
    std::optional<SPixelBox> BoxFilledByDrawing(const SFilledRectangle& rectangle) const;

    // The buffers a frame starts by clearing: the colour, and the depth and stencil once a test
    // that may write them has been on since they were last cleared. Clearing them forgets that,
    // unless such a test is still on.
    unsigned int TakeFrameClearBits();

    // Queries, for tests and diagnostics.
    const std::deque<SRect>& GetScissorStack() const { return m_scissorStack; }
    float GetCameraOffsetX() const { return m_fCameraOffsetX; }
    float GetCameraOffsetY() const { return m_fCameraOffsetY; }
    float GetCameraScale() const { return m_fCameraScale; }
    int32_t GetActiveTextureUnit() const { return m_iActiveTextureUnit; }

protected:
    // The full window in design points.
    static SRect FullWindowScissorBox();

    void DrawBatch(IRenderBatch* batch);
    void DrawBatchElements(IRenderBatch* batch, const void* vertexBase, const void* indexBase);
    // Draws a batch in client memory without what could not change a pixel: its clear triangles,
    // or a leading rectangle over the whole scissor box, which a clear of the box then stands for.
    // False, having drawn nothing, where neither applies.
    bool DrawBatchLessWhatIsUnseen(IRenderBatch* batch);
    void BindTexture(const SBindTextureOp& op);
    void BeginScissor(const SScissorOp& op);
    void EndScissor();
    void ChangeState(const SChangeStateOp& op);
    void SetShaderParameter(const SShaderParameterOp& op);
    void SetCamera(const SCameraOp& op);
    void SetFrameBuffer(const SFrameBufferOp& op);
    void AddShader(const SAddShader& op);

    // One per kind of render operation, chosen by its payload.
    void Perform(const SDrawBatchOp& op);
    void Perform(const SBindTextureOp& op);
    void Perform(const SScissorOp& op);
    void Perform(const SEndScissorOp& op);
    void Perform(const SRecreateBuffersOp& op);
    void Perform(const SResizeViewportOp& op);
    void Perform(const SVSyncOp& op);
    void Perform(const SChangeStateOp& op);
    void Perform(const SAddShader& op);
    void Perform(const SSetShaderOp& op);
    void Perform(const SShaderParameterOp& op);
    void Perform(const SCameraOp& op);
    void Perform(const SSetCameraMatrixOp& op);
    void Perform(const SPushCameraMatrixOp& op);
    void Perform(const SPopCameraMatrixOp& op);
    void Perform(const SFrameBufferOp& op);
    void Perform(const SCreateBufferOp& op);
    void Perform(const SBindBufferOp& op);
    void Perform(const SBufferDataOp& op);
    void Perform(const SVBOSetupOp& op);
    void Perform(const SDrawIndexedOp& op);

    uint32_t m_uCullFaceMode = CULL_FACE_BACK;
    bool m_bCullEnabled = false;
    bool m_bDrawingEnabled = false;   // set by the first frame, never cleared
    std::deque<SRect> m_scissorStack; // design points; the last is in force
    float m_fCameraOffsetX = 0.0f;
    float m_fCameraOffsetY = 0.0f;
    float m_fCameraScale = 1.0f;
    int32_t m_iActiveTextureUnit = 0;
    // The shaders whose fragment alpha is the vertex alpha times a texture's.
    std::unordered_set<size_t> m_alphaFromVertexShaders;
    // The shaders whose fragment is the vertex colour alone.
    std::unordered_set<size_t> m_colourOnlyShaders;
    // Whether the window's depth or stencil buffer may hold other than what a clear gives it: a
    // software rasteriser clears every pixel of them, a twentieth of a frame that uses neither.
    bool m_bDepthStencilWritten = true;
    // The indices a batch with clear triangles draws, kept from frame to frame.
    std::vector<unsigned short> m_keptIndices;
};
