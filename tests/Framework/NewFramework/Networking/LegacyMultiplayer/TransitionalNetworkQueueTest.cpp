#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/ConnectionManager.h"
#include "Framework/NewFramework/Networking/Core/Message/MessageQueue.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/Impl/TransitionalNetworkQueueImpl.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LatencyTestMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/LockedCaptureLog.h"
#include "tests/Support/ScopedClock.h"

namespace
{
using CLM = CLegacyNetConnectionManager;

CNetworkMessage TaggedMessage(const char* tag)
{
    CNetworkMessage message;
    message.Add(tag);
    return message;
}

// The queue over a manager whose thread never runs: the test plays the network thread's part by
// calling the notifications itself.
class TransitionalNetworkQueue : public ::testing::Test
{
protected:
    TransitionalNetworkQueue() : m_clock(100.0)
    {
        m_queue.Connect(REALTIME_PROTOCOL_TARN, false, SNetworkHost{"127.0.0.1", "", 9}, "session");
        m_handle = m_queue.GetConnectionHandle();
    }

    // What the manager does when the connection is up.
    void Establish()
    {
        m_queue._AddQueues(m_handle);
        m_queue.ConnectionEstablished(m_handle);
    }

    void Frame(float seconds)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        m_queue.Process(++m_frame, time);
    }

    size_t QueuedForNetwork() { return m_queue.GetMessageQueue().GetSendQueueSize(m_handle); }

    CManualClock m_clock;
    CScopedClock scopedClock{m_clock};
    CEventManager m_events;
    std::shared_ptr<CConnectionManager> m_manager = std::make_shared<CConnectionManager>(&m_events, nullptr);
    CTransitionalNetworkQueueImpl m_queue{m_manager, 60.0f, 2.0f, 1446, true};
    tConnectionHandle m_handle = 0;
    unsigned int m_frame = 0;
};

TEST_F(TransitionalNetworkQueue, MessagesWaitForTheConnectionAndGoOutOnceAFrame)
{
    EXPECT_NE(0u, m_handle);
    EXPECT_TRUE(m_queue.GetIsConnecting());
    m_queue.Send(TaggedMessage("GE"));
    Frame(0.01f);
    EXPECT_EQ(1u, m_queue.PendingSendMessageCount());
    Establish();
    EXPECT_TRUE(m_queue.GetHasConnected());
    SGameTime time;
    m_queue.Process(m_frame, time); // the same frame again does nothing
    EXPECT_EQ(1u, m_queue.PendingSendMessageCount());
    Frame(0.01f);
    EXPECT_EQ(0u, m_queue.PendingSendMessageCount());
    EXPECT_EQ(1u, QueuedForNetwork());
}

TEST_F(TransitionalNetworkQueue, TheFirstLatencyTestIsQueuedOnTheSecondFrameAndSentOnTheThird)
{
    Establish();
    Frame(0.1f);
    EXPECT_EQ(0u, m_queue.PendingSendMessageCount());
    Frame(0.1f);
    EXPECT_EQ(1u, m_queue.PendingSendMessageCount());
    Frame(0.1f);
    EXPECT_EQ(0u, m_queue.PendingSendMessageCount());
    EXPECT_EQ(1u, QueuedForNetwork());
}

TEST_F(TransitionalNetworkQueue, TheDeadManTimerCountsAtMostFiftyMillisecondsAFrame)
{
    CCaptureLog log;
    Establish();
    for (int i = 0; i < 1199; ++i)
        Frame(1.0f);
    EXPECT_TRUE(m_queue.GetHasConnected()) << "1199 frames count 59.95 s";
    for (int i = 0; i < 4; ++i)
        Frame(1.0f);
    EXPECT_EQ(CLM::STATUS_DISCONNECTED, m_queue.GetConnectionStatus());
    EXPECT_TRUE(log.HasLineContaining("Receive timer expired (local dead-man switch) - disconnecting network queue"));
}

TEST_F(TransitionalNetworkQueue, AReturnedTestMeasuresThePingAndIsNeverPolled)
{
    Establish();
    // The third value is optional when read.
    LegacyNet::CLatencyTestMessage returned;
    returned.Add("ECHO");
    returned.Add(static_cast<unsigned long long>(100000 - 120));
    returned.Add(0u);
    returned.Add(0u);
    EXPECT_TRUE(m_queue.MessageReceived(m_handle, returned));
    double ping = 0.0;
    ASSERT_TRUE(m_queue.DigestPlayerPing(ping));
    EXPECT_DOUBLE_EQ(0.12, ping);
    EXPECT_EQ(120u, m_queue.GetLastPing());
    CNetworkMessage out;
    EXPECT_FALSE(m_queue.Poll(out));

    m_queue.MessageReceived(m_handle, TaggedMessage("GE"));
    ASSERT_TRUE(m_queue.Poll(out));
}

