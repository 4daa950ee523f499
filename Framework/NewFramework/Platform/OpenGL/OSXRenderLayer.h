#pragma once

#include "Framework/NewFramework/Platform/OpenGL/GLRenderLayer.h"
#include "Framework/NewFramework/Platform/OpenGL/OpenGLView.h"

// The platform part of the render layer: owns the use of the window view's OpenGL context on the
// render thread, maps design points to the pixels of the view's drawing area and presents each
// frame.
class OSXRenderLayer : public GLRenderLayer
{
public:
    OSXRenderLayer() = default;

    void BeginThread() override;
    // Releases the context from the render thread.
    void EndThread() override;
    // view is the platform view's IOpenGLView.
    void LoadAPI(CApp* app, void* view) override;
    // Clears, sizes the projection to the view and writes the display globals.
    void BeginFrame() override;
    // Presents the frame.
    void EndFrame() override;
    CVec2 GetScreenOrthof() override;
    void RecreateBuffers() override;
    void Resize(RectStruct* rect) override;
    void Scissor(SRect* rect) override;
    void VSync(bool enabled) override;
    void PlatformSetup() override;

    // Whether a blank-separated extension list holds the name with a blank on both sides (so a
    // name at the very start or end of the list is not found).
    static bool ExtensionListHas(const char* extensions, const char* name);

    float GetPixelsPerPointX() const { return m_fPixelsPerPointX; }
    float GetPixelsPerPointY() const { return m_fPixelsPerPointY; }

private:
    IOpenGLView* m_pView = nullptr;
    IOpenGLView::SGeometry m_geometry; // the view's drawing area, read at the start of each frame
    float m_fPixelsPerPointX = 0.0f;
    float m_fPixelsPerPointY = 0.0f;
    float m_fPixelWidth = 0.0f;
    float m_fPixelHeight = 0.0f;
};

// The platform layer the render thread draws through.
OSXRenderLayer* CreateRenderLayer();
