#include "Framework/NewFramework/AdServer/AdManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/AdServer/AdListener.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// A provider the test drives through the manager's callbacks.
class CScriptedAdProvider : public C_AdInterface
{
public:
    CScriptedAdProvider(C_AdManager* manager, const sCurrencyData& zone, const std::string& name)
        : C_AdInterface(manager, zone, name, 0)
    {
    }
    std::vector<std::string> fetched;
    int shown = 0;

protected:
    void _FetchAds(const std::string& placement) override { fetched.push_back(placement); }
    bool _ShowAd() override { return ++shown > 0; }
    bool _ShowRewardedAd(const std::string&) override { return ++shown > 0; }
};

class CAdLog : public IAdListener
{
public:
    explicit CAdLog(C_AdManager* manager) : IAdListener(manager) {}
    std::vector<std::string> heard;
    void AdsAvailable() override { heard.push_back("available"); }
    void AdsUnavailable() override { heard.push_back("unavailable"); }
    void AdStarted() override { heard.push_back("started"); }
    void AdEnded(bool completed, eAdWatchType type) override
    {
        heard.push_back("ended:" + std::to_string(completed) + ":" + std::to_string(static_cast<int>(type)));
    }
};

const char* const kSettings = R"({
    "fetchOnLoad": true,
    "rewarded": {"providerList": [{"providers": [
        {"name": "IronSource", "appID": "a", "adID": "b"},
        {"name": "Tapjoy", "appID": "a", "adID": "b", "coppa": true, "enabled": false},
        {"name": "Other", "appID": "a", "adID": "b"},
        {"name": "NoIds"}
    ]}]},
    "plain": {"name": "Tapjoy", "appID": "a", "adID": "b"}
})";
} // namespace

TEST(AdManagerTest, OnThisPlatformEveryZoneReportsStateZeroAndNoAd)
{
    C_AdManager manager(nullptr, nullptr);
    manager.SetupManager("DURERUZA_ZIVUD", nullptr, CCore::GetSupportedAdProviders());
    manager.AddAdZone(sCurrencyData{"rewarded", "", 1});
    manager.AddAdZone(sCurrencyData{"plain", "", 0});
    CCaptureLog capture;
    manager.ParseAdServerJSON(nlohmann::json::parse(kSettings), "", false, 0);
    for (const char* zone : {"rewarded", "plain", "unknown"})
    {
        EXPECT_EQ(manager.GetAdState(zone), AD_STATE_NONE) << zone;
        EXPECT_FALSE(manager.AreAdsAvailable(zone)) << zone;
        EXPECT_FALSE(manager.FetchAds(zone, "")) << zone;
        EXPECT_FALSE(manager.ShowAds(zone, "key")) << zone;
        EXPECT_EQ(manager.GetZoneProviders(zone), nullptr) << zone;
    }
    EXPECT_FALSE(manager.IsOfferwallSupported());
    EXPECT_TRUE(capture.HasLineContaining("Manager needs setup before use"));
}

TEST(AdManagerTest, UnsupportedAndUnrecognisedProvidersAreLoggedWithTheirReason)
{
    C_AdManager manager(nullptr, nullptr);
    manager.SetupManager("DURERUZA_ZIVUD", nullptr, 0x40);
    manager.AddAdZone(sCurrencyData{"rewarded", "", 1});
    manager.AddAdZone(sCurrencyData{"plain", "", 0});
    CCaptureLog capture;
    manager.ParseAdServerJSON(nlohmann::json::parse(kSettings), "", false, 0);
    EXPECT_TRUE(capture.HasLineContaining(
        "ERROR: Could not add AdSystem 'IronSource' for Currency 'rewarded': IronSource is disabled"));
    EXPECT_TRUE(capture.HasLineContaining("Could not add AdSystem 'Other' for Currency 'rewarded': Provider 'Other' is "
                                          "unrecognised (Currency:'rewarded')"));
    EXPECT_TRUE(capture.HasLineContaining("Could not add AdSystem 'Tapjoy' for Currency 'plain': Tapjoy is disabled"));
    EXPECT_FALSE(capture.HasLineContaining("AdSystem 'Tapjoy' for Currency 'rewarded'")) << "coppa entries need coppa";
    EXPECT_FALSE(capture.HasLineContaining("NoIds"));
}

TEST(AdManagerTest, AProviderWithoutFillIsTriedLastAndAPlayingOneHidesAReadyOne)
{
    C_AdManager manager(nullptr, nullptr);
    const sCurrencyData zone{"rewarded", "", 1};
    auto* first = new CScriptedAdProvider(&manager, zone, "first");
    auto* second = new CScriptedAdProvider(&manager, zone, "second");
    manager.AddAdSystem(zone, first);
    manager.AddAdSystem(zone, second);
    CAdLog log(&manager);
    manager.CompletedInit(first);
    manager.CompletedInit(second);

    EXPECT_TRUE(manager.FetchAds("rewarded", "p"));
    EXPECT_EQ(first->fetched.size(), 1u);
    EXPECT_FLOAT_EQ(first->GetCooldown(), 40.0f) << "not the fast network";
    manager.AdsUnavailableCallback(first);
    EXPECT_EQ((*manager.GetZoneProviders("rewarded"))[0], second);
    EXPECT_TRUE(manager.FetchAds("rewarded", "p"));
    EXPECT_EQ(second->fetched.size(), 1u);

    manager.AdsAvailableCallback(second);
    EXPECT_TRUE(manager.AreAdsAvailable("rewarded"));
    EXPECT_TRUE(manager.ShowAds("rewarded", "gems"));
    EXPECT_EQ(manager.GetLastShownProvider(), "second");
    manager.AdStarted(second);
    manager.AdsAvailableCallback(first);
    EXPECT_EQ(manager.GetAdState("rewarded"), AD_STATE_PLAYING);
    EXPECT_FALSE(manager.AreAdsAvailable("rewarded"));
    manager.AdEndedWithoutNotification();
    EXPECT_EQ(second->GetState(), AD_STATE_INIT);
    EXPECT_EQ(log.heard, (std::vector<std::string>{"unavailable", "available", "started", "available", "ended:0:1"}));
    EXPECT_EQ(GetReadableState(manager.GetAdState("rewarded")), "ADREADY");
    EXPECT_EQ(GetReadableState(9), "UNKNOWN");
}
