// Currencies, match results, one-use towers and their analytics events.
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "tests/Game/Objects/Profile/ProfileOperationsTestSupport.h"

namespace
{
constexpr uint64_t c_Max = std::numeric_limits<uint64_t>::max();

class PlayerProfileV1CurrenciesTest : public ::testing::Test
{
protected:
    CPlayerProfileV1& Profile() { return world.Profile(); }
    CAnalyticsRecorder& Analytics() { return world.analytics; }

    CProfileOperationsWorld world;
};

TEST_F(PlayerProfileV1CurrenciesTest, AddBattleScoreReportsTheAddAndCrossingAHundredOnce)
{
    struct Case
    {
        uint64_t before, amount, after;
        bool reachedHundred;
    } const cases[] = {
        {0, 150, 150, true},
        {150, 10, 160, false},
        {99, 1, 100, true},
        {100, 5, 105, false},
        {c_Max - 1, 5, c_Max - 1, false},
        {50, c_Max - 10, 50, false}, // refused for wrapping: nothing was reached
    };
    for (const Case& c : cases)
    {
        Analytics().events.clear();
        Profile().BattleScore = c.before;
        Profile().PublicStatsChanged = false;
        Profile().AddBattleScore(c.amount, "MatchWin");

        EXPECT_EQ(Profile().BattleScore, c.after) << c.before << " + " << c.amount;
        EXPECT_TRUE(Profile().PublicStatsChanged) << c.before << " + " << c.amount;
        const auto adds = Analytics().Named("CurrencyAdd");
        ASSERT_EQ(adds.size(), 1u) << c.before << " + " << c.amount;
        EXPECT_EQ(adds[0].pairs.at("Currency"), "BattleScore");
        EXPECT_EQ(adds[0].pairs.at("Description"), "MatchWin");
        EXPECT_EQ(adds[0].destinations, 2u);
        const auto hundred = Analytics().Named("battlescore_reached_hundred");
        EXPECT_EQ(hundred.size(), c.reachedHundred ? 1u : 0u) << c.before << " + " << c.amount;
    }
}

TEST_F(PlayerProfileV1CurrenciesTest, ReachingAHundredCarriesTheScoresAndStaysOffTheCollector)
{
    Profile().AddBattleScore(150, "Reward");

    const auto adds = Analytics().Named("CurrencyAdd");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].pairs.at("Cost"), "150");
    EXPECT_EQ(adds[0].pairs.at("Remaining"), "150");
    EXPECT_EQ(adds[0].pairs.at("Previous"), "0");
    const auto hundred = Analytics().Named("battlescore_reached_hundred");
    ASSERT_EQ(hundred.size(), 1u);
    EXPECT_EQ(hundred[0].pairs.at("Current"), "150");
    EXPECT_EQ(hundred[0].pairs.at("Previous"), "0");
    EXPECT_EQ(hundred[0].pairs.at("Source"), "Reward");
    EXPECT_EQ(hundred[0].destinations, 16u);
}

TEST_F(PlayerProfileV1CurrenciesTest, ReportedAmountsAreTheLowThirtyTwoBitsAsSigned)
{
    Profile().Medallions = 4294967296ull; // 2^32
    Profile().AddMedallions(3000000000ull, "Big", false);

    const auto adds = Analytics().Named("CurrencyAdd");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].pairs.at("Previous"), "0");
    EXPECT_EQ(adds[0].pairs.at("Cost"), "-1294967296");
    EXPECT_EQ(adds[0].pairs.at("Remaining"), "-1294967296");
    EXPECT_EQ(Profile().Medallions, 7294967296ull);
}

TEST_F(PlayerProfileV1CurrenciesTest, ZeroBattlescoreSendsNothing)
{
    Profile().BattleScore = 40;
    Profile().ZeroBattlescore();
    EXPECT_EQ(Profile().BattleScore, 0u);
    EXPECT_TRUE(Profile().PublicStatsChanged);
    EXPECT_TRUE(Analytics().events.empty());
}

