// test-labels: threads
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Http/Signing.h"
#include "ServicesDouble.h"
#include "SignedCalls.h"
#include "tests/Support/TempDir.h"

// The double's side of the protocol, checked with envelopes built by hand.
namespace
{
const char kKey[] = "0123456789ABCDEF"; // the double's placeholder key

// A nonce as the client makes them: a counter, the start of its run in seconds since 1970 and the
// machine's boot time.
std::string Stamped(int counter, int64_t runStart = static_cast<int64_t>(std::time(nullptr)))
{
    return std::to_string(counter) + ":" + std::to_string(runStart) + ":2";
}

nlohmann::json Envelope(const std::string& data, const std::string& nonce, const std::string& session = "")
{
    nlohmann::json auth = {{"appID", 2}, {"skuID", 43}, {"device", nullptr}, {"session", nullptr}};
    if (!session.empty())
        auth["session"] = session;
    return {{"auth", auth},
            {"data", data},
            {"nonce", nonce},
            {"sig", ServicesSigning::Md5Hex(session + kKey + data + nonce)}};
}

class ApiServerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(services.Start()); }

    httplib::Result Post(const nlohmann::json& body)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        return client.Post("/utility/time", body.dump(), "application/json");
    }

    CServicesDouble services;
};
} // namespace

TEST(ServicesSigning, DigestsMatchKnownVectors)
{
    EXPECT_EQ(ServicesSigning::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(ServicesSigning::HmacSha1Hex("Jefe", "what do ya want for nothing?"),
              "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    EXPECT_TRUE(ServicesSigning::EqualInConstantTime("abc", "abc"));
    EXPECT_FALSE(ServicesSigning::EqualInConstantTime("abc", "abd"));
    EXPECT_FALSE(ServicesSigning::EqualInConstantTime("abc", "ab"));
}

// A double outlives a test killed from outside; it must not hold what the test held open (a lock
// a runner took for the test kept every later runner waiting on it).
TEST(ServicesDoubleStart, TheDoubleKeepsOnlyItsOwnDescriptorsOfTheTests)
{
    CTempDir folder;
    const std::filesystem::path lock = folder.Path() / "held";
    const int held = open(lock.c_str(), O_CREAT | O_RDWR, 0600); // inheritable, as a runner's lock is
    ASSERT_GE(held, 0);
    CServicesDouble services;
    ASSERT_TRUE(services.Start());
    std::vector<std::string> targets;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(services.Pid()) + "/fd"))
    {
        std::error_code error;
        targets.push_back(std::filesystem::read_symlink(entry.path(), error).string());
    }
    services.Stop();
    close(held);
    EXPECT_FALSE(targets.empty()) << "the double's descriptors were not listed";
    for (const std::string& target : targets)
        EXPECT_NE(target, lock.string());
}

