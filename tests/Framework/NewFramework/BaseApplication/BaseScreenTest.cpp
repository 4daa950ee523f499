#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BaseScreen.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using tLog = std::vector<std::string>;

// A screen that writes every call it gets into a log the test owns.
class CRecordingScreen : public CBaseScreen
{
public:
    CRecordingScreen(const std::string& name, tLog* log) : CBaseScreen(name), m_pLog(log) {}
    ~CRecordingScreen() override { Note("Destroy"); }

    void Init(IScreenData* data) override
    {
        Note("Init");
        CBaseScreen::Init(data);
    }
    void Uninit() override
    {
        Note("Uninit");
        CBaseScreen::Uninit();
    }
    void Hide() override
    {
        Note("Hide");
        if (!m_bHoldOnHide)
            CBaseScreen::Hide();
    }
    void Input(const SGameTime&) override { Note("Input"); }
    void Process(const SGameTime& time) override
    {
        Note("Process");
        if (m_onProcess)
            m_onProcess(time);
    }
    void Draw() override { Note("Draw"); }
    void ProcessInit(const SGameTime& time) override
    {
        Note("ProcessInit");
        CBaseScreen::ProcessInit(time);
    }
    bool AllAssetsLoaded() override { return m_bAssetsReady && CBaseScreen::AllAssetsLoaded(); }
    void BackButtonPressed() override
    {
        Note("Back");
        CBaseScreen::BackButtonPressed();
    }
    void ApplicationWillResignActive() override
    {
        Note("Resign");
        CBaseScreen::ApplicationWillResignActive();
    }
    void ApplicationDidBecomeActive() override
    {
        Note("Active");
        CBaseScreen::ApplicationDidBecomeActive();
    }
    void ApplicationWillTerminate() override
    {
        Note("Terminate");
        CBaseScreen::ApplicationWillTerminate();
    }
    void ScreenResized() override
    {
        Note("Resized");
        CBaseScreen::ScreenResized();
    }
    void BatteryLevelDidChange() override { Note("Battery"); }

    void Block(eScreenProperties property) { SetScreenProperty(property, true); }

    bool m_bAssetsReady = true;
    bool m_bHoldOnHide = false;
    std::function<void(const SGameTime&)> m_onProcess;

private:
    void Note(const std::string& what) { m_pLog->push_back(what + ":" + GetName()); }

    tLog* m_pLog;
};

class BaseScreenTest : public ::testing::Test
{
protected:
    void TearDown() override { LegacyFeatures::ResetForTests(); }

    CRecordingScreen* Make(const std::string& name) { return new CRecordingScreen(name, &m_log); }

    CRecordingScreen* LoadUnder(CBaseScreen* parent, const std::string& name, float depth, unsigned flags = 0)
    {
        CRecordingScreen* screen = Make(name);
        parent->Load(screen, nullptr, depth, flags);
        return screen;
    }

    void Tick() { m_manager.Tick(m_time); }

    // The log lines that start with the call's name, in order.
    tLog Calls(const std::string& call) const
    {
        tLog out;
        for (const std::string& line : m_log)
        {
            if (line.rfind(call + ":", 0) == 0)
                out.push_back(line.substr(call.size() + 1));
        }
        return out;
    }

    tLog m_log; // first, so the screens the manager deletes at the end can still write to it
    IBasePointers m_pointers;
    CScreenManager m_manager{&m_pointers};
    SGameTime m_time;
};
} // namespace

