// test-labels: threads
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/Http/CurlHttpRequestManager.h"
#include "Framework/NewFramework/Networking/Http/HttpCallback.h"
#include "Framework/NewFramework/Networking/Http/HttpRequest.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "tests/Support/LockedCaptureLog.h"
#include "tests/Support/LoopbackHttpServer.h"

#include <zlib.h>

namespace
{
// Keeps the manager's copies of the finished requests, in delivery order.
class CRecordingCallback : public IHttpCallback
{
public:
    void HttpComplete(const SHttpRequest& request) override { completed.push_back(request); }
    void HttpFailed(const SHttpRequest& request) override { failed.push_back(request); }
    void HttpDropped(const SHttpRequest& request) override { dropped.push_back(request.m_sURL); }
    size_t Delivered() const { return completed.size() + failed.size(); }

    std::vector<SHttpRequest> completed;
    std::vector<SHttpRequest> failed;
    std::vector<std::string> dropped;
};

// Notes only how much body memory the record handed to the main thread holds, without copying it.
class CBodySizeCallback : public IHttpCallback
{
public:
    void HttpComplete(const SHttpRequest& request) override { Note(request, false); }
    void HttpFailed(const SHttpRequest& request) override { Note(request, true); }

    bool delivered = false;
    bool failed = false;
    size_t bodySize = 0;
    size_t bodyCapacity = 0;
    std::string error;

private:
    void Note(const SHttpRequest& request, bool wasFailure)
    {
        delivered = true;
        failed = wasFailure;
        bodySize = request.m_DownloadedData.size();
        bodyCapacity = request.m_DownloadedData.capacity();
        error = request.GetErrorString();
    }
};

// What the server was sent, written on the server's threads.
struct SSeen
{
    std::string method;
    std::string path;
    std::string body;
    std::map<std::string, std::string> headers;
};

std::string Deflated(const std::string& text)
{
    uLongf length = compressBound(static_cast<uLong>(text.size()));
    std::string out(length, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(text.data()),
              static_cast<uLong>(text.size()), Z_BEST_COMPRESSION);
    out.resize(length);
    return out;
}

// Threads of this process whose system name is `name` (cut to the 15 characters Linux keeps).
int ThreadsNamed(const std::string& name)
{
    const std::string shortName = name.substr(0, 15);
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::ifstream comm(task.path() / "comm");
        std::string text;
        std::getline(comm, text);
        if (text == shortName)
            ++count;
    }
    return count;
}

class CurlHttpRequestManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        log.emplace();

        // Each handler writes down what it was sent before it answers.
        server.Server().Get("/hello",
                            [this](const httplib::Request& request, httplib::Response& response)
                            {
                                Record(request);
                                response.set_content("hello", "text/plain");
                            });
        server.Server().Post("/echo",
                             [this](const httplib::Request& request, httplib::Response& response)
                             {
                                 Record(request);
                                 response.set_content("echo:" + request.body, "text/plain");
                             });
        server.Server().Get("/missing",
                            [this](const httplib::Request& request, httplib::Response& response)
                            {
                                Record(request);
                                response.status = 404;
                                response.set_content("not here", "text/plain");
                            });
        server.Server().Get("/broken",
                            [](const httplib::Request&, httplib::Response& response)
                            {
                                response.status = 500;
                                response.set_content("{}", "application/json");
                            });
        // 8 MB, far beyond the limits the tests set.
        server.Server().Get("/large", [](const httplib::Request&, httplib::Response& response)
                            { response.set_content(std::string(8u * 1024u * 1024u, 'L'), "text/plain"); });
        server.Server().Get("/etag",
                            [](const httplib::Request&, httplib::Response& response)
                            {
                                response.set_header("ETag", "W/ ab c");
                                response.set_content("tagged", "text/plain");
                            });
        server.Server().Get("/deflated",
                            [](const httplib::Request&, httplib::Response& response)
                            {
                                response.set_header("Content-Encoding", "deflate");
                                response.set_content(Deflated(std::string(100000, 'k') + "end"), "text/plain");
                            });
        // 50 MB of zeros in about 50 KB.
        server.Server().Get("/bomb",
                            [](const httplib::Request&, httplib::Response& response)
                            {
                                response.set_header("Content-Encoding", "deflate");
                                response.set_content(Deflated(std::string(50u * 1024u * 1024u, '\0')), "text/plain");
                            });
        server.Server().Get("/cut",
                            [](const httplib::Request&, httplib::Response& response)
                            {
                                response.set_content_provider(100, "text/plain",
                                                              [](size_t offset, size_t, httplib::DataSink& sink)
                                                              {
                                                                  if (offset == 0)
                                                                      sink.write("only half of it", 15);
                                                                  return false;
                                                              });
                            });
        server.Server().Get("/redirect",
                            [this](const httplib::Request& request, httplib::Response& response)
                            {
                                Record(request);
                                response.set_redirect(server.BaseUrl() + "/hello");
                            });
        // Holds its reply back until the test ends.
        server.Server().Get("/slow",
                            [this](const httplib::Request&, httplib::Response& response)
                            {
                                std::unique_lock<std::mutex> lock(slowMutex);
                                slowArrived = true;
                                slowChanged.notify_all();
                                slowChanged.wait_for(lock, std::chrono::seconds(30), [this] { return slowRelease; });
                                response.set_content("late", "text/plain");
                            });
        ASSERT_TRUE(server.Start());
        http = std::make_unique<CCurlHttpRequestManager>();
        http->SetUserAgent("kesh5-osx-10203");
    }
    void TearDown() override
    {
        http.reset();
        {
            std::lock_guard<std::mutex> lock(slowMutex);
            slowRelease = true;
        }
        slowChanged.notify_all();
        server.Stop();
        log.reset();
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        CCore::ResetForTests();
    }

    SHttpRequest Request(const std::string& path, HTTP_METHOD method = HTTP_GET, const std::string& body = "")
    {
        SHttpRequest request;
        request.m_sURL = server.BaseUrl() + path;
        request.m_eMethod = method;
        request.m_sBody = body;
        return request;
    }

    bool WaitForDeliveries(size_t count)
    {
        return StepUntil([this] { http->Process(); }, [this, count] { return callback.Delivered() >= count; });
    }

    void Record(const httplib::Request& request)
    {
        SSeen entry{request.method, request.path, request.body, {}};
        for (const auto& [name, value] : request.headers)
            entry.headers[name] = value;
        std::lock_guard<std::mutex> lock(seenMutex);
        seen.push_back(entry);
    }

    std::vector<SSeen> Seen()
    {
        std::lock_guard<std::mutex> lock(seenMutex);
        return seen;
    }

    CLoopbackHttpServer server;
    std::unique_ptr<CCurlHttpRequestManager> http;
    CRecordingCallback callback;
    std::optional<CLockedCaptureLog> log;
    std::mutex seenMutex;
    std::vector<SSeen> seen;
    std::mutex slowMutex;
    std::condition_variable slowChanged;
    bool slowArrived = false;
    bool slowRelease = false;
};
} // namespace

