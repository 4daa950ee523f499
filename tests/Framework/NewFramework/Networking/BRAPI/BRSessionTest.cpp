#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRLoginViaSteam.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "tests/Framework/NewFramework/Networking/BRAPI/ScriptedHttp.h"
#include "tests/Framework/NewFramework/Networking/BRAPI/SessionFakes.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedClock.h"

// The session's requests, trees and completion, over a scripted HTTP client and fake providers.
namespace
{
const char kSessionKey[] = "A1B2C3D4E5F60718";
constexpr uint64_t kNowSeconds = 1700000000;
constexpr uint64_t kLaterMs = (kNowSeconds + 3600) * 1000;

struct SReport
{
    BRSessionState state;
    BRError error;
};

std::string LoginData(const std::string& sessionID, const std::string& brapiID)
{
    return nlohmann::json{{"session", {{"sessionID", sessionID}, {"expires", kLaterMs}}},
                          {"user",
                           {{"brapiID", brapiID},
                            {"displayName", "Player"},
                            {"clan", 0},
                            {"country", "ZZ"},
                            {"continent", "ZZ"},
                            {"avatar", 0},
                            {"online", false},
                            {"onlineApp", 0},
                            {"providersAvailable", {"fake"}}}}}
        .dump();
}

std::string UserData(const std::string& brapiID)
{
    nlohmann::json login = nlohmann::json::parse(LoginData("unused", brapiID));
    return nlohmann::json{{"user", login["user"]}}.dump();
}

std::string ServiceError(const std::string& type)
{
    return nlohmann::json{{"error", {{"type", type}, {"details", {{"reason", type + " reason"}, {"fix", "a fix"}}}}}}
        .dump();
}

class BRSessionTest : public ::testing::Test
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
        br_set_file_interface(&files);
        Session()->Initialise(2, 43, kSessionKey, nullptr, BRCLUSTER_LIVE,
                              [this](BRSession*, BRSessionState state, const BRError& error) {
                                  reports.push_back({state, error});
                              });
    }
    void TearDown() override
    {
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        br_set_file_interface(nullptr);
        BREndpoints::SetSettings(SBREndpointSettings());
        CSteamInterface::SetLocalAccountEnabled(false);
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
        CCore::ResetForTests();
    }

    static BRSession* Session() { return BRManager::GetManager()->GetSessionModule(); }
    static BRSessionImpl* Impl() { return Session()->GetImpl(); }

    // A fake provider registered under its service; the session owns it.
    CFakeLoginService* AddProvider(eBRLoginService service, const std::string& tag)
    {
        auto* provider = new CFakeLoginService(service, tag, &deletions);
        Session()->AddServiceInterface(service, provider);
        return provider;
    }

    std::string PathOf(size_t index) const
    {
        const std::string& url = http.sent.at(index).request.m_sURL;
        return url.substr(std::string("https://api.test").size());
    }

    bool TokenFileExists()
    {
        return files.FileExists("org.kesh5.onlineservices/Live/current.session", files.m_documentPolicy);
    }

    CSessionAnalytics analytics;
    CSteamInterface steam; // outlives the session, which TearDown ends
    CManualClock clock{0.0, static_cast<std::time_t>(kNowSeconds)};
    CScopedClock scopedClock{clock};
    CScriptedHttp http;
    OSXFileIO files;
    std::vector<SReport> reports;
    int deletions = 0;
};
} // namespace

