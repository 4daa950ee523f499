// The profile's files: saving through a temporary file with read-back and rotation, and loading
// with the fall-back to the previous file. The player's progress must survive any failure of a
// single step and a crash at any point: a file is only ever replaced by a whole, verified one,
// and a file that cannot be read is moved aside, never overwritten.
#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Serialization/ArchiveUtilities.h"
#include "Framework/NewFramework/Serialization/JSONArchive.h"
#include "Framework/NewFramework/Utilities/JSON/LocalDataFormat.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Events/LocalSaveErrorEvent.h"
#include "Game/Events/LocalSaveEvent.h"
#include "Game/Events/SaveUploadEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileFileStore.h"
#include "Game/Objects/Profile/UploadConflictAutoResolverCallback.h"
#include "Game/Settings/LocalSettings.h"

namespace
{
// The calendar second in which the last save passed the one-save-per-second rule.
std::time_t g_LastSavetime = 0;
// A temporary file shorter than this holds nothing worth looking at.
constexpr long long kBrokenUploadMinimumSize = 9;
// The account access flag that exempts a signed-in account from the check that the profile file
// is its own.
constexpr uint64_t kAccessAnyProfile = 0x2000;

void ProfileSendEvent(CGameSystemPointers* pointers, std::unique_ptr<IEvent> event)
{
    CEventManager::SendEvent(pointers ? pointers->m_pEventManager : nullptr, std::move(event));
}

void ProfileSendAnalytics(const REZodedudadData& data, AnalyticsEventGroups::Group group)
{
    REZodedudad::Instance()->SendDataEvent(data, true, group, 2);
}
} // namespace

void CPlayerProfileV1::ResetSaveState()
{
    g_LastSavetime = 0;
}

void CPlayerProfileV1::SendProfileError(const std::string& type, const std::string& reason, const std::string& fileName)
{
    REZodedudadData data("profileError");
    data.AddPair("type", type)
        .AddPair("stage", "InternalLoad")
        .AddPair("reason", reason)
        .AddPair("filename", fileName)
        .AddPair("directory", Directory);
    ProfileSendAnalytics(data, AnalyticsEventGroups::Account);
}

// --- Saving ---

bool CPlayerProfileV1::Save(CBaseFileIO* fileIO, BRFileClientConflictCallback_t conflictCallback)
{
    return SaveInternal(fileIO, std::move(conflictCallback), false);
}

bool CPlayerProfileV1::FlushPendingSave(CBaseFileIO* fileIO)
{
    if (!SavePending)
        return true;
    SaveInternal(fileIO, nullptr, true);
    return !SavePending;
}

