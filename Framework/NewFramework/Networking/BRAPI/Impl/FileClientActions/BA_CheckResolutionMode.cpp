#include "Framework/NewFramework/Networking/BRAPI/Impl/FileClientActions/BA_CheckResolutionMode.h"

#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"

std::unique_ptr<BA_CheckResolutionMode> BA_CheckResolutionMode::Create(BRConflictResolutionType expected)
{
    return std::make_unique<BA_CheckResolutionMode>(expected);
}

std::unique_ptr<BehaviourTree::Action> BA_CheckResolutionMode::clone() const
{
    auto copy = std::make_unique<BA_CheckResolutionMode>(m_expected);
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    return copy;
}

void BA_CheckResolutionMode::Start(BehaviourTree::IBlackboard* blackboard)
{
    const auto* transfer = static_cast<const SBRFileClientBlackboard*>(blackboard);
    m_status = transfer->m_Resolution == m_expected ? BehaviourTree::Success : BehaviourTree::Failure;
}
