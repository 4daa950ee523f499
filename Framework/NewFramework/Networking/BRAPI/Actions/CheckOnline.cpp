#include "Framework/NewFramework/Networking/BRAPI/Actions/CheckOnline.h"

#include "Framework/NewFramework/Networking/BRAPI/BRSDKApp.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"

std::unique_ptr<BA_CheckOnline> BA_CheckOnline::Create(I_BRSDKApp* app)
{
    return std::make_unique<BA_CheckOnline>(app);
}

void BA_CheckOnline::Start(BehaviourTree::IBlackboard* blackboard)
{
    const bool online = m_pApp && m_pApp->IsOnline();
    m_status = online ? BehaviourTree::Success : BehaviourTree::Failure;
    if (BRSessionBlackboard* board = AsSessionBlackboard(blackboard))
        board->LogMsg(std::string("Checking if app is online: ") + (online ? "True" : "False"));
}

std::unique_ptr<BehaviourTree::Action> BA_CheckOnline::clone() const
{
    auto copy = std::make_unique<BA_CheckOnline>(m_pApp);
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    return copy;
}
