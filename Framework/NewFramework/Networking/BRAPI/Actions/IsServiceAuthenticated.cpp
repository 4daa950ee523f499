#include "Framework/NewFramework/Networking/BRAPI/Actions/IsServiceAuthenticated.h"

#include "Framework/NewFramework/Networking/BRAPI/BRLoginService.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionImpl.h"

std::unique_ptr<BA_IsServiceAuthenticated> BA_IsServiceAuthenticated::Create(eBRLoginService service)
{
    return std::make_unique<BA_IsServiceAuthenticated>(service);
}

void BA_IsServiceAuthenticated::Start(BehaviourTree::IBlackboard* blackboard)
{
    BRSessionBlackboard* board = AsSessionBlackboard(blackboard);
    const eBRLoginService service = m_service == BRLOGIN_IN_BLACKBOARD ? board->currentLoginService : m_service;
    const std::string serviceName = GetLoginServiceStringFromEnum(service);
    I_BRLoginService* adaptor = board->session ? board->session->GetLoginService(service) : nullptr;
    if (adaptor)
    {
        m_status = adaptor->IsUserAuthenticated() ? BehaviourTree::Success : BehaviourTree::Failure;
    }
    else
    {
        board->m_error = BRError(BRERROR_NOT_SET_UP, "Developer Error", std::string(),
                                 "The App isn't set up to use " + serviceName, -1);
        m_status = BehaviourTree::Failure;
    }
    board->LogMsg("Checking " + serviceName + " is Authenticated.. " +
                  (m_status == BehaviourTree::Success ? "True" : "False"));
}

std::unique_ptr<BehaviourTree::Action> BA_IsServiceAuthenticated::clone() const
{
    auto copy = std::make_unique<BA_IsServiceAuthenticated>(m_service);
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    return copy;
}

std::string BA_IsServiceAuthenticated::DebugString() const
{
    return GetLoginServiceStringFromEnum(m_service);
}
