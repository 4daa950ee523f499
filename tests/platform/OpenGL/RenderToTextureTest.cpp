#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderOperation.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/RenderToTexture.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"
#include "Framework/NewFramework/Math/Types/Vec3.h"
#include "Framework/NewFramework/Platform/OpenGL/GLTextureLoader.h"
#include "Framework/NewFramework/Platform/OpenGL/OSXRenderLayer.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "tests/Support/CaptureLog.h"
#include "tests/platform/Support/GLTestWindow.h"

namespace
{
const CRGBA kTargetRed(255, 0, 0, 255);
const CRGBA kBlue(0, 0, 255, 255);

struct SViewport
{
    GLint x = 0, y = 0, width = 0, height = 0;
    bool operator==(const SViewport&) const = default;
};

SViewport CurrentViewport()
{
    GLint values[4] = {};
    glGetIntegerv(GL_VIEWPORT, values);
    return SViewport{values[0], values[1], values[2], values[3]};
}

GLint CurrentBinding()
{
    GLint binding = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    return binding;
}

bool SameMatrix(const CMatrix& a, const CMatrix& b)
{
    for (int i = 0; i < 16; ++i)
    {
        if (a.m[i] != b.m[i])
            return false;
    }
    return true;
}

// Frame buffers over textures made the way the game makes render targets (empty textures the
// OpenGL listener allocates), driven through the render layer over a real window and context.
class RenderToTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CRenderQueue::DestroySingleton();
        CRenderToTexture::DestroyInstance();
        CGlobalVariables::DestroyInstance();
        const std::string error = window.Open(1024, 768);
        ASSERT_EQ(error, "");
        layer.LoadAPI(nullptr, window.view.GetRenderView());
        rtt = CRenderToTexture::Instance();
    }
    void TearDown() override
    {
        for (auto& texture : m_textures)
            uploader.TextureEvent(TEXTURE_UNLOADED, texture.get());
        layer.EndThread();
        CRenderQueue::DestroySingleton();
        CRenderToTexture::DestroyInstance();
        CGlobalVariables::DestroyInstance();
    }

    // An empty texture of that size on the GPU.
    CTexture* Target(const std::string& name, int width, int height)
    {
        auto texture = std::make_unique<CTexture>();
        texture->m_sName = name;
        texture->m_eType = TEXTURE_TYPE_EMPTY;
        texture->m_iWidth = width;
        texture->m_iHeight = height;
        uploader.TextureEvent(TEXTURE_LOADED, texture.get());
        m_textures.push_back(std::move(texture));
        return m_textures.back().get();
    }

    uint32_t Create(const std::string& name, CTexture* texture, bool depthStencil = false)
    {
        SFrameBufferSetup setup;
        setup.sName = name;
        setup.pTexture = texture;
        setup.bDepthStencil = depthStencil;
        return rtt->CreateFrameBuffer(&setup);
    }

    void Select(const std::string& name, CVec2 offset = CVec2(0.0f, 0.0f), float scale = 1.0f, bool clear = false)
    {
        operations.push(SRenderOperation{SFrameBufferOp{name, offset, scale, clear}});
        layer.Draw(&operations);
    }

    // A coloured rectangle, drawn at once, in the units of the current projection.
    void DrawRectangle(float x, float y, float width, float height, CRGBA colour)
    {
        auto* batch = new IRenderBatch(SColouredVertex::VertexFormat, RENDER_MODE_COLOURED, PRIMITIVE_TRIANGLES);
        const SColouredVertex vertices[6] = {
            {x, y, colour},
            {x + width, y, colour},
            {x + width, y + height, colour},
            {x + width, y + height, colour},
            {x, y + height, colour},
            {x, y, colour},
        };
        batch->AddVertexData(vertices, 6);
        m_batches.emplace_back(batch);
        operations.push(SRenderOperation{SSetShaderOp{StringHelper::CalculateFNV("coloured")}});
        operations.push(SRenderOperation{SDrawBatchOp{batch}});
        layer.Draw(&operations);
    }

    // The colour at a pixel of the bound frame buffer, bottom-up.
    static CRGBA PixelAt(int x, int y)
    {
        unsigned char rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return CRGBA(rgba[0], rgba[1], rgba[2], rgba[3]);
    }

    // Where the current projection puts a point, in normalised coordinates.
    CVec3 Project(float x, float y) { return *layer.GetProjectionStack().GetMatrix() * CVec3(x, y, 0.0f); }

    CGLTestWindow window;
    OSXRenderLayer layer;
    GLTextureLoader uploader;
    CRenderToTexture* rtt = nullptr;
    RenderOperationQueue operations;
    std::vector<std::unique_ptr<CTexture>> m_textures;
    std::vector<std::unique_ptr<IRenderBatch>> m_batches;
};
} // namespace

