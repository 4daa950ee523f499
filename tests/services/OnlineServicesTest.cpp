// test-labels: threads
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRRequestFactory.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUtility.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Networking/Http/CurlHttpRequestManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "ServicesDouble.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/ScopedClock.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/ScopedSignIn.h"
#include "tests/Support/TempDir.h"

// The client's online road against the local services double on 127.0.0.1.
namespace
{
const char kOnlineKey[] = "0123456789ABCDEF"; // the placeholder key both sides default to

struct SOutcome
{
    bool called = false;
    std::optional<BRError> error;
    BRResponseUtilityTime response;
};

// Keeps the manager's copies of finished requests.
class CRecordingCallback : public IHttpCallback
{
public:
    void HttpComplete(const SHttpRequest& request) override { done.push_back(request); }
    void HttpFailed(const SHttpRequest& request) override { done.push_back(request); }
    std::vector<SHttpRequest> done;
};

class OnlineServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        BRManager::ResetForTests();
        BRSignature::ResetNonceCounterForTests();
        ASSERT_TRUE(services.Start());
        PointAt(services.BaseUrl());
        http = std::make_unique<CCurlHttpRequestManager>();
        http->SetUserAgent("kesh5-osx-10203");
        br_set_http_interface(http.get());
        BRManager::GetManager()->Initialise(2, 43, kOnlineKey, BRCLUSTER_LIVE, nullptr, nullptr, nullptr, "osx", {});
    }
    void TearDown() override
    {
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        http.reset();
        BREndpoints::SetSettings(SBREndpointSettings());
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
        CCore::ResetForTests();
    }

    static void PointAt(const std::string& base)
    {
        SBREndpointSettings settings;
        settings.apiBase[BRCLUSTER_LIVE] = base;
        BREndpoints::SetSettings(settings);
    }

    BRModuleUtility* Utility() { return BRManager::GetManager()->GetModules()->Utilities(); }

    void AskTime()
    {
        Utility()->GetTime(BRMessageUtilityTime(),
                           [this](const BRError* error, BRResponseUtilityTime response)
                           {
                               outcome.called = true;
                               if (error)
                                   outcome.error = *error;
                               outcome.response = response;
                           });
    }

    bool WaitForOutcome()
    {
        return StepUntil([this] { http->Process(); }, [this] { return outcome.called; });
    }

    // A signed request sent straight through the factory, heard by `recorder`.
    bool SendRaw()
    {
        BRRequestFactory::GenerateRequest("/utility/time", "{}", HTTP_POST, &recorder, -1, -1);
        return StepUntil([this] { http->Process(); }, [this] { return !recorder.done.empty(); });
    }

    CTempDir data;
    CScopedEnv dataHome{"XDG_DATA_HOME", data.Path().c_str()};
    // The client's nonces carry its start time, which the double checks against its own clock.
    CManualClock clock{0.0, std::time(nullptr)};
    CScopedClock scopedClock{clock};
    CServicesDouble services;
    std::unique_ptr<CCurlHttpRequestManager> http;
    SOutcome outcome;
    CRecordingCallback recorder;
};
} // namespace

TEST_F(OnlineServicesTest, ServerTimeArrivesSignedWithTheHeadersAndUserAgentOfTheApi)
{
    ASSERT_TRUE(services.SetFaults({{"fixedTimeMs", 1765670400123}}));
    BRManager* manager = BRManager::GetManager();
    manager->FetchNewServerTime(false);
    ASSERT_TRUE(StepUntil([this] { http->Process(); }, [] { return BRManager::IsServerTimeAvailable(); }));
    EXPECT_EQ(BRManager::GetTimeMS(), 1765670400123);
    clock.Advance(2.0);
    EXPECT_EQ(BRManager::GetTimeMS(), 1765670402123);

    const nlohmann::json requests = services.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const nlohmann::json& seen = requests[0];
    EXPECT_EQ(seen["method"], "POST");
    EXPECT_EQ(seen["path"], "/utility/time");
    EXPECT_EQ(seen["headers"]["Content-type"], "application/json");
    EXPECT_EQ(seen["headers"]["Pragma"], "no-cache");
    EXPECT_EQ(seen["headers"]["User-Agent"], "kesh5-osx-10203");
    EXPECT_EQ(seen["headers"]["Accept-Encoding"], "deflate");
    const nlohmann::json envelope = nlohmann::json::parse(seen["body"].get<std::string>());
    EXPECT_EQ(envelope["data"], "{}");
    EXPECT_EQ(envelope["auth"]["appID"], 2);
    EXPECT_EQ(envelope["auth"]["skuID"], 43);
    EXPECT_TRUE(envelope["auth"]["session"].is_null());
}

