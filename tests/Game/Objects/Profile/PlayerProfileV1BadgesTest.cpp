// The profile's badges (merging, removal, order, repairs), its weekly leaderboard cycle and its
// ladder seasons.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/Badges/BadgeSort.h"
#include "Game/Objects/Profile/Badges/BadgeType.h"
#include "Game/Objects/Profile/Badges/BadgesLegacy.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/PlayerStatsFlags.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using NBadges::SBadgeWinData;
using NLeaderboard::CCurrentLeaderboardIDEvent;
namespace EType = NLeaderboard::EType;

SBadgeWinData Badge(const std::string& id, const std::string& type, const std::string& cc, int64_t rank, int64_t count,
                    int64_t score = 0)
{
    SBadgeWinData badge;
    badge.id = id;
    badge.type = type;
    badge.cc = cc;
    badge.rank = rank;
    badge.count = count;
    badge.score = score;
    return badge;
}

std::vector<std::string> IdsOf(const std::vector<SBadgeWinData>& badges)
{
    std::vector<std::string> ids;
    for (const SBadgeWinData& badge : badges)
        ids.push_back(badge.id + "/" + badge.cc + "/" + std::to_string(badge.rank));
    return ids;
}

// A bag holding award lists: each list's bands give the badges named for it.
class BadgeFixture : public ::testing::Test
{
protected:
    BadgeFixture() : bag(IBasePointers()) { profile.SetGameSystemPointers(&bag); }
    ~BadgeFixture() override
    {
        NGuild::SSettings::uiUSCentToMultiplier = 0;
        CLogging::DestroySingleton();
    }

    // The list of the leaderboard type gives each badge of `bands` (badge id, banding).
    void GiveAwards(EType::Enum type, const std::vector<std::pair<std::string, int64_t>>& bands,
                    const std::string& text = "")
    {
        JSONArray array;
        for (const auto& [badge, banding] : bands)
            array.push_back({{"badge", badge}, {"banding", banding}, {"medallions", 10}});
        auto* list = new CWeeklyAwardsDataList();
        list->RebuildCache(array, true);
        list->m_sAwardText = text;
        bag.Own(bag.m_OwnedWeeklyAwards[type], std::unique_ptr<CWeeklyAwardsDataList>(list));
    }

    CGameSystemPointers bag;
    CPlayerProfileV1 profile;
};
} // namespace

TEST(BadgeTypeTest, NamesAndValuesConvertBothWaysAndUnknownsAreMarked)
{
    EXPECT_EQ(NBadges::BadgeType::FlagToString(0), "FRIENDS");
    EXPECT_EQ(NBadges::BadgeType::FlagToString(4), "br_open");
    EXPECT_EQ(NBadges::BadgeType::FlagToString(5), "INVALID");
    EXPECT_EQ(NBadges::BadgeType::FlagToString(-1), "INVALID");
    EXPECT_EQ(NBadges::BadgeType::StringToFlag("LADDER_RATING"), 3);
    EXPECT_EQ(NBadges::BadgeType::StringToFlag("world"), -1);
    EXPECT_EQ(NBadges::BadgeTypeToLeaderboardType(NBadges::BadgeType::WORLD), EType::WORLD);
    EXPECT_EQ(NBadges::BadgeTypeToLeaderboardType(NBadges::BadgeType::BR_OPEN), -1);
}

TEST_F(BadgeFixture, AddingTheSameBadgeMergesRankScoreAndCount)
{
    struct SCase
    {
        int64_t firstRank, secondRank, expectedRank;
    };
    const SCase cases[] = {{3, 5, 3}, {5, 3, 3}, {3, -1, -1}, {-1, 7, 7}};
    for (const SCase& c : cases)
    {
        profile.ClearBadges();
        profile.AddBadge(Badge("gold", "WORLD", "", c.firstRank, 1, 40));
        profile.AddBadge(Badge("gold", "REGION", "", c.secondRank, 1, 25));
        ASSERT_EQ(profile.BadgesList.size(), 1u);
        const SBadgeWinData& merged = profile.BadgesList.front();
        EXPECT_EQ(merged.rank, c.expectedRank) << c.firstRank << " then " << c.secondRank;
        EXPECT_EQ(merged.count, 2);
        EXPECT_EQ(merged.score, 40);
        EXPECT_EQ(merged.type, "WORLD"); // the type stays as stored
    }
}

