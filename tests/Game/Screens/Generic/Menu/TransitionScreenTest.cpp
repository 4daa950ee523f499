// The loading screen: its course from opening to closing, the hand-over of the next screen and
// its data, the loader's calls, and the deadline on a loader that never finishes.
#include "Game/Screens/Generic/Menu/TransitionScreen.h"

#include <gtest/gtest.h>

#include <functional>

#include "Framework/NewFramework/BaseApplication/BaseScreen.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Game/Screens/Generic/Menu/BlankScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// Data that counts how often it is destroyed.
struct STransitionProbeData : public IScreenData
{
    explicit STransitionProbeData(int* destroyed) : destroyed(destroyed) {}
    ~STransitionProbeData() override { ++*destroyed; }
    int* destroyed;
};

// A next screen that owns the data it is given, as the game screen owns its packet.
class CTransitionProbeScreen : public CBaseScreen
{
public:
    explicit CTransitionProbeScreen(const char* name = "ProbeScreen") : CBaseScreen(name) {}
    void Init(IScreenData* data) override
    {
        CBaseScreen::Init(data);
        received = data != nullptr;
        delete data;
    }
    bool received = false;
};

// A loader whose answers the test sets, counting its calls.
class CProbeLoader : public ITransitionLoader
{
public:
    bool HasCompletedLoading() override { return completed; }
    bool IsReady() override { return ready; }
    void StartLoading() override { ++starts; }
    void Tick() override { ++ticks; }
    void Cleanup() override { ++cleanups; }
    bool completed = true;
    bool ready = true;
    int starts = 0;
    int ticks = 0;
    int cleanups = 0;
};

SGameTime FrameOf(float seconds)
{
    SGameTime time;
    time.fDeltaTime = seconds;
    return time;
}

bool Unloading(const CBaseScreen* screen)
{
    return screen->GetState() == SCREEN_UNLOAD_REQUESTED;
}

// Steps the transition until it asks to be unloaded; the frame count, or -1 past the limit.
int RunToUnload(CTransitionScreen* transition, float delta, int limit = 1000)
{
    for (int frame = 1; frame <= limit; ++frame)
    {
        transition->Process(FrameOf(delta));
        if (Unloading(transition))
            return frame;
    }
    return -1;
}
} // namespace

TEST(TransitionScreenTest, ItsOwnNameIsLoadingScreenWhileTheRegistryMakesItAsTransitionScreen)
{
    std::unique_ptr<CQuibsBaseScreen> made(GetScreenForParadigm("TransitionScreen", UIParadigm_Tablet, nullptr));
    ASSERT_NE(dynamic_cast<CTransitionScreen*>(made.get()), nullptr);
    EXPECT_EQ(made->GetName(), "LoadingScreen");
    EXPECT_TRUE(made->HasScreenProperty(SCREEN_BLOCKS_INPUT));

    std::unique_ptr<CQuibsBaseScreen> blank(GetScreenForParadigm("BlankScreen", UIParadigm_Tablet, nullptr));
    ASSERT_NE(dynamic_cast<CBlankScreen*>(blank.get()), nullptr);
    EXPECT_EQ(blank->GetName(), "BlankScreen");
    EXPECT_TRUE(blank->HasScreenProperty(SCREEN_BLOCKS_INPUT));
}

TEST(TransitionScreenTest, WithNeitherNextScreenNorLoaderItCountsAQuarterSecondAndUnloadsItself)
{
    CBaseScreen root("Root");
    auto* transition = new CTransitionScreen(nullptr);
    root.Load(transition, nullptr, -20.0f, {});
    transition->Show();

    // Cogs, one idle frame, one frame before loading starts, then at least 0.25 s of counting.
    const int frames = RunToUnload(transition, 0.05f);
    ASSERT_GT(frames, 0);
    EXPECT_GE((frames - 3) * 0.05f, 0.25f - 1e-4f);
    EXPECT_LE(frames, 3 + 6 + 2) << "no longer than the least showing needs";
}

