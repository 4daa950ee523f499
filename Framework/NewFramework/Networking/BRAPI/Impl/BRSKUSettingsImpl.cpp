#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettingsImpl.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSON.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"

BRSKUSettingsImpl::BRSKUSettingsImpl()
{
    m_retryTimer.m_dStartTime = CCore::getCurrentTime();
}

bool BRSKUSettingsImpl::Initialise(IBasePointers* pointers, const int& appID, const int& skuID,
                                   const std::vector<std::string>& buildIDs, const std::string& assetsFolder,
                                   ReadyCallback onReady)
{
    // The settings are one for the process: a game that starts while an earlier game's download
    // still runs hands over its own file access and events, which that download's answer uses.
    m_pFileIO = pointers ? pointers->m_pFileIO : nullptr;
    m_pEventManager = pointers ? pointers->m_pEventManager : nullptr;
    if (m_iDownloadCount > 0 || m_bIsDownloading)
        return false;
    m_iAppID = appID;
    m_iSkuID = skuID;
    m_buildIDs = buildIDs;
    m_sAssetsFolder = assetsFolder;
    m_onReady = std::move(onReady);
    m_sFileID = ConstructFileID(m_iAppID, m_iSkuID, "");
    StartCycle(true, 1);
    return true;
}

void BRSKUSettingsImpl::ReleaseGameAccess(const CBaseFileIO* fileIO)
{
    if (fileIO == nullptr || fileIO != m_pFileIO)
        return;
    m_pFileIO = nullptr;
    m_pEventManager = nullptr;
}

void BRSKUSettingsImpl::Poll(unsigned attempt)
{
    m_uRetryCount = 0;
    StartCycle(m_iDownloadCount == 0, attempt);
}

uint64_t BRSKUSettingsImpl::GetRetryTimer() const
{
    const double end = m_retryTimer.m_bStopped ? m_retryTimer.m_dStopTime : CCore::getCurrentTime();
    const double elapsed = end - m_retryTimer.m_dStartTime;
    return elapsed > 0.0 ? static_cast<uint64_t>(elapsed) : 0;
}

nlohmann::json BRSKUSettingsImpl::GetData(const std::string& key, bool includeCached) const
{
    auto found = m_currentSettings.find(key);
    if (found != m_currentSettings.end())
        return *found;
    if (includeCached)
    {
        auto cached = m_cachedSettings.find(key);
        if (cached != m_cachedSettings.end())
            return *cached;
    }
    return nullptr;
}

void BRSKUSettingsImpl::FlagForRetry(unsigned attempt)
{
    m_uRetryCount = attempt;
    m_bPendingRetry = true;
    const double now = CCore::getCurrentTime();
    m_retryTimer.m_dStartTime = now;
    if (m_retryTimer.m_bStopped)
        m_retryTimer.m_dStopTime = now;
    m_bPendingDownload = false;
}

std::string BRSKUSettingsImpl::ConstructFileID(int appID, int skuID, const std::string& branch)
{
    char prefix[32];
    std::snprintf(prefix, sizeof(prefix), "%d_%d", appID, skuID);
    return string_to_md5(prefix + branch);
}

void BRSKUSettingsImpl::DownloadMap(bool first, unsigned attempt)
{
    if (m_bIsDownloading)
    {
        m_bPendingDownload = true;
        return;
    }
    m_bHasCompleted = false;
    m_bIsDownloading = true;
    m_bPendingDownload = false;
    m_bPendingRetry = false;

    // The signed build map, kept on disk in the scrambled form.
    char path[64];
    std::snprintf(path, sizeof(path), "/appdocs/%d/appdocs/skuBranch", m_iAppID);
    const std::string url = BREndpoints::GetPublicFileBaseUrl(SessionCluster()) + path;
    auto reported = std::make_shared<bool>(false);
    const bool started = BRFileClient::s_Instance.Download(
        url,
        [self = weak_from_this(), first, attempt, reported](bool success, const std::string& folder,
                                                            const std::string& name, const BRError* error)
        {
            *reported = true;
            if (std::shared_ptr<BRSKUSettingsImpl> alive = self.lock())
                alive->BuildMapDownloadCallback(success, folder, name, error, first, attempt);
        },
        SHttpTimeoutOptions{}, false, true);
    // A transfer that failed within its first pass has already reported; only a refused one has not.
    if (!started && !*reported)
    {
        BRError error(BRERROR_CLIENT, "Failed to send http request for SKU map", "", "", -1);
        BuildMapDownloadCallback(false, "", "", &error, first, attempt);
    }
}