TEST_F(BadgeFixture, TheSameIdOfTwoCountriesIsTwoBadges)
{
    profile.AddBadge(Badge("gold", "REGION", "GB", 1, 1));
    profile.AddBadge(Badge("gold", "REGION", "FR", 1, 1));
    EXPECT_EQ(profile.BadgesList.size(), 2u);
    EXPECT_TRUE(profile.PublicStatsChanged);
}

TEST_F(BadgeFixture, ABadgeWithoutIdIsRefusedWithAnAssertion)
{
    CCaptureLog log;
    profile.AddBadge(Badge("", "WORLD", "", 1, 1));
    profile.RemoveBadge(Badge("", "WORLD", "", 1, 1));
    EXPECT_TRUE(profile.BadgesList.empty());
    EXPECT_FALSE(profile.PublicStatsChanged);
    EXPECT_TRUE(log.HasLineContaining("Badges: Tried to add badge with no id"));
    EXPECT_TRUE(log.HasLineContaining("Badges: Tried to remove badge with no id"));
}

TEST_F(BadgeFixture, RemovingTakesTheCountOffAndErasesWhatIsUsedUp)
{
    profile.AddBadge(Badge("gold", "WORLD", "", 1, 5));
    profile.BadgeFeatured = profile.BadgesList.front();

    profile.RemoveBadge(Badge("gold", "WORLD", "", 1, -2));
    ASSERT_EQ(profile.BadgesList.size(), 1u);
    EXPECT_EQ(profile.BadgesList.front().count, 3);
    EXPECT_EQ(profile.BadgeFeatured.id, "gold");

    profile.RemoveBadge(Badge("gold", "WORLD", "", 1, 7));
    EXPECT_TRUE(profile.BadgesList.empty());
    EXPECT_EQ(profile.BadgeFeatured, SBadgeWinData());
}

TEST_F(BadgeFixture, RemovingAnotherCountrysBadgeLeavesTheFeaturedOne)
{
    profile.AddBadge(Badge("gold", "REGION", "GB", 1, 1));
    profile.AddBadge(Badge("gold", "REGION", "FR", 1, 1));
    profile.BadgeFeatured = Badge("gold", "REGION", "GB", 1, 1);
    profile.RemoveBadge(Badge("gold", "REGION", "FR", 1, 1));
    EXPECT_EQ(IdsOf(profile.BadgesList), std::vector<std::string>{"gold/GB/1"});
    EXPECT_EQ(profile.BadgeFeatured.cc, "GB");
}

TEST_F(BadgeFixture, TheListIsOrderedByTypeThenRankThenCount)
{
    profile.AddBadge(Badge("w2", "WORLD", "", 2, 1));
    profile.AddBadge(Badge("mystery", "SOMETHING", "", 0, 9));
    profile.AddBadge(Badge("open", "br_open", "", 50, 1));
    profile.AddBadge(Badge("w1", "WORLD", "", 1, 1));
    profile.AddBadge(Badge("wnone", "WORLD", "", -1, 1));
    profile.AddBadge(Badge("f", "FRIENDS", "", 1, 1));
    profile.AddBadge(Badge("w1b", "WORLD", "", 1, 4));
    const std::vector<std::string> expected = {"open//50", "wnone//-1", "w1b//1",    "w1//1",
                                               "w2//2",    "f//1",      "mystery//0"};
    EXPECT_EQ(IdsOf(profile.BadgesList), expected);
}

TEST_F(BadgeFixture, BadgesTheOrderCallsEqualKeepTheOrderTheyWereWon)
{
    // Same type, rank and count: only a stable sort keeps them as won. Enough of them that the
    // sort does not fall back to insertion.
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i)
    {
        const std::string id = "badge" + std::to_string((i * 17) % 40);
        profile.AddBadge(Badge(id, "REGION", "", 3, 1));
        expected.push_back(id + "//3");
    }
    profile.AddBadge(Badge("best", "REGION", "", 1, 1));
    expected.insert(expected.begin(), "best//1");
    EXPECT_EQ(IdsOf(profile.BadgesList), expected);
}

TEST(BadgeSortTest, ByCountryOrdersCountriesBeforeCounts)
{
    const NBadges::badge_sort byCountry{true};
    const NBadges::badge_sort plain{false};
    const SBadgeWinData gbFew = Badge("x", "REGION", "GB", 1, 1);
    const SBadgeWinData frMany = Badge("x", "REGION", "FR", 1, 9);
    EXPECT_TRUE(byCountry(frMany, gbFew));
    EXPECT_FALSE(byCountry(gbFew, frMany));
    EXPECT_TRUE(plain(frMany, gbFew)); // the higher count
    // A code that is a prefix of another comes first.
    EXPECT_TRUE(byCountry(Badge("x", "REGION", "G", 1, 1), gbFew));
    // Same country: the higher count first either way.
    EXPECT_TRUE(byCountry(Badge("x", "REGION", "GB", 1, 5), gbFew));
}

