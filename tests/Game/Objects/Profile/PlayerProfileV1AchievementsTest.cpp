// The profile's achievement progress: computed from its counters, reported, sent to analytics
// once and submitted to the platform.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreInterface.h"
#include "Framework/NewFramework/Analytics/REZodedudad_Redshift.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"

namespace
{
// A platform service that records what it is told.
class CRecordingAchievements : public CAchievementScoreInterface
{
public:
    bool GetUserAuthenticated() const override { return signedIn; }
    void SubmitAchievement(const SAchievementInfo& achievement) override { submitted.push_back(achievement); }
    void UpdateWidgetAchievements(const std::vector<WidgetAchievement>& list) override
    {
        widget = list;
        ++widgetUpdates;
    }

    bool signedIn = false;
    std::vector<SAchievementInfo> submitted;
    std::vector<WidgetAchievement> widget;
    int widgetUpdates = 0;
};

class AchievementFixture : public ::testing::Test
{
protected:
    AchievementFixture() : bag(IBasePointers())
    {
        bag.Own(bag.m_OwnedAnalytics, std::make_unique<REZodedudad_Redshift>(nullptr, nullptr, false, false, false));
        profile.SetGameSystemPointers(&bag);
    }

    std::vector<std::string> Ids(const std::vector<SAchievementInfo>& list)
    {
        std::vector<std::string> ids;
        for (const SAchievementInfo& info : list)
            ids.push_back(info.id);
        return ids;
    }

    CProfileAnalytics analytics;
    CGameSystemPointers bag;
    CPlayerProfileV1 profile;
    CRecordingAchievements platform;
};
} // namespace

TEST_F(AchievementFixture, AProfileWithoutCountersStoresSixteenZeros)
{
    // The starting towers are at tier 2: no tier-three or tier-four counts.
    std::vector<SAchievementInfo> unlocked;
    profile.TestAchievementProgress(&platform, &unlocked);
    EXPECT_TRUE(unlocked.empty());
    ASSERT_EQ(profile.AchievementProgress.size(), 16u);
    for (const auto& [id, percent] : profile.AchievementProgress)
        EXPECT_EQ(percent, 0.0f) << id;
    EXPECT_TRUE(analytics.Named("achievementUnlocked").empty());
}

TEST_F(AchievementFixture, EachCounterFeedsItsAchievement)
{
    struct SCase
    {
        const char* id;
        std::function<void(CPlayerProfileV1&)> set;
        float percent;
    };
    const SCase cases[] = {
        {"Keshb_Winner", [](CPlayerProfileV1& p) { p.BattlesWon = 3; }, 100.0f},
        {"Keshb_PoppingStreak", [](CPlayerProfileV1& p) { p.QuickplayMaxBattlesWonInRow = 2; }, 40.0f},
        {"Keshb_Unspoppable", [](CPlayerProfileV1& p) { p.QuickplayMaxBattlesWonInRow = 5; }, 25.0f},
        {"Keshb_WhatDidYouExpect", [](CPlayerProfileV1& p) { p.BattlesWonAgainstLowerScore = 1; }, 100.0f},
        {"Keshb_TheBiggerTheyAre", [](CPlayerProfileV1& p) { p.BattlesWonAgainstHigherScore = 1; }, 100.0f},
        {"Keshb_OpenSeason", [](CPlayerProfileV1& p) { p.BattleScore = 25; }, 20.0f},
        {"Keshb_Penultimate", [](CPlayerProfileV1& p) { p.UnlockTowerUpgrade(2, 3); }, 100.0f / 19.0f},
        {"Keshb_TopTier", [](CPlayerProfileV1& p) { p.UnlockTowerUpgrade(4, 4); }, 100.0f / 19.0f},
        {"Keshb_WarPaint", [](CPlayerProfileV1& p) { p.BattlesWonUsingDecals = 2; }, 100.0f},
        {"Keshb_TattooYou",
         [](CPlayerProfileV1& p) {
             p.Decals = {"a", "b", "c"};
         },
         100.0f},
        {"Keshb_Boosted", [](CPlayerProfileV1& p) { p.TimesUsedBoosts = 50; }, 50.0f},
        {"Keshb_HeavyAssault", [](CPlayerProfileV1& p) { p.QuickPlayBattlesWonByMode[0] = 10; }, 10.0f},
        {"Keshb_GettingDefensive", [](CPlayerProfileV1& p) { p.QuickPlayBattlesWonByMode[1] = 30; }, 30.0f},
        {"Keshb_JackOfAllTowers", [](CPlayerProfileV1& p) { p.BattlesWonWithRandomLoadout = 1; }, 100.0f},
        {"Keshb_Spawner", [](CPlayerProfileV1& p) { p.TotalQuibsSent = 1000; }, 1.0f},
        {"Keshb_UberPopper", [](CPlayerProfileV1& p) { p.TotalQuibsPopped = 500000; }, 50.0f},
    };
    for (const SCase& c : cases)
    {
        CPlayerProfileV1 fresh;
        c.set(fresh);
        fresh.TestAchievementProgress(nullptr, nullptr);
        EXPECT_FLOAT_EQ(fresh.GetAchievementProgress(c.id), c.percent) << c.id;
    }
}

