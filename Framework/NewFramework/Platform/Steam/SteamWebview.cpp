#include "Framework/NewFramework/Platform/Steam/SteamWebview.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "Framework/NewFramework/Platform/Steam/SteamWebviewObserver.h"

namespace
{
// What the login page sends the game, as addresses it asks to navigate to.
constexpr const char* kPageLoaded = "http://loaded";
constexpr const char* kPageAsksForSteamLogin = "http://login?provider=steam";
} // namespace

namespace STUFF_TO_REFACTOR
{
CTextureManager* s_TextureManager = nullptr;
CInput* s_InputManager = nullptr;
} // namespace STUFF_TO_REFACTOR

void br_set_texture_interface(CTextureManager* textureManager)
{
    STUFF_TO_REFACTOR::s_TextureManager = textureManager;
}

void br_set_input_interface(CInput* input)
{
    STUFF_TO_REFACTOR::s_InputManager = input;
}

bool C_SteamWebview::IsLoginPage(const std::string& url)
{
    for (int cluster = BRCLUSTER_DEV_1; cluster <= BRCLUSTER_LIVE; ++cluster)
    {
        // An unset base would make every address look like a page of that cluster.
        if (BREndpoints::GetBase(cluster).empty())
            continue;
        const std::string page = BREndpoints::GetLoginWebView(cluster);
        if (url.compare(0, page.size(), page) == 0 && (url.size() == page.size() || url[page.size()] == '?'))
            return true;
    }
    return false;
}

C_SteamWebview::C_SteamWebview()
{
    ISteamHTMLSurface* surface = SteamLayer().HTMLSurface();
    if (!surface)
        return;
    surface->Init();
    m_pStartRequest = std::make_unique<SteamCallbackFunctor<HTML_StartRequest_t>>(
        [this](const HTML_StartRequest_t& payload) { OnStartRequest(payload); });
    m_pFinishedRequest = std::make_unique<SteamCallbackFunctor<HTML_FinishedRequest_t>>(
        [this](const HTML_FinishedRequest_t& payload) { OnFinishedRequest(payload); });
    m_pCloseBrowser = std::make_unique<SteamCallbackFunctor<HTML_CloseBrowser_t>>(
        [this](const HTML_CloseBrowser_t& payload) { OnCloseBrowser(payload); });
}

C_SteamWebview::~C_SteamWebview()
{
    m_browserReady.Cancel();
    if (m_hBrowser != 0)
    {
        if (ISteamHTMLSurface* surface = SteamLayer().HTMLSurface())
            surface->RemoveBrowser(m_hBrowser);
    }
}

bool C_SteamWebview::ShowWithURL(const std::string& url, unsigned /*x*/, unsigned /*y*/, unsigned width,
                                 unsigned height)
{
    m_sLocalPage.clear();
    m_bLocalPageAsked = false;
    m_uWidth = width;
    m_uHeight = height;
    if (CSteamInterface::IsLocalAccountEnabled() && IsLoginPage(url))
    {
        m_sLocalPage = url;
        return true;
    }

    // With the client's browser surface: a browser, then the page once it is ready.
    if (ISteamHTMLSurface* surface = SteamLayer().HTMLSurface())
    {
        m_sPendingUrl = url;
        const SteamAPICall_t call = surface->CreateBrowser("", " ");
        m_browserReady.Set(call, [this](const HTML_BrowserReady_t& payload, bool io) { OnBrowserReady(payload, io); });
        if (call != 0)
            return true;
    }

    // No browser can be made, which the view reports as its browser closing.
    m_bCloseDue = true;
    return true;
}

void C_SteamWebview::Show() {}

void C_SteamWebview::Hide()
{
    m_bHideDue = true;
}

void C_SteamWebview::Update(const float& frameTime)
{
    C_SteamWebview_Observer* observer = m_pObserver;
    if (!observer)
        return;

    // A navigation that does not finish in time closes the page.
    if (m_fLoadTimer > 0.0f)
    {
        m_fLoadTimer -= frameTime;
        if (m_fLoadTimer <= 0.0f)
        {
            m_fLoadTimer = -1.0f;
            observer->OnCloseRequested();
            return;
        }
    }

    // The played login page loads, then asks for the login with the local account. The observer
    // may answer by hiding or closing the view, so nothing of it is used after the last ask.
    if (!m_sLocalPage.empty() && !m_bLocalPageAsked)
    {
        m_bLocalPageAsked = true;
        if (!observer->CanNavigateToUrl(m_sLocalPage))
        {
            m_bCloseDue = true;
        }
        else
        {
            observer->CanNavigateToUrl(kPageLoaded);
            observer->CanNavigateToUrl(kPageAsksForSteamLogin);
            return;
        }
    }
    if (m_bCloseDue)
    {
        m_bCloseDue = false;
        observer->OnCloseRequested();
    }
    if (m_bHideDue)
    {
        m_bHideDue = false;
        observer->FinishedHiding();
    }
}