void BRSKUSettingsImpl::BuildMapDownloadCallback(bool success, const std::string& folder, const std::string& name,
                                                 const BRError* error, bool first, unsigned attempt)
{
    m_bIsDownloading = false;
    bool read = false;
    if (error)
    {
        LOG_ERROR("Failed to download sku build map file '%s': %s\n%s\n%s", name.c_str(), error->m_sTypeText.c_str(),
                  error->m_sReason.c_str(), error->m_sFix.c_str());
    }
    else
    {
        std::unique_ptr<IFile> file = success ? OpenCachedFile(folder, name) : nullptr;
        read = ReadSKUBuildMapFile(file.get());
        if (read)
            Download(first, 1);
        else
            LOG_ERROR("Failed to read freshly downloaded SKU build map");
    }
    if (read)
        return;
    if (attempt > 2)
        ProcessCachedBuildMap(folder, name, first, attempt);
    else
        FlagForRetry(attempt);
}

bool BRSKUSettingsImpl::ReadSKUBuildMapFile(IFile* file)
{
    // The file.
    if (!file)
    {
        LOG_ERROR("Failed to open sku build map file");
        return false;
    }
    // Its text.
    std::string text;
    if (!file->ReadString(text))
    {
        LOG_ERROR("Failed to read string from SKU build map file");
        return false;
    }
    // The signed envelope, plain or scrambled.
    BRMessageResponse envelope;
    const bool parsed =
        BRJSON::ReadText(text, [&envelope](const JSONObject& object) { return BRJSON::TryParse(envelope, object); });
    if (!parsed || !envelope.error.type.empty())
    {
        LOG_ERROR("Failed to parse SKU build map file");
        return false;
    }
    // Its signature, with the application's signing key.
    if (!BRSignature::Verify("", BRManager::GetManager()->GetPrivateKey(), envelope.data, envelope.sig))
    {
        LOG_ERROR("Failed to verify SKU build map file");
        return false;
    }
    // The map itself.
    nlohmann::json map;
    try
    {
        map = nlohmann::json::parse(envelope.data, nullptr, false);
    }
    catch (const std::exception&)
    {
        map = nlohmann::json();
    }
    if (!map.is_object())
    {
        LOG_ERROR("Failed to parse SKU build map");
        return false;
    }
    // The branch of the first build id that names one.
    m_sBranchID.clear();
    for (const std::string& id : m_buildIDs)
    {
        m_sBranchID = GetBranchFromBuildMap(id, map);
        if (!m_sBranchID.empty())
        {
            m_sBuildID = id;
            break;
        }
    }
    // The settings file of that branch.
    m_sFileID = ConstructFileID(m_iAppID, m_iSkuID, m_sBranchID);
    return true;
}

std::string BRSKUSettingsImpl::GetBranchFromBuildMap(const std::string& id, const nlohmann::json& map)
{
    auto entry = map.find(id);
    if (entry == map.end() || !entry->is_object())
        return "";
    auto status = entry->find("status");
    if (status != entry->end() && status->is_string() && status->get<std::string>() == "deprecated")
        return "";
    auto branch = entry->find("branch");
    if (branch == entry->end() || !branch->is_string())
        return "";
    return branch->get<std::string>();
}

void BRSKUSettingsImpl::ProcessCachedBuildMap(const std::string& folder, const std::string& name, bool first,
                                              unsigned attempt)
{
    std::unique_ptr<IFile> file = OpenCachedFile(folder, name);
    if (!file)
        return;
    if (ReadSKUBuildMapFile(file.get()))
        Download(first, attempt);
    else
        LOG_ERROR("Failed to read cached build map?");
}

void BRSKUSettingsImpl::Download(bool first, unsigned attempt)
{
    if (m_bIsDownloading)
        return;
    m_bHasCompleted = false;
    m_bIsDownloading = true;

    // The settings file: a signed envelope on the public host, kept on disk in the scrambled form.
    auto reported = std::make_shared<bool>(false);
    const bool started = BRFileClient::s_Instance.Download(
        "brapi", "skusettings", m_sFileID + ".json", true, false, BRFILE_PUBLIC,
        [self = weak_from_this(), first, attempt, reported](bool success, const std::string& folder,
                                                            const std::string& name, const BRError* error)
        {
            *reported = true;
            if (std::shared_ptr<BRSKUSettingsImpl> alive = self.lock())
                alive->FileDownloadCallback(success, folder, name, error, first, attempt);
        },
        true);
    // A transfer that failed within its first pass has already reported; only a refused one has not.
    if (!started && !*reported)
    {
        BRError error(BRERROR_CLIENT, "Failed to send http request for SKU settings", "", "", -1);
        FileDownloadCallback(false, "", "", &error, first, attempt);
    }
}

