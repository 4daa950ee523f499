#include "Framework/NewFramework/Networking/BRAPI/WebView/BRLoginWebView_Steam.h"

#include <cctype>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/WebView/BRLoginQuery.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/Steam/SteamWebview.h"

C_BRLoginWebView_Steam::C_BRLoginWebView_Steam(int appID, int skuID, std::string privateKey, BRAccessToken accessToken,
                                               BRResponseUser user, std::vector<std::string> currentProviders)
    : C_BRLoginWebView(appID, skuID, std::move(privateKey), std::move(accessToken), std::move(user),
                       std::move(currentProviders))
{
}

C_BRLoginWebView_Steam::~C_BRLoginWebView_Steam()
{
    m_pWebview.reset();
}

bool C_BRLoginWebView_Steam::ShowWithQuery(const C_BRLoginQuery& query, uint16_t x, uint16_t y, uint16_t width,
                                           uint16_t height)
{
    m_pWebview = std::make_unique<C_SteamWebview>();
    m_pWebview->SetObserver(this);
    m_sPageUrl = query.GetText();
    return m_pWebview->ShowWithURL(m_sPageUrl, x, y, width, height);
}

void C_BRLoginWebView_Steam::Show()
{
    if (m_pWebview)
        m_pWebview->Show();
}

void C_BRLoginWebView_Steam::Hide()
{
    if (m_pWebview)
        m_pWebview->Hide();
}

void C_BRLoginWebView_Steam::Update(const float& frameTime)
{
    if (m_pWebview)
        m_pWebview->Update(frameTime);
}

void C_BRLoginWebView_Steam::InjectJavascript(const std::string& script)
{
    if (m_pWebview)
        m_pWebview->InvokeJavascript(script);
}

bool C_BRLoginWebView_Steam::CanNavigateToUrl(const std::string& url)
{
    // A message of the page.
    if (!UrlRequested(url))
        return false;

    // A page of the login site loads here.
    if (IsLoginSitePage(url))
    {
        m_sPageUrl = url;
        return true;
    }

    // Web links open in the browser; nothing else leaves the game.
    if (IsBrowserLink(url))
        CCore::OpenURL(url);
    else
        LOG_WARNING("The login page asked to open a link that is not a web address; refused");
    return false;
}

bool C_BRLoginWebView_Steam::IsBrowserLink(const std::string& url)
{
    const size_t colon = url.find("://");
    if (colon == std::string::npos)
        return false;
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http" || scheme == "https";
}