TEST_F(BadgeFixture, StripDropsNeighboursOfTheSameIdRankAndCountry)
{
    profile.BadgesList = {Badge("gold", "WORLD", "GB", 1, 3), Badge("gold", "WORLD", "FR", 1, 1),
                          Badge("gold", "FRIENDS", "GB", 1, 1), Badge("gold", "WORLD", "GB", 1, 1),
                          Badge("silver", "WORLD", "", 2, 1)};
    EXPECT_TRUE(profile.StripDuplicateBadges());
    // The WORLD gold of GB kept once (the one with the higher count comes first); the FRIENDS
    // copy sorts apart from it and stays.
    EXPECT_EQ(IdsOf(profile.BadgesList),
              (std::vector<std::string>{"gold/GB/1", "gold/FR/1", "silver//2", "gold/GB/1"}));
    EXPECT_EQ(profile.BadgesList.front().count, 3);
    EXPECT_FALSE(profile.StripDuplicateBadges());
}

TEST_F(BadgeFixture, MissingTypesAreFoundFromTheAwardLists)
{
    GiveAwards(EType::REGION, {{"silver_band", 10}});
    GiveAwards(EType::LADDER_RATING, {{"ladder_top", 1}});
    profile.BadgesList = {Badge("silver_band", "", "GB", 10, 1), Badge("ladder_top", "bogus", "", 1, 1),
                          Badge("unknown", "", "", 1, 1), Badge("kept", "WORLD", "", 1, 1)};
    EXPECT_TRUE(profile.FixMissingBadgeTypes());
    EXPECT_EQ(profile.BadgesList[0].type, "REGION");
    EXPECT_EQ(profile.BadgesList[1].type, "LADDER_RATING");
    EXPECT_EQ(profile.BadgesList[2].type, "");
    EXPECT_EQ(profile.BadgesList[3].type, "WORLD");
    EXPECT_FALSE(profile.FixMissingBadgeTypes());
}

TEST_F(BadgeFixture, LegacyBadgesConvertOnceWithCountryTypeAndBand)
{
    // The regional badges of band type 10, numbered from the flag table.
    const uint64_t countries = NPlayerStats::GetFlagSpriteMap().size();
    const uint64_t usIndex = NPlayerStats::GetFlagSpriteMap().at("US").index;
    const uint64_t usBand10 = 13 + (10 - 9) * countries + usIndex;
    GiveAwards(EType::REGION, {{"local_silver", 100}});
    // A key that would wrap into the gold badge's number if it were narrowed.
    const uint64_t wrapsToGold = (uint64_t{1} << 32) + 3;
    profile.Badges = {{usBand10, 2}, {3, 1}, {wrapsToGold, 4}};

    CCaptureLog log; // the key that is no badge is refused
    EXPECT_TRUE(profile.ConvertLegacyBadges());
    EXPECT_TRUE(profile.Badges.empty());
    ASSERT_EQ(profile.BadgesList.size(), 2u);
    const SBadgeWinData& regional = profile.BadgesList[0];
    EXPECT_EQ(regional.id, "local_silver");
    EXPECT_EQ(regional.type, "REGION");
    EXPECT_EQ(regional.cc, "US");
    EXPECT_EQ(regional.rank, 100);
    EXPECT_EQ(regional.count, 2);
    const SBadgeWinData& typeless = profile.BadgesList[1];
    EXPECT_EQ(typeless.id, "gold");
    EXPECT_EQ(typeless.type, "");
    EXPECT_EQ(typeless.rank, -1);
    EXPECT_EQ(typeless.count, 1);
    EXPECT_TRUE(log.HasLineContaining("Badges: Tried to add badge with no id"));

    EXPECT_FALSE(profile.ConvertLegacyBadges());
}

TEST(BadgesLegacyTest, RegionalIdsNameTheirCountryAndBand)
{
    const int countries = static_cast<int>(NPlayerStats::GetFlagSpriteMap().size());
    struct SCase
    {
        int id;
        std::string country;
        int generic;
    };
    const SCase cases[] = {
        {12, "", 12},                                 // a country outside the table
        {13, "AR", 9},                                // the first country of the first band
        {13 + countries - 1, "VN", 9},                // the last country of the first band
        {13 + 2 * countries, "AR", 11},               // the first of the last band
        {3 * countries + 12, "VN", 11},               // the highest number
        {3 * countries + 13, "", 3 * countries + 13}, // past the regional numbers
        {5, "", 5},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(NBadgesLegacy::GetCountryCodeFromLocalBadgeID(c.id), c.country) << c.id;
        EXPECT_EQ(NBadgesLegacy::GetGenericLocalBadgeID(c.id), c.generic) << c.id;
    }
}