void BRSKUSettingsImpl::FileDownloadCallback(bool success, const std::string& folder, const std::string& name,
                                             const BRError* error, bool first, unsigned attempt)
{
    m_bIsDownloading = false;
    if (!error && success)
    {
        // The file has arrived.
        m_bHasCompleted = true;
        ++m_iDownloadCount;
        // Its entity tag.
        std::unique_ptr<IFile> file = OpenCachedFile(folder, name);
        std::string expectedHash;
        if (file)
        {
            m_sEtag = CachedEtagOf(folder + "/" + name);
            expectedHash = CachedHashOf(folder + "/" + name);
        }
        // Its settings.
        if (ReadSKUSettingsFile(file.get(), m_currentSettings, expectedHash))
        {
            // Announced.
            if (!m_pEventManager)
                return;
            if (first)
            {
                if (m_onReady)
                    m_onReady(nullptr);
                m_pEventManager->QueueEvent(std::make_unique<BRSKUSettingsAvailableEvent>());
            }
            else
            {
                m_pEventManager->QueueEvent(std::make_unique<BRSKUSettingsUpdatedEvent>());
            }
            return;
        }
        // Unreadable.
        if (attempt > 2)
            ProcessCachedData(folder, name);
        else
            FlagForRetry(attempt);
        LOG_ERROR("Failed to read freshly downloaded SKU settings, all hope is lost?");
        return;
    }

    if (error)
    {
        LOG_ERROR("Failed to download sku settings file '%s': %s\n%s\n%s", name.c_str(), error->m_sTypeText.c_str(),
                  error->m_sReason.c_str(), error->m_sFix.c_str());
    }
    else
    {
        LOG_ERROR("Failed to download sku settings file '%s': no error but success == false", name.c_str());
    }
    if (attempt > 2)
        ProcessCachedData(folder, name);
    else
        FlagForRetry(attempt);
}

bool BRSKUSettingsImpl::ReadSKUSettingsFile(IFile* file, nlohmann::json& target, const std::string& expectedHash)
{
    // The file.
    if (!file)
    {
        LOG_ERROR("Failed to open SKU file");
        return false;
    }
    // Its text, exactly as stored.
    std::string text;
    if (!file->ReadString(text))
    {
        LOG_ERROR("Failed to read SKU file");
        return false;
    }
    JSONValue document;
    try
    {
        // Only a copy that the cloud file client recorded may be used.
        if (calc_brdatahash_v1(text) != expectedHash)
            throw std::runtime_error("SKU file: JSON Parse Error 0x02");
        // The JSON, plain or scrambled.
        CJSONWrapper reader(nullptr);
        std::string scratch = text;
        const auto [plain, usable] =
            reader.DecryptIfEncrypted(reinterpret_cast<unsigned char*>(scratch.data()), scratch.size());
        if (usable)
            document = JSONValue::parse(plain, nullptr, false);
        if (!usable || !document.is_object())
        {
            LOG_ERROR("SKU file: JSON Parse Error 0x03");
            return false;
        }
    }
    catch (const std::exception& failure)
    {
        LOG_ERROR("Failed to parse SKU file: %s", failure.what());
        return false;
    }
    // Its "settings" object.
    auto settings = document.find("settings");
    if (settings == document.end() || !settings->is_object())
    {
        LOG_ERROR("Couldn't find 'settings' object in SKU file");
        return false;
    }
    // Replaces what the target held.
    target = *settings;
    return true;
}

void BRSKUSettingsImpl::ProcessCachedData(const std::string& folder, const std::string& name)
{
    if (m_bHasCachedData)
        return;
    std::unique_ptr<IFile> file = OpenCachedFile(folder, name);
    if (!file)
        return;
    if (ReadSKUSettingsFile(file.get(), m_cachedSettings, CachedHashOf(folder + "/" + name)))
    {
        m_bHasCachedData = true;
        if (m_pEventManager)
            m_pEventManager->QueueEvent(std::make_unique<BRSKUSettingsCacheAvailableEvent>());
    }
    else
    {
        LOG_ERROR("Failed to read cached SKU file into cached data?");
    }
}

std::unique_ptr<IFile> BRSKUSettingsImpl::OpenCachedFile(const std::string& folder, const std::string& name) const
{
    if (!m_pFileIO || name.empty())
        return nullptr;
    return m_pFileIO->OpenFile(folder + "/" + name, m_pFileIO->m_cachePolicy, eFileOpenMode_Read);
}

std::string BRSKUSettingsImpl::CachedEtagOf(const std::string& path)
{
    return BRFileClient::s_Instance.GetCachedFileEtag(path);
}

std::string BRSKUSettingsImpl::CachedHashOf(const std::string& path)
{
    return BRFileClient::s_Instance.GetCachedFileDataHash(path);
}

int BRSKUSettingsImpl::SessionCluster()
{
    BRSession* session = BRManager::GetManager()->GetSessionModule();
    return session ? session->GetServerCluster() : BRCLUSTER_LIVE;
}
