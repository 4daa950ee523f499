#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientTypes.h"
#include "Framework/NewFramework/Networking/Http/HttpRequest.h"

class BRFileClientImpl;
class CBaseFileIO;
class CEventManager;
class IFile;

// The cloud file client: moves whole files between the cache storage and the online services'
// file storage, keeps an entity-tag cache of what it last exchanged, checks uploads for
// conflicting server copies and reports every transfer through one completion callback. One
// instance for the whole program; every call forwards to the implementation. The bool results say
// whether the transfer started (or was queued) without an error in its first pass. Main thread only.
class BRFileClient
{
public:
    static BRFileClient s_Instance;

    BRFileClient();
    // Replaces the implementation with a fresh one; tests call it between cases.
    static void ResetForTests();

    bool Initialise(CBaseFileIO* fileIO, CEventManager* eventManager);

    // --- Downloads ---
    // A file of the signed-in user.
    bool Download(const std::string& name, int32_t permissions, BRFileClientCallback_t callback);
    // A file of an application's user.
    bool Download(const std::string& appIDText, const std::string& userID, const std::string& name, bool rendered,
                  bool storageResponse, int32_t permissions, BRFileClientCallback_t callback, bool encrypt);
    // A file of another user of this application.
    bool Download(const std::string& name, const std::string& userID, int32_t permissions,
                  BRFileClientCallback_t callback, bool encrypt);
    // A file by its full address.
    bool Download(const std::string& url, BRFileClientCallback_t callback, SHttpTimeoutOptions timeouts,
                  bool storageResponse, bool encrypt);
    bool Download(const std::string& url, SHttpTimeoutOptions timeouts, BRResponseRenderOptions options,
                  BRFileClientCallback_t callback, bool encrypt);

    // --- Uploads of the signed-in user's files ---
    bool Upload(const std::string& name, const std::string& data, int32_t permissions, BRFileClientCallback_t callback,
                BRFileClientConflictCallback_t conflictCallback, bool upload);
    bool Upload(const std::string& name, IFile* file, int32_t permissions, BRFileClientCallback_t callback,
                BRFileClientConflictCallback_t conflictCallback, bool upload);
    bool UploadBuffered(const std::string& name, const std::string& data, int32_t permissions,
                        BRFileClientCallback_t callback, BRFileClientConflictCallback_t conflictCallback,
                        uint64_t maximumBufferDuration, bool upload);
    bool UploadBuffered(const std::string& name, IFile* file, int32_t permissions, BRFileClientCallback_t callback,
                        BRFileClientConflictCallback_t conflictCallback, uint64_t maximumBufferDuration, bool upload);

    // --- Queries and the cache (keys are full local paths) ---
    bool IsDownloading(const std::string& name) const;
    // Deletes and forgets the cached copy at the path below the download directory.
    void Invalidate(const std::string& relativePath);
    bool ClearCachedFileEtag(const std::string& key);
    std::string GetCachedFileEtag(const std::string& key) const;
    std::string GetCachedFileDataHash(const std::string& key) const;
    std::vector<std::string> GetCachedFileNames() const;
    void SaveCache();

    BRFileClientImpl* GetImpl() const { return m_pImpl.get(); }

private:
    std::shared_ptr<BRFileClientImpl> m_pImpl;
};