TEST_F(BRSessionTest, FreshPlayerIsCreatedAndLoggedInReportingANewUserAndCachingTheToken)
{
    CFakeLoginService* steam = AddProvider(BRLOGIN_STEAM, "steam");
    steam->signedIn = true;
    Session()->LoginUsingService(BRLOGIN_STEAM, false, true, true);
    Session()->Update(0.016f);

    // No token file: the login is tried and finds no account.
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(PathOf(0), "/user/login/steam");
    EXPECT_EQ(http.sent[0].request.m_sCallbackKey, "BR-login-steam");
    EXPECT_EQ(Session()->GetState(), BRSessionStateOpening);
    http.Reply(0, 500, ServiceError("ERR_USER_CANNOT_FIND_ZELK"));
    EXPECT_TRUE(analytics.Named("BRNetworkingError").empty()) << "a missing account is no network error";
    Session()->Update(0.016f);

    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(PathOf(1), "/user/create/steam");
    http.Reply(1, 200, CScriptedHttp::SignedReply(kSessionKey, UserData("u-1")));
    Session()->Update(0.016f);

    ASSERT_EQ(http.sent.size(), 3u);
    EXPECT_EQ(PathOf(2), "/user/login/steam");
    http.Reply(2, 200, CScriptedHttp::SignedReply(kSessionKey, LoginData("s-1", "u-1")));
    Session()->Update(0.016f);

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, BRSessionStateOpenNewUser);
    EXPECT_EQ(reports[0].error.m_sTypeText, "ERR_USER_CANNOT_FIND_ZELK") << "the last error set on the way";
    EXPECT_EQ(Session()->GetState(), BRSessionStateOpen);
    EXPECT_EQ(Session()->GetAccessToken().sessionID, "s-1");
    EXPECT_EQ(Session()->GetUserDetails().brapiID, "u-1");
    EXPECT_EQ(Impl()->GetQueuedTaskCount(), 0u);
    EXPECT_TRUE(TokenFileExists());

    const auto changes = analytics.Named("brSessionStateChange");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].pairs.at("newUser"), "1");
    EXPECT_EQ(changes[0].pairs.at("service"), "steam");
    EXPECT_EQ(changes[0].pairs.at("uiWasShown"), "0");
}

TEST_F(BRSessionTest, CompletionReportsAndStoresTheStateTheTokensGive)
{
    struct SCase
    {
        const char* name;
        const char* heldToken; // empty: the session holds none
        const char* boardToken;
        bool newUser;
        BRSessionState reported;
        BRSessionState stored;
        bool announced;
    };
    const SCase cases[] = {
        {"new session", "", "s-1", false, BRSessionStateOpen, BRSessionStateOpen, true},
        {"new account", "", "s-1", true, BRSessionStateOpenNewUser, BRSessionStateOpen, true},
        {"same token", "s-1", "s-1", false, BRSessionStateNoChange, BRSessionStateOpen, false},
        {"other account", "s-1", "s-2", false, BRSessionStateSwitched, BRSessionStateOpen, true},
        {"other new account", "s-1", "s-2", true, BRSessionStateSwitchedNewUser, BRSessionStateOpen, true},
        {"no token", "s-1", "", false, BRSessionStateClosedLoginFailed, BRSessionStateClosedLoginFailed, false},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        reports.clear();
        analytics.events.clear();
        Session()->StoreAccessToken(row.heldToken[0] ? BRAccessToken(BRMessageSession{row.heldToken, kLaterMs})
                                                     : BRAccessToken());
        BRSessionBlackboard board(Impl(), BRAccessToken(), BRResponseUser{.brapiID = "u-9"}, 2, 43, kSessionKey,
                                  BRCLUSTER_LIVE, {});
        if (row.boardToken[0])
            board.accessToken = BRAccessToken(BRMessageSession{row.boardToken, kLaterMs});
        board.newUser = row.newUser;
        board.sessionLoginService = BRLOGIN_STEAM;
        Impl()->StoreState(&board);

        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].state, row.reported);
        EXPECT_EQ(Session()->GetState(), row.stored);
        EXPECT_EQ(Session()->GetAccessToken().sessionID, row.boardToken);
        EXPECT_EQ(Session()->GetUserDetails().brapiID, "u-9");
        const auto changes = analytics.Named("brSessionStateChange");
        EXPECT_EQ(changes.size(), row.announced ? 1u : 0u);
        if (row.announced && !changes.empty())
        {
            EXPECT_EQ(changes[0].pairs.at("newUser"), row.newUser ? "1" : "0");
        }
    }
}

TEST_F(BRSessionTest, SteamWithoutAClientEndsClosedWithTheAuthenticationFailure)
{
    Session()->AddServiceInterface(BRLOGIN_STEAM, new A_BRLoginViaSteam(&steam, nullptr));
    Session()->Open(false, false, true);
    Session()->Update(0.016f);

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, BRSessionStateClosedLoginFailed);
    EXPECT_EQ(reports[0].error.m_type, BRERROR_CLIENT);
    EXPECT_EQ(reports[0].error.m_sReason, "steam Authentication Failed");
    EXPECT_EQ(reports[0].error.m_sFix, "Please try again.");
    EXPECT_EQ(Session()->GetState(), BRSessionStateClosedLoginFailed);
    EXPECT_TRUE(http.sent.empty());
    EXPECT_TRUE(Session()->GetAccessToken().sessionID.empty());
}

