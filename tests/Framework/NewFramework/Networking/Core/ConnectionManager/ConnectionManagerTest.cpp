// test-labels: threads
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/ConnectionManager.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/Delegate/ConnectionDelegate.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"
#include "Framework/NewFramework/Networking/Protocols/Realtime/RAVoduz/RAVoduz.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Analytics/IAnalytics.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Utilities/Version.h"
#include "tests/Support/LockedCaptureLog.h"
#include "tests/Support/ScopedClock.h"

namespace
{
// Records what the manager tells it.
class CRecordingDelegate : public IConnectionDelegate
{
public:
    ~CRecordingDelegate() override { DetachFromConnectionManager(); }

    void ConnectionEstablished(tConnectionHandle handle) override { Note("established", handle); }
    void ConnectionAccepted(tConnectionHandle handle) override { Note("accepted", handle); }
    void ConnectionReconnected(tConnectionHandle handle, const std::string&) override { Note("reconnected", handle); }
    void ConnectionFailed(tConnectionHandle handle) override { Note("failed", handle); }
    void ConnectionTerminated(tConnectionHandle handle) override { Note("terminated", handle); }
    bool MessageReceived(tConnectionHandle handle, const CNetworkMessage&) override
    {
        Note("message", handle);
        return true;
    }

    bool Saw(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::find(m_events.begin(), m_events.end(), event) != m_events.end();
    }

    size_t Count(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<size_t>(std::count(m_events.begin(), m_events.end(), event));
    }

    std::vector<tConnectionHandle> HandlesOf(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<tConnectionHandle> handles;
        for (size_t i = 0; i < m_events.size(); ++i)
        {
            if (m_events[i] == event)
                handles.push_back(m_handles[i]);
        }
        return handles;
    }

private:
    void Note(const std::string& event, tConnectionHandle handle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(event);
        m_handles.push_back(handle);
    }

    std::mutex m_mutex;
    std::vector<std::string> m_events;
    std::vector<tConnectionHandle> m_handles;
};

// A client of the session protocol made of a plain UDP socket, to play the peer of a listener.
struct SRawUdpPeer
{
    SRawUdpPeer()
    {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        timeval wait{0, 20000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    }
    ~SRawUdpPeer() { ::close(fd); }

    void Send(uint16_t port, const std::vector<unsigned char>& bytes) const
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    }

    // Sends until a packet of the type comes back (the listener may not be up yet).
    bool Exchange(uint16_t port, const std::vector<unsigned char>& bytes, uint32_t type, RAVoduz::V2::SPacket& reply)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < limit)
        {
            Send(port, bytes);
            unsigned char buffer[2048];
            const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
            if (got <= 0)
                continue;
            tPacketReceiveBuffer ring;
            ring.PutMulti(buffer, static_cast<size_t>(got));
            RAVoduz::V2::SPacket packet;
            if (RAVoduz::V2::DecodeNextPacket(packet, ring) && packet.type == type)
            {
                reply = packet;
                return true;
            }
        }
        return false;
    }

    int fd = -1;
};

uint16_t FreeUdpPort()
{
    SRawUdpPeer probe;
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    ::getsockname(probe.fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// A TCP listener on 127.0.0.1 that accepts and then says nothing.
struct SSilentServer
{
    SSilentServer()
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(fd, 8);
        socklen_t length = sizeof(address);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~SSilentServer() { ::close(fd); }

    int fd = -1;
    uint16_t port = 0;
};

bool WaitUntil(const std::function<bool()>& done, double limitSeconds = 20.0)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::yield();
    }
    return true;
}

class ConnectionManager : public ::testing::Test
{
protected:
    ConnectionManager() : m_manager(std::make_shared<CConnectionManager>(&m_events, nullptr))
    {
        LegacyNet::SLegacyConnectSettings settings;
        settings.ipv4RewritePattern = "{}.{}.{}.{}"; // addresses stay addresses
        LegacyNet::SetConnectSettings(settings);
    }
    ~ConnectionManager() override
    {
        m_manager->StopNetworkThread();
        LegacyNet::SetConnectSettings(LegacyNet::SLegacyConnectSettings());
    }

    // Outlives the network thread, which the destructor stops before the members go.
    CManualClock m_clock{500.0};
    CScopedClock scopedClock{m_clock};
    CEventManager m_events;
    std::shared_ptr<CConnectionManager> m_manager;
};

