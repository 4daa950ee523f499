#include <gtest/gtest.h>

#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUtility.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "tests/Framework/NewFramework/Networking/BRAPI/ScriptedHttp.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/ScopedClock.h"
#include "tests/Support/ScopedSignIn.h"

namespace
{
const char kKey[] = "A1B2C3D4E5F60718";

struct SOutcome
{
    bool called = false;
    std::optional<BRError> error;
    BRResponseUtilityTime response;
};

class BRModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        BRManager::ResetForTests();
        BRSignature::ResetNonceCounterForTests();
        SBREndpointSettings settings;
        settings.apiBase[BRCLUSTER_LIVE] = "https://api.test";
        BREndpoints::SetSettings(settings);
        br_set_http_interface(&http);
        BRManager::GetManager()->Initialise(2, 43, kKey, BRCLUSTER_LIVE, nullptr, nullptr, nullptr, "osx", {});
    }
    void TearDown() override
    {
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        BREndpoints::SetSettings(SBREndpointSettings());
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
        CCore::ResetForTests();
    }

    BRModuleUtility* Utility() { return BRManager::GetManager()->GetModules()->Utilities(); }

    // Asks for the time; the outcome lands in `outcome`.
    int AskTime()
    {
        return Utility()->GetTime(BRMessageUtilityTime(),
                                  [this](const BRError* error, BRResponseUtilityTime response)
                                  {
                                      EXPECT_FALSE(outcome.called) << "the callback ran twice";
                                      outcome.called = true;
                                      if (error)
                                          outcome.error = *error;
                                      outcome.response = response;
                                  });
    }

    nlohmann::json Envelope(size_t index) { return nlohmann::json::parse(http.sent.at(index).request.m_sBody); }

    CTempDir data;
    CScopedEnv dataHome{"XDG_DATA_HOME", data.Path().c_str()};
    CManualClock clock{0.0, 1700000000};
    CScopedClock scopedClock{clock};
    CScriptedHttp http;
    SOutcome outcome;
};

std::string Unavailable()
{
    return "{\"error\":{\"type\":\"ERR_API_IS_NOT_AVAILABLE\",\"details\":{\"reason\":\"ERR_API_IS_NOT_AVAILABLE\","
           "\"fix\":\"\"}}}";
}
} // namespace

TEST_F(BRModuleTest, RequestIsASignedEnvelopePostedWithoutRedirectsAndItsVerifiedReplyArrives)
{
    AskTime();
    ASSERT_EQ(http.sent.size(), 1u);
    const SHttpRequest& request = http.sent[0].request;
    EXPECT_EQ(request.m_sURL, "https://api.test/utility/time");
    EXPECT_EQ(request.m_eMethod, HTTP_POST);
    EXPECT_EQ(request.m_iContentType, SHttpRequest::CONTENT_JSON);
    EXPECT_FALSE(request.m_bFollowRedirects);
    EXPECT_EQ(request.m_timeouts.m_iConnectTimeout, 15);
    EXPECT_EQ(request.m_timeouts.m_iTotalTimeout, 15);
    EXPECT_EQ(request.m_timeouts.m_iLowSpeedLimit, 1024);
    EXPECT_EQ(request.m_timeouts.m_iLowSpeedTime, 10);

    const nlohmann::json envelope = Envelope(0);
    EXPECT_EQ(envelope["data"], "{}");
    EXPECT_EQ(envelope["auth"]["appID"], 2);
    EXPECT_EQ(envelope["auth"]["skuID"], 43);
    EXPECT_TRUE(envelope["auth"]["session"].is_null());
    const std::string nonce = envelope["nonce"];
    EXPECT_EQ(nonce, "0:1700000000:" + std::to_string(CCore::GetDeviceBootTime()));
    EXPECT_EQ(envelope["sig"], string_to_md5(std::string(kKey) + "{}" + nonce));

    http.Reply(0, 200, CScriptedHttp::SignedReply(kKey, "{\"date\":{\"time\":1765670400000}}"));
    ASSERT_TRUE(outcome.called);
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_EQ(outcome.response.date.time, 1765670400000u);
}

