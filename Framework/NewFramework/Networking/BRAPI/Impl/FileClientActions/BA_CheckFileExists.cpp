#include "Framework/NewFramework/Networking/BRAPI/Impl/FileClientActions/BA_CheckFileExists.h"

#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"

std::unique_ptr<BA_CheckFileExists> BA_CheckFileExists::Create(bool expected)
{
    return std::make_unique<BA_CheckFileExists>(expected);
}

std::unique_ptr<BehaviourTree::Action> BA_CheckFileExists::clone() const
{
    auto copy = std::make_unique<BA_CheckFileExists>(m_bExpected);
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    return copy;
}

void BA_CheckFileExists::Start(BehaviourTree::IBlackboard* blackboard)
{
    const auto* transfer = static_cast<const SBRFileClientBlackboard*>(blackboard);
    m_status = transfer->m_Response.storage.success == m_bExpected ? BehaviourTree::Success : BehaviourTree::Failure;
}