TEST_F(OnlineServicesTest, DeflatedReplyIsInflatedAndVerified)
{
    ASSERT_TRUE(services.SetFaults({{"deflate", true}, {"fixedTimeMs", 42}}));
    AskTime();
    ASSERT_TRUE(WaitForOutcome());
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_EQ(outcome.response.date.time, 42u);
}

TEST_F(OnlineServicesTest, FaultsOfTheServiceReachTheCallerAsTheirKindOfError)
{
    struct SCase
    {
        const char* name;
        nlohmann::json faults;
        BRErrorType type;
        std::string reason;
    };
    const SCase cases[] = {
        {"bad signature", {{"wrongSignature", 1}}, BRERROR_MODULE_SIGNATURE, "Invalid Payload"},
        {"404", {{"httpStatus", 404}, {"httpStatusCount", 1}}, BRERROR_SERVICE, "Request Error: Http Code 404"},
        {"cut body", {{"cutBody", 1}}, BRERROR_PARSE, ""},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        outcome = SOutcome();
        ASSERT_TRUE(services.SetFaults(row.faults));
        AskTime();
        ASSERT_TRUE(WaitForOutcome());
        ASSERT_TRUE(outcome.error.has_value());
        EXPECT_EQ(outcome.error->m_type, row.type);
        if (!row.reason.empty())
        {
            EXPECT_EQ(outcome.error->m_sReason, row.reason);
        }
    }
    // Nothing of a cut reply is read.
    EXPECT_EQ(outcome.response.date.time, 0u);
}

TEST_F(OnlineServicesTest, UnavailableServiceIsAskedAgainWithFreshNoncesUpToTheLimit)
{
    ASSERT_TRUE(services.SetFaults({{"unavailable", 20}}));
    AskTime();
    ASSERT_TRUE(WaitForOutcome());
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->m_type, BRERROR_SERVICE);
    EXPECT_EQ(outcome.error->m_sReason, "ERR_API_IS_NOT_AVAILABLE");

    const nlohmann::json requests = services.Requests();
    ASSERT_EQ(requests.size(), 11u);
    std::set<std::string> nonces;
    for (const nlohmann::json& seen : requests)
        nonces.insert(nlohmann::json::parse(seen["body"].get<std::string>())["nonce"].get<std::string>());
    EXPECT_EQ(nonces.size(), 11u);

    // The service comes back on the seventh answer.
    outcome = SOutcome();
    ASSERT_TRUE(services.SetFaults({{"unavailable", 6}, {"fixedTimeMs", 7}}));
    AskTime();
    ASSERT_TRUE(WaitForOutcome());
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_EQ(outcome.response.date.time, 7u);
    EXPECT_EQ(services.Requests().size(), 18u);
}

TEST_F(OnlineServicesTest, ClosedPortIsANetworkError)
{
    CLoopbackHttpServer closed;
    ASSERT_TRUE(closed.Start());
    const std::string url = closed.BaseUrl();
    closed.Stop();
    PointAt(url);

    AskTime();
    ASSERT_TRUE(WaitForOutcome());
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->m_type, BRERROR_HTTP);
    EXPECT_EQ(outcome.error->m_sReason.rfind("HTTP Error: ", 0), 0u) << outcome.error->m_sReason;
    EXPECT_EQ(outcome.error->m_iCode, 0);
}