TEST_F(CurlHttpRequestManagerTest, PostSendsBodyHeadersAndUserAgentAndReplyComesBackComplete)
{
    SHttpRequest request = Request("/echo", HTTP_POST, "{\"a\":1}");
    request.m_sCallbackKey = "EventsLogging";
    request.m_iContentType = SHttpRequest::CONTENT_JSON;
    request.m_Headers["DNT"] = "1";

    const int32_t id = http->Send(request, &callback);
    EXPECT_NE(id, 0);
    ASSERT_TRUE(WaitForDeliveries(1));

    ASSERT_EQ(callback.completed.size(), 1u);
    const SHttpRequest& done = callback.completed[0];
    EXPECT_EQ(done.m_iRequestId, id);
    EXPECT_EQ(done.m_sCallbackKey, "EventsLogging");
    EXPECT_EQ(done.m_iState, SHttpRequest::STATE_COMPLETE);
    EXPECT_EQ(done.m_iHttpStatus, 200);
    EXPECT_EQ(done.m_iErrorKind, SHttpRequest::ERROR_NONE);
    EXPECT_EQ(done.GetDownloadedDataStr(), "echo:{\"a\":1}");

    std::vector<SSeen> requests = Seen();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "{\"a\":1}");
    EXPECT_EQ(requests[0].headers["Pragma"], "no-cache");
    EXPECT_EQ(requests[0].headers["Content-type"], "application/json");
    EXPECT_EQ(requests[0].headers["DNT"], "1");
    EXPECT_EQ(requests[0].headers["User-Agent"], "kesh5-osx-10203");
}

TEST_F(CurlHttpRequestManagerTest, MethodDecidesWhatTheServerIsAsked)
{
    struct SCase
    {
        HTTP_METHOD method;
        std::string path;
        std::string body;
        std::string serverSees;
        std::string reply;
    };
    const SCase cases[] = {
        {HTTP_GET, "/hello", "", "GET", "hello"},
        {HTTP_POST, "/echo", "x=1", "POST", "echo:x=1"},
        // A POST without a body goes out as a GET.
        {HTTP_POST, "/hello", "", "GET", "hello"},
        {HTTP_HEAD, "/hello", "", "HEAD", ""},
    };
    size_t delivered = 0;
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.serverSees + " " + row.path);
        http->Send(Request(row.path, row.method, row.body), &callback);
        ASSERT_TRUE(WaitForDeliveries(++delivered));
        ASSERT_EQ(callback.completed.size(), delivered);
        EXPECT_EQ(callback.completed.back().GetDownloadedDataStr(), row.reply);
        std::vector<SSeen> requests = Seen();
        ASSERT_EQ(requests.size(), delivered);
        EXPECT_EQ(requests.back().method, row.serverSees);
        EXPECT_EQ(requests.back().path, row.path);
    }
}

TEST_F(CurlHttpRequestManagerTest, StatusOf400OrMoreFailsAndKeepsTheBody)
{
    http->Send(Request("/missing"), &callback);
    ASSERT_TRUE(WaitForDeliveries(1));
    ASSERT_EQ(callback.failed.size(), 1u);
    EXPECT_EQ(callback.failed[0].m_iState, SHttpRequest::STATE_FAILED);
    EXPECT_EQ(callback.failed[0].m_iHttpStatus, 404);
    EXPECT_EQ(callback.failed[0].m_iErrorKind, SHttpRequest::ERROR_NONE);
    EXPECT_EQ(callback.failed[0].GetDownloadedDataStr(), "not here");
}

TEST_F(CurlHttpRequestManagerTest, RefusedConnectionFailsWithTheConnectKind)
{
    CLoopbackHttpServer closed;
    ASSERT_TRUE(closed.Start());
    const std::string url = closed.BaseUrl() + "/hello";
    closed.Stop();

    SHttpRequest request;
    request.m_sURL = url;
    http->Send(request, &callback);
    ASSERT_TRUE(WaitForDeliveries(1));
    ASSERT_EQ(callback.failed.size(), 1u);
    EXPECT_EQ(callback.failed[0].m_iErrorKind, SHttpRequest::ERROR_CONNECT_FAILED);
    EXPECT_EQ(callback.failed[0].m_iHttpStatus, 0);
}

TEST_F(CurlHttpRequestManagerTest, OnlyWebAddressesAreFetched)
{
    SHttpRequest request;
    request.m_sURL = "file:///etc/hostname";
    http->Send(request, &callback);
    ASSERT_TRUE(WaitForDeliveries(1));
    ASSERT_EQ(callback.failed.size(), 1u);
    EXPECT_EQ(callback.failed[0].m_iErrorKind, SHttpRequest::ERROR_OTHER);
    EXPECT_TRUE(callback.failed[0].m_DownloadedData.empty());
}

