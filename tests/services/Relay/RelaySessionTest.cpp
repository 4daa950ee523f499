// test-labels: threads
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/ConnectionManager.h"
#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "services/Relay/RelayServer.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/LossyTcpProxy.h"
#include "tests/Support/LossyUdpProxy.h"
#include "tests/services/Relay/RelayTestMessages.h"

namespace
{
using namespace RelayTestMessages;
using CLM = CLegacyNetConnectionManager;

struct SRoad
{
    const char* name;
    eRealtimeProtocol protocol;
    bool udp;
};

// Two match queues of one connection manager, on the newer road, through the relay of the double.
class RelaySessionFixture : public ::testing::Test
{
protected:
    RelaySessionFixture()
    {
        CGlobalRandom::Seed(1234);
        LegacyNet::SLegacyConnectSettings settings;
        settings.ipv4RewritePattern = "{}.{}.{}.{}";
        LegacyNet::SetConnectSettings(settings);
        m_relay.SetLog(
            [this](const std::string& line)
            {
                std::lock_guard<std::mutex> lock(m_relayLogMutex);
                m_relayLog.push_back(line);
            });
        std::string error;
        EXPECT_TRUE(m_relay.Start(&error)) << error;
        m_manager->SetAutoUpdateReceivingDelegates(false);
        // Short ticks: far more packets a second than a game needs, so long runs stay short.
        m_manager->_NetworkThread_SetUpdateDelegatesInterval(0.001f);
        m_manager->StartNetworkThread();
    }

    ~RelaySessionFixture() override
    {
        m_a.reset();
        m_b.reset();
        m_manager->StopNetworkThread();
        m_relay.Stop();
        // Both threads have ended: the logs are read alone.
        if (HasFailure())
        {
            for (const std::string& line : m_relayLog)
                std::fprintf(stderr, "relay log: %s\n", line.c_str());
            for (const std::string& line : m_log.lines)
                std::fprintf(stderr, "client log: %s\n", line.c_str());
        }
        LegacyNet::SetConnectSettings(LegacyNet::SLegacyConnectSettings());
        CGlobalRandom::Reset();
    }

    std::unique_ptr<CLegacyNetworkQueue> MakeQueue(uint16_t connectPort, const std::string& sessionId)
    {
        auto queue = std::make_unique<CLegacyNetworkQueue>(m_manager, 60.0f, 0.25f, connectPort, true, true);
        queue->m_sessionId = sessionId;
        return queue;
    }

    // One frame's end, as the application runs it: delivery, then the queues. Frames count the
    // time that really passed unless a test fixes the step, so the dead-man timer and the latency
    // tests run on the same scale as the network.
    void Frame()
    {
        ++m_frame;
        const auto now = std::chrono::steady_clock::now();
        if (m_bRealFrameTime)
            m_time.fDeltaTime = std::chrono::duration<float>(now - m_lastFrame).count();
        m_lastFrame = now;
        m_manager->UpdateTrackedReceivingDelegates();
        m_a->Process(m_frame, m_time);
        m_b->Process(m_frame, m_time);
    }

    bool FramesUntil(const std::function<bool()>& done, double limitSeconds = 60.0)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            Frame();
            // A frame a millisecond: the network thread ticks as often, and a spin would take
            // a core from the other tests running beside this one.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    void ConnectBoth(const SRoad& road, uint16_t portA, uint16_t portB)
    {
        m_a = MakeQueue(portA, "session-a");
        m_b = MakeQueue(portB, "session-b");
        m_a->AttemptConnection(road.protocol, road.udp, SNetworkHost{"127.0.0.1", "", portA});
        m_b->AttemptConnection(road.protocol, road.udp, SNetworkHost{"127.0.0.1", "", portB});
        ASSERT_TRUE(FramesUntil([&] { return m_a->GetHasConnected() && m_b->GetHasConnected(); }));
        m_a->Send(Ticket(0, "match-1"));
        m_b->Send(Ticket(1, "match-1"));
    }

    uint16_t RelayPort(const SRoad& road) const { return road.udp ? m_relay.GetUdpPort() : m_relay.GetPort(); }

