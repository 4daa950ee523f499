// test-labels: threads
#include <gtest/gtest.h>

#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/ConnectionManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LatencyReportMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LatencyTestMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedClock.h"

namespace
{
using CLM = CLegacyNetConnectionManager;

class LegacyNetworkQueue : public ::testing::Test
{
protected:
    LegacyNetworkQueue() : m_clock(10.0) {}

    // What the manager would report; no manager exists in these tests.
    void Report(CLM::eConnectionStatus status) { Delegate()->ConnectionStateChanged_(1, status); }
    CLM::IConnectionDelegate* Delegate() { return m_queue.GetLegacyConnectionDelegate(); }
    void Receive(CNetworkMessage message) { Delegate()->ReceiveMessage(1, message); }
    void Frame(float seconds)
    {
        m_time.fDeltaTime = seconds;
        m_queue.Process(++m_frame, m_time);
    }

    CManualClock m_clock;
    CScopedClock scopedClock{m_clock};
    CLegacyNetworkQueue m_queue{nullptr, 60.0f, 2.0f, 1446, true, false};
    SGameTime m_time;
    unsigned int m_frame = 0;
};

CNetworkMessage Tagged(const char* tag)
{
    CNetworkMessage message;
    message.Add(tag);
    return message;
}
} // namespace

TEST(LegacyNetworkQueueBuild, TransitionalWithoutManagerAssertsAndStaysIdle)
{
    CCaptureLog log;
    CLegacyNetworkQueue queue(nullptr, 60.0f, 2.0f, 1446, true, true);
    EXPECT_NE(log.lines.size(), 0u);
    EXPECT_NE(log.lines[0].find("Please specify a connection manager when constructing transitional network queue"),
              std::string::npos);
    CNetworkMessage out;
    queue.Send(Tagged("GE"));
    EXPECT_FALSE(queue.Poll(out));
    EXPECT_EQ(queue.PendingSendMessageCount(), 0u);
    EXPECT_EQ(queue.GetLegacyConnectionDelegate(), nullptr);
}

TEST_F(LegacyNetworkQueue, UdpStartsNothing)
{
    CCaptureLog log;
    m_queue.AttemptConnection(REALTIME_PROTOCOL_TARN, true, SNetworkHost{"127.0.0.1", "", 1});
    EXPECT_NE(log.lines.at(0).find("UDP not supported by legacy network queue"), std::string::npos);
    EXPECT_EQ(m_queue.GetConnectionStatus(), CLM::STATUS_NOT_CONNECTED);
}

TEST_F(LegacyNetworkQueue, ReturningEchoGivesPingSampleAndReport)
{
    CCaptureLog log;
    Receive(LegacyNet::CLatencyTestMessage(10000 - 120, 0, 0, 0));
    EXPECT_TRUE(log.HasLineEndingWith("Ping: 120"));
    double ping = 0;
    ASSERT_TRUE(m_queue.DigestPlayerPing(ping));
    EXPECT_DOUBLE_EQ(ping, 0.12);
    EXPECT_FALSE(m_queue.DigestPlayerPing(ping));
    EXPECT_EQ(m_queue.GetReceiveQueueSize(), 0u);
    ASSERT_EQ(m_queue.PendingSendMessageCount(), 1u);
    LegacyNet::CLatencyReportMessage report;
    m_queue.FilterSendQueue(&report);
    EXPECT_EQ(report.m_uRoundTrip, 120u);
    EXPECT_EQ(m_queue.PendingSendMessageCount(), 0u);
}

TEST_F(LegacyNetworkQueue, EchoWithoutItsThirdValueIsStillALatencyTest)
{
    CNetworkMessage echo;
    echo.Add("ECHO");
    echo.Add(9900ull);
    echo.Add(0u);
    echo.Add(0u);
    Receive(echo);
    double ping = 0;
    ASSERT_TRUE(m_queue.DigestPlayerPing(ping));
    EXPECT_DOUBLE_EQ(ping, 0.1);
}

TEST_F(LegacyNetworkQueue, EleventhPingPushesOutTheOldest)
{
    for (int i = 0; i < 11; ++i)
        Receive(LegacyNet::CLatencyTestMessage(10000 - 10 * (i + 1), 0, 0, 0));
    double ping = 0;
    ASSERT_TRUE(m_queue.DigestPlayerPing(ping));
    EXPECT_DOUBLE_EQ(ping, 0.02);
}

