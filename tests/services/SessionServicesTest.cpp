// test-labels: threads
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRLoginViaSteam.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSDKApp.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/Http/CurlHttpRequestManager.h"
#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "ServicesDouble.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/ScopedEnv.h"

// The session's Steam road against the local services double, with the Steam stand-in's local
// account, as ./run sets it up.
namespace
{
const char kKey[] = "0123456789ABCDEF"; // the placeholder key both sides default to
const char kTokenFile[] = "org.kesh5.onlineservices/Live/current.session";

// An application that is online, with a screen for the login page.
class COnlineApp : public I_BRSDKApp
{
public:
    bool IsOnline() const override { return true; }
    int GetScreenW() const override { return 1024; }
    int GetScreenH() const override { return 768; }
    float GetViewScale() const override { return 1.0f; }
    std::string GetLanguageCode() const override { return "en"; }
    int GetVersionCode() const override { return 10203; }
    int GetAgeGate() const override { return -1; }
};

struct SReport
{
    BRSessionState state;
    BRError error;
};

class SessionServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        BRManager::ResetForTests();
        ASSERT_TRUE(services.Start());
        http = std::make_unique<CCurlHttpRequestManager>();
        http->SetUserAgent("kesh5-osx-10203");
        br_set_http_interface(http.get());
        br_set_file_interface(&files);
    }
    void TearDown() override
    {
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        br_set_file_interface(nullptr);
        http.reset();
        BREndpoints::SetSettings(SBREndpointSettings());
        CSteamInterface::SetLocalAccountEnabled(false);
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
        CCore::ResetForTests();
    }

    // What the game does at start: the settings ./run passes (read from the environment in the
    // test below, which sends nothing), then a new session with Steam.
    void StartGame(bool localDouble)
    {
        SServicesSettings settings;
        settings.url = services.BaseUrl();
        settings.localDouble = localDouble;
        settings.Apply();
        BRManager::ResetForTests();
        reports.clear();
        BRManager::GetManager()->Initialise(2, 43, kKey, BRCLUSTER_LIVE, &files, nullptr, nullptr, "osx",
                                            [this](BRSession*, BRSessionState state, const BRError& error) {
                                                reports.push_back({state, error});
                                            });
        Session()->AddServiceInterface(BRLOGIN_STEAM, new A_BRLoginViaSteam(&steam, nullptr));
        Session()->SetAppInterface(new COnlineApp); // the session owns it
    }

    // Frames until the session has reported.
    bool RunUntilReported()
    {
        return StepUntil(
            [this]
            {
                http->Process();
                BRManager::GetManager()->Update(0.016f);
            },
            [this] { return !reports.empty(); });
    }

    std::vector<std::string> Paths()
    {
        std::vector<std::string> paths;
        for (const nlohmann::json& seen : services.Requests())
            paths.push_back(seen["path"]);
        return paths;
    }

    static BRSession* Session() { return BRManager::GetManager()->GetSessionModule(); }

    CServicesDouble services;
    std::unique_ptr<CCurlHttpRequestManager> http;
    OSXFileIO files;
    CSteamInterface steam; // outlives the session's adaptor
    std::vector<SReport> reports;
};
} // namespace

TEST_F(SessionServicesTest, FreshPlayerIsCreatedAndTheNextStartOpensFromTheTokenCache)
{
    StartGame(true);
    Session()->LoginUsingService(BRLOGIN_STEAM, false, true, true);
    ASSERT_TRUE(RunUntilReported());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, BRSessionStateOpenNewUser);
    EXPECT_EQ(reports[0].error.m_type, BRERROR_SERVICE);
    EXPECT_EQ(reports[0].error.m_sTypeText, "ERR_USER_CANNOT_FIND_ZELK") << "the first login found no account";
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/user/login/steam", "/user/create/steam", "/user/login/steam"}));
    EXPECT_EQ(Session()->GetState(), BRSessionStateOpen);
    const std::string brapiID = Session()->GetUserDetails().brapiID;
    EXPECT_FALSE(brapiID.empty());
    EXPECT_EQ(Session()->GetUserDetails().displayName, steam.GetLocalPlayerInfo().personaName);
    EXPECT_TRUE(files.FileExists(kTokenFile, files.m_documentPolicy));

    // The second start: the cached token opens the session, and the service still knows it.
    StartGame(true);
    Session()->Open(false, false, true);
    ASSERT_TRUE(RunUntilReported());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, BRSessionStateOpen);
    EXPECT_FALSE(reports[0].error.IsValid());
    EXPECT_EQ(Session()->GetUserDetails().brapiID, brapiID);
    EXPECT_EQ(Paths().back(), "/user/current");
    EXPECT_EQ(Paths().size(), 4u);
}

TEST_F(SessionServicesTest, TheSignInPromptsOpenCreatesANewPlayersAccountWithoutAFailedLoginFirst)
{
    // The advertising sign-in prompt's open: a cached session, else an account made for the
    // Steam identity and logged into; no login is tried first, so no "not found" error is left.
    StartGame(true);
    Session()->Open(false, true, true);
    ASSERT_TRUE(RunUntilReported());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, BRSessionStateOpenNewUser);
    EXPECT_FALSE(reports[0].error.IsValid()) << reports[0].error.m_sTypeText;
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/user/create/steam", "/user/login/steam"}));
    EXPECT_EQ(Session()->GetState(), BRSessionStateOpen);
    EXPECT_TRUE(files.FileExists(kTokenFile, files.m_documentPolicy));

    // The same open on the next start finds the cached session and makes nothing.
    StartGame(true);
    Session()->Open(false, true, true);
    ASSERT_TRUE(RunUntilReported());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, BRSessionStateOpen);
    EXPECT_EQ(Paths().back(), "/user/current");
    EXPECT_EQ(Paths().size(), 3u);
}