TEST_F(PlayerProfileV1CurrenciesTest, SpendingMoreEnergyThanHeldLeavesNoneAndStartsTheRechargeClock)
{
    world.SetServerTime(1700000123456);
    Profile().RecentEnergyPurchase = "EnergyPack";
    Profile().SpendEnergy(25, "Match");

    EXPECT_EQ(Profile().m_uEnergy, 0u);
    EXPECT_EQ(Profile().m_iEnergyRechargeBaseTime, 1700000123);
    EXPECT_FALSE(Profile().PublicStatsChanged) << "energy is not public";
    const auto spends = Analytics().Named("CurrencySpend");
    ASSERT_EQ(spends.size(), 1u);
    EXPECT_EQ(spends[0].pairs.at("Currency"), "Energy");
    EXPECT_EQ(spends[0].pairs.at("Cost"), "25");
    EXPECT_EQ(spends[0].pairs.at("Remaining"), "0");
    EXPECT_EQ(spends[0].pairs.at("Previous"), "20");
    EXPECT_EQ(spends[0].pairs.at("RecentPurchase"), "EnergyPack");
    EXPECT_EQ(Profile().RecentEnergyPurchase, "NONE");
}

TEST_F(PlayerProfileV1CurrenciesTest, OnlyTheFirstDropBelowTheMaximumMovesTheRechargeClock)
{
    world.SetServerTime(5000000);
    Profile().SpendEnergy(5, "Match"); // 20 -> 15
    EXPECT_EQ(Profile().m_iEnergyRechargeBaseTime, 5000);

    world.SetServerTime(9000000);
    Profile().SpendEnergy(5, "Match"); // 15 -> 10
    EXPECT_EQ(Profile().m_uEnergy, 10u);
    EXPECT_EQ(Profile().m_iEnergyRechargeBaseTime, 5000);
}

TEST_F(PlayerProfileV1CurrenciesTest, SpendsOfZeroChangeAndSendNothing)
{
    Profile().RecentEnergyPurchase = "E";
    Profile().RecentMedallionPurchase = "M";
    Profile().Medallions = 10;
    Profile().SpendEnergy(0, "x");
    Profile().SpendMedallions(0, "x");

    EXPECT_EQ(Profile().m_uEnergy, 20u);
    EXPECT_EQ(Profile().Medallions, 10u);
    EXPECT_EQ(Profile().RecentEnergyPurchase, "E");
    EXPECT_EQ(Profile().RecentMedallionPurchase, "M");
    EXPECT_FALSE(Profile().PublicStatsChanged);
    EXPECT_TRUE(Analytics().events.empty());
}

TEST_F(PlayerProfileV1CurrenciesTest, APurchaseIsReportedWithTheNextSpendOnly)
{
    Profile().AddMedallions(100, "SmallPack", true);
    Profile().AddMedallions(50, "BiggerPack", true); // overwrites the first
    Profile().SpendMedallions(30, "Tower");
    Profile().SpendMedallions(200, "Tower");

    EXPECT_EQ(Profile().Medallions, 0u) << "a spend beyond the balance leaves 0";
    const auto spends = Analytics().Named("CurrencySpend");
    ASSERT_EQ(spends.size(), 2u);
    EXPECT_EQ(spends[0].pairs.at("RecentPurchase"), "BiggerPack");
    EXPECT_EQ(spends[1].pairs.at("RecentPurchase"), "NONE");
    EXPECT_EQ(spends[1].pairs.at("Cost"), "200");
    EXPECT_EQ(spends[1].pairs.at("Remaining"), "0");
    EXPECT_EQ(spends[1].pairs.at("Previous"), "120");
}

TEST_F(PlayerProfileV1CurrenciesTest, EnergyAddsNeverWrap)
{
    Profile().m_uEnergy = c_Max;
    Profile().AddEnergy(1, "Gift", true);
    EXPECT_EQ(Profile().m_uEnergy, c_Max);
    EXPECT_EQ(Profile().RecentEnergyPurchase, "Gift");
    EXPECT_EQ(Analytics().Named("CurrencyAdd").size(), 1u);
}

TEST_F(PlayerProfileV1CurrenciesTest, RechargeRateIsFasterWithThePowerCellAndNeverDividesByZero)
{
    struct Case
    {
        double rate;
        uint64_t divisor;
        bool powerCell;
        uint64_t expected;
    } const cases[] = {
        {900, 3, false, 900}, {900, 3, true, 300}, {900, 0, true, 900}, {0, 3, true, 0}, {2, 3, true, 0},
    };
    for (const Case& c : cases)
    {
        Profile().m_dEnergyRechargeRate = c.rate;
        Profile().PowerCellRechargeDivisor = c.divisor;
        Profile().SetFeaturePurchased("PowerCell", c.powerCell);
        EXPECT_EQ(Profile().CalcEnergyRechargeRate(), c.expected) << c.rate << " / " << c.divisor;
    }
}

