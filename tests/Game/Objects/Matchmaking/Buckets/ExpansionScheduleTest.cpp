#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Game/Objects/Matchmaking/Buckets/ExpansionSchedule.h"
#include "tests/Support/CaptureLog.h"

using namespace MatchmakingBuckets;

namespace
{
CExpansionSettings SettingsOf(const char* bucketExpansion)
{
    return CExpansionSettings(nlohmann::json{{"bucket_expansion", nlohmann::json::parse(bucketExpansion)}});
}

// "BS.1000-1999:WL.50-100 @ 0" for each bucket of the schedule.
std::vector<std::string> Describe(const CExpansionSchedule& schedule)
{
    std::vector<std::string> lines;
    for (const CBucket& bucket : schedule.GetBuckets())
        lines.push_back(bucket.GetBucketString() + " @ " + std::to_string(bucket.startTime).substr(0, 4));
    return lines;
}
} // namespace

TEST(ExpansionScheduleTest, BucketStringsNameRegionRangesAndOpenEnds)
{
    CBucket open;
    open.battleScoreLower = 1000;
    open.winRateLower = 50;
    EXPECT_EQ(open.GetBucketString(), "BS.1000-inf:WL.50-100");
    CBucket regional;
    regional.region = "EU";
    regional.battleScoreUpper = 99;
    EXPECT_EQ(regional.GetBucketString(), "EU:BS.0-99:WL.0-100");
}

TEST(ExpansionScheduleTest, SixNearBucketsOpenAtAQuarterAndHalfStepsOfTheWait)
{
    const CExpansionSettings settings =
        SettingsOf(R"({"max_wait_time":120,"battlescore_bounds":[1000,2000],"win_loss_divisions":2})");
    CExpansionSchedule schedule;
    schedule.Generate(settings, 1500, 1.5f, -1);
    const std::vector<std::string> expected = {
        "BS.1000-1999:WL.50-100 @ 0.00", "BS.1000-1999:WL.0-49 @ 30.0", "BS.2000-inf:WL.50-100 @ 37.5",
        "BS.2000-inf:WL.0-49 @ 45.0",    "BS.0-1000:WL.50-100 @ 52.5",  "BS.0-1000:WL.0-49 @ 60.0",
    };
    EXPECT_EQ(Describe(schedule), expected);
}

TEST(ExpansionScheduleTest, BucketNamesCarryVersionRoomAndDataCheck)
{
    const CExpansionSettings settings =
        SettingsOf(R"({"max_wait_time":120,"battlescore_bounds":[1000,2000],"win_loss_divisions":2})");
    CExpansionSchedule schedule;
    schedule.Generate(settings, 1500, 1.5f, -1);
    schedule.SetBucketQualifiers(77);
    const std::string prefix = "Kesh_Vornix:" + LegacyNet::GetMatchmakingVersionString() + ":77:";
    EXPECT_EQ(schedule.GetIdealBucket(), prefix + "BS.1000-1999:WL.50-100:0");

    struct SCase
    {
        float time;
        size_t open;
        float window;
    };
    const SCase cases[] = {{0.0f, 1, 30.0f}, {29.9f, 1, 30.0f}, {30.0f, 2, 7.5f}, {59.0f, 5, 7.5f}, {60.0f, 6, 0.0f}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.time);
        float window = -1.0f;
        const std::vector<std::string> names = schedule.GetBucketsAtTime(row.time, window);
        EXPECT_EQ(names.size(), row.open);
        EXPECT_FLOAT_EQ(window, row.window) << "the last open bucket's time to the next, or to half the wait";
    }
}

TEST(ExpansionScheduleTest, ScoresFallIntoTheFirstRangeThatHoldsThem)
{
    struct SCase
    {
        uint32_t score;
        const char* ideal;
    };
    const SCase cases[] = {
        {1000, "BS.0-1000:WL.0-49"},    {999, "BS.0-1000:WL.0-49"},       {0, "BS.0-1000:WL.0-49"},
        {1001, "BS.1000-1999:WL.0-49"}, {5000000, "BS.2000-inf:WL.0-49"},
    };
    const CExpansionSettings settings =
        SettingsOf(R"({"max_wait_time":120,"battlescore_bounds":[1000,2000],"win_loss_divisions":2})");
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.score);
        CExpansionSchedule schedule;
        schedule.Generate(settings, row.score, 0.0f, -1);
        EXPECT_EQ(schedule.GetBuckets().front().GetBucketString(), row.ideal);
    }
}