TEST_F(BRModuleTest, EachRequestCarriesTheTimeItIsSentSoALongRunIsNotRefused)
{
    // The services accept a nonce only within a day of its time: a client started 25 hours ago
    // stamps the time of sending, which that window holds, not the time it started.
    clock.Advance(25.0 * 60 * 60);
    AskTime();
    const std::string nonce = Envelope(0)["nonce"];
    const int64_t now = clock.GetCalendarTime();
    EXPECT_EQ(nonce, "0:" + std::to_string(now) + ":" + std::to_string(CCore::GetDeviceBootTime()));
    http.Reply(0, 200, CScriptedHttp::SignedReply(kKey, "{\"date\":{\"time\":1}}"));
}

TEST_F(BRModuleTest, SessionTokenSignsTheRequest)
{
    const CScopedSignIn signIn("tok", std::string(), 99);
    AskTime();
    const nlohmann::json envelope = Envelope(0);
    EXPECT_EQ(envelope["auth"]["session"], "tok");
    EXPECT_EQ(envelope["sig"], string_to_md5("tok" + std::string(kKey) + "{}" + envelope["nonce"].get<std::string>()));
    http.Reply(0, 200, CScriptedHttp::SignedReply(kKey, "{\"date\":{\"time\":1}}"));
}

TEST_F(BRModuleTest, FailedRepliesBecomeErrorsOfTheirKind)
{
    struct SCase
    {
        const char* name;
        int64_t status;
        std::string body;
        BRErrorType type;
        std::string reason;
        std::string typeText;
        int code;
    };
    const std::string wrongSig = "{\"error\":null,\"data\":\"{}\",\"sig\":\"" + hmac_sha1("other", "{}", 64) + "\"}";
    const std::string upperSig = "{\"error\":null,\"data\":\"{}\",\"sig\":\"" +
                                 []
    {
        std::string sig = hmac_sha1(kKey, "{}", 64);
        for (char& c : sig)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return sig;
    }() + "\"}";
    const SCase cases[] = {
        {"wrong signature", 200, wrongSig, BRERROR_MODULE_SIGNATURE, "Invalid Payload", "", -1},
        {"upper-case signature", 200, upperSig, BRERROR_MODULE_SIGNATURE, "Invalid Payload", "", -1},
        {"error reply with 200", 200, "{\"error\":{\"type\":\"T\",\"details\":{\"reason\":\"Nope\",\"fix\":\"\"}}}",
         BRERROR_MODULE_SIGNATURE, "Nope", "T", -1},
        {"404 without a body", 404, "", BRERROR_SERVICE, "Request Error: Http Code 404", "", -1},
        {"201 signed", 201, CScriptedHttp::SignedReply(kKey, "{}"), BRERROR_SERVICE, "Request Error: Http Code 201", "",
         -1},
        {"service error", 500, "{\"error\":{\"type\":\"ERR_X\",\"details\":{\"reason\":\"Broken\",\"fix\":\"\"}}}",
         BRERROR_SERVICE, "Broken", "ERR_X", -1},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const SCase& row = cases[i];
        SCOPED_TRACE(row.name);
        outcome = SOutcome();
        AskTime();
        http.Reply(i, row.status, row.body);
        ASSERT_TRUE(outcome.called);
        ASSERT_TRUE(outcome.error.has_value());
        EXPECT_EQ(outcome.error->m_type, row.type);
        EXPECT_EQ(outcome.error->m_sReason, row.reason);
        EXPECT_EQ(outcome.error->m_sTypeText, row.typeText);
        EXPECT_EQ(outcome.error->m_iCode, row.code);
    }
}

TEST_F(BRModuleTest, TransportFailuresAreNetworkErrorsAndACutReplyIsAParseError)
{
    AskTime();
    http.Fail(0, SHttpRequest::ERROR_HOST_NOT_RESOLVED, "Couldn't resolve host name");
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->m_type, BRERROR_HTTP);
    EXPECT_EQ(outcome.error->m_sReason, "HTTP Error: Couldn't resolve host name");
    EXPECT_EQ(outcome.error->m_iCode, 0);

    outcome = SOutcome();
    AskTime();
    http.Fail(1, SHttpRequest::ERROR_OTHER, "Transferred a partial file", true);
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->m_type, BRERROR_PARSE);
    EXPECT_EQ(outcome.response.date.time, 0u);
}

