#include <gtest/gtest.h>
#include <memory>

#include "Game/Events/NetworkEvents.h"
#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Objects/Weapons/WeaponTasks/GiveCashForLeaksTask.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/EconomyWorld.h"

namespace
{
nlohmann::json Leaks(const nlohmann::json& keys)
{
    nlohmann::json task = keys;
    task["Type"] = "GiveCashForLeaks";
    return task;
}

// Records what the sides send, and reads the leak reports back.
class CLeakReports
{
public:
    CLeakReports() { SetNetworkEventRecorder(&sent); }
    ~CLeakReports() { SetNetworkEventRecorder(nullptr); }
    CLeakReports(const CLeakReports&) = delete;
    CLeakReports& operator=(const CLeakReports&) = delete;

    std::vector<SOpponentQuibLeaks> Reports() const
    {
        std::vector<SOpponentQuibLeaks> reports;
        for (const SSentNetworkEvent& event : sent)
        {
            if (event.type != eNET_OpponentQuibLeaks)
                continue;
            CNetworkEventReader reader(event.bytes.data(), event.bytes.size());
            SOpponentQuibLeaks report;
            report.Deserialise(reader);
            reports.push_back(report);
        }
        return reports;
    }

    std::vector<SSentNetworkEvent> sent;
};

// A leaked quib of the side, of the given health (its RBE left).
void Leak(CEconomyMatch& match, int side, float health = 1.0f)
{
    CQuib* quib = match.sides[static_cast<size_t>(side)].Quib(1, health);
    CEventManager::SendEvent(match.Events(side), std::make_unique<CQuibEscapedEvent>(quib));
}

// A report from the opponent, as the network controller posts it.
void Receive(CEconomyMatch& match, int side, uint32_t leaks, uint32_t rbe)
{
    SOpponentQuibLeaks report;
    report.leaks = leaks;
    report.RBE = rbe;
    CEventManager::SendEvent(match.Events(side), std::make_unique<CGameNetworkEvent<eNET_OpponentQuibLeaks>>(&report));
}
} // namespace

TEST(SOpponentQuibLeaks, WritesTypeLeaksAndRBEFourBytesEach)
{
    SOpponentQuibLeaks report;
    report.leaks = 3;
    report.RBE = 0x01020304;
    CNetworkEventWriter writer;
    report.Serialise(writer);
    const std::vector<uint8_t> expected = {63, 0, 0, 0, 3, 0, 0, 0, 4, 3, 2, 1};
    EXPECT_EQ(writer.GetBytes(), expected);
    SOpponentQuibLeaks back;
    CNetworkEventReader reader(writer.GetBytes().data(), writer.GetBytes().size());
    back.Deserialise(reader);
    EXPECT_EQ(back.leaks, 3u);
    EXPECT_EQ(back.RBE, 0x01020304u);
}

TEST(GiveCashForLeaksTask, TheLeakingClientReportsEverySecondAndPaysNobody)
{
    CEconomyMatch match;
    CLeakReports reports;
    match.local = 0;
    CWeaponTask* task = match.FireOne(0, Leaks({{"DurationTime", 2.5}, {"MoneyPerLeak", 5}}));
    ASSERT_NE(task, nullptr);
    Leak(match, 0, 1.0f);
    Leak(match, 0, 1.0f);
    match.Step(0, 59);
    EXPECT_TRUE(reports.Reports().empty());
    match.Step(0, 2);
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].leaks, 2u);
    EXPECT_EQ(reports.Reports()[0].RBE, 2u);
    // A second without leaks still reports, with nothing.
    match.Step(0, 61);
    ASSERT_EQ(reports.Reports().size(), 2u);
    EXPECT_EQ(reports.Reports()[1].leaks, 0u);
    EXPECT_FALSE(task->IsTerminated());
    // The third report, past 2.5 s, is the last.
    match.Step(0, 61);
    EXPECT_EQ(reports.Reports().size(), 3u);
    EXPECT_TRUE(task->IsTerminated());
    EXPECT_DOUBLE_EQ(match.Profile(1).GetMoney(), 0.0);
}

TEST(GiveCashForLeaksTask, WithoutADurationItEndsAfterItsFirstReport)
{
    CEconomyMatch match;
    CLeakReports reports;
    CWeaponTask* task = match.FireOne(0, Leaks({{"MoneyPerLeak", 5}}));
    match.Step(0, 61);
    EXPECT_EQ(reports.Reports().size(), 1u);
    EXPECT_TRUE(task->IsTerminated());
}

