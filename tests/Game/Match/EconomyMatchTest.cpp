#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/TaxEffectEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "tests/Match/MatchHarness.h"
#include "tests/Support/EventRecorder.h"

namespace
{
// The amount of a tax popup a side's cash display was asked to show.
double TaxAmountOf(const CTaxEffectEvent& event)
{
    return event.m_Amount;
}

// One leak report as it left the leaking client, with the step after which it left.
struct SSentLeaks
{
    int32_t step = 0;
    SOpponentQuibLeaks report;
};

class EconomyMatch : public ::testing::Test
{
protected:
    ~EconomyMatch() override
    {
        CGlobalVariables::DestroyInstance();
        CLogging::DestroySingleton();
    }

    static SMatchScript Script(int localSide)
    {
        SMatchScript script;
        std::string error;
        const std::string path = std::string(KESH5_SOURCE_DIR) + "/tests/Match/scripts/econ-tax-leaks.json";
        EXPECT_TRUE(LoadMatchScript(path, script, error)) << error;
        script.localSide = localSide;
        return script;
    }

    static std::vector<SSentLeaks> LeakReports(const CMatchHarness& harness, size_t from, int32_t step)
    {
        std::vector<SSentLeaks> reports;
        const std::vector<SSentNetworkEvent>& sent = harness.GetSentEvents();
        for (size_t i = from; i < sent.size(); ++i)
        {
            if (sent[i].type != eNET_OpponentQuibLeaks)
                continue;
            SSentLeaks entry;
            entry.step = step;
            CNetworkEventReader reader(sent[i].bytes.data(), sent[i].bytes.size());
            entry.report.Deserialise(reader);
            reports.push_back(entry);
        }
        return reports;
    }
};
} // namespace

// Side 1 strikes its Tribute deal: on side 0's client (the beneficiary) the tax follows side 0's
// own income payments, shows +$250 and -$250, and no leak is counted or reported there.
TEST_F(EconomyMatch, TheBeneficiarysClientTakesTheTaxAtItsOwnPaymentAndCountsNoLeaks)
{
    CMatchHarness harness(Script(0));
    CEventRecorder<CTaxEffectEvent, double> beneficiary{TaxAmountOf};
    CEventRecorder<CTaxEffectEvent, double> taxed{TaxAmountOf};
    beneficiary.Subscribe(harness.GetBag(0).m_pEventManager);
    taxed.Subscribe(harness.GetBag(1).m_pEventManager);
    while (harness.Step())
    {
    }
    beneficiary.Subscribe(nullptr);
    taxed.Subscribe(nullptr);
    ASSERT_EQ(beneficiary.seen.size(), 1u);
    ASSERT_EQ(taxed.seen.size(), 1u);
    EXPECT_DOUBLE_EQ(beneficiary.seen[0], 250.0);
    EXPECT_DOUBLE_EQ(taxed.seen[0], -250.0);
    EXPECT_GT(harness.GetEscapedRBE(1), 0u) << "quibs leak on the taxed side while the deal lasts";
    EXPECT_TRUE(LeakReports(harness, 0, 0).empty()) << "only the leaking player's client reports leaks";
}

// On side 1's client (the leaking one) leaks are counted and reported about every second, and the
// beneficiary's board is not paid for them there; fed to side 0's client at the same steps, the
// reports pay side 0 within the deal's caps.
TEST_F(EconomyMatch, TheLeakingClientReportsEverySecondAndOnlyTheOtherClientPays)
{
    // The leaking client.
    std::vector<SSentLeaks> reports;
    double leakingClientIncome = 0.0;
    double startingIncome = 0.0;
    {
        CMatchHarness harness(Script(1));
        startingIncome = harness.GetBag(0).m_pGameProfile->GetBaseIncome();
        while (true)
        {
            const size_t before = harness.GetSentEvents().size();
            const int32_t step = harness.GetStep();
            const bool more = harness.Step();
            for (const SSentLeaks& entry : LeakReports(harness, before, step))
                reports.push_back(entry);
            if (!more)
                break;
        }
        leakingClientIncome = harness.GetBag(0).m_pGameProfile->GetBaseIncome();
    }
    ASSERT_GE(reports.size(), 2u);
    uint32_t leaks = 0;
    uint32_t rbe = 0;
    for (size_t i = 0; i < reports.size(); ++i)
    {
        leaks += reports[i].report.leaks;
        rbe += reports[i].report.RBE;
        if (i > 0)
        {
            EXPECT_NEAR(reports[i].step - reports[i - 1].step, 60, 1) << "a report about every second";
        }
    }
    ASSERT_GT(leaks, 0u);

    // The leaking client never paid the beneficiary's board: its income is where it started.
    EXPECT_DOUBLE_EQ(leakingClientIncome, startingIncome) << "the leaking client pays nobody for leaks";

    // The beneficiary's client, with the reports arriving at the steps they left: each pays.
    CMatchHarness harness(Script(0));
    CGameProfile& beneficiary = *harness.GetBag(0).m_pGameProfile;
    double paidMoney = 0.0;
    size_t next = 0;
    while (true)
    {
        while (next < reports.size() && reports[next].step == harness.GetStep())
        {
            const double before = beneficiary.GetMoney();
            harness.ReceiveQuibLeaks(0, reports[next++].report);
            paidMoney += beneficiary.GetMoney() - before;
        }
        if (!harness.Step())
            break;
    }
    EXPECT_EQ(next, reports.size());
    EXPECT_DOUBLE_EQ(paidMoney, std::min(300.0, 5.0 * leaks + 1.0 * rbe));
    EXPECT_DOUBLE_EQ(beneficiary.GetBaseIncome(), startingIncome + std::min(40.0, 2.0 * leaks));
}