TEST_F(RenderToTextureTest, ATargetReadsBackWhatWasDrawnIntoIt)
{
    CTexture* target = Target("target", 256, 128);
    const uint32_t frameBuffer = Create("target", target);
    ASSERT_NE(frameBuffer, 0u);

    layer.BeginFrame();
    Select("target", CVec2(0.0f, 0.0f), 2.0f, true);
    EXPECT_EQ(CurrentViewport(), (SViewport{0, 0, 256, 128}));
    EXPECT_EQ(CurrentBinding(), static_cast<GLint>(frameBuffer));
    // At scale 2 the target spans 512 × 256 units from its bottom-left corner.
    const CVec3 bottomLeft = Project(0.0f, 0.0f);
    const CVec3 topRight = Project(512.0f, 256.0f);
    EXPECT_FLOAT_EQ(bottomLeft.x, -1.0f);
    EXPECT_FLOAT_EQ(bottomLeft.y, -1.0f);
    EXPECT_FLOAT_EQ(topRight.x, 1.0f);
    EXPECT_FLOAT_EQ(topRight.y, 1.0f);

    // The bottom-left quarter in red, a square near the top-right corner in blue.
    DrawRectangle(0.0f, 0.0f, 256.0f, 128.0f, kTargetRed);
    DrawRectangle(448.0f, 192.0f, 64.0f, 64.0f, kBlue);
    EXPECT_EQ(PixelAt(10, 10), kTargetRed);
    EXPECT_EQ(PixelAt(127, 63), kTargetRed);
    EXPECT_EQ(PixelAt(128, 64), CRGBA(0, 0, 0, 0)); // cleared
    EXPECT_EQ(PixelAt(250, 120), kBlue);

    Select("");
    layer.EndFrame();

    // The texture holds the picture.
    GLint allocatedWidth = 0;
    GLint allocatedHeight = 0;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(target->m_iPlatformData));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &allocatedWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &allocatedHeight);
    ASSERT_GE(allocatedWidth, 256);
    ASSERT_GE(allocatedHeight, 128);
    std::vector<unsigned char> pixels(static_cast<size_t>(allocatedWidth) * allocatedHeight * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    auto texel = [&](int x, int y)
    {
        const size_t at = (static_cast<size_t>(y) * allocatedWidth + x) * 4;
        return CRGBA(pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]);
    };
    EXPECT_EQ(texel(5, 5), kTargetRed);
    EXPECT_EQ(texel(250, 120), kBlue);
    EXPECT_EQ(texel(200, 20), CRGBA(0, 0, 0, 0));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderToTextureTest, GoingFromOneTargetToAnotherAndBackRestoresTheWindow)
{
    ASSERT_NE(Create("a", Target("a", 256, 128)), 0u);
    ASSERT_NE(Create("b", Target("b", 64, 32), true), 0u);

    layer.BeginFrame();
    const SViewport windowViewport = CurrentViewport();
    const GLint windowBinding = CurrentBinding();
    const size_t savedBefore = layer.GetProjectionStack().GetSavedCount();
    const CMatrix projectionBefore = *layer.GetProjectionStack().GetMatrix();

    Select("a");
    EXPECT_EQ(rtt->m_pActiveFrameBuffer, rtt->GetFrameBufferInfo("a"));
    EXPECT_EQ(layer.GetProjectionStack().GetSavedCount(), savedBefore + 1);

    Select("b");
    EXPECT_EQ(rtt->m_pActiveFrameBuffer, rtt->GetFrameBufferInfo("b"));
    EXPECT_EQ(CurrentViewport(), (SViewport{0, 0, 64, 32}));
    EXPECT_EQ(layer.GetProjectionStack().GetSavedCount(), savedBefore + 1);
    EXPECT_FLOAT_EQ(Project(64.0f, 32.0f).x, 1.0f);

    Select("");
    EXPECT_EQ(rtt->m_pActiveFrameBuffer, nullptr);
    EXPECT_EQ(CurrentViewport(), windowViewport);
    EXPECT_EQ(CurrentBinding(), windowBinding);
    EXPECT_EQ(layer.GetProjectionStack().GetSavedCount(), savedBefore);
    EXPECT_TRUE(SameMatrix(*layer.GetProjectionStack().GetMatrix(), projectionBefore));
    layer.EndFrame();
}

