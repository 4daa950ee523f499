// The in-game screen's sides and boosts: which side a boost fires from and lands on, what it
// announces, and what happens without a boost in the loadout.
#include "Game/Screens/Generic/Game/GameScreen.h"

#include <gtest/gtest.h>

#include "tests/Game/Objects/UserInterface/PowerButtonWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
constexpr uint64_t kQuibBoost = 24;
constexpr uint64_t kTowerMegaBoost = 37;
constexpr uint64_t kTowerBoost = 38;

class GameScreenTest : public ::testing::Test
{
protected:
    CPowerButtonWorld world;
};
} // namespace

TEST_F(GameScreenTest, SidesAreHeldByIndexAndLinkedToTheScreen)
{
    EXPECT_EQ(world.screen->GetSidePointers(0), world.bags[0].get());
    EXPECT_EQ(world.screen->GetSidePointers(1), world.bags[1].get());
    EXPECT_EQ(world.bags[1]->m_pMatchSides, world.screen);
    EXPECT_EQ(world.screen->GetSidePointers(2), nullptr);
    EXPECT_EQ(world.screen->GetSidePointers(-1), nullptr);

    CCaptureLog log;
    world.screen->SetSide(2, world.bags[0].get(), nullptr);
    EXPECT_TRUE(log.HasLineContaining("No side 2 in a match"));
    EXPECT_EQ(world.screen->GetSidePointers(2), nullptr);
}

TEST_F(GameScreenTest, ABoostMissingFromTheLoadoutIsAssertedAndNothingFires)
{
    CEventCounter<CTowerBoostFiredEvent> towerBoosts(&world.events[0]);
    CEventCounter<CQuibBoostFiredEvent> quibBoosts(&world.events[1]);
    CCaptureLog log;

    world.screen->ActivateTowerBoost(0, 0, false);
    world.screen->ActivateQuibBoost(0);

    EXPECT_TRUE(log.HasLineContaining("No tower boost power set!"));
    EXPECT_TRUE(world.screen->fired.empty());
    EXPECT_EQ(towerBoosts.count, 0);
    EXPECT_EQ(quibBoosts.count, 0);
}

TEST_F(GameScreenTest, ATowerBoostFiresOnItsOwnSideAndIsCounted)
{
    struct SCase
    {
        const char* name;
        uint64_t power;
        uint32_t side;
        bool ignoreDefault;
        size_t fired;
        int counted;
    };
    const SCase cases[] = {
        {"local boost", kTowerBoost, 0, false, 1, 1},
        {"remote boost", kTowerBoost, 1, false, 1, 1},
        {"remote mega boost, counted for its upgrades too", kTowerMegaBoost, 1, false, 1, 2},
        {"local mega boost", kTowerMegaBoost, 0, false, 1, 1},
        {"rules keep the boost to its upgrades", kTowerBoost, 0, true, 0, 0},
    };
    for (const SCase& row : cases)
    {
        CPowerButtonWorld fresh;
        const SPowerInfo* power = fresh.Define(row.power, ePowerCategory_Tower, ePowerPlacementMode_InstantUse,
                                               ePowerTargetingSide_Self, 3, static_cast<int>(row.side));
        fresh.rules[row.side].GetInfo().TowerBoostIgnoreDefaultBehaviour = row.ignoreDefault;
        CEventCounter<CTowerBoostFiredEvent> boosts(&fresh.events[row.side]);

        fresh.screen->ActivateTowerBoost(power, row.side, 0, false);

        ASSERT_EQ(fresh.screen->fired.size(), row.fired) << row.name;
        EXPECT_EQ(boosts.count, row.counted) << row.name;
        if (row.fired == 0)
            continue;
        EXPECT_EQ(fresh.screen->fired[0].firingSide, static_cast<int>(row.side)) << row.name;
        EXPECT_EQ(fresh.screen->fired[0].targetSide, static_cast<int>(row.side)) << row.name;
        EXPECT_EQ(fresh.screen->fired[0].position, CGameScreen::GetBoostPosition(row.side)) << row.name;
    }
}

TEST_F(GameScreenTest, AQuibBoostLandsOnTheOpponentOrOnItselfInTheSandbox)
{
    struct SCase
    {
        const char* name;
        bool sandbox;
        uint32_t targeting;
        int taskTarget;
        int countedOn;
    };
    const SCase cases[] = {
        {"at the opponent", false, ePowerTargetingSide_Opponent, 1, 1},
        {"a self power acts on the firing side", false, ePowerTargetingSide_Self, 0, 1},
        {"sandbox", true, ePowerTargetingSide_Opponent, 0, 0},
    };
    for (const SCase& row : cases)
    {
        CPowerButtonWorld fresh;
        fresh.rules[0].GetInfo().SandboxGame = row.sandbox ? 1 : 0;
        const SPowerInfo* power =
            fresh.Define(kQuibBoost, ePowerCategory_Quib, ePowerPlacementMode_InstantUse, row.targeting);
        CEventCounter<CQuibBoostFiredEvent> counted(&fresh.events[row.countedOn]);

        fresh.screen->ActivateQuibBoost(power, 0);

        ASSERT_EQ(fresh.screen->fired.size(), 1u) << row.name;
        EXPECT_EQ(fresh.screen->fired[0].firingSide, 0) << row.name;
        EXPECT_EQ(fresh.screen->fired[0].targetSide, row.taskTarget) << row.name;
        EXPECT_EQ(fresh.screen->fired[0].position, CGameScreen::GetBoostPosition(row.countedOn)) << row.name;
        EXPECT_EQ(counted.count, 1) << row.name;
    }
}

TEST_F(GameScreenTest, TheBoostPositionIsTheSidesScreenEdgeHalfWayDown)
{
    EXPECT_EQ(CGameScreen::GetBoostPosition(0), CVec2(480.0f, 160.0f));
    EXPECT_EQ(CGameScreen::GetBoostPosition(1), CVec2(0.0f, 160.0f));
}
