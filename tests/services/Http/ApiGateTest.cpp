// test-labels: threads
// The double's HTTP gate: silent, slow and held connections wait apart from the workers, so a
// well-formed request goes around them and connections that send no whole header are closed.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Http/ApiServer.h"
#include "Http/GatedServer.h"
#include "tests/services/ProcessThreads.h"
#include "tests/services/ServicesDouble.h"
#include "tests/services/SignedCalls.h"

namespace
{
// A connection to the double's HTTP port; -1 when it cannot be made.
int Connect(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the server closed the connection (a read finds its end) within the wait.
bool ClosedWithin(int fd, int waitMs)
{
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, waitMs) <= 0)
        return false;
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

// Whether the connection is still open: nothing to read and no end seen.
bool StillOpen(int fd)
{
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) == 0;
}

class ApiGateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A thousand connections at once, on both ends (the double inherits the limit).
        rlimit files{};
        if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max)
        {
            files.rlim_cur = files.rlim_max;
            setrlimit(RLIMIT_NOFILE, &files);
        }
        ASSERT_TRUE(services.Start());
        calls.SetPort(services.HttpPort());
    }
    void TearDown() override
    {
        for (const int fd : held)
            ::close(fd);
    }

    // Opens connections that stay silent.
    void OpenSilent(size_t count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            const int fd = Connect(services.HttpPort());
            ASSERT_GE(fd, 0);
            held.push_back(fd);
        }
    }

    CServicesDouble services;
    CSignedCalls calls;
    std::vector<int> held;
};
} // namespace

TEST_F(ApiGateTest, AWellFormedRequestGoesAroundSilentSlowAndHeldConnections)
{
    // A clan's member holds chat polls: they wait for a line that never comes.
    const auto [member, session] = calls.MakePlayer("Holder", "9100");
    auto [madeStatus, made] = calls.Call(
        "/guild/create", {{"name", "Holders"}, {"status", "OPEN"}, {"tagline", ""}, {"maximumMembers", 10}}, session);
    ASSERT_EQ(madeStatus, 200) << made.dump();
    const std::string clan = made["guild"]["guildID"];
    const std::string body = R"({"buffer":[]})";
    const std::string sig = ServicesSigning::Md5Hex(std::string("chat-placeholder-key:") + body);
    const std::string pollRequest =
        "POST /chat/kesh5/poll/" + clan + "/" + clan + ":main/" + member +
        "/999999/10000 HTTP/1.1\r\nHost: 127.0.0.1\r\nsig: " + sig + "\r\nsession: " + session +
        "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    std::vector<int> polls;
    for (int i = 0; i < 200; ++i)
    {
        const int fd = Connect(services.HttpPort());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, pollRequest.data(), pollRequest.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(pollRequest.size()));
        polls.push_back(fd);
    }

    // 500 silent connections, and 200 that drip a header that never ends.
    OpenSilent(500);
    std::vector<int> slow;
    for (int i = 0; i < 200; ++i)
    {
        const int fd = Connect(services.HttpPort());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, "POST /utility/time HTTP/1.1\r\n", 29, MSG_NOSIGNAL), 29);
        slow.push_back(fd);
    }
    std::atomic<bool> dripping{true};
    std::thread drip(
        [&]
        {
            while (dripping)
            {
                for (const int fd : slow)
                    ::send(fd, "X", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });

    // A well-formed request is answered while every one of them is still held: it waited for none.
    const auto started = std::chrono::steady_clock::now();
    auto [status, time] = calls.Call("/utility/time", nlohmann::json::object());
    const auto tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    RecordProperty("answeredAfterMs", static_cast<int>(tookMs));
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(time.contains("date"));
    size_t silentOpen = 0;
    for (const int fd : held)
        silentOpen += StillOpen(fd) ? 1 : 0;
    size_t pollsOpen = 0;
    for (const int fd : polls)
        pollsOpen += StillOpen(fd) ? 1 : 0;
    EXPECT_EQ(silentOpen, held.size()) << "answered only after the silent connections went (" << tookMs << " ms)";
    EXPECT_EQ(pollsOpen, polls.size()) << "the polls are held for their wait, apart from the workers";

    // Connections that never complete a header are closed by the gate, dripping or silent.
    size_t slowClosed = 0;
    for (const int fd : slow)
        slowClosed += ClosedWithin(fd, 10000) ? 1 : 0;
    dripping = false;
    drip.join();
    EXPECT_EQ(slowClosed, slow.size());
    size_t silentClosed = 0;
    for (const int fd : held)
        silentClosed += ClosedWithin(fd, 10000) ? 1 : 0;
    EXPECT_EQ(silentClosed, held.size());
    for (const int fd : slow)
        ::close(fd);
    for (const int fd : polls)
        ::close(fd);
}

TEST_F(ApiGateTest, AHeaderPastItsCapIsClosedAndABodyMayArriveInPieces)
{
    // A header that grows past the cap is not kept.
    const int big = Connect(services.HttpPort());
    ASSERT_GE(big, 0);
    held.push_back(big);
    const std::string start = "POST /utility/time HTTP/1.1\r\nX-Long: " + std::string(32 * 1024, 'a');
    ::send(big, start.data(), start.size(), MSG_NOSIGNAL);
    EXPECT_TRUE(ClosedWithin(big, 10000));

    // A request whose body comes in two pieces is served whole once it has all come.
    const std::string data = "{}";
    const std::string nonce = calls.NextNonce();
    const std::string body = CSignedCalls::Envelope(data, nonce, std::string()).dump();
    const std::string request = "POST /utility/time HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                "Content-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n";
    const int fd = Connect(services.HttpPort());
    ASSERT_GE(fd, 0);
    held.push_back(fd);
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    ::send(fd, body.data(), body.size() / 2, MSG_NOSIGNAL);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(StillOpen(fd)) << "half a body is waited for";
    ::send(fd, body.data() + body.size() / 2, body.size() - body.size() / 2, MSG_NOSIGNAL);
    std::string answer;
    char chunk[4096];
    for (;;)
    {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 10000) <= 0)
            break;
        const ssize_t got = ::recv(fd, chunk, sizeof(chunk), 0);
        if (got <= 0)
            break;
        answer.append(chunk, static_cast<size_t>(got));
    }
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 200);
    EXPECT_NE(answer.find("date"), std::string::npos);
}

TEST_F(ApiGateTest, ADoubleThatHasServedNothingRunsAHandfulOfThreadsAndAWorkerPerRequestAtOnce)
{
    // Its listeners and the gate; the workers start as requests come.
    EXPECT_LE(ProcessThreads::Count(services.Pid()), 8u);
    EXPECT_EQ(ProcessThreads::Count(services.Pid(), CGatedServer::kWorkerName), 0u);
    EXPECT_EQ(ProcessThreads::Count(services.Pid(), CGatedServer::kPollWorkerName), 0u);

    auto [status, time] = calls.Call("/utility/time", nlohmann::json::object());
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(time.contains("date"));
    EXPECT_EQ(ProcessThreads::Count(services.Pid(), CGatedServer::kWorkerName), 1u);
}
