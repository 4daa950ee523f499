#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/RenderToTexture.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "platform/Linux/AppDelegate.h"
#include "platform/Linux/NSGLView.h"
#include "tests/platform/Support/GLTestWindow.h"

namespace
{
void ResetRendering()
{
    CRenderQueue::DestroySingleton();
    CRenderManager::DestroySingleton();
    CRenderToTexture::DestroyInstance();
    CGlobalVariables::DestroyInstance();
}

// The one viewport operation recorded so far, as left, right, bottom, top.
std::string RecordedViewport()
{
    CRenderQueue* queue = CRenderQueue::GetSingletonPtr();
    RenderOperationQueue operations = queue->GetOperations(queue->GetRecordIndex());
    std::string found;
    for (; !operations.empty(); operations.pop())
    {
        if (operations.front().Type() != RENDER_OP_RESIZE_VIEWPORT)
            continue;
        const auto* rect = &operations.front().Get<SResizeViewportOp>()->rect;
        found += std::to_string(static_cast<int>(rect->minX)) + " " + std::to_string(static_cast<int>(rect->maxX)) +
                 " " + std::to_string(static_cast<int>(rect->maxY)) + " " +
                 std::to_string(static_cast<int>(rect->minY));
    }
    return found;
}
} // namespace

TEST(NSGLViewLetterboxTest, TheDrawingAreaKeepsTheAspectWithinTheDesignLimits)
{
    struct SCase
    {
        int width;
        int height;
        int x;
        int top;
        unsigned areaWidth;
        unsigned areaHeight;
    };
    const SCase cases[] = {
        {1024, 768, 0, 0, 1024, 768},   // the design aspect itself
        {1366, 768, 0, 0, 1366, 768},   // 16:9 within a pixel
        {1280, 720, 0, 0, 1280, 720},   // exactly 16:9
        {2000, 768, 317, 0, 1366, 768}, // wider: bars left and right
        {800, 1000, 0, 200, 800, 600},  // narrower than 4:3: bars above and below
        {0, 0, 0, 0, 0, 0},             // nothing to place
    };
    for (const SCase& c : cases)
    {
        const NSGLView::SLetterbox box =
            NSGLView::ComputeLetterbox(c.width, c.height, CVec2(512.0f, 384.0f), 16.0f / 9.0f);
        EXPECT_EQ(box.x, c.x) << c.width << "x" << c.height;
        EXPECT_EQ(box.top, c.top) << c.width << "x" << c.height;
        EXPECT_EQ(box.width, c.areaWidth) << c.width << "x" << c.height;
        EXPECT_EQ(box.height, c.areaHeight) << c.width << "x" << c.height;
    }
}

TEST(NSGLViewWindowSizeTest, TheWindowShrinksToTheDisplayKeepingItsAspect)
{
    struct SCase
    {
        int displayWidth;
        int displayHeight;
        int width;
        int height;
    };
    const SCase cases[] = {
        {1920, 1080, 1024, 768}, // room to spare
        {1024, 768, 1024, 768},  // exactly the window
        {512, 384, 512, 384},    // half each way
        {800, 600, 800, 600},    // a smaller 4:3 display
        {1024, 600, 800, 600},   // too short: the height decides
        {640, 1024, 640, 480},   // too narrow: the width decides
        {0, 0, 1024, 768},       // the display's size is not known
        {-1, 768, 1024, 768},
    };
    for (const SCase& c : cases)
    {
        const NSGLView::SWindowSize size = NSGLView::FitWindowToDisplay(1024, 768, c.displayWidth, c.displayHeight);
        EXPECT_EQ(size.width, c.width) << c.displayWidth << "x" << c.displayHeight;
        EXPECT_EQ(size.height, c.height) << c.displayWidth << "x" << c.displayHeight;
    }
}

// Without vertical sync nothing held frames back: under Xvfb the 2 ms timer drew about 470 frames
// a second of an idle screen.
TEST(NSGLViewPacingTest, FramesArePacedToTheDisplayWhenVerticalSyncIsMissing)
{
    struct SCase
    {
        bool verticalSync;
        int refreshRate;
        double interval;
    };
    const SCase cases[] = {
        {true, 60, NSGLView::kFrameInterval}, // the swap waits for the blank
        {false, 60, 1.0 / 60.0},
        {false, 144, 1.0 / 144.0},
        {false, 0, 1.0 / 60.0}, // the display does not say
        {false, -5, 1.0 / 60.0},
    };
    for (const SCase& c : cases)
        EXPECT_DOUBLE_EQ(NSGLView::PacedFrameInterval(c.verticalSync, c.refreshRate), c.interval)
            << c.verticalSync << " " << c.refreshRate;
}

