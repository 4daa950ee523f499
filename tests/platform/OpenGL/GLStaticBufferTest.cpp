#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/RenderToTexture.h"
#include "Framework/NewFramework/Graphics/Render/VBOHelper.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"
#include "Framework/NewFramework/Platform/OpenGL/OSXRenderLayer.h"
#include "tests/platform/Support/GLTestWindow.h"

namespace
{
constexpr int kGLStaticBufferWidth = 1024; // twice the 512 × 384 design
constexpr int kGLStaticBufferHeight = 768;

// A static buffer going the whole way: recorded on this thread as the main thread would, drawn by
// the OpenGL layer as the render thread would, its buffer names coming back through the bus.
class GLStaticBufferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset();
        const std::string error = window.Open(kGLStaticBufferWidth, kGLStaticBufferHeight);
        ASSERT_EQ(error, "");
        layer.LoadAPI(nullptr, window.view.GetRenderView());
    }
    void TearDown() override
    {
        layer.EndThread();
        Reset();
    }
    static void Reset()
    {
        CRenderQueue::DestroySingleton();
        CRenderManager::DestroySingleton();
        CRenderToTexture::DestroyInstance();
        CGlobalVariables::DestroyInstance();
        CVBOHelper::ResetIDPool();
    }

    // Ends the main thread's frame and lets the layer draw it; the bus then delivers what the
    // render side reported.
    void RunFrame()
    {
        CRenderManager::GetSingletonPtr()->EndFrame();
        CRenderQueue* queue = CRenderQueue::GetSingletonPtr();
        queue->SwapBuffers();
        layer.BeginFrame();
        layer.Draw(queue->GetDrawOperations());
    }
    void FinishFrame()
    {
        layer.EndFrame();
        events.ProcessQueue();
    }

    static CRGBA PixelAt(float x, float y)
    {
        unsigned char rgba[4] = {};
        glReadPixels(static_cast<int>(x * 2.0f), kGLStaticBufferHeight - 1 - static_cast<int>(y * 2.0f), 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba);
        return CRGBA(rgba[0], rgba[1], rgba[2], 255);
    }

    CGLTestWindow window;
    OSXRenderLayer layer;
    CEventManager events;
};
} // namespace

TEST_F(GLStaticBufferTest, BakedGeometryIsDrawnFromItsBuffersOnceTheirNamesCameBack)
{
    const CRGBA green(0, 255, 0, 255);
    CVBOHelper helper(64, nullptr, &events);
    std::vector<SShaderCellParameter> none;
    helper.SetShader("coloured", none);
    std::vector<S3dVertex> quad = {
        {100, 100, 0, green, 0, 0}, {300, 100, 0, green, 0, 0}, {300, 200, 0, green, 0, 0},
        {300, 200, 0, green, 0, 0}, {100, 200, 0, green, 0, 0}, {100, 100, 0, green, 0, 0},
    };
    helper.AddVertices(quad.data(), 6, nullptr);
    helper.Bake();

    // Frame 1: the buffers are made; nothing is drawn yet.
    helper.Draw();
    RunFrame();
    EXPECT_EQ(PixelAt(200, 150), CRGBA(0, 0, 0, 255));
    EXPECT_FALSE(helper.m_SubHelpers[0]->m_bReady);
    FinishFrame();
    const SVBOSubHelper& sub = *helper.m_SubHelpers[0];
    ASSERT_TRUE(sub.m_bReady);
    EXPECT_FALSE(helper.GetOperationsOutstanding());
    EXPECT_TRUE(glIsBuffer(sub.m_uVertexBuffer));
    EXPECT_TRUE(glIsBuffer(sub.m_uIndexBuffer));

    // Frame 2: drawn from them.
    helper.Draw();
    RunFrame();
    EXPECT_EQ(PixelAt(200, 150), green);
    EXPECT_EQ(PixelAt(50, 50), CRGBA(0, 0, 0, 255));
    EXPECT_EQ(PixelAt(310, 150), CRGBA(0, 0, 0, 255));
    FinishFrame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Moved and uploaded again into the same buffers.
    const uint32_t vertexBuffer = sub.m_uVertexBuffer;
    helper.SetPosition(CVec3(150, 0, 0));
    helper.Draw();
    RunFrame();
    EXPECT_EQ(PixelAt(200, 150), CRGBA(0, 0, 0, 255));
    EXPECT_EQ(PixelAt(420, 150), green);
    FinishFrame();
    EXPECT_EQ(sub.m_uVertexBuffer, vertexBuffer);
    EXPECT_FALSE(helper.GetOperationsOutstanding());

    // Reset: the buffers go with the next frame.
    const uint32_t indexBuffer = sub.m_uIndexBuffer;
    helper.Reset();
    helper.Draw();
    RunFrame();
    FinishFrame();
    EXPECT_FALSE(glIsBuffer(vertexBuffer));
    EXPECT_FALSE(glIsBuffer(indexBuffer));
}