TEST(TransitionScreenTest, AFrameOfMoreThanOneSecondIsDroppedWhole)
{
    CBaseScreen root("Root");
    CProbeLoader loader;
    auto* transition = new CTransitionScreen(nullptr);
    STransitionScreenData data;
    data.m_pLoader = &loader;
    root.Load(transition, &data, -20.0f, {});

    // Cogs, an idle frame, a frame that moves time on, then loading.
    for (int frame = 0; frame < 4; ++frame)
        transition->Process(FrameOf(0.05f));
    ASSERT_EQ(transition->GetSubState(), 3);
    const int ticks = loader.ticks;
    for (int frame = 0; frame < 5; ++frame)
        transition->Process(FrameOf(1.5f));
    EXPECT_EQ(transition->GetSubState(), 3) << "long frames count nothing";
    EXPECT_EQ(loader.ticks, ticks) << "and do not tick the loader";
    EXPECT_FALSE(Unloading(transition));
}

TEST(TransitionScreenTest, TheLoaderStartsOnceTicksEveryFrameAndIsCleanedUpAtTheEnd)
{
    CBaseScreen root("Root");
    CProbeLoader loader;
    loader.completed = false;
    auto* transition = new CTransitionScreen(nullptr);
    STransitionScreenData data;
    data.m_pLoader = &loader;
    root.Load(transition, &data, -20.0f, {});

    for (int frame = 0; frame < 20; ++frame)
        transition->Process(FrameOf(0.05f));
    EXPECT_EQ(loader.starts, 1);
    EXPECT_EQ(loader.ticks, 20);
    EXPECT_EQ(transition->GetSubState(), 3) << "it waits for the loading";
    EXPECT_FALSE(Unloading(transition));

    loader.completed = true;
    // Without a next screen the loader's readiness is not asked.
    loader.ready = false;
    ASSERT_GT(RunToUnload(transition, 0.05f, 10), 0);
    EXPECT_EQ(loader.cleanups, 1);
    EXPECT_EQ(loader.starts, 1);
}

TEST(TransitionScreenTest, TheNextScreensDataIsHandedOverAndDestroyedOnceByTheScreenThatTookIt)
{
    int destroyed = 0;
    auto* next = new CTransitionProbeScreen();
    {
        CBaseScreen root("Root");
        auto* transition = new CTransitionScreen(nullptr);
        STransitionScreenData data;
        data.m_pNextScreen = next;
        data.m_pNextScreenData = new STransitionProbeData(&destroyed);
        data.m_fNextScreenZ = 3.0f;
        root.Load(transition, &data, -20.0f, {});
        EXPECT_EQ(data.m_pNextScreen, nullptr) << "the transition took the screen out of the record";
        EXPECT_EQ(data.m_pNextScreenData, nullptr);

        for (int frame = 0; frame < 20 && !next->received; ++frame)
            transition->Process(FrameOf(0.05f));
        EXPECT_TRUE(next->received);
        EXPECT_EQ(next->GetParent(), &root);
        EXPECT_FLOAT_EQ(next->GetDepth(), 3.0f);
        EXPECT_EQ(destroyed, 1);

        // It closes only once the next screen runs.
        for (int frame = 0; frame < 5; ++frame)
            transition->Process(FrameOf(0.05f));
        EXPECT_FALSE(Unloading(transition));
        next->Show();
        EXPECT_GT(RunToUnload(transition, 0.05f, 5), 0);
    }
    // The transition and the next screen are gone with the root; the data was not freed again.
    EXPECT_EQ(destroyed, 1);
}