    // What B was handed: the numbered messages in order, and the tag of everything else.
    struct SInbox
    {
        std::vector<uint32_t> numbers;
        std::vector<std::string> others;

        // Anything but numbered messages and the relay's latency tests ("ECHO").
        bool HasDamage() const
        {
            for (const std::string& tag : others)
                if (tag != "ECHO")
                    return true;
            return false;
        }
    };

    // Runs frames until B has been handed `count` numbered messages in all, or, with
    // stopOnDamage, until it is handed something that is neither numbered nor a latency test.
    bool ReceiveAtB(SInbox& inbox, size_t count, bool stopOnDamage, double limitSeconds = 60.0)
    {
        return FramesUntil(
            [&]
            {
                CNetworkMessage message;
                while (PollFromPlayer(*m_b, message))
                {
                    uint32_t number = 0;
                    if (ReadNumbered(message, number))
                        inbox.numbers.push_back(number);
                    else
                        inbox.others.push_back(TagOf(message));
                }
                return inbox.numbers.size() >= count || (stopOnDamage && inbox.HasDamage());
            },
            limitSeconds);
    }

    CCaptureLog m_log;
    CEventManager m_events;
    std::shared_ptr<CConnectionManager> m_manager = std::make_shared<CConnectionManager>(&m_events, nullptr);
    kesh5::relay::CRelayServer m_relay;
    std::mutex m_relayLogMutex;
    std::vector<std::string> m_relayLog;
    std::unique_ptr<CLegacyNetworkQueue> m_a;
    std::unique_ptr<CLegacyNetworkQueue> m_b;
    SGameTime m_time;
    unsigned int m_frame = 0;
    bool m_bRealFrameTime = true;
    std::chrono::steady_clock::time_point m_lastFrame = std::chrono::steady_clock::now();
};

class RelaySession : public RelaySessionFixture, public ::testing::WithParamInterface<SRoad>
{
};

TEST_P(RelaySession, TwoQueuesExchangeMessagesMeasureTheRoundTripAndHearADisconnect)
{
    const SRoad road = GetParam();
    ConnectBoth(road, RelayPort(road), RelayPort(road));
    m_a->Send(Numbered(1));
    m_b->Send(Numbered(2));
    CNetworkMessage atA;
    CNetworkMessage atB;
    bool gotA = false;
    bool gotB = false;
    ASSERT_TRUE(FramesUntil(
        [&]
        {
            gotA = gotA || PollFromPlayer(*m_a, atA);
            gotB = gotB || PollFromPlayer(*m_b, atB);
            return gotA && gotB;
        }));
    uint32_t number = 0;
    ASSERT_TRUE(ReadNumbered(atB, number));
    EXPECT_EQ(1u, number);
    ASSERT_TRUE(ReadNumbered(atA, number));
    EXPECT_EQ(2u, number);

    // Latency tests come back from the relay and are never handed to the game.
    double ping = -1;
    ASSERT_TRUE(FramesUntil([&] { return m_a->DigestPlayerPing(ping); }));
    EXPECT_GE(ping, 0.0);
    EXPECT_EQ(0u, m_b->GetReceiveQueueSize());

    // One side hangs up: the other hears "DC".
    m_a->Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
    CNetworkMessage notice;
    ASSERT_TRUE(FramesUntil([&] { return PollFromPlayer(*m_b, notice); }));
    EXPECT_EQ("DC", TagOf(notice));
}

INSTANTIATE_TEST_SUITE_P(Roads, RelaySession,
                         ::testing::Values(SRoad{"TcpTarn", REALTIME_PROTOCOL_TARN, false},
                                           SRoad{"TcpRavoduzV2", REALTIME_PROTOCOL_RAVODUZ_V2, false},
                                           SRoad{"UdpRavoduzV2", REALTIME_PROTOCOL_RAVODUZ_V2, true}),
                         [](const ::testing::TestParamInfo<SRoad>& info) { return std::string(info.param.name); });

class RelaySessionUdp : public RelaySessionFixture
{
};

TEST_F(RelaySessionUdp, AThousandMessagesArriveOnceAndInOrderThroughALossyNetwork)
{
    CLossyUdpProxy::SFaults faults;
    faults.seed = 42;
    faults.lossChance = 0.3;
    faults.duplicateChance = 0.3;
    faults.reorderChance = 0.3;
    CLossyUdpProxy proxy(m_relay.GetUdpPort(), faults);
    const SRoad road{"UdpRavoduzV2", REALTIME_PROTOCOL_RAVODUZ_V2, true};
    ConnectBoth(road, proxy.GetPort(), proxy.GetPort());

    constexpr uint32_t kMessages = 1000;
    for (uint32_t i = 1; i <= kMessages; ++i)
        m_a->Send(Numbered(i));
    SInbox inbox;
    ASSERT_TRUE(ReceiveAtB(inbox, kMessages, true, 240.0)) << inbox.numbers.size() << " received";
    EXPECT_FALSE(inbox.HasDamage());
    const std::vector<uint32_t>& received = inbox.numbers;
    ASSERT_EQ(kMessages, received.size());
    for (uint32_t i = 0; i < kMessages; ++i)
        ASSERT_EQ(i + 1, received[i]) << "exactly once and in order";
    EXPECT_GT(proxy.GetDropped(), 0u);
    EXPECT_GT(proxy.GetDuplicated(), 0u);
    EXPECT_GT(proxy.GetReordered(), 0u);
}
} // namespace