TEST_F(ApiServerTest, SignedRequestGetsASignedTimeReply)
{
    ASSERT_TRUE(services.SetFaults({{"fixedTimeMs", 1765670400123}}));
    auto result = Post(Envelope("{}", Stamped(0), "tok"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    const nlohmann::json reply = nlohmann::json::parse(result->body);
    EXPECT_TRUE(reply["error"].is_null());
    const std::string data = reply["data"];
    EXPECT_EQ(data, "{\"date\":{\"time\":1765670400123}}");
    EXPECT_EQ(reply["sig"], ServicesSigning::HmacSha1Hex(kKey, data));
}

TEST_F(ApiServerTest, RefusesBadSignaturesReusedNoncesAndMalformedEnvelopes)
{
    // One start for every stamp: a second ticking over between two stamps made them differ.
    const int64_t start = static_cast<int64_t>(std::time(nullptr));
    nlohmann::json tampered = Envelope("{}", Stamped(1, start));
    tampered["data"] = "{ }";
    struct SCase
    {
        const char* name;
        nlohmann::json body;
        int status;
        const char* type;
    };
    const SCase cases[] = {
        {"tampered data", tampered, 401, "ERR_INVALID_SIGNATURE"},
        {"first use", Envelope("{}", Stamped(2, start)), 200, nullptr},
        {"nonce used again", Envelope("{}", Stamped(2, start)), 400, "ERR_NONCE_REUSED"},
        // Another client started in the same second makes the same nonce for its own request.
        {"same nonce, another request", Envelope("{\"from\":\"another client\"}", Stamped(2, start)), 200, nullptr},
        {"no nonce", nlohmann::json{{"auth", nlohmann::json::object()}, {"data", "{}"}, {"sig", "x"}}, 400,
         "ERR_INVALID_REQUEST"},
        {"data not an object", Envelope("[]", Stamped(3)), 400, "ERR_INVALID_REQUEST"},
        {"not json", nlohmann::json("text"), 400, "ERR_INVALID_REQUEST"},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        auto result = Post(row.body);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, row.status);
        const nlohmann::json reply = nlohmann::json::parse(result->body, nullptr, false);
        if (row.type)
        {
            EXPECT_EQ(reply["error"]["type"], row.type);
        }
        else
        {
            EXPECT_TRUE(reply["error"].is_null());
        }
    }
}

TEST_F(ApiServerTest, CountedFaultsAreUsedUpOneReplyAtATime)
{
    ASSERT_TRUE(services.SetFaults({{"httpStatus", 404}, {"httpStatusCount", 1}, {"unavailable", 1}}));
    auto first = Post(Envelope("{}", Stamped(10)));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 404);
    EXPECT_TRUE(first->body.empty());
    auto second = Post(Envelope("{}", Stamped(11)));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 503);
    EXPECT_EQ(nlohmann::json::parse(second->body)["error"]["details"]["reason"], "ERR_API_IS_NOT_AVAILABLE");
    auto third = Post(Envelope("{}", Stamped(12)));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->status, 200);

    EXPECT_EQ(services.Requests().size(), 3u);
}

namespace
{
// The double with its data folder, and signed calls to it.
class ApiServerLimitsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(services.Start(data.Path().string()));
        calls.SetPort(services.HttpPort());
    }

    bool AnswersTime()
    {
        auto [status, reply] = calls.Call("/utility/time", nlohmann::json::object());
        return status == 200 && reply.is_object() && reply.contains("date");
    }

    CTempDir data;
    CServicesDouble services;
    CSignedCalls calls;
};

// The process's peak resident memory ("VmHWM"); 0 when it cannot be read.
long PeakResidentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// A socket that has sent part of a request's head and then goes quiet.
class CStalledClient
{
public:
    explicit CStalledClient(int port)
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        {
            const char head[] = "POST /utility/time HTTP/1.1\r\nHost: 127.0.0.1\r\n";
            m_bConnected = send(m_socket, head, sizeof(head) - 1, 0) == static_cast<ssize_t>(sizeof(head) - 1);
        }
    }
    ~CStalledClient() { close(m_socket); }
    bool IsConnected() const { return m_bConnected; }

private:
    int m_socket = -1;
    bool m_bConnected = false;
};
} // namespace

TEST_F(ApiServerLimitsTest, DeeplyNestedJsonIsRefusedAndTheDoubleKeepsServing)
{
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string deepObject =
        "{\"bucket\":\"b\",\"maxPlayers\":2,\"expiresIn\":0,\"metadata\":" + std::string(100000, '[') +
        std::string(100000, ']') + "}";
    struct SCase
    {
        const char* name;
        const char* path;
        std::string body;
    };
    const SCase cases[] = {
        {"the envelope itself", "/utility/time", "{\"auth\":" + deep + "}"},
        {"the signed data", "/utility/time", CSignedCalls::Envelope(deep, calls.NextNonce(), "").dump()},
        {"an anonymous match's metadata", "/matchmaking/anon/create",
         CSignedCalls::Envelope(deepObject, calls.NextNonce(), "").dump()},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        const auto [status, body] = calls.PostRaw(row.path, row.body);
        EXPECT_EQ(status, 400);
        EXPECT_EQ(nlohmann::json::parse(body, nullptr, false)["error"]["type"], "ERR_INVALID_REQUEST");
        EXPECT_TRUE(AnswersTime());
    }
}

