#include "Framework/NewFramework/Networking/BRAPI/Actions/StoreStateCallback.h"

std::unique_ptr<BA_StoreStateCallback> BA_StoreStateCallback::Create(Function function)
{
    return std::make_unique<BA_StoreStateCallback>(std::move(function));
}

void BA_StoreStateCallback::Start(BehaviourTree::IBlackboard* blackboard)
{
    m_status = BehaviourTree::Success;
    if (m_function)
        m_function(blackboard);
}

std::unique_ptr<BehaviourTree::Action> BA_StoreStateCallback::clone() const
{
    auto copy = std::make_unique<BA_StoreStateCallback>(m_function);
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    return copy;
}
