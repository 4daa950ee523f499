#include "Game/Objects/Rules/GameRules.h"

#include <gtest/gtest.h>

#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/TowerStatModifier.h"
#include "tests/Support/CaptureLog.h"

namespace
{
struct SPriceCase
{
    const char* name;
    float priceModifier;
    float roundPriceModifier;
    bool compound;
    unsigned int base;
    int round;
    uint32_t buy;
    uint32_t upgrade;
};

class GameRulesPriceTest : public ::testing::TestWithParam<SPriceCase>
{
};

TEST_P(GameRulesPriceTest, BuyAndUpgradePricesFollowTheFactorsAndRoundToFive)
{
    const SPriceCase& c = GetParam();
    SGameRulesInfo info;
    info.PriceModifier = c.priceModifier;
    info.RoundPriceModifier = c.roundPriceModifier;
    info.CompoundRoundPrice = c.compound;
    const CGameRules rules(info);
    EXPECT_EQ(rules.CalculateTowerBuyPrice(nullptr, c.base, c.round), c.buy);
    EXPECT_EQ(rules.CalculateUpgradePrice(nullptr, c.base, c.round), c.upgrade);
}

INSTANTIATE_TEST_SUITE_P(Cases, GameRulesPriceTest,
                         ::testing::Values(
                             // 200 + 3 × 20 = 260; compounded 266.2 → 53.24 × 5 = 265.
                             SPriceCase{"LinearRoundIncrease", 1.0f, 0.1f, false, 200, 4, 260, 260},
                             SPriceCase{"CompoundRoundIncrease", 1.0f, 0.1f, true, 200, 4, 265, 265},
                             // Rounds 0 and 1 have no rounds past.
                             SPriceCase{"RoundZero", 1.0f, 0.5f, false, 200, 0, 200, 200},
                             SPriceCase{"RoundOne", 1.0f, 0.5f, true, 200, 1, 200, 200},
                             SPriceCase{"NegativeRound", 1.0f, 0.5f, false, 200, -3, 200, 200},
                             // 262.5 ÷ 5 = 52.5 rounds up to 53; 262.4 rounds down to 52.
                             SPriceCase{"HalfGoesUp", 0.5f, 0.0f, false, 525, 1, 265, 265},
                             SPriceCase{"BelowHalfGoesDown", 0.4f, 0.0f, false, 656, 1, 260, 260},
                             // The upgrade rounds 5 × 0.5 to 3 before the five rounds past: 18 → 20, against 15.
                             SPriceCase{"UpgradeRoundsTheBaseFirst", 0.5f, 1.0f, false, 5, 6, 15, 20}),
                         [](const ::testing::TestParamInfo<SPriceCase>& info) { return std::string(info.param.name); });

// Towers and modifiers take ids from process-wide counters.
class GameRulesTowerTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetCounters(); }
    void TearDown() override { ResetCounters(); }
    static void ResetCounters() { CModifierStack::ResetIdCounter(); }
};

TEST_F(GameRulesTowerTest, TowerCostModifiersApplyBeforeTheRoundingToFive)
{
    const CGameRules rules{SGameRulesInfo()};
    CBaseTower tower;
    CTowerStatModifier cheaper;
    cheaper.m_Cost = {0.9f, 0.0f};
    tower.m_ModifierStack.AddModifier(cheaper, 1);
    // 200 × 0.9 = 180; 333 × 0.9 = 299.7 → 300.
    EXPECT_EQ(rules.CalculateTowerBuyPrice(&tower, 200, 1), 180u);
    EXPECT_EQ(rules.CalculateUpgradePrice(&tower, 333, 1), 300u);
}

TEST_F(GameRulesTowerTest, SellPriceIsTheTruncatedShareOfTheSpend)
{
    struct SCase
    {
        float sellModifier;
        float roundSellModifier;
        bool compound;
        uint32_t spent;
        int round;
        uint32_t expected;
    };
    const SCase cases[] = {
        {0.8f, 0.0f, false, 455, 5, 364}, {0.999f, 0.0f, false, 100, 1, 99}, // 99.9 truncates
        {0.5f, 0.1f, false, 100, 3, 60},                                     // 50 + 5 × 2
        {0.5f, 0.1f, true, 100, 3, 60},                                      // 50 × 1.1 × 1.1 = 60.5
        {0.5f, 0.1f, true, 100, 0, 50},
    };
    for (const SCase& c : cases)
    {
        SGameRulesInfo info;
        info.SellPriceModifier = c.sellModifier;
        info.RoundSellPriceModifier = c.roundSellModifier;
        info.CompoundRoundSellPrice = c.compound;
        const CGameRules rules(info);
        CBaseTower tower;
        tower.m_TotalSpend = c.spent;
        // Cost modifiers do not touch the sale.
        CTowerStatModifier dearer;
        dearer.m_Cost = {2.0f, 0.0f};
        tower.m_ModifierStack.AddModifier(dearer, 1);
        EXPECT_EQ(rules.CalculateTowerSellPrice(&tower, nullptr, c.round), c.expected)
            << c.sellModifier << " of " << c.spent << " at round " << c.round;
    }
    const CGameRules rules{SGameRulesInfo()};
    EXPECT_EQ(rules.CalculateTowerSellPrice(nullptr, nullptr, 1), 0u);
}

