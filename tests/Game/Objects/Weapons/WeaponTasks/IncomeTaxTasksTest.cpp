#include <gtest/gtest.h>

#include "Game/Events/TaxEffectEvent.h"
#include "Game/Objects/UserInterface/CashDisplay.h"
#include "Game/Objects/Weapons/WeaponTasks/IncomeOverTimeTask.h"
#include "Game/Objects/Weapons/WeaponTasks/IncomeTax.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/EconomyWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
const nlohmann::json kTax = {{"Type", "IncomeTax"}};

nlohmann::json IncomeOverTime(const nlohmann::json& keys)
{
    nlohmann::json task = keys;
    task["Type"] = "IncomeOverTime";
    return task;
}

// Both sides with 1000 money and base incomes of 250 (side 1, taxed) and 100 (side 0).
void SetUpTaxedMatch(CEconomyMatch& match)
{
    match.Profile(0).SetMoney(1000.0);
    match.Profile(1).SetMoney(1000.0);
    match.Profile(0).SetIncome(100.0);
    match.Profile(1).SetIncome(250.0);
}
} // namespace

TEST(IncomeTax, TheNextPaymentMovesTheTaxedSidesBaseIncomeAndShowsItOnBothSides)
{
    CEconomyMatch match;
    CProfileAnalytics analytics;
    REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::Gameplay);
    SetUpTaxedMatch(match);
    match.Profile(0).AddMoneyMult(MS_Tax, 2.0f);
    CCashDisplay beneficiaryDisplay(&match.Bag(0));
    CCashDisplay taxedDisplay(&match.Bag(1));

    // Fired on side 1's board, watched from side 0: side 0 benefits and follows its own payments.
    CWeaponTask* tax = match.FireOne(1, kTax);
    ASSERT_NE(tax, nullptr);
    match.PayIncome(1);
    EXPECT_DOUBLE_EQ(match.Profile(1).GetMoney(), 1250.0) << "the taxed side's own payment is not the one taken";
    match.PayIncome(0);

    EXPECT_DOUBLE_EQ(match.Profile(1).GetMoney(), 1000.0);
    EXPECT_DOUBLE_EQ(match.Profile(0).GetMoney(), 1100.0 + 500.0);
    EXPECT_TRUE(tax->IsTerminated());
    EXPECT_EQ(beneficiaryDisplay.GetTaxPopupText(), "+$250");
    EXPECT_TRUE(beneficiaryDisplay.IsTaxPopupGain());
    EXPECT_EQ(taxedDisplay.GetTaxPopupText(), "-$250");
    EXPECT_FALSE(taxedDisplay.IsTaxPopupGain());

    const auto reports = analytics.Named("incomeTax");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].pairs.at("amount_taxed"), "250");
    EXPECT_EQ(reports[0].pairs.at("money_player"), "1600");
    EXPECT_EQ(reports[0].pairs.at("money_opponent"), "1000");
    EXPECT_EQ(reports[0].pairs.at("income_player"), "100");
    EXPECT_EQ(reports[0].pairs.at("income_opponent"), "250");

    // Taken once only.
    match.PayIncome(0);
    EXPECT_DOUBLE_EQ(match.Profile(1).GetMoney(), 1000.0);
}

TEST(IncomeTax, OnTheTaxedPlayersClientItFollowsTheTaxedSidesPaymentsAndReportsNothing)
{
    for (int local : {1, IMatchSides::kNoLocalSide})
    {
        CEconomyMatch match;
        match.local = local;
        CProfileAnalytics analytics;
        REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::Gameplay);
        SetUpTaxedMatch(match);
        match.FireOne(1, kTax);
        match.PayIncome(0);
        EXPECT_DOUBLE_EQ(match.Profile(1).GetMoney(), 1000.0) << local;
        match.PayIncome(1);
        // The taxed side's own payment of 250 came in, then its base income left.
        EXPECT_DOUBLE_EQ(match.Profile(1).GetMoney(), 1000.0) << local;
        EXPECT_DOUBLE_EQ(match.Profile(0).GetMoney(), 1100.0 + 250.0) << local;
        EXPECT_TRUE(analytics.Named("incomeTax").empty()) << local;
    }
}

