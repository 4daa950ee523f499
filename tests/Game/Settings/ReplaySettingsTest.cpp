// The tuning of replays and watching from the server settings' block "replay_settings".
#include "Game/Settings/ReplaySettings.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/Support/CaptureLog.h"

namespace
{
using json = nlohmann::json;
namespace RS = Replays::Settings;

class ReplaySettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { RS::ResetToDefaults(); }
    void TearDown() override
    {
        RS::ResetToDefaults();
        CLogging::DestroySingleton();
    }
};

// One key of the block, a value other than its default, and the value it reached as JSON.
struct SReplayKey
{
    const char* key;
    json value;
    std::function<json()> read;
};

const std::vector<SReplayKey>& ReplayKeys()
{
    static const std::vector<SReplayKey> kKeys = {
        {"frontend_enabled", true, [] { return json(RS::bFrontendEnabled); }},
        {"show_open_tournaments", false, [] { return json(RS::bShowOpenTournamentsInLMO); }},
        {"replay_limit", 25, [] { return json(RS::uReplayLimit); }},
        {"max_age_live_ms", 1000, [] { return json(RS::uMaxAgeLiveMS); }},
        {"max_age_trending_ms", 2000, [] { return json(RS::uMaxAgeTrendingMS); }},
        {"max_age_popular_ms", 3000, [] { return json(RS::uMaxAgePopularMS); }},
        {"max_age_default_ms", 5000000000ull, [] { return json(RS::uMaxAgeDefaultMS); }},
        {"min_live_duration_ms", 4000, [] { return json(RS::uMinLiveDurationMS); }},
        {"min_replay_duration_ms", 5000, [] { return json(RS::uMinReplayDurationMS); }},
        {"min_prestige", -7, [] { return json(RS::iMinPrestige); }},
        {"min_long_live_duration_ms", 6000, [] { return json(RS::uMinLongLiveDurationMS); }},
        {"min_long_replay_duration_ms", 7000, [] { return json(RS::uMinLongReplayDurationMS); }},
        {"like_cooldown_s", 2.5, [] { return json(RS::fLikeCooldown); }},
        {"num_watches_per_ad", 9, [] { return json(RS::uNumWatchesPerAd); }},
        {"replay_kit_enabled", true, [] { return json(RS::bReplayKitEnabled); }},
        {"sharing_text", "watch this", [] { return json(RS::sSharingText); }},
        {"sharing_uri_base", "kesh://w/", [] { return json(RS::sSharingURIBase); }},
        {"sharing_select_enabled", true, [] { return json(RS::bSharingToSelectEnabled); }},
        {"sharing_clan_enabled", true, [] { return json(RS::bSharingToClanEnabled); }},
        {"sharing_copy_enabled", true, [] { return json(RS::bSharingToCopyEnabled); }},
        {"compatible_matchmaking_versions", json::array({"7", "8"}),
         [] { return json(RS::compatibleMatchmakingVersions); }},
        {"lmo_reset_title", "Replays reset", [] { return json(RS::sLMOResetTitle); }},
        {"lmo_reset_description", "", [] { return json(RS::sLMOResetDescription); }},
        {"lmo_reset_manual_feature", "lmo_v2", [] { return json(RS::sLMOResetManualFeature); }},
        {"fast_threshold", 6.5, [] { return json(RS::fFastThreshold); }},
        {"slow_threshold", 0.5, [] { return json(RS::fSlowThreshold); }},
        {"stall_fraction", 0.25, [] { return json(RS::fStallFraction); }},
        {"spectate_lead_time", 3.5, [] { return json(RS::fSpectateLeadTime); }},
        {"game_end_lead_time", 12.5, [] { return json(RS::fGameEndLeadTime); }},
        {"catching_up_fudge", 1.5, [] { return json(RS::fCatchingUpFudge); }},
        {"max_speed", 2.0, [] { return json(RS::fMaxSpeed); }},
        {"max_delta_time", 0.125, [] { return json(RS::fMaxDT); }},
    };
    return kKeys;
}
} // namespace