TEST(GiveCashForLeaksTask, TheLeaksLimitEndsAtTheReportThatReachesIt)
{
    CEconomyMatch match;
    CLeakReports reports;
    CWeaponTask* task = match.FireOne(0, Leaks({{"DurationTime", 0}, {"DurationLeaks", 10}, {"MoneyPerLeak", 5}}));
    for (int second = 0; second < 3; ++second)
    {
        for (int i = 0; i < 4; ++i)
            Leak(match, 0);
        match.Step(0, 61);
    }
    ASSERT_EQ(reports.Reports().size(), 3u);
    EXPECT_EQ(reports.Reports()[2].leaks, 4u) << "leaks beyond the limit in the last report are reported";
    EXPECT_TRUE(task->IsTerminated());
}

TEST(GiveCashForLeaksTask, OtherClientsPayTheBeneficiaryPerReportWithinTheCaps)
{
    struct SCase
    {
        const char* name;
        nlohmann::json keys;
        std::vector<std::pair<uint32_t, uint32_t>> reports;
        double money;
        double income;
    };
    const SCase cases[] = {
        {"per leak", {{"MoneyPerLeak", 5}}, {{4, 9}}, 20.0, 100.0},
        {"per RBE", {{"MoneyPerRBE", 1}}, {{1, 46}}, 46.0, 100.0},
        {"money cap", {{"MoneyPerLeak", 10}, {"MoneyCap", 100}}, {{6, 0}, {7, 0}, {5, 0}}, 100.0, 100.0},
        {"income above the rules' maximum", {{"IncomePerLeak", 10}}, {{50, 0}}, 0.0, 600.0},
        {"income cap", {{"IncomePerRBE", 2}, {"IncomeCap", 30}}, {{1, 10}, {1, 10}}, 0.0, 130.0},
        {"an empty report pays nothing", {{"MoneyPerLeak", 10}, {"IncomePerLeak", 10}}, {{0, 0}}, 0.0, 100.0},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        CEconomyMatch match;
        match.local = 1; // the beneficiary's own client
        match.rules[1].GetInfo().MaxGiveCashAmount = 200.0;
        match.Profile(1).SetIncome(100.0);
        nlohmann::json keys = row.keys;
        keys["DurationTime"] = 0;
        CWeaponTask* task = match.FireOne(0, Leaks(keys));
        ASSERT_NE(task, nullptr);
        // Leaks on this client are not counted here.
        Leak(match, 0);
        for (const auto& [leaks, rbe] : row.reports)
            Receive(match, 1, leaks, rbe);
        EXPECT_DOUBLE_EQ(match.Profile(1).GetMoney(), row.money);
        EXPECT_DOUBLE_EQ(match.Profile(1).GetBaseIncome(), row.income);
        EXPECT_DOUBLE_EQ(match.Profile(0).GetMoney(), 0.0);
    }
}

TEST(GiveCashForLeaksTask, PerLeakMultipliersOfTheBeneficiaryApply)
{
    CEconomyMatch match;
    match.local = 1;
    match.Profile(1).AddMoneyMult(MS_PerLeak, 3.0f);
    match.FireOne(0, Leaks({{"MoneyPerLeak", 5}, {"DurationTime", 0}}));
    Receive(match, 1, 2, 2);
    EXPECT_DOUBLE_EQ(match.Profile(1).GetMoney(), 30.0);
}

TEST(GiveCashForLeaksTask, OnOtherClientsLimitsAreTestedOnlyWhenAReportArrives)
{
    CEconomyMatch match;
    match.local = IMatchSides::kNoLocalSide;
    CWeaponTask* task = match.FireOne(0, Leaks({{"MoneyPerLeak", 5}, {"DurationTime", 1}, {"DurationLeaks", 1}}));
    match.Step(0, 120);
    EXPECT_FALSE(task->IsTerminated());
    Receive(match, 1, 3, 3);
    EXPECT_TRUE(task->IsTerminated());
    EXPECT_DOUBLE_EQ(match.Profile(1).GetMoney(), 15.0);
    // A report after the end pays nothing.
    Receive(match, 1, 3, 3);
    EXPECT_DOUBLE_EQ(match.Profile(1).GetMoney(), 15.0);
}

TEST(GiveCashForLeaksTask, EndsAtItsEndRoundOrLater)
{
    for (int round : {2, 5})
    {
        CEconomyMatch match;
        CLeakReports reports;
        CWeaponTask* task = match.FireOne(0, Leaks({{"DurationTime", 0}, {"DurationRound", 2}}));
        match.Step(0, 61);
        EXPECT_FALSE(task->IsTerminated());
        match.SetRound(0, round);
        match.Step(0, 61);
        EXPECT_TRUE(task->IsTerminated()) << round;
    }
}
