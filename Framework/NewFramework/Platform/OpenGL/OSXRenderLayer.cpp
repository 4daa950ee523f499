#include "Framework/NewFramework/Platform/OpenGL/OSXRenderLayer.h"

#include <epoxy/gl.h>

#include <cstring>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Graphics/Render/RenderToTexture.h"
#include "Framework/NewFramework/Graphics/Shaders/BuiltInShaders.h"
#include "Framework/NewFramework/Graphics/Shaders/ShaderManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

OSXRenderLayer* CreateRenderLayer()
{
    return new OSXRenderLayer();
}

bool OSXRenderLayer::ExtensionListHas(const char* extensions, const char* name)
{
    if (!extensions || !name)
        return false;
    const std::string padded = std::string(" ") + name + " ";
    return std::strstr(extensions, padded.c_str()) != nullptr;
}

void OSXRenderLayer::BeginThread() {}

void OSXRenderLayer::EndThread()
{
    if (m_pView)
        m_pView->ReleaseContext();
}

void OSXRenderLayer::LoadAPI(CApp* app, void* view)
{
    // The view's context, current on this thread from now on.
    m_pView = static_cast<IOpenGLView*>(view);
    if (!m_pView || !m_pView->MakeContextCurrent())
    {
        LOG_ERROR("The render layer has no OpenGL context to draw with.");
        m_pView = nullptr;
        return;
    }
    m_pView->LockContext();
    m_pView->SetSwapInterval(1);
    m_geometry = m_pView->GetGeometry();

    // Device limits.
    PlatformSetup();

    // A fresh shader manager for this OpenGL version.
    delete m_pShaderManager;
    m_pShaderManager = nullptr;
    m_pCurrentShader = nullptr;
    int major = 1;
    int minor = 0;
    ParseGLVersion(major, minor);
    m_pShaderManager = new CShaderManager(app, StringHelper::Format("%d.%d", major, minor));

    // The built-in shaders.
    const struct
    {
        const char* name;
        const char* vertex;
        const char* fragment;
    } builtIn[] = {
        {"default", c_sDefaultVertShader, c_sDefaultFragShader},
        {"default_premultiplyalpha", c_sDefaultPreMultiplyAlphaVertShader, c_sDefaultPreMultiplyAlphaFragShader},
        {"coloured", c_sColouredVertShader, c_sColouredFragShader},
        {"overdraw", c_sOverdrawVertShader, c_sOverdrawFragShader},
    };
    m_alphaFromVertexShaders.clear();
    m_colourOnlyShaders.clear();
    for (const auto& shader : builtIn)
    {
        if (m_pShaderManager->AddShader(shader.name, shader.vertex, shader.fragment))
            NoteShaderAdded(StringHelper::CalculateFNV(shader.name), shader.fragment);
    }

    // Textured drawing by default.
    SetShader(StringHelper::CalculateFNV("default"));

    // The initial state.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glViewport(m_geometry.originX, m_geometry.originY, static_cast<GLsizei>(m_geometry.trueWidth),
               static_cast<GLsizei>(m_geometry.trueHeight));

    // Shown once.
    m_fPixelWidth = static_cast<float>(m_geometry.trueWidth);
    m_fPixelHeight = static_cast<float>(m_geometry.trueHeight);
    m_pView->FlushDrawable();
    m_pView->UnlockContext();
}

void OSXRenderLayer::PlatformSetup()
{
    GLRenderLayer::PlatformSetup();
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    CRenderSystem::m_bFlags = ExtensionListHas(extensions, "GL_APPLE_texture_2D_limited_npot") ||
                              ExtensionListHas(extensions, "GL_ARB_texture_non_power_of_two");
}

