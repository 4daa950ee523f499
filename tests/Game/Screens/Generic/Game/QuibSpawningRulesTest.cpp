// The rules of sending quib sets: a set's price under camo, regrow and the spawn modifiers, the
// income a send gives, when a set unlocks, and the send itself between the two sides of a match.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Game/Events/IncomeChangedEvent.h"
#include "Game/Objects/Quibs/QuibSpawnModifier.h"
#include "Game/Objects/UserInterface/QuibButtonTexts.h"
#include "Game/Screens/Generic/Game/QuibSendRepeater.h"
#include "Game/Screens/Generic/Game/QuibSpawningScreen.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"

namespace
{
constexpr uint32_t kSendCeramic = 2048;
constexpr uint32_t kSendDivu = 4096;

SQuibSetInfo SendSet(uint32_t quibType, float cost, float income = 0.0f, uint32_t unlockRound = 0)
{
    SQuibSetInfo set;
    set.Type = 7;
    set.QuibType = quibType;
    set.Quantity = 8;
    set.Cost = cost;
    set.IncomeChange = income;
    set.UnlockRound = unlockRound;
    return set;
}

class QuibSpawningRulesTest : public ::testing::Test
{
protected:
    QuibSpawningRulesTest()
    {
        CQuibSpawningScreen::ResetWaveIds();
        world.Open(CGameScreenWorld::OfflinePacket());
        REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::Gameplay);
    }

    CGameRules& Rules() { return *world.bag.m_pGameRules; }
    CGameProfile& Sender() { return *world.Profile(0); }
    CGame& Target() { return *world.screen->GetSideGame(1); }
    CRoundManager& TargetRounds() { return *Target().GetGameSystemPointers()->m_pRoundManager; }

    CGameScreenWorld world;
    CProfileAnalytics analytics;
};
} // namespace

TEST_F(QuibSpawningRulesTest, ASetCostsItsPriceTimesTheTogglesOfSmallTypesAndTheModifiers)
{
    Rules().GetInfo().CamoCostMod = 1.5f;
    Rules().GetInfo().RegenCostMod = 2.0f;
    struct SCase
    {
        const char* name;
        uint32_t quibType;
        bool regrow;
        bool camo;
        bool modifier; // one spawn modifier: cost x0.5, camo x2, regrow x3
        float cost;
    };
    const SCase cases[] = {
        {"plain", kSendCeramic, false, false, false, 100.0f},
        {"camo on a small type", kSendCeramic, false, true, false, 150.0f},
        {"regrow on a small type", kSendCeramic, true, false, false, 200.0f},
        {"both on a small type", kSendCeramic, true, true, false, 300.0f},
        {"camo on a heavy type", kSendDivu, false, true, false, 100.0f},
        {"both on a heavy type", kSendDivu, true, true, false, 100.0f},
        {"a modifier", kSendCeramic, false, false, true, 50.0f},
        {"a modifier with camo", kSendCeramic, false, true, true, 150.0f},
        {"a modifier with both", kSendCeramic, true, true, true, 900.0f},
    };
    for (const SCase& row : cases)
    {
        CQuibManager quibs;
        if (row.modifier)
        {
            SQuibSpawnModifier modifier;
            modifier.quibCostMultiplier = 0.5f;
            modifier.camoCostMultiplier = 2.0f;
            modifier.regrowCostMultiplier = 3.0f;
            quibs.AddQuibSpawnModifier(modifier);
        }
        EXPECT_FLOAT_EQ(
            CQuibSpawningScreen::CalculateSetCost(Rules(), quibs, SendSet(row.quibType, 100.0f), row.regrow, row.camo),
            row.cost)
            << row.name;
    }
}