TEST_F(BRSessionTest, ProviderThatNeverAnswersTimesOutAfterFifteenSecondsOfFrames)
{
    CFakeLoginService* steam = AddProvider(BRLOGIN_STEAM, "steam");
    steam->answerAtOnce = false;
    Session()->LoginUsingService(BRLOGIN_STEAM, true, true, true);
    for (int frame = 0; frame < 14 && reports.empty(); ++frame)
        Session()->Update(1.0f);
    EXPECT_TRUE(reports.empty());
    Session()->Update(1.0f);
    Session()->Update(1.0f);

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, BRSessionStateClosedLoginFailed);
    EXPECT_EQ(reports[0].error.m_sTypeText, "AUTH_TIMEOUT");
    EXPECT_EQ(reports[0].error.m_sReason, "Service Authentication Timeout");
    ASSERT_EQ(steam->authenticateCalls.size(), 1u);
    EXPECT_EQ(steam->authenticateCalls[0], BRAUTH_WITH_UI);
    EXPECT_TRUE(steam->GetObservers().empty()) << "the stopped sign-in leaf left the provider";
    steam->Answer(BRLOGINRESULT_SUCCESS);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(BRSessionTest, RefusedCachedTokenIsClearedAndThePlayerSignsInAgain)
{
    CFakeLoginService* steam = AddProvider(BRLOGIN_STEAM, "steam");
    steam->signedIn = true;
    // A first login leaves the token file.
    Session()->LoginUsingService(BRLOGIN_STEAM, false, true, false);
    Session()->Update(0.016f);
    http.Reply(0, 200, CScriptedHttp::SignedReply(kSessionKey, LoginData("old", "u-1")));
    Session()->Update(0.016f);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_TRUE(TokenFileExists());

    // A new run: the cached token is tried and the service no longer knows it.
    BRManager::ResetForTests();
    Session()->Initialise(2, 43, kSessionKey, nullptr, BRCLUSTER_LIVE,
                          [this](BRSession*, BRSessionState state, const BRError& error) {
                              reports.push_back({state, error});
                          });
    steam = AddProvider(BRLOGIN_STEAM, "steam");
    steam->signedIn = true;
    reports.clear();
    Session()->Open(false, false, false);
    Session()->Update(0.016f);
    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(PathOf(1), "/user/current");
    EXPECT_EQ(nlohmann::json::parse(http.sent[1].request.m_sBody)["auth"]["session"], "old");
    http.Reply(1, 500, ServiceError("ERR_NOT_LOGGED_IN"));
    Session()->Update(0.016f);

    ASSERT_EQ(http.sent.size(), 3u);
    EXPECT_EQ(PathOf(2), "/user/login/steam");
    EXPECT_TRUE(nlohmann::json::parse(http.sent[2].request.m_sBody)["auth"]["session"].is_null());
    http.Reply(2, 200, CScriptedHttp::SignedReply(kSessionKey, LoginData("new", "u-1")));
    Session()->Update(0.016f);

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, BRSessionStateOpen);
    EXPECT_EQ(reports[0].error.m_sTypeText, "ERR_NOT_LOGGED_IN");
    EXPECT_EQ(Session()->GetAccessToken().sessionID, "new");
}

TEST_F(BRSessionTest, OpenOnAnOpenSessionReportsOpenAtOnceAndQueuedOpenRequestsAreDropped)
{
    AddProvider(BRLOGIN_STEAM, "steam")->signedIn = true;
    Session()->StoreAccessToken(BRAccessToken(BRMessageSession{"s-1", kLaterMs}));
    Session()->Open(true, true, false);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, BRSessionStateOpen);
    EXPECT_EQ(Impl()->GetQueuedTaskCount(), 0u);

    Session()->LoginUsingService(BRLOGIN_STEAM, false, true, false);
    EXPECT_EQ(Impl()->GetQueuedTaskCount(), 1u);
    Session()->Update(0.016f);
    EXPECT_EQ(Impl()->GetQueuedTaskCount(), 0u);
    EXPECT_EQ(reports.size(), 1u) << "dropped without a report";
    EXPECT_TRUE(http.sent.empty());
}

