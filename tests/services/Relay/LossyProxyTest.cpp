// test-labels: threads
// The damaging proxies the relay tests run through: the same seed gives the same damage however
// the traffic happens to be split, and every fault they report really happened.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <tuple>
#include <thread>

#include "tests/Support/LossyTcpProxy.h"
#include "tests/Support/LossyUdpProxy.h"

namespace
{
using namespace std::chrono_literals;

sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

uint16_t PortOf(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

struct SUdpRun
{
    CLossyUdpProxy::SCounts counts;
    uint64_t arrived = 0;
};

// 300 datagrams from one client through a proxy to a sink that counts them.
SUdpRun RunUdp(const CLossyUdpProxy::SFaults& faults)
{
    int sink = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in any = Loopback(0);
    ::bind(sink, reinterpret_cast<sockaddr*>(&any), sizeof(any));
    int client = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ::bind(client, reinterpret_cast<sockaddr*>(&any), sizeof(any));
    SUdpRun run;
    {
        CLossyUdpProxy proxy(PortOf(sink), faults);
        sockaddr_in front = Loopback(proxy.GetPort());
        char buffer[2048];
        // The sink reads all along, so its buffer never overflows.
        const auto drainSink = [&](int milliseconds)
        {
            pollfd ready{sink, POLLIN, 0};
            while (::poll(&ready, 1, milliseconds) > 0 && ::recv(sink, buffer, sizeof(buffer), 0) >= 0)
            {
                ++run.arrived;
                milliseconds = 0;
            }
        };
        for (int i = 0; i < 300; ++i)
        {
            const std::string datagram(20 + i % 50, static_cast<char>('a' + i % 26));
            ::sendto(client, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&front), sizeof(front));
            // Read what came so far even when the proxy keeps up: duplicates and held-back copies
            // come in bursts that could fill the sink's buffer between reads.
            drainSink(0);
            // At most a few dozen in flight, so the proxy's own socket never overflows either.
            const auto limit = std::chrono::steady_clock::now() + 10s;
            while (proxy.GetCounts().forwarded + 32 < static_cast<uint64_t>(i) &&
                   std::chrono::steady_clock::now() < limit)
                drainSink(1);
        }
        // Until everything reached the proxy and whatever it delays or holds back has gone out.
        const auto limit = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < limit)
        {
            run.counts = proxy.GetCounts();
            const uint64_t expected = run.counts.forwarded - run.counts.dropped + run.counts.duplicated;
            if (run.counts.forwarded == 300 && run.arrived >= expected)
                break;
            drainSink(10);
        }
        // Nothing more than that comes.
        drainSink(50);
    }
    ::close(client);
    ::close(sink);
    return run;
}

struct STcpRun
{
    CLossyTcpProxy::SCounts counts;
    std::string arrived;
};

// 100,000 bytes through a proxy, written in pieces of `writeSize`, read back at a sink.
STcpRun RunTcp(const CLossyTcpProxy::SFaults& faults, size_t writeSize)
{
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in any = Loopback(0);
    ::bind(listener, reinterpret_cast<sockaddr*>(&any), sizeof(any));
    ::listen(listener, 4);
    STcpRun run;
    std::string stream(100000, '\0');
    for (size_t i = 0; i < stream.size(); ++i)
        stream[i] = static_cast<char>('a' + (i * 7) % 26);
    {
        CLossyTcpProxy proxy(PortOf(listener), faults);
        int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in front = Loopback(proxy.GetPort());
        ::connect(client, reinterpret_cast<sockaddr*>(&front), sizeof(front));
        int server = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        std::thread writer(
            [&]
            {
                for (size_t at = 0; at < stream.size(); at += writeSize)
                    ::send(client, stream.data() + at, std::min(writeSize, stream.size() - at), MSG_NOSIGNAL);
                ::shutdown(client, SHUT_WR);
            });
        char buffer[65536];
        while (true)
        {
            pollfd ready{server, POLLIN, 0};
            if (::poll(&ready, 1, 10000) <= 0)
                break;
            const ssize_t got = ::recv(server, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            run.arrived.append(buffer, static_cast<size_t>(got));
        }
        writer.join();
        run.counts = proxy.GetCounts();
        ::close(client);
        ::close(server);
    }
    ::close(listener);
    return run;
}
} // namespace

TEST(LossyUdpProxy, TheSameSeedGivesTheSameFaultsAndEveryCopyIsSent)
{
    const CLossyUdpProxy::SFaults faults{.seed = 5,
                                         .lossChance = 0.2,
                                         .duplicateChance = 0.3,
                                         .reorderChance = 0.3,
                                         .delayChance = 0.2,
                                         .maxDelayMilliseconds = 5,
                                         .truncateChance = 0.2,
                                         .corruptChance = 0.2};
    const SUdpRun first = RunUdp(faults);
    const SUdpRun second = RunUdp(faults);
    ASSERT_EQ(first.counts.forwarded, 300u);
    EXPECT_GT(first.counts.dropped, 0u);
    EXPECT_GT(first.counts.duplicated, 0u);
    EXPECT_GT(first.counts.reordered, 0u);
    EXPECT_GT(first.counts.delayed, 0u);
    EXPECT_GT(first.counts.truncated, 0u);
    EXPECT_GT(first.counts.corrupted, 0u);
    // A duplicated datagram goes out twice even when it was also held back or delayed.
    EXPECT_EQ(first.arrived, first.counts.forwarded - first.counts.dropped + first.counts.duplicated);

    EXPECT_EQ(second.counts.dropped, first.counts.dropped);
    EXPECT_EQ(second.counts.duplicated, first.counts.duplicated);
    EXPECT_EQ(second.counts.reordered, first.counts.reordered);
    EXPECT_EQ(second.counts.delayed, first.counts.delayed);
    EXPECT_EQ(second.counts.truncated, first.counts.truncated);
    EXPECT_EQ(second.counts.corrupted, first.counts.corrupted);

    CLossyUdpProxy::SFaults other = faults;
    other.seed = 6;
    const SUdpRun third = RunUdp(other);
    EXPECT_NE(
        std::make_tuple(third.counts.dropped, third.counts.duplicated, third.counts.reordered, third.counts.truncated),
        std::make_tuple(first.counts.dropped, first.counts.duplicated, first.counts.reordered, first.counts.truncated));
}

TEST(LossyTcpProxy, TheSameSeedDamagesTheStreamAlikeHoweverItIsWritten)
{
    const CLossyTcpProxy::SFaults faults{
        .seed = 3, .maxSegment = 64, .garbageChance = 0.5, .delayChance = 0.01, .maxDelayMilliseconds = 1};
    const STcpRun whole = RunTcp(faults, 50000);
    const STcpRun pieces = RunTcp(faults, 7);
    EXPECT_EQ(whole.counts.bytes, 100000u);
    EXPECT_GT(whole.counts.segments, 100000u / 64);
    EXPECT_GT(whole.counts.garbage, 0u);
    EXPECT_GT(whole.counts.delayed, 0u);
    EXPECT_GT(whole.arrived.size(), 100000u) << "the garbage is in the stream";
    EXPECT_EQ(pieces.arrived, whole.arrived);
    EXPECT_EQ(pieces.counts.segments, whole.counts.segments);
    EXPECT_EQ(pieces.counts.garbage, whole.counts.garbage);
    EXPECT_EQ(pieces.counts.delayed, whole.counts.delayed);
}