// The same match with a lock as well: side 1's saboteur locks its own selling for ten seconds (a
// lock acts on the board that fires it). Each client shows the lock on side 1 only, and lifts it
// on time; the tax and the leak reports keep their views from the tests above.
TEST_F(EconomyMatch, TaxLeaksAndALockInOneMatchShowEachClientsView)
{
    constexpr size_t kSellingLock = 2;
    constexpr int32_t kLockStep = 600;
    for (const int local : {0, 1})
    {
        SMatchScript script = Script(local);
        SMatchAction place;
        place.step = 90;
        place.side = 1;
        place.kind = SMatchAction::Place;
        place.tower = "SaboteurTower";
        place.x = 260.0f; // open ground on the park map
        place.y = 280.0f;
        SMatchAction lock;
        lock.step = kLockStep;
        lock.side = 1;
        lock.kind = SMatchAction::Ability;
        lock.placed = 1;
        lock.slot = 3;
        script.actions.push_back(place);
        script.actions.push_back(lock);
        std::stable_sort(script.actions.begin(), script.actions.end(),
                         [](const SMatchAction& a, const SMatchAction& b) { return a.step < b.step; });

        CMatchHarness harness(script);
        CEventRecorder<CTaxEffectEvent, double> beneficiary{TaxAmountOf};
        CEventRecorder<CTaxEffectEvent, double> taxed{TaxAmountOf};
        beneficiary.Subscribe(harness.GetBag(0).m_pEventManager);
        taxed.Subscribe(harness.GetBag(1).m_pEventManager);
        size_t reports = 0;
        int32_t lockedAt = -1;
        int32_t liftedAt = -1;
        while (true)
        {
            const size_t before = harness.GetSentEvents().size();
            const int32_t step = harness.GetStep();
            const bool more = harness.Step();
            reports += LeakReports(harness, before, step).size();
            const bool locked = harness.GetSide(1).GetGameProfile()->m_UIFeatureLocks[kSellingLock] > 0;
            EXPECT_EQ(harness.GetSide(0).GetGameProfile()->m_UIFeatureLocks[kSellingLock], 0) << "client " << local;
            if (locked && lockedAt < 0)
                lockedAt = harness.GetStep();
            if (!locked && lockedAt >= 0 && liftedAt < 0)
                liftedAt = harness.GetStep();
            if (!more)
                break;
        }
        beneficiary.Subscribe(nullptr);
        taxed.Subscribe(nullptr);

        ASSERT_GE(lockedAt, kLockStep) << "client " << local;
        EXPECT_LE(lockedAt, kLockStep + 2) << "client " << local;
        EXPECT_NEAR(liftedAt - lockedAt, 600, 2) << "client " << local << ": ten seconds";
        ASSERT_EQ(beneficiary.seen.size(), 1u) << "client " << local;
        ASSERT_EQ(taxed.seen.size(), 1u) << "client " << local;
        EXPECT_DOUBLE_EQ(beneficiary.seen[0], 250.0);
        EXPECT_DOUBLE_EQ(taxed.seen[0], -250.0);
        if (local == 0)
            EXPECT_EQ(reports, 0u) << "the beneficiary's client reports no leaks";
        else
            EXPECT_GE(reports, 2u) << "the leaking client reports its leaks";
    }
}