TEST_F(RenderToTextureTest, AnOffsetOfOneMovesThePictureByHalfTheTarget)
{
    ASSERT_NE(Create("target", Target("target", 256, 128)), 0u);
    layer.BeginFrame();
    Select("target", CVec2(1.0f, 0.0f), 1.0f, true);
    const CVec3 origin = Project(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(origin.x, 0.0f);
    EXPECT_FLOAT_EQ(origin.y, -1.0f);

    DrawRectangle(0.0f, 0.0f, 64.0f, 32.0f, kTargetRed);
    EXPECT_EQ(PixelAt(10, 10), CRGBA(0, 0, 0, 0));
    EXPECT_EQ(PixelAt(138, 10), kTargetRed);
    Select("");
    layer.EndFrame();
}

TEST_F(RenderToTextureTest, UnknownNamesAndTheWindowTwiceOnlyLog)
{
    ASSERT_NE(Create("a", Target("a", 32, 32)), 0u);
    layer.BeginFrame();
    const size_t savedBefore = layer.GetProjectionStack().GetSavedCount();
    const SViewport windowViewport = CurrentViewport();

    CCaptureLog log;
    Select("");
    EXPECT_TRUE(log.HasLineEndingWith("Deactivating RTT failed, no RTT currently active."));
    EXPECT_EQ(layer.GetProjectionStack().GetSavedCount(), savedBefore);
    EXPECT_EQ(CurrentViewport(), windowViewport);

    Select("missing");
    EXPECT_TRUE(log.HasLineEndingWith("Could not find a framebuffer with name 'missing'."));
    EXPECT_EQ(rtt->m_pActiveFrameBuffer, nullptr);

    // While a frame buffer is active an unknown name keeps it.
    Select("a");
    Select("missing");
    EXPECT_EQ(rtt->m_pActiveFrameBuffer, rtt->GetFrameBufferInfo("a"));
    EXPECT_EQ(CurrentViewport(), (SViewport{0, 0, 32, 32}));
    EXPECT_EQ(layer.GetProjectionStack().GetSavedCount(), savedBefore + 1);
    Select("");
    EXPECT_EQ(layer.GetProjectionStack().GetSavedCount(), savedBefore);
    layer.EndFrame();
}

TEST_F(RenderToTextureTest, ATakenNameReturnsZeroAndKeepsTheFirstFrameBuffer)
{
    CTexture* first = Target("first", 32, 32);
    const uint32_t made = Create("shared", first);
    ASSERT_NE(made, 0u);

    CCaptureLog log;
    EXPECT_EQ(Create("shared", Target("second", 16, 16)), 0u);
    EXPECT_TRUE(log.HasLineEndingWith("Framebuffer with key 'shared' already exists."));
    const SFrameBufferInfo* info = rtt->GetFrameBufferInfo("shared");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->uFrameBuffer, made);
    EXPECT_EQ(info->uTextureId, static_cast<uint32_t>(first->m_iPlatformData));
    EXPECT_EQ(info->iWidth, 32);
}

