#include "Game/Settings/AnalyticsSettings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/Support/CaptureLog.h"

namespace
{
using AnalyticsJson = nlohmann::json;

class AnalyticsSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { Analytics::Settings::ResetToDefaults(); }
    void TearDown() override { Analytics::Settings::ResetToDefaults(); }
};
} // namespace

TEST_F(AnalyticsSettingsTest, BlockWithoutKeysKeepsTheCutoffAndEmptiesTheList)
{
    EXPECT_FALSE(Analytics::Settings::ReadFromSKU(AnalyticsJson::object(), nullptr));
    EXPECT_EQ(Analytics::Settings::iRoundStartedEventCutoff, 16);
    EXPECT_TRUE(Analytics::Settings::bSettingsInitialised);

    Analytics::Settings::vTimeCheckRounds = {4};
    EXPECT_TRUE(Analytics::Settings::ReadFromSKU(AnalyticsJson::object(), nullptr));
    EXPECT_TRUE(Analytics::Settings::vTimeCheckRounds.empty());
}

TEST_F(AnalyticsSettingsTest, CutoffDecidesWhichRoundsSendRoundStarted)
{
    EXPECT_TRUE(Analytics::Settings::SendsRoundStarted(15));
    EXPECT_FALSE(Analytics::Settings::SendsRoundStarted(16));
    for (int cutoff : {0, -3})
    {
        EXPECT_TRUE(Analytics::Settings::ReadFromSKU(AnalyticsJson{{"round_started_event_cutoff", cutoff}}, nullptr));
        EXPECT_FALSE(Analytics::Settings::SendsRoundStarted(0)) << cutoff;
        EXPECT_FALSE(Analytics::Settings::SendsRoundStarted(1)) << cutoff;
        Analytics::Settings::ResetToDefaults();
    }
}

TEST_F(AnalyticsSettingsTest, TimeCheckRoundsAreTakenOnlyFromTheFront)
{
    ASSERT_FALSE(
        Analytics::Settings::ReadFromSKU(AnalyticsJson{{"round_time_check", AnalyticsJson::array()}}, nullptr));
    ASSERT_TRUE(Analytics::Settings::ReadFromSKU(AnalyticsJson{{"round_time_check", {5, 3}}}, nullptr));
    std::vector<int32_t> copy = Analytics::Settings::vTimeCheckRounds;
    std::vector<int> reported;
    for (int round = 1; round <= 8; ++round)
        if (Analytics::Settings::TakeTimeCheckRound(copy, round))
            reported.push_back(round);
    EXPECT_EQ(reported, (std::vector<int>{5}));

    copy = {3, 5};
    reported.clear();
    for (int round = 1; round <= 8; ++round)
        if (Analytics::Settings::TakeTimeCheckRound(copy, round))
            reported.push_back(round);
    EXPECT_EQ(reported, (std::vector<int>{3, 5}));
}

TEST_F(AnalyticsSettingsTest, StringElementLogsAndKeepsTheOldListButTheCutoffReadBeforeIt)
{
    ASSERT_TRUE(Analytics::Settings::ReadFromSKU(AnalyticsJson{{"round_time_check", {2}}}, nullptr));
    Analytics::Settings::bSettingsInitialised = false;
    CCaptureLog log;
    EXPECT_TRUE(Analytics::Settings::ReadFromSKU(
        AnalyticsJson{{"round_started_event_cutoff", 9}, {"round_time_check", AnalyticsJson::array({4, "six"})}},
        nullptr));
    EXPECT_EQ(Analytics::Settings::vTimeCheckRounds, (std::vector<int32_t>{2}));
    EXPECT_EQ(Analytics::Settings::iRoundStartedEventCutoff, 9);
    EXPECT_FALSE(Analytics::Settings::bSettingsInitialised);
    EXPECT_FALSE(log.lines.empty());
}

TEST_F(AnalyticsSettingsTest, ElementBeyond32BitsKeepsItsLowBitsAndTheWrapIsLogged)
{
    CCaptureLog log;
    ASSERT_TRUE(Analytics::Settings::ReadFromSKU(AnalyticsJson{{"round_time_check", {4294967297ll, 7}}}, nullptr));
    EXPECT_EQ(Analytics::Settings::vTimeCheckRounds, (std::vector<int32_t>{1, 7}));
    EXPECT_TRUE(log.HasLineContaining("4294967297"));
}

TEST_F(AnalyticsSettingsTest, NonIntegerCutoffIsLoggedAndChangesNothing)
{
    CCaptureLog log;
    EXPECT_FALSE(Analytics::Settings::ReadFromSKU(AnalyticsJson{{"round_started_event_cutoff", "x"}}, nullptr));
    EXPECT_EQ(Analytics::Settings::iRoundStartedEventCutoff, 16);
    EXPECT_FALSE(Analytics::Settings::bSettingsInitialised);
    EXPECT_FALSE(log.lines.empty());
}