namespace
{
class NSGLViewTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetRendering(); }
    void TearDown() override { ResetRendering(); }
};
} // namespace

TEST_F(NSGLViewTest, A1366By768WindowGivesInputScaleTwoAndOffset171)
{
    CGLTestWindow window;
    ASSERT_EQ(window.Open(1366, 768), "");
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window.view.GetWindow(), &width, &height);
    ASSERT_EQ(width, 1366);
    ASSERT_EQ(height, 768);

    window.view.Reshape();
    EXPECT_FLOAT_EQ(window.view.inputScale, 2.0f);
    EXPECT_FLOAT_EQ(window.view.inputOffset.x, 171.0f);
    EXPECT_EQ(window.view.inputOffset.y, 0.0f);
    CGlobalVariables* globals = CGlobalVariables::Instance();
    EXPECT_EQ(globals->fullWidth, 683);
    EXPECT_EQ(globals->fullHeight, 384);
    EXPECT_FLOAT_EQ(globals->viewScale, 2.0f);
    EXPECT_EQ(RecordedViewport(), "0 1366 0 768");

    // The design area's corner is 171 pixels in; a point there is design point (0, 0).
    const CVec2 corner = window.view.ToDesignPoint(171.0f, 0.0f);
    EXPECT_FLOAT_EQ(corner.x, 0.0f);
    const CVec2 point = window.view.ToDesignPoint(171.0f + 20.0f, 40.0f);
    EXPECT_FLOAT_EQ(point.x, 10.0f);
    EXPECT_FLOAT_EQ(point.y, 20.0f);
}

TEST_F(NSGLViewTest, AWindowWiderThanTheWidestLayoutIsLetterboxed)
{
    CGLTestWindow window;
    ASSERT_EQ(window.Open(1200, 400), "");
    window.view.Reshape();

    // 400 high allows 712 wide at 16:9: bars of 244 on each side.
    const IOpenGLView::SGeometry geometry = window.view.GetGeometry();
    EXPECT_EQ(geometry.originX, 244);
    EXPECT_EQ(geometry.trueWidth, 712u);
    EXPECT_EQ(RecordedViewport(), "244 956 0 400");
    const CVec2 corner = window.view.ToDesignPoint(244.0f + window.view.inputOffset.x, 0.0f);
    EXPECT_NEAR(corner.x, 0.0f, 1e-4);
}

namespace
{
// The engine's application over the real factory: a real render thread and OpenGL layer.
class CLoopApp : public CApp
{
public:
    std::string GetGameId() const override { return "test"; }
};

// The program's start-up over a window of the given size, as the entry point does it.
class NSGLViewLoopTest : public NSGLViewTest
{
protected:
    void SetUp() override
    {
        NSGLViewTest::SetUp();
        CCore::ResetForTests();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << "no display: " << SDL_GetError();
        const bool awake = view.AwakeFromNib(
            1024, 768,
            [](NSGLView* glView) -> CApp*
            {
                glView->targetRes = CVec2(512.0f, 384.0f);
                glView->widestAspect = 16.0f / 9.0f;
                glView->contentScale = 2.0f;
                glView->inputScale = 2.0f;
                return new CLoopApp();
            },
            [this](CApp* app, NSGLView* glView)
            {
                appDelegate.Register(app, glView);
                app->PreRenderInit();
                return app->LoadRendering(glView->GetRenderView()) && app->LoadContent(false);
            });
        ASSERT_TRUE(awake);
        view.PrepareOpenGL();
    }
    void TearDown() override
    {
        // A test that failed half-way still ends the application and its render thread.
        if (!view.IsTerminated())
        {
            view.RequestTerminate();
            while (view.RunLoopOnce())
            {
            }
        }
        view.Close(); // SDL's video stays up, as in the test window
        CCore::ResetForTests();
        NSGLViewTest::TearDown();
    }

    // Runs the loop until the condition holds or too many passes have gone by.
    template <class F> bool RunUntil(F condition, int passes = 20000)
    {
        for (int i = 0; i < passes; ++i)
        {
            if (condition())
                return true;
            if (!view.RunLoopOnce())
                return condition();
        }
        return condition();
    }

    void PushWindowEvent(Uint8 kind)
    {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(view.GetWindow());
        event.window.event = kind;
        SDL_PushEvent(&event);
    }

    uint32_t Frames() const { return view.GetAppClass() ? view.GetAppClass()->m_uFrameCount : 0; }

    AppDelegate appDelegate;
    NSGLView view;
};
} // namespace

