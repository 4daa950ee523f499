#include "Framework/NewFramework/Networking/BRAPI/Impl/FileClientActions/BA_SetAppendFileSavePath.h"

#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"

std::unique_ptr<BA_SetAppendFileSavePath> BA_SetAppendFileSavePath::Create(const std::string& suffix)
{
    return std::make_unique<BA_SetAppendFileSavePath>(suffix);
}

std::unique_ptr<BehaviourTree::Action> BA_SetAppendFileSavePath::clone() const
{
    auto copy = std::make_unique<BA_SetAppendFileSavePath>(m_sSuffix);
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    return copy;
}

void BA_SetAppendFileSavePath::Start(BehaviourTree::IBlackboard* blackboard)
{
    auto* transfer = static_cast<SBRFileClientBlackboard*>(blackboard);
    m_status = BehaviourTree::Running;
    transfer->m_AppendSavePath = m_sSuffix;
    m_status = BehaviourTree::Success;
    BRFileClientImpl::RedriveTree(transfer);
}
