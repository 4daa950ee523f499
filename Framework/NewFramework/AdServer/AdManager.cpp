#include "Framework/NewFramework/AdServer/AdManager.h"

#include <algorithm>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/AdServer/AdEndedEvent.h"
#include "Framework/NewFramework/AdServer/AdListener.h"
#include "Framework/NewFramework/AdServer/AdRewardEvent.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"

namespace
{
// The fast network: quicker fetch cooldowns and fetching on load.
bool FastNetwork(CApp* app)
{
    return app && app->GetNetworkType() == 1;
}
} // namespace

C_AdManager::C_AdManager(CApp* application, CEventManager* eventManager)
    : m_pApp(application), m_pEventManager(eventManager)
{
}

C_AdManager::~C_AdManager()
{
    for (auto& [zone, providers] : m_zones)
    {
        for (C_AdInterface* provider : providers)
            delete provider;
    }
}

void C_AdManager::SetupManager(const std::string& name, IBasePointers* pointers, int32_t supportedProviders)
{
    m_sSetupName = name;
    if (pointers && pointers->m_pEventManager)
        m_pEventManager = pointers->m_pEventManager;
    m_iSupportedProviders = supportedProviders;
}

void C_AdManager::AddAdSystem(const sCurrencyData& zone, C_AdInterface* provider)
{
    if (provider)
        m_zones[zone.zone].push_back(provider);
}

void C_AdManager::ParseAdServerJSON(const nlohmann::json& settings, const std::string& /*unused*/, bool coppa,
                                    int32_t consent)
{
    // 1. The consent and fetch-on-load settings.
    m_iConsent = consent;
    if (!settings.is_object())
        return;
    if (settings.contains("fetchOnLoad"))
    {
        if (!settings["fetchOnLoad"].is_boolean())
            return; // a read failure ends the reading quietly
        m_bFetchOnLoad = settings["fetchOnLoad"].get<bool>();
    }
    // 2. Each listed zone's providers; 3. a badly formed entry ends the reading.
    for (const sCurrencyData& zone : m_zoneList)
    {
        if (!settings.contains(zone.zone) || !settings[zone.zone].is_object())
            continue;
        const nlohmann::json& block = settings[zone.zone];
        if (block.contains("providerList") && block["providerList"].is_array())
        {
            for (const nlohmann::json& group : block["providerList"])
            {
                if (!group.is_object() || !group.contains("providers") || !group["providers"].is_array())
                    return;
                for (const nlohmann::json& entry : group["providers"])
                    ParseProvider(zone, entry, coppa);
            }
        }
        else if (block.contains("name"))
        {
            ParseProvider(zone, block, coppa);
        }
    }
    // 4. Fetch every zone on load on the fast network.
    if (m_bFetchOnLoad && FastNetwork(m_pApp))
    {
        for (const sCurrencyData& zone : m_zoneList)
            m_fetchQueue.push_back(zone.zone);
    }
}

void C_AdManager::ParseProvider(const sCurrencyData& zone, const nlohmann::json& entry, bool coppa)
{
    auto text = [&entry](const char* key) -> const nlohmann::json*
    { return entry.is_object() && entry.contains(key) && entry[key].is_string() ? &entry[key] : nullptr; };
    auto flag = [&entry](const char* key, bool fallback)
    { return entry.is_object() && entry.contains(key) && entry[key].is_boolean() ? entry[key].get<bool>() : fallback; };
    if (!text("name") || !text("appID") || !text("adID"))
        return;
    const bool enabled = flag("enabled", true);
    const bool entryCoppa = flag("coppa", false);
    if (entryCoppa != coppa || !(entryCoppa || enabled))
        return;

    const std::string name = text("name")->get<std::string>();
    std::string reason;
    if (m_iSupportedProviders == 0)
    {
        BR_ASSERT(false, "Manager needs setup before use");
        return;
    }
    if (name == "IronSource")
        reason = (m_iSupportedProviders & kIronSourceBit) ? "" : "IronSource is disabled";
    else if (name == "Tapjoy")
        reason = (m_iSupportedProviders & kTapjoyBit) ? "" : "Tapjoy is disabled";
    else
        reason = "Provider '" + name + "' is unrecognised (Currency:'" + zone.zone + "')";
    if (!reason.empty())
    {
        LOG_ERROR("ERROR: Could not add AdSystem '%s' for Currency '%s': %s", name.c_str(), zone.zone.c_str(),
                  reason.c_str());
        return;
    }
    // A recognised, supported provider would be built by the platform's advertising library;
    // this platform has none, so no provider results.
}

const std::vector<C_AdInterface*>* C_AdManager::GetZoneProviders(const std::string& zone) const
{
    auto it = m_zones.find(zone);
    return it == m_zones.end() ? nullptr : &it->second;
}

bool C_AdManager::FetchAds(const std::string& zone, const std::string& placement)
{
    auto it = m_zones.find(zone);
    if (it == m_zones.end())
        return false;
    for (C_AdInterface* provider : it->second)
    {
        if (provider->GetState() == AD_STATE_ADREADY)
            return true;
        if (provider->GetState() == AD_STATE_PLAYING)
            return false;
    }
    for (C_AdInterface* provider : it->second)
    {
        if (provider->FetchAds(placement, FastNetwork(m_pApp)))
            return true;
    }
    return false;
}

bool C_AdManager::ShowAds(const std::string& zone, const std::string& rewardKey)
{
    auto it = m_zones.find(zone);
    if (it == m_zones.end())
        return false;
    for (C_AdInterface* provider : it->second)
    {
        if (provider->GetState() != AD_STATE_ADREADY)
            continue;
        m_sLastProvider = provider->GetProviderName();
        provider->ShowAds(rewardKey);
        return true;
    }
    return false;
}