TEST_F(NSGLViewLoopTest, FramesRunUntilTheWindowIsClosed)
{
    ASSERT_TRUE(RunUntil([&] { return Frames() >= 5; }));
    EXPECT_FLOAT_EQ(view.inputScale, 2.0f); // the first frame laid the design area out

    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_TRUE(RunUntil([&] { return view.IsTerminated(); }));
    EXPECT_FALSE(view.RunLoopOnce());
    EXPECT_EQ(view.GetAppClass(), nullptr);
    EXPECT_EQ(appDelegate.GetApp(), nullptr);
}

TEST_F(NSGLViewLoopTest, MinimisingStopsFramesAndRestoringResumesThem)
{
    ASSERT_TRUE(RunUntil([&] { return Frames() >= 2; }));
    CApp* app = view.GetAppClass();

    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(RunUntil([&] { return !app->m_bActive; }));
    EXPECT_FALSE(view.animating);
    const uint32_t parked = Frames();
    for (int i = 0; i < 5; ++i)
        view.RunLoopOnce();
    EXPECT_EQ(Frames(), parked);

    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(RunUntil([&] { return Frames() >= parked + 2; }));
    EXPECT_TRUE(app->m_bActive);
    EXPECT_TRUE(view.animating);
}

TEST_F(NSGLViewLoopTest, ClosingWhileMinimisedStillEndsCleanly)
{
    ASSERT_TRUE(RunUntil([&] { return Frames() >= 1; }));
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(RunUntil([&] { return view.IsTerminated(); }));
    EXPECT_EQ(appDelegate.GetApp(), nullptr);
}

// The window manager's close request reaches SDL as the window's close event and, for the last
// window, as a quit; each alone ends the game in the loop pass that reads it, every time, with the
// window hidden at once so that the close never looks ignored while the game winds down.
class NSGLViewCloseTest : public NSGLViewLoopTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(NSGLViewCloseTest, ACloseRequestEndsTheGameInThePassThatReadsIt)
{
    const bool windowEvent = GetParam();
    ASSERT_TRUE(RunUntil([&] { return Frames() >= 3; }));
    if (windowEvent)
    {
        PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    }
    else
    {
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    EXPECT_FALSE(view.RunLoopOnce()) << "the first pass after the request went on";
    EXPECT_TRUE(view.IsTerminated());
    EXPECT_NE(SDL_GetWindowFlags(view.GetWindow()) & SDL_WINDOW_HIDDEN, 0u) << "the window stayed up";
    EXPECT_EQ(appDelegate.GetApp(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowEventOrQuit, NSGLViewCloseTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? std::string("WindowClose") : std::string("Quit"); });

TEST_F(NSGLViewLoopTest, AResizeIsLaidOutByTheNextFrame)
{
    ASSERT_TRUE(RunUntil([&] { return Frames() >= 2; }));
    SDL_SetWindowSize(view.GetWindow(), 1366, 768);
    ASSERT_TRUE(RunUntil([&] { return view.inputOffset.x == 171.0f; }));
    // The render thread sets the width again as it begins each frame, from the geometry that frame
    // was handed: one begun before the resize writes the old width once more.
    const uint32_t resized = Frames();
    ASSERT_TRUE(RunUntil([&] { return Frames() >= resized + 3; }));
    EXPECT_EQ(CGlobalVariables::Instance()->fullWidth, 683);
}

TEST_F(NSGLViewLoopTest, TheApplicationsQuitRequestEndsTheLoop)
{
    ASSERT_TRUE(RunUntil([&] { return Frames() >= 1; }));
    view.GetAppClass()->ForceQuit();
    EXPECT_TRUE(RunUntil([&] { return view.IsTerminated(); }));
}

TEST_F(NSGLViewTest, MouseAndKeyEventsReachTheApplicationsInputInDesignPoints)
{
    CGLTestWindow window;
    ASSERT_EQ(window.Open(1366, 768), "");
    window.view.Reshape();
    CApp* app = window.view.GetAppClass();
    ASSERT_NE(app, nullptr);
    std::unique_ptr<CInput> input = std::make_unique<CInput>();
    app->m_pInput = input.get();

    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.x = 171 + 20;
    press.button.y = 40;
    window.view.HandleEvent(press);
    EXPECT_TRUE(input->IsTouch(0, TOUCHSTATE_BEGAN));
    // The design area starts 171 pixels in, at two pixels per point.
    EXPECT_FLOAT_EQ(input->GetPosition(0, TOUCHTYPE_START).x, 10.0f);
    EXPECT_FLOAT_EQ(input->GetPosition(0, TOUCHTYPE_START).y, 20.0f);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = SDLK_SPACE;
    key.key.keysym.scancode = SDL_SCANCODE_SPACE;
    window.view.HandleEvent(key);
    EXPECT_TRUE(input->IsKey(SPECIAL_KEY_SPACE, KEYSTATE_PRESSED));

    app->m_pInput = nullptr;
}
