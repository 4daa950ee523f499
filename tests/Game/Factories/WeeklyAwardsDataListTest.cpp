// The weekly award bands: rank ranges, award texts and keys of the wrong kind.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "Game/Factories/WeeklyAwardsDataList.h"

TEST(WeeklyAwardsDataList, EachBandStartsOnePastThePreviousBandsLastRank)
{
    CWeeklyAwardsDataList list;
    ASSERT_TRUE(list.LoadFromAwardString(
        R"([{"banding":0,"medallions":100},{"banding":9,"medallions":50},{"banding":99,"tokens":3,"badge":"b"}])"));
    ASSERT_EQ(list.GetCount(), 3u);
    struct SCase
    {
        size_t band;
        int64_t minRank;
        int64_t maxRank;
    };
    for (const SCase& c : {SCase{0, 0, 0}, SCase{1, 1, 9}, SCase{2, 10, 99}})
    {
        SCOPED_TRACE(c.band);
        const SWeeklyAwardInfo* info = list.GetInfoAt(c.band);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->bandIndex, c.band);
        EXPECT_EQ(info->minRank, c.minRank);
        EXPECT_EQ(info->maxRank, c.maxRank);
    }
    EXPECT_EQ(list.GetInfoAt(2)->tokens, 3u);
    EXPECT_EQ(list.GetInfoAt(2)->badge, "b");
    EXPECT_EQ(list.GetInfoAt(3), nullptr);

    // A rank falls in the first band whose last rank reaches it.
    const std::pair<int64_t, int32_t> ranks[] = {{0, 0}, {1, 1}, {9, 1}, {10, 2}, {99, 2}, {100, -1}, {-1, -1}};
    for (const auto& [rank, band] : ranks)
        EXPECT_EQ(list.GetBandForRank(rank), band) << rank;
    EXPECT_TRUE(list.HasBandingWithRank(9));
    EXPECT_FALSE(list.HasBandingWithRank(8));
}

TEST(WeeklyAwardsDataList, ABandWithoutALastRankMatchesNothingAndTheNextStartsAtZero)
{
    CWeeklyAwardsDataList list;
    ASSERT_TRUE(list.LoadFromAwardString(R"([{"medallions":5},{"banding":4}])"));
    EXPECT_EQ(list.GetInfoAt(0)->maxRank, -1);
    EXPECT_EQ(list.GetInfoAt(1)->minRank, 0);
    EXPECT_EQ(list.GetBandForRank(0), 1);
}

TEST(WeeklyAwardsDataList, AKeyOfTheWrongKindKeepsItsDefaultAndTheOtherFieldsStand)
{
    CWeeklyAwardsDataList list;
    ASSERT_TRUE(list.LoadFromAwardString(R"([{"tokens":"7","medallions":40,"banding":2,"badge":3}])"));
    const SWeeklyAwardInfo* info = list.GetInfoAt(0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->tokens, 0u);
    EXPECT_EQ(info->medallions, 40u);
    EXPECT_EQ(info->maxRank, 2);
    EXPECT_TRUE(info->badge.empty());
}

TEST(WeeklyAwardsDataList, OnlyAnArrayTextReplacesTheBands)
{
    CWeeklyAwardsDataList list;
    ASSERT_TRUE(list.LoadFromAwardString(R"([{"banding":0,"medallions":1}])"));
    for (const char* text : {"", "{}", "12", "not json"})
    {
        SCOPED_TRACE(text);
        EXPECT_FALSE(list.LoadFromAwardString(text));
        EXPECT_EQ(list.GetCount(), 1u) << "the bands before stay";
    }
    EXPECT_TRUE(list.LoadFromAwardString("[]"));
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_FALSE(list.HasBandingWithRank(0));
}

TEST(WeeklyAwardsDataList, TheSameBandsAgainChangeNothingUnlessForcedAndATextAlwaysRebuilds)
{
    CWeeklyAwardsDataList list;
    const JSONArray bands = nlohmann::json::parse(R"([{"banding":3,"medallions":9}])").get<JSONArray>();
    EXPECT_TRUE(list.RebuildCache(bands, false));
    EXPECT_FALSE(list.RebuildCache(bands, false));
    EXPECT_TRUE(list.RebuildCache(bands, true));
    EXPECT_TRUE(list.LoadFromAwardString(R"([{"banding":3,"medallions":9}])"));
}
