#include "Framework/NewFramework/Networking/BRAPI/WebView/BRLoginWebView.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/BRAPI/WebView/BRLoginWebView_Steam.h"
#include "Framework/NewFramework/Networking/BRAPI/WebView/BRLoginWebviewListener.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
// The parts of an address that decide where it leads.
struct SWebViewUrlParts
{
    std::string scheme; // lower case
    std::string host;   // lower case, without user, port or brackets
    std::string path;   // up to the query or fragment
};

std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool ParseWebViewUrl(const std::string& url, SWebViewUrlParts& parts)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || url.compare(colon, 3, "://") != 0)
        return false;
    parts.scheme = LowerCase(url.substr(0, colon));
    const size_t authorityStart = colon + 3;
    const size_t authorityEnd = url.find_first_of("/?#", authorityStart);
    std::string authority = url.substr(
        authorityStart, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - authorityStart);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    if (!authority.empty() && authority[0] == '[')
    {
        const size_t close = authority.find(']');
        authority = close == std::string::npos ? std::string() : authority.substr(1, close - 1);
    }
    else
    {
        const size_t port = authority.find(':');
        if (port != std::string::npos)
            authority.erase(port);
    }
    parts.host = LowerCase(authority);
    parts.path.clear();
    if (authorityEnd != std::string::npos && url[authorityEnd] == '/')
    {
        const size_t pathEnd = url.find_first_of("?#", authorityEnd);
        parts.path =
            url.substr(authorityEnd, pathEnd == std::string::npos ? std::string::npos : pathEnd - authorityEnd);
    }
    return !parts.host.empty();
}

// The page gets texts as JavaScript string literals, so no value can end the literal early.
std::string ScriptString(const std::string& text)
{
    return nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

// Every configured cluster's web-view base whose host is the URL's.
template <class Test> bool AnyLoginSite(const SWebViewUrlParts& parts, Test test)
{
    for (int cluster = 0; cluster < 4; ++cluster)
    {
        SWebViewUrlParts site;
        if (ParseWebViewUrl(BREndpoints::GetWebviewBase(cluster), site) && site.host == parts.host && test(site))
            return true;
    }
    return false;
}
} // namespace

C_BRLoginWebView::C_BRLoginWebView(int appID, int skuID, std::string privateKey, BRAccessToken accessToken,
                                   BRResponseUser user, std::vector<std::string> currentProviders)
    : m_iAppID(appID), m_iSkuID(skuID), m_sPrivateKey(std::move(privateKey)),
      m_currentProviders(std::move(currentProviders)), m_accessToken(std::move(accessToken)), m_user(std::move(user))
{
}

C_BRLoginWebView::~C_BRLoginWebView() = default;

// --- Listeners ---

void C_BRLoginWebView::AddListener(I_BRLoginWebviewListener* listener)
{
    if (m_bIterating)
    {
        if (std::find(m_pendingAdditions.begin(), m_pendingAdditions.end(), listener) == m_pendingAdditions.end())
            m_pendingAdditions.push_back(listener);
        return;
    }
    m_bIterating = true;
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
    FinishIteratingListeners();
}

void C_BRLoginWebView::RemoveListener(I_BRLoginWebviewListener* listener)
{
    if (m_bIterating)
    {
        m_pendingRemovals.push_back(listener);
        return;
    }
    m_bIterating = true;
    auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end())
        m_listeners.erase(found);
    FinishIteratingListeners();
}

void C_BRLoginWebView::StartIteratingListeners()
{
    m_bIterating = true;
}

void C_BRLoginWebView::FinishIteratingListeners()
{
    m_bIterating = false;
    while (!m_pendingAdditions.empty())
    {
        I_BRLoginWebviewListener* listener = m_pendingAdditions.front();
        m_pendingAdditions.erase(m_pendingAdditions.begin());
        AddListener(listener);
    }
    while (!m_pendingRemovals.empty())
    {
        I_BRLoginWebviewListener* listener = m_pendingRemovals.front();
        m_pendingRemovals.erase(m_pendingRemovals.begin());
        RemoveListener(listener);
    }
}

template <class Notice> void C_BRLoginWebView::Notify(Notice notice)
{
    StartIteratingListeners();
    for (I_BRLoginWebviewListener* listener : m_listeners)
    {
        if (listener)
            notice(*listener);
    }
    FinishIteratingListeners();
}

// --- Notices ---

void C_BRLoginWebView::ManualClose()
{
    Notify([](I_BRLoginWebviewListener& listener) { listener.WebView_ManualClose(); });
}

void C_BRLoginWebView::LoginFailed()
{
    Notify([](I_BRLoginWebviewListener& listener) { listener.WebView_LoginFailed(); });
}

void C_BRLoginWebView::LoginSucceeded(const std::string& data, bool isNew, const std::string& url)
{
    Notify(
        [&](I_BRLoginWebviewListener& listener)
        {
            const std::string ownUrl = url;
            listener.WebView_LoginSucceeded(data, isNew, ownUrl);
        });
}

void C_BRLoginWebView::UpdateUser(const std::string& data)
{
    Notify([&](I_BRLoginWebviewListener& listener) { listener.WebView_UpdateUser(data); });
}

void C_BRLoginWebView::ServiceActionRequested(eBRLoginService service, eBRServiceAction action)
{
    Notify([&](I_BRLoginWebviewListener& listener) { listener.WebView_ServiceActionRequested(service, action); });
}

