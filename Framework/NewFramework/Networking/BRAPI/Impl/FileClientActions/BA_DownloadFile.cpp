#include "Framework/NewFramework/Networking/BRAPI/Impl/FileClientActions/BA_DownloadFile.h"

#include <cstdio>
#include <stdexcept>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONText.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"
#include "Framework/NewFramework/Utilities/JSON/LocalDataFormat.h"

std::unique_ptr<BA_DownloadFile> BA_DownloadFile::Create(CBaseFileIO* fileIO, CEventManager* eventManager,
                                                         bool recordInCache, bool byOwner, bool rendered,
                                                         bool storageResponse)
{
    return std::make_unique<BA_DownloadFile>(fileIO, eventManager, recordInCache, byOwner, rendered, storageResponse);
}

std::unique_ptr<BehaviourTree::Action> BA_DownloadFile::clone() const
{
    auto copy = std::make_unique<BA_DownloadFile>(m_pFileIO, m_pEventManager, m_bRecordInCache, m_bByOwner, m_bRendered,
                                                  m_bStorageResponse);
    CopyRequestStateTo(*copy);
    return copy;
}

bool BA_DownloadFile::IsPrivate() const
{
    return m_pBlackboard->m_Permissions != BRFILE_PUBLIC;
}

std::string BA_DownloadFile::LocalPath() const
{
    return m_pBlackboard->m_SavePath + "/" + m_pBlackboard->m_FileName + m_pBlackboard->m_AppendSavePath;
}

void BA_DownloadFile::ConstructHeader(std::map<std::string, std::string>& headers)
{
    const std::string etag = m_pBlackboard->m_Client->GetCachedFileEtag(LocalPath());
    if (!etag.empty())
        headers["If-None-Match"] = etag;
}

void BA_DownloadFile::ConstructMessage(std::string& data)
{
    data = BRJSON::Serialise(BRMessageStorageLoad{m_pBlackboard->m_FileName, m_pBlackboard->m_UserID, true});
}

std::string BA_DownloadFile::GetHttpCallbackKey() const
{
    return m_bByOwner && !IsPrivate() ? "BR-load-public" : "BR-load";
}

std::string BA_DownloadFile::GetUrl() const
{
    if (!m_pBlackboard->m_Url.empty())
        return m_pBlackboard->m_Url;
    if (!m_bByOwner || IsPrivate())
        return BREndpoints::GetBase(m_pBlackboard->m_ServerCluster) + BREndpoints::GetDownloadFile();
    return BREndpoints::GetPublicFileUrl(m_pBlackboard->m_ServerCluster, m_pBlackboard->m_AppIDText,
                                         m_pBlackboard->m_UserID, m_pBlackboard->m_FileName);
}

bool BA_DownloadFile::IsRendered() const
{
    return m_bRendered || !m_bByOwner || IsPrivate();
}

bool BA_DownloadFile::SendsPostData() const
{
    return !m_bByOwner || IsPrivate();
}

void BA_DownloadFile::HandleMessage()
{
    CBaseFileIO* files = m_pBlackboard->CurrentFileIO(m_pFileIO);
    // The copy.
    const std::string localPath = LocalPath();
    const BRMessageResponseFile& response = m_pBlackboard->m_Response;
    const bool exists = files && files->FileExists(localPath, files->m_cachePolicy);

    // Not modified: the copy stands, when there is one.
    if (response.notModified)
    {
        if (exists)
        {
            m_status = BehaviourTree::Success;
            return;
        }
        char reason[512];
        std::snprintf(reason, sizeof(reason), "Got cache file up to date for file %s, but file does not exist locally",
                      m_pBlackboard->m_FileName.c_str());
        LOG_ERROR("%s", reason);
        m_pBlackboard->m_Client->ClearCachedFileEtag(localPath);
        m_pBlackboard->m_error = BRError(BRERROR_PARSE, reason, "", "", -1);
        m_status = BehaviourTree::Failure;
        return;
    }

    // A file the server does not have replaces nothing: the earlier copy and its entry stay, so a
    // refused or missing download never destroys what the game falls back on.
    if (!response.storage.success)
    {
        m_status = BehaviourTree::Success;
        return;
    }

    // The new copy, written beside the old one and put in place only when complete.
    std::unique_ptr<IFile> file =
        files ? files->OpenFile(localPath, files->m_cachePolicy, eFileOpenMode_Write) : nullptr;
    if (!file)
        throw std::runtime_error("Failed to open file for storing downloaded data");
    const std::string content =
        m_pBlackboard->m_Encrypt ? LocalDataFormat::Wrap(response.storage.data) : response.storage.data;
    const SFileIOResult result = file->WriteStringWithResult(content, IFile::eWriteSync_Force);
    if (!result.Succeeded())
    {
        if (auto* disk = dynamic_cast<CBaseFileIO::CFile*>(file.get()))
            disk->Discard();
        m_pBlackboard->m_error = BRError(BRERROR_FILE, result.message, "Failed to write downloaded file data", "", -1);
        char info[1024];
        std::snprintf(info, sizeof(info), "Code: %d\nType: %s\nReason: %s\nFix: %s",
                      static_cast<int>(m_pBlackboard->m_error.m_type), m_pBlackboard->m_error.m_sTypeText.c_str(),
                      m_pBlackboard->m_error.m_sReason.c_str(), m_pBlackboard->m_error.m_sFix.c_str());
        SendNetworkingError(BRNetworkingErrorType::kFileWrite, info, localPath);
        m_status = BehaviourTree::Failure;
        return;
    }
    file->Close(IFile::eWriteSync_Force);
    file.reset();
    if (m_bRecordInCache)
        WriteEtagToCache(localPath, response.storage, calc_brdatahash_v1(content));
    m_status = BehaviourTree::Success;
}