TEST_F(QuibSpawningRulesTest, TheIncomeChangeFollowsTheRulesAndTheSignOfTheResult)
{
    struct SCase
    {
        const char* name;
        float rulesFactor;
        bool modifier; // one spawn modifier: gains x3, losses x0.5
        float change;
        float expected;
    };
    const SCase cases[] = {
        {"the rules' defaults", 1.0f, false, 10.0f, 10.0f},
        {"a gain under the rules and the modifier", 2.0f, true, 10.0f, 60.0f},
        {"a loss under the modifier", 1.0f, true, -4.0f, -2.0f},
        {"a loss turned by a negative rules factor is a gain", -1.0f, true, -4.0f, 12.0f},
        {"zero counts as a gain", 1.0f, true, 0.0f, 0.0f},
    };
    for (const SCase& row : cases)
    {
        Rules().GetInfo().QuibSpawnIncomeMul = row.rulesFactor;
        CQuibManager quibs;
        if (row.modifier)
        {
            SQuibSpawnModifier modifier;
            modifier.incomePositiveMultiplier = 3.0f;
            modifier.incomeNegativeMultiplier = 0.5f;
            quibs.AddQuibSpawnModifier(modifier);
        }
        EXPECT_FLOAT_EQ(CQuibSpawningScreen::CalculateIncomeChange(Rules(), world.towerManager, quibs, row.change),
                        row.expected)
            << row.name;
    }
}

TEST_F(QuibSpawningRulesTest, ReducerTowersBringTheUnlockRoundForward)
{
    Rules().GetInfo().QuibUnlockRoundOffset = 2;
    Rules().GetInfo().QuibUnlockRoundMultiplier = 1.0f;
    Sender().SetMoney(1000.0);
    const SQuibSetInfo set = SendSet(kSendCeramic, 10.0f, 0.0f, 0);
    struct SCase
    {
        size_t reducers;
        int unlockRound;
    };
    const SCase cases[] = {{0, 2}, {1, 1}, {3, 0}};
    CBaseTower reducer;
    for (const SCase& row : cases)
    {
        Sender().m_QuibRoundReducers.assign(row.reducers, &reducer);
        for (int round = 0; round <= 3; ++round)
        {
            world.bag.m_pRoundManager->SetCurrentRound(round);
            const eQuibSetAvailability expected = round < row.unlockRound ? eQuibSet_Locked : eQuibSet_Available;
            EXPECT_EQ(CQuibSpawningScreen::CheckAvailability(world.bag, set, false, false), expected)
                << row.reducers << " reducers, round " << round;
        }
    }
    Sender().m_QuibRoundReducers.clear();
}

TEST_F(QuibSpawningRulesTest, MoneyEqualToTheCostSendsAndLeavesNothing)
{
    SQuibSetInfo set = SendSet(kSendCeramic, 40.0f, 2.5f);
    Sender().SetMoney(40.0);
    const double income = Sender().GetBaseIncome();
    CEventRecorder<CIncomeChangedEvent> incomes(&world.events);
    const size_t announced = world.CountSent(eNET_OpponentSentQuibWave);
    const size_t queued = TargetRounds().GetSendQueue().size();
    EXPECT_EQ(CQuibSpawningScreen::CheckAvailability(world.bag, set, false, false), eQuibSet_Available);

    ASSERT_TRUE(CQuibSpawningScreen::SendQuibs(set, world.bag, Target(), false, false, 40.0f, nullptr));

    EXPECT_DOUBLE_EQ(Sender().GetMoney(), 0.0);
    EXPECT_GT(Sender().GetBaseIncome(), income);
    ASSERT_EQ(incomes.seen.size(), 1u);
    EXPECT_FLOAT_EQ(incomes.seen[0].m_Change, 2.5f);
    EXPECT_EQ(incomes.seen[0].m_Kind, CIncomeChangedEvent::eKind_QuibSend);
    EXPECT_EQ(TargetRounds().GetSendQueue().size(), queued + 1);
    EXPECT_EQ(world.CountSent(eNET_OpponentSentQuibWave), announced + 1);
    EXPECT_EQ(CQuibSpawningScreen::GetNextWaveId(), 2u);

    const auto reports = analytics.Named("sendQuib");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].pairs.at("type"), std::to_string(kSendCeramic));
    EXPECT_EQ(reports[0].pairs.at("cost"), "40");
    EXPECT_EQ(reports[0].pairs.at("money"), "0");

    // One unit short of the price: too expensive, and a send is refused.
    Sender().SetMoney(39.0);
    EXPECT_EQ(CQuibSpawningScreen::CheckAvailability(world.bag, set, false, false), eQuibSet_TooExpensive);
    EXPECT_FALSE(CQuibSpawningScreen::SendQuibs(set, world.bag, Target(), false, false, 40.0f, nullptr));
    EXPECT_DOUBLE_EQ(Sender().GetMoney(), 39.0);
}

