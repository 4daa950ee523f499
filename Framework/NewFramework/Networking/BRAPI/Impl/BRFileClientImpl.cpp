#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"

#include <ctime>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/FileClientActions/BA_CheckResolutionMode.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/FileClientActions/BA_ConflictedFileCallback.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/FileClientActions/BA_DownloadFile.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/FileClientActions/BA_DownloadFileHeader.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/FileClientActions/BA_FileClientCallback.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/FileClientActions/BA_ResolveConflict.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/FileClientActions/BA_SetAppendFileSavePath.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/FileClientActions/BA_UploadFile.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Conditional.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/ForceState.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Selector.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Sequence.h"

const char* const BRFileClientImpl::s_sMetaDataFile = "cache.files";
const char* const BRFileClientImpl::s_sMinePostfix = ".mine";

namespace
{
using BehaviourTree::Action;

// Names handed in by callers and servers end up in local paths: nothing may climb out of the
// cache folder or name a path of its own.
bool IsSafeTransferKey(const std::string& key)
{
    if (key.empty() || key[0] == '/' || key.find('\\') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= key.size())
    {
        size_t end = key.find('/', start);
        if (end == std::string::npos)
            end = key.size();
        if (key.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

BRSession* OpenSession()
{
    BRSession* session = BRManager::GetManager()->GetSessionModule();
    return session && session->GetState() == BRSessionStateOpen ? session : nullptr;
}

std::unique_ptr<Action> ForceSuccess(std::unique_ptr<Action> child)
{
    return std::make_unique<BehaviourTree::ForceState>(std::move(child), BehaviourTree::Success);
}
} // namespace

BRFileClientImpl::~BRFileClientImpl() = default;

CBaseFileIO* SBRFileClientBlackboard::CurrentFileIO(CBaseFileIO* madeWith) const
{
    return m_Client ? m_Client->GetFileIO() : madeWith;
}

bool BRFileClientImpl::Initialise(CBaseFileIO* fileIO, CEventManager* eventManager)
{
    // The client is one for the process; a game that starts after another hands it its own file
    // access, which the next transfer must use rather than the gone game's.
    if (m_bInitialised && fileIO == m_pFileIO && eventManager == m_pEventManager)
        return true;
    m_pFileIO = fileIO;
    m_pEventManager = eventManager;
    LoadMetaData();
    m_bInitialised = m_pFileIO != nullptr;
    return m_bInitialised;
}

bool BRFileClientImpl::Download(const std::string& appIDText, const std::string& userID, const std::string& name,
                                bool rendered, bool storageResponse, int32_t permissions,
                                BRFileClientCallback_t callback, bool encrypt)
{
    // A private file needs an open session.
    if (permissions != BRFILE_PUBLIC && !OpenSession())
        return false;
    // A name.
    BR_ASSERT(!name.empty(), "Filename empty, failed to download");
    // One transfer per file.
    const std::string savePath = ConstructSavePath(appIDText, userID);
    const std::string key = savePath + "/" + name;
    if (IsTransferRunning(key))
        return false;
    // The blackboard.
    std::shared_ptr<SBRFileClientBlackboard> blackboard = NewBlackboard(0);
    blackboard->m_Encrypt = encrypt;
    blackboard->m_AppIDText = appIDText;
    blackboard->m_UserID = userID;
    blackboard->m_FileName = name;
    blackboard->m_SavePath = savePath;
    blackboard->m_Permissions = permissions;
    blackboard->m_StartTime = static_cast<int64_t>(std::clock());
    // The tree.
    return StartDownload(key, blackboard, rendered, storageResponse, std::move(callback));
}

bool BRFileClientImpl::Download(const std::string& url, const SHttpTimeoutOptions& timeouts,
                                BRResponseRenderOptions options, BRFileClientCallback_t callback, bool encrypt)
{
    // An address.
    BR_ASSERT(!url.empty(), "URL empty, failed to download");
    // Where it goes: a folder per URL folder, the name after the last slash.
    const std::string savePath = ConstructSavePath(url);
    const size_t slash = url.rfind('/');
    const std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
    BR_ASSERT(!name.empty(), "Filename empty, failed to download");
    // One transfer per file; no session needed.
    const std::string key = savePath + "/" + name;
    if (IsTransferRunning(key))
        return false;
    // The blackboard.
    std::shared_ptr<SBRFileClientBlackboard> blackboard = NewBlackboard(0);
    blackboard->m_Encrypt = encrypt;
    blackboard->m_Url = url;
    blackboard->m_FileName = name;
    blackboard->m_SavePath = savePath;
    blackboard->m_Permissions = BRFILE_PUBLIC;
    blackboard->m_TimeoutOptions = timeouts;
    blackboard->m_StartTime = static_cast<int64_t>(std::clock());
    // The tree.
    return StartDownload(key, blackboard, options.rendered, options.storageResponse, std::move(callback));
}

bool BRFileClientImpl::StartDownload(const std::string& key, std::shared_ptr<SBRFileClientBlackboard> blackboard,
                                     bool rendered, bool storageResponse, BRFileClientCallback_t callback)
{
    // The download, whose failure still reaches the callback.
    auto fetch = BehaviourTree::Sequence::Create(BehaviourTree::NoLoop);
    fetch->AddChild(BA_DownloadFile::Create(m_pFileIO, m_pEventManager, true, true, rendered, storageResponse));
    auto root = BehaviourTree::Sequence::Create(BehaviourTree::NoLoop);
    root->AddChild(ForceSuccess(std::move(fetch)));
    root->AddChild(BA_FileClientCallback::Create(std::move(callback)));
    return StartTransfer(key, std::shared_ptr<Action>(std::move(root)), std::move(blackboard), 0);
}

bool BRFileClientImpl::Upload(const std::string& name, const std::string& data, int32_t permissions,
                              BRFileClientCallback_t callback, BRFileClientConflictCallback_t conflictCallback,
                              bool upload)
{
    return StartUpload(name, std::vector<char>(data.begin(), data.end()), permissions, std::move(callback),
                       std::move(conflictCallback), upload, false, 0);
}

bool BRFileClientImpl::Upload(const std::string& name, IFile* file, int32_t permissions,
                              BRFileClientCallback_t callback, BRFileClientConflictCallback_t conflictCallback,
                              bool upload)
{
    if (!file)
        return false;
    std::vector<char> bytes(file->GetFileLength());
    if (file->ReadBytes(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()) != bytes.size())
        return false;
    return StartUpload(name, std::move(bytes), permissions, std::move(callback), std::move(conflictCallback), upload,
                       false, 0);
}

bool BRFileClientImpl::UploadBuffered(const std::string& name, const std::string& data, int32_t permissions,
                                      BRFileClientCallback_t callback, BRFileClientConflictCallback_t conflictCallback,
                                      uint64_t maximumBufferDuration, bool upload)
{
    return StartUpload(name, std::vector<char>(data.begin(), data.end()), permissions, std::move(callback),
                       std::move(conflictCallback), upload, true, maximumBufferDuration);
}

bool BRFileClientImpl::UploadBuffered(const std::string& name, IFile* file, int32_t permissions,
                                      BRFileClientCallback_t callback, BRFileClientConflictCallback_t conflictCallback,
                                      uint64_t maximumBufferDuration, bool upload)
{
    if (!file)
        return false;
    std::vector<char> bytes(file->GetFileLength());
    if (file->ReadBytes(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()) != bytes.size())
        return false;
    return StartUpload(name, std::move(bytes), permissions, std::move(callback), std::move(conflictCallback), upload,
                       true, maximumBufferDuration);
}

bool BRFileClientImpl::StartUpload(const std::string& name, std::vector<char> data, int32_t permissions,
                                   BRFileClientCallback_t callback, BRFileClientConflictCallback_t conflictCallback,
                                   bool upload, bool buffered, uint64_t maximumBufferDuration)
{
    // Only the signed-in user's files.
    BRSession* session = OpenSession();
    if (!session)
        return false;
    // A name.
    BR_ASSERT(!name.empty(), "Filename empty, failed to upload");
    // The user's folder.
    const std::string appIDText = std::to_string(session->GetAppID());
    const std::string userID = session->GetUserDetails().brapiID;
    const std::string savePath = ConstructSavePath(appIDText, userID);
    const std::string key = savePath + "/" + name;
    // A busy file waits; a newer upload replaces the one waiting.
    if (IsTransferRunning(key))
    {
        QueueUpload(name, std::move(data), permissions, std::move(callback), std::move(conflictCallback), upload,
                    buffered, maximumBufferDuration);
        return true;
    }
    // The blackboard.
    std::shared_ptr<SBRFileClientBlackboard> blackboard = NewBlackboard(upload ? 1 : 2);
    blackboard->m_AppIDText = appIDText;
    blackboard->m_UserID = userID;
    blackboard->m_FileName = name;
    blackboard->m_SavePath = savePath;
    blackboard->m_Permissions = permissions;
    blackboard->m_Data = std::move(data);
    blackboard->m_TimeoutOptions = SHttpTimeoutOptions{0, 0, 512, 20};
    // The tree: the header check and the upload, else the conflict branch; then the callback.
    auto uploadStep = BehaviourTree::Sequence::Create(BehaviourTree::NoLoop);
    uploadStep->AddChild(std::make_unique<BehaviourTree::Conditional<BehaviourTree::ABool>>(upload));
    uploadStep->AddChild(BA_UploadFile::Create(m_pFileIO, buffered, maximumBufferDuration));
    auto noConflict = BehaviourTree::Sequence::Create(BehaviourTree::NoLoop);
    noConflict->AddChild(BA_DownloadFileHeader::Create(m_pFileIO, false));
    noConflict->AddChild(ForceSuccess(std::move(uploadStep)));

    auto keepLocal = BehaviourTree::Sequence::Create(BehaviourTree::NoLoop);
    keepLocal->AddChild(BA_ResolveConflict::Create(m_pFileIO));
    keepLocal->AddChild(BA_CheckResolutionMode::Create(BRCONFLICT_KEEP_LOCAL));
    keepLocal->AddChild(BA_UploadFile::Create(m_pFileIO, buffered, maximumBufferDuration));
    auto conflict = BehaviourTree::Sequence::Create(BehaviourTree::NoLoop);
    conflict->AddChild(BA_SetAppendFileSavePath::Create(".theirs"));
    conflict->AddChild(
        BA_DownloadFile::Create(m_pFileIO, m_pEventManager, false, false, permissions != BRFILE_PUBLIC, true));
    conflict->AddChild(BA_ConflictedFileCallback::Create(std::move(conflictCallback)));
    conflict->AddChild(std::move(keepLocal));

    auto choice = BehaviourTree::Selector::Create(BehaviourTree::NoLoop);
    choice->AddChild(std::move(noConflict));
    choice->AddChild(std::move(conflict));
    auto root = BehaviourTree::Sequence::Create(BehaviourTree::NoLoop);
    root->AddChild(ForceSuccess(std::move(choice)));
    root->AddChild(BA_FileClientCallback::Create(std::move(callback)));
    return StartTransfer(key, std::shared_ptr<Action>(std::move(root)), blackboard, 1);
}

void BRFileClientImpl::QueueUpload(const std::string& name, std::vector<char> data, int32_t permissions,
                                   BRFileClientCallback_t callback, BRFileClientConflictCallback_t conflictCallback,
                                   bool upload, bool buffered, uint64_t maximumBufferDuration)
{
    QueuedUploadData& queued = m_queuedUploads[name];
    queued.data = std::move(data);
    queued.permissions = permissions;
    queued.callback = std::move(callback);
    queued.conflictCallback = std::move(conflictCallback);
    queued.maximumBufferDuration = maximumBufferDuration;
    queued.buffered = buffered;
    queued.upload = upload;
}

bool BRFileClientImpl::IsDownloading(const std::string& name) const
{
    BRSession* session = BRManager::GetManager()->GetSessionModule();
    const std::string appIDText = session ? std::to_string(session->GetAppID()) : "";
    const std::string userID = session ? session->GetUserDetails().brapiID : "";
    auto found = m_transfers.find(ConstructSavePath(appIDText, userID) + "/" + name);
    return found != m_transfers.end() && found->second.kind == 0;
}

std::string BRFileClientImpl::ConstructSavePath(const std::string& appIDText, const std::string& userID) const
{
    std::string user = userID;
    BRSession* session = BRManager::GetManager()->GetSessionModule();
    if (user.empty() && session && session->GetState() == BRSessionStateOpen)
        user = session->GetUserDetails().brapiID;
    if (session && appIDText == std::to_string(session->GetAppID()))
        return BREndpoints::GetDownloadDirectory() + user;
    return BREndpoints::GetDownloadDirectory() + appIDText + "/" + user;
}

std::string BRFileClientImpl::ConstructSavePath(const std::string& url)
{
    const size_t slash = url.rfind('/');
    if (slash == std::string::npos)
        return BREndpoints::GetDownloadDirectory();
    return BREndpoints::GetDownloadDirectory() + string_to_md5("url:" + url.substr(0, slash));
}

std::shared_ptr<SBRFileClientBlackboard> BRFileClientImpl::NewBlackboard(int32_t operation)
{
    auto blackboard = std::make_shared<SBRFileClientBlackboard>();
    blackboard->m_Client = this;
    blackboard->m_Operation = operation;
    if (BRSession* session = BRManager::GetManager()->GetSessionModule())
    {
        blackboard->m_AccessToken = session->GetAccessToken();
        blackboard->m_AppID = session->GetAppID();
        blackboard->m_SkuID = session->GetSkuID();
        blackboard->m_PrivateKey = session->GetPrivateKey();
        blackboard->m_ServerCluster = session->GetServerCluster();
    }
    return blackboard;
}

bool BRFileClientImpl::StartTransfer(const std::string& key, std::shared_ptr<Action> root,
                                     std::shared_ptr<SBRFileClientBlackboard> blackboard, int32_t kind)
{
    if (!IsSafeTransferKey(key))
    {
        LOG_ERROR("Refused a cloud file transfer to the unsafe path '%s'", key.c_str());
        return false;
    }
    blackboard->m_Tree = root;
    blackboard->m_ProcessAgain = false;
    blackboard->m_Processing = false;
    m_transfers[key] = TreeData{root, blackboard, kind};
    ProcessBHTree(root, blackboard.get());
    return blackboard->m_error.m_type == BRERROR_NONE;
}

void BRFileClientImpl::ProcessBHTree(std::shared_ptr<Action> root, SBRFileClientBlackboard* blackboard)
{
    if (!root || !blackboard)
        return;
    // A pass further up the stack takes another turn instead.
    if (blackboard->m_Processing)
    {
        blackboard->m_ProcessAgain = true;
        return;
    }
    // Keeps the blackboard alive while the finished transfer is removed below.
    std::shared_ptr<SBRFileClientBlackboard> keep;
    // Passes until nothing asks for another.
    do
    {
        blackboard->m_Processing = true;
        blackboard->m_ProcessAgain = false;
        if (root->GetStatus() == BehaviourTree::NotRunning)
        {
            root->Start(blackboard);
        }
        else if (root->GetStatus() == BehaviourTree::Running)
        {
            root->Update(blackboard, 0.1f);
        }
        else
        {
            blackboard->m_Processing = false;
            break;
        }
        blackboard->m_Processing = false;
    } while (blackboard->m_ProcessAgain);
    // Still waiting for an answer.
    if (root->GetStatus() == BehaviourTree::Running)
        return;
    // Finished: stopped, unregistered, and a queued upload of the same file started.
    root->Stop(blackboard);
    auto transfer = m_transfers.find(blackboard->m_SavePath + "/" + blackboard->m_FileName);
    if (transfer == m_transfers.end() || transfer->second.root != root)
        return;
    keep = transfer->second.blackboard;
    const std::string name = blackboard->m_FileName;
    auto queued = m_queuedUploads.find(name);
    std::optional<QueuedUploadData> next;
    if (queued != m_queuedUploads.end())
    {
        next = std::move(queued->second);
        m_queuedUploads.erase(queued);
    }
    m_transfers.erase(transfer);
    if (next)
    {
        StartUpload(name, std::move(next->data), next->permissions, std::move(next->callback),
                    std::move(next->conflictCallback), next->upload, next->buffered, next->maximumBufferDuration);
    }
}

void BRFileClientImpl::RedriveTree(SBRFileClientBlackboard* blackboard)
{
    if (!blackboard || !blackboard->m_Client)
        return;
    if (std::shared_ptr<Action> root = blackboard->m_Tree.lock())
        blackboard->m_Client->ProcessBHTree(root, blackboard);
}

void BRFileClientImpl::LoadMetaData()
{
    // Empty, and stays so without file access.
    m_cache.clear();
    if (!m_pFileIO)
        return;
    // The file's text as JSON; none, unreadable or not JSON gives an empty cache.
    std::string text;
    if (!ReadCachedFile(BREndpoints::GetDownloadDirectory() + s_sMetaDataFile, text))
        return;
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded())
        return;
    if (!root.is_object())
    {
        LOG_ERROR("Failed to read meta data file: '%s'", "the cache file is not a JSON object");
        return;
    }
    // Each entry alone: a malformed one is logged and skipped, one whose copy is
    // missing or changed on disk is dropped quietly.
    for (auto entry = root.begin(); entry != root.end(); ++entry)
    {
        const nlohmann::json& value = entry.value();
        const char* fault = nullptr;
        if (!value.is_object())
            fault = "value is not an object";
        else if (!value.contains("Etag") || !value["Etag"].is_string())
            fault = "Couldn't find element 'Etag'";
        else if (!value.contains("Data") || !value["Data"].is_string())
            fault = "Couldn't find element 'Data'";
        if (fault)
        {
            LOG_ERROR("Failed to read meta data file: '%s' (entry '%s' skipped)", fault, entry.key().c_str());
            continue;
        }
        const std::string hash = value["Data"].get<std::string>();
        std::string contents;
        if (!ReadCachedFile(entry.key(), contents) || calc_brdatahash_v1(contents) != hash)
            continue;
        m_cache[entry.key()] = FileMetaData{strip_weak_etag_marker(value["Etag"].get<std::string>()), hash};
    }
}

void BRFileClientImpl::SaveCachedFileData()
{
    // Nowhere to write.
    if (!m_pFileIO)
        return;
    // The file, replaced whole when it closes.
    std::unique_ptr<IFile> file = m_pFileIO->OpenFile(BREndpoints::GetDownloadDirectory() + s_sMetaDataFile,
                                                      m_pFileIO->m_cachePolicy, eFileOpenMode_Write);
    if (!file)
    {
        LOG_ERROR("Failed to open meta.data file for writing");
        return;
    }
    // One object, an entry per copy.
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, meta] : m_cache)
        root[key] = {{"Data", meta.dataHash}, {"Etag", meta.etag}};
    file->WriteString(root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), IFile::eWriteSync_Force);
    file->Close(IFile::eWriteSync_Force);
}