bool CPlayerProfileV1::SaveInternal(CBaseFileIO* fileIO, BRFileClientConflictCallback_t conflictCallback,
                                    bool ignoreThrottle)
{
    if (!CanSave)
    {
        BR_ASSERT(false, "Tried to save with fake profile");
        return false;
    }
    // The cloud save being fetched is the account's progress: the stand-in waits for it.
    if (m_bAwaitingCloudCopy)
    {
        LOG_WARNING("Profile save deferred: the account's cloud save has not arrived yet");
        SavePending = true;
        return false;
    }
    std::shared_ptr<CProfileFileStore> store = GetFileStore(fileIO);
    if (!store)
        return false;

    // A record that never came from the profile file (its load has not run, or failed) must not
    // rotate the player's file away or replace the cloud copy with defaults.
    const std::string profileName = GetFullPath("", "");
    const std::string oldName = GetFullPath("", c_sOldFilePrefix);
    if (!m_bOwnsSaveFile && (store->Exists(profileName) || store->Exists(oldName)))
    {
        if (!m_bRefusalLogged)
            LOG_ERROR("Profile not saved: the record was never loaded and would replace '%s'", profileName.c_str());
        m_bRefusalLogged = true;
        return false;
    }

    // At most one save per calendar second unless an upload was asked for; the skipped save
    // stays pending and is repeated.
    SavePending = false;
    const std::time_t second = GetClock().GetCalendarTime();
    if (!ignoreThrottle && second == g_LastSavetime && UploadMethod != eUpload_Immediate &&
        UploadMethod != eUpload_Buffered)
    {
        SavePending = true;
        return false;
    }
    g_LastSavetime = second;

    // Without the tower names the unlocks cannot be written: nothing is written and the
    // save is kept for later rather than writing a file that lacks them.
    ProfileSendEvent(m_pGamePointers, std::make_unique<CLocalSaveEvent>());
    nlohmann::ordered_json root;
    if (!BuildJSON(root))
    {
        LOG_ERROR("Profile not saved: tower names are not available yet");
        SavePending = true;
        return false;
    }

    // Without a caller's answer, a conflict takes the cloud copy when it is readable.
    if (!conflictCallback)
        conflictCallback = UploadConflictAutoResolverCallback(m_pGamePointers, true);

    // An invalid record writes no local file; the save waits until the record is valid again.
    if (!m_bValid)
    {
        if (UploadMethod == eUpload_Immediate)
            UploadToCloud(true, conflictCallback);
        UploadMethod = eUpload_Timed;
        // Expected after every sign-in until the online mark: the save is kept, not lost.
        LOG_WARNING("Profile save deferred: the profile is not valid");
        SavePending = true;
        return true;
    }

    // The whole text goes to the temporary file, synced, before anything is replaced.
    const std::string tempName = GetFullPath("", c_sTempSavePreFix);
    const double started = GetClock().GetMonotonicSeconds();
    store->Remove(tempName);
    const std::string text = root.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    const std::string bytes = LocalDataFormat::Wrap(text);
    SFileIOResult written = store->Write(tempName, bytes, true);
    s_fPeakSaveTime = std::max(s_fPeakSaveTime, static_cast<float>(GetClock().GetMonotonicSeconds() - started));

    // Read back: the file must hold exactly what was written.
    std::string reason = written.message;
    bool verified = written.Succeeded();
    if (verified)
    {
        std::string readBack;
        verified = store->Read(tempName, readBack) && readBack == bytes;
        if (!verified)
            reason = "After writing, the JSON object read back in is empty";
    }
    if (!verified)
    {
        // Write failure: the profile file and the previous file are untouched.
        ProfileSendEvent(m_pGamePointers, std::make_unique<CLocalSaveErrorEvent>());
        std::string onDisk;
        const long long fileSize = store->Read(tempName, onDisk) ? static_cast<long long>(onDisk.size()) : -1;
        // The report names the failure; the profile's contents stay on the device.
        REZodedudadData data("profileWriteError");
        data.AddPair("filename", m_sSaveFileName)
            .AddPair("directory", Directory)
            .AddPair("reason", reason)
            .AddPair("dataSize", static_cast<unsigned long long>(text.size()))
            .AddPair("requestedBytes", static_cast<unsigned long long>(written.bytesAttempted))
            .AddPair("writtenBytes", static_cast<unsigned long long>(written.bytesTransferred))
            .AddPair("fileSize", fileSize);
        ProfileSendAnalytics(data, AnalyticsEventGroups::Account);
        // What reached the disk goes to the cloud for a look, never in place of a save.
        if (fileSize >= kBrokenUploadMinimumSize)
            UploadBrokenFile(onDisk);
        BR_ASSERT(false, "Write unverified");
        store->Remove(tempName);
        SavePending = true;
        WriteDeviceSpecificFiles(fileIO, *store);
        return true;
    }

    // Rotate. Each rename replaces its target in one step and is synced, so at every moment
    // either the profile file or the previous file is a whole save the loader reads.
    bool rotated = true;
    if (store->Exists(profileName) && !store->Rename(profileName, oldName, true))
    {
        REZodedudadData data("profileFileCopyFailed");
        data.AddPair("stage", "Save")
            .AddPair("reason", "Error renaming existing save to old profile")
            .AddPair("source", profileName)
            .AddPair("destination", oldName);
        ProfileSendAnalytics(data, AnalyticsEventGroups::Account);
    }
    if (!store->Exists(tempName))
    {
        REZodedudadData data("profileError");
        data.AddPair("type", "tempFileMissing")
            .AddPair("stage", "Save")
            .AddPair("reason", "Newly saved file does not exist")
            .AddPair("filename", m_sSaveFileName)
            .AddPair("directory", Directory);
        ProfileSendAnalytics(data, AnalyticsEventGroups::Account);
        rotated = false;
    }
    else if (!store->Rename(tempName, profileName, true))
    {
        REZodedudadData data("profileFileCopyFailed");
        data.AddPair("stage", "Save")
            .AddPair("reason", "Error renaming new save to standard profile")
            .AddPair("source", tempName)
            .AddPair("destination", profileName);
        ProfileSendAnalytics(data, AnalyticsEventGroups::Account);
        rotated = false;
    }
    if (!rotated)
    {
        SavePending = true;
        ProfileSendEvent(m_pGamePointers, std::make_unique<CLocalSaveErrorEvent>());
        BR_ASSERT(false, "Write verified, failed to perform round robin");
        UploadMethod = eUpload_Timed;
        WriteDeviceSpecificFiles(fileIO, *store);
        return true;
    }

    // The file in place is this record's from now on.
    m_bOwnsSaveFile = true;
    ++m_uWrittenSaves;

    // The cloud copy.
    bool uploadStarted = false;
    switch (UploadMethod)
    {
    case eUpload_Timed:
        if (GetClock().GetMonotonicSeconds() - LastUploadTime > UploadInterval)
            uploadStarted = UploadToCloud(false, conflictCallback);
        break;
    case eUpload_Immediate:
        UploadToCloud(true, conflictCallback);
        break;
    case eUpload_Buffered:
        uploadStarted = UploadToCloud(false, conflictCallback);
        break;
    default:
        break;
    }
    UploadMethod = eUpload_Timed;
    if (uploadStarted)
    {
        LastUploadTime = GetClock().GetMonotonicSeconds();
        ProfileSendEvent(m_pGamePointers, std::make_unique<CSaveUploadEvent>());
    }

    WriteDeviceSpecificFiles(fileIO, *store);
    return true;
}

