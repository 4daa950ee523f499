// test-labels: threads
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Framework/NewFramework/Networking/Core/Transport/Context.h"
#include "Framework/NewFramework/Networking/Core/Transport/Methods/TCP_BoostAsio.h"
#include "Framework/NewFramework/Networking/Core/Transport/Methods/UDP_BoostAsio.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedClock.h"

namespace
{
using Transport::Method::TCP_BoostAsio;
using Transport::Method::UDP_BoostAsio;

sockaddr_in LoopbackAddress(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A plain socket bound to 127.0.0.1 on a port the system chose.
struct SRawSocket
{
    explicit SRawSocket(int type)
    {
        fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
        sockaddr_in address = LoopbackAddress(0);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~SRawSocket() { ::close(fd); }
    SRawSocket(const SRawSocket&) = delete;
    SRawSocket& operator=(const SRawSocket&) = delete;

    void SendTo(uint16_t target, const std::string& bytes) const
    {
        sockaddr_in address = LoopbackAddress(target);
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    }

    int fd = -1;
    uint16_t port = 0;
};

// Runs the method's event loop on this thread, calling `step` every 10 ms until it answers true
// (or a limit that only stops a broken test), then `finish` to end the work so the loop returns.
void RunLoop(Transport::Interface& method, const std::function<bool()>& step, const std::function<void()>& finish,
             double limitSeconds = 20.0)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    Transport::Timer timer;
    timer = method.RepeatTimer(0.01,
                               [&]
                               {
                                   if (!step() && std::chrono::steady_clock::now() < limit)
                                       return;
                                   finish();
                                   method.StopTimer(timer);
                                   method.Stop();
                               });
    method.Run();
}

TEST(TransportLayer, HandlesAreSharedByBothMethodsAndTheRecordByTheLastOne)
{
    Transport::SharedData shared;
    auto tcp = std::make_unique<Transport::Context>(shared, Transport::METHOD_TCP);
    auto udp = std::make_unique<Transport::Context>(shared, Transport::METHOD_UDP);
    EXPECT_EQ(1u, tcp->GenerateConnectionHandle());
    EXPECT_EQ(2u, udp->GenerateConnectionHandle());
    tcp.reset();
    EXPECT_NE(nullptr, Transport::GetSharedData(shared));
    udp.reset();
    EXPECT_EQ(nullptr, Transport::GetSharedData(shared));

    Transport::Context none(shared, static_cast<Transport::eMethod>(7));
    EXPECT_FALSE(none.HasMethod());
}

TEST(TransportLayer, HandlesFromTwoThreadsAreNeverIssuedTwice)
{
    Transport::SharedData shared;
    Transport::Context tcp(shared, Transport::METHOD_TCP);
    Transport::Context udp(shared, Transport::METHOD_UDP);
    std::vector<tConnectionHandle> fromTcp;
    std::vector<tConnectionHandle> fromUdp;
    std::thread other(
        [&]
        {
            for (int i = 0; i < 2000; ++i)
                fromUdp.push_back(udp.GenerateConnectionHandle());
        });
    for (int i = 0; i < 2000; ++i)
        fromTcp.push_back(tcp.GenerateConnectionHandle());
    other.join();
    std::vector<tConnectionHandle> all = fromTcp;
    all.insert(all.end(), fromUdp.begin(), fromUdp.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all.end(), std::adjacent_find(all.begin(), all.end()));
    EXPECT_EQ(4000u, all.back());
}

TEST(TransportLayer, ATimerStoppedInsideItsFunctionDoesNotRunAgain)
{
    Transport::SharedData shared;
    TCP_BoostAsio tcp(shared);
    int runs = 0;
    Transport::Timer timer;
    timer = tcp.RepeatTimer(0.0125,
                            [&]
                            {
                                ++runs;
                                tcp.StopTimer(timer);
                            });
    EXPECT_TRUE(tcp.IsTimerRunning(timer));
    tcp.Run();
    EXPECT_EQ(1, runs);
    EXPECT_FALSE(tcp.IsTimerRunning(timer));
    tcp.StopTimer(timer); // twice is harmless
}

TEST(TcpTransport, MoreBytesThanTheRingHoldsAreReportedOnce)
{
    SRawSocket server(SOCK_STREAM);
    ::listen(server.fd, 4);
    Transport::SharedData shared;
    TCP_BoostAsio tcp(shared);
    tPacketReceiveBuffer ring;
    Transport::Connection connection;
    std::vector<std::string> errors;
    int peer = -1;
    std::thread writer;

    tcp.Connect(tcp.GenerateConnectionHandle(), SNetworkHost{"127.0.0.1", "", server.port},
                [&](const Transport::Error& error, const Transport::Connection& made)
                {
                    ASSERT_FALSE(error.failed) << error.message;
                    connection = made;
                    tcp.Read(connection, ring,
                             [&](const Transport::Error& readError, const Transport::Connection&)
                             {
                                 if (readError.failed)
                                     errors.push_back(readError.message);
                             });
                    peer = ::accept(server.fd, nullptr, nullptr);
                    writer = std::thread(
                        [peer]
                        {
                            const std::string bytes(70000, 'z');
                            size_t sent = 0;
                            while (sent < bytes.size())
                            {
                                const ssize_t n = ::send(peer, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                                if (n <= 0)
                                    return;
                                sent += static_cast<size_t>(n);
                            }
                        });
                });
    RunLoop(
        tcp, [&] { return !errors.empty(); }, [&] { tcp.DeleteConnection(connection); });
    ::shutdown(peer, SHUT_RDWR);
    if (writer.joinable())
        writer.join();
    ::close(peer);
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ("Receive buffer overflowed", errors[0]);
    EXPECT_EQ(tPacketReceiveBuffer::Capacity(), ring.GetLength());
}

TEST(TcpTransport, WriteOnAnEmptyRingFailsAndNeverMovesTheCursor)
{
    SRawSocket server(SOCK_STREAM);
    ::listen(server.fd, 4);
    Transport::SharedData shared;
    TCP_BoostAsio tcp(shared);
    tPacketSendBuffer ring;
    Transport::Connection connection;
    std::vector<std::pair<bool, uint32_t>> writes;
    std::string writeError;
    tcp.Connect(tcp.GenerateConnectionHandle(), SNetworkHost{"127.0.0.1", "", server.port},
                [&](const Transport::Error&, const Transport::Connection& made)
                {
                    connection = made;
                    tcp.Write(connection, ring,
                              [&](const Transport::Error& error, const Transport::Connection&, uint32_t count)
                              {
                                  writeError = error.message;
                                  writes.emplace_back(error.failed, count);
                              });
                    ring.Put(std::vector<unsigned char>{1, 2, 3});
                    tcp.Write(connection, ring,
                              [&](const Transport::Error& error, const Transport::Connection&, uint32_t count)
                              { writes.emplace_back(error.failed, count); });
                });
    RunLoop(
        tcp, [&] { return writes.size() == 2; }, [&] { tcp.DeleteConnection(connection); });
    ASSERT_EQ(2u, writes.size());
    EXPECT_EQ("Unable to read packet from provided send buffer", writeError);
    EXPECT_EQ(std::make_pair(true, 0u), writes[0]);
    EXPECT_EQ(std::make_pair(false, 3u), writes[1]);
    EXPECT_EQ(0u, ring.GetReadOffset());
    EXPECT_EQ(1u, ring.GetLength());
}

TEST(TcpTransport, AnUnknownHostFailsOnceWithoutARecord)
{
    Transport::SharedData shared;
    TCP_BoostAsio tcp(shared);
    int calls = 0;
    bool hadRecord = true;
    tcp.Connect(tcp.GenerateConnectionHandle(), SNetworkHost{"no-such-host.invalid", "", 1},
                [&](const Transport::Error& error, const Transport::Connection& made)
                {
                    ++calls;
                    EXPECT_TRUE(error.failed);
                    hadRecord = made.record != nullptr;
                });
    tcp.Run();
    EXPECT_EQ(1, calls);
    EXPECT_FALSE(hadRecord);
}

class UdpTransport : public ::testing::Test
{
protected:
    UdpTransport() : m_clock(1000.0) {}

    CManualClock m_clock;
    CScopedClock scopedClock{m_clock};
};

TEST_F(UdpTransport, TwoSendersToOneListenerAreTwoPeers)
{
    Transport::SharedData shared;
    UDP_BoostAsio udp(shared);
    Transport::Listener listener;
    std::vector<Transport::Connection> peers;
    std::vector<SNetworkHost> hosts;
    std::vector<std::unique_ptr<tPacketReceiveBuffer>> rings;
    udp.Listen(
        SNetworkHost{"127.0.0.1", "", 0},
        [&](const Transport::Error&, const Transport::Listener& made) { listener = made; },
        [&](const Transport::Error& error, const Transport::Listener&, const Transport::Connection& peer,
            const SNetworkHost& host)
        {
            ASSERT_FALSE(error.failed);
            peers.push_back(peer);
            hosts.push_back(host);
            rings.push_back(std::make_unique<tPacketReceiveBuffer>());
            udp.Read(peer, *rings.back(), [](const Transport::Error&, const Transport::Connection&) {});
        });
    SRawSocket first(SOCK_DGRAM);
    SRawSocket second(SOCK_DGRAM);
    bool sent = false;
    std::string stats;
    RunLoop(
        udp,
        [&]
        {
            const uint16_t port = udp.GetListenerPort(listener);
            if (port != 0 && !sent)
            {
                first.SendTo(port, "one");
                second.SendTo(port, "two");
                first.SendTo(port, "three");
                sent = true;
            }
            if (peers.size() == 2 && rings[0]->GetLength() == 8)
            {
                stats = udp.GetStats(listener);
                return true;
            }
            return false;
        },
        [&]
        {
            for (const Transport::Connection& peer : peers)
                udp.DeleteConnection(peer);
            udp.DeleteListener(listener);
        });
    ASSERT_EQ(2u, peers.size());
    EXPECT_NE(peers[0].id, peers[1].id);
    EXPECT_EQ("Listener " + std::to_string(listener.id) + " has 2 transport connections", stats);
    EXPECT_EQ(first.port, hosts[0].port);
    EXPECT_EQ("127.0.0.1", hosts[0].host);
    EXPECT_EQ("ERROR! Invalid listener data passed to GetStats() - handle was 5",
              udp.GetStats(Transport::Listener{5, nullptr}));
}

TEST_F(UdpTransport, ASilentConnectionTimesOutOnceByTheClock)
{
    Transport::SharedData shared;
    UDP_BoostAsio udp(shared);
    SRawSocket peer(SOCK_DGRAM);
    tPacketReceiveBuffer ring;
    Transport::Connection connection;
    std::vector<std::string> errors;
    udp.Connect(udp.GenerateConnectionHandle(), SNetworkHost{"127.0.0.1", "", peer.port},
                [&](const Transport::Error& error, const Transport::Connection& made)
                {
                    ASSERT_FALSE(error.failed);
                    connection = made;
                    udp.Read(connection, ring,
                             [&](const Transport::Error& readError, const Transport::Connection&)
                             {
                                 if (readError.failed)
                                     errors.push_back(readError.message);
                             });
                });
    // Each step of the loop moves the clock by one alive period.
    int steps = 0;
    std::vector<size_t> errorsAfterStep;
    RunLoop(
        udp,
        [&]
        {
            if (!connection.record)
                return false;
            errorsAfterStep.push_back(errors.size());
            m_clock.Advance(UDP_BoostAsio::kAlivePeriodSeconds);
            return ++steps == 6;
        },
        [&] { udp.DeleteConnection(connection); });
    ASSERT_EQ(1u, errors.size()) << "once, and never again";
    EXPECT_EQ("UDP connection timed out", errors[0]);
    // Before the clock moved, at most the first check ran: one silent period is not enough.
    ASSERT_FALSE(errorsAfterStep.empty());
    EXPECT_EQ(0u, errorsAfterStep[0]);
}

TEST_F(UdpTransport, EmptyAndOversizeDatagramsAreRefusedAndThirdPartiesIgnored)
{
    CCaptureLog log;
    Transport::SharedData shared;
    UDP_BoostAsio udp(shared);
    SRawSocket peer(SOCK_DGRAM);
    SRawSocket stranger(SOCK_DGRAM);
    tPacketReceiveBuffer ring;
    tPacketSendBuffer sendRing;
    Transport::Connection connection;
    uint16_t clientPort = 0;
    int reads = 0;
    udp.Connect(udp.GenerateConnectionHandle(), SNetworkHost{"127.0.0.1", "", peer.port},
                [&](const Transport::Error&, const Transport::Connection& made)
                {
                    connection = made;
                    udp.Read(connection, ring, [&](const Transport::Error&, const Transport::Connection&) { ++reads; });
                    sendRing.Put(std::vector<unsigned char>{'h', 'i'});
                    udp.Write(connection, sendRing,
                              [](const Transport::Error&, const Transport::Connection&, uint32_t) {});
                });
    bool sent = false;
    RunLoop(
        udp,
        [&]
        {
            if (clientPort == 0 && connection.record)
            {
                // Learn the client's port from its datagram.
                char buffer[16];
                sockaddr_in from{};
                socklen_t length = sizeof(from);
                if (::recvfrom(peer.fd, buffer, sizeof(buffer), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                               &length) > 0)
                    clientPort = ntohs(from.sin_port);
                return false;
            }
            if (clientPort != 0 && !sent)
            {
                peer.SendTo(clientPort, std::string());
                peer.SendTo(clientPort, std::string(UDP_BoostAsio::kMaxDatagramSize + 1, 'o'));
                stranger.SendTo(clientPort, "stranger");
                peer.SendTo(clientPort, "good");
                sent = true;
            }
            return ring.GetLength() > 0;
        },
        [&] { udp.DeleteConnection(connection); });
    EXPECT_EQ(4u, ring.GetLength()) << "only the good datagram";
    EXPECT_EQ(1, reads);
    EXPECT_TRUE(log.HasLineContaining("## UDP Transport - ERROR! Unexpected code path"));
    EXPECT_TRUE(log.HasLineContaining("## UDP Transport - Datagram of more than 1024 bytes refused"));
}

TEST_F(UdpTransport, AListenerKeepsAtMostItsLimitOfPeers)
{
    CCaptureLog log;
    Transport::SharedData shared;
    UDP_BoostAsio udp(shared);
    Transport::Listener listener;
    std::vector<Transport::Connection> peers;
    udp.Listen(
        SNetworkHost{"127.0.0.1", "", 0},
        [&](const Transport::Error&, const Transport::Listener& made) { listener = made; },
        [&](const Transport::Error&, const Transport::Listener&, const Transport::Connection& peer, const SNetworkHost&)
        { peers.push_back(peer); });
    std::vector<std::unique_ptr<SRawSocket>> senders;
    for (size_t i = 0; i < UDP_BoostAsio::kMaxPeersPerListener + 1; ++i)
        senders.push_back(std::make_unique<SRawSocket>(SOCK_DGRAM));
    bool sent = false;
    RunLoop(
        udp,
        [&]
        {
            const uint16_t port = udp.GetListenerPort(listener);
            if (port != 0 && !sent)
            {
                for (const auto& sender : senders)
                    sender->SendTo(port, "x");
                sent = true;
            }
            return log.HasLineContaining("has its limit of 64 peers");
        },
        [&]
        {
            for (const Transport::Connection& peer : peers)
                udp.DeleteConnection(peer);
            udp.DeleteListener(listener);
        });
    EXPECT_EQ(UDP_BoostAsio::kMaxPeersPerListener, peers.size());
}
} // namespace
