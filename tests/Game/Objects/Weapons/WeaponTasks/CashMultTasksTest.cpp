#include <gtest/gtest.h>
#include <memory>

#include "Game/Events/ChangedMoneyMultEvent.h"
#include "Game/Events/HighlightCashGain.h"
#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Managers/PopManager.h"
#include "Game/Objects/Weapons/WeaponTasks/AddCashMultTask.h"
#include "Game/Objects/Weapons/WeaponTasks/GrantCashPerPopTask.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/EconomyWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
nlohmann::json AddCashMult(const nlohmann::json& keys)
{
    nlohmann::json task = keys;
    task["Type"] = "AddCashMult";
    return task;
}
nlohmann::json GrantCashPerPop(const nlohmann::json& keys)
{
    nlohmann::json task = keys;
    task["Type"] = "GrantCashPerPop";
    return task;
}
// Pays 100 under each listed source and gives what arrived, source by source.
std::vector<double> PayEachSource(CGameProfile& profile, const std::vector<eMoneySource>& sources)
{
    std::vector<double> paid;
    for (eMoneySource source : sources)
    {
        const double before = profile.GetMoney();
        profile.AddMoney(100.0, source);
        paid.push_back(profile.GetMoney() - before);
    }
    return paid;
}

// A side whose quib manager has a pop manager, so the bounty can be read.
void GivePopManager(CEconomyMatch& match, int side)
{
    auto* quibs = new CQuibManager();
    match.Bag(side).Own(match.Bag(side).m_OwnedQuibManager, std::unique_ptr<CQuibManager>(quibs));
    quibs->SetGameSystemPointers(&match.Bag(side));
    quibs->Load();
}
unsigned Bounty(CEconomyMatch& match, int side)
{
    return match.Bag(side).m_pQuibManager->GetPopManager()->GetBountyAmount();
}
void Pop(CEconomyMatch& match, int side, int count)
{
    CQuib* quib = match.sides[static_cast<size_t>(side)].Quib(1);
    for (int i = 0; i < count; ++i)
        CEventManager::SendEvent(match.Events(side), std::make_unique<CQuibPoppedEvent>(quib, nullptr, true));
}
} // namespace

TEST(AddCashMultTask, SourceListsChooseWhichPaymentsAreMultiplied)
{
    const std::vector<eMoneySource> sources = {MS_SellTower, MS_IncomeTick, MS_Task, MS_Tax, MS_PerPop};
    struct SCase
    {
        const char* name;
        nlohmann::json keys;
        std::vector<double> paid;
    };
    const SCase cases[] = {
        {"blacklist", {{"MoneySourceBlacklist", {"SellTower"}}}, {100, 200, 200, 200, 200}},
        {"whitelist", {{"MoneySourceWhitelist", {"PerPop", "Tax"}}}, {100, 100, 100, 200, 200}},
        {"whitelist wins",
         {{"MoneySourceBlacklist", {"Tax"}}, {"MoneySourceWhitelist", {"Task"}}},
         {100, 100, 200, 100, 100}},
        {"no list", nlohmann::json::object(), {100, 100, 100, 100, 100}},
        {"unknown and wrong-case names", {{"MoneySourceWhitelist", {"Lottery", "perpop"}}}, {100, 100, 100, 100, 100}},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        CEconomyMatch match;
        nlohmann::json keys = row.keys;
        keys["Multiplier"] = 2;
        keys["DurationTime"] = 5;
        CWeaponTask* task = match.FireOne(0, AddCashMult(keys));
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(PayEachSource(match.Profile(0), sources), row.paid);
        task->Terminate();
        EXPECT_EQ(PayEachSource(match.Profile(0), sources), std::vector<double>(sources.size(), 100.0));
    }
}

TEST(AddCashMultTask, TwoTasksMultiplyAndEachTakesOnlyItsOwnBack)
{
    CEconomyMatch match;
    CEventRecorder<CChangedMoneyMultEvent> changes(match.Events(0));
    CWeaponTask* doubling =
        match.FireOne(0, AddCashMult({{"MoneySourceWhitelist", {"Task"}}, {"Multiplier", 2}, {"DurationTime", 5}}));
    CWeaponTask* tripling =
        match.FireOne(0, AddCashMult({{"MoneySourceWhitelist", {"Task"}}, {"Multiplier", 3}, {"DurationTime", 9}}));
    EXPECT_DOUBLE_EQ(match.Profile(0).GetMoneyMult(MS_Task), 6.0);
    match.Step(0, 1, 6.0f);
    EXPECT_TRUE(doubling->IsTerminated());
    EXPECT_FALSE(tripling->IsTerminated());
    EXPECT_DOUBLE_EQ(match.Profile(0).GetMoneyMult(MS_Task), 3.0);
    EXPECT_EQ(changes.seen.size(), 3u);
}

TEST(AddCashMultTask, EqualMultipliersOfTwoTasksAreRemovedOneAtATime)
{
    CEconomyMatch match;
    const nlohmann::json keys =
        AddCashMult({{"MoneySourceWhitelist", {"PerPop"}}, {"Multiplier", 2}, {"DurationTime", 5}});
    CWeaponTask* first = match.FireOne(0, keys);
    match.FireOne(0, keys);
    EXPECT_DOUBLE_EQ(match.Profile(0).GetMoneyMult(MS_PerPop), 4.0);
    first->Terminate();
    EXPECT_DOUBLE_EQ(match.Profile(0).GetMoneyMult(MS_PerPop), 2.0);
}

