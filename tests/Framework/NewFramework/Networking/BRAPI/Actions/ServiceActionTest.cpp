#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/AuthenticateService.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/CheckErrorType.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/CheckLoginServiceType.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/CheckOnline.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/GetUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/IsServiceAuthenticated.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/ServiceAction.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "tests/Framework/NewFramework/Networking/BRAPI/ScriptedHttp.h"
#include "tests/Framework/NewFramework/Networking/BRAPI/SessionFakes.h"
#include "tests/Support/ScopedClock.h"

// The session's request and provider leaves, each on its own over a session blackboard.
namespace
{
const char kKey[] = "A1B2C3D4E5F60718";

class ServiceActionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        REZodedudad::Instance()->Add(&analytics, "test", CVersion(1, 0, 0), true);
        REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::Framework);
        BRManager::ResetForTests();
        BRSignature::ResetNonceCounterForTests();
        SBREndpointSettings settings;
        settings.apiBase[BRCLUSTER_LIVE] = "https://api.test";
        BREndpoints::SetSettings(settings);
        br_set_http_interface(&http);
        steam = new CFakeLoginService(BRLOGIN_STEAM, "steam");
        steam->signedIn = true;
        Session()->AddServiceInterface(BRLOGIN_STEAM, steam);
        board = std::make_unique<BRSessionBlackboard>(Session()->GetImpl(), BRAccessToken(), BRResponseUser(), 2, 43,
                                                      kKey, BRCLUSTER_LIVE, std::vector<std::string>());
    }
    void TearDown() override
    {
        board.reset();
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        BREndpoints::SetSettings(SBREndpointSettings());
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
        CCore::ResetForTests();
    }

    static BRSession* Session() { return BRManager::GetManager()->GetSessionModule(); }

    CSessionAnalytics analytics;
    CManualClock clock{0.0, 1700000000};
    CScopedClock scopedClock{clock};
    CScriptedHttp http;
    CFakeLoginService* steam = nullptr; // owned by the session
    std::unique_ptr<BRSessionBlackboard> board;
};

std::string UserReply(const std::string& brapiID)
{
    return "{\"user\":{\"avatar\":0,\"brapiID\":\"" + brapiID +
           "\",\"clan\":0,\"continent\":\"ZZ\",\"country\":\"ZZ\",\"displayName\":\"P\",\"online\":false,"
           "\"onlineApp\":0,\"providersAvailable\":[\"steam\",\"steam_77\"]}}";
}
} // namespace

TEST_F(ServiceActionTest, SignedRequestCarriesTheBlackboardsIdentityAndAVerifiedReplyIsParsedOnce)
{
    board->accessToken = BRAccessToken(BRMessageSession{"tok", 99});
    BA_GetUser leaf;
    leaf.Start(board.get());
    ASSERT_EQ(http.sent.size(), 1u);
    const SHttpRequest& request = http.sent[0].request;
    EXPECT_EQ(request.m_sURL, "https://api.test/user/current");
    EXPECT_EQ(request.m_sCallbackKey, "BR-User");
    EXPECT_EQ(request.m_timeouts.m_iTotalTimeout, 15);
    EXPECT_EQ(request.m_timeouts.m_iConnectTimeout, 15);
    const nlohmann::json envelope = nlohmann::json::parse(request.m_sBody);
    EXPECT_EQ(envelope["data"], "{}");
    EXPECT_EQ(envelope["auth"]["session"], "tok");
    EXPECT_EQ(envelope["auth"]["appID"], 2);
    EXPECT_EQ(envelope["sig"], string_to_md5("tok" + std::string(kKey) + "{}" + envelope["nonce"].get<std::string>()));

    http.Reply(0, 200, CScriptedHttp::SignedReply(kKey, UserReply("u-5")));
    EXPECT_EQ(leaf.GetStatus(), BehaviourTree::Success);
    EXPECT_EQ(board->user.brapiID, "u-5");
    EXPECT_EQ(board->user.providersAvailable, std::vector<std::string>{"steam"});
}