namespace
{
TEST_F(RelaySessionUdp, AReconnectedSessionIsAdoptedByTheRelayAndGoesOnInOrder)
{
    const SRoad road{"UdpRavoduzV2", REALTIME_PROTOCOL_RAVODUZ_V2, true};
    ConnectBoth(road, m_relay.GetUdpPort(), m_relay.GetUdpPort());
    SInbox inbox;
    const std::vector<uint32_t>& received = inbox.numbers;
    for (uint32_t i = 1; i <= 50; ++i)
        m_a->Send(Numbered(i));
    ASSERT_TRUE(ReceiveAtB(inbox, 50, false));

    const tConnectionHandle before = m_a->GetConnectionHandle();
    m_a->Reconnect();
    EXPECT_TRUE(m_a->GetIsConnecting());
    EXPECT_NE(before, m_a->GetConnectionHandle()) << "a new handle at once";
    ASSERT_TRUE(FramesUntil([&] { return m_a->GetHasConnected(); }));
    for (uint32_t i = 51; i <= 100; ++i)
        m_a->Send(Numbered(i));
    ASSERT_TRUE(ReceiveAtB(inbox, 100, false));
    for (uint32_t i = 0; i < 100; ++i)
        ASSERT_EQ(i + 1, received[i]);
    EXPECT_TRUE(inbox.others.empty()) << "the opponent never heard of the reconnect";
}
} // namespace

namespace
{
// One profile of damage between the two queues and the relay, on the newer road.
struct SLossyRoad
{
    const char* name;
    bool udp;
    CLossyUdpProxy::SFaults udpFaults;
    CLossyTcpProxy::SFaults tcpFaults;
};

class RelaySessionLossy : public RelaySessionFixture, public ::testing::WithParamInterface<SLossyRoad>
{
protected:
    // Sends `count` numbered messages from A, from `first` on, and collects what B is handed.
    ::testing::AssertionResult DeliverExactlyOnce(uint32_t first, uint32_t count)
    {
        for (uint32_t i = first; i < first + count; ++i)
            m_a->Send(Numbered(i));
        SInbox inbox;
        const bool done = ReceiveAtB(inbox, count, true, 240.0);
        const std::vector<uint32_t>& received = inbox.numbers;
        if (inbox.HasDamage())
            return ::testing::AssertionFailure() << "a damaged message after " << received.size();
        if (!done)
            return ::testing::AssertionFailure() << "only " << received.size() << " arrived";
        for (uint32_t i = 0; i < count; ++i)
            if (received[i] != first + i)
                return ::testing::AssertionFailure()
                       << "message " << received[i] << " where " << first + i << " belongs";
        return ::testing::AssertionSuccess();
    }
};
} // namespace

