#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class CBaseFileIO;
class CEventManager;
class IBasePointers;
class IFile;
struct BRError;

// The server settings behind the BRSKUSettings facade: two downloads in a fixed order (the signed
// build map, then the settings file of the branch it names), the settings read from the file,
// and a copy on disk that stands in when downloading fails. Transfers hold it weakly, so an
// answer that arrives after it is gone is dropped. Main thread only; nothing is locked.
class BRSKUSettingsImpl : public std::enable_shared_from_this<BRSKUSettingsImpl>
{
public:
    using ReadyCallback = std::function<void(const BRError*)>;

    BRSKUSettingsImpl();

    // --- Set-up ---
    void ReleaseGameAccess(const CBaseFileIO* fileIO);
    bool Initialise(IBasePointers* pointers, const int& appID, const int& skuID,
                    const std::vector<std::string>& buildIDs, const std::string& assetsFolder, ReadyCallback onReady);
    void SetBuildIDs(const std::vector<std::string>& buildIDs) { m_buildIDs = buildIDs; }
    std::vector<std::string> GetBuildIDs() const { return m_buildIDs; }

    // --- Downloading ---
    void Poll(unsigned attempt);
    bool IsDownloading() const { return m_bIsDownloading; }
    bool IsPendingDownload() const { return m_bPendingDownload; }
    bool IsPendingRetry() const { return m_bPendingRetry; }
    uint32_t GetRetryCount() const { return m_uRetryCount; }
    uint64_t GetRetryTimer() const;
    std::string GetBuildID() const { return m_sBuildID; }
    std::string GetBranchID() const { return m_sBranchID; }
    std::string GetETAG() const { return m_sEtag; }
    std::string GetFileID() const { return m_sFileID; }
    int GetDownloadCount() const { return m_iDownloadCount; }

    // --- Lookups ---
    nlohmann::json GetData(const std::string& key, bool includeCached) const;
    const nlohmann::json& GetData() const { return m_currentSettings; }
    void ReplaceSettingsForTests(const nlohmann::json& settings)
    {
        m_currentSettings = settings;
        m_bHasCompleted = true;
    }
    const nlohmann::json& GetCachedData() const { return m_cachedSettings; }
    bool HasCompleted() const { return m_bHasCompleted; }
    bool HasCachedData() const { return m_bHasCachedData; }

    // --- The download steps ---
    // Asks for a retry with this attempt number after the retry pause.
    void FlagForRetry(unsigned attempt);
    // MD5 of "<appID>_<skuID><branch>" as 32 lower-case hex digits; the settings file is it plus ".json".
    static std::string ConstructFileID(int appID, int skuID, const std::string& branch);
    void DownloadMap(bool first, unsigned attempt);
    void BuildMapDownloadCallback(bool success, const std::string& folder, const std::string& name,
                                  const BRError* error, bool first, unsigned attempt);
    // Reads, verifies and parses a build map and picks the branch of the first build id it names.
    bool ReadSKUBuildMapFile(IFile* file);
    // The branch the map gives the build id: empty when absent, not an object or deprecated.
    static std::string GetBranchFromBuildMap(const std::string& id, const nlohmann::json& map);
    void ProcessCachedBuildMap(const std::string& folder, const std::string& name, bool first, unsigned attempt);
    void Download(bool first, unsigned attempt);
    void FileDownloadCallback(bool success, const std::string& folder, const std::string& name, const BRError* error,
                              bool first, unsigned attempt);
    // Checks the file's data hash, parses it and replaces the target with its "settings" members.
    static bool ReadSKUSettingsFile(IFile* file, nlohmann::json& target, const std::string& expectedHash);
    void ProcessCachedData(const std::string& folder, const std::string& name);

private:
    // A timer over the media clock: constructed running.
    struct SLocalTimer
    {
        double m_dStartTime = 0.0;
        bool m_bStopped = false;
        double m_dStopTime = 0.0;
    };

    // Opens folder + "/" + name through the cache policy; null without file access or file.
    std::unique_ptr<IFile> OpenCachedFile(const std::string& folder, const std::string& name) const;
    // The cloud file client's records of a downloaded file: its entity tag and its data hash.
    static std::string CachedEtagOf(const std::string& path);
    static std::string CachedHashOf(const std::string& path);
    // The session's server cluster, whose public host serves the settings.
    static int SessionCluster();
    // Starts a download cycle: the build map first.
    void StartCycle(bool first, unsigned attempt) { DownloadMap(first, attempt); }

    nlohmann::json m_currentSettings = nlohmann::json::object();
    nlohmann::json m_cachedSettings = nlohmann::json::object();
    int32_t m_iAppID = 0;
    int32_t m_iSkuID = 0;
    std::vector<std::string> m_buildIDs;
    std::string m_sBuildID;
    std::string m_sBranchID;
    std::string m_sFileID;
    std::string m_sAssetsFolder = ".";
    std::string m_sEtag;
    // Set together by the download steps.
    bool m_bHasCompleted = false;
    bool m_bIsDownloading = false;
    bool m_bPendingDownload = false;
    bool m_bPendingRetry = false;
    uint32_t m_uRetryCount = 0;
    SLocalTimer m_retryTimer;
    bool m_bHasCachedData = false;
    int32_t m_iDownloadCount = 0;
    ReadyCallback m_onReady;
    CBaseFileIO* m_pFileIO = nullptr;         // not owned
    CEventManager* m_pEventManager = nullptr; // not owned; null until Initialise
};
