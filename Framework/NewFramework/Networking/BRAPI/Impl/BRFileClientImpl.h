#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientTypes.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageStorage.h"
#include "Framework/NewFramework/Networking/Http/HttpRequest.h"

class BRFileClientImpl;
class CBaseFileIO;
class CEventManager;
class IFile;
namespace BehaviourTree
{
class Action;
}

// What every action of one transfer tree reads and writes.
struct SBRFileClientBlackboard : public SBRErrorBlackboard
{
    BRFileClientImpl* m_Client = nullptr; // owner; re-drives the tree
    // The file access to store through now: the client's current one (a game that started after
    // the transfer did hands over its own), else the one the action was made with.
    CBaseFileIO* CurrentFileIO(CBaseFileIO* madeWith) const;
    int32_t m_Operation = 0; // 0 download, 1 upload, 2 conflict check without upload
    std::string m_Url;       // a URL download's address, else empty
    std::string m_AppIDText; // decimal id of the owner application
    std::string m_UserID;    // the file owner's service id; may be empty
    std::string m_FileName;
    std::string m_SavePath;       // local folder of the file
    std::string m_AppendSavePath; // suffix of the stored copy: empty, or ".theirs" in a conflict
    int64_t m_StartTime = 0;      // processor clock of the start, then of the request's hand-over
    std::vector<char> m_Data;     // bytes to upload
    BRMessageResponseFile m_Response;
    int32_t m_Resolution = BRCONFLICT_UNRESOLVED;
    int32_t m_Permissions = BRFILE_PUBLIC;
    SHttpTimeoutOptions m_TimeoutOptions;
    bool m_UpToDate = false;
    bool m_Encrypt = false; // store the downloaded copy in the scrambled local-data form
    BRAccessToken m_AccessToken;
    int32_t m_AppID = 0;
    int32_t m_SkuID = 0;
    std::string m_PrivateKey; // a secret: never logged
    int32_t m_ServerCluster = 0;
    std::weak_ptr<BehaviourTree::Action> m_Tree;
    bool m_ProcessAgain = false;
    bool m_Processing = false;
};

// The cloud file client's state: the file access, the entity-tag cache of local copies, the
// running transfers and the queued uploads; and the driver of every transfer tree. Every file of
// the client lives under the file access's "Cache" policy. Main thread only.
class BRFileClientImpl
{
public:
    // What the cache remembers of one local copy.
    struct FileMetaData
    {
        std::string etag; // without the weak-tag marker
        std::string dataHash;
    };

    // A running transfer.
    struct TreeData
    {
        std::shared_ptr<BehaviourTree::Action> root;
        std::shared_ptr<SBRFileClientBlackboard> blackboard;
        int32_t kind = 0; // 0 download, 1 upload
    };

    // An upload waiting for the running transfer of its file to finish.
    struct QueuedUploadData
    {
        std::vector<char> data;
        int32_t permissions = BRFILE_PRIVATE;
        BRFileClientCallback_t callback;
        BRFileClientConflictCallback_t conflictCallback;
        uint64_t maximumBufferDuration = 0;
        bool buffered = false;
        bool upload = true;
    };

    // The cache file, in the download directory.
    static const char* const s_sMetaDataFile;
    // The label given to the game for the local copy in a conflict.
    static const char* const s_sMinePostfix;
    // The largest cache file and cached copy read at start-up.
    static constexpr uint64_t kMaxCacheFileBytes = 16u * 1024u * 1024u;

    BRFileClientImpl() = default;
    ~BRFileClientImpl();
    BRFileClientImpl(const BRFileClientImpl&) = delete;
    BRFileClientImpl& operator=(const BRFileClientImpl&) = delete;

    // --- Set-up ---
    // Stores the file access and event manager and loads the cache; true once there is file access.
    bool Initialise(CBaseFileIO* fileIO, CEventManager* eventManager);
    bool IsInitialised() const { return m_bInitialised; }
    CBaseFileIO* GetFileIO() const { return m_pFileIO; }
    CEventManager* GetEventManager() const { return m_pEventManager; }

