#include "Framework/NewFramework/Networking/BRAPI/Impl/FileClientActions/BA_ConflictedFileCallback.h"

#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"

BA_ConflictedFileCallback::BA_ConflictedFileCallback(BRFileClientConflictCallback_t callback)
    : m_Callback(std::move(callback))
{
}

BA_ConflictedFileCallback::~BA_ConflictedFileCallback()
{
    CutResolveLink();
}

std::unique_ptr<BA_ConflictedFileCallback> BA_ConflictedFileCallback::Create(BRFileClientConflictCallback_t callback)
{
    return std::make_unique<BA_ConflictedFileCallback>(std::move(callback));
}

std::unique_ptr<BehaviourTree::Action> BA_ConflictedFileCallback::clone() const
{
    auto copy = std::make_unique<BA_ConflictedFileCallback>(m_Callback);
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    copy->m_pBlackboard = m_pBlackboard;
    return copy;
}

void BA_ConflictedFileCallback::Start(BehaviourTree::IBlackboard* blackboard)
{
    // Waiting, on this transfer.
    m_status = BehaviourTree::Running;
    m_pBlackboard = static_cast<SBRFileClientBlackboard*>(blackboard);
    CutResolveLink();
    m_pLink = std::make_shared<SResolveLink>();
    m_pLink->action = this;

    if (!m_Callback)
    {
        // Nobody to ask.
        m_pBlackboard->m_error =
            BRError(BRERROR_NOT_SET_UP, "BA_ConflictedFileCallback::m_Callback should not be null", "", "", -1);
        m_status = BehaviourTree::Failure;
    }
    else
    {
        // The game answers now or later.
        std::weak_ptr<SResolveLink> link = m_pLink;
        m_Callback(m_pBlackboard->m_SavePath, m_pBlackboard->m_FileName + BRFileClientImpl::s_sMinePostfix,
                   m_pBlackboard->m_FileName + m_pBlackboard->m_AppendSavePath,
                   [link](int resolution)
                   {
                       if (std::shared_ptr<SResolveLink> alive = link.lock(); alive && alive->action)
                           alive->action->ResolveCallback(resolution);
                   });
    }
    // On with the tree.
    BRFileClientImpl::RedriveTree(m_pBlackboard);
}

void BA_ConflictedFileCallback::Stop(BehaviourTree::IBlackboard* blackboard)
{
    CutResolveLink();
    Leaf::Stop(blackboard);
}

void BA_ConflictedFileCallback::ResolveCallback(int resolution)
{
    if (m_status != BehaviourTree::Running || !m_pBlackboard)
        return;
    m_pBlackboard->m_Resolution = resolution;
    m_status = BehaviourTree::Success;
    BRFileClientImpl::RedriveTree(m_pBlackboard);
}

void BA_ConflictedFileCallback::CutResolveLink()
{
    if (m_pLink)
        m_pLink->action = nullptr;
    m_pLink.reset();
}
