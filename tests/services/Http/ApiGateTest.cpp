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

#include <algorithm>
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
    // A clan's members hold chat polls, each session its share: they wait for a line that never
    // comes.
    const size_t perSession = SGateLimits{}.pollsPerSession;
    std::vector<std::pair<std::string, std::string>> holders; // member and session, 200 polls' worth
    const auto [founder, founderSession] = calls.MakePlayer("Holder", "9100");
    auto [madeStatus, made] =
        calls.Call("/guild/create", {{"name", "Holders"}, {"status", "OPEN"}, {"tagline", ""}, {"maximumMembers", 10}},
                   founderSession);
    ASSERT_EQ(madeStatus, 200) << made.dump();
    const std::string clan = made["guild"]["guildID"];
    for (int member = 0; member < 5; ++member)
    {
        const std::string steamID = "91" + std::to_string(10 + member);
        const std::string id = calls.MakePlayer("Holder" + std::to_string(member), steamID).first;
        ASSERT_EQ(calls.Call("/guild/members/join", {{"guildID", clan}}, calls.LogIn(steamID).second).first, 200);
        while (holders.size() * perSession < 200 && holders.size() < (static_cast<size_t>(member) + 1) * 10)
            holders.emplace_back(id, calls.LogIn(steamID).second);
    }
    ASSERT_EQ(holders.size() * perSession, 200u);
    const std::string body = R"({"buffer":[]})";
    const std::string sig = ServicesSigning::Md5Hex(std::string("chat-placeholder-key:") + body);
    std::vector<int> polls;
    for (const auto& [member, session] : holders)
        for (size_t i = 0; i < perSession; ++i)
        {
            const std::string pollRequest =
                "POST /chat/kesh5/poll/" + clan + "/" + clan + ":main/" + member +
                "/999999/10000 HTTP/1.1\r\nHost: 127.0.0.1\r\nsig: " + sig + "\r\nsession: " + session +
                "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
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

TEST_F(ApiGateTest, AWellFormedRequestIsServedBesideMoreUnfinishedConnectionsThanTheGateHolds)
{
    // One process holds more connections than the gate's total, each announcing a body it never
    // finishes, and opens a new one for each the gate closes.
    const std::string unfinished =
        "POST /utility/time HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
        "Content-Length: 100000\r\n\r\n{\"data\":";
    const size_t kHeld = SGateLimits{}.maxConnections + 52;
    std::vector<int> flood;
    const auto openOne = [&]
    {
        const int fd = Connect(services.HttpPort());
        if (fd >= 0)
            ::send(fd, unfinished.data(), unfinished.size(), MSG_NOSIGNAL);
        return fd;
    };
    for (size_t i = 0; i < kHeld; ++i)
    {
        const int fd = openOne();
        ASSERT_GE(fd, 0);
        flood.push_back(fd);
    }
    std::atomic<bool> flooding{true};
    std::atomic<size_t> reopened{0};
    std::thread refill(
        [&]
        {
            std::vector<pollfd> entries(flood.size());
            while (flooding)
            {
                for (size_t i = 0; i < flood.size(); ++i)
                    entries[i] = pollfd{flood[i], POLLIN | POLLRDHUP, 0};
                if (::poll(entries.data(), entries.size(), 20) <= 0)
                    continue;
                for (size_t i = 0; i < flood.size() && flooding; ++i)
                {
                    if (entries[i].revents == 0)
                        continue;
                    ::close(flood[i]);
                    flood[i] = openOne();
                    if (flood[i] < 0)
                        flood[i] = openOne();
                    ++reopened;
                }
            }
        });

    // Every well-formed request is served while the flood runs.
    int served = 0;
    int64_t slowestMs = 0;
    const int kRequests = 20;
    for (int i = 0; i < kRequests; ++i)
    {
        const auto started = std::chrono::steady_clock::now();
        auto [status, time] = calls.Call("/utility/time", nlohmann::json::object());
        slowestMs = std::max<int64_t>(
            slowestMs,
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
        served += status == 200 && time.contains("date") ? 1 : 0;
    }
    const size_t reopenedWhileServing = reopened;
    flooding = false;
    refill.join();
    for (const int fd : flood)
        if (fd >= 0)
            ::close(fd);
    RecordProperty("slowestAnswerMs", static_cast<int>(slowestMs));
    EXPECT_EQ(served, kRequests) << "slowest " << slowestMs << " ms";
    EXPECT_GT(reopenedWhileServing, 0u) << "each request closed an unfinished connection in its stead";
}

TEST_F(ApiGateTest, AnotherMembersPollIsAnsweredBesideOneSessionsHeldPolls)
{
    const auto [holder, holderSession] = calls.MakePlayer("Holder", "9200");
    const auto [reader, readerSession] = calls.MakePlayer("Reader", "9201");
    auto [madeStatus, made] =
        calls.Call("/guild/create", {{"name", "Pollers"}, {"status", "OPEN"}, {"tagline", ""}, {"maximumMembers", 10}},
                   holderSession);
    ASSERT_EQ(madeStatus, 200) << made.dump();
    const std::string clan = made["guild"]["guildID"];
    ASSERT_EQ(calls.Call("/guild/members/join", {{"guildID", clan}}, readerSession).first, 200);
    const auto pollRequest =
        [&](const std::string& member, const std::string& session, const std::string& cursor, const std::string& body)
    {
        const std::string sig = ServicesSigning::Md5Hex(std::string("chat-placeholder-key:") + body);
        return "POST /chat/kesh5/poll/" + clan + "/" + clan + ":main/" + member + "/" + cursor +
               "/10000 HTTP/1.1\r\nHost: 127.0.0.1\r\nsig: " + sig + "\r\nsession: " + session +
               "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };

    // One session holds 300 polls for a line that never comes.
    const std::string held = pollRequest(holder, holderSession, "999999", R"({"buffer":[]})");
    std::vector<int> polls;
    for (int i = 0; i < 300; ++i)
    {
        const int fd = Connect(services.HttpPort());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, held.data(), held.size(), MSG_NOSIGNAL), static_cast<ssize_t>(held.size()));
        polls.push_back(fd);
    }

    // Another member posts a line with its poll: the poll finds it at once, as if alone.
    const std::string line =
        nlohmann::json{
            {"buffer", {{{"id", "1"}, {"from", reader}, {"addr", "x"}, {"body", R"({"type":"text","text":"hi"})"}}}}}
            .dump();
    const std::string own = pollRequest(reader, readerSession, "0", line);
    const int fd = Connect(services.HttpPort());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::send(fd, own.data(), own.size(), MSG_NOSIGNAL), static_cast<ssize_t>(own.size()));
    std::string answer;
    char chunk[4096];
    for (;;)
    {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 30000) <= 0)
            break;
        const ssize_t got = ::recv(fd, chunk, sizeof(chunk), 0);
        if (got <= 0)
            break;
        answer.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 200);
    EXPECT_NE(answer.find("hi"), std::string::npos);

    // It was answered while the holder's polls were still held: none of them had run out, and the
    // polls past the session's share were answered at once.
    size_t ranOut = 0;
    size_t refused = 0;
    // The refusals may still be on their way; the held polls run out only after 10 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (const int pollFd : polls)
    {
        pollfd entry{pollFd, POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        ::poll(&entry, 1, static_cast<int>(std::max<int64_t>(0, left.count())));
        const ssize_t got = ::recv(pollFd, chunk, sizeof(chunk), MSG_DONTWAIT);
        const std::string text = got > 0 ? std::string(chunk, static_cast<size_t>(got)) : std::string();
        ranOut += text.rfind("HTTP/1.1 204", 0) == 0 ? 1 : 0;
        refused += text.rfind("HTTP/1.1 429", 0) == 0 ? 1 : 0;
        ::close(pollFd);
    }
    EXPECT_EQ(ranOut, 0u) << "the reader's poll waited for the holder's polls to run out";
    EXPECT_EQ(refused, polls.size() - SGateLimits{}.pollsPerSession);
}