TEST(GameRulesTest, NegativePriceFactorGivesNoPriceRatherThanAHugeOne)
{
    SGameRulesInfo info;
    info.PriceModifier = -1.0f;
    const CGameRules rules(info);
    EXPECT_EQ(rules.CalculateTowerBuyPrice(nullptr, 200, 1), 0u);
}

TEST(GameRulesTest, ZeroRoundPeriodAndZeroCashTimerAreRefusedWithALog)
{
    CCaptureLog log;
    SGameRulesInfo info;
    info.ConsumeMostExpensiveTowerRounds = 0;
    info.GiveCashTimer = 0.0f;
    const CGameRules rules(info);
    EXPECT_EQ(rules.GetInfo().ConsumeMostExpensiveTowerRounds, -1);
    EXPECT_EQ(rules.GetInfo().GiveCashTimer, 9999.0f);
    EXPECT_TRUE(log.HasLineContaining("ConsumeMostExpensiveTowerRounds"));
    EXPECT_TRUE(log.HasLineContaining("GiveCashTimer"));
}

TEST(GameRulesTest, SoundPeriodsAreKeptWithoutALog)
{
    CCaptureLog log;
    SGameRulesInfo info;
    info.ConsumeMostExpensiveTowerRounds = 5;
    info.GiveCashTimer = 2.5f;
    info.GiveCashAmount = 10.0;
    info.GiveCashAmountModifier = 1.5f;
    const CGameRules rules(info);
    EXPECT_EQ(rules.GetInfo().ConsumeMostExpensiveTowerRounds, 5);
    EXPECT_EQ(rules.GetInfo().GiveCashTimer, 2.5f);
    EXPECT_EQ(rules.GetInfo().GiveCashAmount, 15.0);
    EXPECT_TRUE(log.lines.empty());
}

TEST(GameRulesTest, PathCapIsTheSmallerOfTheGlobalAndTheTowersOwn)
{
    SGameRulesInfo info;
    info.LockedUpgrades["Dart"] = {4, 1};
    info.MaxUpgradePath1 = 3;
    const CGameRules capped(info);
    EXPECT_EQ(capped.GetMaxTowerPathUpgrade("Dart", 0), 3);
    EXPECT_EQ(capped.GetMaxTowerPathUpgrade("Dart", 1), 1);
    EXPECT_EQ(capped.GetMaxTowerPathUpgrade("Other", 0), 3);
    EXPECT_EQ(capped.GetMaxTowerPathUpgrade("Dart", 2), -1);
    info.MaxUpgradePath1 = -1;
    const CGameRules open(info);
    EXPECT_EQ(open.GetMaxTowerPathUpgrade("Dart", 0), 4);
    EXPECT_EQ(open.GetMaxTowerPathUpgrade("Other", 0), -1);
}

TEST(GameRulesTest, TowerLimits)
{
    EXPECT_TRUE(CGameRules(SGameRulesInfo()).HasSpaceForTower(1000, 1000));
    SGameRulesInfo info;
    info.MaxNumberOfEachTower = 2;
    info.MaxNumberOfTotalTowers = 10;
    const CGameRules rules(info);
    EXPECT_FALSE(rules.HasSpaceForTower(2, 0));
    EXPECT_TRUE(rules.HasSpaceForTower(1, 9));
    EXPECT_FALSE(rules.HasSpaceForTower(1, 10));
}

TEST(GameRulesTest, BlimpHealthGrowsPastItsRound)
{
    const CGameRules rules{SGameRulesInfo()};
    EXPECT_FLOAT_EQ(rules.GetQuibInitialHealthModifier(4096, 40), 1.5f);
    EXPECT_FLOAT_EQ(rules.GetQuibInitialHealthModifier(4096, 30), 1.0f);
    EXPECT_FLOAT_EQ(rules.GetQuibInitialHealthModifier(2048, 40), 1.0f);
}
} // namespace
