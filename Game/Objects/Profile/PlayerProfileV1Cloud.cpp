// The profile's copy in the player's cloud storage: the upload after a save, the public
// statistics that go with it, the upload of a damaged temporary file, and the cloud copy taken in
// place of the local save when a conflict is settled. The local save is never given up for a copy
// that does not read whole as this account's profile.
#include <exception>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/BrokenUploadCallbacks.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileFileStore.h"
#include "Game/Objects/Profile/PublicStatsFile.h"
#include "Game/Objects/Profile/UploadCallback.h"

namespace
{
constexpr uint64_t kDefaultUploadBufferMs = 900000;
constexpr const char* kBrokenUploadName = "Broken.data";
constexpr int32_t kProfilePermissions = BRFILE_PRIVATE;

// How long the file storage may hold a profile upload before it writes it, in milliseconds:
// "settings"."profile"."buffer_interval_ms" of the server settings.
uint64_t get_upload_buffer_duration()
{
    try
    {
        const nlohmann::json settings = BRSKUSettings::GetInstance()->GetData("settings", false);
        const nlohmann::json& profile = settings.at("profile");
        if (!profile.is_object())
            throw std::runtime_error("\"profile\" is not an object");
        const auto found = profile.find("buffer_interval_ms");
        if (found == profile.end())
            return kDefaultUploadBufferMs;
        if (!found->is_number_unsigned())
            throw std::runtime_error("\"buffer_interval_ms\" is not an unsigned integer");
        return found->get<uint64_t>();
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("Error reading the profile's upload buffer period: %s", error.what());
        return kDefaultUploadBufferMs;
    }
}

} // namespace

bool CPlayerProfileV1::UploadToCloud(bool immediate, BRFileClientConflictCallback_t conflictCallback)
{
    // Nothing goes up over the cloud save while it is being fetched, not even its statistics.
    if (m_bAwaitingCloudCopy)
        return false;
    if (m_bCloudUploadsHeld)
    {
        LOG_WARNING("Profile kept on this computer: the account's cloud save has not been fetched, so nothing "
                    "replaces it");
        return false;
    }

    // The public statistics go out whether or not the profile does.
    if (PublicStatsChanged)
    {
        NPlayerStats::SendPlayerStatsToServer(m_pGamePointers, GetPlayerStats(false));
        PublicStatsChanged = false;
    }

    // The saved file, as it is on disk.
    CBaseFileIO* files = m_pGamePointers ? m_pGamePointers->m_pFileIO : nullptr;
    if (!files)
        return false;
    std::unique_ptr<IFile> file = files->OpenFile(GetFullPath("", ""), files->m_documentPolicy, eFileOpenMode_Read);
    if (!file || file->GetFileLength() == 0)
        return false;

    // A buffered upload lets the storage write it later; an immediate one goes at once.
    // Either way the file is uploaded, also when the header check finds no conflict. The save is
    // the player's own: it is stored private, never as a public file.
    UploadCallback completion(m_pGamePointers);
    if (immediate)
    {
        BRFileClient::s_Instance.Upload(m_sSaveFileName, file.get(), kProfilePermissions, completion, conflictCallback,
                                        true);
        return false;
    }
    return BRFileClient::s_Instance.UploadBuffered(m_sSaveFileName, file.get(), kProfilePermissions, completion,
                                                   conflictCallback, get_upload_buffer_duration(), true);
}

void CPlayerProfileV1::UploadBrokenFile(const std::string& bytes)
{
    BRFileClient::s_Instance.UploadBuffered(
        kBrokenUploadName, bytes, kProfilePermissions, BrokenUploadCallback(m_pGamePointers),
        BrokenUploadConflictCallback(m_pGamePointers), get_upload_buffer_duration(), true);
}

CPlayerProfileV1::eCloudCopyResult CPlayerProfileV1::TakeCloudCopy(CBaseFileIO* fileIO, const std::string& cachePath)
{
    std::shared_ptr<CProfileFileStore> store = GetFileStore(fileIO);
    if (!store || !fileIO || !m_pTowerNames)
        return eCloudCopy_Unreadable;

    // The copy must read whole: checksum, JSON, every required key, the digest.
    CProfileFileStore cache(fileIO, eFileLocation_Cache);
    std::string bytes;
    nlohmann::json root;
    std::string reason;
    if (!cache.Read(cachePath, bytes) || !ReadProfileObject(cache, cachePath, root, reason))
    {
        LOG_ERROR("Cloud copy of the profile refused: %s", reason.empty() ? "it cannot be read" : reason.c_str());
        return eCloudCopy_Unreadable;
    }
    try
    {
        CPlayerProfileV1 check(*this);
        check.CanSave = false;
        check.InternalReset();
        check.LoadFromJSON(root);
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("Cloud copy of the profile refused: %s", error.what());
        return eCloudCopy_Unreadable;
    }
    // Another account's progress never replaces this one's.
    if (IsForeignProfile(root))
    {
        LOG_ERROR("Cloud copy of the profile refused: it belongs to another account");
        return eCloudCopy_Unreadable;
    }

    // The local save becomes the previous file before the copy takes its name; each write is
    // whole before it replaces anything, so one of the two is always a complete save.
    const std::string profileName = GetFullPath("", "");
    const std::string oldName = GetFullPath("", c_sOldFilePrefix);
    std::string local;
    if (store->Read(profileName, local) && !store->WriteReplacing(oldName, local, true).Succeeded())
        return eCloudCopy_CopyFailed;
    if (!store->WriteReplacing(profileName, bytes, true).Succeeded())
        return eCloudCopy_CopyFailed;
    return eCloudCopy_Taken;
}
