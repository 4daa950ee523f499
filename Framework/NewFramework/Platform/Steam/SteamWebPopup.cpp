#include "Framework/NewFramework/Platform/Steam/SteamWebPopup.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/Steam/SteamWebview.h"
#include "Framework/NewFramework/Platform/Steam/SteamworksAPI.h"

namespace
{
std::optional<std::vector<std::string>>& AllowedSitesSlot()
{
    static std::optional<std::vector<std::string>> sites;
    return sites;
}

// The lower-cased host of an https address; empty for anything else (other schemes, user
// information, an empty host).
std::string HttpsHost(const std::string& url)
{
    const std::string scheme = "https://";
    if (url.size() <= scheme.size())
        return "";
    std::string head = url.substr(0, scheme.size());
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    if (head != scheme)
        return "";
    const size_t end = url.find_first_of("/?#", scheme.size());
    std::string authority =
        url.substr(scheme.size(), end == std::string::npos ? std::string::npos : end - scheme.size());
    if (authority.find('@') != std::string::npos || authority.empty())
        return "";
    const size_t colon = authority.find(':');
    std::string host = authority.substr(0, colon);
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    return host;
}
} // namespace

C_SteamWebPopup::C_SteamWebPopup() = default;
C_SteamWebPopup::~C_SteamWebPopup() = default;

std::unique_ptr<C_WebPopupInterface> Create_C_WebPopupInterface()
{
    return std::make_unique<C_SteamWebPopup>();
}

void C_SteamWebPopup::PageSize(int screenWidth, int screenHeight, float contentScale, int& width, int& height)
{
    width = static_cast<int>(static_cast<float>(screenWidth) * 0.8f * contentScale);
    height = static_cast<int>(static_cast<float>(screenHeight) * 0.8f * contentScale);
}

void C_SteamWebPopup::SetAllowedSites(std::vector<std::string> hosts)
{
    if (hosts.empty())
    {
        AllowedSitesSlot().reset();
        return;
    }
    for (std::string& host : hosts)
        std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    AllowedSitesSlot() = std::move(hosts);
}

std::vector<std::string> C_SteamWebPopup::GetAllowedSites()
{
    if (AllowedSitesSlot())
        return *AllowedSitesSlot();
    // The hosts of the configured services, where the change log and terms pages live.
    std::vector<std::string> hosts;
    for (int cluster = BRCLUSTER_DEV_1; cluster <= BRCLUSTER_LIVE; ++cluster)
    {
        for (const std::string& base : {BREndpoints::GetBase(cluster), BREndpoints::GetWebviewBase(cluster),
                                        BREndpoints::GetPublicFileBaseUrl(cluster)})
        {
            const std::string host = HttpsHost(base);
            if (!host.empty() && std::find(hosts.begin(), hosts.end(), host) == hosts.end())
                hosts.push_back(host);
        }
    }
    return hosts;
}

bool C_SteamWebPopup::IsAllowedUrl(const std::string& url)
{
    const std::string host = HttpsHost(url);
    if (host.empty())
        return false;
    const std::vector<std::string> sites = GetAllowedSites();
    return std::find(sites.begin(), sites.end(), host) != sites.end();
}

bool C_SteamWebPopup::ShowWebPopup(const std::string& url, float x, float y)
{
    m_sLastURL = url;
    m_pWebview.reset();
    m_bDestroyDue = false;
    if (!IsAllowedUrl(url))
    {
        LOG_WARNING("No web view on this platform to show %s: not an https page of an allowed site", url.c_str());
        return false;
    }
    // No browser surface here: the system browser shows the page.
    if (!SteamLayer().HTMLSurface())
    {
        LOG_WARNING("No web view on this platform to show %s: opening it in the system browser", url.c_str());
        CCore::OpenURL(url);
    }

    const CGlobalVariables* globals = CGlobalVariables::Instance();
    int width = 0;
    int height = 0;
    PageSize(globals->screenWidth.load(), globals->screenHeight.load(), globals->viewScale.load(), width, height);
    m_pWebview = std::make_unique<C_SteamWebview>();
    m_pWebview->SetObserver(this);
    m_pWebview->ShowWithURL(url, static_cast<unsigned>(x), static_cast<unsigned>(y), static_cast<unsigned>(width),
                            static_cast<unsigned>(height));
    m_pWebview->Show();
    return true;
}

void C_SteamWebPopup::Update(float seconds)
{
    if (!m_pWebview)
        return;
    const float frameTime = seconds;
    m_pWebview->Update(frameTime);
    // Destroyed here rather than inside the view's own update.
    if (m_bDestroyDue)
    {
        m_bDestroyDue = false;
        m_pWebview.reset();
    }
}

void C_SteamWebPopup::OnCloseRequested()
{
    if (m_pWebview)
        m_pWebview->Hide();
}

void C_SteamWebPopup::FinishedHiding()
{
    m_bDestroyDue = true;
}
