#include <gtest/gtest.h>

#include <functional>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/WebView/BRLoginQuery.h"
#include "Framework/NewFramework/Networking/BRAPI/WebView/BRLoginWebView.h"
#include "Framework/NewFramework/Networking/BRAPI/WebView/BRLoginWebView_Steam.h"
#include "Framework/NewFramework/Networking/BRAPI/WebView/BRLoginWebviewListener.h"

// The bridge between the login page and the session: the page's messages and the scripts it gets.
namespace
{
// A bridge that keeps the scripts it would run.
class CRecordingWebView : public C_BRLoginWebView
{
public:
    using C_BRLoginWebView::C_BRLoginWebView;

    bool ShowWithQuery(const C_BRLoginQuery& query, uint16_t, uint16_t, uint16_t, uint16_t) override
    {
        m_sPageUrl = query.GetText();
        return true;
    }
    void Show() override { ++shows; }
    void Hide() override {}
    void InjectJavascript(const std::string& script) override { scripts.push_back(script); }

    std::vector<std::string> scripts;
    int shows = 0;
};

class CNoticeRecorder : public I_BRLoginWebviewListener
{
public:
    void WebView_ManualClose() override { Note("close"); }
    void WebView_DidLoad() override { Note("loaded"); }
    void WebView_LoginFailed() override { Note("failed"); }
    void WebView_LoginSucceeded(const std::string& data, bool isNew, const std::string&) override
    {
        Note("login " + data + (isNew ? " new" : " existing"));
    }
    void WebView_UpdateUser(const std::string& data) override { Note("user " + data); }
    void WebView_ServiceActionRequested(const eBRLoginService& service, const eBRServiceAction& action) override
    {
        Note("action " + GetLoginServiceStringFromEnum(service) + " " + GetServiceActionStringFromEnum(action));
    }

    void Note(const std::string& text)
    {
        notices.push_back(text);
        if (onNotice)
            onNotice();
    }

    std::vector<std::string> notices;
    std::function<void()> onNotice;
};

class BRLoginWebViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SBREndpointSettings settings;
        settings.apiBase[BRCLUSTER_LIVE] = "https://accounts.example";
        settings.apiBase[BRCLUSTER_DEV_1] = "http://127.0.0.1:8080";
        BREndpoints::SetSettings(settings);
    }
    void TearDown() override
    {
        BREndpoints::SetSettings(SBREndpointSettings());
        CLogging::DestroySingleton();
    }

    CRecordingWebView MakeView(BRAccessToken token = BRAccessToken())
    {
        BRResponseUser user;
        user.brapiID = "u-1";
        user.displayName = "O\"Brien</script>";
        return CRecordingWebView(2, 43, "KEY\"1", token, user, {"steam_77"});
    }
};
} // namespace

TEST_F(BRLoginWebViewTest, PageMessagesBecomeNotices)
{
    struct SCase
    {
        const char* url;
        bool mayLoad;
        std::vector<std::string> notices;
    };
    const SCase cases[] = {
        {"http://login?provider=steam", false, {"action steam login"}},
        {"http://login?provider=fb", false, {"failed"}},
        {"http://login?data=QUJD&new=true", false, {"login QUJD new"}},
        {"http://login?data=QUJD&new=TRUE", false, {"login QUJD existing"}},
        {"http://login", false, {"failed"}},
        {"http://zelking?provider=steam", false, {"action steam zelk"}},
        {"http://zelking", false, {"failed"}},
        {"http://zelked?data=QQ", false, {"user QQ"}},
        {"http://user/update?data=QQ", false, {"user QQ", "close"}},
        {"http://user/update", false, {"failed"}},
        {"http://restored", false, {}},
        {"http://close", false, {"close"}},
        {"https://accounts.example/sdk/index.html?x=http://login?provider=steam", true, {}},
        {"https://elsewhere.example/page", true, {}},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.url);
        CRecordingWebView view = MakeView();
        CNoticeRecorder listener;
        view.AddListener(&listener);
        EXPECT_EQ(view.UrlRequested(row.url), row.mayLoad);
        EXPECT_EQ(listener.notices, row.notices);
    }
}

