// The power-experience tuning read from the server settings.
#include "Game/Objects/Powers/PowerSettings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class PowerSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { Powers::Settings::ResetToDefaults(); }
    void TearDown() override
    {
        Powers::Settings::ResetToDefaults();
        CLogging::DestroySingleton();
    }
};
} // namespace

TEST_F(PowerSettingsTest, DefaultsAreTheGameDesign)
{
    using S = Powers::Settings;
    EXPECT_EQ(S::universal_xp_gain, SPowerXPGain(5, 1, 5));
    for (const SPowerXPGain* gain :
         {&S::track_xp_gain, &S::tower_xp_gain, &S::quib_xp_gain, &S::sabotage_xp_gain, &S::economy_xp_gain})
        EXPECT_EQ(*gain, SPowerXPGain(25, 1, 10));
    EXPECT_TRUE(S::xp_ad_enabled);
    EXPECT_FLOAT_EQ(S::xp_ad_multiplier, 0.5f);
    EXPECT_EQ(S::xp_ad_inventory_max, 5);
    EXPECT_EQ(S::xp_ad_inventory_refresh_epoch, 1568764800000ull);
    EXPECT_EQ(S::xp_ad_inventory_refresh_interval, 86400000ull);
    EXPECT_EQ(S::xp_ad_show_after_games, 3);
    EXPECT_FALSE(S::bSettingsInitialised);
}

TEST_F(PowerSettingsTest, AGainKeyChangesOnlyWhatItNamesAndRereadingChangesNothing)
{
    const nlohmann::json object = {{"track_xp_gain", {{"base", 40}}}};
    EXPECT_TRUE(Powers::Settings::ReadFromSKU(object, nullptr));
    EXPECT_EQ(Powers::Settings::track_xp_gain, SPowerXPGain(40, 1, 10));
    EXPECT_EQ(Powers::Settings::tower_xp_gain, SPowerXPGain(25, 1, 10));
    EXPECT_TRUE(Powers::Settings::bSettingsInitialised);
    EXPECT_FALSE(Powers::Settings::ReadFromSKU(object, nullptr));
}

TEST_F(PowerSettingsTest, SabotageAndEconomyGainsAreNotReadFromTheSettings)
{
    const nlohmann::json object = {{"sabotage_xp_gain", {{"base", 99}}}, {"economy_xp_gain", {{"base", 98}}}};
    EXPECT_FALSE(Powers::Settings::ReadFromSKU(object, nullptr));
    EXPECT_EQ(Powers::Settings::sabotage_xp_gain, SPowerXPGain(25, 1, 10));
    EXPECT_EQ(Powers::Settings::economy_xp_gain, SPowerXPGain(25, 1, 10));
}

TEST_F(PowerSettingsTest, AnEmptyObjectChangesNothingAndCountsAsRead)
{
    EXPECT_FALSE(Powers::Settings::ReadFromSKU(nlohmann::json::object(), nullptr));
    EXPECT_TRUE(Powers::Settings::bSettingsInitialised);
}

TEST_F(PowerSettingsTest, EveryReadKeyReachesItsValue)
{
    const nlohmann::json object = {{"universal_xp_gain", {{"base", 1}, {"add_min", 2}, {"add_max", 3}}},
                                   {"tower_xp_gain", {{"add_max", 12}}},
                                   {"quib_xp_gain", {{"add_min", 0}}},
                                   {"xp_unlock_increase", 100},
                                   {"xp_unlock_multiplier", 0.5},
                                   {"xp_ad_enabled", false},
                                   {"xp_ad_multiplier", 0.25},
                                   {"xp_ad_inventory_max", 7},
                                   {"xp_ad_inventory_refresh_count", 2},
                                   {"xp_ad_inventory_refresh_epoch", 1600000000000ull},
                                   {"xp_ad_inventory_refresh_interval", 3600000},
                                   {"xp_ad_declines_before_hide", 4},
                                   {"xp_ad_show_after_games", 6},
                                   {"xp_ad_show_after_ms", 1000},
                                   {"xp_ad_show_after_games_and_time", true}};
    EXPECT_TRUE(Powers::Settings::ReadFromSKU(object, nullptr));
    using S = Powers::Settings;
    EXPECT_EQ(S::universal_xp_gain, SPowerXPGain(1, 2, 3));
    EXPECT_EQ(S::tower_xp_gain, SPowerXPGain(25, 1, 12));
    EXPECT_EQ(S::quib_xp_gain, SPowerXPGain(25, 0, 10));
    EXPECT_FLOAT_EQ(S::xp_unlock_increase, 100.0f);
    EXPECT_FLOAT_EQ(S::xp_unlock_multiplier, 0.5f);
    EXPECT_FALSE(S::xp_ad_enabled);
    EXPECT_FLOAT_EQ(S::xp_ad_multiplier, 0.25f);
    EXPECT_EQ(S::xp_ad_inventory_max, 7);
    EXPECT_EQ(S::xp_ad_inventory_refresh_count, 2);
    EXPECT_EQ(S::xp_ad_inventory_refresh_epoch, 1600000000000ull);
    EXPECT_EQ(S::xp_ad_inventory_refresh_interval, 3600000ull);
    EXPECT_EQ(S::xp_ad_declines_before_hide, 4);
    EXPECT_EQ(S::xp_ad_show_after_games, 6);
    EXPECT_EQ(S::xp_ad_show_after_ms, 1000ull);
    EXPECT_TRUE(S::xp_ad_show_after_games_and_time);
}

