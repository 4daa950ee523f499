// test-labels: threads
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/AppServiceFactory.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "tests/Framework/NewFramework/Graphics/Render/RenderTestSupport.h"

namespace
{
// The real services, with a recording layer in place of the OpenGL one; the render thread is the
// real one.
class CRecordingLayerFactory : public CAppServiceFactory
{
public:
    explicit CRecordingLayerFactory(SRenderLayerLog* log) : m_pLog(log) {}
    CRenderLayer* CreateRenderLayer() override { return new CRecordingRenderLayer(m_pLog); }

private:
    SRenderLayerLog* m_pLog;
};

class CRenderTestApp : public CApp
{
public:
    explicit CRenderTestApp(SRenderLayerLog* log) : CApp(std::make_unique<CRecordingLayerFactory>(log)) {}
    ~CRenderTestApp() override { ReleaseServices(); }
    std::string GetGameId() const override { return "test"; }

    // One frame of the main thread, recording what the callback records.
    template <class F> void RunFrame(F record)
    {
        StartFrame();
        record();
        EndFrame();
    }
    void RunFrame()
    {
        RunFrame([] {});
    }
};

// What the layer drew in each frame, from the log.
std::vector<std::vector<std::string>> DrawnPerFrame(const std::vector<std::string>& events)
{
    std::vector<std::vector<std::string>> frames;
    bool inFrame = false;
    for (const std::string& event : events)
    {
        if (event == "BeginFrame")
        {
            frames.emplace_back();
            inFrame = true;
        }
        else if (event == "EndFrame")
            inFrame = false;
        else if (inFrame)
            frames.back().push_back(event);
    }
    return frames;
}

size_t IndexOf(const std::vector<std::string>& events, const std::string& event, size_t from = 0)
{
    auto it = std::find(events.begin() + static_cast<long>(from), events.end(), event);
    return static_cast<size_t>(it - events.begin());
}

class RenderingThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetRenderSingletons();
        CCore::ResetForTests();
        app = std::make_unique<CRenderTestApp>(&log);
        app->PreRenderInit(); // records one state change while content loads
        ASSERT_TRUE(app->LoadRendering(nullptr));
    }
    void TearDown() override
    {
        app.reset();
        CCore::ResetForTests();
        ResetRenderSingletons();
    }

    SRenderLayerLog log;
    std::unique_ptr<CRenderTestApp> app;
};
} // namespace

TEST_F(RenderingThreadTest, OperationsRecordedInAFrameAreDrawnInTheNextAndLoadingOnesInTheSecond)
{
    for (unsigned value = 101; value <= 103; ++value)
        app->RunFrame([value] { CRenderSystem::ChangeState(CHANGE_STATE_DEPTH_TEST, value); });
    app->RunFrame();
    app->StopRendering();

    const std::vector<std::vector<std::string>> expected = {
        {},                           // the first frame draws nothing
        {"state 2=3", "state 1=101"}, // content loading's operation, then frame 1's
        {"state 1=102"},
        {"state 1=103"},
    };
    EXPECT_EQ(DrawnPerFrame(log.Events()), expected);
}

TEST_F(RenderingThreadTest, TextureOperationsRunAfterTheirFrameEndsAndBeforeItIsDrawn)
{
    CTexture texture;
    app->RunFrame(
        [&]
        {
            CRenderSystem::ChangeState(CHANGE_STATE_DEPTH_TEST, 201);
            CRenderSystem::UpdateTextureSubImage(&texture, 7, 0, 1, 1, PIXEL_FORMAT_RGBA, PIXEL_TYPE_UNSIGNED_BYTE,
                                                 nullptr, false);
        });
    app->RunFrame();
    app->StopRendering();

    const std::vector<std::string> events = log.Events();
    const size_t firstFrameEnd = IndexOf(events, "EndFrame");
    const size_t upload = IndexOf(events, "sub-image x=7");
    const size_t draw = IndexOf(events, "state 1=201");
    ASSERT_LT(draw, events.size());
    EXPECT_GT(upload, firstFrameEnd);
    EXPECT_LT(upload, draw);
    // Nothing of frame 1 is drawn before its texture work: the upload precedes that frame's start.
    EXPECT_EQ(IndexOf(events, "BeginFrame", upload), IndexOf(events, "BeginFrame", firstFrameEnd));
}

TEST_F(RenderingThreadTest, StoppingEndsTheThreadAndReleasesTheLayerOnIt)
{
    app->RunFrame();
    app->StopRendering();
    EXPECT_EQ(app->m_pRenderThread, nullptr);

    const std::vector<std::string> events = log.Events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], "BeginThread");
    EXPECT_EQ(events[1], "LoadAPI");
    EXPECT_EQ(events.back(), "EndThread");
    // Stopping twice, or with no thread, does nothing.
    app->StopRendering();
}

TEST_F(RenderingThreadTest, StoppingWhileParkedByAnInactiveApplicationDoesNotHang)
{
    app->RunFrame();
    app->ApplicationWillResignActive(); // holds the render mutex
    app->StopRendering();
    EXPECT_EQ(app->m_pRenderThread, nullptr);
    app->ApplicationDidBecomeActive();
}

TEST_F(RenderingThreadTest, DeletingTheApplicationStopsItsRenderThread)
{
    app->RunFrame();
    app.reset();
    EXPECT_EQ(log.Events().back(), "EndThread");
}
