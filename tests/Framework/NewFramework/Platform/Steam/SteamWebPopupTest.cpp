#include "Framework/NewFramework/Platform/Steam/SteamWebPopup.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Platform/Steam/SteamWebview.h"
#include "tests/Framework/NewFramework/Platform/Steam/FakeSteamLayer.h"

namespace
{
// The client's browser surface, writing down what it was asked.
class CFakeHTMLSurface : public ISteamHTMLSurface
{
public:
    std::vector<std::string> calls;
    SteamAPICall_t nextCall = 500;
    bool Init() override { return true; }
    SteamAPICall_t CreateBrowser(const char*, const char* css) override
    {
        calls.push_back(std::string("CreateBrowser:") + css);
        return ++nextCall;
    }
    void RemoveBrowser(HHTMLBrowser browser) override { calls.push_back("Remove:" + std::to_string(browser)); }
    void LoadURL(HHTMLBrowser, const char* url, const char*) override { calls.push_back(std::string("Load:") + url); }
    void SetSize(HHTMLBrowser, uint32_t w, uint32_t h) override
    {
        calls.push_back("Size:" + std::to_string(w) + "x" + std::to_string(h));
    }
    void SetKeyFocus(HHTMLBrowser, bool) override {}
    void SetPageScaleFactor(HHTMLBrowser, float, int, int) override {}
    void ExecuteJavascript(HHTMLBrowser, const char* script) override { calls.push_back(std::string("JS:") + script); }
    void MouseDown(HHTMLBrowser, int button) override { calls.push_back("MouseDown:" + std::to_string(button)); }
    void MouseUp(HHTMLBrowser, int button) override { calls.push_back("MouseUp:" + std::to_string(button)); }
    void MouseMove(HHTMLBrowser, int x, int y) override
    {
        calls.push_back("MouseMove:" + std::to_string(x) + "," + std::to_string(y));
    }
    void MouseWheel(HHTMLBrowser, int d) override { calls.push_back("Wheel:" + std::to_string(d)); }
    void KeyDown(HHTMLBrowser, uint32_t code, int modifiers, bool) override
    {
        calls.push_back("KeyDown:" + std::to_string(code) + ":" + std::to_string(modifiers));
    }
    void KeyUp(HHTMLBrowser, uint32_t code, int modifiers) override
    {
        calls.push_back("KeyUp:" + std::to_string(code) + ":" + std::to_string(modifiers));
    }
    void KeyChar(HHTMLBrowser, uint32_t c, int modifiers) override
    {
        calls.push_back("KeyChar:" + std::to_string(c) + ":" + std::to_string(modifiers));
    }
    void AllowStartRequest(HHTMLBrowser, bool allowed) override
    {
        calls.push_back(std::string("Allow:") + (allowed ? "1" : "0"));
    }
};

class CBrowserSteamLayer : public CFakeSteamLayer
{
public:
    CFakeHTMLSurface surface;
    ISteamHTMLSurface* HTMLSurface() override { return &surface; }
};

class SteamWebPopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGlobalVariables::DestroyInstance();
        C_SteamWebPopup::SetAllowedSites({"news.example.com"});
    }
    void TearDown() override
    {
        C_SteamWebPopup::SetAllowedSites({});
        CGlobalVariables::DestroyInstance();
    }
    // A shown page whose browser is ready.
    void ShowReady(const std::string& url)
    {
        ASSERT_TRUE(popup.ShowWebPopup(url, 0, 0));
        HTML_BrowserReady_t ready;
        ready.unBrowserHandle = 7;
        layer.Complete(layer.surface.nextCall, ready);
    }

    CBrowserSteamLayer layer;
    C_SteamWebPopup popup;
};
} // namespace