TEST_F(CurlHttpRequestManagerTest, HeaderWithALineBreakIsLeftOut)
{
    SHttpRequest request = Request("/hello");
    request.m_Headers["X-Note"] = "a\r\nX-Injected: 1";
    request.m_Headers["X-Fine"] = "b";
    http->Send(request, &callback);
    ASSERT_TRUE(WaitForDeliveries(1));

    std::vector<SSeen> requests = Seen();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].headers.count("X-Injected"), 0u);
    EXPECT_EQ(requests[0].headers.count("X-Note"), 0u);
    EXPECT_EQ(requests[0].headers["X-Fine"], "b");
    EXPECT_TRUE(log->HasLineContaining("Header X-Note of a request to"));
}

TEST_F(CurlHttpRequestManagerTest, ACallbackMaySendAgain)
{
    class CResend : public IHttpCallback
    {
    public:
        CResend(IHttpRequestManager* manager, SHttpRequest next, IHttpCallback* then)
            : m_pManager(manager), m_next(std::move(next)), m_pThen(then)
        {
        }
        void HttpComplete(const SHttpRequest&) override { m_pManager->Send(m_next, m_pThen); }
        void HttpFailed(const SHttpRequest&) override {}

    private:
        IHttpRequestManager* m_pManager;
        SHttpRequest m_next;
        IHttpCallback* m_pThen;
    };
    CResend resend(http.get(), Request("/echo", HTTP_POST, "second"), &callback);
    http->Send(Request("/hello"), &resend);
    ASSERT_TRUE(WaitForDeliveries(1));
    ASSERT_EQ(callback.completed.size(), 1u);
    EXPECT_EQ(callback.completed[0].GetDownloadedDataStr(), "echo:second");
}

TEST_F(CurlHttpRequestManagerTest, ConsumerThreadStartsWithTheFirstRequestAndEndsWithTheManager)
{
    EXPECT_EQ(ThreadsNamed("HTTP Request Consumer"), 0);
    http->Send(Request("/hello"), &callback);
    EXPECT_TRUE(StepUntil([] {}, [] { return ThreadsNamed("HTTP Request Consumer") == 1; }));
    ASSERT_TRUE(WaitForDeliveries(1));

    http.reset();
    EXPECT_EQ(ThreadsNamed("HTTP Request Consumer"), 0);
}

TEST_F(CurlHttpRequestManagerTest, DestroyingTheManagerStopsATransferInFlight)
{
    http->Send(Request("/slow"), &callback);
    {
        std::unique_lock<std::mutex> lock(slowMutex);
        ASSERT_TRUE(slowChanged.wait_for(lock, std::chrono::seconds(10), [this] { return slowArrived; }));
    }

    http.reset(); // returns while the server still holds back the reply
    EXPECT_EQ(callback.Delivered(), 0u);
    EXPECT_EQ(ThreadsNamed("HTTP Request Consumer"), 0);
    // The callback hears once that no result will come, so it can let go of what it kept for it.
    ASSERT_EQ(callback.dropped.size(), 1u);
    EXPECT_NE(callback.dropped[0].find("/slow"), std::string::npos);
}

TEST(CurlHttpRequestManager, ManagerThatNeverSentStartsNoThreadAndJoinsNothing)
{
    {
        CCurlHttpRequestManager manager;
        manager.Process();
        EXPECT_EQ(ThreadsNamed("HTTP Request Consumer"), 0);
    }
    EXPECT_EQ(ThreadsNamed("HTTP Request Consumer"), 0);
}

