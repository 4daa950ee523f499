#include "Framework/NewFramework/Networking/BRAPI/Actions/ReportErrorCallback.h"

#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"

std::unique_ptr<BA_ReportErrorCallback> BA_ReportErrorCallback::Create(Function function)
{
    return std::make_unique<BA_ReportErrorCallback>(std::move(function));
}

void BA_ReportErrorCallback::Start(BehaviourTree::IBlackboard* blackboard)
{
    m_status = BehaviourTree::Success;
    const BRSessionBlackboard* board = AsSessionBlackboard(blackboard);
    if (m_function && board)
        m_function(board->m_error);
}

std::unique_ptr<BehaviourTree::Action> BA_ReportErrorCallback::clone() const
{
    auto copy = std::make_unique<BA_ReportErrorCallback>(m_function);
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    return copy;
}
