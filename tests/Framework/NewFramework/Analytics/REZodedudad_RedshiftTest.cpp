// test-labels: threads
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudad_Redshift.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/Http/CurlHttpRequestManager.h"
#include "Framework/NewFramework/Networking/Http/HttpRequestManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/Version.h"
#include "tests/Support/LockedCaptureLog.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/ScopedClock.h"
#include "tests/Support/ScopedSignIn.h"

namespace
{
using namespace AnalyticsEventGroups;

// Keeps every request instead of sending it.
class CRecordingHttp : public IHttpRequestManager
{
public:
    void SetUserAgent(const std::string&) override {}
    void Process() override {}
    int32_t Send(const SHttpRequest& request, IHttpCallback*) override
    {
        sent.push_back(request);
        return static_cast<int32_t>(sent.size());
    }
    std::vector<SHttpRequest> sent;
};

// Sees every event the facade hands out, so an assertion raised inside the sink shows.
class CWatchingDestination : public IAnalytics
{
public:
    CWatchingDestination() { m_bActive = true; }
    void Init(const std::string&, const CVersion&) override {}
    void Log(const std::string&) override {}
    void SendDataEventWithID(std::string, const REZodedudadData& data, Server) override
    {
        names.push_back(data.GetName());
    }
    std::vector<std::string> names;
};

// Counts the collector's answers as the HTTP manager delivers them.
class CCountingSink : public REZodedudad_Redshift
{
public:
    using REZodedudad_Redshift::REZodedudad_Redshift;
    void HttpComplete(const SHttpRequest& request) override
    {
        REZodedudad_Redshift::HttpComplete(request);
        ++answered;
    }
    void HttpFailed(const SHttpRequest& request) override
    {
        REZodedudad_Redshift::HttpFailed(request);
        ++answered;
    }
    int answered = 0;
};

struct SMember
{
    std::string name;
    std::string text; // strings as they are, integers in decimal
};

std::vector<SMember> Members(const std::string& body)
{
    std::vector<SMember> members;
    const CJSONOrderedValue envelope = CJSONOrderedValue::Parse(body);
    for (const CJSONOrderedValue::SMember& member : envelope.GetMembers())
    {
        const CJSONOrderedValue& value = member.m_value;
        members.push_back({member.m_name, value.IsInteger() ? std::to_string(value.GetInt64()) : value.GetString()});
    }
    return members;
}

std::vector<std::string> Names(const std::vector<SMember>& members)
{
    std::vector<std::string> names;
    for (const SMember& member : members)
        names.push_back(member.name);
    return names;
}

REZodedudadData TowerPlaced(const std::string& name = "tower Placed")
{
    REZodedudadData data(name);
    data.AddPair("cash spent", 100).AddPair("tier", 2);
    return data;
}

const std::string kBase = "http://127.0.0.1:9";

// The sink over a recording HTTP manager: what it would post, without a network.
class REZodedudad_RedshiftTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        BRManager::ResetForTests();
        LegacyFeatures::ResetForTests();
        log.emplace();
        sink = MakeSink(true, true);
        REZodedudad::Instance()->Add(&watcher, "WATCH", CVersion(), true);
    }
    void TearDown() override
    {
        sink.reset();
        REZodedudad::DestroyInstance();
        BRManager::ResetForTests();
        LegacyFeatures::ResetForTests();
        log.reset();
        CLogging::DestroySingleton();
    }

    std::unique_ptr<REZodedudad_Redshift> MakeSink(bool accepting, bool addSessionId)
    {
        auto made = std::make_unique<REZodedudad_Redshift>(&http, &events, true, accepting, addSessionId);
        made->Setup(kBase, "kesh5", "ABCDEF123456");
        made->AddDestination("framework", Server1);
        made->Init("ABCDEF123456", CVersion(1, 2, 3));
        return made;
    }

    // The collector's reply to the request at `index`.
    void Answer(size_t index, const std::string& body)
    {
        SHttpRequest reply = http.sent.at(index);
        reply.m_DownloadedData.assign(body.begin(), body.end());
        reply.m_iState = SHttpRequest::STATE_COMPLETE;
        reply.m_iHttpStatus = 200;
        sink->HttpComplete(reply);
    }

    CManualClock clock{0.0, 1700000000};
    CScopedClock scopedClock{clock};
    std::optional<CLockedCaptureLog> log;
    CRecordingHttp http;
    CEventManager events;
    CWatchingDestination watcher;
    std::unique_ptr<REZodedudad_Redshift> sink;
};
} // namespace