TEST_F(PlayerProfileV1CurrenciesTest, MedallionWinsWeeklyReportsTheDifference)
{
    Profile().MedallionWinsWeekly = 40;
    Profile().RecentMedallionPurchase = "Pack";
    Profile().SetMedallionWinsWeekly(40, "Week");
    EXPECT_FALSE(Profile().PublicStatsChanged);
    EXPECT_TRUE(Analytics().events.empty());

    Profile().SetMedallionWinsWeekly(0, "Week");
    EXPECT_TRUE(Profile().PublicStatsChanged);
    Profile().SetMedallionWinsWeekly(25, "Win");
    const auto spends = Analytics().Named("CurrencySpend");
    ASSERT_EQ(spends.size(), 1u);
    EXPECT_EQ(spends[0].pairs.at("Currency"), "MedallionWinsWeekly");
    EXPECT_EQ(spends[0].pairs.at("Cost"), "40");
    EXPECT_EQ(spends[0].pairs.at("RecentPurchase"), "Pack");
    EXPECT_EQ(Profile().RecentMedallionPurchase, "Pack") << "the weekly count keeps the purchase text";
    const auto adds = Analytics().Named("CurrencyAdd");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].pairs.at("Cost"), "25");
    EXPECT_EQ(Profile().MedallionWinsWeekly, 25u);
}

TEST_F(PlayerProfileV1CurrenciesTest, WinsCountByScopeAndModeAndOnlyOrdinaryWinsBuildStreaks)
{
    CPlayerProfileV1& p = Profile();
    p.BestWinStreak = 0;
    p.AddWins(1, "Win", 3, false, false);
    EXPECT_EQ(p.Wins, 1u);
    EXPECT_EQ(p.WinsCard, 1u);
    EXPECT_EQ(p.WinsStandard, 0u);
    EXPECT_EQ(p.CurrentWinStreak, 1u);
    EXPECT_EQ(p.BestWinStreak, 1u);

    p.AddWins(1, "Win", 0, true, false);
    EXPECT_EQ(p.TournamentWins, 1u);
    EXPECT_EQ(p.TournamentWinsStandard, 1u);
    EXPECT_EQ(p.Wins, 1u);
    EXPECT_EQ(p.CurrentWinStreak, 1u) << "a tournament win leaves the streak";

    p.AddWins(2, "Win", 1, false, true);
    EXPECT_EQ(p.WinsStandard, 2u);
    EXPECT_EQ(p.CurrentWinStreak, 1u) << "keepStreak leaves the streak";

    for (uint64_t counter : {p.BattlesWon, p.BattlesSinceAd, p.BattlesSinceSignInPrompt, p.Played})
        EXPECT_EQ(counter, 4u);
    const auto adds = Analytics().Named("CurrencyAdd");
    ASSERT_EQ(adds.size(), 3u);
    EXPECT_EQ(adds[0].pairs.at("Currency"), "Wins");
    EXPECT_EQ(adds[1].pairs.at("Currency"), "TournamentWins");
}

TEST_F(PlayerProfileV1CurrenciesTest, WinsOfZeroSendNothingButMarkThePublicStatistics)
{
    Profile().AddWins(0, "Nothing", 0, false, false);
    EXPECT_TRUE(Analytics().events.empty());
    EXPECT_TRUE(Profile().PublicStatsChanged);
}

TEST_F(PlayerProfileV1CurrenciesTest, APregameLossTakenBackRestoresTheStreakAndCounters)
{
    CPlayerProfileV1& p = Profile();
    p.CurrentWinStreak = 5;
    p.Losses = 2, p.LossesStandard = 2, p.Played = 7, p.BattlesSinceAd = 3, p.BattlesSinceSignInPrompt = 3;

    p.AddLosses(1, "TemporaryLoss", 0, false);
    EXPECT_EQ(p.CurrentWinStreak, 0u);
    EXPECT_EQ(p.Losses, 3u);
    p.RemovePregameLoss(0, false);

    EXPECT_EQ(p.CurrentWinStreak, 5u);
    EXPECT_EQ(p.PreviousWinStreak, 0u);
    EXPECT_EQ(p.Losses, 2u);
    EXPECT_EQ(p.LossesStandard, 2u);
    EXPECT_EQ(p.Played, 7u);
    EXPECT_EQ(p.BattlesSinceAd, 3u);
    ASSERT_EQ(Analytics().events.size(), 2u);
    EXPECT_EQ(Analytics().events[0].name, "CurrencyAdd");
    EXPECT_EQ(Analytics().events[1].name, "CurrencySpend");
    EXPECT_EQ(Analytics().events[1].pairs.at("Description"), "TemporaryLoss");
    EXPECT_EQ(Analytics().events[1].pairs.at("Cost"), "1");
}