    // --- Transfers ---
    // A file of an application's user; false when refused (already running, no open session for
    // a private file). The callback is called once when a started transfer ends.
    bool Download(const std::string& appIDText, const std::string& userID, const std::string& name, bool rendered,
                  bool storageResponse, int32_t permissions, BRFileClientCallback_t callback, bool encrypt);
    // A file by its full address.
    bool Download(const std::string& url, const SHttpTimeoutOptions& timeouts, BRResponseRenderOptions options,
                  BRFileClientCallback_t callback, bool encrypt);
    // A file of the signed-in user, checked for conflicts first; uploaded when `upload` is set.
    // Queued (true) while a transfer of the same file runs.
    bool Upload(const std::string& name, const std::string& data, int32_t permissions, BRFileClientCallback_t callback,
                BRFileClientConflictCallback_t conflictCallback, bool upload);
    bool Upload(const std::string& name, IFile* file, int32_t permissions, BRFileClientCallback_t callback,
                BRFileClientConflictCallback_t conflictCallback, bool upload);
    bool UploadBuffered(const std::string& name, const std::string& data, int32_t permissions,
                        BRFileClientCallback_t callback, BRFileClientConflictCallback_t conflictCallback,
                        uint64_t maximumBufferDuration, bool upload);
    bool UploadBuffered(const std::string& name, IFile* file, int32_t permissions, BRFileClientCallback_t callback,
                        BRFileClientConflictCallback_t conflictCallback, uint64_t maximumBufferDuration, bool upload);
    // Whether a download of the signed-in user's file of that name runs.
    bool IsDownloading(const std::string& name) const;
    bool IsTransferRunning(const std::string& key) const { return m_transfers.count(key) != 0; }
    size_t GetRunningTransferCount() const { return m_transfers.size(); }
    bool HasQueuedUpload(const std::string& name) const { return m_queuedUploads.count(name) != 0; }

    // The local folder of an application's user's files, or of the files of one URL folder.
    std::string ConstructSavePath(const std::string& appIDText, const std::string& userID) const;
    static std::string ConstructSavePath(const std::string& url);

    // Drives one transfer tree; see the class comment of the actions for when it is called.
    void ProcessBHTree(std::shared_ptr<BehaviourTree::Action> root, SBRFileClientBlackboard* blackboard);
    // What an action does when it finishes: drives its own tree on, through the blackboard's
    // client and root. The blackboard may be gone afterwards.
    static void RedriveTree(SBRFileClientBlackboard* blackboard);

    // --- The cache (keys are full local paths, download directory included) ---
    void LoadMetaData();
    void SaveCachedFileData();
    // Deletes the local copy below the download directory and forgets it, when it is cached.
    void Invalidate(const std::string& relativePath);
    // Forgets the entry in memory only.
    bool ClearCachedFileEtag(const std::string& key);
    std::string GetCachedFileEtag(const std::string& key) const;
    std::string GetCachedFileDataHash(const std::string& key) const;
    std::vector<std::string> GetCachedFileNames() const;
    // The entry, or null.
    const FileMetaData* FindCachedFile(const std::string& key) const;
    // Sets the entry (the tag loses its weak marker); the caller writes the file.
    void SetCachedFile(const std::string& key, const std::string& etag, const std::string& dataHash);

private:
    // The one upload operation behind the four public forms.
    bool StartUpload(const std::string& name, std::vector<char> data, int32_t permissions,
                     BRFileClientCallback_t callback, BRFileClientConflictCallback_t conflictCallback, bool upload,
                     bool buffered, uint64_t maximumBufferDuration);
    void QueueUpload(const std::string& name, std::vector<char> data, int32_t permissions,
                     BRFileClientCallback_t callback, BRFileClientConflictCallback_t conflictCallback, bool upload,
                     bool buffered, uint64_t maximumBufferDuration);
    // A blackboard with the session's identity copied in.
    std::shared_ptr<SBRFileClientBlackboard> NewBlackboard(int32_t operation);
    // Starts a download of the blackboard's file whose end, success or not, reaches the callback.
    bool StartDownload(const std::string& key, std::shared_ptr<SBRFileClientBlackboard> blackboard, bool rendered,
                       bool storageResponse, BRFileClientCallback_t callback);
    // Registers and runs the first pass; true when no error is on the blackboard afterwards.
    bool StartTransfer(const std::string& key, std::shared_ptr<BehaviourTree::Action> root,
                       std::shared_ptr<SBRFileClientBlackboard> blackboard, int32_t kind);
    // Reads the whole file; false on failure or above the start-up size limit.
    bool ReadCachedFile(const std::string& path, std::string& out) const;

    CBaseFileIO* m_pFileIO = nullptr;         // not owned
    CEventManager* m_pEventManager = nullptr; // not owned
    // Sorted, so listings never depend on hash order.
    std::map<std::string, FileMetaData> m_cache;
    bool m_bInitialised = false;
    std::map<std::string, QueuedUploadData> m_queuedUploads; // by file name
    std::map<std::string, TreeData> m_transfers;             // by save path, "/", file name
};
