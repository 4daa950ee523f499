#include "Game/Objects/Account/WaitForSignIn.h"

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"

WaitForSignIn::WaitForSignIn(CEventManager* events)
{
    CObserver<LoginCompleted>::Subscribe(events);
}

WaitForSignIn::~WaitForSignIn()
{
    CObserver<LoginCompleted>::Unsubscribe(CObserver<LoginCompleted>::GetSubscribedManager());
}

void WaitForSignIn::Start()
{
    m_dStarted = CApp::m_gameTime.dTotalTime;
    const BRSession* session = BRSession::GetActiveSession();
    if (session && session->GetState() != BRSessionStateOpening)
        m_bFinished = true;
}

bool WaitForSignIn::Update()
{
    if (!m_bFinished && m_dStarted >= 0.0 && CApp::m_gameTime.dTotalTime - m_dStarted > kDeadlineSeconds)
    {
        LOG_ERROR("The sign-in did not end within %.0f s: the profile is loaded without waiting for it",
                  kDeadlineSeconds);
        m_bFinished = true;
    }
    return m_bFinished;
}

void WaitForSignIn::HandleEvent(LoginCompleted* /*event*/, bool& /*handled*/)
{
    m_bFinished = true;
}