TEST_F(SessionServicesTest, DoubleThatForgotItsUsersRefusesTheCachedTokenAndTheTreesRecover)
{
    StartGame(true);
    Session()->LoginUsingService(BRLOGIN_STEAM, false, true, true);
    ASSERT_TRUE(RunUntilReported());
    const std::string firstSession = Session()->GetAccessToken().sessionID;
    const std::string firstUser = Session()->GetUserDetails().brapiID;

    services.Stop();
    ASSERT_TRUE(services.Start());
    StartGame(true);
    Session()->LoginUsingService(BRLOGIN_STEAM, false, true, true);
    ASSERT_TRUE(RunUntilReported());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, BRSessionStateOpenNewUser);
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/user/current", "/user/login/steam", "/user/create/steam",
                                                 "/user/login/steam"}));
    EXPECT_NE(Session()->GetAccessToken().sessionID, firstSession);
    EXPECT_NE(Session()->GetUserDetails().brapiID, firstUser);
}

TEST_F(SessionServicesTest, WithoutASteamClientTheStartEndsClosedAndNothingIsSent)
{
    StartGame(false);
    Session()->Open(false, false, true);
    ASSERT_TRUE(RunUntilReported());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, BRSessionStateClosedLoginFailed);
    EXPECT_EQ(reports[0].error.m_sReason, "steam Authentication Failed");
    EXPECT_EQ(reports[0].error.m_sFix, "Please try again.");
    EXPECT_TRUE(Paths().empty());
}

TEST_F(SessionServicesTest, LocalAccountNeedsThePlainLoopbackAddressOfTheDouble)
{
    struct SCase
    {
        const char* url;
        bool local;
    };
    const SCase cases[] = {
        {"http://127.0.0.1:4000", true},
        {"http://localhost:4000/", true},
        {"http://[::1]:4000", true},
        {"https://127.0.0.1:4000", false},
        {"http://127.0.0.1.evil.example", false},
        {"http://user@127.0.0.1:4000", false},
        {"http://10.0.0.1:4000", false},
        {"", false},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.url);
        CScopedEnv url("KESH5_SERVICES_URL", row.url);
        CScopedEnv local("KESH5_SERVICES_LOCAL", "1");
        const SServicesSettings settings = SServicesSettings::FromEnvironment();
        EXPECT_EQ(settings.localDouble, row.local);
        settings.Apply();
        EXPECT_EQ(steam.GetUserAuthenticated(), row.local);
    }
    CScopedEnv url("KESH5_SERVICES_URL", "http://127.0.0.1:4000/");
    CScopedEnv local("KESH5_SERVICES_LOCAL", "0");
    const SServicesSettings settings = SServicesSettings::FromEnvironment();
    EXPECT_FALSE(settings.localDouble);
    settings.Apply();
    EXPECT_EQ(BREndpoints::GetBase(BRCLUSTER_LIVE), "http://127.0.0.1:4000");
}

TEST_F(SessionServicesTest, TheLoginPageSignsTheLocalAccountInAndTheNextStartOpensFromTheTokenCache)
{
    // The menu's cloud button: the login page, whose one provider here is the local account.
    StartGame(true);
    Session()->Open(false, false, true);
    ASSERT_TRUE(RunUntilReported());
    ASSERT_EQ(reports[0].state, BRSessionStateClosedLoginFailed) << "the start signs no one in";
    reports.clear();
    Session()->Open(true, true, false);
    ASSERT_TRUE(RunUntilReported());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, BRSessionStateOpenNewUser);
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/user/login/steam", "/user/create/steam", "/user/login/steam"}));
    EXPECT_EQ(Session()->GetState(), BRSessionStateOpen);
    EXPECT_EQ(Session()->GetUserDetails().displayName, steam.GetLocalPlayerInfo().personaName);
    EXPECT_TRUE(files.FileExists(kTokenFile, files.m_documentPolicy));
    const std::string brapiID = Session()->GetUserDetails().brapiID;

    // The next start opens from the token file, with no new login.
    StartGame(true);
    Session()->Open(false, false, true);
    ASSERT_TRUE(RunUntilReported());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, BRSessionStateOpen);
    EXPECT_EQ(Session()->GetUserDetails().brapiID, brapiID);
    EXPECT_EQ(Paths().size(), 4u);
    EXPECT_EQ(Paths().back(), "/user/current");
}

TEST_F(SessionServicesTest, WithoutTheLocalAccountTheLoginPageClosesAndNothingIsSent)
{
    StartGame(false);
    Session()->Open(true, true, false);
    ASSERT_TRUE(RunUntilReported());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, BRSessionStateClosedLoginFailed);
    EXPECT_EQ(reports[0].error.m_type, BRERROR_WEBVIEW_CLOSED);
    EXPECT_TRUE(Paths().empty());
}
