// The tuning of tournaments from the server settings' block "tournament_settings".
#include "Game/Settings/TournamentSettings.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Game/Factories/PrizeDataList.h"

#include "tests/Support/CaptureLog.h"

namespace
{
using json = nlohmann::json;
using Tournament::EPlayerType;
using Tournament::Settings;
using Tournament::tIntervalTable;

class TournamentSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { Settings::ResetToDefaults(); }
    void TearDown() override
    {
        Settings::ResetToDefaults();
        CLogging::DestroySingleton();
    }
};

TEST_F(TournamentSettingsTest, BeforeAnyBlockTournamentsAndCreationAreOffWithTheBuiltInTexts)
{
    EXPECT_FALSE(Settings::bEnabled);
    EXPECT_FALSE(Settings::bCreationEnabled);
    EXPECT_TRUE(Settings::bClubAccessRequiredToCreate);
    EXPECT_EQ(Settings::sTournamentsDisabledTitle, "Tournaments Unavailable");
    EXPECT_EQ(Settings::uiExpiry, 604800000u);
    EXPECT_EQ(Settings::GetTournamentVersion(), "1.4");
    EXPECT_EQ(Settings::sPubSubTag, "tournament_");
    const std::map<EPlayerType::Enum, float> rates = {
        {EPlayerType::Viewer, 30.0f}, {EPlayerType::Player, 10.0f}, {EPlayerType::Creator, 5.0f}};
    EXPECT_EQ(Settings::PubSubUpdateRates, rates);
}

TEST_F(TournamentSettingsTest, EnabledAloneKeepsEveryOtherDefaultAndTheSameBlockAgainChangesNothing)
{
    const tIntervalTable staging = Settings::fBROpenStagingAreaUpdateInterval;
    const auto rates = Settings::PubSubUpdateRates;
    EXPECT_TRUE(Settings::ReadFromSKU(json{{"enabled", true}}, nullptr));
    EXPECT_TRUE(Settings::bEnabled);
    EXPECT_FALSE(Settings::bCreationEnabled);
    EXPECT_EQ(Settings::uiTimeToStartPublic, 1200000u);
    EXPECT_EQ(Settings::uMapRoundLimitMin, 25u);
    EXPECT_FLOAT_EQ(Settings::fInboxUpdateInterval, 60.0f);
    EXPECT_TRUE(Settings::fBROpenStagingAreaUpdateInterval == staging);
    EXPECT_EQ(Settings::PubSubUpdateRates, rates) << "an absent rate table keeps the current one";

    EXPECT_FALSE(Settings::ReadFromSKU(json{{"enabled", true}}, nullptr));
}