TEST_F(BRModuleTest, UnavailableServiceIsAskedAgainWithAFreshNonceElevenTimesAtMost)
{
    AskTime();
    for (size_t i = 0; i < 11; ++i)
    {
        ASSERT_EQ(http.sent.size(), i + 1);
        EXPECT_FALSE(outcome.called);
        http.Reply(i, 503, Unavailable());
    }
    EXPECT_EQ(http.sent.size(), 11u);
    ASSERT_TRUE(outcome.called);
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->m_type, BRERROR_SERVICE);
    EXPECT_EQ(outcome.error->m_sReason, "ERR_API_IS_NOT_AVAILABLE");

    std::set<std::string> nonces;
    std::set<std::string> signatures;
    for (size_t i = 0; i < http.sent.size(); ++i)
    {
        nonces.insert(Envelope(i)["nonce"].get<std::string>());
        signatures.insert(Envelope(i)["sig"].get<std::string>());
        // A re-send keeps its own time-out but the default low-speed time.
        EXPECT_EQ(http.sent[i].request.m_timeouts.m_iLowSpeedTime, 10);
    }
    EXPECT_EQ(nonces.size(), 11u);
    EXPECT_EQ(signatures.size(), 11u);
}

TEST_F(BRModuleTest, UnavailableServiceThatRecoversOnTheSeventhAnswerReportsSuccessOnce)
{
    AskTime();
    for (size_t i = 0; i < 6; ++i)
        http.Reply(i, 503, Unavailable());
    ASSERT_EQ(http.sent.size(), 7u);
    http.Reply(6, 200, CScriptedHttp::SignedReply(kKey, "{\"date\":{\"time\":7}}"));
    ASSERT_TRUE(outcome.called);
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_EQ(outcome.response.date.time, 7u);
}

TEST_F(BRModuleTest, DiscardedRequestsDeliverNothing)
{
    AskTime();
    AskTime();
    EXPECT_EQ(Utility()->DiscardActiveRequests(), 2);
    EXPECT_EQ(Utility()->GetActiveRequestCount(), 0u);
    http.Reply(0, 200, CScriptedHttp::SignedReply(kKey, "{\"date\":{\"time\":7}}"));
    http.Reply(1, 404, "");
    EXPECT_FALSE(outcome.called);
}

TEST_F(BRModuleTest, ARequestTheClientDropsLetsGoOfItsCallbackAndDeliversNothing)
{
    AskTime();
    http.Drop(0);
    // Nothing is left alive to discard: the callback object went with the client's record.
    EXPECT_EQ(Utility()->DiscardActiveRequests(), 0);
    EXPECT_FALSE(outcome.called);
}

TEST_F(BRModuleTest, WithoutAClientOrAnAddressTheRequestFailsAtOnceAsANetworkError)
{
    br_set_http_interface(nullptr);
    EXPECT_EQ(AskTime(), 0);
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->m_type, BRERROR_HTTP);
    EXPECT_EQ(outcome.error->m_sReason, "HTTP Error: no HTTP request manager");

    br_set_http_interface(&http);
    BREndpoints::SetSettings(SBREndpointSettings());
    outcome = SOutcome();
    EXPECT_EQ(AskTime(), 0);
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->m_type, BRERROR_HTTP);
    EXPECT_EQ(outcome.error->m_sReason, "HTTP Error: no services address");
    EXPECT_TRUE(http.sent.empty());
    EXPECT_EQ(Utility()->GetActiveRequestCount(), 0u);
}

TEST_F(BRModuleTest, LongTimeOutsReachTheTransfer)
{
    Utility()->Request("/matchmaking/find", "{}", HTTP_POST, nullptr, nullptr, 120, 0, 120);
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].request.m_timeouts.m_iTotalTimeout, 120);
    EXPECT_EQ(http.sent[0].request.m_timeouts.m_iLowSpeedTime, 120);
    Utility()->DiscardActiveRequests();
    http.Reply(0, 404, "");
}

TEST_F(BRModuleTest, SecretsAreNeverLogged)
{
    const CScopedSignIn signIn("SECRETTOKEN", std::string(), 99);
    CCaptureLog log;
    AskTime();
    http.Reply(0, 200, "{\"error\":null,\"data\":\"{}\"}");
    outcome = SOutcome();
    AskTime();
    http.Fail(1, SHttpRequest::ERROR_OTHER, "boom");
    outcome = SOutcome();
    AskTime();
    http.Reply(2, 200, "{\"error\":null,\"data\":\"{}\",\"sig\":\"x\"}");
    EXPECT_FALSE(log.lines.empty());
    for (const std::string& line : log.lines)
    {
        EXPECT_EQ(line.find(kKey), std::string::npos) << line;
        EXPECT_EQ(line.find("SECRETTOKEN"), std::string::npos) << line;
    }
}
