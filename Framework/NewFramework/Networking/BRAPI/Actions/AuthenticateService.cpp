#include "Framework/NewFramework/Networking/BRAPI/Actions/AuthenticateService.h"

#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionImpl.h"

namespace
{
eBRLoginService ResolveAuthenticatedService(eBRLoginService service, const BRSessionBlackboard* blackboard)
{
    return service == BRLOGIN_IN_BLACKBOARD && blackboard ? blackboard->currentLoginService : service;
}
} // namespace

BA_AuthenticateService::~BA_AuthenticateService()
{
    if (m_pAdaptor)
        m_pAdaptor->DetachObserver(this);
}

std::unique_ptr<BA_AuthenticateService> BA_AuthenticateService::Create(eBRLoginService service,
                                                                       eBRServiceAuthMethod method)
{
    return std::make_unique<BA_AuthenticateService>(service, method);
}

void BA_AuthenticateService::Start(BehaviourTree::IBlackboard* blackboard)
{
    // Running, with the blackboard.
    m_status = BehaviourTree::Running;
    m_pBlackboard = AsSessionBlackboard(blackboard);

    // The adaptor.
    const eBRLoginService service = ResolveAuthenticatedService(m_service, m_pBlackboard);
    const std::string serviceName = GetLoginServiceStringFromEnum(service);
    m_pAdaptor = m_pBlackboard->session ? m_pBlackboard->session->GetLoginService(service) : nullptr;

    // What is tried.
    m_pBlackboard->LogMsg("Authenticating " + serviceName +
                          ".. (Can show UI : " + (m_method == BRAUTH_WITH_UI ? "True" : "False") + ")");

    // The provider's own interface may take the screen: the page must stay.
    if (m_method == BRAUTH_WITH_UI)
        m_pBlackboard->manualCloseAllowed = false;

    if (m_pAdaptor)
    {
        // Signed in already, or asked to sign in; the answer may come during the call.
        if (m_pAdaptor->IsUserAuthenticated())
        {
            m_status = BehaviourTree::Success;
        }
        else
        {
            m_pAdaptor->Attach(this);
            m_pAdaptor->AuthenticateUser(m_method);
            if (m_status == BehaviourTree::Running)
                return;
        }
    }
    else
    {
        // No adaptor.
        m_pBlackboard->m_error = BRError(BRERROR_NOT_SET_UP, "Developer Error", std::string(),
                                         "The App isn't set up to use " + serviceName, -1);
        m_status = BehaviourTree::Failure;
    }

    // The outcome.
    m_pBlackboard->LogMsg(serviceName + " Authentication " +
                          (m_status == BehaviourTree::Success ? "Succeeded" : "Failed"));
}

void BA_AuthenticateService::Stop(BehaviourTree::IBlackboard* blackboard)
{
    BehaviourTree::Leaf::Stop(blackboard);
    if (m_pBlackboard)
        m_pBlackboard->manualCloseAllowed = true;
    if (m_pAdaptor)
        m_pAdaptor->DetachObserver(this);
}

std::unique_ptr<BehaviourTree::Action> BA_AuthenticateService::clone() const
{
    auto copy = std::make_unique<BA_AuthenticateService>(m_service, m_method);
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    copy->m_pBlackboard = m_pBlackboard;
    return copy;
}

std::string BA_AuthenticateService::DebugString() const
{
    return GetLoginServiceStringFromEnum(m_service);
}

void BA_AuthenticateService::OnServiceLogin(const eBRServiceLoginResult& result)
{
    if (m_status != BehaviourTree::Running)
        return;
    const std::string serviceName =
        GetLoginServiceStringFromEnum(ResolveAuthenticatedService(m_service, m_pBlackboard));
    const std::string line =
        serviceName + " Authentication " + (result != BRLOGINRESULT_SUCCESS ? "Failed" : "Succeeded");

    // What the provider said.
    m_pBlackboard->LogMsg(line);
    if (result == BRLOGINRESULT_SUCCESS)
    {
        // Signed in.
        m_status = BehaviourTree::Success;
    }
    else if (result == BRLOGINRESULT_FAILED)
    {
        // Refused.
        m_pBlackboard->m_error = BRError(BRERROR_CLIENT, line, std::string(), "Please try again.", -1);
        m_status = BehaviourTree::Failure;
    }
    // Any other answer: still waiting.
}
