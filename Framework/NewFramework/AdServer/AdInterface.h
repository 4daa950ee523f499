#pragma once

#include <cstdint>
#include <map>
#include <string>

class C_AdManager;

// The states of one ad provider.
enum eAdState : int32_t
{
    AD_STATE_NONE = 0,    // not initialised
    AD_STATE_INIT = 1,    // ready to fetch
    AD_STATE_FETCH = 2,   // fetching
    AD_STATE_NOFILL = 3,  // the last fetch found no ad
    AD_STATE_ADREADY = 4, // an ad is ready to show
    AD_STATE_PLAYING = 5  // an ad is playing
};

// "INIT", "FETCH", "NOFILL", "ADREADY", "PLAYING"; anything else "UNKNOWN".
std::string GetReadableState(int32_t state);

// An ad zone: its name (the key into the server settings), a second name carried along, and the
// ad type (0 plain, 1 rewarded, 2 offerwall).
struct sCurrencyData
{
    std::string zone;
    std::string secondName;
    int32_t adType = 0;
};

// One provider entry as the server settings give it.
struct sAdProviderData
{
    std::string name;
    std::string appId;
    std::string adId;
    uint64_t value = 0;
    int32_t weight = 100;
    bool flag = false;
};

// One ad provider in one zone. A platform's advertising library implements the show operations
// and reports back through the manager's provider callbacks.
class C_AdInterface
{
public:
    C_AdInterface(C_AdManager* manager, const sCurrencyData& zone, const std::string& providerName, int32_t consent);
    virtual ~C_AdInterface() = default;
    C_AdInterface(const C_AdInterface&) = delete;
    C_AdInterface& operator=(const C_AdInterface&) = delete;

    virtual bool HasBeenInitialised() const { return m_bInitialised; }
    virtual void AppGoingToBackground() {}
    virtual void AppReturnFromBackground() {}

    // Fetches when ready to and cooled down; the cooldown is then 20 s when quick, else 40 s.
    bool FetchAds(const std::string& placement, bool quick);
    // Shows by ad type; false for an unsupported type.
    bool ShowAds(const std::string& rewardKey);
    // Counts the cooldown down and runs the provider's own frame work.
    void Process(float seconds);
    void SetCurrentState(eAdState state) { m_eState = state; }
    void SetPlacementNameMapping(const std::map<std::string, std::string>& mapping) { m_placements = mapping; }
    void SetDefaultPlacementName(const std::string& name) { m_sDefaultPlacement = name; }
    void CheckForRewards() { _CheckForRewards(); }

    const std::string& GetProviderName() const { return m_sProviderName; }
    const std::string& GetZone() const { return m_sZone; }
    int32_t GetAdType() const { return m_iAdType; }
    eAdState GetState() const { return m_eState; }
    float GetCooldown() const { return m_fCooldown; }
    const std::string& GetRewardKey() const { return m_sRewardKey; }
    const std::map<std::string, std::string>& GetPlacementNameMapping() const { return m_placements; }
    const std::string& GetDefaultPlacementName() const { return m_sDefaultPlacement; }

    // Bookkeeping the manager's callbacks keep.
    void MarkInitialised() { m_bInitialised = true; }
    void CountFetchResult(bool filled);
    void CountAdEnded() { ++m_uAdsEnded; }
    void AddReward(unsigned amount) { m_uTotalReward += amount; }

protected:
    virtual void _FetchAds(const std::string& /*placement*/) {}
    virtual bool _ShowAd() = 0;
    virtual bool _ShowRewardedAd(const std::string& rewardKey) = 0;
    virtual bool _ShowOfferwall() { return false; }
    virtual void _CheckForRewards() {}
    virtual void _Process(float /*seconds*/) {}

    std::string m_sProviderName;
    bool m_bInitialised = false;
    int32_t m_iConsent = 0;
    int32_t m_iAdType = 0;
    std::string m_sZone;
    float m_fCooldown = 0.0f;
    C_AdManager* m_pManager = nullptr; // not owned
    std::string m_sRewardKey;
    std::string m_sDefaultPlacement;
    std::map<std::string, std::string> m_placements;
    eAdState m_eState = AD_STATE_NONE;
    unsigned m_uFetchResults = 0;
    unsigned m_uFills = 0;
    unsigned m_uAdsEnded = 0;
    unsigned m_uTotalReward = 0;
};
