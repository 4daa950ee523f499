#include "Framework/NewFramework/Networking/BRAPI/Actions/CheckLoginServiceType.h"

#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"

std::unique_ptr<BA_CheckLoginServiceType> BA_CheckLoginServiceType::Create(eBRLoginService service)
{
    return std::make_unique<BA_CheckLoginServiceType>(service);
}

void BA_CheckLoginServiceType::Start(BehaviourTree::IBlackboard* blackboard)
{
    BRSessionBlackboard* board = AsSessionBlackboard(blackboard);
    const bool same = board && board->currentLoginService == m_service;
    m_status = same ? BehaviourTree::Success : BehaviourTree::Failure;
    if (board)
        board->LogMsg("Checking service type == " + GetLoginServiceStringFromEnum(m_service) + "... " +
                      (same ? "True" : "False"));
}

std::unique_ptr<BehaviourTree::Action> BA_CheckLoginServiceType::clone() const
{
    auto copy = std::make_unique<BA_CheckLoginServiceType>(m_service);
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    return copy;
}