TEST_F(BRLoginWebViewTest, LoadedPageIsSetUpWithEncodedTextsAndTheKeyOnlyOnTheSecureSite)
{
    CRecordingWebView view = MakeView(BRAccessToken(BRMessageSession{"s\"1", 99}));
    view.ShowWithQuery(C_BRLoginQuery(BREndpoints::GetLoginWebView(BRCLUSTER_LIVE)), 0, 0, 10, 10);
    EXPECT_FALSE(view.UrlRequested("http://loaded"));
    EXPECT_EQ(view.shows, 1);
    ASSERT_EQ(view.scripts.size(), 6u);
    EXPECT_EQ(view.scripts[0], "$.api.app.setAppInfo( [ 2 , 43 , \"KEY\\\"1\" ] );");
    EXPECT_EQ(view.scripts[1], "$.api.app.setCurrentProviders( [ \"steam_77\" ] );");
    EXPECT_EQ(view.scripts[2], "$.api.app.userDetailsBackup(\"u-1\", \"O\\\"Brien</script>\");");
    EXPECT_EQ(view.scripts[3], "$.api.app.setSession( \"s\\\"1\" );");
    EXPECT_EQ(view.scripts[4], "$.api.user.login.sessionIsAvailable();");
    EXPECT_EQ(view.scripts[5], "$.api.user.update.sessionIsAvailable();");

    // A page that is not the HTTPS login site gets no key and no session.
    CRecordingWebView plain = MakeView();
    plain.ShowWithQuery(C_BRLoginQuery(BREndpoints::GetLoginWebView(BRCLUSTER_DEV_1)), 0, 0, 10, 10);
    plain.UrlRequested("http://loaded");
    ASSERT_EQ(plain.scripts.size(), 2u);
    EXPECT_EQ(plain.scripts[0], "$.api.app.setAppInfo( [ 2 , 43 , \"\" ] );");
}

TEST_F(BRLoginWebViewTest, LinksAreJudgedByTheirParsedHostAndScheme)
{
    EXPECT_TRUE(C_BRLoginWebView::IsLoginSitePage("https://accounts.example/sdk/"));
    EXPECT_TRUE(C_BRLoginWebView::IsLoginSitePage("https://ACCOUNTS.example:443/sdk/profile.html"));
    EXPECT_FALSE(C_BRLoginWebView::IsLoginSitePage("https://evil.example/https://accounts.example/sdk/"));
    EXPECT_FALSE(C_BRLoginWebView::IsLoginSitePage("https://accounts.example.evil.example/sdk/"));
    EXPECT_FALSE(C_BRLoginWebView::IsLoginSitePage("https://user@evil.example/sdk/?accounts.example"));
    EXPECT_FALSE(C_BRLoginWebView::IsLoginSitePage("http://accounts.example/sdk/")) << "the site's own scheme only";
    EXPECT_FALSE(C_BRLoginWebView::IsLoginSitePage("https://accounts.example/other/"));
    EXPECT_TRUE(C_BRLoginWebView::IsSecureLoginSitePage("https://accounts.example/sdk/"));
    EXPECT_FALSE(C_BRLoginWebView::IsSecureLoginSitePage("http://127.0.0.1:8080/sdk/"));

    EXPECT_TRUE(C_BRLoginWebView_Steam::IsBrowserLink("https://elsewhere.example/"));
    EXPECT_TRUE(C_BRLoginWebView_Steam::IsBrowserLink("HTTP://elsewhere.example/"));
    EXPECT_FALSE(C_BRLoginWebView_Steam::IsBrowserLink("file:///etc/passwd"));
    EXPECT_FALSE(C_BRLoginWebView_Steam::IsBrowserLink("javascript:alert(1)"));
    EXPECT_FALSE(C_BRLoginWebView_Steam::IsBrowserLink("steam://run/1"));
}

TEST_F(BRLoginWebViewTest, ListenerChangesDuringANoticeTakeEffectAfterIt)
{
    CRecordingWebView view = MakeView();
    CNoticeRecorder first;
    CNoticeRecorder second;
    CNoticeRecorder late;
    view.AddListener(&first);
    view.AddListener(&first);
    view.AddListener(&second);
    first.onNotice = [&]
    {
        view.RemoveListener(&first);
        view.AddListener(&late);
    };
    view.ManualClose();
    EXPECT_EQ(first.notices.size(), 1u);
    EXPECT_EQ(second.notices.size(), 1u) << "a listener removing itself does not stop the notice";
    EXPECT_TRUE(late.notices.empty()) << "a listener added during a notice is not called for it";
    view.ManualClose();
    EXPECT_EQ(first.notices.size(), 1u);
    EXPECT_EQ(second.notices.size(), 2u);
    EXPECT_EQ(late.notices.size(), 1u);
    view.RemoveListener(&first);
    EXPECT_EQ(view.GetListenerCount(), 2u);
}

TEST_F(BRLoginWebViewTest, QueryWritesItsFieldsInOrder)
{
    C_BRLoginQuery query("https://accounts.example/sdk/");
    query.AddField("platform", "steam").AddField("version", 10203);
    EXPECT_EQ(query.GetText(), "https://accounts.example/sdk/?platform=steam&version=10203");
}