TEST(TransitionScreenTest, UnloadingTheOthersKeepsOnlyItselfAndTheDebugOverlay)
{
    CBaseScreen root("Root");
    auto* menu = new CTransitionProbeScreen("MainMenuScreen");
    auto* debug = new CTransitionProbeScreen("InGameDebug");
    root.Load(menu, nullptr, 0.0f, {});
    root.Load(debug, nullptr, -30.0f, {});
    auto* next = new CTransitionProbeScreen();
    auto* transition = new CTransitionScreen(nullptr);
    STransitionScreenData data;
    data.m_pNextScreen = next;
    root.Load(transition, &data, -20.0f, {});

    for (int frame = 0; frame < 20 && next->GetParent() == nullptr; ++frame)
        transition->Process(FrameOf(0.05f));
    ASSERT_EQ(next->GetParent(), &root);
    EXPECT_TRUE(Unloading(menu));
    EXPECT_FALSE(Unloading(debug));
    EXPECT_FALSE(Unloading(transition));
    EXPECT_FALSE(Unloading(next));
}

TEST(TransitionScreenTest, ChangingTheCaptionRebuildsItsDotsOnlyWhenTheModeChanges)
{
    CBaseScreen root("Root");
    auto* transition = new CTransitionScreen(nullptr);
    root.Load(transition, nullptr, -20.0f, {});
    CSprite* caption = transition->GetCaption();
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(transition->IsWaitingText());
    EXPECT_EQ(caption->GetChildren().size(), 3u);

    transition->ChangeText(true);
    EXPECT_TRUE(transition->IsWaitingText());
    EXPECT_EQ(caption->GetChildren().size(), 3u) << "the old dots went";
    const CBasePositionableObject* firstDot = &*caption->GetChildren().begin();
    transition->ChangeText(true);
    EXPECT_EQ(&*caption->GetChildren().begin(), firstDot) << "the same mode again changes nothing";
}

namespace
{
class TransitionScreenGameTest : public StartedGameTest
{
protected:
    void TearDown() override
    {
        CTransitionScreen::s_fLoadDeadline = 90.0f;
        StartedGameTest::TearDown();
    }
};
} // namespace

TEST_F(TransitionScreenGameTest, ALoaderThatNeverCompletesGivesUpAtTheDeadlineBackToTheMainMenu)
{
    Start();
    CTransitionScreen::s_fLoadDeadline = 2.0f;
    CProbeLoader loader;
    loader.completed = false;
    CScreenManager* screens = game->m_pScreenManager;
    // Without the splash, which would open the menu by itself.
    screens->UnloadAllExcept(std::vector<CBaseScreen*>{});
    Frame(0.016f);
    ASSERT_EQ(screens->GetScreenRecursive("MainMenuScreen"), nullptr);
    auto* transition = GetScreenForParadigm("TransitionScreen", UIParadigm_Tablet, game->GetGamePointers());
    STransitionScreenData data;
    data.m_pNextScreen = new CTransitionProbeScreen();
    data.m_pLoader = &loader;
    CCaptureLog log;
    screens->Load(transition, &data, -20.0f, {});

    EXPECT_FALSE(log.HasLineContaining("gives up"));
    // Headless, textures never finish loading and the screen manager holds the loading screen
    // back: its frame step is run here.
    auto* loading = dynamic_cast<CTransitionScreen*>(transition);
    ASSERT_NE(loading, nullptr);
    SGameTime time;
    time.fDeltaTime = 0.1f;
    for (int frame = 0; frame < 60 && !log.HasLineContaining("gives up"); ++frame)
    {
        Frame(0.1f);
        loading->Process(time);
        if (frame < 15)
        {
            EXPECT_FALSE(log.HasLineContaining("gives up")) << "well inside the deadline at frame " << frame;
        }
    }
    ASSERT_TRUE(log.HasLineContaining("gives up"));
    EXPECT_EQ(loader.cleanups, 1);
    Frame(0.016f);
    EXPECT_NE(screens->GetScreenRecursive("MainMenuScreen"), nullptr);
    EXPECT_EQ(screens->GetScreenRecursive("ProbeScreen"), nullptr) << "the screen that never came was freed";
    EXPECT_NE(loading->GetState(), SCREEN_RUNNING);
}
