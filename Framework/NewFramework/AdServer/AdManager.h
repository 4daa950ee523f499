#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Framework/NewFramework/AdServer/AdInterface.h"

class CApp;
class CEventManager;
class IAdListener;
class IBasePointers;

// The advertising hub: ad providers grouped by zone, built from the server settings, fetched,
// shown and tracked, with their notices passed to the listeners and the event bus. No provider
// library exists on this platform (the platform supports none), so no provider is ever made:
// every zone reports state 0 and no ad is ever available. Main thread only.
class C_AdManager
{
public:
    static constexpr int32_t kIronSourceBit = 0x10;
    static constexpr int32_t kTapjoyBit = 0x20;

    C_AdManager(CApp* application, CEventManager* eventManager);
    ~C_AdManager();
    C_AdManager(const C_AdManager&) = delete;
    C_AdManager& operator=(const C_AdManager&) = delete;

    // --- Set-up ---
    void SetupManager(const std::string& name, IBasePointers* pointers, int32_t supportedProviders);
    void AddAdZone(const sCurrencyData& zone) { m_zoneList.push_back(zone); }
    // Appends a provider (owned) to its zone, making the zone's entry.
    void AddAdSystem(const sCurrencyData& zone, C_AdInterface* provider);
    // Builds the providers of the listed zones from the settings' ad block.
    void ParseAdServerJSON(const nlohmann::json& settings, const std::string& unused, bool coppa, int32_t consent);

    // --- Ads ---
    bool FetchAds(const std::string& zone, const std::string& placement);
    bool ShowAds(const std::string& zone, const std::string& rewardKey);
    // The highest state among the zone's providers; 0 for an unknown zone.
    eAdState GetAdState(const std::string& zone) const;
    bool AreAdsAvailable(const std::string& zone) const { return GetAdState(zone) == AD_STATE_ADREADY; }
    bool IsOfferwallSupported() const;
    const std::string& GetLastShownProvider() const { return m_sLastProvider; }
    const std::vector<C_AdInterface*>* GetZoneProviders(const std::string& zone) const;
    const std::deque<std::string>& GetFetchQueue() const { return m_fetchQueue; }

    // --- Per frame and the application's notices ---
    void Process(float seconds);
    void AppGoingToBackground();
    void AppReturnFromBackground();
    void CheckForRewards();
    void AdEndedWithoutNotification();

    // --- Listeners (not owned) ---
    void AddListener(IAdListener* listener);
    void RemoveListener(IAdListener* listener);
    bool HasListener(const IAdListener* listener) const;

    // --- Tracking requests: none on this platform ---
    void ShowAdTrackingRequest() {}
    bool AdTrackingAllowed() const { return m_bAdTrackingAllowed; }
    bool AdTrackingRequestNeeded() const { return false; }

    // --- Provider callbacks ---
    void CompletedInit(C_AdInterface* provider);
    void FetchingAds(C_AdInterface* provider);
    void AdsAvailableCallback(C_AdInterface* provider);
    void AdsUnavailableCallback(C_AdInterface* provider);
    void AdsFailedToShowCallback(C_AdInterface* provider);
    void AdStarted(C_AdInterface* provider);
    void AdEnded(C_AdInterface* provider, bool completed);
    void AdRewardsCompleteCallback(C_AdInterface* provider, unsigned amount);

private:
    // Tells every provider of every zone the same thing.
    void ForEachProvider(void (C_AdInterface::*notice)());
    void ParseProvider(const sCurrencyData& zone, const nlohmann::json& entry, bool coppa);
    template <class Call> void TellListeners(Call call);

    std::string m_sLastProvider;
    std::vector<IAdListener*> m_listeners;
    std::map<std::string, std::vector<C_AdInterface*>> m_zones; // providers owned, in try order
    std::vector<sCurrencyData> m_zoneList;
    CApp* m_pApp; // not owned
    std::deque<std::string> m_fetchQueue;
    float m_fFetchQueueTimer = 2.0f;
    std::string m_sSetupName;
    CEventManager* m_pEventManager; // not owned
    int32_t m_iSupportedProviders = 0;
    bool m_bFetchOnLoad = false;
    int32_t m_iConsent = 0;
    bool m_bAdTrackingAllowed = false;
};
