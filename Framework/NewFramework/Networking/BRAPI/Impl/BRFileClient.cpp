#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"

#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"

BRFileClient BRFileClient::s_Instance;

BRFileClient::BRFileClient() : m_pImpl(std::make_shared<BRFileClientImpl>()) {}

void BRFileClient::ResetForTests()
{
    s_Instance.m_pImpl = std::make_shared<BRFileClientImpl>();
}

bool BRFileClient::Initialise(CBaseFileIO* fileIO, CEventManager* eventManager)
{
    return m_pImpl->Initialise(fileIO, eventManager);
}

bool BRFileClient::Download(const std::string& name, int32_t permissions, BRFileClientCallback_t callback)
{
    BRSession* session = BRManager::GetManager()->GetSessionModule();
    return m_pImpl->Download(std::to_string(session->GetAppID()), session->GetUserDetails().brapiID, name,
                             permissions != BRFILE_PUBLIC, true, permissions, std::move(callback), false);
}

bool BRFileClient::Download(const std::string& appIDText, const std::string& userID, const std::string& name,
                            bool rendered, bool storageResponse, int32_t permissions, BRFileClientCallback_t callback,
                            bool encrypt)
{
    return m_pImpl->Download(appIDText, userID, name, rendered, storageResponse, permissions, std::move(callback),
                             encrypt);
}

bool BRFileClient::Download(const std::string& name, const std::string& userID, int32_t permissions,
                            BRFileClientCallback_t callback, bool encrypt)
{
    BRSession* session = BRManager::GetManager()->GetSessionModule();
    return m_pImpl->Download(std::to_string(session->GetAppID()), userID, name, permissions != BRFILE_PUBLIC, true,
                             permissions, std::move(callback), encrypt);
}

bool BRFileClient::Download(const std::string& url, BRFileClientCallback_t callback, SHttpTimeoutOptions timeouts,
                            bool storageResponse, bool encrypt)
{
    return m_pImpl->Download(url, timeouts, BRResponseRenderOptions{false, storageResponse}, std::move(callback),
                             encrypt);
}

bool BRFileClient::Download(const std::string& url, SHttpTimeoutOptions timeouts, BRResponseRenderOptions options,
                            BRFileClientCallback_t callback, bool encrypt)
{
    return m_pImpl->Download(url, timeouts, options, std::move(callback), encrypt);
}

bool BRFileClient::Upload(const std::string& name, const std::string& data, int32_t permissions,
                          BRFileClientCallback_t callback, BRFileClientConflictCallback_t conflictCallback, bool upload)
{
    return m_pImpl->Upload(name, data, permissions, std::move(callback), std::move(conflictCallback), upload);
}

bool BRFileClient::Upload(const std::string& name, IFile* file, int32_t permissions, BRFileClientCallback_t callback,
                          BRFileClientConflictCallback_t conflictCallback, bool upload)
{
    return m_pImpl->Upload(name, file, permissions, std::move(callback), std::move(conflictCallback), upload);
}

bool BRFileClient::UploadBuffered(const std::string& name, const std::string& data, int32_t permissions,
                                  BRFileClientCallback_t callback, BRFileClientConflictCallback_t conflictCallback,
                                  uint64_t maximumBufferDuration, bool upload)
{
    return m_pImpl->UploadBuffered(name, data, permissions, std::move(callback), std::move(conflictCallback),
                                   maximumBufferDuration, upload);
}

bool BRFileClient::UploadBuffered(const std::string& name, IFile* file, int32_t permissions,
                                  BRFileClientCallback_t callback, BRFileClientConflictCallback_t conflictCallback,
                                  uint64_t maximumBufferDuration, bool upload)
{
    return m_pImpl->UploadBuffered(name, file, permissions, std::move(callback), std::move(conflictCallback),
                                   maximumBufferDuration, upload);
}

bool BRFileClient::IsDownloading(const std::string& name) const
{
    return m_pImpl->IsDownloading(name);
}

void BRFileClient::Invalidate(const std::string& relativePath)
{
    m_pImpl->Invalidate(relativePath);
}

bool BRFileClient::ClearCachedFileEtag(const std::string& key)
{
    return m_pImpl->ClearCachedFileEtag(key);
}

std::string BRFileClient::GetCachedFileEtag(const std::string& key) const
{
    return m_pImpl->GetCachedFileEtag(key);
}

std::string BRFileClient::GetCachedFileDataHash(const std::string& key) const
{
    return m_pImpl->GetCachedFileDataHash(key);
}

std::vector<std::string> BRFileClient::GetCachedFileNames() const
{
    return m_pImpl->GetCachedFileNames();
}

void BRFileClient::SaveCache()
{
    m_pImpl->SaveCachedFileData();
}
