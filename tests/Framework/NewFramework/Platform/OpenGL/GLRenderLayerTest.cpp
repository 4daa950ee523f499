#include <gtest/gtest.h>

#include <queue>
#include <utility>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Render/RenderOperation.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Platform/OpenGL/OSXRenderLayer.h"
#include "tests/Framework/NewFramework/Graphics/Render/RenderTestSupport.h"
#include "tests/Support/CaptureLog.h"

// What needs no OpenGL context: version and extension parsing, and the camera arithmetic.

TEST(GLRenderLayerTest, VersionTextsGiveMajorAndMinor)
{
    struct SCase
    {
        const char* text;
        int major;
        int minor;
    };
    const SCase cases[] = {
        {"2.1 Mesa 22.3.6", 2, 1}, {"4.5 (Compatibility Profile) Mesa", 4, 5},
        {"10.2", 10, 0}, // only a one-digit major version has a minor one
        {"OpenGL ES 3.0", 3, 0},   {"no digits", 1, 0},
        {nullptr, 1, 0},
    };
    for (const SCase& c : cases)
    {
        int major = -1;
        int minor = -1;
        GLRenderLayer::ParseGLVersionText(c.text, major, minor);
        EXPECT_EQ(major, c.major) << (c.text ? c.text : "null");
        EXPECT_EQ(minor, c.minor) << (c.text ? c.text : "null");
    }
}

TEST(GLRenderLayerTest, ExtensionsAreFoundOnlyBetweenBlanks)
{
    const char* list = "GL_ARB_texture_non_power_of_two GL_EXT_a GL_APPLE_texture_2D_limited_npot GL_EXT_b";
    EXPECT_FALSE(OSXRenderLayer::ExtensionListHas(list, "GL_ARB_texture_non_power_of_two")); // at the start
    EXPECT_TRUE(OSXRenderLayer::ExtensionListHas(list, "GL_APPLE_texture_2D_limited_npot"));
    EXPECT_FALSE(OSXRenderLayer::ExtensionListHas(list, "GL_EXT_b")); // at the end
    EXPECT_FALSE(OSXRenderLayer::ExtensionListHas(nullptr, "GL_EXT_a"));
}

namespace
{
class GLRenderLayerCameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetRenderSingletons();
        CGlobalVariables* globals = CGlobalVariables::Instance();
        globals->screenWidth = 512;
        globals->screenHeight = 384;
        globals->fullWidth = 682;
        globals->fullHeight = 384;
    }
    void TearDown() override { ResetRenderSingletons(); }

    void Run(SRenderOperation operation)
    {
        RenderOperationQueue queue;
        queue.push(std::move(operation));
        layer.Draw(&queue);
        EXPECT_TRUE(queue.empty());
    }

    OSXRenderLayer layer;
};
} // namespace

TEST_F(GLRenderLayerCameraTest, ACameraSetsScaleAndOffsetAndResetRestoresThem)
{
    RectStruct rect;
    rect.minX = 100;
    rect.maxX = 441; // 341 wide: half the window's 682
    rect.minY = 50;
    rect.maxY = 242;
    Run(SCameraOp{rect, false});

    EXPECT_FLOAT_EQ(layer.GetCameraScale(), 2.0f);
    EXPECT_FLOAT_EQ(layer.GetCameraOffsetX(), (682.0f - 512.0f) * 0.5f / 2.0f + 100.0f);
    EXPECT_FLOAT_EQ(layer.GetCameraOffsetY(), 50.0f);
    EXPECT_EQ(layer.GetProjectionStack().GetSavedCount(), 1u);

    Run(SCameraOp{RectStruct(), true});
    EXPECT_EQ(layer.GetCameraScale(), 1.0f);
    EXPECT_EQ(layer.GetCameraOffsetX(), 0.0f);
    EXPECT_EQ(layer.GetCameraOffsetY(), 0.0f);
    EXPECT_EQ(layer.GetProjectionStack().GetSavedCount(), 0u);

    // A reset without a camera restores the same values and pops nothing.
    Run(SCameraOp{RectStruct(), true});
    EXPECT_EQ(layer.GetCameraScale(), 1.0f);
}

TEST_F(GLRenderLayerCameraTest, ACameraWithoutWidthIsRefusedButStaysBalancedWithItsReset)
{
    CCaptureLog log;
    RectStruct rect;
    rect.minX = 100;
    rect.maxX = 100;
    rect.minY = 0;
    rect.maxY = 384;
    const CMatrix before = *layer.GetProjectionStack().GetMatrix();
    Run(SCameraOp{rect, false});

    EXPECT_EQ(layer.GetCameraScale(), 1.0f);
    EXPECT_EQ(*layer.GetProjectionStack().GetMatrix(), before);
    EXPECT_EQ(layer.GetProjectionStack().GetSavedCount(), 1u);
    EXPECT_EQ(log.lines.size(), 1u);

    Run(SCameraOp{RectStruct(), true});
    EXPECT_EQ(layer.GetProjectionStack().GetSavedCount(), 0u);
}

TEST_F(GLRenderLayerCameraTest, CameraMatricesArePushedReplacedAndPopped)
{
    Run(SPushCameraMatrixOp{});
    CMatrix moved(1);
    moved.m[12] = 7.0f;
    Run(SSetCameraMatrixOp{moved});
    EXPECT_EQ(*layer.GetProjectionStack().GetMatrix(), moved);
    Run(SPopCameraMatrixOp{});
    EXPECT_EQ(*layer.GetProjectionStack().GetMatrix(), CMatrix(1));
}

TEST_F(GLRenderLayerCameraTest, DrawingWaitsForTheFirstFrameButPayloadsAreReleased)
{
    // Before BeginFrame nothing reaches OpenGL; under the leak checker the payloads must not leak.
    Run(SScissorOp{0, 0, 10, 10, false});
    Run(SBindTextureOp{nullptr, 0});
    Run(SEndScissorOp{});
    EXPECT_TRUE(layer.GetScissorStack().empty());
}