TEST_F(CurlHttpRequestManagerTest, ResponseHeadersAreKeptLowerCasedWithoutBlanks)
{
    http->Send(Request("/etag"), &callback);
    ASSERT_TRUE(WaitForDeliveries(1));
    ASSERT_EQ(callback.completed.size(), 1u);
    EXPECT_EQ(callback.completed[0].m_ResponseHeaders.at("etag"), "W/abc");
    EXPECT_EQ(callback.completed[0].m_ResponseHeaders.at("content-type"), "text/plain");

    SHttpRequest headers;
    headers.m_ResponseHeaders["etag"] = "abc";
    EXPECT_EQ(headers.GetResponseHeaderBase64(), "ZXRhZyxhYmMs");
    EXPECT_EQ(SHttpRequest().GetResponseHeaderBase64(), "");
}

TEST_F(CurlHttpRequestManagerTest, DeflatedReplyIsInflatedOnTheWayIn)
{
    http->Send(Request("/deflated"), &callback);
    ASSERT_TRUE(WaitForDeliveries(1));
    ASSERT_EQ(callback.completed.size(), 1u);
    EXPECT_EQ(callback.completed[0].GetDownloadedDataStr(), std::string(100000, 'k') + "end");
    EXPECT_FALSE(callback.completed[0].IsReplyCut());
}

TEST_F(CurlHttpRequestManagerTest, CompressedBombIsRefusedBeforeItFillsMemory)
{
    http->Send(Request("/bomb"), &callback);
    ASSERT_TRUE(WaitForDeliveries(1));
    ASSERT_EQ(callback.failed.size(), 1u);
    const SHttpRequest& done = callback.failed[0];
    EXPECT_EQ(done.m_iErrorKind, SHttpRequest::ERROR_OTHER);
    EXPECT_NE(done.GetErrorString().find("inflating beyond"), std::string::npos) << done.GetErrorString();
    EXPECT_TRUE(done.m_DownloadedData.empty());
}

TEST_F(CurlHttpRequestManagerTest, BodyBeyondTheLimitIsRefused)
{
    http->SetBodyLimits(1000, 1000);
    http->Send(Request("/echo", HTTP_POST, std::string(5000, 'x')), &callback);
    ASSERT_TRUE(WaitForDeliveries(1));
    ASSERT_EQ(callback.failed.size(), 1u);
    EXPECT_NE(callback.failed[0].GetErrorString().find("larger than 1000 bytes"), std::string::npos);
    EXPECT_TRUE(callback.failed[0].m_DownloadedData.empty());
}

TEST_F(CurlHttpRequestManagerTest, OversizeReplyReachesTheMainThreadWithoutItsBody)
{
    http->SetBodyLimits(64u * 1024u, 64u * 1024u);
    CBodySizeCallback sizes;
    http->Send(Request("/large"), &sizes);
    ASSERT_TRUE(StepUntil([this] { http->Process(); }, [&sizes] { return sizes.delivered; }));

    EXPECT_TRUE(sizes.failed);
    EXPECT_NE(sizes.error.find("larger than 65536 bytes"), std::string::npos) << sizes.error;
    // Not only empty: the part that arrived before the refusal no longer holds memory either.
    EXPECT_EQ(sizes.bodySize, 0u);
    EXPECT_EQ(sizes.bodyCapacity, 0u);
}

TEST_F(CurlHttpRequestManagerTest, ErrorStatusNamesTheStatusRatherThanATransferSuccess)
{
    http->Send(Request("/broken"), &callback);
    ASSERT_TRUE(WaitForDeliveries(1));
    ASSERT_EQ(callback.failed.size(), 1u);
    const SHttpRequest& done = callback.failed[0];
    EXPECT_EQ(done.m_iHttpStatus, 500);
    EXPECT_EQ(done.m_iErrorKind, SHttpRequest::ERROR_NONE);
    EXPECT_EQ(done.GetErrorString(), "HTTP status 500");
    // The body of an error status is not refused: the service may say why in it.
    EXPECT_EQ(done.GetDownloadedDataStr(), "{}");
}