TEST_F(RenderToTextureTest, ATextureNotOnTheGpuGivesAnIncompleteFrameBufferThatIsNotKept)
{
    CTexture notUploaded;
    notUploaded.m_iWidth = 64;
    notUploaded.m_iHeight = 64;
    GLuint other = 0;
    glGenFramebuffers(1, &other);
    glBindFramebuffer(GL_FRAMEBUFFER, other);

    CCaptureLog log;
    EXPECT_EQ(Create("broken", &notUploaded), 0u);
    EXPECT_FALSE(rtt->GetIsFrameBufferValid("broken"));
    EXPECT_EQ(CurrentBinding(), static_cast<GLint>(other)); // creating never changes the target
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("Failed to create framebuffer with 'broken' ("), std::string::npos);
    EXPECT_NE(log.lines[0].find(") with texture ID (0) in "), std::string::npos);
    EXPECT_NE(log.lines[0].find("s. Error status: 0x"), std::string::npos);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &other);
}

TEST_F(RenderToTextureTest, LookupsByNameAndByTextureTakeTheFirstName)
{
    CTexture* texture = Target("shared", 32, 32);
    ASSERT_NE(Create("zeta", texture), 0u);
    ASSERT_NE(Create("alpha", texture), 0u);
    const uint32_t id = static_cast<uint32_t>(texture->m_iPlatformData);
    EXPECT_EQ(rtt->GetFrameBufferInfoByTextureId(id), rtt->GetFrameBufferInfo("alpha"));

    CCaptureLog log;
    EXPECT_EQ(rtt->GetFrameBufferInfoByTextureId(id + 1000), nullptr);
    EXPECT_TRUE(log.HasLineEndingWith(
        StringHelper::Format("Could not find a SFrameBufferInfo with texture id '%d'.", static_cast<int>(id + 1000))));
    EXPECT_EQ(rtt->GetFrameBufferInfo("missing"), nullptr);
    EXPECT_TRUE(log.HasLineEndingWith("Could not find an RTT struct with key 'missing'."));
    const size_t lines = log.lines.size();
    EXPECT_FALSE(rtt->GetIsFrameBufferValid("missing"));
    EXPECT_EQ(log.lines.size(), lines);
}

TEST_F(RenderToTextureTest, DeletingReleasesTheFrameBufferAndItsRenderBuffer)
{
    CTexture* texture = Target("target", 32, 32);
    ASSERT_NE(Create("target", texture, true), 0u);
    const SFrameBufferInfo info = *rtt->GetFrameBufferInfo("target");
    EXPECT_NE(info.uRenderBuffer, 0u);
    EXPECT_TRUE(glIsRenderbuffer(info.uRenderBuffer));

    rtt->DeleteFrameBuffer("target");
    EXPECT_FALSE(rtt->GetIsFrameBufferValid("target"));
    EXPECT_FALSE(glIsFramebuffer(info.uFrameBuffer));
    EXPECT_FALSE(glIsRenderbuffer(info.uRenderBuffer));
    EXPECT_TRUE(glIsTexture(static_cast<GLuint>(texture->m_iPlatformData))); // the texture stays

    CCaptureLog log;
    rtt->DeleteFrameBuffer("target");
    EXPECT_TRUE(log.HasLineEndingWith("Could not find a frame buffer with name 'target'."));
}

TEST_F(RenderToTextureTest, DeletingTheActiveFrameBufferGoesBackToTheWindowFirst)
{
    ASSERT_NE(Create("target", Target("target", 32, 32)), 0u);
    layer.BeginFrame();
    const SViewport windowViewport = CurrentViewport();
    const size_t savedBefore = layer.GetProjectionStack().GetSavedCount();
    Select("target");

    rtt->DeleteFrameBuffer("target");
    EXPECT_EQ(rtt->m_pActiveFrameBuffer, nullptr);
    EXPECT_EQ(CurrentViewport(), windowViewport);
    EXPECT_EQ(CurrentBinding(), 0);
    EXPECT_EQ(layer.GetProjectionStack().GetSavedCount(), savedBefore);
    layer.EndFrame();
}