TEST_F(BaseScreenTest, AScreenGoesFromLoadThroughRunningToUnloadAndIsDeletedAfterItsChildren)
{
    CRecordingScreen* menu = LoadUnder(&m_manager, "Menu", -1);
    CRecordingScreen* child = LoadUnder(menu, "Child", -1);
    EXPECT_EQ(menu->GetState(), SCREEN_INITIALISING);
    EXPECT_EQ(menu->GetParent(), &m_manager);
    EXPECT_EQ(child->m_pScreenManager, &m_manager);
    ASSERT_NE(menu->GetAssetBag(), nullptr);

    // The child in front is processed first, so both are shown in one frame.
    Tick();
    EXPECT_EQ(child->GetState(), SCREEN_RUNNING);
    EXPECT_EQ(menu->GetState(), SCREEN_RUNNING);

    m_log.clear();
    menu->Unload(menu);
    EXPECT_EQ(menu->GetState(), SCREEN_UNLOAD_REQUESTED);
    EXPECT_EQ(child->GetState(), SCREEN_UNLOAD_REQUESTED);
    Tick();
    EXPECT_EQ(m_log, (tLog{"Hide:Child", "Hide:Menu", "Uninit:Child", "Destroy:Child", "Uninit:Menu", "Destroy:Menu"}));
    EXPECT_TRUE(m_manager.GetChildren().empty());
}

TEST_F(BaseScreenTest, OneTickAdvancesTweensThenRunsInputProcessingDrawingAndCleanUp)
{
    CTransitions transitions;
    m_pointers.m_pTransitions = &transitions;
    CScreenManager manager(&m_pointers);
    const int id = transitions.CreateTransition(0.0f, 10.0f, 1.0f, TRANSITION_LINEAR, 0, false);
    CRecordingScreen* running = Make("Running");
    manager.Load(running, nullptr, -1, 0);
    CRecordingScreen* closing = Make("Closing");
    manager.Load(closing, nullptr, -2, 0);
    float seenInProcess = -1.0f;
    running->m_onProcess = [&](const SGameTime&) { seenInProcess = transitions.GetCurrentValue(id); };
    m_time.fDeltaTime = 0.25f;
    manager.Tick(m_time);

    m_log.clear();
    manager.Unload(closing);
    manager.Tick(m_time);
    EXPECT_FLOAT_EQ(seenInProcess, 5.0f);
    EXPECT_EQ(m_log, (tLog{"Input:Running", "Hide:Closing", "Process:Running", "Draw:Running", "Uninit:Closing",
                           "Destroy:Closing"}));
}

TEST_F(BaseScreenTest, ChildrenInFrontTakeInputAndProcessingFirstAndAreDrawnLast)
{
    CRecordingScreen* parent = LoadUnder(&m_manager, "Parent", -1);
    LoadUnder(parent, "Behind", 5);
    LoadUnder(parent, "Front", -1);
    LoadUnder(parent, "Level", 0);
    Tick();
    Tick();
    m_log.clear();
    Tick();
    EXPECT_EQ(Calls("Input"), (tLog{"Front", "Level", "Parent", "Behind"}));
    EXPECT_EQ(Calls("Process"), (tLog{"Front", "Level", "Parent", "Behind"}));
    EXPECT_EQ(Calls("Draw"), (tLog{"Behind", "Level", "Parent", "Front"}));
}

TEST_F(BaseScreenTest, APopupBlocksInputToItsParentAndEveryScreenBehindWhileItLives)
{
    CRecordingScreen* behind = LoadUnder(&m_manager, "Behind", 0);
    CRecordingScreen* front = LoadUnder(&m_manager, "Front", -1);
    Tick();
    CRecordingScreen* popup = LoadUnder(front, "Popup", -10, SCREEN_FLAG_NO_AUTO_SHOW);
    popup->Block(SCREEN_BLOCKS_INPUT);

    struct SStep
    {
        const char* what;
        std::function<void()> action;
        eScreenState popupState;
    };
    const SStep steps[] = {
        {"initialising", [] {}, SCREEN_INITIALISING},
        {"running", [&] { popup->Show(); }, SCREEN_RUNNING},
        {"closing",
         [&]
         {
             popup->m_bHoldOnHide = true;
             front->Unload(popup);
         },
         SCREEN_UNLOAD_REQUESTED},
    };
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.action();
        m_log.clear();
        Tick();
        EXPECT_EQ(popup->GetState(), step.popupState);
        const tLog expected = step.popupState == SCREEN_RUNNING ? tLog{"Popup"} : tLog{};
        EXPECT_EQ(Calls("Input"), expected);
        EXPECT_EQ(Calls("Process").size(), step.popupState == SCREEN_RUNNING ? 3u : 2u);
    }
    (void)behind;
}

