#pragma once

#include <cstddef>
#include <queue>

#include "Framework/NewFramework/Graphics/Render/MatrixStack.h"
#include "Framework/NewFramework/Graphics/Render/RenderOperation.h"
#include "Framework/NewFramework/Graphics/Render/RenderOperationStore.h"
#include "Framework/NewFramework/Graphics/Render/RenderTypes.h"
#include "Framework/NewFramework/Math/Types/Matrix.h"
#include "Framework/NewFramework/Math/Types/Rect.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CApp;
class CShaderManager;
struct SShaderInfo;
struct STextureSubImage;

// The only code that talks to the graphics API while drawing: the render thread creates it, loads
// the API through it once, and calls BeginFrame, Draw and EndFrame on it every frame. This base is
// API-neutral; GLRenderLayer implements it in OpenGL and OSXRenderLayer adds the window's context.
// Tests stand a recording layer in its place. Render thread only.
class CRenderLayer
{
public:
    CRenderLayer();
    virtual ~CRenderLayer();
    CRenderLayer(const CRenderLayer&) = delete;
    CRenderLayer& operator=(const CRenderLayer&) = delete;

    // The render thread's own set-up and clean-up around everything else.
    virtual void BeginThread() = 0;
    virtual void EndThread() = 0;
    // Makes the view's context current, builds the shader manager with the built-in shaders and
    // sets the initial state; runs once before the first frame. view is the platform view.
    virtual void LoadAPI(CApp* app, void* view) = 0;

    // Makes the shader current (or refreshes it when it already is); false, logged, for an
    // unknown id, keeping the previous shader.
    virtual bool SetShader(const size_t& id);
    virtual void SetVertexAttribs(unsigned int mask) = 0;
    // Sends projection × model to the shader's "ModelViewProj", when it has one.
    virtual void UpdateModelViewProj(SShaderInfo* shader) = 0;

    // One frame: the operations the main thread recorded for it, in order; the queue is empty
    // afterwards and every payload released.
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void Draw(RenderOperationQueue* queue) = 0;

    // The design resolution the frame is laid out in.
    virtual CVec2 GetScreenOrthof() = 0;

    // The engine's enumerations in the API's values.
    virtual unsigned int GenericToAPI_BufferTarget(eBufferTarget target) = 0;
    virtual unsigned int GenericToAPI_DataUsage(eDataUsage usage) = 0;
    virtual unsigned int GenericToAPI_CullFaceMode(eCullFaceMode mode) = 0;
    virtual unsigned int GenericToAPI_PixelDataFormat(ePixelDataFormat format) = 0;
    virtual unsigned int GenericToAPI_PixelDataType(ePixelDataType type) = 0;
    virtual unsigned int GenericToAPI_BlendEquation(eBlendEquation equation) = 0;
    virtual unsigned int GenericToAPI_BlendFunction(eBlendFunc function) = 0;
    // Logs an API error if one is pending.
    virtual void CheckGraphicsAPIError() = 0;

    virtual void RecreateBuffers() = 0;
    // Sets the viewport from the four edges of a viewport operation, in window pixels.
    virtual void Resize(RectStruct* rect) = 0;
    // Sets the scissor box from a rectangle in design points.
    virtual void Scissor(SRect* rect) = 0;
    virtual void VSync(bool enabled) = 0;
    // Reads the device's limits.
    virtual void PlatformSetup() = 0;
    // Replaces a rectangle of a texture's pixels (texture operation 4), between frames.
    virtual void UpdateTextureSubImage(const STextureSubImage& image) = 0;

    // Re-sends the matrices and changed parameters of the current shader.
    void RefreshShader();

    CShaderManager* GetShaderManager() const { return m_pShaderManager; }
    SShaderInfo* GetCurrentShader() const { return m_pCurrentShader; }
    const CMatrix& GetModelViewProj() const { return m_modelViewProj; }
    CMatrixStack& GetProjectionStack() { return m_projectionStack; }
    CMatrixStack& GetModelStack() { return m_modelStack; }

protected:
    CMatrix m_modelViewProj;        // the product last sent to shaders
    CMatrixStack m_projectionStack; // the camera and its saved copies
    CMatrixStack m_modelStack;
    CShaderManager* m_pShaderManager = nullptr; // owned
    SShaderInfo* m_pCurrentShader = nullptr;
    unsigned int m_uEnabledAttributes = 0; // bit i: vertex attribute i enabled
};