void C_SteamWebview::InvokeJavascript(const std::string& script)
{
    if (m_hBrowser != 0)
    {
        if (ISteamHTMLSurface* surface = SteamLayer().HTMLSurface())
            surface->ExecuteJavascript(m_hBrowser, script.c_str());
        return;
    }
    // An error shown on the played login page: the login with the one account failed, and the
    // page has no other button, so it closes rather than wait for a press that cannot come.
    if (m_bLocalPageAsked && script.find("showToolTipWithText") != std::string::npos)
    {
        LOG_WARNING("The local login page could not sign in with the local account: %s", script.c_str());
        m_bCloseDue = true;
    }
}

void C_SteamWebview::OnBrowserReady(const HTML_BrowserReady_t& payload, bool /*ioFailure*/)
{
    ISteamHTMLSurface* surface = SteamLayer().HTMLSurface();
    // A browser that could not be made leaves only the close button and the escape key.
    if (payload.unBrowserHandle == 0 || !surface)
        return;
    m_hBrowser = payload.unBrowserHandle;
    surface->LoadURL(m_hBrowser, m_sPendingUrl.c_str(), nullptr);
    surface->SetSize(m_hBrowser, m_uWidth, m_uHeight);
    surface->SetKeyFocus(m_hBrowser, true);
    surface->SetPageScaleFactor(m_hBrowser, 1.0f, 0, 0);
}

void C_SteamWebview::OnStartRequest(const HTML_StartRequest_t& payload)
{
    if (m_hBrowser == 0 || payload.unBrowserHandle != m_hBrowser)
        return;
    const std::string url = payload.pchURL ? payload.pchURL : "";
    const bool allowed = !m_pObserver || m_pObserver->CanNavigateToUrl(url);
    if (ISteamHTMLSurface* surface = SteamLayer().HTMLSurface())
        surface->AllowStartRequest(m_hBrowser, allowed);
    if (allowed)
        m_fLoadTimer = kLoadTimeout;
}

void C_SteamWebview::OnFinishedRequest(const HTML_FinishedRequest_t& payload)
{
    if (m_hBrowser != 0 && payload.unBrowserHandle == m_hBrowser)
        m_fLoadTimer = -1.0f;
}

void C_SteamWebview::OnCloseBrowser(const HTML_CloseBrowser_t& payload)
{
    if (m_hBrowser != 0 && payload.unBrowserHandle == m_hBrowser)
        RequestClose();
}

void C_SteamWebview::RequestClose()
{
    if (m_pObserver)
        m_pObserver->OnCloseRequested();
}

void C_SteamWebview::ClosePressed()
{
    RequestClose();
}

void C_SteamWebview::FirstTouch(int index)
{
    if (ISteamHTMLSurface* surface = m_hBrowser ? SteamLayer().HTMLSurface() : nullptr)
        surface->MouseDown(m_hBrowser, index);
}

void C_SteamWebview::TouchReleased(int index)
{
    if (ISteamHTMLSurface* surface = m_hBrowser ? SteamLayer().HTMLSurface() : nullptr)
        surface->MouseUp(m_hBrowser, index);
}

void C_SteamWebview::ContinuedTouch(float x, float y)
{
    if (ISteamHTMLSurface* surface = m_hBrowser ? SteamLayer().HTMLSurface() : nullptr)
        surface->MouseMove(m_hBrowser, static_cast<int>(x), static_cast<int>(y));
}

void C_SteamWebview::Scrolling(float delta)
{
    if (ISteamHTMLSurface* surface = m_hBrowser ? SteamLayer().HTMLSurface() : nullptr)
        surface->MouseWheel(m_hBrowser, static_cast<int>(delta));
}

bool C_SteamWebview::NativeKeyCode(unsigned key, uint32_t& code)
{
    static const std::pair<unsigned, uint32_t> kCodes[] = {
        {257, 57}, {261, 123}, {262, 124}, {263, 51},  {264, 53},  {265, 36},
        {266, 48}, {268, 116}, {269, 121}, {270, 115}, {271, 119}, {272, 117},
    };
    for (const auto& [special, native] : kCodes)
    {
        if (special == key)
        {
            code = native;
            return true;
        }
    }
    return false;
}

void C_SteamWebview::KeyPressed(unsigned key, int modifier)
{
    // Escape closes, even without a browser, and reaches no page.
    if (key == 264)
    {
        RequestClose();
        return;
    }
    ISteamHTMLSurface* surface = m_hBrowser ? SteamLayer().HTMLSurface() : nullptr;
    if (!surface)
        return;
    if (key == 267)
        key = 32;
    if (key < 256)
    {
        surface->KeyChar(m_hBrowser, key, modifier);
        return;
    }
    uint32_t code = 0;
    if (NativeKeyCode(key, code))
        surface->KeyDown(m_hBrowser, code, modifier, false);
}

void C_SteamWebview::KeyReleased(unsigned key, int modifier)
{
    ISteamHTMLSurface* surface = m_hBrowser ? SteamLayer().HTMLSurface() : nullptr;
    uint32_t code = 0;
    if (!surface || key < 256 || key == 267 || !NativeKeyCode(key, code))
        return;
    surface->KeyUp(m_hBrowser, code, modifier);
}