TEST_F(ReplaySettingsTest, EachKeyAloneChangesItsOwnValueAndNoOther)
{
    for (const SReplayKey& row : ReplayKeys())
    {
        RS::ResetToDefaults();
        // The versions list goes with every block, so each row names it to keep it apart.
        json block = json::object();
        block[row.key] = row.value;
        if (std::string(row.key) != "compatible_matchmaking_versions")
            block["compatible_matchmaking_versions"] = json::array();
        EXPECT_TRUE(RS::ReadFromSKU(block, nullptr)) << row.key;
        EXPECT_EQ(row.read(), row.value) << row.key;
        EXPECT_TRUE(RS::bSettingsInitialised) << row.key;
        for (const SReplayKey& other : ReplayKeys())
        {
            if (&other != &row)
            {
                EXPECT_NE(other.read(), other.value) << row.key << " moved " << other.key;
            }
        }
    }
}

TEST_F(ReplaySettingsTest, AnEmptyBlockEmptiesOnlyTheVersionsAndSaysSoOnlyWhenTheyWereThere)
{
    EXPECT_FALSE(RS::ReadFromSKU(json::object(), nullptr)) << "nothing to empty";
    EXPECT_TRUE(RS::bSettingsInitialised);

    ASSERT_TRUE(RS::ReadFromSKU({{"compatible_matchmaking_versions", {"7"}}, {"max_speed", 3.0}}, nullptr));
    EXPECT_TRUE(RS::ReadFromSKU(json::object(), nullptr));
    EXPECT_TRUE(RS::compatibleMatchmakingVersions.empty());
    EXPECT_FLOAT_EQ(RS::fMaxSpeed, 3.0f) << "a missing key keeps what was read before";
}

TEST_F(ReplaySettingsTest, TheSameBlockTwiceChangesOnlyTheFirstTime)
{
    const json block = {{"max_speed", 2.0}, {"compatible_matchmaking_versions", {"7", "8"}}};
    EXPECT_TRUE(RS::ReadFromSKU(block, nullptr));
    EXPECT_FALSE(RS::ReadFromSKU(block, nullptr));
    EXPECT_FLOAT_EQ(RS::fMaxSpeed, 2.0f);
    EXPECT_EQ(RS::compatibleMatchmakingVersions, (std::vector<std::string>{"7", "8"}));
}

TEST_F(ReplaySettingsTest, AMistypedValueStopsTheReadingThere)
{
    struct SCase
    {
        const char* name;
        json value;
    };
    const SCase cases[] = {
        {"a text", "fifty"},
        {"a negative count", -1},
        {"a real", 2.5},
        {"beyond 32 bits", 5000000000ull},
    };
    for (const SCase& row : cases)
    {
        RS::ResetToDefaults();
        CCaptureLog log;
        const json block = {{"frontend_enabled", true},
                            {"show_open_tournaments", false},
                            {"replay_limit", row.value},
                            {"max_age_live_ms", 1},
                            {"max_speed", 2.0}};
        EXPECT_TRUE(RS::ReadFromSKU(block, nullptr)) << row.name << ": the keys before it changed";
        EXPECT_TRUE(RS::bFrontendEnabled) << row.name;
        EXPECT_FALSE(RS::bShowOpenTournamentsInLMO) << row.name;
        EXPECT_EQ(RS::uReplayLimit, 100u) << row.name;
        EXPECT_EQ(RS::uMaxAgeLiveMS, 1800000u) << row.name << ": later keys keep their values";
        EXPECT_FLOAT_EQ(RS::fMaxSpeed, 20.0f) << row.name;
        EXPECT_FALSE(RS::bSettingsInitialised) << row.name;
        EXPECT_TRUE(log.HasLineContaining("\"replay_limit\"")) << row.name;
    }
}

TEST_F(ReplaySettingsTest, ABlockThatIsNoObjectIsRefusedAndKeptNowhere)
{
    CCaptureLog log;
    EXPECT_FALSE(RS::ReadFromSKU(json::array({1, 2}), nullptr));
    EXPECT_TRUE(RS::block.IsEmpty());
    EXPECT_FALSE(RS::bSettingsInitialised);
    EXPECT_TRUE(log.HasLineContaining("not an object"));
}
