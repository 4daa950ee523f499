// The start-up tasks of the main menu, one at a time, over the started game without services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Utilities/ProfanityFilter.h"
#include "Framework/NewFramework/Utilities/ProfanityFilterConfig.h"
#include "Game/Events/DisplaySpinnerStatusTextEvent.h"
#include "Game/GameSystemPointers.h"
#include "Game/MainMenuLinearTasks.h"
#include "tests/Game/StartedGame.h"

namespace
{
// The started game with its reachability in the test's hands.
class CReachableGame : public CStartedGame
{
public:
    using CApp::m_eReachability;
};

// Every status line sent while it lives.
class CStatusLines : public CObserver<DisplaySpinnerStatusTextEvent>
{
public:
    void HandleEvent(DisplaySpinnerStatusTextEvent* event, bool& /*handled*/) override
    {
        lines.push_back(event->sText);
    }
    std::vector<std::string> lines;
};

class MainMenuLinearTasksTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        reachable = Start<CReachableGame>();
        status.Subscribe(Bag()->m_pEventManager);
    }
    void TearDown() override
    {
        status.Subscribe(nullptr);
        SVitalTaskSettings::ResetToDefaults();
        StartedGameTest::TearDown();
    }
    CGameSystemPointers* Bag() const { return game->GetGamePointers(); }

    CReachableGame* reachable = nullptr;
    CStatusLines status;
};
} // namespace

TEST_F(MainMenuLinearTasksTest, TheFirstTaskSaysWhenTheNetworkGoesAndComesBack)
{
    reachable->m_eReachability = REACH_NOT_REACHABLE;
    vital_tasks::SkuDownloaded task(*Bag());
    task.Start();
    EXPECT_FALSE(task.Update());
    EXPECT_FALSE(task.Update());
    reachable->m_eReachability = REACH_REACHABLE;
    // No settings arrive without services: the task keeps waiting.
    EXPECT_FALSE(task.Update());
    const std::vector<std::string> expected = {"Downloading Vital Data...", "Internet Connection Required",
                                               "Downloading Vital Data..."};
    EXPECT_EQ(status.lines, expected);
}

TEST_F(MainMenuLinearTasksTest, FailedOnlineChecksRetryUntilTheyGiveUp)
{
    CApp::m_gameTime.tWallClock = 1000;
    vital_tasks::DeviceSignIn task(*Bag());
    task.Start(); // nobody is signed in: it would finish at once, but the answers still count
    const BRError error(BRERROR_HTTP, "refused", "ERR_TEST", "", 500);

    CApp::m_gameTime.tWallClock = 1014;
    task.OnOnlineCheckFinished(&error, BRResponseUserOnlineCheck());
    EXPECT_EQ(status.lines.back(), "Retrying sign in...");
    EXPECT_FALSE(task.HasStopped());

    CApp::m_gameTime.tWallClock = 1015;
    task.OnOnlineCheckFinished(&error, BRResponseUserOnlineCheck());
    EXPECT_EQ(status.lines.back(), "Having trouble signing in.\nPlease try again later.");
    EXPECT_TRUE(task.HasStopped());

    // No further check is made.
    const size_t shown = status.lines.size();
    CApp::m_gameTime.fDeltaTime = 5.0f;
    task.Update();
    task.Update();
    EXPECT_EQ(status.lines.size(), shown);
}

TEST_F(MainMenuLinearTasksTest, DownloadedWordListsReadEveryKeyAsOptional)
{
    using Task = vital_tasks::CFetchProfanityFilterConfigTask;
    auto empty = Task::ReadConfig("{}");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->whitelist.empty());
    EXPECT_TRUE(empty->blacklist.empty());
    EXPECT_TRUE(empty->interspersals.empty());
    EXPECT_TRUE(empty->template_.empty());
    EXPECT_TRUE(empty->subs.empty());

    for (const char* refused :
         {"[]", "[\"grot\"]", "not json", "{\"blacklist\": [1]}", "{\"subs\": []}", "{\"template\": 3}"})
        EXPECT_EQ(Task::ReadConfig(refused), nullptr) << refused;

    // An empty key has no first byte; of two keys with one first byte, the later in key order wins.
    auto subs = Task::ReadConfig(R"({"subs": {"": "x", "ab": "1", "ac": "2"}, "blacklist": ["grot"]})");
    ASSERT_NE(subs, nullptr);
    EXPECT_EQ(subs->subs.size(), 1u);
    EXPECT_EQ(subs->subs['a'], "2");
    EXPECT_EQ(subs->blacklist, std::vector<std::string>{"grot"});
}

TEST_F(MainMenuLinearTasksTest, AFailedDownloadInstallsTheBuiltInList)
{
    vital_tasks::CFetchProfanityFilterConfigTask task(*Bag());
    task.ProfanityConfigDownloaded(false, "", "", nullptr);
    EXPECT_TRUE(task.Update());
    CProfanityFilterConfig* installed = Bag()->m_pProfanityFilterConfig;
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(CProfanityFilter::s_pFallbackConfig, installed);
    CProfanityFilterConfig defaults;
    defaults.LoadDefaults();
    EXPECT_EQ(installed->blacklist, defaults.blacklist);
}

TEST_F(MainMenuLinearTasksTest, TheChainHoldsTheFourteenTasksInOrder)
{
    std::shared_ptr<CompoundTask> chain = make_main_menu_vital_tasks(*Bag());
    EXPECT_EQ(chain->GetQueueSize(), 14u);
    // Without a network the first task holds the others back.
    reachable->m_eReachability = REACH_NOT_REACHABLE;
    chain->Start();
    EXPECT_FALSE(chain->Update());
    EXPECT_EQ(chain->GetQueueSize(), 14u);
    EXPECT_EQ(status.lines.back(), "Internet Connection Required");
}