TEST_F(TournamentSettingsTest, EveryScalarKeyReachesItsValue)
{
    const json block = {{"creation_enabled", true},
                        {"creation_club_only", false},
                        {"expiry", 1000},
                        {"inactive_expiry", 2000},
                        {"time_to_start_public", 3000},
                        {"time_to_start_private", 4000},
                        {"join_cutoff", 5},
                        {"match_window", 6},
                        {"match_delay", 7},
                        {"match_grace", 8},
                        {"wait_for_relay_result", 9},
                        {"initial_lives_min", 10},
                        {"initial_lives_max", 11},
                        {"map_round_limit_min", 12},
                        {"map_round_limit_max", 13},
                        {"item_search_count", 14},
                        {"item_additional_search_count", 15},
                        {"item_search_max_visible_results", 16},
                        {"max_age_default_ms", 17},
                        {"max_age_live_ms", 18},
                        {"max_age_trending_ms", 19},
                        {"max_age_popular_ms", 20},
                        {"creation_disabled_title", "A"},
                        {"creation_disabled_message", "B"},
                        {"tournaments_disabled_title", "C"},
                        {"tournaments_disabled_message", "D"},
                        {"server_time_update_interval", 21.5},
                        {"inbox_update_interval", 22},
                        {"open_leaderboard_update_interval", 23},
                        {"bropen_show_countdown_time_seconds", 24},
                        {"time_to_force_open_tournament", 25},
                        {"time_to_prevent_new_tournament", 26}};
    EXPECT_TRUE(Settings::ReadFromSKU(block, nullptr));
    const std::vector<std::pair<uint64_t, uint64_t>> numbers = {
        {Settings::uiExpiry, 1000},
        {Settings::uiInactiveExpiry, 2000},
        {Settings::uiTimeToStartPublic, 3000},
        {Settings::uiTimeToStartPrivate, 4000},
        {Settings::uiJoinCutoff, 5},
        {Settings::uiMatchWindow, 6},
        {Settings::uiMatchDelay, 7},
        {Settings::uiMatchGrace, 8},
        {Settings::uiWaitForRelayResult, 9},
        {Settings::uInitialLivesMin, 10},
        {Settings::uInitialLivesMax, 11},
        {Settings::uMapRoundLimitMin, 12},
        {Settings::uMapRoundLimitMax, 13},
        {Settings::uItemSearchCount, 14},
        {Settings::uItemAdditionalSearchCount, 15},
        {Settings::uItemSearchMaxVisibleResults, 16},
        {Settings::uMaxAgeDefaultMS, 17},
        {Settings::uMaxAgeLiveMS, 18},
        {Settings::uMaxAgeTrendingMS, 19},
        {Settings::uMaxAgePopularMS, 20},
        {Settings::uBROpenShowCountDownTimeS, 24},
        {Settings::uTimeToForceOpenTournamentMS, 25},
        {Settings::uTimeToPreventNewTournamentMS, 26},
    };
    for (size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i].first, numbers[i].second) << "row " << i;
    EXPECT_TRUE(Settings::bCreationEnabled);
    EXPECT_FALSE(Settings::bClubAccessRequiredToCreate);
    EXPECT_EQ(Settings::sCreationDisabledTitle + Settings::sCreationDisabledMessage +
                  Settings::sTournamentsDisabledTitle + Settings::sTournamentsDisabledMessage,
              "ABCD");
    EXPECT_FLOAT_EQ(Settings::fServerTimeUpdateInterval, 21.5f);
    EXPECT_FLOAT_EQ(Settings::fInboxUpdateInterval, 22.0f);
    EXPECT_FLOAT_EQ(Settings::fOpenLeaderboardUpdateInterval, 23.0f);
}

TEST_F(TournamentSettingsTest, AMistypedKeyStopsTheReadingThereAndIsLogged)
{
    CCaptureLog log;
    const json block = {{"enabled", true},  {"creation_enabled", true}, {"creation_club_only", false},
                        {"expiry", "long"}, {"inactive_expiry", 5},     {"inbox_update_interval", 99}};
    EXPECT_TRUE(Settings::ReadFromSKU(block, nullptr));
    EXPECT_TRUE(Settings::bEnabled);
    EXPECT_TRUE(Settings::bCreationEnabled);
    EXPECT_FALSE(Settings::bClubAccessRequiredToCreate);
    EXPECT_EQ(Settings::uiExpiry, 604800000u);
    EXPECT_EQ(Settings::uiInactiveExpiry, 3600000u) << "nothing after the bad key";
    EXPECT_FLOAT_EQ(Settings::fInboxUpdateInterval, 60.0f) << "not even the second group";
    EXPECT_TRUE(log.HasLineContaining("\"expiry\""));
}

TEST_F(TournamentSettingsTest, IntervalTablesAreSortedLargestFirstAndAnEmptyArrayEmptiesOne)
{
    const json block = {{"bropen_live_area_update_interval",
                         json::array({{{"interval", 60000}, {"value", 5}}, {{"interval", 600000}, {"value", 20}}})},
                        {"bropen_background_update_interval", json::array()}};
    EXPECT_TRUE(Settings::ReadFromSKU(block, nullptr));
    const std::vector<tIntervalTable::tPair> live = {{600000, 20.0f}, {60000, 5.0f}};
    EXPECT_EQ(Settings::fBROpenLiveAreaUpdateInterval.GetValues(), live);
    EXPECT_TRUE(Settings::fBROpenBackgroundUpdateInterval.GetValues().empty());
    EXPECT_EQ(Settings::fBROpenStagingAreaUpdateInterval.GetValues().size(), 4u) << "an absent key keeps its table";

    // A pair without its value leaves the table untouched.
    EXPECT_FALSE(
        Settings::ReadFromSKU(json{{"bropen_live_area_update_interval", json::array({{{"interval", 1}}})}}, nullptr));
    EXPECT_EQ(Settings::fBROpenLiveAreaUpdateInterval.GetValues(), live);
}

