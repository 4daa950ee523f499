#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Multiplayer/DisconnectHelper.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedClock.h"

namespace
{
// A helper on a clock the test moves, with the application's pointers but no network queue.
class DisconnectHelperTest : public ::testing::Test
{
protected:
    void SetUp() override { helper.SetGameSystemPointers(&pointers); }

    CManualClock clock{100.0};
    CScopedClock scopedClock{clock};
    IBasePointers base;
    CGameSystemPointers pointers{base};
    CDisconnectHelper helper;
};
} // namespace

TEST_F(DisconnectHelperTest, TheFourthDropPassesTheDefaultLimit)
{
    for (uint32_t drop = 1; drop <= 4; ++drop)
    {
        helper.OnDisconnect(CDisconnectHelper::eRemote);
        helper.OnReconnect(CDisconnectHelper::eRemote);
        EXPECT_EQ(helper.GetPlayerDisconnectCount(CDisconnectHelper::eRemote), drop);
        EXPECT_EQ(helper.IsPastDisconnectLimit(CDisconnectHelper::eRemote), drop == 4) << drop;
    }
    EXPECT_FALSE(helper.IsPastDisconnectLimit(CDisconnectHelper::eLocal));
    helper.Reset();
    EXPECT_EQ(helper.GetPlayerDisconnectCount(CDisconnectHelper::eRemote), 0u);
}

TEST_F(DisconnectHelperTest, SettingsAreReadInOrderUntilTheFirstBadValue)
{
    struct SCase
    {
        const char* reconnect;
        uint32_t quit, reconnectTimer, disconnect, limit, resume;
        bool logged;
    };
    const SCase cases[] = {
        {R"({"quit_timer":60})", 60, 2, 30, 3, 6, false},
        {R"({"quit_timer":60,"reconnect_timer":"soon","disconnect_limit":9})", 60, 2, 30, 3, 6, true},
        {R"({"quit_timer":1,"reconnect_timer":4,"disconnect_timer":10,"disconnect_limit":0,"resume_timer":2})", 1, 4,
         10, 0, 2, false},
        // A reconnect timer below a second is raised to one.
        {R"({"reconnect_timer":0})", 45, 1, 30, 3, 6, false},
        {R"({"disconnect_limit":-1})", 45, 2, 30, 3, 6, true},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.reconnect);
        helper.Reset();
        CCaptureLog log;
        helper.ApplySettings(nlohmann::json{{"reconnect", nlohmann::json::parse(row.reconnect)}});
        EXPECT_EQ(helper.m_QuitTimer, row.quit);
        EXPECT_EQ(helper.m_ReconnectTimer, row.reconnectTimer);
        EXPECT_EQ(helper.m_DisconnectTimer, row.disconnect);
        EXPECT_EQ(helper.m_DisconnectLimit, row.limit);
        EXPECT_EQ(helper.m_ResumeTimer, row.resume);
        EXPECT_EQ(log.HasLineContaining("Reconnect settings"), row.logged);
    }
}

TEST_F(DisconnectHelperTest, NoSettingsChangeNothingAndSettingsWithoutTheBlockAreLogged)
{
    CCaptureLog log;
    helper.ApplySettings(nlohmann::json());
    EXPECT_TRUE(log.lines.empty());
    helper.ApplySettings(nlohmann::json{{"network", nlohmann::json::object()}});
    EXPECT_TRUE(log.HasLineContaining("no \"reconnect\" object"));
    EXPECT_EQ(helper.m_QuitTimer, 45u);
}

TEST_F(DisconnectHelperTest, QuitBecomesAvailableAfterTheOpponentHasBeenAwayLongEnough)
{
    helper.OnDisconnect(CDisconnectHelper::eRemote);
    clock.Advance(44.0);
    EXPECT_FALSE(helper.IsQuitAvailable());
    clock.Advance(1.0);
    EXPECT_TRUE(helper.IsQuitAvailable());

    // Coming back and dropping again starts the wait and the victory time over.
    helper.OnReconnect(CDisconnectHelper::eRemote);
    helper.OnDisconnect(CDisconnectHelper::eRemote);
    EXPECT_FALSE(helper.IsQuitAvailable());
    EXPECT_DOUBLE_EQ(helper.m_VictoryTime, clock.GetMonotonicSeconds() + 30.0);

    // Never while the local player is away.
    clock.Advance(100.0);
    helper.OnDisconnect(CDisconnectHelper::eLocal);
    EXPECT_FALSE(helper.IsQuitAvailable());
    EXPECT_FALSE(helper.AllPlayersConnected());
    EXPECT_DOUBLE_EQ(helper.m_DefeatTime, clock.GetMonotonicSeconds() + 30.0);
}

TEST_F(DisconnectHelperTest, WithoutPointersTheClockNeverComes)
{
    CDisconnectHelper lonely;
    CCaptureLog log;
    EXPECT_EQ(lonely.GetTotalRunningTime(), CDisconnectHelper::kNever);
    lonely.Process(SGameTime());
    EXPECT_TRUE(log.HasLineContaining("No GameSystemPointers defined"));
}

TEST_F(DisconnectHelperTest, IndicesOtherThanTheTwoPlayersAreNeverConnected)
{
    EXPECT_TRUE(helper.IsConnected(0));
    EXPECT_TRUE(helper.IsConnected(1));
    EXPECT_FALSE(helper.IsConnected(2));
    EXPECT_FALSE(helper.IsConnected(-1));
    helper.OnDisconnect(2);
    EXPECT_TRUE(helper.AllPlayersConnected());
}