TEST(ExpansionScheduleTest, NewcomersAreNotSplitByWinRate)
{
    const CExpansionSettings settings = SettingsOf(
        R"({"max_wait_time":120,"battlescore_bounds":[1000],"win_loss_divisions":4,"battlescore_newbie_threshold":1000})");
    CExpansionSchedule schedule;
    schedule.Generate(settings, 10, 1.0f, -1);
    ASSERT_FALSE(schedule.GetBuckets().empty());
    EXPECT_EQ(schedule.GetBuckets().front().GetBucketString(), "BS.0-1000:WL.0-100");
    EXPECT_TRUE(schedule.GetBuckets().front().single);
}

TEST(ExpansionScheduleTest, WinRatesSplitIntoDivisionsAndStartAtTheIdealOne)
{
    struct SCase
    {
        uint32_t divisions;
        float ratio;
        std::vector<std::string> order;
    };
    const SCase cases[] = {
        {4, 1.0f, {"WL.50-74", "WL.75-100", "WL.25-49", "WL.0-24"}},
        {3, 0.0f, {"WL.0-32", "WL.33-65", "WL.66-99"}},
        // 100 lies in none of three divisions: the first is taken.
        {3, 1e9f, {"WL.0-32", "WL.33-65", "WL.66-99"}},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.divisions);
        const CExpansionSettings settings =
            SettingsOf(("{\"max_wait_time\":120,\"battlescore_bounds\":[0],\"win_loss_divisions\":" +
                        std::to_string(row.divisions) + "}")
                           .c_str());
        CExpansionSchedule schedule;
        schedule.Generate(settings, 5, row.ratio, -1);
        std::vector<std::string> order;
        for (const CBucket& bucket : schedule.GetBuckets())
            order.push_back(bucket.GetBucketString().substr(bucket.GetBucketString().find("WL.")));
        EXPECT_EQ(order, row.order);
    }
}

TEST(ExpansionScheduleTest, WinRateOfARatio)
{
    EXPECT_EQ(CExpansionSchedule::WinRateOf(1.0f), 50u);
    EXPECT_EQ(CExpansionSchedule::WinRateOf(0.0f), 0u);
    EXPECT_EQ(CExpansionSchedule::WinRateOf(0.25f), 20u);
    // Computed in floats and cut: 59.99999 is 59.
    EXPECT_EQ(CExpansionSchedule::WinRateOf(1.5f), 59u);
}

TEST(ExpansionScheduleTest, FarRangesFollowOnTheLongerSide)
{
    const CExpansionSettings settings =
        SettingsOf(R"({"max_wait_time":100,"battlescore_bounds":[0,10,20,30],"win_loss_divisions":1})");
    CExpansionSchedule schedule;
    schedule.Generate(settings, 0, 0.0f, -1);
    std::vector<std::string> order;
    for (const CBucket& bucket : schedule.GetBuckets())
        order.push_back(bucket.GetBucketString());
    EXPECT_EQ(order, (std::vector<std::string>{"BS.0-9:WL.0-100", "BS.10-19:WL.0-100", "BS.20-29:WL.0-100",
                                               "BS.30-inf:WL.0-100"}));
    // One near bucket and three far ones: steps of 25 / 3 from a quarter of the wait, the first far
    // one half a step late as its ranges differ from the near one's.
    EXPECT_FLOAT_EQ(schedule.GetBuckets()[1].startTime, 25.0f + 25.0f / 6.0f);
    EXPECT_FLOAT_EQ(schedule.GetBuckets()[2].startTime, 25.0f + 25.0f / 3.0f);
    EXPECT_LE(schedule.GetBuckets().back().startTime, 50.0f);
}