TEST_F(TransitionalNetworkQueue, AfterAReconnectReturnedTestsAreIgnoredUntilANewOneIsSent)
{
    Establish();
    m_queue.ConnectionReconnected(m_handle, "session");
    const LegacyNet::CLatencyTestMessage returned(100000 - 50, 0, 0, 0);
    m_queue.MessageReceived(m_handle, returned);
    double ping = 0.0;
    EXPECT_FALSE(m_queue.DigestPlayerPing(ping));
    // The first new test waits six seconds of frames.
    for (int i = 0; i < 60; ++i)
        Frame(0.1f);
    EXPECT_EQ(0u, m_queue.PendingSendMessageCount());
    Frame(0.1f);
    Frame(0.1f);
    m_queue.MessageReceived(m_handle, returned);
    EXPECT_TRUE(m_queue.DigestPlayerPing(ping));
}

TEST_F(TransitionalNetworkQueue, ChangesOfNetworkType)
{
    Establish();
    m_queue.UpdateNetworkType(NETWORK_TYPE_LOCAL);
    EXPECT_TRUE(m_queue.GetHasConnected()) << "from none to local only stores the type";
    m_queue.UpdateNetworkType(NETWORK_TYPE_CELLULAR);
    EXPECT_EQ(CLM::STATUS_DISCONNECTED, m_queue.GetConnectionStatus());

    CTransitionalNetworkQueueImpl steady(m_manager, 60.0f, 2.0f, 1446, false);
    steady.ConnectionAccepted(77);
    steady.UpdateNetworkType(NETWORK_TYPE_NONE);
    EXPECT_TRUE(steady.GetHasConnected()) << "the flag off: no change disconnects";
}

TEST_F(TransitionalNetworkQueue, KeepsTheTenNewestPingSamples)
{
    for (int i = 0; i < 11; ++i)
        m_queue.RecordPlayerPing(i);
    double ping = -1.0;
    ASSERT_TRUE(m_queue.DigestPlayerPing(ping));
    EXPECT_EQ(1.0, ping);
    int left = 0;
    while (m_queue.DigestPlayerPing(ping))
        ++left;
    EXPECT_EQ(9, left);
}

TEST_F(TransitionalNetworkQueue, DisconnectEmptiesTheQueuesOnlyWhenAskedTo)
{
    Establish();
    m_queue.Send(TaggedMessage("GE"));
    m_queue.MessageReceived(m_handle, TaggedMessage("GE"));
    m_queue.Disconnect(CLegacyNetworkQueue::KEEP_QUEUES, DISCONNECT_REASON_NONE);
    EXPECT_EQ(CLM::STATUS_DISCONNECTED, m_queue.GetConnectionStatus());
    EXPECT_EQ(1u, m_queue.PendingSendMessageCount());
    EXPECT_EQ(1u, m_queue.GetReceiveQueueSize());
    m_queue.Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES, DISCONNECT_REASON_NONE);
    EXPECT_EQ(0u, m_queue.PendingSendMessageCount());
    EXPECT_EQ(0u, m_queue.GetReceiveQueueSize());
}

TEST_F(TransitionalNetworkQueue, AMessageFromAnotherHandleIsDropped)
{
    CCaptureLog log;
    Establish();
    EXPECT_TRUE(m_queue.MessageReceived(m_handle + 1, TaggedMessage("GE")));
    EXPECT_EQ(0u, m_queue.GetReceiveQueueSize());
    EXPECT_TRUE(log.HasLineContaining("Received message from an unexpected connection handle"));
}

TEST_F(TransitionalNetworkQueue, AFailureIsKeptAsTheReasonsName)
{
    m_queue.ConnectionFailed(m_handle);
    EXPECT_EQ(CLM::STATUS_CONNECTION_FAILED, m_queue.GetConnectionStatus());
    EXPECT_EQ(GetDisconnectReasonStr(DISCONNECT_REASON_NONE), m_queue.GetDisconnectReason());
}

// A TCP listener on 127.0.0.1, port chosen by the system, that only accepts.
struct SLoopbackListener
{
    SLoopbackListener()
    {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                listen(fd, 4) == 0 && getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        port = ntohs(address.sin_port);
    }
    ~SLoopbackListener()
    {
        for (int peer : peers)
            close(peer);
        if (fd >= 0)
            close(fd);
    }