TEST_F(REZodedudad_RedshiftTest, EventBecomesOnePostWithItsEnvelopeInOrder)
{
    sink->SendDataEventWithID("u1", TowerPlaced(), Server0);
    EXPECT_TRUE(http.sent.empty()); // posted at the next delivery of queued events
    events.ProcessQueue();

    ASSERT_EQ(http.sent.size(), 1u);
    const SHttpRequest& request = http.sent[0];
    EXPECT_EQ(request.m_sURL, kBase + "/kesh5/mobile/towerPlaced");
    EXPECT_EQ(request.m_eMethod, HTTP_POST);
    EXPECT_EQ(request.m_iContentType, SHttpRequest::CONTENT_JSON);
    EXPECT_EQ(request.m_sCallbackKey, "tower Placed");
    EXPECT_EQ(request.m_Headers.at("DNT"), "0");

    const std::vector<SMember> members = Members(request.m_sBody);
    EXPECT_EQ(Names(members), (std::vector<std::string>{"sku_addval", "userId", "created_at", "app_version_number",
                                                        "cashspent", "tier", "session_id"}));
    EXPECT_EQ(members[0].text, "ABCDEF123456");
    EXPECT_EQ(members[1].text, "u1");
    EXPECT_EQ(members[2].text, "2023-11-14 22:13:20");
    EXPECT_EQ(members[3].text, "10203");
    EXPECT_EQ(members[4].text, "100");
    EXPECT_EQ(members[5].text, "2");
    EXPECT_EQ(members[6].text, "1700000000");
    EXPECT_TRUE(CJSONOrderedValue::Parse(request.m_sBody).GetMembers()[6].m_value.IsInteger());
}

TEST_F(REZodedudad_RedshiftTest, ServerOneEventGoesToItsDestinationAndNamesTheGame)
{
    sink->AddDestination("ignored", static_cast<Server>(2));
    sink->SendDataEventWithID("u1", TowerPlaced(), Server1);
    events.ProcessQueue();

    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].m_sURL, kBase + "/framework/mobile/towerPlaced");
    const std::vector<SMember> members = Members(http.sent[0].m_sBody);
    EXPECT_EQ(Names(members), (std::vector<std::string>{"sku_addval", "userId", "created_at", "source_game",
                                                        "app_version_number", "cashspent", "tier", "session_id"}));
    EXPECT_EQ(members[3].text, "kesh5");
}

TEST_F(REZodedudad_RedshiftTest, KeysLoseBlanksButAreNotDeduplicated)
{
    REZodedudadData data("my_event");
    data.AddPair("user Id", "x").AddPair("a_b", "y");
    sink->SendDataEventWithID("", data, Server0);
    LegacyFeatures::ReplaceAnalyticKeyUnderscore = true;
    sink->SendDataEventWithID("", data, Server0);
    events.ProcessQueue();

    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(http.sent[0].m_sURL, kBase + "/kesh5/mobile/myevent");
    EXPECT_EQ(Names(Members(http.sent[0].m_sBody)),
              (std::vector<std::string>{"sku_addval", "userId", "created_at", "app_version_number", "a_b", "userId",
                                        "session_id"}));
    EXPECT_EQ(Names(Members(http.sent[1].m_sBody)),
              (std::vector<std::string>{"sku_addval", "userId", "created_at", "app_version_number", "ab", "userId",
                                        "session_id"}));
}

TEST_F(REZodedudad_RedshiftTest, SessionIdOnlyWhenAskedFor)
{
    sink = MakeSink(true, false);
    sink->SendDataEventWithID("u1", TowerPlaced(), Server0);
    events.ProcessQueue();
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(Names(Members(http.sent[0].m_sBody)).back(), "tier");
}