TEST_F(QuibSpawningRulesTest, AFullQueueOrANegativeCostRefusesTheSendAndChangesNothing)
{
    SQuibSetInfo set = SendSet(kSendCeramic, 1.0f, 1.0f);
    Sender().SetMoney(1000.0);
    EXPECT_FALSE(CQuibSpawningScreen::SendQuibs(set, world.bag, Target(), false, false, -5.0f, nullptr));
    EXPECT_DOUBLE_EQ(Sender().GetMoney(), 1000.0);

    const uint32_t limit = Rules().GetInfo().QuibSendQueueLimit;
    Target().GetGameSystemPointers()->m_pGameRules->GetInfo().QuibSendQueueLimit = limit;
    while (!TargetRounds().IsQuibSendQueueFull())
        ASSERT_TRUE(CQuibSpawningScreen::SendQuibs(set, world.bag, Target(), false, false, 1.0f, nullptr));
    const double money = Sender().GetMoney();
    const size_t announced = world.CountSent(eNET_OpponentSentQuibWave);
    const uint32_t nextId = CQuibSpawningScreen::GetNextWaveId();

    EXPECT_FALSE(CQuibSpawningScreen::SendQuibs(set, world.bag, Target(), false, false, 1.0f, nullptr));

    EXPECT_DOUBLE_EQ(Sender().GetMoney(), money);
    EXPECT_EQ(world.CountSent(eNET_OpponentSentQuibWave), announced);
    EXPECT_EQ(CQuibSpawningScreen::GetNextWaveId(), nextId);
}