TEST_F(BRSessionTest, ZelkedProviderRefreshesTheUserAndReportsNoChange)
{
    CFakeLoginService* steam = AddProvider(BRLOGIN_STEAM, "steam");
    steam->signedIn = true;
    Session()->StoreAccessToken(BRAccessToken(BRMessageSession{"s-1", kLaterMs}));
    Session()->ZelkService(BRLOGIN_STEAM, false);
    Session()->Update(0.016f);
    http.Reply(0, 200, CScriptedHttp::SignedReply(kSessionKey, "{}"));
    Session()->Update(0.016f);
    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(PathOf(1), "/user/current");
    http.Reply(1, 200, CScriptedHttp::SignedReply(kSessionKey, UserData("u-2")));
    Session()->Update(0.016f);

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, BRSessionStateNoChange);
    EXPECT_EQ(Session()->GetUserDetails().brapiID, "u-2");
    const auto zelked = analytics.Named("BRAccountZelked");
    ASSERT_EQ(zelked.size(), 1u);
    EXPECT_EQ(zelked[0].pairs.at("loginService"), "steam");
}

TEST_F(BRSessionTest, ZelkOnAnOpenSessionReportsNoChangeEvenWhenTheServiceRefuses)
{
    CFakeLoginService* steam = AddProvider(BRLOGIN_STEAM, "steam");
    steam->signedIn = true;
    Session()->StoreAccessToken(BRAccessToken(BRMessageSession{"s-1", kLaterMs}));
    Session()->ZelkService(BRLOGIN_STEAM, false);
    Session()->Update(0.016f);
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(PathOf(0), "/user/zelk/steam/session");
    EXPECT_EQ(nlohmann::json::parse(http.sent[0].request.m_sBody)["auth"]["session"], "s-1");
    http.Reply(0, 500, ServiceError("ERR_ZELK_IDENTITY_IN_USE"));
    Session()->Update(0.016f);

    EXPECT_EQ(http.sent.size(), 1u) << "a refused zelk ends the tree before the user is fetched";
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, BRSessionStateNoChange);
    EXPECT_EQ(reports[0].error.m_sTypeText, "ERR_ZELK_IDENTITY_IN_USE");
    EXPECT_EQ(Session()->GetState(), BRSessionStateOpen);
    EXPECT_TRUE(analytics.Named("brSessionStateChange").empty());
    EXPECT_FALSE(TokenFileExists()) << "a zelk does not write the token file";
}

TEST_F(BRSessionTest, UninitialisedSessionIgnoresOpenShowAndCloseButRunsLogins)
{
    BRManager::ResetForTests();
    Session()->Initialise(2, 43, "", nullptr, BRCLUSTER_LIVE,
                          [this](BRSession*, BRSessionState state, const BRError& error) {
                              reports.push_back({state, error});
                          });
    AddProvider(BRLOGIN_STEAM, "steam");
    Session()->Open(true, true, false);
    Session()->ShowUI();
    Session()->Close(true);
    EXPECT_EQ(Impl()->GetQueuedTaskCount(), 0u);
    EXPECT_TRUE(reports.empty());

    Session()->LoginUsingService(BRLOGIN_STEAM, false, false, false);
    Session()->Update(0.016f);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, BRSessionStateClosedLoginFailed);
}