TEST_F(REZodedudad_RedshiftTest, TimesFollowTheServerClock)
{
    // Session start is read at construction, the time stamp when the event is made.
    BRManager::GetManager()->StoreServerTime(2000000000000);
    sink = MakeSink(true, true);
    clock.Advance(5.0);
    EXPECT_EQ(REZodedudad_Redshift::GetTimeStamp(), "2033-05-18 03:33:25");
    sink->SendDataEventWithID("u1", TowerPlaced(), Server0);
    events.ProcessQueue();
    const std::vector<SMember> members = Members(http.sent.at(0).m_sBody);
    EXPECT_EQ(members[2].text, "2033-05-18 03:33:25");
    EXPECT_EQ(members.back().text, "2000000000");
}

TEST_F(REZodedudad_RedshiftTest, DoNotTrackGoesWithEveryRequest)
{
    REZodedudad::Instance()->Add(sink.get(), "ABCDEF123456", CVersion(1, 2, 3), true);
    REZodedudad::Instance()->SetDoNotTrack(1);
    sink->SendDataEventWithID("u1", TowerPlaced(), Server0);
    sink->SendDataEventWithID("u1", TowerPlaced("other"), Server1);
    events.ProcessQueue();
    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(http.sent[0].m_Headers.at("DNT"), "1");
    EXPECT_EQ(http.sent[1].m_Headers.at("DNT"), "1");
    REZodedudad::Instance()->Remove(sink.get());
}

TEST_F(REZodedudad_RedshiftTest, HoldingKeepsEventsAndReleasingPostsThemInOrder)
{
    sink->SetQueueEvents(true);
    for (const char* name : {"a", "b", "c"})
        sink->SendDataEventWithID("u1", REZodedudadData(name), Server0);
    events.ProcessQueue();
    EXPECT_TRUE(http.sent.empty());

    sink->SetQueueEvents(false);
    events.ProcessQueue();
    ASSERT_EQ(http.sent.size(), 3u);
    EXPECT_EQ(http.sent[0].m_sCallbackKey, "a");
    EXPECT_EQ(http.sent[1].m_sCallbackKey, "b");
    EXPECT_EQ(http.sent[2].m_sCallbackKey, "c");
}

TEST_F(REZodedudad_RedshiftTest, NotAcceptingDropsEventsAndIgnoresHolding)
{
    sink = MakeSink(false, true);
    sink->SetQueueEvents(true);
    sink->SendDataEventWithID("u1", TowerPlaced(), Server0);
    events.ProcessQueue();
    EXPECT_TRUE(http.sent.empty());
}

TEST_F(REZodedudad_RedshiftTest, WithoutACollectorAddressNothingLeaves)
{
    const REZodedudad_Redshift::SCollectorSettings defaults;
    EXPECT_TRUE(defaults.m_sBaseUrl.empty());
    sink->Setup(defaults.m_sBaseUrl, defaults.m_sSourceGame, defaults.m_sSkuAddVal);
    sink->SendDataEventWithID("u1", TowerPlaced(), Server0);
    events.ProcessQueue();
    EXPECT_TRUE(http.sent.empty());

    // The dropped event does not wait for an address to appear.
    sink->Setup(kBase, "kesh5", "ABCDEF123456");
    sink->SendDataEventWithID("u1", TowerPlaced("later"), Server0);
    events.ProcessQueue();
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].m_sCallbackKey, "later");
}

TEST_F(REZodedudad_RedshiftTest, DisabledAnswerStopsThatUncleanedNameOnly)
{
    sink->SendDataEventWithID("u1", TowerPlaced("tower_Placed"), Server0);
    sink->SendDataEventWithID("u1", TowerPlaced("other"), Server0);
    events.ProcessQueue();
    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(http.sent[0].m_sURL, kBase + "/kesh5/mobile/towerPlaced");

    Answer(1, R"({"send":false,"error":"quota"})"); // another error changes nothing
    Answer(0, R"({"send":false,"error":"disabled"})");

    sink->SendDataEventWithID("u1", TowerPlaced("tower_Placed"), Server0);
    sink->SendDataEventWithID("u1", TowerPlaced("towerPlaced"), Server0);
    sink->SendDataEventWithID("u1", TowerPlaced("other"), Server0);
    events.ProcessQueue();
    ASSERT_EQ(http.sent.size(), 4u);
    EXPECT_EQ(http.sent[2].m_sCallbackKey, "towerPlaced");
    EXPECT_EQ(http.sent[3].m_sCallbackKey, "other");
}

