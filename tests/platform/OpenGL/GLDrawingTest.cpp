#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderOperation.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/RenderToTexture.h"
#include "Framework/NewFramework/Graphics/Render/VBOCreatedEvent.h"
#include "Framework/NewFramework/Graphics/Render/VBODataEvent.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"
#include "Framework/NewFramework/Graphics/Shaders/BuiltInShaders.h"
#include "Framework/NewFramework/Graphics/Shaders/ShaderManager.h"
#include "Framework/NewFramework/Platform/OpenGL/OSXRenderLayer.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "tests/Support/CaptureLog.h"
#include "tests/platform/Support/GLTestWindow.h"

namespace
{
constexpr int kWidth = 1024; // twice the 512 × 384 design
constexpr int kHeight = 768;

const CRGBA kBlack(0, 0, 0, 255);
const CRGBA kRed(255, 0, 0, 255);
const CRGBA kGreen(0, 255, 0, 255);

// Writes down the buffer events it hears, in order.
class CBufferEventLog : public CObserver<CVBOCreatedEvent>, public CObserver<CVBODataEvent>
{
public:
    void HandleEvent(CVBOCreatedEvent* event) override
    {
        heard.push_back(StringHelper::Format("created %u", event->id));
        buffer = event->buffer;
    }
    void HandleEvent(CVBODataEvent* event) override { heard.push_back(StringHelper::Format("data %u", event->id)); }

    std::vector<std::string> heard;
    uint32_t buffer = 0;
};

// The OpenGL layer over a real window and context, driven on the test's thread.
class GLDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CRenderQueue::DestroySingleton();
        CRenderToTexture::DestroyInstance();
        CGlobalVariables::DestroyInstance();
        const std::string error = window.Open(kWidth, kHeight);
        ASSERT_EQ(error, "");
        layer.LoadAPI(nullptr, window.view.GetRenderView());
        ASSERT_NE(layer.GetShaderManager(), nullptr);
    }
    void TearDown() override
    {
        layer.EndThread();
        CRenderQueue::DestroySingleton();
        CRenderToTexture::DestroyInstance();
        CGlobalVariables::DestroyInstance();
    }

    // A batch with one rectangle in design points.
    IRenderBatch* Quad(float x, float y, float width, float height, CRGBA colour)
    {
        auto* batch = new IRenderBatch(SColouredVertex::VertexFormat, RENDER_MODE_COLOURED, PRIMITIVE_TRIANGLES);
        AppendRectangle(*batch, x, y, width, height, colour);
        m_batches.emplace_back(batch);
        return batch;
    }
    // Two triangles more in the batch, a rectangle between them.
    static void AppendRectangle(IRenderBatch& batch, float x, float y, float width, float height, CRGBA colour)
    {
        const SColouredVertex vertices[6] = {
            {x, y, colour},
            {x + width, y, colour},
            {x + width, y + height, colour},
            {x + width, y + height, colour},
            {x, y + height, colour},
            {x, y, colour},
        };
        batch.AddVertexData(vertices, 6);
    }

    // Starts a frame with the operations pushed so far, then draws the batch: the fragments that
    // reached the rasteriser. The frame stays open.
    GLuint FragmentsOfFrameDrawing(IRenderBatch* batch)
    {
        layer.BeginFrame();
        layer.Draw(&operations);
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_SAMPLES_PASSED, query);
        Push(SDrawBatchOp{batch});
        layer.Draw(&operations);
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint fragments = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &fragments);
        glDeleteQueries(1, &query);
        return fragments;
    }

    void Push(SRenderOperation operation) { operations.push(std::move(operation)); }
    void UseShader(const char* name) { Push(SSetShaderOp{StringHelper::CalculateFNV(name)}); }

    // The colour of the back buffer at a design point. Its alpha is taken as opaque: the
    // window's surface may have no alpha channel to read back.
    static CRGBA PixelAt(float x, float y)
    {
        unsigned char rgba[4] = {};
        const int px = static_cast<int>(x * 2.0f);
        const int py = kHeight - 1 - static_cast<int>(y * 2.0f);
        glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return CRGBA(rgba[0], rgba[1], rgba[2], 255);
    }

    CGLTestWindow window;
    OSXRenderLayer layer;
    RenderOperationQueue operations;
    std::vector<std::unique_ptr<IRenderBatch>> m_batches;
};
} // namespace