TEST_F(PlayerProfileV1CurrenciesTest, TakingBackALossNeverWrapsACounter)
{
    CPlayerProfileV1& p = Profile();
    p.RemovePregameLoss(3, true);

    EXPECT_EQ(p.TournamentLosses, 0u);
    EXPECT_EQ(p.TournamentLossesCard, 0u);
    EXPECT_EQ(p.Played, 0u);
    EXPECT_EQ(p.BattlesSinceAd, 0u);
    EXPECT_EQ(p.BattlesSinceSignInPrompt, 0u);
    const auto spends = Analytics().Named("CurrencySpend");
    ASSERT_EQ(spends.size(), 1u);
    EXPECT_EQ(spends[0].pairs.at("Currency"), "TournamentLosses");
    EXPECT_EQ(spends[0].pairs.at("Remaining"), "0");
    EXPECT_EQ(spends[0].pairs.at("Previous"), "0");
}

TEST_F(PlayerProfileV1CurrenciesTest, RemoveLossesTakesWhatEachCounterHas)
{
    CPlayerProfileV1& p = Profile();
    p.Losses = 4, p.LossesCard = 3, p.LossesStandard = 1, p.TournamentLosses = 9;
    p.RemoveLosses(10, "Reward");
    EXPECT_EQ(p.Losses, 0u);
    EXPECT_EQ(p.LossesCard, 0u);
    EXPECT_EQ(p.LossesStandard, 0u);
    EXPECT_EQ(p.TournamentLosses, 9u);
    const auto spends = Analytics().Named("CurrencySpend");
    ASSERT_EQ(spends.size(), 1u);
    EXPECT_EQ(spends[0].pairs.at("Cost"), "4");

    Analytics().events.clear();
    p.PublicStatsChanged = false;
    p.RemoveLosses(10, "Reward");
    EXPECT_TRUE(Analytics().events.empty());
    EXPECT_TRUE(p.PublicStatsChanged);
}

TEST_F(PlayerProfileV1CurrenciesTest, WholeTournamentsCountWithoutTouchingMatchCounters)
{
    CPlayerProfileV1& p = Profile();
    p.AddWholeTournamentWins(1, "Cup", 3);
    p.AddWholeTournamentLosses(2, "Cup", 0);
    p.RemovePreWholeTournamentLoss("Cup", 0);
    EXPECT_EQ(p.WholeTournamentWins, 1u);
    EXPECT_EQ(p.WholeTournamentWinsCard, 1u);
    EXPECT_EQ(p.WholeTournamentLosses, 1u);
    EXPECT_EQ(p.WholeTournamentLossesStandard, 1u);
    EXPECT_EQ(p.Played, 0u);
    EXPECT_EQ(p.GetWholeTournamentWins(3), 1u);
    EXPECT_EQ(p.GetWholeTournamentLosses(0), 1u);
    EXPECT_EQ(Analytics().Named("CurrencySpend").size(), 1u);
}

TEST_F(PlayerProfileV1CurrenciesTest, ModeThreeReadsTheCardCountersAndEveryOtherModeTheStandard)
{
    CPlayerProfileV1& p = Profile();
    p.WinsCard = 7, p.WinsStandard = 2, p.LossesCard = 5, p.LossesStandard = 1;
    p.TournamentWinsCard = 4, p.TournamentWinsStandard = 8, p.TournamentLossesCard = 6, p.TournamentLossesStandard = 9;
    for (uint32_t mode : {0u, 1u, 2u, 4u, 5u, 99u})
    {
        EXPECT_EQ(p.GetWins(mode), 2u) << mode;
        EXPECT_EQ(p.GetLosses(mode), 1u) << mode;
        EXPECT_EQ(p.GetTournamentWins(mode), 8u) << mode;
        EXPECT_EQ(p.GetTournamentLosses(mode), 9u) << mode;
    }
    EXPECT_EQ(p.GetWins(3), 7u);
    EXPECT_EQ(p.GetLosses(3), 5u);
    EXPECT_EQ(p.GetTournamentWins(3), 4u);
    EXPECT_EQ(p.GetTournamentLosses(3), 6u);
}

