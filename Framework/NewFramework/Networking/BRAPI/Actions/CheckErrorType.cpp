#include "Framework/NewFramework/Networking/BRAPI/Actions/CheckErrorType.h"

#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"

std::unique_ptr<BA_CheckErrorType> BA_CheckErrorType::Create(const std::string& typeText)
{
    return std::make_unique<BA_CheckErrorType>(typeText);
}

void BA_CheckErrorType::Start(BehaviourTree::IBlackboard* blackboard)
{
    BRSessionBlackboard* board = AsSessionBlackboard(blackboard);
    const bool same = board && board->m_error.m_sTypeText == m_sTypeText;
    m_status = same ? BehaviourTree::Success : BehaviourTree::Failure;
    if (board)
        board->LogMsg("Checking error type == " + m_sTypeText + ".. " + (same ? "True" : "False"));
}

std::unique_ptr<BehaviourTree::Action> BA_CheckErrorType::clone() const
{
    auto copy = std::make_unique<BA_CheckErrorType>(m_sTypeText);
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    return copy;
}
