#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Framework/NewFramework/Events/Event.h"

class CBaseFileIO;

class BRSKUSettingsImpl;
class IBasePointers;
struct BRError;

// A settings file has been read into the current settings for the first time.
class BRSKUSettingsAvailableEvent : public IEvent
{
};

// A later settings file has been read into the current settings.
class BRSKUSettingsUpdatedEvent : public IEvent
{
};

// The copy on disk has been read into the cached settings after downloading failed.
class BRSKUSettingsCacheAvailableEvent : public IEvent
{
};

// The server settings: downloaded from the public file host, kept on disk, looked up by block
// name by every reader. A thin facade over its implementation; every call forwards. Until
// settings have arrived every lookup answers empty or null and readers keep their defaults.
// Main thread only.
class BRSKUSettings
{
public:
    using ReadyCallback = std::function<void(const BRError*)>;

    // The one instance, constructed at program start.
    static BRSKUSettings* GetInstance();
    // Replaces the implementation with a fresh one; tests call it between cases.
    static void ResetForTests();
    // A fresh implementation whose current settings are the object given, as if it had arrived.
    static void SetDataForTests(const nlohmann::json& settings);

    // --- Set-up ---
    // Stores the file access and event manager of the pointers, the ids, the build ids in order of
    // preference, the folder and the callback, and starts the first download. False (nothing
    // changed) once a settings file has arrived or while a download runs.
    bool Initialise(IBasePointers* pointers, const int& appID, const int& skuID,
                    const std::vector<std::string>& buildIDs, const std::string& assetsFolder, ReadyCallback onReady);
    // A game that goes takes its file access and events back: an answer arriving later reads and
    // announces nothing through them.
    void ReleaseGameAccess(const CBaseFileIO* fileIO);
    void SetBuildIDs(const std::vector<std::string>& buildIDs);
    std::vector<std::string> GetBuildIDs() const;

    // --- Downloading ---
    // Resets the retry count and starts a download cycle with the attempt number; a cycle asked
    // for while one runs is remembered as pending.
    void Poll(unsigned attempt);
    bool IsDownloading() const;
    bool IsPendingDownload() const;
    bool IsPendingRetry() const;
    uint32_t GetRetryCount() const;
    // Whole seconds since the retry timer was last started.
    uint64_t GetRetryTimer() const;
    std::string GetBuildID() const;
    std::string GetBranchID() const;
    std::string GetETAG() const;

    // --- Lookups ---
    // A copy of the block under the key in the current settings; failing that, with includeCached,
    // the one in the cached settings; else null.
    nlohmann::json GetData(const std::string& key, bool includeCached) const;
    // The current settings object (empty until a settings file was read).
    const nlohmann::json& GetData() const;
    // The settings read from the copy on disk after downloading failed.
    const nlohmann::json& GetCachedData() const;
    // A settings file has arrived in the current download cycle.
    bool HasCompleted() const;
    // The copy on disk was read into the cached settings.
    bool HasCachedData() const;

    BRSKUSettingsImpl* GetImpl() const { return m_pImpl.get(); }

private:
    BRSKUSettings();

    std::shared_ptr<BRSKUSettingsImpl> m_pImpl;
};
