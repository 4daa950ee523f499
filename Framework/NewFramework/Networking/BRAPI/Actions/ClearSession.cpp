#include "Framework/NewFramework/Networking/BRAPI/Actions/ClearSession.h"

#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"

void BA_ClearSession::Start(BehaviourTree::IBlackboard* blackboard)
{
    m_status = BehaviourTree::Success;
    BRSessionBlackboard* board = AsSessionBlackboard(blackboard);
    if (!board)
        return;
    board->accessToken = BRAccessToken();
    board->user = BRResponseUser();
    board->LogMsg("Clearing access token and user details");
}

std::unique_ptr<BehaviourTree::Action> BA_ClearSession::clone() const
{
    auto copy = std::make_unique<BA_ClearSession>();
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    return copy;
}
