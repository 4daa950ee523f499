#include "platform/Linux/AppDelegate.h"

#include <cctype>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "platform/Linux/NSGLView.h"

void AppDelegate::Register(CApp* app, NSGLView* view)
{
    m_pApp = app;
    m_pView = view;
    if (view)
        view->SetDelegate(this);
}

void AppDelegate::WindowDidMiniaturize()
{
    if (m_pView)
        m_pView->StopAnimation();
    if (m_pApp)
        m_pApp->ApplicationWillResignActive();
}

void AppDelegate::WindowDidBecomeMain()
{
    if (m_pApp)
        m_pApp->ApplicationDidBecomeActive();
    if (m_pView)
        m_pView->StartAnimation();
}

void AppDelegate::ApplicationShouldTerminate()
{
    CApp* app = m_pApp;
    m_pApp = nullptr;
    if (!app)
        return;
    app->ApplicationWillTerminate();
    if (m_pView)
        m_pView->SetAppClass(nullptr);
    app->ReleaseServices();
    delete app;
}

void AppDelegate::HandleGetURLEvent(const std::string& url)
{
    // The scheme: a letter, then letters, digits, "+", "-" or ".", up to the first ":".
    const size_t colon = url.find(':');
    bool wellFormed = colon != std::string::npos && colon != 0 && std::isalpha(static_cast<unsigned char>(url[0]));
    for (size_t i = 1; wellFormed && i < colon; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        wellFormed = std::isalnum(c) || c == '+' || c == '-' || c == '.';
    }
    // Only the game's own scheme, as written; a link given on the command line may be anything.
    if (!wellFormed || url.compare(0, colon, "lumo") != 0)
    {
        LOG_WARNING("Ignoring a link that is not one of the game's: %s", url.c_str());
        return;
    }
    if (!m_pApp)
        return;
    LOG_WARNING("Handling Lumo URL: %s", url.c_str());
    m_pApp->HandleURI(url);
}