void CPlayerProfileV1::WriteDeviceSpecificFiles(CBaseFileIO* fileIO, CProfileFileStore& profileStore)
{
    if (!m_bValid || !SaveDeviceSpecific)
        return;
    // Both files live under the "Document" location, whatever the profile's own location.
    std::shared_ptr<CProfileFileStore> documents =
        m_pFileStore ? m_pFileStore
                     : (FileLocation == eFileLocation_Cache
                            ? std::make_shared<CProfileFileStore>(fileIO, eFileLocation_Documents)
                            : nullptr);
    CProfileFileStore& store = documents ? *documents : profileStore;

    nlohmann::ordered_json device = nlohmann::ordered_json::object();
    device["PushNotePromptCount"] = static_cast<int64_t>(PushNotePromptCount);
    device["RegisteredPushNotes"] = RegisteredPushNotes;
    store.WriteReplacing(GetFullPath(c_sDeviceSpecificFile, ""), LocalDataFormat::Wrap(device.dump()), true);

    LocalSettings settings;
    settings.m_bMusic = m_bMusicEnabled;
    settings.m_bSFX = m_bSFXEnabled;
    settings.m_uAnalyticsThrottle = s_uiAnalyticsThrottle;
    settings.m_uSyncClock = static_cast<unsigned long long>(SyncClock);
    settings.m_bSeenAgeGate = SeenAgeGate;
    std::string content;
    if (encrypt_and_serialize<JSONArchive>(settings, content))
        store.WriteReplacing(c_LocalSettingsFile, content, true);
}

