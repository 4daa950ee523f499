#include "Framework/NewFramework/Networking/BRAPI/Actions/ClearLoginServiceType.h"

#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"

void BA_ClearLoginServiceType::Start(BehaviourTree::IBlackboard* blackboard)
{
    if (BRSessionBlackboard* board = AsSessionBlackboard(blackboard))
        board->currentLoginService = BRLOGIN_INVALID;
    m_status = BehaviourTree::Success;
}

std::unique_ptr<BehaviourTree::Action> BA_ClearLoginServiceType::clone() const
{
    auto copy = std::make_unique<BA_ClearLoginServiceType>();
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    return copy;
}
