#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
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
        return batch;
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
    std::queue<SRenderOperation> operations;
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
    GLuint query = 0;
    glGenQueries(1, &query);
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        UseShader(row.shader);
        for (const SChangeStateOp& state : row.states)
            Push(state);
        IRenderBatch* quad = Quad(100, 100, 200, 100, CRGBA(255, 0, 0, 0));
        static_cast<SColouredVertex*>(quad->m_pVertexData)[2].colour = row.lastCorner;

        layer.BeginFrame();
        layer.Draw(&operations);
        glBeginQuery(GL_SAMPLES_PASSED, query);
        Push(SDrawBatchOp{quad});
        layer.Draw(&operations);
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint fragments = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &fragments);
        EXPECT_EQ(fragments > 0, row.drawn) << fragments << " fragments";
        EXPECT_EQ(PixelAt(110, 190) != kBlack, row.lit);
        layer.EndFrame();

        // The state the layer starts a frame with, for the next row.
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBlendEquation(GL_FUNC_ADD);
    }
    glDeleteQueries(1, &query);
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