// Tests shorten the resend interval of the sessions a manager makes; a value that is no interval
// is refused with a log and the one before kept.
TEST_F(ConnectionManager, TheDeliveryResendIntervalTakesPositiveSecondsAndRefusesTheRest)
{
    EXPECT_EQ(CDeliveryQueue::kResendInterval, m_manager->GetDeliveryResendInterval()) << "the queue's own default";
    struct SCase
    {
        float given;
        float kept;
    };
    const SCase cases[] = {{0.05f, 0.05f},
                           {0.0f, 0.05f},
                           {-0.5f, 0.05f},
                           {std::numeric_limits<float>::quiet_NaN(), 0.05f},
                           {std::numeric_limits<float>::infinity(), 0.05f},
                           {2.0f, 2.0f}};
    for (const SCase& row : cases)
    {
        CLockedCaptureLog log;
        m_manager->SetDeliveryResendInterval(row.given);
        EXPECT_EQ(row.kept, m_manager->GetDeliveryResendInterval()) << row.given;
        EXPECT_EQ(row.kept != row.given, log.HasLineContaining("resend interval")) << row.given;
    }
}

TEST_F(ConnectionManager, ASecondThreadIsRefusedAndAStopEndsTheFirst)
{
    CLockedCaptureLog log;
    m_manager->StartNetworkThread();
    m_manager->StartNetworkThread();
    EXPECT_TRUE(log.HasLineContaining("Tried to make another network thread"));
    EXPECT_TRUE(m_manager->IsNetworkThreadRunning());
    m_manager->StopNetworkThread();
    EXPECT_FALSE(m_manager->IsNetworkThreadRunning());
}

TEST_F(ConnectionManager, ConnectAnswersAHandleAtOnceAndTheThreadStartsIt)
{
    SSilentServer server;
    CRecordingDelegate delegate;
    tConnectionHandle handle = 0;
    m_manager->Connect(handle, &delegate, REALTIME_PROTOCOL_TARN, false, SNetworkHost{"127.0.0.1", "", server.port},
                       "");
    EXPECT_NE(0u, handle);
    SNetworkHost host;
    EXPECT_FALSE(m_manager->GetConnectionHost(host, handle));
    EXPECT_FALSE(m_manager->IsConnectionGarbage(handle));
    EXPECT_EQ("Connections: 0\nListeners: 0\n", m_manager->GetStats());

    m_manager->StartNetworkThread();
    ASSERT_TRUE(WaitUntil([&] { return delegate.Saw("established"); }));
    ASSERT_TRUE(m_manager->GetConnectionHost(host, handle));
    EXPECT_EQ("127.0.0.1", host.host);
    // Stopping with the connection still open must not hang.
    m_manager->StopNetworkThread();
    EXPECT_FALSE(m_manager->IsNetworkThreadRunning());
}

TEST_F(ConnectionManager, WhilePausedNothingStartsAndResumeGoesOn)
{
    SSilentServer server;
    CRecordingDelegate delegate;
    m_manager->StartNetworkThread();
    m_manager->Pause();
    ASSERT_TRUE(WaitUntil([&] { return m_manager->IsNetworkThreadParked(); }));
    tConnectionHandle handle = 0;
    m_manager->Connect(handle, &delegate, REALTIME_PROTOCOL_RAVODUZ_V1, false,
                       SNetworkHost{"127.0.0.1", "", server.port}, "");
    SNetworkHost host;
    EXPECT_FALSE(m_manager->GetConnectionHost(host, handle)) << "the parked thread starts no connect";
    EXPECT_TRUE(m_manager->IsNetworkThreadParked());
    m_manager->Resume();
    ASSERT_TRUE(WaitUntil([&] { return delegate.Saw("established"); }));
    EXPECT_FALSE(m_manager->IsNetworkThreadParked());
}

// A connect the thread has not started yet can still be called off: it never goes out, so its owner
// hears nothing more under a handle it has given up.
TEST_F(ConnectionManager, ADisconnectCallsOffAConnectTheThreadHasNotStarted)
{
    SSilentServer server;
    CRecordingDelegate delegate;
    m_manager->StartNetworkThread();
    m_manager->Pause();
    ASSERT_TRUE(WaitUntil([&] { return m_manager->IsNetworkThreadParked(); }));
    tConnectionHandle calledOff = 0;
    m_manager->Connect(calledOff, &delegate, REALTIME_PROTOCOL_TARN, false, SNetworkHost{"127.0.0.1", "", server.port},
                       "called off");
    m_manager->Disconnect(calledOff, DISCONNECT_REASON_LOCAL);

    tConnectionHandle kept = 0;
    m_manager->Connect(kept, &delegate, REALTIME_PROTOCOL_TARN, false, SNetworkHost{"127.0.0.1", "", server.port},
                       "kept");
    m_manager->Resume();
    ASSERT_TRUE(WaitUntil([&] { return delegate.Saw("established"); }));
    // Both would have started in the same pass of the thread.
    SNetworkHost host;
    EXPECT_FALSE(m_manager->GetConnectionHost(host, calledOff)) << "the called-off connect went out";
    EXPECT_TRUE(m_manager->GetConnectionHost(host, kept));
    EXPECT_EQ(std::vector<tConnectionHandle>{kept}, delegate.HandlesOf("established"));
    EXPECT_FALSE(delegate.Saw("failed"));
}