TEST_F(BaseScreenTest, TheBackKeyWalkStopsBehindAPopupWhileTheManagersOwnBackKeyReachesEveryScreen)
{
    LoadUnder(&m_manager, "Behind", 0);
    CRecordingScreen* front = LoadUnder(&m_manager, "Front", -1);
    LoadUnder(front, "Popup", -10)->Block(SCREEN_BLOCKS_INPUT);
    Tick();

    m_log.clear();
    m_manager.CallBackButtonPressed(&CBaseScreen::BackButtonPressed);
    EXPECT_EQ(Calls("Back"), (tLog{"Front", "Popup"}));

    m_log.clear();
    m_manager.BackButtonPressed();
    EXPECT_EQ(Calls("Back"), (tLog{"Behind", "Front", "Popup"}));
}

TEST_F(BaseScreenTest, TheLaterOfTwoPopupsAtOneDepthTakesInputFirstIsDrawnOnTopAndBlocksTheOther)
{
    CRecordingScreen* parent = LoadUnder(&m_manager, "Parent", -1);
    LoadUnder(parent, "First", -10);
    CRecordingScreen* second = LoadUnder(parent, "Second", -10);
    Tick();
    Tick();
    m_log.clear();
    Tick();
    EXPECT_EQ(Calls("Input"), (tLog{"Second", "First", "Parent"}));
    EXPECT_EQ(Calls("Draw"), (tLog{"Parent", "First", "Second"}));

    second->Block(SCREEN_BLOCKS_INPUT);
    m_log.clear();
    Tick();
    EXPECT_EQ(Calls("Input"), (tLog{"Second"}));
}

TEST_F(BaseScreenTest, AProcessBlockingScreenStopsProcessingOfWhatLiesAfterIt)
{
    CRecordingScreen* behind = LoadUnder(&m_manager, "Behind", 0);
    LoadUnder(&m_manager, "Front", -1)->Block(SCREEN_BLOCKS_PROCESS);
    Tick();
    EXPECT_EQ(behind->GetState(), SCREEN_INITIALISING);
    EXPECT_EQ(Calls("ProcessInit"), (tLog{"Front"}));
}

TEST_F(BaseScreenTest, AScreenWaitsToBeShown)
{
    // Not shown automatically: waits for Show.
    CRecordingScreen* manual = LoadUnder(&m_manager, "Manual", -1, SCREEN_FLAG_NO_AUTO_SHOW);
    // A parent waits for a child that is not running.
    CRecordingScreen* parent = LoadUnder(&m_manager, "Parent", -2);
    CRecordingScreen* child = LoadUnder(parent, "Child", -1, SCREEN_FLAG_NO_AUTO_SHOW);
    for (int i = 0; i < 3; ++i)
        Tick();
    EXPECT_EQ(manual->GetState(), SCREEN_INITIALISING);
    EXPECT_EQ(parent->GetState(), SCREEN_INITIALISING);
    EXPECT_EQ(Calls("ProcessInit").size(), 9u);

    manual->Show();
    child->Show();
    Tick();
    EXPECT_EQ(manual->GetState(), SCREEN_RUNNING);
    EXPECT_EQ(parent->GetState(), SCREEN_RUNNING);
}

TEST_F(BaseScreenTest, AScreenWithLoadsInFlightWaitsAndIsRemovedInTheFrameItsAssetsArrive)
{
    CRecordingScreen* screen = LoadUnder(&m_manager, "Loading", -1);
    Tick();
    screen->m_bAssetsReady = false;
    m_manager.Unload(screen);
    Tick();
    Tick();
    EXPECT_EQ(screen->GetState(), SCREEN_WAITING_FOR_ASSETS);
    EXPECT_TRUE(Calls("Destroy").empty());

    screen->m_bAssetsReady = true;
    Tick();
    EXPECT_EQ(Calls("Destroy"), (tLog{"Loading"}));
    EXPECT_TRUE(m_manager.GetChildren().empty());
}