TEST_F(ServiceActionTest, ReplyOutcomesBecomeTheBlackboardsError)
{
    struct SCase
    {
        const char* name;
        int status;
        std::string body;
        BRErrorType type;
        const char* typeText;
        const char* reason;
        const char* fix;
        int code;
        const char* event; // the "type" of the analytics event, or empty for none
    };
    const std::string wrongSignature = "{\"error\":null,\"data\":\"{}\",\"sig\":\"00\"}";
    const std::string serviceError =
        "{\"error\":{\"type\":\"ERR_X\",\"details\":{\"reason\":\"why\",\"fix\":\"how\"}}}";
    const SCase cases[] = {
        {"wrong signature", 200, wrongSignature, BRERROR_SIGNATURE, "", "Security Error",
         "Couldn't verify response signature", -1, "HTTP:Security"},
        {"service error in a complete reply", 200, serviceError, BRERROR_SERVICE, "ERR_X", "why", "how", -1,
         "HTTP:Zelk"},
        {"unreadable reply", 200, "not json", BRERROR_SERVICE, "", "", "", -1, "HTTP:Parse"},
        {"status 503 naming an error", 503, serviceError, BRERROR_SERVICE, "ERR_X", "why", "how", 503, "HTTP:Zelk"},
        {"status 404", 404, "", BRERROR_HTTP, "", "Http Error", "No error", 404, "HTTP:Request"},
        {"data that is no user", 200, CScriptedHttp::SignedReply(kKey, "{}"), BRERROR_PARSE, "",
         "Http Response parse error", "Failed to parse BRResponseUserCurrent", -1, "HTTP:Parse"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const SCase& row = cases[i];
        SCOPED_TRACE(row.name);
        analytics.events.clear();
        BA_GetUser leaf;
        leaf.Start(board.get());
        http.Reply(i, row.status, row.body);
        EXPECT_EQ(leaf.GetStatus(), BehaviourTree::Failure);
        EXPECT_EQ(board->m_error.m_type, row.type);
        EXPECT_EQ(board->m_error.m_sTypeText, row.typeText);
        EXPECT_EQ(board->m_error.m_sReason, row.reason);
        EXPECT_EQ(board->m_error.m_sFix, row.fix);
        EXPECT_EQ(board->m_error.m_iCode, row.code);
        const auto events = analytics.Named("BRNetworkingError");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].pairs.at("type"), row.event);
    }
}

TEST_F(ServiceActionTest, UnreachableHostFailsWithoutAnAnalyticsEvent)
{
    BA_GetUser leaf;
    leaf.Start(board.get());
    http.Fail(0, SHttpRequest::ERROR_CONNECT_FAILED, "Couldn't connect to server");
    EXPECT_EQ(leaf.GetStatus(), BehaviourTree::Failure);
    EXPECT_EQ(board->m_error.m_type, BRERROR_HTTP);
    EXPECT_EQ(board->m_error.m_sReason, "Http Error");
    EXPECT_EQ(board->m_error.m_iCode, 0);
    EXPECT_TRUE(analytics.Named("BRNetworkingError").empty());
}

TEST_F(ServiceActionTest, RepliesAfterStopOrForAnotherKeyAreIgnored)
{
    BA_GetUser stopped;
    stopped.Start(board.get());
    stopped.Stop(board.get());
    http.Reply(0, 200, CScriptedHttp::SignedReply(kKey, UserReply("late")));
    EXPECT_EQ(stopped.GetStatus(), BehaviourTree::NotRunning);
    EXPECT_TRUE(board->user.brapiID.empty());

    BA_GetUser waiting;
    waiting.Start(board.get());
    http.sent[1].request.m_sCallbackKey = "BR-Other";
    http.Reply(1, 200, CScriptedHttp::SignedReply(kKey, UserReply("other")));
    EXPECT_EQ(waiting.GetStatus(), BehaviourTree::Running);
    EXPECT_TRUE(board->user.brapiID.empty());
}

TEST_F(ServiceActionTest, NothingToSendWithFailsAtOnce)
{
    br_set_http_interface(nullptr);
    BA_GetUser leaf;
    leaf.Start(board.get());
    EXPECT_EQ(leaf.GetStatus(), BehaviourTree::Failure);
    EXPECT_EQ(board->m_error.m_type, BRERROR_HTTP);
    EXPECT_EQ(board->m_error.m_sFix, "Couldn't send Http request");
    EXPECT_EQ(board->GetLog().back(), "Failed sending message to https://api.test/user/current");
}

TEST_F(ServiceActionTest, ServiceActionStoresWhatEachActionGives)
{
    BA_ServiceAction create(BRLOGIN_STEAM, BRACTION_CREATE);
    create.Start(board.get());
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].request.m_sURL, "https://api.test/user/create/steam");
    EXPECT_EQ(nlohmann::json::parse(http.sent[0].request.m_sBody)["data"], "{\"action\":1}");
    http.Reply(0, 200, CScriptedHttp::SignedReply(kKey, UserReply("u-1")));
    EXPECT_EQ(create.GetStatus(), BehaviourTree::Success);
    EXPECT_TRUE(board->newUser);
    EXPECT_EQ(board->user.brapiID, "u-1");
    EXPECT_FALSE(board->accessToken.IsHeld()) << "a create gives no token";
    EXPECT_EQ(board->GetLog().back(), "steam create succeeded.");

    // -2 for both: the page's request on the blackboard decides.
    board->currentLoginService = BRLOGIN_STEAM;
    board->currentServiceAction = BRACTION_LOGIN;
    BA_ServiceAction login(BRLOGIN_IN_BLACKBOARD, BRACTION_IN_BLACKBOARD);
    login.Start(board.get());
    EXPECT_EQ(http.sent[1].request.m_sCallbackKey, "BR-login-steam");
    http.Reply(1, 200,
               CScriptedHttp::SignedReply(kKey, "{\"session\":{\"expires\":99,\"sessionID\":\"s-1\"}," +
                                                    UserReply("u-1").substr(1)));
    EXPECT_EQ(login.GetStatus(), BehaviourTree::Success);
    EXPECT_EQ(board->accessToken.sessionID, "s-1");
    EXPECT_EQ(board->sessionLoginService, BRLOGIN_STEAM);
}