TEST(ExpansionScheduleTest, RegionsWidenWithinEachBucketsWindow)
{
    // Default regions: each bucket twice in the home region, at its start and halfway on.
    const CExpansionSettings defaults = SettingsOf(
        R"({"max_wait_time":120,"battlescore_bounds":[0],"win_loss_divisions":1,"segregate_by_regions":true})");
    CExpansionSchedule schedule;
    schedule.Generate(defaults, 0, 0.0f, defaults.GetIndexByRegion("LEGACY-NA-E"));
    ASSERT_EQ(schedule.GetBuckets().size(), 2u);
    EXPECT_EQ(schedule.GetBuckets()[0].GetBucketString(), "LEGACY-NA-E:BS.0-inf:WL.0-100");
    EXPECT_EQ(schedule.GetBuckets()[1].GetBucketString(), "LEGACY-NA-E:BS.0-inf:WL.0-100");
    EXPECT_FLOAT_EQ(schedule.GetBuckets()[1].startTime, 30.0f);

    // An unknown region is the last one; a home region without expansion keeps only the ideal bucket.
    const CExpansionSettings regions = SettingsOf(R"({"max_wait_time":120,"battlescore_bounds":[0,50],
        "win_loss_divisions":1,"segregate_by_regions":true,"regions":["A","B","C"],"region_expand_indices":[[1],[0]]})");
    EXPECT_EQ(regions.GetIndexByRegion("nowhere"), -1);
    EXPECT_EQ(regions.GetRegionByIndex(-1), "C");
    CExpansionSchedule lonely;
    lonely.Generate(regions, 0, 0.0f, -1);
    ASSERT_EQ(lonely.GetBuckets().size(), 1u);
    EXPECT_EQ(lonely.GetBuckets()[0].GetBucketString(), "C:BS.0-49:WL.0-100");
    EXPECT_EQ(lonely.Debug_GetCurrentRegion(), "C");
}

TEST(ExpansionScheduleTest, SettingsThatCannotCutBucketsAreRefusedAtLoad)
{
    const char* refused[] = {
        R"({"max_wait_time":120,"battlescore_bounds":[],"win_loss_divisions":2})",
        R"({"max_wait_time":120,"battlescore_bounds":[1000],"win_loss_divisions":0})",
        R"({"max_wait_time":120,"battlescore_bounds":[2000,1000],"win_loss_divisions":2})",
        R"({"max_wait_time":-5,"battlescore_bounds":[1000],"win_loss_divisions":2})",
    };
    for (const char* block : refused)
    {
        SCOPED_TRACE(block);
        CCaptureLog log;
        CExpansionSettings settings =
            SettingsOf(R"({"max_wait_time":60,"battlescore_bounds":[500],"win_loss_divisions":3})");
        settings.LoadJSON(nlohmann::json{{"bucket_expansion", nlohmann::json::parse(block)}});
        EXPECT_TRUE(log.HasLineContaining("bucket_expansion refused"));
        EXPECT_FLOAT_EQ(settings.m_MaxWaitTime, 60.0f) << "the earlier settings stay";
        EXPECT_EQ(settings.m_BattleScoreBounds, std::vector<uint32_t>{500});
        EXPECT_EQ(settings.m_WinLossDivisions, 3u);
    }
}

TEST(ExpansionScheduleTest, DefaultSettingsStillGiveOneBucketForEverybody)
{
    const CExpansionSettings settings;
    CExpansionSchedule schedule;
    schedule.Generate(settings, 1234, 2.0f, -1);
    ASSERT_EQ(schedule.GetBuckets().size(), 1u);
    EXPECT_EQ(schedule.GetBuckets()[0].GetBucketString(), "BS.0-inf:WL.0-100");
}

TEST(ExpansionScheduleTest, AnEmptyScheduleHasNoIdealBucket)
{
    const CExpansionSchedule schedule;
    EXPECT_EQ(schedule.GetIdealBucket(), "ERROR_NO_BUCKETS");
}