TEST_F(ApiServerLimitsTest, OversizedBodyIsRefusedWithoutBeingKept)
{
    const size_t before = services.Requests().size();
    const long peakBefore = PeakResidentKilobytes(services.Pid());
    ASSERT_GT(peakBefore, 0);
    const std::string huge(50u * 1024 * 1024, 'x');
    const auto [status, body] = calls.PostRaw("/utility/time", huge);
    EXPECT_NE(status, 200);
    EXPECT_TRUE(AnswersTime());
    const nlohmann::json seen = services.Requests();
    ASSERT_EQ(seen.size(), before + 1) << "only the time request reached the log";
    EXPECT_LT(seen.dump().size(), 64u * 1024);
    // Neither read into memory whole: the peak grew by far less than the body.
    EXPECT_LT(PeakResidentKilobytes(services.Pid()) - peakBefore, 25L * 1024);
}

TEST_F(ApiServerLimitsTest, StalledClientsLeaveRoomForAWellFormedRequest)
{
    std::vector<std::unique_ptr<CStalledClient>> stalled;
    for (int i = 0; i < 8; ++i)
    {
        stalled.push_back(std::make_unique<CStalledClient>(services.HttpPort()));
        ASSERT_TRUE(stalled.back()->IsConnected());
    }
    // Answered while every stalled client still holds its connection (their reads wait 5 s).
    httplib::Client client("127.0.0.1", services.HttpPort());
    client.set_read_timeout(3, 0);
    const std::string text = "{}";
    auto result =
        client.Post("/utility/time", CSignedCalls::Envelope(text, calls.NextNonce(), "").dump(), "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
}

TEST_F(ApiServerLimitsTest, RequestLogHidesSessionsAndSignatures)
{
    auto [id, session] = calls.MakePlayer("Ann", "7650001");
    ASSERT_FALSE(session.empty());
    ASSERT_EQ(calls.Call("/user/current", nlohmann::json::object(), session).first, 200);
    const std::string log = services.Requests().dump();
    EXPECT_EQ(log.find(session), std::string::npos);
    const nlohmann::json last = nlohmann::json::parse(services.Requests().back()["body"].get<std::string>());
    EXPECT_NE(last["sig"], CSignedCalls::Envelope("{}", last["nonce"], session)["sig"]);
    EXPECT_EQ(last["data"], "{}") << "the data stays readable";
}

TEST_F(ApiServerLimitsTest, NonceOutsideItsWindowIsRefused)
{
    const long long now = static_cast<long long>(std::time(nullptr));
    const long long twoDays = 2 * 24 * 60 * 60;
    for (const long long runStart : {now - twoDays, now + twoDays})
    {
        SCOPED_TRACE(runStart);
        const std::string nonce = "1:" + std::to_string(runStart) + ":7";
        const auto [status, error] =
            CSignedCalls::Decode(calls.PostRaw("/utility/time", CSignedCalls::Envelope("{}", nonce, "").dump()));
        EXPECT_EQ(status, 400);
        EXPECT_EQ(error["type"], "ERR_NONCE_EXPIRED");
    }
}

TEST_F(ApiServerLimitsTest, RequestReplayedAfterARestartIsRefused)
{
    const std::string captured = CSignedCalls::Envelope("{}", calls.NextNonce(), "").dump();
    ASSERT_EQ(calls.PostRaw("/utility/time", captured).first, 200);
    services.Stop();
    ASSERT_TRUE(services.Start(data.Path().string()));
    calls.SetPort(services.HttpPort());
    const auto [status, error] = CSignedCalls::Decode(calls.PostRaw("/utility/time", captured));
    EXPECT_EQ(status, 400);
    EXPECT_EQ(error["type"], "ERR_NONCE_REUSED");
    EXPECT_TRUE(AnswersTime());
}

TEST(ApiServerControls, ControlRoutesAnswer404WithoutTheTestFlag)
{
    CServicesDouble services(false);
    ASSERT_TRUE(services.Start());
    httplib::Client client("127.0.0.1", services.HttpPort());
    for (const char* path : {"/_double/faults", "/_double/reset", "/_double/storage/set", "/_double/public/set",
                             "/_double/bank/grant", "/_double/chat/faults"})
    {
        SCOPED_TRACE(path);
        auto result = client.Post(path, "{\"delayMs\":1}", "application/json");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 404);
    }
    for (const char* path : {"/_double/requests", "/_double/public/requests", "/_double/bank/ledger"})
    {
        SCOPED_TRACE(path);
        auto result = client.Get(path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 404);
    }
    // The API itself still answers.
    CSignedCalls calls(services.HttpPort());
    EXPECT_EQ(calls.Call("/utility/time", nlohmann::json::object()).first, 200);
}