TEST_F(TournamentSettingsTest, RatesComeFromTheArrayAloneWithALaterElementWinning)
{
    EXPECT_TRUE(Settings::ReadFromSKU(
        json{{"pubsub_update_rates", json::array({{{"Viewer", 45}}, {{"Viewer", 60}, {"Creator", 3}}})}}, nullptr));
    const std::map<EPlayerType::Enum, float> rates = {{EPlayerType::Viewer, 60.0f}, {EPlayerType::Creator, 3.0f}};
    EXPECT_EQ(Settings::PubSubUpdateRates, rates);
    EXPECT_EQ(Settings::PubSubUpdateRates.count(EPlayerType::Player), 0u);
}

TEST_F(TournamentSettingsTest, ARateBelowTheFloorIsReadAsTheFloor)
{
    struct SCase
    {
        json served;
        float read;
    };
    const std::vector<SCase> cases = {{0, 1.0f}, {-5, 1.0f}, {0.25, 1.0f}, {1, 1.0f}, {2.5, 2.5f}};
    for (const SCase& c : cases)
    {
        Settings::ReadFromSKU(json{{"pubsub_update_rates", json::array({{{"Player", c.served}}})}}, nullptr);
        ASSERT_EQ(Settings::PubSubUpdateRates.count(EPlayerType::Player), 1u) << c.served;
        EXPECT_FLOAT_EQ(Settings::PubSubUpdateRates[EPlayerType::Player], c.read) << c.served;
    }
}

TEST_F(TournamentSettingsTest, TheBlockIsKeptWhole)
{
    const json block = {{"enabled", true}, {"unknown", 3}};
    Settings::ReadFromSKU(block, nullptr);
    EXPECT_EQ(Settings::block.GetText(), block.dump());
}

TEST_F(TournamentSettingsTest, ThePrizeListRebuildsOnlyWhenItsArrayChanges)
{
    EXPECT_EQ(Settings::OpenPrizeList().GetCount(), 0u) << "empty until served";
    const json prizes = json::array({{{"Name", "Gold"}, {"Type", "Medallions"}, {"Quantity", 50}},
                                     {{"Name", "Seat"}, {"Type", "ArenaEntry"}, {"ID", "Arena_Bronze"}}});
    struct SStep
    {
        const char* name;
        json block;
        bool changed;
        size_t count;
    };
    const SStep steps[] = {
        {"the first list", {{"Prizes", prizes}}, true, 2},
        {"the same list again", {{"Prizes", prizes}}, false, 2},
        {"a block without the key keeps it", {{"enabled", false}}, false, 2},
        {"another list replaces it", {{"Prizes", json::array({prizes[1]})}}, true, 1},
    };
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(Settings::ReadFromSKU(step.block, nullptr), step.changed);
        EXPECT_EQ(Settings::OpenPrizeList().GetCount(), step.count);
    }
    ASSERT_NE(Settings::OpenPrizeList().GetInfo("Seat", false), nullptr);
    EXPECT_EQ(Settings::OpenPrizeList().GetInfo("Seat", false)->id, "Arena_Bronze");

    // A list that is no array stops the reading there.
    CCaptureLog log;
    Settings::ReadFromSKU(json{{"Prizes", "Gold"}, {"inbox_update_interval", 5.0}}, nullptr);
    EXPECT_TRUE(log.HasLineContaining("Prizes"));
    EXPECT_FLOAT_EQ(Settings::fInboxUpdateInterval, 60.0f);
    EXPECT_EQ(Settings::OpenPrizeList().GetCount(), 1u);

    Settings::ResetToDefaults();
    EXPECT_EQ(Settings::OpenPrizeList().GetCount(), 0u);
}
} // namespace