TEST_F(CurlHttpRequestManagerTest, ReplyCutShortOfItsLengthIsReportedAsCut)
{
    http->Send(Request("/cut"), &callback);
    ASSERT_TRUE(WaitForDeliveries(1));
    ASSERT_EQ(callback.failed.size(), 1u);
    EXPECT_TRUE(callback.failed[0].IsReplyCut());
    EXPECT_EQ(callback.failed[0].m_iErrorKind, SHttpRequest::ERROR_OTHER);
}

TEST_F(CurlHttpRequestManagerTest, RedirectsAreNotFollowedWhenTurnedOffAndNeverToPlainHttp)
{
    SHttpRequest request = Request("/redirect");
    request.m_bFollowRedirects = false;
    http->Send(request, &callback);
    ASSERT_TRUE(WaitForDeliveries(1));
    ASSERT_EQ(callback.completed.size(), 1u);
    EXPECT_EQ(callback.completed[0].m_iHttpStatus, 302);

    // Followed, the redirect would leave encryption: refused.
    http->Send(Request("/redirect"), &callback);
    ASSERT_TRUE(WaitForDeliveries(2));
    ASSERT_EQ(callback.failed.size(), 1u);
    EXPECT_EQ(callback.failed[0].m_iErrorKind, SHttpRequest::ERROR_OTHER);

    for (const SSeen& seen : Seen())
        EXPECT_EQ(seen.path, "/redirect");
}

TEST_F(CurlHttpRequestManagerTest, PlainHttpGoesOnlyToThisMachine)
{
    SHttpRequest request;
    request.m_sURL = "http://services.example.invalid/utility/time";
    http->Send(request, &callback);
    ASSERT_TRUE(WaitForDeliveries(1));
    ASSERT_EQ(callback.failed.size(), 1u);
    EXPECT_EQ(callback.failed[0].m_iErrorKind, SHttpRequest::ERROR_OTHER);
    EXPECT_EQ(callback.failed[0].GetErrorString(), "Plain HTTP is only allowed to this machine");
    EXPECT_TRUE(log->HasLineContaining("Plain HTTP to services.example.invalid refused"));
}

TEST_F(CurlHttpRequestManagerTest, PlainHttpToANameThatLooksLikeLoopbackIsRefused)
{
    // The proxy override would carry a request this machine does not answer elsewhere.
    http->SetProxyOverride("127.0.0.1", server.Port());
    const std::string hosts[] = {
        "127.0.0.1.example.invalid",
        "127.example.invalid",
        "localhost.example.invalid",
        "127.0.0.1x",
    };
    size_t delivered = 0;
    for (const std::string& host : hosts)
    {
        SCOPED_TRACE(host);
        SHttpRequest request;
        request.m_sURL = "http://" + host + "/hello";
        http->Send(request, &callback);
        ASSERT_TRUE(WaitForDeliveries(++delivered));
        ASSERT_EQ(callback.failed.size(), delivered);
        EXPECT_EQ(callback.failed.back().GetErrorString(), "Plain HTTP is only allowed to this machine");
    }
    EXPECT_TRUE(Seen().empty());

    // A literal loopback address still goes out, straight past the proxy.
    http->SetProxyOverride("proxy.example.invalid", 3128);
    http->Send(Request("/hello"), &callback);
    ASSERT_TRUE(WaitForDeliveries(++delivered));
    ASSERT_EQ(callback.completed.size(), 1u);
    EXPECT_EQ(callback.completed[0].GetDownloadedDataStr(), "hello");
}

TEST_F(CurlHttpRequestManagerTest, TransferLongerThanItsTotalTimeOutFails)
{
    SHttpRequest request = Request("/slow");
    request.m_timeouts.m_iTotalTimeout = 1;
    http->Send(request, &callback);
    ASSERT_TRUE(WaitForDeliveries(1));
    ASSERT_EQ(callback.failed.size(), 1u);
    EXPECT_EQ(callback.failed[0].m_iErrorKind, SHttpRequest::ERROR_OTHER);
    EXPECT_EQ(callback.failed[0].m_iHttpStatus, 0);
}