TEST_F(GLDrawingTest, AColouredQuadReadsBackItsColour)
{
    UseShader("coloured");
    Push(SDrawBatchOp{Quad(100, 100, 200, 100, kRed)});

    layer.BeginFrame();
    layer.Draw(&operations);
    EXPECT_EQ(PixelAt(200, 150), kRed);
    EXPECT_EQ(PixelAt(50, 50), kBlack);
    EXPECT_EQ(PixelAt(310, 150), kBlack);
    layer.EndFrame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A batch whose vertices are all of alpha 0, drawn over black: where it cannot change a pixel it
// never reaches the rasteriser (no fragment is counted); anywhere else it is drawn as it always was.
TEST_F(GLDrawingTest, AWhollyTransparentBatchIsLeftOutOnlyWhereItCouldNotChangeAPixel)
{
    const uint32_t premultiplied = (BLEND_ONE << 16) | BLEND_ONE_MINUS_SRC_ALPHA;
    const struct
    {
        const char* what;
        const char* shader;
        std::vector<SChangeStateOp> states;
        CRGBA lastCorner; // the colour of one vertex; the others are clear red
        bool drawn;
        bool lit; // a pixel far from that one vertex is no longer black
    } cases[] = {
        {"source-alpha blending", "coloured", {}, CRGBA(255, 0, 0, 0), false, false},
        {"one vertex not clear", "coloured", {}, CRGBA(255, 0, 0, 255), true, false},
        {"premultiplied blending",
         "coloured",
         {{CHANGE_STATE_BLEND_FUNC, premultiplied}},
         CRGBA(255, 0, 0, 0),
         true,
         true},
        {"no blending", "coloured", {{CHANGE_STATE_BLEND_ENABLED, 0}}, CRGBA(255, 0, 0, 0), true, true},
        {"subtracting",
         "coloured",
         {{CHANGE_STATE_BLEND_EQUATION, BLEND_EQUATION_REVERSE_SUBTRACT}},
         CRGBA(255, 0, 0, 0),
         true,
         false},
        {"a stencil test", "coloured", {{CHANGE_STATE_STENCIL_TEST, 1}}, CRGBA(255, 0, 0, 0), true, false},
        {"the overdraw shader", "overdraw", {}, CRGBA(255, 0, 0, 0), true, true},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        UseShader(row.shader);
        for (const SChangeStateOp& state : row.states)
            Push(state);
        IRenderBatch* quad = Quad(100, 100, 200, 100, CRGBA(255, 0, 0, 0));
        static_cast<SColouredVertex*>(quad->m_pVertexData)[2].colour = row.lastCorner;

        const GLuint fragments = FragmentsOfFrameDrawing(quad);
        EXPECT_EQ(fragments > 0, row.drawn) << fragments << " fragments";
        EXPECT_EQ(PixelAt(110, 190) != kBlack, row.lit);
        layer.EndFrame();

        // The state the layer starts a frame with, for the next row.
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBlendEquation(GL_FUNC_ADD);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A batch of two rectangles, the first of them clear: where its clear triangles could not change
// a pixel only the second rectangle's fragments reach the rasteriser; elsewhere both do.
TEST_F(GLDrawingTest, TheClearTrianglesOfABatchAreLeftOutOnlyWhereTheyCouldNotChangeAPixel)
{
    const uint32_t premultiplied = (BLEND_ONE << 16) | BLEND_ONE_MINUS_SRC_ALPHA;
    constexpr GLuint kSecondsFragments = 2 * 100 * 2 * 50; // 100 × 50 points at two pixels a point
    const struct
    {
        const char* what;
        std::vector<SChangeStateOp> states;
        bool indexed;
        GLuint fragments;
    } cases[] = {
        {"source-alpha blending", {}, false, kSecondsFragments},
        {"source-alpha blending, indexed", {}, true, kSecondsFragments},
        {"premultiplied blending", {{CHANGE_STATE_BLEND_FUNC, premultiplied}}, false, 2 * kSecondsFragments},
        {"a stencil test", {{CHANGE_STATE_STENCIL_TEST, 1}}, false, 2 * kSecondsFragments},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        UseShader("coloured");
        for (const SChangeStateOp& state : row.states)
            Push(state);
        IRenderBatch* batch = Quad(20, 20, 100, 50, CRGBA(0, 255, 0, 0));
        AppendRectangle(*batch, 200, 200, 100, 50, kRed);
        if (row.indexed)
        {
            const unsigned short indices[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
            batch->AddIndices(indices, 12);
        }

        EXPECT_EQ(FragmentsOfFrameDrawing(batch), row.fragments);
        EXPECT_EQ(PixelAt(250, 225), kRed);
        layer.EndFrame();

        glDisable(GL_STENCIL_TEST);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A rectangle of one opaque colour over the whole scissor box gives every pixel of the box its
// colour: where nothing else could come of it, a clear of the box stands for it, shading no
// fragment; anything less stays a drawn rectangle.
TEST_F(GLDrawingTest, AnOpaqueRectangleOverTheWholeScissorBoxIsDrawnAsAClearOfTheBox)
{
    const uint32_t premultiplied = (BLEND_ONE << 16) | BLEND_ONE_MINUS_SRC_ALPHA;
    const uint32_t additive = (BLEND_ONE << 16) | BLEND_ONE;
    const struct
    {
        const char* what;
        const char* shader;
        std::vector<SChangeStateOp> states;
        SRect rectangle;
        CRGBA colour;
        bool cleared;                // no fragment was shaded
        std::optional<CRGBA> corner; // the window's top left pixel afterwards, where it is exact
    } cases[] = {
        {"the window", "coloured", {}, {0, 0, 512, 384}, kRed, true, kRed},
        {"past the window", "coloured", {}, {-10, -10, 600, 500}, kRed, true, kRed},
        {"premultiplied blending",
         "coloured",
         {{CHANGE_STATE_BLEND_FUNC, premultiplied}},
         {0, 0, 512, 384},
         kRed,
         true,
         kRed},
        {"no blending", "coloured", {{CHANGE_STATE_BLEND_ENABLED, 0}}, {0, 0, 512, 384}, kRed, true, kRed},
        {"a point short of the left edge", "coloured", {}, {1, 0, 511, 384}, kRed, false, kBlack},
        {"a point short of the bottom", "coloured", {}, {0, 0, 512, 383}, kRed, false, kRed},
        {"not opaque", "coloured", {}, {0, 0, 512, 384}, CRGBA(255, 0, 0, 128), false, std::nullopt},
        {"additive blending", "coloured", {{CHANGE_STATE_BLEND_FUNC, additive}}, {0, 0, 512, 384}, kRed, false, kRed},
        {"a stencil test", "coloured", {{CHANGE_STATE_STENCIL_TEST, 1}}, {0, 0, 512, 384}, kRed, false, kRed},
        {"the overdraw shader", "overdraw", {}, {0, 0, 512, 384}, kRed, false, std::nullopt},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        UseShader(row.shader);
        for (const SChangeStateOp& state : row.states)
            Push(state);
        IRenderBatch* rectangle =
            Quad(row.rectangle.x, row.rectangle.y, row.rectangle.width, row.rectangle.height, row.colour);

        const GLuint fragments = FragmentsOfFrameDrawing(rectangle);
        EXPECT_EQ(fragments == 0, row.cleared) << fragments << " fragments";
        if (row.corner)
        {
            EXPECT_EQ(PixelAt(0, 0), *row.corner);
        }
        else
        {
            EXPECT_NE(PixelAt(0, 0), kBlack);
        }
        if (row.cleared)
        {
            EXPECT_EQ(PixelAt(511.5f, 383.5f), row.colour);
        }
        GLfloat clearColour[4] = {1, 1, 1, 1};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
        EXPECT_EQ(clearColour[0] + clearColour[1] + clearColour[2] + clearColour[3], 0.0f);
        layer.EndFrame();

        glDisable(GL_STENCIL_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    // Inside a smaller scissor box only the box is cleared, and more drawn after the rectangle in
    // the same batch is drawn over it.
    UseShader("coloured");
    Push(SScissorOp{100, 100, 50, 50, false});
    IRenderBatch* batch = Quad(0, 0, 512, 384, kRed);
    AppendRectangle(*batch, 120, 120, 10, 10, kGreen);
    const GLuint fragments = FragmentsOfFrameDrawing(batch);
    EXPECT_EQ(fragments, 20u * 20u);
    EXPECT_EQ(PixelAt(105, 105), kRed);
    EXPECT_EQ(PixelAt(125, 125), kGreen);
    EXPECT_EQ(PixelAt(95, 95), kBlack);
    EXPECT_EQ(PixelAt(155, 125), kBlack);
    Push(SEndScissorOp{});
    layer.Draw(&operations);
    layer.EndFrame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLDrawingTest, ANestedScissorWhollyOutsideItsParentDrawsNothing)
{
    UseShader("coloured");
    Push(SScissorOp{0, 0, 100, 100, false});
    Push(SScissorOp{200, 200, 50, 50, false});
    Push(SDrawBatchOp{Quad(0, 0, 512, 384, kGreen)});

    layer.BeginFrame();
    layer.Draw(&operations);
    ASSERT_EQ(layer.GetScissorStack().size(), 2u);
    const SRect& inner = layer.GetScissorStack().back();
    EXPECT_TRUE(inner.width == 0.0f || inner.height == 0.0f);
    for (const CVec2& point : {CVec2(50, 50), CVec2(225, 225), CVec2(100, 100), CVec2(400, 300)})
        EXPECT_EQ(PixelAt(point.x, point.y), kBlack) << point.x << ", " << point.y;

    // Back to the parent: only its box is drawn into.
    Push(SEndScissorOp{});
    Push(SDrawBatchOp{Quad(0, 0, 512, 384, kGreen)});
    layer.Draw(&operations);
    EXPECT_EQ(PixelAt(50, 50), kGreen);
    EXPECT_EQ(PixelAt(150, 150), kBlack);

    Push(SEndScissorOp{});
    Push(SEndScissorOp{}); // on an empty stack: nothing
    layer.Draw(&operations);
    EXPECT_TRUE(layer.GetScissorStack().empty());
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    layer.EndFrame();
}

// A frame leaves the depth and stencil buffers alone while nothing may have written them since
// they were cleared, but one after a frame that wrote the stencil starts with it clear again.
TEST_F(GLDrawingTest, AFrameAfterOneThatWroteTheStencilStartsWithItClear)
{
    const auto stencilAt = [](float x, float y)
    {
        GLubyte value = 0;
        glReadPixels(static_cast<int>(x * 2.0f), kHeight - 1 - static_cast<int>(y * 2.0f), 1, 1, GL_STENCIL_INDEX,
                     GL_UNSIGNED_BYTE, &value);
        return static_cast<int>(value);
    };
    constexpr uint32_t kAlwaysWithOne = (7u << 16) | 1u; // GL_ALWAYS, reference 1
    constexpr uint32_t kReplace = 2;

    layer.BeginFrame();
    UseShader("coloured");
    Push(SChangeStateOp{CHANGE_STATE_STENCIL_TEST, 1});
    Push(SChangeStateOp{CHANGE_STATE_STENCIL_FUNC, kAlwaysWithOne});
    Push(SChangeStateOp{CHANGE_STATE_STENCIL_OP, kReplace});
    Push(SDrawBatchOp{Quad(100, 100, 50, 50, kRed)});
    Push(SChangeStateOp{CHANGE_STATE_STENCIL_TEST, 0});
    layer.Draw(&operations);
    EXPECT_EQ(stencilAt(120, 120), 1);
    layer.EndFrame();

    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        layer.BeginFrame();
        EXPECT_EQ(stencilAt(120, 120), 0);
        layer.EndFrame();
    }
    EXPECT_EQ(layer.TakeFrameClearBits(), static_cast<unsigned int>(GL_COLOR_BUFFER_BIT));
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilFunc(GL_ALWAYS, 0, 0xFFFF);
}

TEST_F(GLDrawingTest, BindingToAnotherUnitLeavesUnitZeroActive)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    CTexture texture;
    texture.m_iPlatformData = static_cast<int32_t>(name);

    layer.BeginFrame();
    Push(SBindTextureOp{&texture, 3});
    layer.Draw(&operations);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    EXPECT_EQ(layer.GetActiveTextureUnit(), 0);
    glActiveTexture(GL_TEXTURE3);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(static_cast<GLuint>(bound), name);
    layer.EndFrame();
    glDeleteTextures(1, &name);
}

TEST_F(GLDrawingTest, AFrameSetsTheDisplayGlobalsFromTheView)
{
    layer.BeginFrame();
    CGlobalVariables* globals = CGlobalVariables::Instance();
    EXPECT_EQ(globals->screenWidth, 512);
    EXPECT_EQ(globals->screenHeight, 384);
    EXPECT_EQ(globals->fullWidth, 512);
    EXPECT_FLOAT_EQ(layer.GetPixelsPerPointX(), 2.0f);
    EXPECT_GT(globals->maxTextureSize, 0);
    layer.EndFrame();
}

TEST_F(GLDrawingTest, BuffersAreMadeFilledAndReportedBack)
{
    const float data[4] = {1, 2, 3, 4};
    unsigned int buffer = 0;
    Push(SCreateBufferOp{&buffer, 0, true});
    layer.Draw(&operations);
    EXPECT_NE(buffer, 0u);
    const unsigned int first = buffer;

    // Creating again over a named buffer deletes the old one first.
    Push(SCreateBufferOp{&buffer, first, true});
    layer.Draw(&operations);
    EXPECT_NE(buffer, 0u);
    EXPECT_FALSE(glIsBuffer(first) && first != buffer);

    Push(SBindBufferOp{BUFFER_TARGET_VERTEX, buffer});
    SBufferDataOp fill;
    fill.size = sizeof(data);
    fill.data = data;
    Push(fill);
    layer.Draw(&operations);
    GLint size = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, static_cast<GLint>(sizeof(data)));

    Push(SCreateBufferOp{nullptr, buffer, false});
    layer.Draw(&operations);
    EXPECT_FALSE(glIsBuffer(buffer));
}

TEST_F(GLDrawingTest, ABufferMadeWithEventsReportsItsCreationBeforeItsData)
{
    CEventManager events;
    CBufferEventLog log;
    log.CObserver<CVBOCreatedEvent>::Subscribe(&events);
    log.CObserver<CVBODataEvent>::Subscribe(&events);

    const unsigned short indices[3] = {0, 1, 2};
    SVBOSetupOp setup;
    setup.id = 9;
    setup.target = BUFFER_TARGET_INDEX;
    setup.size = sizeof(indices);
    setup.data = indices;
    setup.events = &events;
    Push(setup);
    layer.Draw(&operations);
    EXPECT_TRUE(log.heard.empty()); // queued for the main thread's next pass

    events.ProcessQueue();
    EXPECT_EQ(log.heard, (std::vector<std::string>{"created 9", "data 9"}));
    EXPECT_TRUE(glIsBuffer(log.buffer));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &log.buffer);
    log.CObserver<CVBOCreatedEvent>::Unsubscribe(&events);
    log.CObserver<CVBODataEvent>::Unsubscribe(&events);
}

TEST_F(GLDrawingTest, ReplacingTheShaderInUseSelectsTheNewProgram)
{
    const size_t id = StringHelper::CalculateFNV("default");
    ASSERT_EQ(layer.GetCurrentShader(), layer.GetShaderManager()->GetShader(id));
    Push(SAddShader("default", c_sDefaultVertShader, c_sDefaultFragShader));
    layer.Draw(&operations);

    SShaderInfo* replacement = layer.GetShaderManager()->GetShader(id);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(layer.GetCurrentShader(), replacement);
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(static_cast<GLuint>(program), replacement->program);
}

TEST_F(GLDrawingTest, ParametersOfUnknownShadersOrNamesAreReportedAndTheirDataReleased)
{
    CCaptureLog log;
    Push(SShaderParameterOp{99, "Tint", 0, std::shared_ptr<void>(std::malloc(4), std::free), 4, 0});
    Push(SShaderParameterOp{StringHelper::CalculateFNV("coloured"), "Missing", 0,
                            std::shared_ptr<void>(std::malloc(4), std::free), 4, 0});
    layer.Draw(&operations);
    EXPECT_TRUE(log.HasLineEndingWith("Attempting to set shader parameter for an unknown shader id: '99'"));
    EXPECT_EQ(log.lines.size(), 2u);
}