TEST_F(BadgeFixture, ClearingForgetsEveryBadgeAndTheFeaturedOne)
{
    profile.AddBadge(Badge("gold", "WORLD", "", 1, 1));
    profile.BadgeFeatured = profile.BadgesList.front();
    profile.Badges = {{3, 1}};
    profile.ClearBadges();
    EXPECT_TRUE(profile.BadgesList.empty());
    EXPECT_TRUE(profile.Badges.empty());
    EXPECT_EQ(profile.BadgeFeatured, SBadgeWinData());
}

// --- The weekly cycle ---

TEST_F(BadgeFixture, ANewBoardStartsAWeekAndKeepsLastWeekForItsRewards)
{
    GiveAwards(EType::WORLD, {}, "[world bands]");
    profile.SetCurrentLeaderboard(CCurrentLeaderboardIDEvent(true, 0, "", "week-1"), false);
    profile.LeaderboardCountryCode = "GB";
    profile.MedallionWinsWeekly = 40;
    profile.ProcessedLeaderboardRewards[2] = true;
    profile.ProcessedWarChest = true;
    profile.WarChestHeroSpend = 300;
    profile.SetPlayedOpponent("rival");
    profile.CurrentWeeklyRewards[EType::WORLD] = "[last week's bands]";
    profile.PublicStatsChanged = false;

    EXPECT_TRUE(profile.SetCurrentLeaderboard(CCurrentLeaderboardIDEvent(true, 7, "msg", "week-2"), false));
    EXPECT_EQ(profile.LeaderboardAwaitingReward, "week-1");
    EXPECT_EQ(profile.LeaderboardAwaitingRewardCountryCode, "GB");
    EXPECT_EQ(profile.MedallionWinsWeekly, 0u);
    EXPECT_FALSE(profile.IsLeaderboardRewardProcessed(EType::WORLD));
    EXPECT_FALSE(profile.ProcessedWarChest);
    EXPECT_EQ(profile.WarChestHeroSpend, 0);
    EXPECT_TRUE(profile.PlayedOpponents.empty());
    EXPECT_EQ(profile.GetPreviousWeeklyRewards(EType::WORLD), "[last week's bands]");
    EXPECT_EQ(profile.GetCurrentWeeklyRewards(EType::WORLD), "[world bands]");
    EXPECT_TRUE(profile.PublicStatsChanged);
    EXPECT_EQ(profile.CurrentLeaderboard.GetBoardID(), "week-2");
    EXPECT_EQ(profile.CurrentLeaderboard.m_iError, 7);
    EXPECT_EQ(profile.CurrentLeaderboard.m_sMessage, "msg");
}

TEST_F(BadgeFixture, TheSameBoardChangesOnlyTheStoredEventUnlessForced)
{
    profile.SetCurrentLeaderboard(CCurrentLeaderboardIDEvent(true, 0, "", "week-1"), false);
    profile.MedallionWinsWeekly = 40;
    profile.LeaderboardAwaitingReward = "week-0";
    profile.PublicStatsChanged = false;

    EXPECT_FALSE(profile.SetCurrentLeaderboard(CCurrentLeaderboardIDEvent(false, 3, "again", "week-1"), false));
    EXPECT_EQ(profile.MedallionWinsWeekly, 40u);
    EXPECT_EQ(profile.LeaderboardAwaitingReward, "week-0");
    EXPECT_FALSE(profile.PublicStatsChanged);
    EXPECT_FALSE(profile.CurrentLeaderboard.m_bSuccess);
    EXPECT_EQ(profile.CurrentLeaderboard.m_sMessage, "again");

    EXPECT_FALSE(profile.SetCurrentLeaderboard(CCurrentLeaderboardIDEvent(true, 0, "", "week-1"), true));
    EXPECT_EQ(profile.MedallionWinsWeekly, 0u);
    EXPECT_EQ(profile.LeaderboardAwaitingReward, "week-1");
    EXPECT_TRUE(profile.PublicStatsChanged);
}

