#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/Core/NetworkConfig/DisconnectCounters.h"
#include "Framework/NewFramework/Networking/Core/NetworkConfig/NetworkConfig.h"
#include "tests/Support/CaptureLog.h"

namespace
{
nlohmann::json FullBlock()
{
    return nlohmann::json::parse(R"({"network_config": {
        "minimum_slowdown_time_scale": 0.5, "inactive_connection_timeout": 9.5,
        "max_failed_send_attempts": 12, "max_flush_attempts_before_shutdown": 3,
        "assert_on_authority_timeout": false, "assert_on_operations_timeout": false,
        "drop_timed_out_queued_operations": false, "authority_request_timeout": 30.0,
        "queued_operations_timeout": 40.0, "green_connection_max_latency": 100,
        "yellow_connection_max_latency": 300, "orange_connection_max_latency": 700}})");
}

void ExpectDefaults(const CNetworkConfig& config)
{
    EXPECT_EQ(config.GetMinimumSlowdownTimeScale(), 0.75);
    EXPECT_EQ(config.GetInactiveConnectionTimeout(), 15.0);
    EXPECT_EQ(config.GetMaxFailedSendAttempts(), 30u);
    EXPECT_EQ(config.GetMaxFlushAttemptsBeforeShutdown(), 10u);
    EXPECT_TRUE(config.GetDropTimedOutQueuedOperations());
    EXPECT_EQ(config.GetAuthorityRequestTimeout(), 24.0);
    EXPECT_EQ(config.GetQueuedOperationsTimeout(), 20.0);
    EXPECT_EQ(config.GetGreenConnectionMaxLatency(), 200u);
    EXPECT_EQ(config.GetYellowConnectionMaxLatency(), 500u);
    EXPECT_EQ(config.GetOrangeConnectionMaxLatency(), 1000u);
    EXPECT_TRUE(config.IsLoaded());
}
} // namespace

TEST(NetworkConfig, DefaultsWithoutSettings)
{
    CNetworkConfig config;
    ExpectDefaults(config);
}

TEST(NetworkConfig, FullBlockIsRead)
{
    CNetworkConfig config;
    nlohmann::json settings = FullBlock();
    EXPECT_TRUE(config.LoadFromSKUSettings(&settings));
    EXPECT_EQ(config.GetMinimumSlowdownTimeScale(), 0.5);
    EXPECT_EQ(config.GetMaxFailedSendAttempts(), 12u);
    EXPECT_FALSE(config.GetDropTimedOutQueuedOperations());
    EXPECT_EQ(config.GetOrangeConnectionMaxLatency(), 700u);
}

TEST(NetworkConfig, AnyReadingErrorGivesEveryDefaultAndIsLogged)
{
    struct SCase
    {
        const char* key;
        nlohmann::json value; // null: the key is removed
    };
    const SCase cases[] = {
        {"orange_connection_max_latency", nullptr},
        {"max_failed_send_attempts", 5.0},
        {"drop_timed_out_queued_operations", 1},
        {"authority_request_timeout", "24"},
    };
    for (const SCase& entry : cases)
    {
        CCaptureLog log;
        CNetworkConfig config;
        nlohmann::json settings = FullBlock();
        if (entry.value.is_null())
            settings["network_config"].erase(entry.key);
        else
            settings["network_config"][entry.key] = entry.value;
        EXPECT_FALSE(config.LoadFromSKUSettings(&settings)) << entry.key;
        ExpectDefaults(config);
        ASSERT_EQ(log.lines.size(), 1u) << entry.key;
        EXPECT_NE(log.lines[0].find("Error loading network config: "), std::string::npos);
    }
}

TEST(NetworkConfig, IntegerReadsAsReal)
{
    CNetworkConfig config;
    nlohmann::json settings = FullBlock();
    settings["network_config"]["minimum_slowdown_time_scale"] = 1;
    EXPECT_TRUE(config.LoadFromSKUSettings(&settings));
    EXPECT_EQ(config.GetMinimumSlowdownTimeScale(), 1.0);
}

TEST(NetworkConfig, NullBlockAfterAGoodLoadPutsDefaultsBack)
{
    CNetworkConfig config;
    nlohmann::json settings = FullBlock();
    config.LoadFromSKUSettings(&settings);
    nlohmann::json empty = nlohmann::json::parse(R"({"network_config": null})");
    EXPECT_FALSE(config.LoadFromSKUSettings(&empty));
    ExpectDefaults(config);
}

TEST(DisconnectReasons, NamesAndOutOfRange)
{
    EXPECT_EQ(GetDisconnectReasonStr(DISCONNECT_REASON_SATURATED), "Saturated");
    EXPECT_EQ(GetDisconnectReasonStr(DISCONNECT_REASON_COULD_NOT_ESTABLISH), "Could Not Establish");
    EXPECT_EQ(GetDisconnectReasonStr(static_cast<eDisconnectReason>(10)), "No reason");
}

TEST(DisconnectCounters, TotalLeavesOutAcceptWriteAndExpiry)
{
    CDisconnectCounters counters;
    counters.AddDisconnect(DISCONNECT_REASON_COULD_NOT_ACCEPT);
    counters.AddDisconnect(DISCONNECT_REASON_WRITE_ERROR);
    counters.AddDisconnect(DISCONNECT_REASON_SESSION_EXPIRED);
    EXPECT_EQ(counters.GetTotal(), 0u);
    EXPECT_EQ(counters.GetCounterValue(DISCONNECT_REASON_WRITE_ERROR), 1u);
    counters.AddDisconnect(DISCONNECT_REASON_COULD_NOT_ESTABLISH);
    counters.AddDisconnect(DISCONNECT_REASON_COULD_NOT_ESTABLISH);
    counters.AddDisconnect(DISCONNECT_REASON_SATURATED);
    EXPECT_EQ(counters.GetTotal(), 3u);
    counters.ClearCounters();
    EXPECT_EQ(counters.GetTotal(), 0u);
    EXPECT_EQ(counters.GetCounterValue(DISCONNECT_REASON_SATURATED), 0u);
}