TEST_F(PowerSettingsTest, AValueOfTheWrongTypeStopsTheReadingThere)
{
    struct SCase
    {
        const char* what;
        nlohmann::json bad;
    };
    const SCase cases[] = {
        {"a real for an integer", {{"xp_ad_inventory_max", 2.5}}},
        {"text for a number", {{"xp_unlock_multiplier", "half"}}},
        {"a number for a boolean", {{"xp_ad_enabled", 1}}},
        {"a gain that is no object", {{"xp_unlock_increase", 3}, {"tower_xp_gain", 30}}},
        {"a negative unsigned value", {{"xp_ad_show_after_ms", -1}}},
        {"a 32-bit value out of range", {{"xp_ad_show_after_games", 5000000000ll}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Powers::Settings::ResetToDefaults();
        CCaptureLog log;
        // "universal_xp_gain" is read first, so it lands whatever follows; the last key never does.
        nlohmann::json object = c.bad;
        object["universal_xp_gain"] = {{"base", 9}};
        object["xp_ad_show_after_games_and_time"] = true;
        EXPECT_TRUE(Powers::Settings::ReadFromSKU(object, nullptr));
        EXPECT_EQ(Powers::Settings::universal_xp_gain.Base, 9);
        EXPECT_FALSE(Powers::Settings::xp_ad_show_after_games_and_time);
        EXPECT_FALSE(Powers::Settings::bSettingsInitialised);
        EXPECT_TRUE(log.HasLineContaining("Power settings: \""));
    }
}

TEST_F(PowerSettingsTest, AZeroRefreshIntervalIsRefusedAndTheRestIsRead)
{
    CCaptureLog log;
    const nlohmann::json object = {{"xp_ad_inventory_refresh_interval", 0}, {"xp_ad_show_after_games", 9}};
    EXPECT_TRUE(Powers::Settings::ReadFromSKU(object, nullptr));
    EXPECT_EQ(Powers::Settings::xp_ad_inventory_refresh_interval, 86400000ull);
    EXPECT_EQ(Powers::Settings::xp_ad_show_after_games, 9);
    EXPECT_TRUE(log.HasLineContaining("\"xp_ad_inventory_refresh_interval\" of 0 refused"));
}

TEST_F(PowerSettingsTest, GainsByCategoryAndTheUniversalGainForOthers)
{
    Powers::Settings::track_xp_gain = {2, 0, 0};
    Powers::Settings::tower_xp_gain = {3, 0, 0};
    Powers::Settings::quib_xp_gain = {4, 0, 0};
    Powers::Settings::sabotage_xp_gain = {5, 0, 0};
    Powers::Settings::economy_xp_gain = {6, 0, 0};
    for (uint64_t category = 2; category <= 6; ++category)
        EXPECT_EQ(Powers::Settings::GetPowerXPGainForCategory(category).Base, static_cast<int64_t>(category));
    for (uint64_t category : {0ull, 1ull, 7ull})
    {
        CCaptureLog log;
        EXPECT_EQ(Powers::Settings::GetPowerXPGainForCategory(category), Powers::Settings::universal_xp_gain);
        EXPECT_TRUE(log.HasLineContaining("Unhandled power category: " + std::to_string(category)));
    }
}