TEST_F(ConnectionManager, StoppingWhilePausedDoesNotHang)
{
    m_manager->StartNetworkThread();
    m_manager->Pause();
    ASSERT_TRUE(WaitUntil([&] { return m_manager->IsNetworkThreadParked(); }));
    m_manager->StopNetworkThread();
    EXPECT_FALSE(m_manager->IsNetworkThreadRunning());
}

TEST_F(ConnectionManager, AHandshakeThatNeverCompletesIsReportedToTheDelegate)
{
    SSilentServer server;
    CRecordingDelegate delegate;
    m_manager->_NetworkThread_SetGarbageCollectionInterval(0.02f);
    m_manager->StartNetworkThread();
    tConnectionHandle handle = 0;
    m_manager->Connect(handle, &delegate, REALTIME_PROTOCOL_RAVODUZ_V2, false,
                       SNetworkHost{"127.0.0.1", "", server.port}, "stalled");
    // The handshake reaching the server shows the transport connection is up.
    const int peer = ::accept(server.fd, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    char bytes[64];
    ASSERT_GT(::recv(peer, bytes, sizeof(bytes), 0), 0);
    EXPECT_EQ("WaitServerHandshake", m_manager->GetSessionStateString(handle));
    CLockedCaptureLog log;
    m_clock.Advance(16.0);
    ASSERT_TRUE(WaitUntil([&] { return delegate.Saw("failed"); }));
    EXPECT_TRUE(log.HasLineContaining("did not complete within 15.0 s"));
    ASSERT_TRUE(WaitUntil([&] { return m_manager->GetDisconnectCount(DISCONNECT_REASON_COULD_NOT_ESTABLISH) == 1; }));
    ::close(peer);
}

TEST_F(ConnectionManager, AFailedConnectIsReportedAndCounted)
{
    CRecordingDelegate delegate;
    m_manager->StartNetworkThread();
    tConnectionHandle handle = 0;
    // A port nobody listens on: bound and closed again.
    uint16_t port = 0;
    {
        SSilentServer gone;
        port = gone.port;
    }
    m_manager->Connect(handle, &delegate, REALTIME_PROTOCOL_TARN, false, SNetworkHost{"127.0.0.1", "", port}, "");
    ASSERT_TRUE(WaitUntil([&] { return delegate.Saw("failed"); }));
    EXPECT_TRUE(WaitUntil([&] { return m_manager->GetDisconnectCount(DISCONNECT_REASON_COULD_NOT_ESTABLISH) == 1; }));
}

TEST_F(ConnectionManager, ReconnectAndHangUpOfUnknownSessions)
{
    CLockedCaptureLog log;
    tConnectionHandle handle = 17;
    m_manager->Reconnect(handle, "nobody");
    EXPECT_TRUE(log.HasLineContaining("Unable to reconnect session nobody"));
    EXPECT_EQ(17u, handle);
    m_manager->HangUp("");
    m_manager->HangUp("nobody");
    EXPECT_EQ(DISCONNECT_REASON_NONE, m_manager->GetDisconnectReason(99));
}

TEST_F(ConnectionManager, ADestroyedDelegatesPendingConnectNeverReachesIt)
{
    SSilentServer server;
    tConnectionHandle handle = 0;
    {
        CRecordingDelegate delegate;
        m_manager->Connect(handle, &delegate, REALTIME_PROTOCOL_TARN, false, SNetworkHost{"127.0.0.1", "", server.port},
                           "");
    }
    EXPECT_TRUE(m_manager->IsConnectionGarbage(handle));
    m_manager->StartNetworkThread();
    ASSERT_TRUE(WaitUntil([&] { return m_manager->GetDisconnectCount(DISCONNECT_REASON_LOCAL) == 1; }));
}

TEST_F(ConnectionManager, AListenerAdoptsAReconnectingSessionByItsId)
{
    CRecordingDelegate delegate;
    const uint16_t port = FreeUdpPort();
    ASSERT_TRUE(m_manager->ListenForConnections(&delegate, REALTIME_PROTOCOL_RAVODUZ_V2, true,
                                                SNetworkHost{"127.0.0.1", "", port}));
    m_manager->StartNetworkThread();

    // The first transport connection: handshake, acknowledgement, one message.
    SRawUdpPeer first;
    std::vector<unsigned char> bytes;
    RAVoduz::V2::EncodeHandshake(bytes, "s1", RAVoduz::V2::HANDSHAKE_FULL, 1000, 0);
    RAVoduz::V2::SPacket answer;
    ASSERT_TRUE(first.Exchange(port, bytes, RAVoduz::V2::PACKET_HANDSHAKE, answer));
    EXPECT_EQ(1000u, answer.ack);
    const uint32_t serverSeq = answer.sequence;
    RAVoduz::V2::EncodeAck(bytes, serverSeq);
    first.Send(port, bytes);
    ASSERT_TRUE(WaitUntil([&] { return delegate.Saw("accepted"); }));
    CNetworkMessage message;
    message.Add(7u);
    RAVoduz::V2::Guaranteed::EncodeMessage(bytes, 1004, serverSeq, message);
    RAVoduz::V2::SPacket ack;
    ASSERT_TRUE(first.Exchange(port, bytes, RAVoduz::V2::PACKET_ACK, ack));
    EXPECT_EQ(1004u, ack.ack);

    // The same session from a new address: adopted, and its numbers go on.
    SRawUdpPeer second;
    RAVoduz::V2::EncodeHandshake(bytes, "s1", RAVoduz::V2::HANDSHAKE_SHORT, 0, 0);
    ASSERT_TRUE(second.Exchange(port, bytes, RAVoduz::V2::PACKET_HANDSHAKE, answer));
    EXPECT_EQ(1u, answer.shortForm);
    RAVoduz::V2::Guaranteed::EncodeMessage(bytes, 1008, serverSeq, message);
    ASSERT_TRUE(second.Exchange(port, bytes, RAVoduz::V2::PACKET_ACK, ack));
    EXPECT_EQ(1008u, ack.ack) << "the adopted delivery queue expected the next number";
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            m_manager->UpdateTrackedReceivingDelegates();
            return delegate.Count("message") == 2;
        }));
    const std::vector<tConnectionHandle> accepted = delegate.HandlesOf("accepted");
    ASSERT_EQ(2u, accepted.size());
    EXPECT_NE(accepted[0], accepted[1]);
    EXPECT_TRUE(delegate.Saw("terminated")) << "the earlier connection ended";
    EXPECT_EQ("s1", m_manager->GetSessionID(accepted[1]));
}