TEST_F(LegacyNetworkQueue, LatencyTestEveryIntervalAndRepeatedFrameCountsOnce)
{
    Report(CLM::STATUS_CONNECTED);
    m_time.fDeltaTime = 1.0f;
    m_queue.Process(1, m_time);
    m_queue.Process(1, m_time); // the same frame again does nothing
    EXPECT_EQ(m_queue.PendingSendMessageCount(), 0u);
    m_frame = 1;
    Frame(1.0f); // timer reaches 2
    EXPECT_EQ(m_queue.PendingSendMessageCount(), 0u);
    Frame(1.0f); // not below the interval: a test is queued
    ASSERT_EQ(m_queue.PendingSendMessageCount(), 1u);
    LegacyNet::CLatencyTestMessage test;
    m_queue.FilterSendQueue(&test);
    EXPECT_EQ(test.m_uSendTime, 10000u);
}

TEST_F(LegacyNetworkQueue, DeadManSwitchCountsAtMostFiftyMillisecondsAFrame)
{
    CCaptureLog log;
    Report(CLM::STATUS_CONNECTED);
    for (int i = 0; i < 1150; ++i)
        Frame(1.0f);
    EXPECT_EQ(m_queue.GetConnectionStatus(), CLM::STATUS_CONNECTED);
    Receive(Tagged("GE")); // any message resets the timer
    for (int i = 0; i < 1150; ++i)
        Frame(1.0f);
    EXPECT_EQ(m_queue.GetConnectionStatus(), CLM::STATUS_CONNECTED);
    for (int i = 0; i < 100; ++i)
        Frame(1.0f);
    EXPECT_EQ(m_queue.GetConnectionStatus(), CLM::STATUS_NOT_CONNECTED);
    bool logged = false;
    for (const std::string& line : log.lines)
        logged = logged || line.find("(local dead-man switch) - disconnecting network queue") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(LegacyNetworkQueue, ReachabilityChanges)
{
    CCaptureLog log;
    Report(CLM::STATUS_CONNECTED);
    m_queue.UpdateNetworkType(NETWORK_TYPE_LOCAL); // from unknown: only stored
    EXPECT_EQ(m_queue.GetConnectionStatus(), CLM::STATUS_CONNECTED);
    m_queue.UpdateNetworkType(NETWORK_TYPE_NONE);
    EXPECT_EQ(m_queue.GetConnectionStatus(), CLM::STATUS_NOT_CONNECTED);
    EXPECT_TRUE(log.HasLineEndingWith("Disconnecting due to reachability change (WiFi/Ethernet became Unknown)"));

    Report(CLM::STATUS_CONNECTED);
    m_queue.UpdateNetworkType(NETWORK_TYPE_CELLULAR);
    m_queue.UpdateNetworkType(NETWORK_TYPE_LOCAL);
    EXPECT_TRUE(log.HasLineEndingWith("Disconnecting due to reachability change (Cellular became WiFi/Ethernet)"));
}

TEST_F(LegacyNetworkQueue, PollOnlyWhileConnected)
{
    Receive(Tagged("GE"));
    Report(CLM::STATUS_CONNECTION_FAILED);
    CNetworkMessage out;
    EXPECT_FALSE(m_queue.Poll(out));
    Report(CLM::STATUS_CONNECTED);
    ASSERT_TRUE(m_queue.Poll(out));
    std::string tag;
    EXPECT_TRUE(out.Retrieve(&tag));
    EXPECT_EQ(tag, "GE");
}

TEST_F(LegacyNetworkQueue, FilterRemovesMatchesKeepsOrderAndSurvivesShortMessages)
{
    CNetworkMessage shortMessage;
    shortMessage.Add(static_cast<unsigned char>(1));
    m_queue.Send(shortMessage);
    m_queue.Send(Tagged("A"));
    m_queue.Send(LegacyNet::CLatencyReportMessage(5));
    m_queue.Send(Tagged("B"));
    LegacyNet::CLatencyReportMessage filter;
    m_queue.FilterSendQueue(&filter);
    EXPECT_EQ(m_queue.PendingSendMessageCount(), 3u);
}
