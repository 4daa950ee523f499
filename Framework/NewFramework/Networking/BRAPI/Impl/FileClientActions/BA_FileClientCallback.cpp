#include "Framework/NewFramework/Networking/BRAPI/Impl/FileClientActions/BA_FileClientCallback.h"

#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"

std::unique_ptr<BA_FileClientCallback> BA_FileClientCallback::Create(BRFileClientCallback_t callback)
{
    return std::make_unique<BA_FileClientCallback>(std::move(callback));
}

std::unique_ptr<BehaviourTree::Action> BA_FileClientCallback::clone() const
{
    auto copy = std::make_unique<BA_FileClientCallback>(m_Callback);
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    copy->m_pBlackboard = m_pBlackboard;
    return copy;
}

void BA_FileClientCallback::Start(BehaviourTree::IBlackboard* blackboard)
{
    // Running.
    m_status = BehaviourTree::Running;
    m_pBlackboard = static_cast<SBRFileClientBlackboard*>(blackboard);
    // The caller hears the outcome.
    if (m_Callback)
    {
        const BRError* error = m_pBlackboard->m_error.m_type != BRERROR_NONE ? &m_pBlackboard->m_error : nullptr;
        m_Callback(m_pBlackboard->m_Response.storage.success, m_pBlackboard->m_SavePath,
                   m_pBlackboard->m_FileName + m_pBlackboard->m_AppendSavePath, error);
    }
    // Done, whatever happened.
    m_status = BehaviourTree::Success;
    // The tree ends the transfer.
    if (m_pBlackboard->m_Client)
    {
        if (std::shared_ptr<BehaviourTree::Action> root = m_pBlackboard->m_Tree.lock())
            m_pBlackboard->m_Client->ProcessBHTree(root, m_pBlackboard);
    }
}