void BRFileClientImpl::Invalidate(const std::string& relativePath)
{
    const std::string key = BREndpoints::GetDownloadDirectory() + relativePath;
    auto found = m_cache.find(key);
    if (found == m_cache.end())
        return;
    if (m_pFileIO)
        m_pFileIO->FileDelete(key, m_pFileIO->m_cachePolicy);
    m_cache.erase(found);
    SaveCachedFileData();
}

bool BRFileClientImpl::ClearCachedFileEtag(const std::string& key)
{
    return m_cache.erase(key) != 0;
}

std::string BRFileClientImpl::GetCachedFileEtag(const std::string& key) const
{
    const FileMetaData* meta = FindCachedFile(key);
    return meta ? meta->etag : std::string();
}

std::string BRFileClientImpl::GetCachedFileDataHash(const std::string& key) const
{
    const FileMetaData* meta = FindCachedFile(key);
    return meta ? meta->dataHash : std::string();
}

std::vector<std::string> BRFileClientImpl::GetCachedFileNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : m_cache)
        names.push_back(entry.first);
    return names;
}

const BRFileClientImpl::FileMetaData* BRFileClientImpl::FindCachedFile(const std::string& key) const
{
    auto found = m_cache.find(key);
    return found == m_cache.end() ? nullptr : &found->second;
}

void BRFileClientImpl::SetCachedFile(const std::string& key, const std::string& etag, const std::string& dataHash)
{
    m_cache[key] = FileMetaData{strip_weak_etag_marker(etag), dataHash};
}

bool BRFileClientImpl::ReadCachedFile(const std::string& path, std::string& out) const
{
    if (!m_pFileIO || !m_pFileIO->FileExists(path, m_pFileIO->m_cachePolicy))
        return false;
    std::unique_ptr<IFile> file = m_pFileIO->OpenFile(path, m_pFileIO->m_cachePolicy, eFileOpenMode_Read);
    if (!file || file->GetFileLength() > kMaxCacheFileBytes)
        return false;
    return file->ReadString(out);
}
