#pragma once

#include <memory>

#include "Framework/NewFramework/Networking/BRAPI/Impl/FileClientActions/BA_FileWebRequest.h"

class CBaseFileIO;
class CEventManager;

// Fetches a file, stores the local copy (plain or in the scrambled local-data form) and, when
// asked, records its tag and hash in the cache. A cached tag goes out as "If-None-Match"; a 304
// keeps the local copy. An answer that says the file does not exist leaves the local copy and
// its cache entry alone, so an earlier copy stays usable.
class BA_DownloadFile : public BA_FileWebRequest
{
public:
    BA_DownloadFile(CBaseFileIO* fileIO, CEventManager* eventManager, bool recordInCache, bool byOwner, bool rendered,
                    bool storageResponse)
        : m_pFileIO(fileIO), m_pEventManager(eventManager), m_bRecordInCache(recordInCache), m_bByOwner(byOwner),
          m_bRendered(rendered), m_bStorageResponse(storageResponse)
    {
    }
    static std::unique_ptr<BA_DownloadFile> Create(CBaseFileIO* fileIO, CEventManager* eventManager, bool recordInCache,
                                                   bool byOwner, bool rendered, bool storageResponse);
    std::unique_ptr<BehaviourTree::Action> clone() const override;

    void ConstructHeader(std::map<std::string, std::string>& headers) override;
    void ConstructMessage(std::string& data) override;
    std::string GetHttpCallbackKey() const override;
    std::string GetUrl() const override;
    void HandleMessage() override;
    bool IsRendered() const override;
    bool IsStorageResponse() const override { return m_bStorageResponse; }
    bool SendsPostData() const override;
    HTTP_METHOD GetHTTPMethod() const override { return SendsPostData() ? HTTP_POST : HTTP_GET; }

private:
    // The copy this download writes: save path, "/", file name and suffix; also its cache key.
    std::string LocalPath() const;
    bool IsPrivate() const;

    CBaseFileIO* m_pFileIO;         // not owned
    CEventManager* m_pEventManager; // not owned; kept, not used
    bool m_bRecordInCache;
    bool m_bByOwner;
    bool m_bRendered;
    bool m_bStorageResponse;
};