void OSXRenderLayer::BeginFrame()
{
    // Drawing may start.
    m_bDrawingEnabled = true;
    if (!m_pView)
        return;
    m_pView->MakeContextCurrent();
    m_pView->LockContext();

    // A clean frame, bars included. A window of a new size has new depth and stencil buffers,
    // which may hold anything.
    const IOpenGLView::SGeometry geometry = m_pView->GetGeometry();
    if (geometry.trueWidth != m_geometry.trueWidth || geometry.trueHeight != m_geometry.trueHeight)
        m_bDepthStencilWritten = true;
    glClear(TakeFrameClearBits());

    // Pixels per design point in the drawing area.
    m_geometry = geometry;
    const CVec2 design = GetScreenOrthof();
    if (m_geometry.trueWidth == 0 || m_geometry.trueHeight == 0 || design.x <= 0.0f || design.y <= 0.0f)
        return; // nothing to lay out (a minimised window); the last projection stays
    m_fPixelWidth = static_cast<float>(m_geometry.trueWidth);
    m_fPixelHeight = static_cast<float>(m_geometry.trueHeight);
    m_fPixelsPerPointX = m_fPixelWidth / design.x;
    m_fPixelsPerPointY = m_fPixelHeight / design.y;
    const float r = m_fPixelsPerPointX / m_fPixelsPerPointY;

    // The display globals.
    CGlobalVariables* globals = CGlobalVariables::Instance();
    const float oldScreenWidth = static_cast<float>(globals->screenWidth.load());
    globals->screenWidth = static_cast<int32_t>(design.x);
    globals->screenHeight = static_cast<int32_t>(design.y);
    globals->fullWidth = static_cast<int32_t>(m_fPixelWidth * design.y / m_fPixelHeight);
    globals->fullHeight = globals->screenHeight.load();

    // y grows downwards; extra width beyond the design aspect is shared by both sides.
    const float screenWidth = static_cast<float>(globals->screenWidth.load());
    const float left = (r - 1.0f) * -0.5f * oldScreenWidth;
    const float right = screenWidth * r + left;
    m_projectionStack.GetMatrix()->LoadOrthographic(left, right, static_cast<float>(globals->screenHeight.load()), 0.0f,
                                                    10.0f, -10.0f);

    // Combine projection and model view.
    m_modelViewProj = *m_projectionStack.GetMatrix() * *m_modelStack.GetMatrix();
}

void OSXRenderLayer::EndFrame()
{
    GLRenderLayer::EndFrame();
    if (!m_pView)
        return;
    glFlush();
    m_pView->FlushDrawable();
    m_pView->UnlockContext();
}

CVec2 OSXRenderLayer::GetScreenOrthof()
{
    return m_geometry.targetRes;
}

void OSXRenderLayer::RecreateBuffers() {}

void OSXRenderLayer::Resize(RectStruct* rect)
{
    if (!rect)
        return;
    glViewport(static_cast<GLint>(rect->minX), static_cast<GLint>(rect->maxY),
               static_cast<GLsizei>(rect->maxX - rect->minX), static_cast<GLsizei>(rect->minY - rect->maxY));
}

void OSXRenderLayer::Scissor(SRect* rect)
{
    if (!m_bDrawingEnabled || !rect || m_fPixelsPerPointY == 0.0f)
        return;
    CGlobalVariables* globals = CGlobalVariables::Instance();
    const float screenWidth = static_cast<float>(globals->screenWidth.load());
    const float screenHeight = static_cast<float>(globals->screenHeight.load());
    const float fullWidth = static_cast<float>(globals->fullWidth.load());

    // A frame buffer has its own pixel size.
    float a = 1.0f;
    const SFrameBufferInfo* frameBuffer = CRenderToTexture::Instance()->m_pActiveFrameBuffer;
    if (frameBuffer && fullWidth > 0.0f)
        a = static_cast<float>(frameBuffer->iWidth) / (fullWidth * m_fPixelsPerPointX);

    // Clip, with the width stretch of the drawing area.
    glEnable(GL_SCISSOR_TEST);
    const float r = m_fPixelsPerPointX / m_fPixelsPerPointY;
    const float m = (r - 1.0f) * 0.5f * m_fPixelsPerPointY;

    // Design points to pixels of the drawing area, y turned upwards.
    float x = rect->x / r * m_fPixelsPerPointX + screenWidth * m * a;
    float y = (screenHeight - rect->y - rect->height) * m_fPixelsPerPointY;
    const float w = rect->width / r * m_fPixelsPerPointX;
    const float h = rect->height * m_fPixelsPerPointY;

    // The window's drawing area may sit inside black bars.
    if (!frameBuffer)
    {
        x += static_cast<float>(m_geometry.originX);
        y += static_cast<float>(m_geometry.originY);
    }

    // Set the scissor box.
    glScissor(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(w), static_cast<GLsizei>(h));
}

void OSXRenderLayer::VSync(bool enabled)
{
    if (m_pView)
        m_pView->SetSwapInterval(enabled ? 1 : 0);
}