TEST_F(BadgeFixture, LastWeekIsForgottenOnlyWhenEveryRewardAndTheWarChestAreProcessed)
{
    profile.LeaderboardAwaitingReward = "week-1";
    profile.LeaderboardAwaitingRewardCountryCode = "GB";
    for (int type = 0; type < EType::kCount; ++type)
    {
        if (type != EType::GUILD_WARCHEST_IAP_SPEND)
            profile.ProcessLeaderboardReward(static_cast<EType::Enum>(type));
    }
    EXPECT_EQ(profile.LeaderboardAwaitingReward, "week-1");
    profile.ProcessWarChest();
    EXPECT_EQ(profile.LeaderboardAwaitingReward, "");
    EXPECT_EQ(profile.LeaderboardAwaitingRewardCountryCode, "");
}

TEST_F(BadgeFixture, TypesPastTheLastBoardAreIgnored)
{
    const auto outside = static_cast<EType::Enum>(10);
    profile.CurrentWeeklyRewards.fill("x");
    profile.ProcessLeaderboardReward(outside);
    EXPECT_FALSE(profile.IsLeaderboardRewardProcessed(outside));
    EXPECT_EQ(profile.GetCurrentWeeklyRewards(outside), "");
    EXPECT_EQ(profile.GetPreviousWeeklyRewards(static_cast<EType::Enum>(-1)), "");
}

TEST_F(BadgeFixture, HeroSpendReportsOnlyTheCallThatCrossesTheThreshold)
{
    NGuild::SSettings::uiUSCentToMultiplier = 500;
    EXPECT_FALSE(profile.AddWarChestHeroSpend(300));
    EXPECT_TRUE(profile.AddWarChestHeroSpend(200));
    EXPECT_FALSE(profile.AddWarChestHeroSpend(100));
    EXPECT_EQ(profile.WarChestHeroSpend, 600);
}

TEST_F(BadgeFixture, HeroSpendNeverWraps)
{
    profile.WarChestHeroSpend = std::numeric_limits<int32_t>::max() - 5;
    EXPECT_FALSE(profile.AddWarChestHeroSpend(10));
    EXPECT_EQ(profile.WarChestHeroSpend, std::numeric_limits<int32_t>::max() - 5);
}

// --- Ladder seasons ---

TEST_F(BadgeFixture, ANewSeasonMakesTheOldOnePendingUntilProcessed)
{
    const NLadder::SSeasonData first{"Spring", "ev1", "s1", 100, 200, "[bands]"};
    const NLadder::SSeasonData second{"Summer", "ev2", "s2", 200, 300, "[bands]"};
    EXPECT_TRUE(profile.IsLadderSeasonProcessed("s1"));

    profile.SetCurrentLadderSeason(first, false);
    EXPECT_EQ(profile.PendingSeason, NLadder::SSeasonData()); // nothing ran before
    EXPECT_TRUE(profile.IsLadderSeasonProcessed(""));

    profile.SetCurrentLadderSeason(NLadder::SSeasonData{"Renamed", "", "s1", 0, 0, ""}, false);
    EXPECT_EQ(profile.CurrentSeason, first); // same id, not forced

    profile.SetCurrentLadderSeason(second, false);
    EXPECT_EQ(profile.CurrentSeason, second);
    EXPECT_EQ(profile.PendingSeason, first);
    EXPECT_FALSE(profile.IsLadderSeasonProcessed("s1"));
    EXPECT_TRUE(profile.IsLadderSeasonProcessed("s2"));

    profile.ProcessLadderSeason("anything");
    EXPECT_TRUE(profile.IsLadderSeasonProcessed("s1"));
}

TEST_F(BadgeFixture, UpdatingASeasonTakesOnlyTheSameIdUnlessForced)
{
    profile.SetCurrentLadderSeason(NLadder::SSeasonData{"Spring", "", "s1", 100, 200, ""}, false);
    profile.UpdateCurrentLadderSeason(NLadder::SSeasonData{"Spring", "", "s1", 100, 250, "b"}, false);
    EXPECT_EQ(profile.CurrentSeason.uEndTime, 250u);
    profile.UpdateCurrentLadderSeason(NLadder::SSeasonData{"Other", "", "s9", 0, 0, ""}, false);
    EXPECT_EQ(profile.CurrentSeason.sID, "s1");
    profile.UpdateCurrentLadderSeason(NLadder::SSeasonData{"Other", "", "s9", 0, 0, ""}, true);
    EXPECT_EQ(profile.CurrentSeason.sID, "s9");
    EXPECT_EQ(profile.PendingSeason, NLadder::SSeasonData()); // an update never makes one pending
}
