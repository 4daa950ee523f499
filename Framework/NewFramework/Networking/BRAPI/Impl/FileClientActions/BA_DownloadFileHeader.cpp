#include "Framework/NewFramework/Networking/BRAPI/Impl/FileClientActions/BA_DownloadFileHeader.h"

#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONText.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"

std::unique_ptr<BA_DownloadFileHeader> BA_DownloadFileHeader::Create(CBaseFileIO* fileIO, bool publicForm)
{
    return std::make_unique<BA_DownloadFileHeader>(fileIO, publicForm);
}

std::unique_ptr<BehaviourTree::Action> BA_DownloadFileHeader::clone() const
{
    auto copy = std::make_unique<BA_DownloadFileHeader>(m_pFileIO, m_bPublicForm);
    CopyRequestStateTo(*copy);
    return copy;
}

void BA_DownloadFileHeader::ConstructHeader(std::map<std::string, std::string>& /*headers*/) {}

void BA_DownloadFileHeader::ConstructMessage(std::string& data)
{
    data = BRJSON::Serialise(BRMessageStorageLoad{m_pBlackboard->m_FileName, m_pBlackboard->m_UserID, false});
}

std::string BA_DownloadFileHeader::GetUrl() const
{
    if (!m_pBlackboard->m_Url.empty())
        return m_pBlackboard->m_Url;
    if (IsRendered())
        return BREndpoints::GetBase(m_pBlackboard->m_ServerCluster) + BREndpoints::GetDownloadFile();
    return BREndpoints::GetPublicFileUrl(m_pBlackboard->m_ServerCluster, m_pBlackboard->m_AppIDText,
                                         m_pBlackboard->m_UserID, m_pBlackboard->m_FileName);
}

bool BA_DownloadFileHeader::IsRendered() const
{
    return !m_bPublicForm || m_pBlackboard->m_Permissions != BRFILE_PUBLIC;
}

void BA_DownloadFileHeader::HandleMessage()
{
    CBaseFileIO* files = m_pBlackboard->CurrentFileIO(m_pFileIO);
    // The local copy and what the cache knows of it.
    const std::string localPath = m_pBlackboard->m_SavePath + "/" + m_pBlackboard->m_FileName;
    const BRFileClientImpl::FileMetaData* cached = m_pBlackboard->m_Client->FindCachedFile(localPath);
    const bool fileExists = files && files->FileExists(localPath, files->m_cachePolicy);
    const std::string& serverEtag = m_pBlackboard->m_Response.storage.etag;

    // For the game's conflict reports.
    if (SBRManagerBlackboard* report = BRManager::GetManager()->GetBlackboard())
    {
        report->m_ServerEtag = serverEtag;
        report->m_CachedServerEtag = cached ? cached->etag : "";
        report->m_CachedFileExists = fileExists;
    }

    // The server holds what this device last exchanged.
    m_pBlackboard->m_UpToDate = false;
    if (!serverEtag.empty() && cached && cached->etag == serverEtag && fileExists)
    {
        m_pBlackboard->m_UpToDate = true;
        m_status = BehaviourTree::Success;
        return;
    }
    // No server copy at all is no conflict either.
    m_status = m_pBlackboard->m_Response.storage.success ? BehaviourTree::Failure : BehaviourTree::Success;
}