TEST_F(SteamWebPopupTest, OnlyHttpsPagesOfAllowedSitesAreShownOrNavigated)
{
    struct SCase
    {
        const char* url;
        bool allowed;
    };
    const SCase cases[] = {
        {"https://news.example.com/changelog?v=1", true},
        {"HTTPS://NEWS.example.com:443/x", true},
        {"http://news.example.com/changelog", false},
        {"https://evil.example.com/", false},
        {"https://news.example.com@evil.example.com/", false},
        {"https://news.example.com.evil.com/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(C_SteamWebPopup::IsAllowedUrl(c.url), c.allowed) << c.url;

    EXPECT_FALSE(popup.ShowWebPopup("http://news.example.com/changelog", 0, 0));
    EXPECT_FALSE(popup.IsVisible());

    ShowReady("https://news.example.com/changelog");
    HTML_StartRequest_t away;
    away.unBrowserHandle = 7;
    away.pchURL = "https://elsewhere.example.org/";
    layer.Deliver(away);
    EXPECT_EQ(layer.surface.calls.back(), "Allow:0");
    EXPECT_EQ(popup.GetWebview()->GetLoadTimer(), -1.0f) << "no load is awaited";
}

TEST_F(SteamWebPopupTest, AWindowOf2560By1600AtScale2OpensA2048By1280Page)
{
    int width = 0;
    int height = 0;
    C_SteamWebPopup::PageSize(1280, 800, 2.0f, width, height);
    EXPECT_EQ(width, 2048);
    EXPECT_EQ(height, 1280);

    CGlobalVariables::Instance()->screenWidth = 1280;
    CGlobalVariables::Instance()->screenHeight = 800;
    CGlobalVariables::Instance()->viewScale = 2.0f;
    ShowReady("https://news.example.com/changelog");
    EXPECT_EQ(layer.surface.calls[0], "CreateBrowser: ");
    EXPECT_EQ(layer.surface.calls[1], "Load:https://news.example.com/changelog");
    EXPECT_EQ(layer.surface.calls[2], "Size:2048x1280");
}

TEST_F(SteamWebPopupTest, ASecondPopupDestroysTheFirstAtOnce)
{
    ShowReady("https://news.example.com/a");
    C_SteamWebview* first = popup.GetWebview();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(popup.ShowWebPopup("https://news.example.com/b", 0, 0));
    EXPECT_NE(popup.GetWebview(), nullptr);
    EXPECT_NE(std::find(layer.surface.calls.begin(), layer.surface.calls.end(), "Remove:7"), layer.surface.calls.end());
}

TEST_F(SteamWebPopupTest, APageThatNeverFinishesLoadingClosesAfterFifteenSeconds)
{
    ShowReady("https://news.example.com/slow");
    HTML_StartRequest_t start;
    start.unBrowserHandle = 7;
    start.pchURL = "https://news.example.com/slow";
    layer.Deliver(start);
    EXPECT_EQ(layer.surface.calls.back(), "Allow:1");
    for (int frame = 0; frame < 14; ++frame)
        popup.Update(1.0f);
    EXPECT_TRUE(popup.IsVisible());
    popup.Update(1.0f); // 15 s: the close is asked for
    popup.Update(0.016f);
    EXPECT_FALSE(popup.IsVisible());

    // A page that finishes keeps its popup.
    ShowReady("https://news.example.com/fast");
    layer.Deliver(start);
    HTML_FinishedRequest_t finished;
    finished.unBrowserHandle = 7;
    layer.Deliver(finished);
    for (int frame = 0; frame < 20; ++frame)
        popup.Update(1.0f);
    EXPECT_TRUE(popup.IsVisible());
}

TEST_F(SteamWebPopupTest, KeysReachThePageAsCharactersOrNativeCodes)
{
    ShowReady("https://news.example.com/");
    C_SteamWebview* view = popup.GetWebview();
    layer.surface.calls.clear();
    view->KeyPressed('a');
    view->KeyReleased('a');
    EXPECT_EQ(layer.surface.calls, std::vector<std::string>{"KeyChar:97:0"});
    layer.surface.calls.clear();
    view->KeyPressed(267, 4);
    view->KeyPressed(261, 1);
    view->KeyReleased(261, 1);
    view->KeyPressed(258);
    view->KeyPressed(300);
    EXPECT_EQ(layer.surface.calls, (std::vector<std::string>{"KeyChar:32:4", "KeyDown:123:1", "KeyUp:123:1"}));
}

TEST_F(SteamWebPopupTest, EscapeClosesEvenBeforeThePageIsReady)
{
    ASSERT_TRUE(popup.ShowWebPopup("https://news.example.com/", 0, 0));
    popup.GetWebview()->KeyPressed(264);
    popup.Update(0.016f);
    EXPECT_FALSE(popup.IsVisible());
    EXPECT_EQ(std::count_if(layer.surface.calls.begin(), layer.surface.calls.end(),
                            [](const std::string& call) { return call.rfind("Key", 0) == 0; }),
              0);
}

TEST(SteamWebPopupNoBrowserTest, WithoutTheBrowserSurfaceThePopupClosesAtOnce)
{
    CFakeSteamLayer layer; // no browser surface
    C_SteamWebPopup::SetAllowedSites({"news.example.com"});
    C_SteamWebPopup popup;
    EXPECT_TRUE(popup.ShowWebPopup("https://news.example.com/changelog", 0, 0));
    EXPECT_EQ(popup.GetLastURL(), "https://news.example.com/changelog");
    for (int frame = 0; frame < 3 && popup.IsVisible(); ++frame)
        popup.Update(0.016f);
    EXPECT_FALSE(popup.IsVisible());
    C_SteamWebPopup::SetAllowedSites({});
}