TEST_F(REZodedudad_RedshiftTest, UnusableAnswersAreLoggedNeverAssertedAndDisableNothing)
{
    struct SCase
    {
        const char* body;
        const char* logged;
    };
    const SCase cases[] = {
        {"not json", "Got mangled success response"},
        {"", "Got mangled success response"},
        {"[]", "is not a JSON object"},
        {"\"disabled\"", "is not a JSON object"},
        {R"({"send":"x"})", "\"send\" that is not a boolean"},
        {R"({"send":false,"error":7})", "\"error\" that is not a string"},
        {R"({"send":false,"error":["disabled"]})", "\"error\" that is not a string"},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.body);
        http.sent.clear();
        sink->SendDataEventWithID("u1", TowerPlaced(), Server0);
        events.ProcessQueue();
        ASSERT_EQ(http.sent.size(), 1u); // still sent: nothing was disabled by the row before
        const int before = log->CountLinesContaining(row.logged);
        Answer(0, row.body);
        EXPECT_EQ(log->CountLinesContaining(row.logged), before + 1);
        EXPECT_TRUE(watcher.names.empty()); // no assertion event
    }
    // Well-formed answers that change nothing.
    for (const char* body : {R"({"send":true})", "{}", R"({"send":false})"})
    {
        SCOPED_TRACE(body);
        Answer(0, body);
    }
    sink->SendDataEventWithID("u1", TowerPlaced(), Server0);
    events.ProcessQueue();
    EXPECT_EQ(http.sent.size(), 2u);
    EXPECT_TRUE(watcher.names.empty());
}

TEST_F(REZodedudad_RedshiftTest, EventIdsCountFromEachConstruction)
{
    EXPECT_EQ(REZodedudad_Redshift::GetUniqueId(), 1);
    sink->SendDataEventWithID("u1", TowerPlaced(), Server0);
    EXPECT_EQ(REZodedudad_Redshift::GetUniqueId(), 3);
    sink = MakeSink(true, true);
    EXPECT_EQ(REZodedudad_Redshift::GetUniqueId(), 1);
}

namespace
{
// The whole road: facade, sink, event bus, the libcurl client and a collector on loopback.
class REZodedudad_RedshiftCollectorTest : public ::testing::Test
{
protected:
    struct SPosted
    {
        std::string path;
        std::string body;
        std::string dnt;
        std::string contentType;
    };

    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        BRManager::ResetForTests();
        log.emplace();

        server.Server().Post(R"(/([^/]+)/mobile/([^/]+))",
                             [this](const httplib::Request& request, httplib::Response& response)
                             {
                                 std::lock_guard<std::mutex> lock(mutex);
                                 posted.push_back({request.path, request.body, request.get_header_value("DNT"),
                                                   request.get_header_value("Content-type")});
                                 auto found = replies.find(request.matches[2].str());
                                 response.set_content(found == replies.end() ? R"({"send":true})" : found->second,
                                                      "application/json");
                             });
        ASSERT_TRUE(server.Start());

        http = std::make_unique<CCurlHttpRequestManager>();
        sink = std::make_unique<CCountingSink>(http.get(), &events, true, true, true);
        sink->Setup(server.BaseUrl(), "kesh5", "ABCDEF123456");
        sink->AddDestination("framework", Server1);
        REZodedudad::Instance()->Add(sink.get(), "ABCDEF123456", CVersion(1, 2, 3), true);
        REZodedudad::Instance()->Add(&watcher, "WATCH", CVersion(), true);
        signIn.emplace(BRResponseUser{"u1"});
    }
    void TearDown() override
    {
        REZodedudad::DestroyInstance();
        http.reset(); // no answer reaches the sink after this
        sink.reset();
        server.Stop();
        signIn.reset();
        BRManager::ResetForTests();
        log.reset();
        CLogging::DestroySingleton();
        CCore::ResetForTests();
    }