TEST_F(BRSessionTest, CloseDropsTheQueueDeletesTheTokenFileAndReportsClosed)
{
    CFakeLoginService* steam = AddProvider(BRLOGIN_STEAM, "steam");
    steam->signedIn = true;
    Session()->LoginUsingService(BRLOGIN_STEAM, false, true, false);
    Session()->Update(0.016f);
    http.Reply(0, 200, CScriptedHttp::SignedReply(kSessionKey, LoginData("s-1", "u-1")));
    Session()->Update(0.016f);
    ASSERT_TRUE(TokenFileExists());

    Session()->LoginUsingService(BRLOGIN_STEAM, false, true, false);
    Session()->ZelkService(BRLOGIN_STEAM, false);
    Session()->Update(0.016f); // the zelk request is in flight
    ASSERT_EQ(http.sent.size(), 2u);
    Session()->Close(true);

    EXPECT_EQ(Impl()->GetQueuedTaskCount(), 0u);
    EXPECT_FALSE(TokenFileExists());
    EXPECT_EQ(Session()->GetState(), BRSessionStateClosed);
    EXPECT_TRUE(Session()->GetAccessToken().sessionID.empty());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].state, BRSessionStateClosed);
    http.Reply(1, 200, CScriptedHttp::SignedReply(kSessionKey, "{}"));
    Session()->Update(0.016f);
    EXPECT_EQ(reports.size(), 2u) << "the reply of a dropped tree changes nothing";
}

TEST_F(BRSessionTest, AdaptorsAnswerTheQueriesInServiceOrder)
{
    CFakeLoginService* steam = AddProvider(BRLOGIN_STEAM, "steam");
    CFakeLoginService* network = AddProvider(BRLOGIN_FACEBOOK, "fb");
    steam->signedIn = true;
    network->signedIn = true;
    network->identifier = "";
    EXPECT_EQ(Session()->GetSupportedInterfaceTags(), "fb,steam");
    EXPECT_EQ(Session()->GetLoggedInInterfaceIDs(), std::vector<std::string>{"steam_77"});
    EXPECT_EQ(Session()->GetLoggedInInterfaceProviders(), std::vector<std::string>{"steam"});
    EXPECT_TRUE(Session()->IsAccountUsingService(BRLOGIN_FACEBOOK));
    EXPECT_FALSE(Session()->IsAccountUsingService(BRLOGIN_APPLE));

    AddProvider(BRLOGIN_STEAM, "steam");
    EXPECT_EQ(deletions, 1) << "the replaced adaptor is deleted";
    Session()->AddServiceInterface(BRLOGIN_STEAM, nullptr);
    EXPECT_EQ(deletions, 1);

    auto* app = new CFakeSDKApp();
    app->viewScale = 2.5f;
    Session()->SetAppInterface(app);
    Session()->SetScreenFocalPoint(100, 50);
    uint16_t x = 0;
    uint16_t y = 0;
    Session()->GetScreenFocalPoint(x, y);
    EXPECT_EQ(x, 250);
    EXPECT_EQ(y, 125);
    EXPECT_EQ(Impl()->GetWebViewWidth(), 2125);
    EXPECT_EQ(Impl()->GetWebViewHeight(), 1062);
}

TEST_F(BRSessionTest, WebLoginOfflineReportsClosedWithoutShowingAPage)
{
    auto* app = new CFakeSDKApp();
    app->online = false;
    Session()->SetAppInterface(app);
    Session()->Open(true, true, false);
    Session()->Update(0.016f);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, BRSessionStateClosedLoginFailed);
    EXPECT_FALSE(reports[0].error.IsValid());
}

TEST_F(BRSessionTest, WebLoginPageThatCannotBeShownEndsClosedByTheView)
{
    Session()->SetAppInterface(new CFakeSDKApp());
    Session()->Open(true, true, false);
    Session()->Update(0.016f);
    Session()->Update(0.016f);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, BRSessionStateClosedLoginFailed);
    EXPECT_EQ(reports[0].error.m_type, BRERROR_WEBVIEW_CLOSED);
    EXPECT_EQ(reports[0].error.m_sFix, "Webview: Manual Close");
    EXPECT_EQ(Impl()->GetQueuedTaskCount(), 0u);
}

TEST_F(BRSessionTest, StateNamesFollowTheirValues)
{
    EXPECT_STREQ(BRSession::BRSessionStateStrings[0], "BRSessionStateOpening");
    EXPECT_STREQ(BRSession::BRSessionStateStrings[5], "BRSessionStateSwitchedNewUser");
    EXPECT_STREQ(BRSession::BRSessionStateStrings[7], "BRSessionStateClosedLoginFailed");
    BRSession::EnableLogging(true);
    EXPECT_TRUE(BRSession::LoggingEnabled());
    BRSession::EnableLogging(false);
    EXPECT_FALSE(BRSession::LoggingEnabled());
}