TEST_F(QuibSpawningRulesTest, TheSendReportKeepsItsPairsInOrderAndNamesAChallenge)
{
    Sender().m_GameMode = GM_Arena;
    Sender().m_RuleSetName = "Standard";
    Sender().SetMoney(99.9);
    Rules().GetInfo().GhostModeGame = true;
    Rules().GetInfo().QuibUnlockRoundOffset = 2;
    const auto pairs = CQuibSpawningScreen::SendQuibPairs(SendSet(kSendDivu, 10.0f), world.bag, 12.7f);
    std::vector<std::string> keys;
    for (const auto& pair : pairs)
        keys.push_back(pair.first);
    const std::vector<std::string> expected = {
        "start_game_timestamp", "type", "cost", "round", "lives", "money", "game_mode", "ruleset", "send_offset"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(pairs[1].second, "4096");
    EXPECT_EQ(pairs[2].second, "12");
    EXPECT_EQ(pairs[5].second, "99");
    EXPECT_EQ(pairs[6].second, "Challenge_Arena");
    EXPECT_EQ(pairs[7].second, "Standard");
    EXPECT_EQ(pairs[8].second, "2");
}

TEST_F(QuibSpawningRulesTest, WaveIdsStartAgainForEachMatch)
{
    SQuibSetInfo set = SendSet(kSendCeramic, 1.0f);
    Sender().SetMoney(100.0);
    ASSERT_TRUE(CQuibSpawningScreen::SendQuibs(set, world.bag, Target(), false, false, 1.0f, nullptr));
    ASSERT_TRUE(CQuibSpawningScreen::SendQuibs(set, world.bag, Target(), false, false, 1.0f, nullptr));
    EXPECT_EQ(CQuibSpawningScreen::GetNextWaveId(), 3u);

    // The next match's sending screen starts the ids again.
    CQuibsBaseScreen* screen = GetScreenForParadigm("QuibSpawningScreen", UIParadigm_Tablet, &world.bag);
    ASSERT_NE(screen, nullptr);
    SQuibSpawningScreenData data;
    world.screen->Load(screen, &data, 0.0f, {});
    EXPECT_EQ(CQuibSpawningScreen::GetNextWaveId(), 1u);
    EXPECT_EQ(CQuibSpawningScreen::GetNextSelfWaveId(), 1u);
}

TEST(QuibButtonTextsTest, CostsAreTruncatedAndThousandsShortened)
{
    struct SCase
    {
        float cost;
        const char* text;
    };
    const SCase cases[] = {
        {999.9f, "$999"}, {1000.0f, "$1.0K"}, {2500.0f, "$2.5K"}, {0.0f, "$0"}, {12345.0f, "$12.3K"},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(quib_button_texts::FormatCost(row.cost), row.text) << row.cost;
}

TEST(QuibButtonTextsTest, IncomeChangesCarryTheirSignAndAWholeOrOneDecimalMagnitude)
{
    struct SCase
    {
        float change;
        const char* text;
    };
    const SCase cases[] = {
        {2.0f, "+$2"}, {-0.5f, "-$0.5"}, {0.0f, "+$0"}, {177.4f, "+$177.4"}, {-20.0f, "-$20"},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(quib_button_texts::FormatIncomeChange(row.change), row.text) << row.change;
}

TEST_F(QuibSpawningRulesTest, HoldingARepeatableSetSendsEveryIntervalAfterTheFirstHoldWhileMoneyLasts)
{
    struct SCase
    {
        const char* name;
        uint32_t quibType;
        double money;
        int sends; // during one second of holding
        bool stillHolding;
    };
    // Frames of 1/64 s: the hold passes 0.8 s at frame 52, then a send every fourth frame.
    const SCase cases[] = {
        {"a Ceramic set with money for many", kSendCeramic, 1000.0, 3, true},
        {"a Ceramic set with money for one", kSendCeramic, 10.0, 1, false},
        {"a DIVU set", kSendDivu, 1000.0, 0, false},
    };
    for (const SCase& row : cases)
    {
        SQuibSetInfo set = SendSet(row.quibType, 10.0f);
        Sender().SetMoney(row.money);
        Target().GetGameSystemPointers()->m_pGameRules->GetInfo().QuibSendQueueLimit = 100;
        CQuibSendRepeater repeater;
        repeater.Hold(quib_button_texts::IsRepeatable(set.QuibType));
        int sends = 0;
        int firstSendFrame = -1;
        const auto send = [&]()
        {
            // Every repeat tests the set's availability again before it sends.
            if (CQuibSpawningScreen::CheckAvailability(world.bag, set, false, false) != eQuibSet_Available)
                return false;
            const bool sent = CQuibSpawningScreen::SendQuibs(set, world.bag, Target(), false, false, 10.0f, nullptr);
            sends += sent ? 1 : 0;
            return sent;
        };
        for (int frame = 1; frame <= 64; ++frame)
        {
            const int before = sends;
            repeater.Advance(1.0f / 64.0f, false, send);
            if (sends > before && firstSendFrame < 0)
                firstSendFrame = frame;
        }
        EXPECT_EQ(sends, row.sends) << row.name;
        if (row.sends > 0)
        {
            EXPECT_GE(firstSendFrame / 64.0f, CQuibSendRepeater::kHoldBeforeRepeat) << row.name;
        }
        EXPECT_EQ(repeater.IsHolding(), row.stillHolding) << row.name;
    }
}

TEST(QuibSendRepeaterTest, ReleasingOrDraggingTheScrollerEndsTheHold)
{
    int sends = 0;
    const auto send = [&]()
    {
        ++sends;
        return true;
    };
    CQuibSendRepeater repeater;
    repeater.Hold(true);
    for (int frame = 0; frame < 60; ++frame)
        repeater.Advance(1.0f / 60.0f, frame == 30, send);
    EXPECT_EQ(sends, 0);
    EXPECT_FALSE(repeater.IsHolding());

    repeater.Hold(true);
    for (int frame = 0; frame < 40; ++frame)
        repeater.Advance(1.0f / 60.0f, false, send);
    repeater.Release();
    for (int frame = 0; frame < 60; ++frame)
        repeater.Advance(1.0f / 60.0f, false, send);
    EXPECT_EQ(sends, 0) << "released before the first repeat";
}