TEST_F(BaseScreenTest, AScreenLoadedWhileProcessingIsInitialisedAtOnceAndProcessedNextFrame)
{
    CRecordingScreen* host = LoadUnder(&m_manager, "Host", -1);
    Tick();
    CRecordingScreen* late = nullptr;
    host->m_onProcess = [&](const SGameTime&)
    {
        if (!late)
            late = LoadUnder(host, "Late", -1);
    };
    m_log.clear();
    Tick();
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->GetState(), SCREEN_INITIALISING);
    EXPECT_EQ(Calls("Init"), (tLog{"Late"}));
    EXPECT_TRUE(Calls("ProcessInit").empty());
    Tick();
    EXPECT_EQ(Calls("ProcessInit"), (tLog{"Late"}));
}

TEST_F(BaseScreenTest, ADrawBlockingChildHidesEarlierSiblingsButNotItsParentUntilItIsHidden)
{
    CRecordingScreen* parent = LoadUnder(&m_manager, "Parent", -1);
    LoadUnder(parent, "Far", -1);
    CRecordingScreen* cover = LoadUnder(parent, "Cover", -2);
    cover->Block(SCREEN_BLOCKS_DRAW);
    Tick();
    Tick();
    m_log.clear();
    Tick();
    EXPECT_EQ(Calls("Draw"), (tLog{"Parent", "Cover"}));

    parent->Unload(cover);
    // Hidden in the processing pass, so the same frame's drawing already shows the sibling.
    m_log.clear();
    Tick();
    EXPECT_EQ(Calls("Draw"), (tLog{"Parent", "Far"}));
}

TEST_F(BaseScreenTest, AnExclusiveScreenUnloadsEveryOtherTopLevelScreenOnceReady)
{
    CRecordingScreen* old = LoadUnder(&m_manager, "Old", 0);
    CRecordingScreen* exclusive = LoadUnder(&m_manager, "Exclusive", -1, SCREEN_FLAG_EXCLUSIVE);
    EXPECT_TRUE(exclusive->HasScreenProperty(SCREEN_EXCLUSIVE));
    Tick();
    EXPECT_EQ(Calls("Destroy"), (tLog{"Old"}));
    EXPECT_EQ(m_manager.GetChildren(), (std::vector<CBaseScreen*>{exclusive}));
    (void)old;
}

TEST_F(BaseScreenTest, ReplacingChildrenUnloadsTheOldOnesAndUnloadAllExceptKeepsOnlyTheNamed)
{
    CRecordingScreen* parent = LoadUnder(&m_manager, "Parent", -1);
    CRecordingScreen* a = LoadUnder(parent, "A", -1);
    CRecordingScreen* b = LoadUnder(parent, "B", -1, SCREEN_FLAG_REPLACE_CHILDREN);
    EXPECT_EQ(a->GetState(), SCREEN_UNLOAD_REQUESTED);
    EXPECT_EQ(b->GetState(), SCREEN_INITIALISING);

    CRecordingScreen* c = LoadUnder(parent, "C", -1);
    parent->UnloadAllExcept(std::vector<std::string>{"C"});
    EXPECT_EQ(b->GetState(), SCREEN_UNLOAD_REQUESTED);
    EXPECT_EQ(c->GetState(), SCREEN_INITIALISING);
    parent->UnloadAllExcept(std::vector<std::string>{});
    EXPECT_EQ(c->GetState(), SCREEN_UNLOAD_REQUESTED);
    Tick();
    EXPECT_TRUE(parent->GetChildren().empty());
}