    // The next connection that comes within the time, or -1.
    int Accept(int milliseconds)
    {
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, milliseconds) != 1)
            return -1;
        const int peer = accept(fd, nullptr, nullptr);
        if (peer >= 0)
            peers.push_back(peer);
        return peer;
    }

    int fd = -1;
    bool bound = false;
    uint16_t port = 0;
    std::vector<int> peers;
};

// True when the other end closed the connection within the time.
bool ClosedByTheOtherEnd(int peer, int milliseconds)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < limit)
    {
        pollfd waiting{peer, POLLIN, 0};
        if (poll(&waiting, 1, 50) != 1)
            continue;
        char byte = 0;
        const ssize_t got = recv(peer, &byte, 1, 0);
        if (got == 0)
            return true;
        if (got < 0)
            return false;
    }
    return false;
}

bool WaitUntil(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The queue over a manager whose network thread runs, with addresses kept as they are.
class TransitionalNetworkQueueConnect : public ::testing::Test
{
protected:
    TransitionalNetworkQueueConnect()
    {
        LegacyNet::SLegacyConnectSettings settings;
        settings.ipv4RewritePattern = "{}.{}.{}.{}";
        settings.connectPort = m_listener.port;
        LegacyNet::SetConnectSettings(settings);
        m_manager->StartNetworkThread();
    }
    ~TransitionalNetworkQueueConnect() override
    {
        m_manager->StopNetworkThread();
        LegacyNet::SetConnectSettings(LegacyNet::SLegacyConnectSettings());
    }

    SNetworkHost Listener() const { return SNetworkHost{"127.0.0.1", "", m_listener.port}; }

    SLoopbackListener m_listener;
    CEventManager m_events;
    std::shared_ptr<CConnectionManager> m_manager = std::make_shared<CConnectionManager>(&m_events, nullptr);
};

// A relay whose port only the settings applied after start-up name (the services double's, on a
// port of its own) is where a RAVoduz connect goes, not the port the queue was made with.
TEST_F(TransitionalNetworkQueueConnect, ARavoduzConnectGoesToThePortTheLatestSettingsName)
{
    ASSERT_TRUE(m_listener.bound);
    // Made with the pack's port, where nothing listens.
    CTransitionalNetworkQueueImpl queue{m_manager, 60.0f, 2.0f, 1446, true};
    queue.Connect(REALTIME_PROTOCOL_RAVODUZ_V2, false, SNetworkHost{"127.0.0.1", "", 1446}, "session");
    EXPECT_GE(m_listener.Accept(10000), 0) << "no connection came to the port of the applied settings";
    queue.Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES, DISCONNECT_REASON_NONE);
}

// The relay road connects again when an attempt takes long. The connection before must end: its
// socket closed, and what it had already read never delivered under a handle the queue has left.
TEST_F(TransitionalNetworkQueueConnect, ANewConnectEndsTheConnectionBeforeIt)
{
    ASSERT_TRUE(m_listener.bound);
    CTransitionalNetworkQueueImpl queue{m_manager, 60.0f, 2.0f, 1446, true};
    queue.Connect(REALTIME_PROTOCOL_TARN, false, Listener(), "first");
    const int firstPeer = m_listener.Accept(10000);
    ASSERT_GE(firstPeer, 0);
    ASSERT_TRUE(WaitUntil([&] { return queue.GetHasConnected(); }));
    const tConnectionHandle first = queue.GetConnectionHandle();
    // Read by the network thread, not yet handed over at the end of a frame.
    queue.GetMessageQueue().PushReceiveQueue(first, TaggedMessage("GE"));

    CLockedCaptureLog log;
    queue.Connect(REALTIME_PROTOCOL_TARN, false, Listener(), "second");
    const tConnectionHandle second = queue.GetConnectionHandle();
    EXPECT_NE(first, second);
    // Over loopback the new connect can complete before this line runs; either state is the new
    // connection's (a connect marks the queue connecting at once), never a dropped one.
    EXPECT_TRUE(queue.GetIsConnecting() || queue.GetHasConnected());
    m_manager->FlushDelegateReceive(first, &queue);
    EXPECT_EQ(0u, queue.GetReceiveQueueSize());
    EXPECT_FALSE(log.HasLineContaining("unexpected connection handle"));
    EXPECT_TRUE(ClosedByTheOtherEnd(firstPeer, 10000)) << "the first connection is still open";

    EXPECT_GE(m_listener.Accept(10000), 0);
    EXPECT_TRUE(WaitUntil([&] { return queue.GetHasConnected(); }));
    EXPECT_EQ(second, queue.GetConnectionHandle());
    queue.Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES, DISCONNECT_REASON_NONE);
}
} // namespace