TEST(AddCashMultTask, EndsAtItsEndRoundOrLaterAndRemovesOnce)
{
    for (int round : {1, 3})
    {
        CEconomyMatch match;
        CWeaponTask* task = match.FireOne(
            0, AddCashMult(
                   {{"MoneySourceWhitelist", {"Task"}}, {"Multiplier", 2}, {"DurationRound", 1}, {"DurationTime", 5}}));
        ASSERT_NE(task, nullptr);
        match.Step(0, 10);
        EXPECT_FALSE(task->IsTerminated());
        match.SetRound(0, round);
        match.Step(0);
        EXPECT_TRUE(task->IsTerminated()) << round;
        EXPECT_DOUBLE_EQ(match.Profile(0).GetMoneyMult(MS_Task), 1.0) << round;
    }
}

TEST(AddCashMultTask, TerminatedBeforeFiringChangesNothing)
{
    CEconomyMatch match;
    CAddCashMultTask task;
    task.m_MoneySources = MS_Task;
    task.m_Multiplier = 2.0f;
    task.m_pGameSystemPointers = &match.Bag(0);
    match.Profile(0).AddMoneyMult(MS_Task, 2.0f);
    task.Terminate();
    EXPECT_DOUBLE_EQ(match.Profile(0).GetMoneyMult(MS_Task), 2.0);
}

TEST(GrantCashPerPopTask, PaysPerPopWhileItLivesAndFiresItsChildren)
{
    CEconomyMatch match;
    GivePopManager(match, 0);
    match.Profile(0).AddMoneyMult(MS_PerPop, 2.0f);
    CEventRecorder<CHighlightCashGain> highlights(match.Events(0));
    CWeaponTask* task = match.FireOne(
        0, GrantCashPerPop(
               {{"Amount", 10}, {"Duration", 20}, {"Tasks", {{{"Type", "MoneyChange"}, {"MoneyRange", {1, 1}}}}}}));
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(Bounty(match, 0), 4u) << "the pop display's bounty is clamped to its largest frame";
    Pop(match, 0, 100);
    // 100 pops of 10 doubled, and 100 children paying 1 each.
    EXPECT_DOUBLE_EQ(match.Profile(0).GetMoney(), 2000.0 + 100.0);
    match.Step(0, 1, 21.0f);
    match.Step(0);
    EXPECT_TRUE(task->IsTerminated());
    ASSERT_EQ(highlights.seen.size(), 2u);
    EXPECT_TRUE(highlights.seen[0].m_bHighlight);
    EXPECT_FALSE(highlights.seen[1].m_bHighlight);
    EXPECT_EQ(highlights.seen[1].m_Pulses, -1);
    Pop(match, 0, 5);
    EXPECT_DOUBLE_EQ(match.Profile(0).GetMoney(), 2100.0);
}

TEST(GrantCashPerPopTask, TheCapLimitsOneFiringAndTheLastGrantIsTakenBack)
{
    CEconomyMatch match;
    GivePopManager(match, 0);
    auto* task =
        dynamic_cast<CGrantCashPerPopTask*>(match.FireOne(0, GrantCashPerPop({{"Amount", 30000}, {"Duration", 20}})));
    ASSERT_NE(task, nullptr);
    Pop(match, 0, 1);
    EXPECT_DOUBLE_EQ(match.Profile(0).GetMoney(), 30000.0);
    Pop(match, 0, 1);
    EXPECT_DOUBLE_EQ(match.Profile(0).GetMoney(), 50000.0);
    EXPECT_FLOAT_EQ(task->m_LastGrant, 20000.0f);
    Pop(match, 0, 3);
    EXPECT_DOUBLE_EQ(match.Profile(0).GetMoney(), 50000.0);
    match.Step(0);
    EXPECT_TRUE(task->IsTerminated());
}

TEST(GrantCashPerPopTask, BountyGrowsByTheWholePartAndReturnsAtTheEnd)
{
    CEconomyMatch match;
    GivePopManager(match, 0);
    match.Bag(0).m_pQuibManager->GetPopManager()->SetBountyAmount(1);
    CWeaponTask* task = match.FireOne(0, GrantCashPerPop({{"Amount", 2.5}, {"Duration", 1}}));
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(Bounty(match, 0), 3u);
    Pop(match, 0, 2);
    EXPECT_DOUBLE_EQ(match.Profile(0).GetMoney(), 5.0);
    task->Terminate();
    task->Terminate();
    EXPECT_EQ(Bounty(match, 0), 1u);
    // Terminated from outside: pays no more.
    Pop(match, 0, 2);
    EXPECT_DOUBLE_EQ(match.Profile(0).GetMoney(), 5.0);
}

TEST(GrantCashPerPopTask, WithoutADurationItEndsAtItsFirstStep)
{
    CEconomyMatch match;
    GivePopManager(match, 0);
    CWeaponTask* task = match.FireOne(0, GrantCashPerPop({{"Amount", 3}}));
    Pop(match, 0, 2);
    match.Step(0);
    EXPECT_TRUE(task->IsTerminated());
    EXPECT_DOUBLE_EQ(match.Profile(0).GetMoney(), 6.0);
    EXPECT_EQ(Bounty(match, 0), 0u);
}

TEST(GrantCashPerPopTask, NeverFiredItTakesNothingBack)
{
    CEconomyMatch match;
    GivePopManager(match, 0);
    match.Bag(0).m_pQuibManager->GetPopManager()->SetBountyAmount(2);
    CGrantCashPerPopTask task;
    task.m_Amount = 1.0f;
    task.m_pGameSystemPointers = &match.Bag(0);
    task.Terminate();
    EXPECT_EQ(Bounty(match, 0), 2u);
}