void C_BRLoginWebView::DidLoad()
{
    Notify([](I_BRLoginWebviewListener& listener) { listener.WebView_DidLoad(); });
}

void C_BRLoginWebView::DidHide()
{
    Notify([](I_BRLoginWebviewListener& listener) { listener.WebView_DidHide(); });
}

// --- Messages ---

bool C_BRLoginWebView::UrlMatchesRedirect(const std::string& url, const std::string& path) const
{
    SWebViewUrlParts message;
    SWebViewUrlParts requested;
    if (!ParseWebViewUrl(WebviewRedirectDomain() + path, message) || !ParseWebViewUrl(url, requested))
        return false;
    return requested.scheme == message.scheme && requested.host == message.host && requested.path == message.path;
}

bool C_BRLoginWebView::UrlRequested(const std::string& url)
{
    const URLParser query(url);
    std::string provider;
    std::string data;
    const bool hasProvider = query.GetValue("provider", provider);
    const bool hasData = query.GetValue("data", data);

    if (UrlMatchesRedirect(url, "/loaded"))
    {
        DidLoad();
        for (const std::string& script : PageSetUpScripts())
            InjectJavascript(script);
        Show();
        return false;
    }
    if (UrlMatchesRedirect(url, "/restored"))
        return false;
    if (UrlMatchesRedirect(url, "/close"))
    {
        ManualClose();
        return false;
    }
    if (UrlMatchesRedirect(url, "/login"))
    {
        if (hasProvider)
        {
            const eBRLoginService service = GetLoginServiceEnumFromString(provider);
            if (service >= 0)
                ServiceActionRequested(service, BRACTION_LOGIN);
            else
                LoginFailed();
        }
        else if (hasData)
        {
            std::string isNew;
            query.GetValue("new", isNew);
            LoginSucceeded(data, isNew == "true", url);
        }
        else
        {
            LoginFailed();
        }
        return false;
    }
    if (UrlMatchesRedirect(url, "/zelking"))
    {
        const eBRLoginService service = hasProvider ? GetLoginServiceEnumFromString(provider) : BRLOGIN_INVALID;
        if (service >= 0)
            ServiceActionRequested(service, BRACTION_ZELK);
        else
            LoginFailed();
        return false;
    }
    if (UrlMatchesRedirect(url, "/zelked"))
    {
        if (hasData)
            UpdateUser(data);
        else
            LoginFailed();
        return false;
    }
    if (UrlMatchesRedirect(url, "/user/update"))
    {
        if (hasData)
        {
            UpdateUser(data);
            ManualClose();
        }
        else
        {
            LoginFailed();
        }
        return false;
    }
    return true;
}

bool C_BRLoginWebView::IsLoginSitePage(const std::string& url)
{
    SWebViewUrlParts parts;
    if (!ParseWebViewUrl(url, parts) || parts.path.compare(0, 5, "/sdk/") != 0)
        return false;
    return AnyLoginSite(parts, [&parts](const SWebViewUrlParts& site) { return site.scheme == parts.scheme; });
}

bool C_BRLoginWebView::IsSecureLoginSitePage(const std::string& url)
{
    SWebViewUrlParts parts;
    if (!ParseWebViewUrl(url, parts) || parts.scheme != "https")
        return false;
    return AnyLoginSite(parts, [](const SWebViewUrlParts& site) { return site.scheme == "https"; });
}

std::vector<std::string> C_BRLoginWebView::PageSetUpScripts() const
{
    std::vector<std::string> scripts;

    // The application; its key only to the login site over HTTPS.
    const bool secure = IsSecureLoginSitePage(m_sPageUrl);
    if (!secure)
        LOG_WARNING("The login page is not on the HTTPS login site; it is not given the application key");
    scripts.push_back(StringHelper::Format("$.api.app.setAppInfo( [ %d , %d , %s ] );", m_iAppID, m_iSkuID,
                                           ScriptString(secure ? m_sPrivateKey : std::string()).c_str()));

    // The providers with a signed-in user.
    std::string providers;
    for (const std::string& provider : m_currentProviders)
    {
        if (!providers.empty())
            providers += ",";
        providers += ScriptString(provider);
    }
    scripts.push_back(StringHelper::Format("$.api.app.setCurrentProviders( [ %s ] );", providers.c_str()));

    // The session, when one is held.
    if (m_accessToken.IsHeld())
    {
        scripts.push_back(StringHelper::Format("$.api.app.userDetailsBackup(%s, %s);",
                                               ScriptString(m_user.brapiID).c_str(),
                                               ScriptString(m_user.displayName).c_str()));
        scripts.push_back(
            StringHelper::Format("$.api.app.setSession( %s );", ScriptString(m_accessToken.sessionID).c_str()));
        scripts.push_back("$.api.user.login.sessionIsAvailable();");
        scripts.push_back("$.api.user.update.sessionIsAvailable();");
    }
    return scripts;
}

C_BRLoginWebView* Create_BRLoginWebview(int appID, int skuID, const std::string& privateKey,
                                        const BRAccessToken& accessToken, const BRResponseUser& user,
                                        const std::vector<std::string>& currentProviders)
{
    return new C_BRLoginWebView_Steam(appID, skuID, privateKey, accessToken, user, currentProviders);
}
