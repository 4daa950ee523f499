#include "Framework/NewFramework/Networking/BRAPI/Actions/SetError.h"

#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"

std::unique_ptr<BA_SetError> BA_SetError::Create(const BRError& error)
{
    return std::make_unique<BA_SetError>(error);
}

void BA_SetError::Start(BehaviourTree::IBlackboard* blackboard)
{
    if (BRSessionBlackboard* board = AsSessionBlackboard(blackboard))
        board->m_error = m_error;
    m_status = BehaviourTree::Success;
}

std::unique_ptr<BehaviourTree::Action> BA_SetError::clone() const
{
    auto copy = std::make_unique<BA_SetError>(m_error);
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    return copy;
}
