#include <gtest/gtest.h>

#include "Game/Events/IncomeChangedEvent.h"
#include "Game/Objects/Weapons/WeaponTasks/IncomeChangeTask.h"
#include "Game/Objects/Weapons/WeaponTasks/MoneyChangeTask.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/EconomyWorld.h"

namespace
{
nlohmann::json MoneyChange(const nlohmann::json& keys)
{
    nlohmann::json task = keys;
    task["Type"] = "MoneyChange";
    return task;
}
nlohmann::json IncomeChange(const nlohmann::json& keys)
{
    nlohmann::json task = keys;
    task["Type"] = "IncomeChange";
    return task;
}
} // namespace

TEST(MoneyChangeTask, PaysTheComputedAmountThroughTheTaskMultipliers)
{
    struct SCase
    {
        const char* name;
        nlohmann::json keys;
        int round;
        double baseIncome;
        double expected;
    };
    const SCase cases[] = {
        {"defaults pay nothing", nlohmann::json::object(), 3, 0.0, 0.0},
        {"range times multiplier", {{"MoneyRange", {100, 100}}, {"MoneyMultiplier", 2}}, 1, 0.0, 200.0},
        {"per round in round 10", {{"MoneyPerRound", 50}}, 10, 0.0, 500.0},
        {"round 0 counts as one", {{"MoneyPerRound", 50}}, 0, 0.0, 50.0},
        {"a negative per-round term counts", {{"MoneyRange", {100, 100}}, {"MoneyPerRound", -10}}, 2, 0.0, 80.0},
        {"share of the base income", {{"MoneyEcoMult", 0.5}}, 1, 300.0, 150.0},
        {"capped at MaxMoney", {{"MoneyRange", {800, 800}}, {"MaxMoney", 500}}, 1, 0.0, 500.0},
        {"under the cap", {{"MoneyRange", {400, 400}}, {"MaxMoney", 500}}, 1, 0.0, 400.0},
        {"MaxMoney 0 is no cap", {{"MoneyRange", {800, 800}}, {"MaxMoney", 0}}, 1, 0.0, 800.0},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        CEconomyMatch match;
        match.SetRound(0, row.round);
        match.Profile(0).SetIncome(row.baseIncome);
        match.Profile(0).AddMoneyMult(MS_Task, 1.0f);
        CWeaponTask* task = match.FireOne(0, MoneyChange(row.keys));
        ASSERT_NE(task, nullptr);
        EXPECT_DOUBLE_EQ(match.Profile(0).GetMoney(), row.expected);
        EXPECT_TRUE(task->IsTerminated());
    }
}

TEST(MoneyChangeTask, TaskMultipliersScaleThePaymentAndNothingElse)
{
    CEconomyMatch match;
    match.Profile(0).AddMoneyMult(MS_Task, 3.0f);
    match.Profile(0).AddMoneyMult(MS_PerPop, 10.0f);
    match.FireOne(0, MoneyChange({{"MoneyRange", {100, 100}}}));
    EXPECT_DOUBLE_EQ(match.Profile(0).GetMoney(), 300.0);
}

TEST(MoneyChangeTask, EveryFiringAdvancesTheTowersSequenceOnce)
{
    CEconomyMatch match;
    match.Tower(0).m_RandomSeed = 1;
    // The empty range still draws.
    match.FireOne(0, MoneyChange(nlohmann::json::object()));
    EXPECT_EQ(match.Tower(0).m_RandomSeed, 48271u);
    // State 48271 draws 48271 * 48271 mod (2^31 - 1).
    match.FireOne(0, MoneyChange({{"MoneyRange", {0, 1000}}}));
    const uint32_t second = static_cast<uint32_t>((48271ull * 48271ull) % 2147483647ull);
    EXPECT_EQ(match.Tower(0).m_RandomSeed, second);
    EXPECT_FLOAT_EQ(static_cast<float>(match.Profile(0).GetMoney()),
                    1000.0f * (static_cast<float>(second) / 2147483648.0f));
}

TEST(MoneyChangeTask, FirstDrawOfANewTowerIsTheGeneratorsFirstValue)
{
    CEconomyMatch match;
    match.Tower(0).m_RandomSeed = 1;
    match.FireOne(0, MoneyChange({{"MoneyRange", {0, 1000}}}));
    EXPECT_NEAR(match.Profile(0).GetMoney(), 1000.0 * 48271.0 / 2147483648.0, 1e-4);
}

TEST(MoneyChangeTask, ATaskTerminatedBeforeItFiresPaysNothing)
{
    CEconomyMatch match;
    CMoneyChangeTask task;
    task.m_MoneyRange = CVec2(100.0f, 100.0f);
    task.m_pGameSystemPointers = &match.Bag(0);
    task.SetUserTower(&match.Tower(0));
    task.Terminate();
    task.FireAt(nullptr, CVec2(), CVec2());
    EXPECT_DOUBLE_EQ(match.Profile(0).GetMoney(), 0.0);
}