TEST_F(PlayerProfileV1CurrenciesTest, WinLossRatioCountsAZeroAsOne)
{
    struct Case
    {
        uint64_t wins, losses;
        float ratio;
    } const cases[] = {{0, 0, 1.0f}, {0, 4, 0.25f}, {6, 0, 6.0f}, {3, 0, 3.0f}, {0, 3, 1.0f / 3.0f}, {10, 4, 2.5f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CPlayerProfileV1::GetWinLossRatio(c.wins, c.losses), c.ratio) << c.wins << "/" << c.losses;

    Profile().Wins = 6, Profile().Losses = 3, Profile().WinsCard = 1, Profile().LossesCard = 4;
    EXPECT_FLOAT_EQ(Profile().GetWinLossRatio(), 2.0f);
    EXPECT_FLOAT_EQ(Profile().GetWinLossRatio(3u), 0.25f);
}

TEST_F(PlayerProfileV1CurrenciesTest, ClearWinLossKeepsStreaksAndPlayCounts)
{
    CPlayerProfileV1& p = Profile();
    p.AddWins(3, "w", 3, false, false);
    p.AddLosses(1, "l", 0, true);
    p.AddWholeTournamentWins(1, "t", 0);
    p.ClearWinLoss();
    for (uint64_t counter : {p.Wins, p.WinsCard, p.TournamentLosses, p.TournamentLossesStandard, p.WholeTournamentWins,
                             p.WholeTournamentWinsStandard})
        EXPECT_EQ(counter, 0u);
    EXPECT_EQ(p.CurrentWinStreak, 3u);
    EXPECT_EQ(p.Played, 4u);
}

TEST_F(PlayerProfileV1CurrenciesTest, QuickPlayCountsByMode)
{
    Profile().AddQuickplayBattlesWon(2, 1);
    Profile().AddQuickplayBattlesWon(1, 3);
    Profile().AddQuickplayBattlesLost(4, 1);
    EXPECT_EQ(Profile().QuickPlayBattlesWon, 3u);
    EXPECT_EQ(Profile().QuickPlayBattlesWonByMode.at(1), 2u);
    EXPECT_EQ(Profile().QuickPlayBattlesWonByMode.at(3), 1u);
    EXPECT_EQ(Profile().QuickPlayBattlesLostByMode.at(1), 4u);
    EXPECT_FALSE(Profile().PublicStatsChanged);
}

TEST_F(PlayerProfileV1CurrenciesTest, OneUseTowersAreCountedUsedAndConverted)
{
    CPlayerProfileV1& p = Profile();
    p.AddInventoryTower(0);
    EXPECT_TRUE(p.TowerInventory.empty());
    EXPECT_FALSE(p.TryUseInventoryTower(8));

    p.AddInventoryTower(8);
    p.AddInventoryTower(8);
    p.AddInventoryTower(16);
    p.ConvertInventoryTowerTo(8, 16);
    EXPECT_EQ(p.GetInventoryTowerCount(16), 3u);
    EXPECT_EQ(p.TowerInventory.count(8), 0u);

    EXPECT_TRUE(p.TryUseInventoryTower(16));
    EXPECT_EQ(p.GetInventoryTowerCount(16), 2u);
    p.TowerInventory[32] = 0;
    EXPECT_FALSE(p.TryUseInventoryTower(32));
    EXPECT_EQ(p.TowerInventory.count(32), 1u) << "an emptied entry stays";
}

TEST_F(PlayerProfileV1CurrenciesTest, ConvertingTowersIntoThemselvesOrIntoNothingLosesNone)
{
    CPlayerProfileV1& p = Profile();
    p.AddInventoryTower(8);
    p.AddInventoryTower(8);
    p.ConvertInventoryTowerTo(8, 8);
    p.ConvertInventoryTowerTo(8, 0);
    EXPECT_EQ(p.GetInventoryTowerCount(8), 2u);
}

TEST_F(PlayerProfileV1CurrenciesTest, PurchaseKeysReportMoneySpent)
{
    Profile().SpendConsumableInCents = 499;
    Profile().SpendNonConsumableInCents = 1000;
    Profile().PurchaseCount = 3;
    Profile().UpdatePurchaseAnalyticStats();
    EXPECT_DOUBLE_EQ(Analytics().doubleKeys.at("total_spent_in_usd"), 14.99);
    EXPECT_EQ(Analytics().unsignedKeys.at("num_purchases"), 3u);
}
} // namespace