// An analytics destination that only the main thread may be handed events.
class CCaptureAnalytics : public IAnalytics
{
public:
    CCaptureAnalytics() { m_bActive = true; }
    void Init(const std::string&, const CVersion&) override {}
    void Log(const std::string&) override {}
    void SendDataEventWithID(std::string, const REZodedudadData& data, AnalyticsEventGroups::Server) override
    {
        events.push_back(data);
    }

    std::vector<REZodedudadData> events;
};

TEST_F(ConnectionManager, AnalyticsFromTheNetworkThreadWaitForTheMainThread)
{
    REZodedudad::DestroyInstance();
    CCaptureAnalytics analytics;
    REZodedudad::Instance()->Add(&analytics, "test", CVersion(), true);
    CLockedCaptureLog log;
    m_manager->AddPendingConnection(nullptr, nullptr);
    m_manager->StartNetworkThread();
    ASSERT_TRUE(
        WaitUntil([&] { return log.HasLineContaining("Error - invalid connection in pending connections list"); }));
    m_manager->StopNetworkThread();
    EXPECT_TRUE(analytics.events.empty()) << "nothing reaches a destination from the network thread";
    REZodedudad::Instance()->ProcessQueuedEvents();
    ASSERT_EQ(1u, analytics.events.size());
    EXPECT_EQ("Error - invalid connection in pending connections list", analytics.events[0].GetPairs().at("message"));
    REZodedudad::DestroyInstance();
}

TEST_F(ConnectionManager, AOneShotAsyncOperationRunsOnceAndARepeatingOneKeepsRunning)
{
    std::atomic<int> once{0};
    std::atomic<int> repeating{0};
    m_manager->AddAsyncOp(false, 0.0f, [&] { ++once; });
    m_manager->AddAsyncOp(true, 0.05f, [&] { ++repeating; });
    m_manager->StartNetworkThread();
    ASSERT_TRUE(WaitUntil([&] { return repeating.load() >= 3; }));
    m_manager->StopNetworkThread();
    EXPECT_EQ(1, once.load());
}

TEST_F(ConnectionManager, SendMessageRefusesHandleZeroAndEmptyMessages)
{
    CLockedCaptureLog log;
    CRecordingDelegate delegate;
    CNetworkMessage message;
    message.Add(1u);
    EXPECT_FALSE(delegate.SendMessage(0, message));
    EXPECT_TRUE(log.HasLineContaining("Attempted to send message over delegate that isn't connected"));
    EXPECT_FALSE(delegate.SendMessage(3, CNetworkMessage()));
    EXPECT_TRUE(log.HasLineContaining("Attempted to send empty message over network (connection 3)"));
}
} // namespace