TEST(IncomeChangeTask, BonusMultiplierScalesTheChangeAndItsEvent)
{
    CEconomyMatch match;
    match.rules[0].GetInfo().BonusIncomeMul = 1.5f;
    match.rules[0].GetInfo().MinGiveCashAmount = 0.0;
    CEventRecorder<CIncomeChangedEvent> changes(match.Events(0));
    match.FireOne(0, IncomeChange({{"MoneyRange", {100, 100}}}));
    EXPECT_DOUBLE_EQ(match.Profile(0).GetBaseIncome(), 150.0);
    ASSERT_EQ(changes.seen.size(), 1u);
    EXPECT_FLOAT_EQ(changes.seen[0].m_Change, 150.0f);
    EXPECT_EQ(changes.seen[0].m_Kind, 3);
}

TEST(IncomeChangeTask, RulesBoundTheIncomeButTheEventCarriesTheWholeChange)
{
    CEconomyMatch match;
    match.rules[0].GetInfo().BonusIncomeMul = 2.0f;
    match.rules[0].GetInfo().MinGiveCashAmount = 100.0;
    match.rules[0].GetInfo().MaxGiveCashAmount = 0.0;
    match.Profile(0).SetIncome(250.0);
    CEventRecorder<CIncomeChangedEvent> changes(match.Events(0));
    match.FireOne(0, IncomeChange({{"MoneyRange", {-1000, -1000}}}));
    EXPECT_DOUBLE_EQ(match.Profile(0).GetBaseIncome(), 100.0);
    ASSERT_EQ(changes.seen.size(), 1u);
    EXPECT_FLOAT_EQ(changes.seen[0].m_Change, -2000.0f);
}

TEST(IncomeChangeTask, OnlyAPositivePerRoundTermCounts)
{
    struct SCase
    {
        float perRound;
        double expected;
    };
    for (const SCase& row : {SCase{-10.0f, 100.0}, SCase{10.0f, 150.0}})
    {
        CEconomyMatch match;
        match.rules[0].GetInfo().MinGiveCashAmount = 0.0;
        match.SetRound(0, 5);
        match.FireOne(0, IncomeChange({{"MoneyRange", {100, 100}}, {"MoneyPerRound", row.perRound}}));
        EXPECT_DOUBLE_EQ(match.Profile(0).GetBaseIncome(), row.expected) << row.perRound;
    }
}

TEST(IncomeChangeTask, CopyingTheOpponentsIncomeIsCappedAfterTheChangeIsApplied)
{
    struct SCase
    {
        double opponentIncome;
        nlohmann::json extra;
        double expected;
    };
    const SCase cases[] = {
        {12000.0, nlohmann::json::object(), 10000.0},
        {4000.0, nlohmann::json::object(), 4000.0},
        {4000.0, {{"CopyCap", 3000}}, 3000.0},
        {4000.0, {{"MoneyMultiplier", 0.5}}, 2000.0},
    };
    for (const SCase& row : cases)
    {
        CEconomyMatch match;
        match.rules[0].GetInfo().MinGiveCashAmount = 0.0;
        match.Profile(1).SetIncome(row.opponentIncome);
        CEventRecorder<CIncomeChangedEvent> changes(match.Events(0));
        nlohmann::json keys = {{"MoneyRange", {100, 100}}, {"CopyOpponentsEco", true}};
        keys.update(row.extra);
        match.FireOne(0, IncomeChange(keys));
        EXPECT_DOUBLE_EQ(match.Profile(0).GetBaseIncome(), row.expected) << row.opponentIncome;
        // The change of the range was still applied first and announced.
        ASSERT_EQ(changes.seen.size(), 1u);
        EXPECT_GT(changes.seen[0].m_Change, 0.0f);
        EXPECT_DOUBLE_EQ(match.Profile(1).GetBaseIncome(), row.opponentIncome);
    }
}

TEST(IncomeChangeTask, CopyingWithoutAnOpponentKeepsTheChangedIncome)
{
    CEconomyMatch match;
    match.rules[0].GetInfo().MinGiveCashAmount = 0.0;
    match.Bag(0).m_pMatchSides = nullptr;
    match.FireOne(0, IncomeChange({{"MoneyRange", {100, 100}}, {"CopyOpponentsEco", true}}));
    EXPECT_DOUBLE_EQ(match.Profile(0).GetBaseIncome(), 100.0);
}

TEST(MoneyChangeTask, AnUpgradePatchChangesOnlyTheKeysItNames)
{
    CEconomyMatch match;
    CWeaponTaskWorld& world = match.sides[0];
    SWeaponInfo* info =
        world.Define(CWeaponTaskWorld::Weapon(MoneyChange({{"MoneyRange", {100, 100}}, {"MaxMoney", 150}})));
    ASSERT_NE(info, nullptr);
    auto* task = dynamic_cast<CMoneyChangeTask*>(info->taskTree->children.at(0)->task.get());
    ASSERT_NE(task, nullptr);
    const JSONObject patch = nlohmann::json{{"MoneyMultiplier", 3}}.get<JSONObject>();
    world.factory->m_Reader.Unload();
    world.factory->m_Reader.m_pObject = &patch;
    world.factory->ReadTask(patch, info->taskTree->children.at(0).get(), true, CWeaponFactory::kOperationReplace);
    EXPECT_FLOAT_EQ(task->m_MoneyMultiplier, 3.0f);
    EXPECT_FLOAT_EQ(task->m_MoneyRange.x, 100.0f);
    EXPECT_FLOAT_EQ(task->m_MaxMoney, 150.0f);
}