TEST_F(OnlineServicesTest, WithNoServicesAddressNothingIsSent)
{
    PointAt("");
    AskTime();
    ASSERT_TRUE(outcome.called); // at once, without a frame
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->m_type, BRERROR_HTTP);
    EXPECT_TRUE(services.Requests().empty());
}

TEST_F(OnlineServicesTest, WeakEntityTagArrivesWithoutBlanks)
{
    ASSERT_TRUE(services.SetFaults({{"etag", "W/ ab c"}}));
    ASSERT_TRUE(SendRaw());
    const SHttpRequest& done = recorder.done[0];
    EXPECT_EQ(done.m_iHttpStatus, 200);
    EXPECT_EQ(done.m_ResponseHeaders.at("etag"), "W/abc");
    EXPECT_EQ(strip_weak_etag_marker(done.m_ResponseHeaders.at("etag")), "abc");
}

TEST_F(OnlineServicesTest, FiftyMegabyteCompressedBombIsRefused)
{
    ASSERT_TRUE(services.SetFaults({{"bombBytes", 50 * 1024 * 1024}}));
    ASSERT_TRUE(SendRaw());
    const SHttpRequest& done = recorder.done[0];
    EXPECT_EQ(done.m_iState, SHttpRequest::STATE_FAILED);
    EXPECT_NE(done.GetErrorString().find("inflating beyond"), std::string::npos) << done.GetErrorString();
    EXPECT_LE(done.m_DownloadedData.size(), CCurlHttpRequestManager::kDefaultMaxInflatedBytes);

    // Through the module road it is a network error.
    ASSERT_TRUE(services.SetFaults({{"bombBytes", 50 * 1024 * 1024}}));
    AskTime();
    ASSERT_TRUE(WaitForOutcome());
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->m_type, BRERROR_HTTP);
}

TEST_F(OnlineServicesTest, SigningKeyAndSessionTokenNeverReachTheLog)
{
    const CScopedSignIn signIn("SECRETTOKEN", std::string(), 1);
    CCaptureLog log;
    for (const nlohmann::json& faults : {nlohmann::json{{"wrongSignature", 1}}, nlohmann::json{{"cutBody", 1}},
                                         nlohmann::json{{"httpStatus", 500}, {"httpStatusCount", 1}}})
    {
        outcome = SOutcome();
        ASSERT_TRUE(services.SetFaults(faults));
        AskTime();
        ASSERT_TRUE(WaitForOutcome());
    }
    // The token did travel, in the signed envelope, and the double's own log hides it too.
    const nlohmann::json requests = services.Requests();
    ASSERT_FALSE(requests.empty());
    const nlohmann::json envelope = nlohmann::json::parse(requests[0]["body"].get<std::string>());
    EXPECT_TRUE(envelope["auth"]["session"].is_string());
    EXPECT_EQ(requests.dump().find("SECRETTOKEN"), std::string::npos);
    for (const std::string& line : log.lines)
    {
        EXPECT_EQ(line.find(kOnlineKey), std::string::npos) << line;
        EXPECT_EQ(line.find("SECRETTOKEN"), std::string::npos) << line;
    }
}

TEST_F(OnlineServicesTest, ReplyHeldBackPastTheTimeOutIsANetworkError)
{
    ASSERT_TRUE(services.SetFaults({{"delayMs", 1500}}));
    BRRequestFactory::GenerateRequest("/utility/time", "{}", HTTP_POST, &recorder, 1, -1);
    ASSERT_TRUE(StepUntil([this] { http->Process(); }, [this] { return !recorder.done.empty(); }));
    const SHttpRequest& done = recorder.done[0];
    EXPECT_EQ(done.m_iState, SHttpRequest::STATE_FAILED);
    EXPECT_EQ(done.m_iErrorKind, SHttpRequest::ERROR_OTHER);
    EXPECT_EQ(done.m_iHttpStatus, 0);
}
