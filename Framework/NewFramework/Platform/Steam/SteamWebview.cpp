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

bool C_SteamWebview::ShowWithURL(const std::string& url, unsigned /*x*/, unsigned /*y*/, unsigned /*width*/,
                                 unsigned /*height*/)
{
    m_sLocalPage.clear();
    m_bLocalPageAsked = false;
    if (CSteamInterface::IsLocalAccountEnabled() && IsLoginPage(url))
    {
        m_sLocalPage = url;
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

void C_SteamWebview::Update(const float& /*frameTime*/)
{
    C_SteamWebview_Observer* observer = m_pObserver;
    if (!observer)
        return;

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
    // An error shown on the played login page: the login with the one account failed, and the
    // page has no other button, so it closes rather than wait for a press that cannot come.
    if (m_bLocalPageAsked && script.find("showToolTipWithText") != std::string::npos)
    {
        LOG_WARNING("The local login page could not sign in with the local account: %s", script.c_str());
        m_bCloseDue = true;
    }
}