// --- Loading ---

bool CPlayerProfileV1::Load(CBaseFileIO* fileIO, bool checkAccount)
{
    m_bValid = true;
    return InternalLoad(fileIO, m_sSaveFileName, checkAccount, true);
}

std::string CPlayerProfileV1::Quarantine(CProfileFileStore& store, const std::string& name, const std::string& why)
{
    // Named after the file, the reason and the time, so the player or support can find it.
    const std::string base = name + "." + why + "-" + std::to_string(GetClock().GetCalendarTime());
    std::string target = base;
    for (int n = 1; store.Exists(target); ++n)
        target = base + "-" + std::to_string(n);
    if (!store.Rename(name, target, true))
    {
        LOG_ERROR("Could not move the profile file '%s' aside", name.c_str());
        return std::string();
    }
    LOG_ERROR("Moved the profile file '%s' aside as '%s'", name.c_str(), target.c_str());
    return target;
}

bool CPlayerProfileV1::ReadProfileObject(CProfileFileStore& store, const std::string& name, nlohmann::json& root,
                                         std::string& reason)
{
    return store.ReadDocument(name, root, reason);
}

bool CPlayerProfileV1::InternalLoad(CBaseFileIO* fileIO, std::string fileName, bool checkAccount, bool mayUsePrevious)
{
    std::shared_ptr<CProfileFileStore> store = GetFileStore(fileIO);
    if (!store)
        return false;
    if (!m_pTowerNames)
    {
        // Without the names nothing can be read; the files are left exactly as they are.
        BR_ASSERT(false, "null factory");
        return false;
    }

    // The candidates: the profile file, then the previous file.
    const std::string profileName = GetFullPath(fileName, "");
    const std::string oldName = GetFullPath(fileName, c_sOldFilePrefix);
    std::vector<std::string> candidates;
    if (store->Exists(profileName))
        candidates.push_back(profileName);
    if (store->Exists(oldName) && (candidates.empty() || mayUsePrevious))
        candidates.push_back(oldName);
    if (candidates.empty())
    {
        // A first run: the record is the player's, and the first save creates the file.
        m_bOwnsSaveFile = true;
        if (!Directory.empty())
        {
            REZodedudadData data("profileError");
            data.AddPair("type", "profileMissing")
                .AddPair("stage", "InternalLoad")
                .AddPair("reason", "Profile file not present in expected directory")
                .AddPair("filename", fileName)
                .AddPair("directory", Directory);
            ProfileSendAnalytics(data, AnalyticsEventGroups::Account);
        }
        return false;
    }

    for (const std::string& name : candidates)
    {
        // A file that cannot be read is moved aside and the next candidate is tried. The
        // record is filled in a copy, so a failure half-way leaves it as it was.
        nlohmann::json root;
        std::string reason;
        bool ok = ReadProfileObject(*store, name, root, reason);
        CPlayerProfileV1 loaded(*this);
        if (ok)
        {
            try
            {
                loaded.InternalReset();
                loaded.IsNewProfile = false;
                // A file of another account is moved aside, never wiped.
                if (checkAccount && loaded.IsForeignProfile(root))
                {
                    loaded.HandleForeignProfile(*store, name, root);
                    if (ResetAlienProfile)
                    {
                        *this = loaded;
                        TakeOverSaveFile();
                        m_uWritesAtLoad = m_uWrittenSaves;
                        ++m_uLoads;
                        UploadMethod = eUpload_Timed;
                        Save(fileIO, nullptr);
                        return true;
                    }
                }
                // Versions.
                loaded.LastGameVersion = GetVersionFromProfile(root);
                loaded.StoredHigherVersion = loaded.GetStoredVersionFromProfile(root);
                const int running = RunningVersion();
                if (loaded.StoredHigherVersion != 0 && loaded.StoredHigherVersion <= running)
                    loaded.LoadStoredHigherVersion(root);
                else if (loaded.LastGameVersion > running)
                    loaded.HigherVersionProfile = root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
                // The device's own settings, under the file's values.
                LocalSettings local;
                if (fileIO && LocalSettings::ReadLocalSettingsFile(fileIO, local))
                {
                    loaded.SyncClock = static_cast<int64_t>(local.m_uSyncClock);
                    loaded.SeenAgeGate = local.m_bSeenAgeGate;
                    loaded.m_bSFXEnabled = local.m_bSFX;
                    loaded.m_bMusicEnabled = local.m_bMusic;
                }
                loaded.LoadFromJSON(root);
            }
            catch (const std::exception& error)
            {
                LOG_ERROR("%s", error.what());
                reason = std::string("JSON_PropertyException during profile load: ") + error.what();
                ok = false;
            }
        }
        if (!ok)
        {
            SendProfileError("profileLoadFailed", reason, fileName);
            BR_ASSERT(false, "Whatever has changed to save file reading, is breaking things");
            Quarantine(*store, name, "damaged");
            continue;
        }
        *this = loaded;
        m_bOwnsSaveFile = true;
        m_uWritesAtLoad = m_uWrittenSaves;
        ++m_uLoads;

        // Loaded from the previous file: it becomes the profile file again.
        if (name == oldName)
        {
            std::string bytes;
            if (store->Read(oldName, bytes))
                store->WriteReplacing(profileName, bytes, true);
        }

        // The device-specific values.
        const std::string deviceName = GetFullPath(c_sDeviceSpecificFile, "");
        if (store->Exists(deviceName))
        {
            nlohmann::json device;
            std::string deviceReason;
            if (!ReadProfileObject(*store, deviceName, device, deviceReason))
            {
                LOG_ERROR("Error loading device-specific save: %s", deviceReason.c_str());
                return false;
            }
            if (device.contains("PushNotePromptCount") && device["PushNotePromptCount"].is_number_integer())
                PushNotePromptCount = device["PushNotePromptCount"].get<int32_t>();
            if (device.contains("RegisteredPushNotes") && device["RegisteredPushNotes"].is_boolean())
                RegisteredPushNotes = device["RegisteredPushNotes"].get<bool>();
        }
        return true;
    }
    // Every file was unreadable. Once they are all moved aside the next save starts a new file;
    // one that could not be moved stays protected from being rotated away.
    if (!store->Exists(profileName) && !store->Exists(oldName))
        m_bOwnsSaveFile = true;
    return false;
}

