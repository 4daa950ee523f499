// The application object's reactions to system events: analytics records wait for the first
// login in a bounded backlog.
#include <gtest/gtest.h>
#include <memory>

#include "Framework/NewFramework/Analytics/FrameworkAnalyticsEvent.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameNetTickMessage.h"
#include "Game/Events/NetworkMessageTranslator.h"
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

// The application with its kept match tick in reach, as the frame's network pass uses it.
class CTickKeepingGame : public CTestGame
{
public:
    LegacyNet::CGameNetTickMessage& KeptTick() { return m_pMatchMessages->KeptTick(); }
};
} // namespace

TEST_F(Kesh5GameEventsTest, AnalyticsRecordsWaitForTheFirstLoginInABoundedBacklog)
{
    CTestGame game;
    game.SubscribeObservers(&game.events);
    CCaptureLog log;

    // A record the sender keeps is copied; one it hands over is kept as it is.
    REZodedudadData kept("kept");
    game.events.SendEvent(std::make_unique<CFrameworkAnalyticsEvent>(&kept, true, false));
    EXPECT_EQ(game.GetHeldAnalyticsCount(), 1u);
    for (size_t i = 1; i < CKesh5Game::kMaxHeldAnalytics + 10; ++i)
        game.events.SendEvent(std::make_unique<CFrameworkAnalyticsEvent>(new REZodedudadData("handed"), false, true));
    EXPECT_EQ(game.GetHeldAnalyticsCount(), CKesh5Game::kMaxHeldAnalytics);
    EXPECT_TRUE(log.HasLineContaining("the oldest are dropped"));

    // The login sends them all; later records are not held.
    game.HandleLoginCompleted();
    EXPECT_EQ(game.GetHeldAnalyticsCount(), 0u);
    game.events.SendEvent(std::make_unique<CFrameworkAnalyticsEvent>(new REZodedudadData("late"), false, true));
    EXPECT_EQ(game.GetHeldAnalyticsCount(), 0u);
    game.SubscribeObservers(nullptr);
}

TEST_F(Kesh5GameEventsTest, EachReceivedTickIsKeptAsTheBaseOfTheNextDelta)
{
    CTickKeepingGame game;
    game.SubscribeObservers(&game.events);

    // The opponent sends its first tick in full, then only what changed.
    const LegacyNet::CGameNetTickMessage full(10.0, 80, 1.0f, 3, 100.0, 50.0);
    const LegacyNet::CGameNetTickMessage delta(full, 11.0, 95, 1.0f, 4, 100.0, 50.0);
    ASSERT_EQ(delta.m_uFlags, 1u | 4u);

    ASSERT_TRUE(NetworkMessageTranslator(&game.events, full, game.KeptTick()));
    EXPECT_EQ(game.KeptTick().m_dMoney, 100.0);
    ASSERT_TRUE(NetworkMessageTranslator(&game.events, delta, game.KeptTick()));
    const LegacyNet::CGameNetTickMessage& kept = game.KeptTick();
    EXPECT_EQ(kept.m_dTime, 11.0);
    EXPECT_EQ(kept.m_uPing, 95u);
    EXPECT_EQ(kept.m_fSpeedMultiplier, 1.0f);
    EXPECT_EQ(kept.m_uRound, 4u);
    EXPECT_EQ(kept.m_dMoney, 100.0);
    EXPECT_EQ(kept.m_dIncome, 50.0);

    // Once unsubscribed, a tick no longer replaces the kept one.
    game.SubscribeObservers(nullptr);
    const LegacyNet::CGameNetTickMessage later(delta, 12.0, 95, 1.0f, 5, 100.0, 50.0);
    ASSERT_TRUE(NetworkMessageTranslator(&game.events, later, game.KeptTick()));
    EXPECT_EQ(game.KeptTick().m_uRound, 4u);
}