    void Send(const std::string& name)
    {
        REZodedudad::Instance()->SendDataEvent(TowerPlaced(name), false, Gameplay, 2);
    }

    // Runs frames until the sink has heard `count` answers in all.
    bool WaitForAnswers(int count)
    {
        return StepUntil(
            [this]
            {
                REZodedudad::Instance()->ProcessQueuedEvents();
                events.ProcessQueue();
                http->Process();
            },
            [this, count] { return sink->answered >= count; });
    }

    std::vector<SPosted> Posted()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return posted;
    }

    std::optional<CLockedCaptureLog> log;
    CLoopbackHttpServer server;
    std::mutex mutex; // guards posted and replies
    std::vector<SPosted> posted;
    std::map<std::string, std::string> replies; // by the event's name in the address
    CEventManager events;
    std::unique_ptr<CCurlHttpRequestManager> http;
    std::unique_ptr<CCountingSink> sink;
    CWatchingDestination watcher;
    // The account the events are sent for: cleared in TearDown, before the services session goes.
    std::optional<CScopedSignIn> signIn;
};
} // namespace

TEST_F(REZodedudad_RedshiftCollectorTest, EventIsPostedWithItsEnvelopeAndDoNotTrack)
{
    REZodedudad::Instance()->SetDoNotTrack(1);
    Send("tower Placed");
    ASSERT_TRUE(WaitForAnswers(1));

    std::vector<SPosted> requests = Posted();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/kesh5/mobile/towerPlaced");
    EXPECT_EQ(requests[0].dnt, "1");
    EXPECT_EQ(requests[0].contentType, "application/json");
    const std::vector<SMember> members = Members(requests[0].body);
    EXPECT_EQ(Names(members), (std::vector<std::string>{"sku_addval", "userId", "created_at", "app_version_number",
                                                        "cashspent", "tier", "session_id"}));
    EXPECT_EQ(members[1].text, "u1");
    EXPECT_EQ(members[3].text, "10203");
}

TEST_F(REZodedudad_RedshiftCollectorTest, DisabledAnswerBlocksThatEventName)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        replies["towerPlaced"] = R"({"send":false,"error":"disabled"})";
    }
    Send("towerPlaced");
    ASSERT_TRUE(WaitForAnswers(1));

    Send("towerPlaced");
    Send("roundStarted");
    ASSERT_TRUE(WaitForAnswers(2));
    std::vector<SPosted> requests = Posted();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/kesh5/mobile/towerPlaced");
    EXPECT_EQ(requests[1].path, "/kesh5/mobile/roundStarted");
}

TEST_F(REZodedudad_RedshiftCollectorTest, UnusableAnswersNeitherCrashNorLoop)
{
    const char* bodies[] = {"not json", "[]", R"({"send":"x"})"};
    {
        std::lock_guard<std::mutex> lock(mutex);
        replies["notJson"] = bodies[0];
        replies["array"] = bodies[1];
        replies["sendText"] = bodies[2];
    }
    Send("notJson");
    Send("array");
    Send("sendText");
    ASSERT_TRUE(WaitForAnswers(3));
    EXPECT_EQ(log->CountLinesContaining("Got mangled success response"), 1);
    EXPECT_EQ(log->CountLinesContaining("is not a JSON object"), 1);
    EXPECT_EQ(log->CountLinesContaining("\"send\" that is not a boolean"), 1);
    // The facade handed out the three events and no assertion event.
    EXPECT_EQ(watcher.names, (std::vector<std::string>{"notJson", "array", "sendText"}));

    // Nothing was disabled, and nothing else was posted on the way.
    Send("notJson");
    ASSERT_TRUE(WaitForAnswers(4));
    std::vector<SPosted> requests = Posted();
    ASSERT_EQ(requests.size(), 4u);
    for (const SPosted& request : requests)
        EXPECT_EQ(request.path.find("BRAssert"), std::string::npos);
}