bool CPlayerProfileV1::IsForeignProfile(const nlohmann::json& root) const
{
    const auto version = root.find("Version");
    if (version == root.end() || !version->is_object())
        return false;
    const auto link = version->find("link");
    if (link == version->end() || !link->is_string() || link->get_ref<const std::string&>().empty())
        return false;
    BRSession* session = BRSession::GetActiveSession();
    const std::string signedIn = SignedInUserID();
    // Signed out there is no account to compare with: the file is the player's own.
    if (signedIn.empty())
        return false;
    // Accounts with this access flag (support staff) may load anyone's file.
    if ((session->GetUserDetails().access & kAccessAnyProfile) != 0)
        return false;
    return link->get_ref<const std::string&>() != signedIn;
}

void CPlayerProfileV1::HandleForeignProfile(CProfileFileStore& store, const std::string& name,
                                            const nlohmann::json& root)
{
    REZodedudadData data("unauthorisedProfileCopy");
    data.AddPair("saveID", root["Version"]["link"].get<std::string>()).AddPair("playerID", SignedInUserID());
    ProfileSendAnalytics(data, AnalyticsEventGroups::Global);
    if (!ResetAlienProfile)
        return;
    // The other account's progress is kept beside, never deleted.
    Quarantine(store, name, "other-account");
    InternalReset();
}
