#include "Framework/NewFramework/Networking/BRAPI/Actions/CheckServiceActionType.h"

#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"

std::unique_ptr<BA_CheckServiceActionType> BA_CheckServiceActionType::Create(eBRServiceAction action)
{
    return std::make_unique<BA_CheckServiceActionType>(action);
}

void BA_CheckServiceActionType::Start(BehaviourTree::IBlackboard* blackboard)
{
    BRSessionBlackboard* board = AsSessionBlackboard(blackboard);
    const bool same = board && board->currentServiceAction == m_action;
    m_status = same ? BehaviourTree::Success : BehaviourTree::Failure;
    if (board)
        board->LogMsg("Checking action type == " + GetServiceActionStringFromEnum(m_action) + "... " +
                      (same ? "True" : "False"));
}

std::unique_ptr<BehaviourTree::Action> BA_CheckServiceActionType::clone() const
{
    auto copy = std::make_unique<BA_CheckServiceActionType>(m_action);
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    return copy;
}