eAdState C_AdManager::GetAdState(const std::string& zone) const
{
    auto it = m_zones.find(zone);
    if (it == m_zones.end())
        return AD_STATE_NONE;
    eAdState highest = AD_STATE_NONE;
    for (const C_AdInterface* provider : it->second)
        highest = std::max(highest, provider->GetState());
    return highest;
}

bool C_AdManager::IsOfferwallSupported() const
{
    for (const auto& [zone, providers] : m_zones)
    {
        for (const C_AdInterface* provider : providers)
        {
            if (provider->GetAdType() == 2)
                return true;
        }
    }
    return false;
}

void C_AdManager::Process(float seconds)
{
    for (auto& [zone, providers] : m_zones)
    {
        for (C_AdInterface* provider : providers)
            provider->Process(seconds);
    }
    if (m_fetchQueue.empty())
        return;
    m_fFetchQueueTimer -= seconds;
    if (m_fFetchQueueTimer > 0.0f)
        return;
    const std::string zone = m_fetchQueue.front();
    m_fetchQueue.pop_front();
    if (!FetchAds(zone, ""))
        m_fetchQueue.push_back(zone);
    m_fFetchQueueTimer = 2.0f;
}

void C_AdManager::ForEachProvider(void (C_AdInterface::*notice)())
{
    for (auto& [zone, providers] : m_zones)
    {
        for (C_AdInterface* provider : providers)
            (provider->*notice)();
    }
}

void C_AdManager::AppGoingToBackground()
{
    ForEachProvider(&C_AdInterface::AppGoingToBackground);
}

void C_AdManager::AppReturnFromBackground()
{
    ForEachProvider(&C_AdInterface::AppReturnFromBackground);
}

void C_AdManager::CheckForRewards()
{
    ForEachProvider(&C_AdInterface::CheckForRewards);
}

void C_AdManager::AdEndedWithoutNotification()
{
    for (auto& [zone, providers] : m_zones)
    {
        for (C_AdInterface* provider : std::vector<C_AdInterface*>(providers))
        {
            if (provider->GetState() == AD_STATE_PLAYING)
                AdEnded(provider, false);
        }
    }
}

void C_AdManager::AddListener(IAdListener* listener)
{
    if (listener && !HasListener(listener))
        m_listeners.push_back(listener);
}

void C_AdManager::RemoveListener(IAdListener* listener)
{
    std::erase(m_listeners, listener);
}

bool C_AdManager::HasListener(const IAdListener* listener) const
{
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

template <class Call> void C_AdManager::TellListeners(Call call)
{
    // Over a copy: a listener may leave while it is told; one that left is skipped.
    const std::vector<IAdListener*> listeners = m_listeners;
    for (IAdListener* listener : listeners)
    {
        if (HasListener(listener))
            call(listener);
    }
}

void C_AdManager::CompletedInit(C_AdInterface* provider)
{
    provider->MarkInitialised();
    provider->SetCurrentState(AD_STATE_INIT);
}

void C_AdManager::FetchingAds(C_AdInterface* provider)
{
    if (provider->GetState() != AD_STATE_ADREADY)
        provider->SetCurrentState(AD_STATE_FETCH);
}

void C_AdManager::AdsAvailableCallback(C_AdInterface* provider)
{
    provider->CountFetchResult(true);
    provider->SetCurrentState(AD_STATE_ADREADY);
    TellListeners([](IAdListener* listener) { listener->AdsAvailable(); });
}

void C_AdManager::AdsUnavailableCallback(C_AdInterface* provider)
{
    provider->CountFetchResult(false);
    provider->SetCurrentState(AD_STATE_NOFILL);
    // The provider that found nothing is tried last next time.
    auto it = m_zones.find(provider->GetZone());
    if (it != m_zones.end() && it->second.size() >= 2)
    {
        std::vector<C_AdInterface*>& order = it->second;
        auto at = std::find(order.begin(), order.end(), provider);
        if (at != order.end())
            std::rotate(at, at + 1, order.end());
    }
    TellListeners([](IAdListener* listener) { listener->AdsUnavailable(); });
}

void C_AdManager::AdsFailedToShowCallback(C_AdInterface* /*provider*/)
{
    TellListeners([](IAdListener* listener) { listener->AdsFailedToShow(); });
}

void C_AdManager::AdStarted(C_AdInterface* provider)
{
    provider->SetCurrentState(AD_STATE_PLAYING);
    TellListeners([](IAdListener* listener) { listener->AdStarted(); });
}

void C_AdManager::AdEnded(C_AdInterface* provider, bool completed)
{
    provider->CountAdEnded();
    if (provider->GetState() == AD_STATE_PLAYING)
        provider->SetCurrentState(AD_STATE_INIT);
    const auto type = static_cast<eAdWatchType>(provider->GetAdType());
    TellListeners([completed, type](IAdListener* listener) { listener->AdEnded(completed, type); });
    if (m_pEventManager)
        m_pEventManager->QueueEvent(std::make_unique<CAdEndedEvent>(completed, provider->GetAdType()));
}

void C_AdManager::AdRewardsCompleteCallback(C_AdInterface* provider, unsigned amount)
{
    provider->AddReward(amount);
    const std::string zone = provider->GetZone();
    TellListeners([&zone, amount](IAdListener* listener) { listener->AdsRewardComplete(zone, amount); });
    if (m_pEventManager)
    {
        auto reward = std::make_unique<CAdRewardEvent>();
        reward->m_sZone = zone;
        reward->m_sCurrency = provider->GetRewardKey();
        reward->m_uAmount = amount;
        m_pEventManager->QueueEvent(std::move(reward));
    }
}