TEST_F(BaseScreenTest, LookupsByNameWalkDepthFirstAndGetScreenRecursiveSkipsItself)
{
    CRecordingScreen* top = LoadUnder(&m_manager, "Top", -1);
    CRecordingScreen* deep = LoadUnder(LoadUnder(top, "Mid", -1), "Twin", -1);
    LoadUnder(top, "Twin", -1);
    LoadUnder(top, "Top", -1);

    EXPECT_EQ(top->GetScreen("Top"), top);
    EXPECT_NE(top->GetScreenRecursive("Top"), top);
    EXPECT_EQ(top->GetScreenRecursive("Twin"), deep);
    EXPECT_EQ(m_manager.GetScreenRecursive<CRecordingScreen>("Twin"), deep);
    EXPECT_EQ(m_manager.GetScreenRecursive<CScreenManager>("Twin"), nullptr);
    EXPECT_EQ(m_manager.GetScreen("Missing"), nullptr);
    EXPECT_EQ(m_manager.GetChildCount("Twin"), 2);
    EXPECT_EQ(m_manager.GetChildCount("Top"), 2);
    EXPECT_TRUE(m_manager.IsChildPresent("Mid"));
    std::list<CBaseScreen*> all;
    m_manager.GetScreenListRecursive(all);
    EXPECT_EQ(all.size(), 5u);
    EXPECT_EQ(all.front(), top);
}

TEST_F(BaseScreenTest, ApplicationEventsReachEveryScreenAndResizeOnlyRunningOnes)
{
    CRecordingScreen* a = LoadUnder(&m_manager, "A", -1);
    CRecordingScreen* b = LoadUnder(a, "B", -1);
    LoadUnder(b, "C", -1);
    CRecordingScreen* d = LoadUnder(&m_manager, "D", -2);
    Tick();
    Tick();
    Tick();
    LoadUnder(d, "Fresh", -1, SCREEN_FLAG_NO_AUTO_SHOW);

    const struct
    {
        const char* call;
        void (CBaseScreen::*method)();
        tLog expected;
    } cases[] = {
        {"Resign", &CBaseScreen::ApplicationWillResignActive, {"A", "B", "C", "D", "Fresh"}},
        {"Active", &CBaseScreen::ApplicationDidBecomeActive, {"A", "B", "C", "D", "Fresh"}},
        {"Terminate", &CBaseScreen::ApplicationWillTerminate, {"A", "B", "C", "D", "Fresh"}},
        {"Resized", &CBaseScreen::ScreenResized, {"A", "B", "C", "D"}},
        {"Battery", &CBaseScreen::BatteryLevelDidChange, {"A", "D"}},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.call);
        m_log.clear();
        m_manager.CallBaseMethod(row.method);
        EXPECT_EQ(Calls(row.call), row.expected);
    }
}

TEST_F(BaseScreenTest, StartingAnAssetBeforeInitIsLoggedAndIgnored)
{
    CCaptureLog capture;
    CRecordingScreen screen("Loose", &m_log);
    screen.StartUsingAsset(CAssetBag::ASSET_TEXTURE, "sheet");
    screen.StopUsingAsset(CAssetBag::ASSET_TEXTURE, "sheet");
    EXPECT_TRUE(capture.HasLineEndingWith(
        "Asset Bag doesn't exist! Maybe you've not called BaseScreen::Init() yet. You should probably do that."));
    EXPECT_EQ(screen.GetAssetBag(), nullptr);
}

TEST_F(BaseScreenTest, DeletingAScreenDirectlyDeletesItsChildrenWithoutUninit)
{
    auto* root = Make("Root");
    root->Load(Make("Kid"), nullptr, -1, 0);
    delete root;
    EXPECT_EQ(Calls("Destroy"), (tLog{"Root", "Kid"}));
    EXPECT_TRUE(Calls("Uninit").empty());
}

TEST_F(BaseScreenTest, ANoInputScreenIsSkippedButItsChildrenStillTakeInput)
{
    CRecordingScreen* quiet = LoadUnder(&m_manager, "Quiet", -1);
    quiet->Block(SCREEN_NO_INPUT);
    LoadUnder(quiet, "Inner", -1);
    Tick();
    Tick();
    m_log.clear();
    Tick();
    EXPECT_EQ(Calls("Input"), (tLog{"Inner"}));
}
