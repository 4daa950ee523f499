#include "Framework/NewFramework/Networking/BRAPI/Actions/ClearServiceActionType.h"

#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"

void BA_ClearServiceActionType::Start(BehaviourTree::IBlackboard* blackboard)
{
    if (BRSessionBlackboard* board = AsSessionBlackboard(blackboard))
        board->currentServiceAction = BRACTION_INVALID;
    m_status = BehaviourTree::Success;
}

std::unique_ptr<BehaviourTree::Action> BA_ClearServiceActionType::clone() const
{
    auto copy = std::make_unique<BA_ClearServiceActionType>();
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    return copy;
}