TEST(IncomeTax, TaxesFiredOneAfterAnotherTakeSuccessivePayments)
{
    CEconomyMatch match;
    SetUpTaxedMatch(match);
    std::vector<CWeaponTask*> taxes;
    for (int i = 0; i < 3; ++i)
        taxes.push_back(match.FireOne(1, kTax));
    for (int payment = 0; payment < 3; ++payment)
    {
        match.PayIncome(0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(taxes[static_cast<size_t>(i)]->IsTerminated(), i <= payment) << payment << " " << i;
    }
    EXPECT_DOUBLE_EQ(match.Profile(0).GetMoney(), 1000.0 + 3 * 100.0 + 3 * 250.0);
}

TEST(IncomeTax, ThePayerStopsAtZeroWhileTheBeneficiaryGetsTheWholeIncome)
{
    CEconomyMatch match;
    SetUpTaxedMatch(match);
    match.Profile(1).SetMoney(100.0);
    match.FireOne(1, kTax);
    match.PayIncome(0);
    EXPECT_DOUBLE_EQ(match.Profile(1).GetMoney(), 0.0);
    EXPECT_DOUBLE_EQ(match.Profile(0).GetMoney(), 1100.0 + 250.0);
}

TEST(IncomeTax, WithoutAnOpponentItEndsAndMovesNothing)
{
    CEconomyMatch match;
    CCaptureLog log;
    SetUpTaxedMatch(match);
    match.Bag(1).m_pMatchSides = nullptr;
    CWeaponTask* tax = match.FireOne(1, kTax);
    ASSERT_NE(tax, nullptr);
    EXPECT_TRUE(tax->IsTerminated());
    match.PayIncome(0);
    match.PayIncome(1);
    EXPECT_DOUBLE_EQ(match.Profile(1).GetMoney(), 1250.0);
    EXPECT_TRUE(log.HasLineContaining("IncomeTax"));
}

TEST(IncomeTax, FiresItsChildrenWhenTheTaxIsTaken)
{
    CEconomyMatch match;
    SetUpTaxedMatch(match);
    match.FireOne(1, {{"Type", "IncomeTax"}, {"Tasks", {{{"Type", "MoneyChange"}, {"MoneyRange", {7, 7}}}}}});
    match.PayIncome(0);
    // The child pays the task's own side (the taxed one), after the tax left it.
    EXPECT_DOUBLE_EQ(match.Profile(1).GetMoney(), 1000.0 - 250.0 + 7.0);
}

TEST(CashDisplay, TaxTextHasTheSignAndTheWholePartOfTheAmount)
{
    struct SCase
    {
        double amount;
        const char* text;
    };
    const SCase cases[] = {{250.0, "+$250"}, {-250.0, "-$250"}, {0.0, "+$0"},
                           {99.9, "+$99"},   {-0.5, "-$0"},     {1e12, "+$2147483647"}};
    for (const SCase& row : cases)
        EXPECT_EQ(CCashDisplay::FormatTaxText(row.amount), row.text) << row.amount;
}

TEST(IncomeOverTimeTask, MultipliesTheNextPaymentsAndThenDividesBack)
{
    CEconomyMatch match;
    match.Profile(0).SetIncome(100.0);
    CWeaponTask* task = match.FireOne(0, IncomeOverTime({{"NumPersists", 3}, {"IncomeMultiplier", 2}}));
    ASSERT_NE(task, nullptr);
    for (int i = 0; i < 3; ++i)
        match.PayIncome(0);
    EXPECT_DOUBLE_EQ(match.Profile(0).GetMoney(), 600.0);
    EXPECT_TRUE(task->IsTerminated());
    EXPECT_FLOAT_EQ(match.Profile(0).GetIncomeMultiplier(), 1.0f);
    match.PayIncome(0);
    EXPECT_DOUBLE_EQ(match.Profile(0).GetMoney(), 700.0);
}

TEST(IncomeOverTimeTask, TasksCombineAsAProductAndUndoIndependently)
{
    CEconomyMatch match;
    CWeaponTask* first = match.FireOne(0, IncomeOverTime({{"DurationTime", 10}, {"IncomeMultiplier", 2}}));
    CWeaponTask* second = match.FireOne(0, IncomeOverTime({{"DurationTime", 10}, {"IncomeMultiplier", 1.5}}));
    EXPECT_FLOAT_EQ(match.Profile(0).GetIncomeMultiplier(), 3.0f);
    first->Terminate();
    first->Terminate();
    EXPECT_FLOAT_EQ(match.Profile(0).GetIncomeMultiplier(), 1.5f);
    second->Terminate();
    EXPECT_FLOAT_EQ(match.Profile(0).GetIncomeMultiplier(), 1.0f);
}

TEST(IncomeOverTimeTask, EndsAtItsEndRoundOrAnyLaterOne)
{
    struct SCase
    {
        const char* name;
        int nextRound;
        bool ended;
    };
    const SCase cases[] = {{"round 6", 6, false}, {"round 7", 7, true}, {"round 7 skipped to 8", 8, true}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        CEconomyMatch match;
        // Read in round 5: the end round is 7, whenever a clone fires.
        match.SetRound(0, 5);
        CWeaponTask* task = match.FireOne(0, IncomeOverTime({{"DurationRound", 2}, {"IncomeMultiplier", 2}}));
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(static_cast<CIncomeOverTimeTask*>(task)->m_EndRound, 7);
        match.SetRound(0, row.nextRound);
        match.Step(0);
        EXPECT_EQ(task->IsTerminated(), row.ended);
        EXPECT_FLOAT_EQ(match.Profile(0).GetIncomeMultiplier(), row.ended ? 1.0f : 2.0f);
    }
}

TEST(IncomeOverTimeTask, TimeAndRoundEndingInOneStepDivideOnce)
{
    CEconomyMatch match;
    CWeaponTask* task =
        match.FireOne(0, IncomeOverTime({{"DurationTime", 1}, {"DurationRound", 1}, {"IncomeMultiplier", 4}}));
    ASSERT_NE(task, nullptr);
    match.SetRound(0, 1);
    match.Step(0, 1, 2.0f);
    EXPECT_TRUE(task->IsTerminated());
    EXPECT_FLOAT_EQ(match.Profile(0).GetIncomeMultiplier(), 1.0f);
}

TEST(IncomeOverTimeTask, AMultiplierNotAboveZeroChangesAndRestoresNothing)
{
    CEconomyMatch match;
    CCaptureLog log;
    CWeaponTask* task = match.FireOne(0, IncomeOverTime({{"DurationTime", 1}, {"IncomeMultiplier", 0}}));
    ASSERT_NE(task, nullptr);
    EXPECT_FLOAT_EQ(match.Profile(0).GetIncomeMultiplier(), 1.0f);
    task->Terminate();
    EXPECT_FLOAT_EQ(match.Profile(0).GetIncomeMultiplier(), 1.0f);
    EXPECT_TRUE(log.HasLineContaining("The income multiplier must be greater than zero."));
}

TEST(IncomeOverTimeTask, ADefinitionWithoutADurationIsReported)
{
    CEconomyMatch match;
    CCaptureLog log;
    CWeaponTask* task = match.FireOne(0, IncomeOverTime({{"IncomeMultiplier", 2}}));
    EXPECT_NE(task, nullptr);
    EXPECT_TRUE(log.HasLineContaining("It's required to set the duration of the task."));
}
