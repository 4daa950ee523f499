#include "platform/Linux/AppDelegate.h"

#include "Framework/NewFramework/BaseApplication/App.h"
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
