// Last week's results: the boards asked for, the band a rank earns and what the rewards task
// reports when it cannot reach the services.
#include <gtest/gtest.h>

#include <string>

#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardFetchTasks.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "tests/Game/StartedGame.h"

using namespace NLeaderboard;

TEST(LeaderboardRewardBoards, EachTypeOfAWeekHasItsOwnBoardOrNone)
{
    struct SCase
    {
        EType::Enum type;
        const char* week;
        const char* extra;
        const char* board;
    };
    const SCase cases[] = {
        {EType::WORLD, "WeeklyMedallions:2917", "", "WeeklyMedallions:2917"},
        {EType::FRIENDS, "WeeklyMedallions:2917", "", "WeeklyMedallions:2917"},
        {EType::REGION, "WeeklyMedallions:2917", "GB", "WeeklyMedallions:2917:GB"},
        {EType::REGION, "WeeklyMedallions:2917", "", ""},
        {EType::REGION, "WeeklyMedallions:2917", "G/B", ""},
        {EType::REGION, "WeeklyMedallions:2917", "G:B", ""},
        {EType::GUILD_CARD, "WeeklyMedallions:2917", "clan7", "guild:compiled:WeeklyMedallions:2917:Card"},
        {EType::GUILD_OVERALL, "WeeklyMedallions:2917", "clan7", "guild:compiled:WeeklyMedallions:2917"},
        {EType::GUILD_STANDARD, "WeeklyMedallions:2917", "", ""},
        {EType::GUILD_WARCHEST_IAP_SPEND, "WeeklyMedallions:2917", "", ""},
        {EType::WORLD, "WeeklyMedallions", "", ""},
        {EType::WORLD, "WeeklyMedallions:x1", "", ""},
        {EType::WORLD, "WeeklyMedallions:{{EPOCH_WEEK}}", "", ""},
        {EType::WORLD, "Weekly/../Medallions:1", "", ""},
        {EType::LADDER_RATING, "season7", "", "ladder:season7:Rating"},
        {EType::LADDER_RATING, "ladder/../s7", "", ""},
        {EType::LADDER_RATING, "", "", ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(EType::FlagToString(c.type)) + " " + c.week + " " + c.extra);
        EXPECT_EQ(GetRewardBoardID(c.type, c.week, c.extra), c.board);
    }
    EXPECT_EQ(GetRewardWeekNumber("WeeklyMedallions:2917"), 2917);
    EXPECT_EQ(GetRewardWeekNumber("WeeklyMedallions:2917:GB"), -1) << "a region's key is no week id";
    EXPECT_EQ(GetRewardWeekNumber("WeeklyMedallions:"), -1);
    EXPECT_EQ(GetRewardWeekNumber(""), -1);
}

TEST(LeaderboardRewardBoards, OnlyARankedEntryWithAScoreReachesABand)
{
    CWeeklyAwardsDataList list;
    ASSERT_TRUE(list.LoadFromAwardString(R"([{"banding":0},{"banding":49}])"));
    struct SCase
    {
        int64_t score;
        int64_t rank;
        bool hasScore;
        int32_t band;
    };
    for (const SCase& c : {SCase{10, 0, true, 0}, SCase{10, 49, true, 1}, SCase{10, 50, true, -1},
                           SCase{-1, 0, true, -1}, SCase{10, -1, true, -1}, SCase{10, 0, false, -1}})
    {
        SEntry entry;
        entry.score = c.score;
        entry.rank = c.rank;
        entry.hasScore = c.hasScore;
        EXPECT_EQ(CalculateBanding(entry, list), c.band) << c.score << " " << c.rank << " " << c.hasScore;
    }
}

class LeaderboardRewardsTaskTest : public StartedGameTest
{
};

TEST_F(LeaderboardRewardsTaskTest, WithoutAConnectionEveryTypeFailsAndNothingSucceedsOverall)
{
    CStartedGame* started = Start();
    started->ConnectivityChanged(REACH_NOT_REACHABLE);
    CLeaderboardFetchRewardsTask task(started->GetGamePointers(), "WeeklyMedallions:2917");
    task.Start();
    EXPECT_TRUE(task.Update()) << "every result task finishes at its start";
    for (const EType::Enum type : CLeaderboardFetchRewardsTask::kRewardedTypes)
    {
        SCOPED_TRACE(EType::FlagToString(type));
        EXPECT_EQ(task.GetErrorForType(type), EError::NO_CONNECTION);
        EXPECT_FALSE(task.GetSuccessForType(type));
        EXPECT_EQ(task.GetAwardForType(type), nullptr);
    }
    EXPECT_FALSE(task.GetOverallSuccess());
    EXPECT_FALSE(task.HasAnyAward());
    EXPECT_FALSE(task.Eligible(EType::WORLD));
    EXPECT_FALSE(task.GetSuccessForType(10));
    EXPECT_EQ(task.GetErrorForType(10), EError::NONE);
}

TEST_F(LeaderboardRewardsTaskTest, SignedOutTheTypesReportIt)
{
    CStartedGame* started = Start();
    started->ConnectivityChanged(REACH_REACHABLE);
    CLeaderboardFetchRewardsTask task(started->GetGamePointers(), "WeeklyMedallions:2917");
    task.Start();
    EXPECT_TRUE(task.Update());
    EXPECT_EQ(task.GetErrorForType(EType::WORLD), EError::NOT_SIGNED_IN);
    EXPECT_FALSE(task.GetOverallSuccess());
}
