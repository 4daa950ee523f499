#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/WebView/BRLoginQuery.h"
#include "Framework/NewFramework/Networking/BRAPI/WebView/BRLoginWebView_Steam.h"
#include "Framework/NewFramework/Networking/BRAPI/WebView/BRLoginWebviewListener.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "Framework/NewFramework/Platform/Steam/SteamWebview.h"

// The Steam web view on a machine without a Steam browser: pages close at once, except the local
// services double's login page while the local account stands in for the Steam user, which is
// played: it loads and asks for the Steam login, as its one button would.
namespace
{
class CPageNotices : public I_BRLoginWebviewListener
{
public:
    void WebView_ManualClose() override { notices.push_back("close"); }
    void WebView_DidLoad() override { notices.push_back("loaded"); }
    void WebView_LoginFailed() override { notices.push_back("failed"); }
    void WebView_LoginSucceeded(const std::string&, bool, const std::string&) override { notices.push_back("login"); }
    void WebView_UpdateUser(const std::string&) override { notices.push_back("user"); }
    void WebView_ServiceActionRequested(const eBRLoginService& service, const eBRServiceAction& action) override
    {
        notices.push_back("action " + GetLoginServiceStringFromEnum(service) + " " +
                          GetServiceActionStringFromEnum(action));
    }

    std::vector<std::string> notices;
};

class SteamWebviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SBREndpointSettings settings;
        settings.apiBase[BRCLUSTER_LIVE] = "http://127.0.0.1:8080";
        BREndpoints::SetSettings(settings);
        m_View.AddListener(&m_Notices);
    }
    void TearDown() override
    {
        m_View.RemoveListener(&m_Notices);
        CSteamInterface::SetLocalAccountEnabled(false);
        BREndpoints::SetSettings(SBREndpointSettings());
        CLogging::DestroySingleton();
    }

    // Shows the address and runs a few frames of the view.
    void ShowAndRun(const std::string& url, int frames = 3)
    {
        m_View.ShowWithQuery(C_BRLoginQuery(url), 0, 0, 640, 480);
        Run(frames);
    }
    void Run(int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
            m_View.Update(1.0f / 60.0f);
    }

    C_BRLoginWebView_Steam m_View{2, 43, "KEY", BRAccessToken(), BRResponseUser(), {}};
    CPageNotices m_Notices;
};

TEST_F(SteamWebviewTest, OnlyTheDoublesLoginPageIsPlayedAndOnlyWithTheLocalAccount)
{
    struct SCase
    {
        const char* what;
        bool localAccount;
        std::string url;
        std::vector<std::string> notices;
    };
    const std::vector<SCase> cases = {
        {"the login page with the local account",
         true,
         BREndpoints::GetLoginWebView(BRCLUSTER_LIVE) + "?platform=steam",
         {"loaded", "action steam login"}},
        {"the login page without a query",
         true,
         BREndpoints::GetLoginWebView(BRCLUSTER_LIVE),
         {"loaded", "action steam login"}},
        {"the login page without the local account",
         false,
         BREndpoints::GetLoginWebView(BRCLUSTER_LIVE) + "?platform=steam",
         {"close"}},
        {"the account page", true, BREndpoints::GetProfileWebView(BRCLUSTER_LIVE), {"close"}},
        {"a login page of another site", true, "http://elsewhere.example/sdk/?platform=steam", {"close"}},
        {"a page below the login page", true, BREndpoints::GetLoginWebView(BRCLUSTER_LIVE) + "terms.html", {"close"}},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        CSteamInterface::SetLocalAccountEnabled(test.localAccount);
        m_Notices.notices.clear();
        ShowAndRun(test.url);
        EXPECT_EQ(m_Notices.notices, test.notices);
    }
}

TEST_F(SteamWebviewTest, ThePlayedLoginPageAsksOnceAndClosesOnTheErrorShownOnIt)
{
    CSteamInterface::SetLocalAccountEnabled(true);
    ShowAndRun(BREndpoints::GetLoginWebView(BRCLUSTER_LIVE) + "?platform=steam", 10);
    ASSERT_EQ(m_Notices.notices, (std::vector<std::string>{"loaded", "action steam login"}));

    // Other scripts (the page's set-up) change nothing; the login's error ends the page.
    m_View.InjectJavascript("$.api.app.setCurrentProviders( [ ] );");
    Run(3);
    EXPECT_EQ(m_Notices.notices.size(), 2u);
    m_View.InjectJavascript("$.api.user.login.showToolTipWithText(\"#steam\", \"No account\", \"\");");
    Run(1);
    EXPECT_EQ(m_Notices.notices, (std::vector<std::string>{"loaded", "action steam login", "close"}));
}
} // namespace