TEST_F(AchievementFixture, CompletedAchievementsAreCappedOnlyWhenReported)
{
    profile.QuickplayMaxBattlesWonInRow = 10;

    profile.TestAchievementProgress(&platform, nullptr);
    EXPECT_FLOAT_EQ(profile.GetAchievementProgress("Keshb_PoppingStreak"), 200.0f);
    EXPECT_FLOAT_EQ(profile.GetAchievementProgress("Keshb_Unspoppable"), 50.0f);

    std::vector<SAchievementInfo> unlocked;
    profile.TestAchievementProgress(&platform, &unlocked);
    EXPECT_FLOAT_EQ(profile.GetAchievementProgress("Keshb_PoppingStreak"), 100.0f);
    ASSERT_EQ(Ids(unlocked), std::vector<std::string>{"Keshb_PoppingStreak"});
    EXPECT_EQ(unlocked[0].percent, 100.0f);
    EXPECT_EQ(unlocked[0].value, 10);
}

TEST_F(AchievementFixture, AnalyticsHearOfAnUnlockOnceWhileCallersHearEveryTime)
{
    profile.BattlesWon = 1;
    std::vector<SAchievementInfo> first, second;
    profile.TestAchievementProgress(&platform, &first);
    profile.TestAchievementProgress(&platform, &second);
    EXPECT_EQ(Ids(first), std::vector<std::string>{"Keshb_Winner"});
    EXPECT_EQ(Ids(second), std::vector<std::string>{"Keshb_Winner"});
    const auto sent = analytics.Named("achievementUnlocked");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].pairs.at("achievement_name"), "Keshb_Winner");
    EXPECT_TRUE(profile.HasSentAchievementAnalytic("Keshb_Winner"));
}

TEST_F(AchievementFixture, WithoutTheCollectorNothingIsSentNorMarked)
{
    CPlayerProfileV1 offline;
    offline.BattlesWon = 1;
    std::vector<SAchievementInfo> unlocked;
    offline.TestAchievementProgress(&platform, &unlocked);
    EXPECT_EQ(Ids(unlocked), std::vector<std::string>{"Keshb_Winner"});
    EXPECT_TRUE(analytics.Named("achievementUnlocked").empty());
    EXPECT_FALSE(offline.HasSentAchievementAnalytic("Keshb_Winner"));
}

TEST_F(AchievementFixture, ThePlatformHearsOnlyWhileSignedInButTheWidgetAlways)
{
    profile.TotalQuibsPopped = 7;
    profile.TestAchievementProgress(&platform, nullptr);
    EXPECT_TRUE(platform.submitted.empty());
    EXPECT_EQ(profile.AchievementProgress.size(), 16u);
    EXPECT_EQ(platform.widgetUpdates, 1);

    platform.signedIn = true;
    profile.TestAchievementProgress(&platform, nullptr);
    ASSERT_EQ(platform.submitted.size(), 16u);
    EXPECT_EQ(platform.submitted[0].id, "Keshb_Winner");
    EXPECT_EQ(platform.submitted[15].id, "Keshb_UberPopper");
    EXPECT_EQ(platform.submitted[15].value, 7);

    ASSERT_EQ(platform.widget.size(), 5u);
    EXPECT_EQ(platform.widget[0].title, "Uber Popper");
    EXPECT_EQ(platform.widget[0].progress, 7u);
    EXPECT_EQ(platform.widget[0].target, 1000000u);
    EXPECT_EQ(platform.widget[4].icon, "spawner.png");
}

TEST_F(AchievementFixture, LargeCountersShowTheLargestSignedValue)
{
    profile.TotalQuibsPopped = 3000000000ull;
    platform.signedIn = true;
    profile.TestAchievementProgress(&platform, nullptr);
    EXPECT_EQ(platform.submitted[15].value, 2147483647);
}

TEST_F(AchievementFixture, AModeWithoutWinsCountsZeroAndMakesNoEntry)
{
    EXPECT_EQ(profile.GetQuickplayBattlesWonForMode(0), 0u);
    profile.TestAchievementProgress(&platform, nullptr);
    EXPECT_TRUE(profile.QuickPlayBattlesWonByMode.empty());
}

TEST_F(AchievementFixture, CountersOfPopsAndSendsNeverWrap)
{
    SQuibSetInfo set;
    set.Quantity = 8;
    profile.AddTotalQuibsSent(&set);
    profile.AddTotalQuibsSent(nullptr);
    profile.AddTotalQuibsPopped(nullptr);
    EXPECT_EQ(profile.TotalQuibsSent, 8u);
    EXPECT_EQ(profile.TotalQuibsPopped, 1u);

    profile.TotalQuibsPopped = std::numeric_limits<uint64_t>::max();
    profile.AddTotalQuibsPopped(nullptr);
    EXPECT_EQ(profile.TotalQuibsPopped, std::numeric_limits<uint64_t>::max());
}

TEST_F(AchievementFixture, SentMarksAreAddedOnceAndRemovedOnce)
{
    profile.SetSentAchievementAnalytic("a", true);
    profile.SetSentAchievementAnalytic("a", true);
    EXPECT_EQ(profile.SentAchievementData, std::vector<std::string>{"a"});
    profile.SetSentAchievementAnalytic("a", false);
    EXPECT_FALSE(profile.HasSentAchievementAnalytic("a"));
}

TEST_F(AchievementFixture, AddedProgressOverwritesWhateverWasStoredEvenWhenLower)
{
    profile.AddAchievementProgress({.id = "Popper", .percent = 60.0f, .value = 3});
    EXPECT_FLOAT_EQ(profile.GetAchievementProgress("Popper"), 60.0f);
    profile.AddAchievementProgress({.id = "Popper", .percent = 12.5f, .value = 1});
    EXPECT_FLOAT_EQ(profile.GetAchievementProgress("Popper"), 12.5f);
    EXPECT_FLOAT_EQ(profile.GetAchievementProgress("Sender"), 0.0f);
}
