// The application object's reactions to system events: analytics records wait for the first
// login in a bounded backlog.
#include <gtest/gtest.h>

#include "Framework/NewFramework/Analytics/FrameworkAnalyticsEvent.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "tests/Game/TestGame.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class Kesh5GameEventsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
    }
};
} // namespace

TEST_F(Kesh5GameEventsTest, AnalyticsRecordsWaitForTheFirstLoginInABoundedBacklog)
{
    CTestGame game;
    game.SubscribeObservers(&game.events);
    CCaptureLog log;

    // A record the sender keeps is copied; one it hands over is kept as it is.
    REZodedudadData kept("kept");
    game.events.SendEvent(new CFrameworkAnalyticsEvent(&kept, true, false));
    EXPECT_EQ(game.GetHeldAnalyticsCount(), 1u);
    for (size_t i = 1; i < CKesh5Game::kMaxHeldAnalytics + 10; ++i)
        game.events.SendEvent(new CFrameworkAnalyticsEvent(new REZodedudadData("handed"), false, true));
    EXPECT_EQ(game.GetHeldAnalyticsCount(), CKesh5Game::kMaxHeldAnalytics);
    EXPECT_TRUE(log.HasLineContaining("the oldest are dropped"));

    // The login sends them all; later records are not held.
    game.HandleLoginCompleted();
    EXPECT_EQ(game.GetHeldAnalyticsCount(), 0u);
    game.events.SendEvent(new CFrameworkAnalyticsEvent(new REZodedudadData("late"), false, true));
    EXPECT_EQ(game.GetHeldAnalyticsCount(), 0u);
    game.SubscribeObservers(nullptr);
}
