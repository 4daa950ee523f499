#include "Framework/NewFramework/Networking/BRAPI/Impl/FileClientActions/BA_ResolveConflict.h"

#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"

std::unique_ptr<BA_ResolveConflict> BA_ResolveConflict::Create(CBaseFileIO* fileIO)
{
    return std::make_unique<BA_ResolveConflict>(fileIO);
}

std::unique_ptr<BehaviourTree::Action> BA_ResolveConflict::clone() const
{
    auto copy = std::make_unique<BA_ResolveConflict>(m_pFileIO);
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    return copy;
}

void BA_ResolveConflict::Start(BehaviourTree::IBlackboard* blackboard)
{
    // The two copies.
    auto* transfer = static_cast<SBRFileClientBlackboard*>(blackboard);
    CBaseFileIO* files = transfer->CurrentFileIO(m_pFileIO);
    m_status = BehaviourTree::Running;
    const std::string localPath = transfer->m_SavePath + "/" + transfer->m_FileName;
    const std::string serverPath = localPath + transfer->m_AppendSavePath;

    switch (transfer->m_Resolution)
    {
    case BRCONFLICT_KEEP_LOCAL:
        // The server's copy is no longer needed.
        m_status = BehaviourTree::Success;
        if (files && files->FileExists(serverPath, files->m_cachePolicy))
            files->FileDelete(serverPath, files->m_cachePolicy);
        break;
    case BRCONFLICT_TAKE_SERVER:
        // The server's copy becomes the local one; a missing copy or failed rename changes nothing.
        if (files && files->FileExists(serverPath, files->m_cachePolicy) &&
            files->FileRename(serverPath, localPath, files->m_cachePolicy) && transfer->m_Client)
        {
            transfer->m_Client->SetCachedFile(localPath, transfer->m_Response.storage.etag,
                                              calc_brdatahash_v1(transfer->m_Response.storage.data));
            transfer->m_Client->SaveCachedFileData();
        }
        m_status = BehaviourTree::Success;
        break;
    default:
        // No answer the client can act on.
        transfer->m_error = BRError(BRERROR_CONFLICT, "File conflict has not been resolved", "", "", -1);
        m_status = BehaviourTree::Failure;
        break;
    }
    // On with the tree.
    BRFileClientImpl::RedriveTree(transfer);
}