TEST_F(ServiceActionTest, ProviderLeavesNeedAnAdaptorAndASignedInUser)
{
    BA_ServiceAction noAdaptor(BRLOGIN_APPLE, BRACTION_LOGIN);
    noAdaptor.Start(board.get());
    EXPECT_EQ(noAdaptor.GetStatus(), BehaviourTree::Failure);
    EXPECT_EQ(board->m_error.m_type, BRERROR_NOT_SET_UP);
    EXPECT_EQ(board->m_error.m_sFix, "The App isn't set up to use apple");

    board->m_error = BRError();
    steam->signedIn = false;
    BA_ServiceAction nobody(BRLOGIN_STEAM, BRACTION_LOGIN);
    nobody.Start(board.get());
    EXPECT_EQ(nobody.GetStatus(), BehaviourTree::Failure);
    EXPECT_FALSE(board->m_error.IsValid()) << "the error is left as it was";
    EXPECT_EQ(board->GetLog().back(), "Couldn't proceed, user is not logged in to steam");
    EXPECT_TRUE(http.sent.empty());

    BA_IsServiceAuthenticated check(BRLOGIN_STEAM);
    check.Start(board.get());
    EXPECT_EQ(check.GetStatus(), BehaviourTree::Failure);
    EXPECT_EQ(board->GetLog().back(), "Checking steam is Authenticated.. False");
}

TEST_F(ServiceActionTest, AuthenticationLeafFollowsTheProvidersAnswer)
{
    steam->signedIn = false;
    steam->answerAtOnce = false;
    BA_AuthenticateService leaf(BRLOGIN_STEAM, BRAUTH_WITH_UI);
    leaf.Start(board.get());
    EXPECT_EQ(leaf.GetStatus(), BehaviourTree::Running);
    EXPECT_FALSE(board->manualCloseAllowed);
    steam->Answer(static_cast<eBRServiceLoginResult>(5));
    EXPECT_EQ(leaf.GetStatus(), BehaviourTree::Running) << "an unknown answer keeps it waiting";
    steam->Answer(BRLOGINRESULT_FAILED);
    EXPECT_EQ(leaf.GetStatus(), BehaviourTree::Failure);
    EXPECT_EQ(board->m_error.m_type, BRERROR_CLIENT);
    EXPECT_EQ(board->m_error.m_sReason, "steam Authentication Failed");
    EXPECT_EQ(board->m_error.m_sFix, "Please try again.");
    leaf.Stop(board.get());
    EXPECT_TRUE(board->manualCloseAllowed);
    EXPECT_TRUE(steam->GetObservers().empty());

    steam->signedIn = true;
    BA_AuthenticateService already(BRLOGIN_STEAM, BRAUTH_NO_UI);
    already.Start(board.get());
    EXPECT_EQ(already.GetStatus(), BehaviourTree::Success);
    EXPECT_EQ(steam->authenticateCalls.size(), 1u) << "a signed-in provider is not asked again";
}

TEST_F(ServiceActionTest, ConditionLeavesTestTheBlackboard)
{
    BA_CheckErrorType notLoggedIn("ERR_NOT_LOGGED_IN");
    notLoggedIn.Start(board.get());
    EXPECT_EQ(notLoggedIn.GetStatus(), BehaviourTree::Failure);
    EXPECT_EQ(board->GetLog().back(), "Checking error type == ERR_NOT_LOGGED_IN.. False");
    board->m_error.m_sTypeText = "ERR_NOT_LOGGED_IN";
    notLoggedIn.Start(board.get());
    EXPECT_EQ(notLoggedIn.GetStatus(), BehaviourTree::Success);

    BA_CheckLoginServiceType invalid(BRLOGIN_INVALID);
    invalid.Start(board.get());
    EXPECT_EQ(invalid.GetStatus(), BehaviourTree::Success);
    board->currentLoginService = BRLOGIN_STEAM;
    invalid.Start(board.get());
    EXPECT_EQ(invalid.GetStatus(), BehaviourTree::Failure);
    EXPECT_EQ(board->GetLog().back(), "Checking service type == INVALID... False");

    BA_CheckOnline noApp(nullptr);
    noApp.Start(board.get());
    EXPECT_EQ(noApp.GetStatus(), BehaviourTree::Failure);
    EXPECT_EQ(board->GetLog().back(), "Checking if app is online: False");
    CFakeSDKApp app;
    BA_CheckOnline online(&app);
    online.Start(board.get());
    EXPECT_EQ(online.GetStatus(), BehaviourTree::Success);
}