TEST_P(RelaySessionLossy, AThousandMessagesArriveExactlyOnceAndInOrder)
{
    const SLossyRoad& road = GetParam();
    const SRoad session{road.name, REALTIME_PROTOCOL_RAVODUZ_V2, road.udp};
    if (road.udp)
    {
        CLossyUdpProxy proxy(m_relay.GetUdpPort(), road.udpFaults);
        ConnectBoth(session, proxy.GetPort(), proxy.GetPort());
        EXPECT_TRUE(DeliverExactlyOnce(1, 1000));
        const CLossyUdpProxy::SCounts counts = proxy.GetCounts();
        EXPECT_GT(counts.dropped, 0u);
        EXPECT_GT(counts.duplicated, 0u);
        EXPECT_GT(counts.reordered, 0u);
        EXPECT_GT(counts.delayed, 0u);
        EXPECT_GT(counts.truncated, 0u);
        return;
    }
    CLossyTcpProxy proxy(m_relay.GetPort(), road.tcpFaults);
    ConnectBoth(session, proxy.GetPort(), proxy.GetPort());
    EXPECT_TRUE(DeliverExactlyOnce(1, 1000));
    const CLossyTcpProxy::SCounts counts = proxy.GetCounts();
    if (road.tcpFaults.maxSegment > 0)
    {
        EXPECT_GT(counts.segments, 0u);
    }
    if (road.tcpFaults.delayChance > 0.0)
    {
        EXPECT_GT(counts.delayed, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, RelaySessionLossy,
    ::testing::Values(SLossyRoad{"UdpEveryFault",
                                 true,
                                 {.seed = 7,
                                  .lossChance = 0.2,
                                  .duplicateChance = 0.2,
                                  .reorderChance = 0.2,
                                  .delayChance = 0.2,
                                  .maxDelayMilliseconds = 20,
                                  .truncateChance = 0.1},
                                 {}},
                      SLossyRoad{"TcpSplitAndDelayed",
                                 false,
                                 {},
                                 {.seed = 3, .maxSegment = 9, .delayChance = 0.002, .maxDelayMilliseconds = 3}},
                      SLossyRoad{"TcpCoalesced", false, {}, {.seed = 4, .maxSegment = 300, .coalesce = 40000}}),
    [](const ::testing::TestParamInfo<SLossyRoad>& info) { return std::string(info.param.name); });

TEST_F(RelaySessionUdp, ASessionIsAdoptedThroughALossyNetworkAndGoesOnInOrder)
{
    CLossyUdpProxy proxy(m_relay.GetUdpPort(), {.seed = 11,
                                                .lossChance = 0.1,
                                                .duplicateChance = 0.1,
                                                .reorderChance = 0.1,
                                                .delayChance = 0.1,
                                                .truncateChance = 0.05});
    const SRoad road{"UdpRavoduzV2", REALTIME_PROTOCOL_RAVODUZ_V2, true};
    ConnectBoth(road, proxy.GetPort(), proxy.GetPort());
    SInbox inbox;
    const std::vector<uint32_t>& received = inbox.numbers;
    for (uint32_t i = 1; i <= 200; ++i)
        m_a->Send(Numbered(i));
    ASSERT_TRUE(ReceiveAtB(inbox, 200, false, 120.0)) << received.size();
    m_a->Reconnect();
    ASSERT_TRUE(FramesUntil([&] { return m_a->GetHasConnected(); }));
    // As the game does after a reconnect, the seat's ticket again: the seat is already this one's.
    m_a->Send(Ticket(0, "match-1"));
    for (uint32_t i = 201; i <= 400; ++i)
        m_a->Send(Numbered(i));
    ASSERT_TRUE(ReceiveAtB(inbox, 400, false, 120.0)) << received.size();
    for (uint32_t i = 0; i < 400; ++i)
        ASSERT_EQ(i + 1, received[i]);
    EXPECT_TRUE(inbox.others.empty()) << "the opponent never heard of the reconnect";
    EXPECT_GT(proxy.GetCounts().dropped, 0u);
    EXPECT_GT(proxy.GetCounts().truncated, 0u);
}
