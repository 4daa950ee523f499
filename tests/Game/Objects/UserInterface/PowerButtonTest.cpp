// The in-match power button: when a press is refused, what each placement mode does, what a use
// costs and records, the boosts and their network events, and the live-replay look.
#include "Game/Objects/UserInterface/PowerButton.h"

#include <gtest/gtest.h>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Events/PowerDisplayEvent.h"
#include "Game/Events/TowerPlacementDone.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/TowerPlacementScreen.h"
#include "Game/Screens/Generic/Game/TowerTargetScreen.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"
#include "tests/Game/Objects/UserInterface/PowerButtonWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// Power types of the power factory's table.
constexpr uint64_t kQuibBoost = 24;
constexpr uint64_t kTowerMegaBoost = 37;
constexpr uint64_t kTowerBoost = 38;
constexpr uint64_t kSabotageSlow = 51;
constexpr uint64_t kEcoBoost = 64;
constexpr uint64_t kBlank = 77;

class PowerButtonTest : public ::testing::Test
{
protected:
    // An instant sabotage power of side 0 aimed at the opponent, and its button.
    std::unique_ptr<CRecordingPowerButton> InstantButton()
    {
        world.Define(kSabotageSlow, ePowerCategory_Sabotage, ePowerPlacementMode_InstantUse,
                     ePowerTargetingSide_Opponent);
        return world.Button(kSabotageSlow);
    }
    const PowerUseTracker& Tracker(uint64_t type, int side = 0) { return world.profiles[side].m_PowerTrackers[type]; }
    // A tower standing on a side.
    std::unique_ptr<CBaseTower> Tower(int side, uint64_t type, const CVec2& position)
    {
        auto tower = std::make_unique<CBaseTower>();
        tower->SetGameSystemPointers(world.bags[side].get());
        tower->m_TowerType = type;
        tower->SetXY(position);
        return tower;
    }

    CPowerButtonWorld world;
};
} // namespace

TEST_F(PowerButtonTest, AnInstantPowerFiresFromItsSideAndPaysForTheUse)
{
    struct SCase
    {
        const char* name;
        int side;
        uint32_t targeting;
        float x; // the firing side's edge
        int target;
    };
    const SCase cases[] = {
        {"side 0 at the opponent", 0, ePowerTargetingSide_Opponent, 480.0f, 1},
        {"side 1 at the opponent", 1, ePowerTargetingSide_Opponent, 0.0f, 0},
        {"side 0 at itself", 0, ePowerTargetingSide_Self, 480.0f, 0},
    };
    for (const SCase& row : cases)
    {
        CPowerButtonWorld fresh;
        fresh.Define(kSabotageSlow, ePowerCategory_Sabotage, ePowerPlacementMode_InstantUse, row.targeting, 3,
                     row.side);
        auto button = fresh.Button(kSabotageSlow, row.side);
        CEventRecorder<CEnergyUpdated, uint64_t> energy{&fresh.events[row.side], EnergyTotalOf};

        CPowerButtonWorld::Click(*button);

        ASSERT_EQ(button->fired.size(), 1u) << row.name;
        const SFiredPower& fired = button->fired[0];
        EXPECT_EQ(fired.power, kSabotageSlow) << row.name;
        EXPECT_EQ(fired.position, CVec2(row.x, 160.0f)) << row.name;
        EXPECT_EQ(fired.firingSide, row.side) << row.name;
        EXPECT_EQ(fired.targetSide, row.target) << row.name;
        EXPECT_EQ(fired.seed, 0u) << row.name;
        EXPECT_TRUE(fired.sendPlayedEvent) << row.name;

        // The use: energy, statistic, both cooldowns, the save and the greyed look.
        EXPECT_EQ(fresh.player.m_uEnergy, 15u) << row.name;
        EXPECT_EQ(energy.seen, std::vector<uint64_t>{15}) << row.name;
        EXPECT_EQ(fresh.player.TimesUsedBoosts, 1u) << row.name;
        const PowerUseTracker& tracker = fresh.profiles[row.side].m_PowerTrackers[kSabotageSlow];
        EXPECT_EQ(tracker.RemainingUses(), 2) << row.name;
        EXPECT_FALSE(tracker.IsReady()) << row.name;
        EXPECT_FLOAT_EQ(fresh.profiles[row.side].m_GlobalPowerCooldown, 4.0f) << row.name;
        EXPECT_EQ(button->saves, 1) << row.name;
        EXPECT_EQ(button->GetSpriteName(), "powers_button_greyed") << row.name;
        EXPECT_EQ(button->GetFillName(), CPowerButton::kRedFill) << row.name;
        EXPECT_TRUE(fresh.sent.empty()) << row.name;
    }
}

TEST_F(PowerButtonTest, PressesAreIgnoredUntilThePowerCanBeUsed)
{
    struct SCase
    {
        const char* name;
        void (*prepare)(CPowerButtonWorld&);
    };
    const SCase cases[] = {
        {"the shared cooldown runs", [](CPowerButtonWorld& w) { w.profiles[0].m_GlobalPowerCooldown = 0.5f; }},
        {"the power's cooldown runs",
         [](CPowerButtonWorld& w) { w.profiles[0].m_PowerTrackers[kSabotageSlow].Use(false); }},
        {"no use is left", [](CPowerButtonWorld& w) { w.profiles[0].m_PowerTrackers[kSabotageSlow].SetUses(3); }},
        {"no tracker", [](CPowerButtonWorld& w) { w.profiles[0].m_PowerTrackers.clear(); }},
    };
    for (const SCase& row : cases)
    {
        CPowerButtonWorld fresh;
        fresh.Define(kSabotageSlow, ePowerCategory_Sabotage, ePowerPlacementMode_InstantUse,
                     ePowerTargetingSide_Opponent);
        auto button = fresh.Button(kSabotageSlow);
        row.prepare(fresh);

        CPowerButtonWorld::Click(*button);

        EXPECT_TRUE(button->fired.empty()) << row.name;
        EXPECT_TRUE(button->reports.empty()) << row.name;
        EXPECT_EQ(fresh.player.m_uEnergy, 20u) << row.name;
        EXPECT_EQ(fresh.player.TimesUsedBoosts, 0u) << row.name;
    }
}

TEST_F(PowerButtonTest, AFreePowerFiresWithNoEnergyAndIsNotSaved)
{
    world.rules[0].GetInfo().PowerEnergyCost = 0;
    world.player.m_uEnergy = 0;
    CEventCounter<COutOfEnergyEvent> outOfEnergy(&world.events[0]);
    auto button = InstantButton();
    EXPECT_FALSE(button->GetPriceDisplay()->m_bVisible);

    CPowerButtonWorld::Click(*button);

    EXPECT_EQ(button->fired.size(), 1u);
    EXPECT_EQ(outOfEnergy.count, 0);
    EXPECT_EQ(world.player.m_uEnergy, 0u);
    EXPECT_EQ(button->saves, 0);
    EXPECT_EQ(button->reports.size(), 1u);
}

TEST_F(PowerButtonTest, WithoutEnoughEnergyOnlyOutOfEnergyIsSent)
{
    struct SCase
    {
        const char* name;
        uint32_t placement;
        eButtonMode press;
    };
    const SCase cases[] = {
        {"instant, click", ePowerPlacementMode_InstantUse, BUTTON_MODE_CLICK},
        {"tower, drag release", ePowerPlacementMode_Tower, BUTTON_MODE_DRAGGED_OUT},
        {"target tower, click", ePowerPlacementMode_TargetTower, BUTTON_MODE_CLICK},
    };
    for (const SCase& row : cases)
    {
        CPowerButtonWorld fresh;
        fresh.player.m_uEnergy = 4;
        fresh.Define(kSabotageSlow, ePowerCategory_Sabotage, row.placement, ePowerTargetingSide_Opponent);
        auto button = fresh.Button(kSabotageSlow);
        CEventCounter<COutOfEnergyEvent> outOfEnergy(&fresh.events[0]);
        auto* hud = new CGameHudScreen("GameHudScreen", fresh.bags[0].get());
        fresh.screens->Load(hud, nullptr, 0.0f, {});

        CPowerButtonWorld::Press(*button, BUTTON_MODE_DOWN);
        CPowerButtonWorld::Press(*button, row.press);

        EXPECT_EQ(outOfEnergy.count, 1) << row.name;
        EXPECT_TRUE(button->fired.empty()) << row.name;
        EXPECT_FALSE(button->IsPlacing()) << row.name;
        EXPECT_FALSE(button->IsTargeting()) << row.name;
        EXPECT_EQ(fresh.screens->GetScreenRecursive("TowerPlacementScreen"), nullptr) << row.name;
        EXPECT_EQ(fresh.screens->GetScreenRecursive("TowerTargetScreen"), nullptr) << row.name;
        EXPECT_EQ(fresh.player.m_uEnergy, 4u) << row.name;
        EXPECT_EQ(fresh.profiles[0].m_PowerTrackers[kSabotageSlow].uses, 0) << row.name;
        EXPECT_FLOAT_EQ(fresh.profiles[0].m_GlobalPowerCooldown, 0.0f) << row.name;
        EXPECT_TRUE(button->reports.empty()) << row.name;
    }
}

TEST_F(PowerButtonTest, TheSandboxUsesFreelyAndTurnsASabotageOnItsOwnSide)
{
    world.rules[0].GetInfo().SandboxGame = 1;
    world.Define(kSabotageSlow, ePowerCategory_Sabotage, ePowerPlacementMode_InstantUse, ePowerTargetingSide_Opponent);
    auto button = world.Button(kSabotageSlow, 0, true, true);
    EXPECT_EQ(button->GetUses(), 0);
    EXPECT_FALSE(button->GetUsesDisplay()->m_bVisible);

    CPowerButtonWorld::Click(*button);

    ASSERT_EQ(button->fired.size(), 1u);
    EXPECT_EQ(button->fired[0].targetSide, 0);
    EXPECT_EQ(Tracker(kSabotageSlow).uses, 0);
    EXPECT_EQ(Tracker(kSabotageSlow).RemainingUses(), 3);
}

TEST_F(PowerButtonTest, ATowerBoostTellsTheOpponentUnlessItIsTheMegaBoost)
{
    struct SCase
    {
        uint64_t power;
        std::vector<uint32_t> sent;
    };
    const SCase cases[] = {
        {kTowerBoost, {eNET_OpponentActivatedTowerBoost}},
        {kTowerMegaBoost, {}},
    };
    for (const SCase& row : cases)
    {
        CPowerButtonWorld fresh;
        fresh.Define(row.power, ePowerCategory_Tower, ePowerPlacementMode_InstantUse, ePowerTargetingSide_Self);
        fresh.profiles[0].m_Powers = {fresh.powers.FlagToString(CPowerFactory::eCategory_PowerType, row.power)};
        CEventCounter<CTowerBoostFiredEvent> boosts(&fresh.events[0]);
        auto button = fresh.Button(row.power);

        CPowerButtonWorld::Click(*button);

        // The in-game screen fires the loadout's boost on the own side; the button fires nothing itself.
        EXPECT_TRUE(button->fired.empty()) << row.power;
        ASSERT_EQ(fresh.screen->fired.size(), 1u) << row.power;
        EXPECT_EQ(fresh.screen->fired[0].power, row.power);
        EXPECT_EQ(fresh.screen->fired[0].firingSide, 0);
        EXPECT_EQ(fresh.screen->fired[0].targetSide, 0);
        EXPECT_EQ(boosts.count, 1) << row.power;
        EXPECT_EQ(fresh.SentKinds(), row.sent) << row.power;
        EXPECT_EQ(fresh.player.TimesUsedBoosts, 1u) << row.power;
    }
}

TEST_F(PowerButtonTest, AQuibBoostLandsOnTheOpponentAndIsAnnounced)
{
    world.Define(kQuibBoost, ePowerCategory_Quib, ePowerPlacementMode_InstantUse, ePowerTargetingSide_Opponent);
    world.profiles[0].m_Powers = {"QuibPower_Boost"};
    CEventCounter<CQuibBoostFiredEvent> boosts(&world.events[1]);
    auto button = world.Button(kQuibBoost);

    CPowerButtonWorld::Click(*button);

    ASSERT_EQ(world.screen->fired.size(), 1u);
    EXPECT_EQ(world.screen->fired[0].firingSide, 0);
    EXPECT_EQ(world.screen->fired[0].targetSide, 1);
    EXPECT_EQ(world.screen->fired[0].position, CVec2(0.0f, 160.0f));
    EXPECT_EQ(boosts.count, 1);
    EXPECT_EQ(world.SentKinds(), std::vector<uint32_t>{eNET_OpponentActivatedQuibBoost});
}

TEST_F(PowerButtonTest, ATowerPowerFiresOnlyForAPlacedTowerOfItsType)
{
    const uint64_t powerTower = uint64_t{1} << 32;
    const uint64_t otherTower = uint64_t{1} << 3;
    struct SCase
    {
        const char* name;
        uint64_t type;
        bool placed;
        bool keepPlacing;
        bool fires;
        bool stillPlacing;
    };
    const SCase cases[] = {
        {"another type", otherTower, true, false, false, false},
        {"not placed", powerTower, false, false, false, false},
        {"placed, going on", powerTower, true, true, true, true},
        {"placed", powerTower, true, false, true, false},
    };
    for (const SCase& row : cases)
    {
        CPowerButtonWorld fresh;
        fresh.Define(kEcoBoost, ePowerCategory_Economy, ePowerPlacementMode_Tower, ePowerTargetingSide_Self);
        auto button = fresh.Button(kEcoBoost);

        // A drag off the button starts the placement inside the in-game screen.
        CPowerButtonWorld::Press(*button, BUTTON_MODE_DOWN);
        EXPECT_TRUE(button->IsPressed()) << row.name;
        CPowerButtonWorld::Press(*button, BUTTON_MODE_DRAGGED_OUT);
        ASSERT_TRUE(button->IsPlacing()) << row.name;
        auto* placement = dynamic_cast<CTowerPlacementScreen*>(fresh.screen->GetScreen("TowerPlacementScreen"));
        ASSERT_NE(placement, nullptr) << row.name;
        EXPECT_EQ(placement->GetData().side, 0) << row.name;
        EXPECT_FALSE(placement->GetData().followMouse) << row.name;
        EXPECT_EQ(fresh.player.m_uEnergy, 20u) << row.name;

        auto tower = Tower(0, row.type, CVec2(120.0f, 90.0f));
        placement->Finish(tower.get(), row.placed, row.keepPlacing);

        EXPECT_EQ(button->fired.size(), row.fires ? 1u : 0u) << row.name;
        EXPECT_EQ(button->IsPlacing(), row.stillPlacing) << row.name;
        EXPECT_EQ(tower->m_bMarkedForRemoval, row.fires) << row.name;
        EXPECT_EQ(tower->m_bHidden, row.fires) << row.name;
        EXPECT_EQ(fresh.player.m_uEnergy, row.fires ? 15u : 20u) << row.name;
        if (!row.fires)
            continue;
        EXPECT_EQ(button->fired[0].position, CVec2(120.0f, 90.0f)) << row.name;
        EXPECT_EQ(button->fired[0].targetSide, 0) << row.name;
        EXPECT_TRUE(button->fired[0].sendPlayedEvent) << row.name;
        ASSERT_EQ(button->reports.size(), 1u) << row.name;
        EXPECT_EQ(button->reports[0][3].second, "120") << row.name;
        EXPECT_EQ(button->reports[0][4].second, "90") << row.name;
    }
}

TEST_F(PowerButtonTest, AMouseClickPlacesWithTheTowerFollowingTheMouse)
{
    world.input.ResetMouse(0);
    world.Define(kEcoBoost, ePowerCategory_Economy, ePowerPlacementMode_Tower, ePowerTargetingSide_Self);
    auto button = world.Button(kEcoBoost);

    CPowerButtonWorld::Click(*button);
    CPowerButtonWorld::Click(*button);

    auto* placement = dynamic_cast<CTowerPlacementScreen*>(world.screen->GetScreen("TowerPlacementScreen"));
    ASSERT_NE(placement, nullptr);
    EXPECT_TRUE(placement->GetData().followMouse);
    // A second click while placing opens nothing more.
    int placements = 0;
    for (const CBaseScreen* child : world.screen->GetChildren())
        placements += child->GetName() == "TowerPlacementScreen" ? 1 : 0;
    EXPECT_EQ(placements, 1);
}

TEST_F(PowerButtonTest, ATargetPowerFiresAtThePickedTowerOfTheSideItAims)
{
    struct SCase
    {
        const char* name;
        uint32_t targeting;
        int pickSide;
        bool cancel;
    };
    const SCase cases[] = {
        {"opponent's tower", ePowerTargetingSide_Opponent, 1, false},
        {"own tower", ePowerTargetingSide_Self, 0, false},
        {"cancelled", ePowerTargetingSide_Opponent, 1, true},
    };
    for (const SCase& row : cases)
    {
        CPowerButtonWorld fresh;
        fresh.Define(kSabotageSlow, ePowerCategory_Sabotage, ePowerPlacementMode_TargetTower, row.targeting);
        auto button = fresh.Button(kSabotageSlow);
        auto* hud = new CGameHudScreen("GameHudScreen", fresh.bags[0].get());
        fresh.screens->Load(hud, nullptr, 0.0f, {});

        CPowerButtonWorld::Click(*button);

        ASSERT_TRUE(button->IsTargeting()) << row.name;
        auto* target = dynamic_cast<CTowerTargetScreen*>(hud->GetScreen("TowerTargetScreen"));
        ASSERT_NE(target, nullptr) << row.name;
        EXPECT_EQ(target->GetData().prompt, "Select tower\nto disable...") << row.name;
        EXPECT_EQ(target->GetData().sidePointers, fresh.bags[row.pickSide].get()) << row.name;

        auto tower = Tower(row.pickSide, 1, CVec2(50.0f, 60.0f));
        CEventManager::SendEvent(&fresh.events[row.pickSide], std::make_unique<CPickedTowerTargetEvent>(
                                                                  row.cancel ? nullptr : tower.get(), nullptr));

        EXPECT_FALSE(button->IsTargeting()) << row.name;
        if (row.cancel)
        {
            EXPECT_TRUE(button->fired.empty()) << row.name;
            EXPECT_EQ(fresh.player.m_uEnergy, 20u) << row.name;
            continue;
        }
        ASSERT_EQ(button->fired.size(), 1u) << row.name;
        EXPECT_EQ(button->fired[0].position, CVec2(50.0f, 60.0f)) << row.name;
        EXPECT_EQ(button->fired[0].targetSide, row.pickSide) << row.name;
        EXPECT_EQ(fresh.player.m_uEnergy, 15u) << row.name;

        // Once answered the button no longer listens.
        CEventManager::SendEvent(&fresh.events[row.pickSide],
                                 std::make_unique<CPickedTowerTargetEvent>(tower.get(), nullptr));
        EXPECT_EQ(button->fired.size(), 1u) << row.name;
    }
}

TEST_F(PowerButtonTest, ACardOrAnUnknownPlacementModeIsAssertedAndDoesNothing)
{
    struct SCase
    {
        uint32_t placement;
        const char* message;
    };
    const SCase cases[] = {
        {ePowerPlacementMode_Card, "Tried to use power card as power"},
        {9, "Invalid placement type for power"},
    };
    for (const SCase& row : cases)
    {
        CPowerButtonWorld fresh;
        fresh.Define(kSabotageSlow, ePowerCategory_Sabotage, row.placement, ePowerTargetingSide_Opponent);
        auto button = fresh.Button(kSabotageSlow);
        CCaptureLog log;

        CPowerButtonWorld::Click(*button);

        EXPECT_TRUE(log.HasLineContaining(row.message)) << row.message;
        EXPECT_TRUE(button->fired.empty()) << row.message;
        EXPECT_EQ(fresh.player.m_uEnergy, 20u) << row.message;
    }
}

TEST_F(PowerButtonTest, TheUseIsReportedWithItsFieldsInOrder)
{
    world.profiles[0].m_TimePlayed = 12.9;
    auto button = InstantButton();
    world.profiles[0].m_PowerTrackers[kSabotageSlow].uses = 1;

    CPowerButtonWorld::Click(*button);

    ASSERT_EQ(button->reports.size(), 1u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"start_game_timestamp", "2026-12-14 10:00:00"},
        {"powerup", "SabotagePower_Slow"},
        {"category", "Sabotage"},
        {"loc_x", "-1"},
        {"loc_y", "-1"},
        {"energy_cost", "5"},
        {"use_count", "2"},
        {"game_time", "12"},
    };
    EXPECT_EQ(button->reports[0], expected);
}

TEST_F(PowerButtonTest, TheReportReachesAnalyticsAsUsedPowerUp)
{
    CProfileAnalytics analytics;
    world.rules[0].GetInfo().PowerEnergyCost = 0;
    world.Define(kTowerBoost, ePowerCategory_Tower, ePowerPlacementMode_InstantUse, ePowerTargetingSide_Self);
    world.profiles[0].m_Powers = {"TowerPower_Boost"};
    CPowerButton button(&world.input, "Power_38", kTowerBoost, world.bags[0].get(), world.bags[1].get(),
                        "powers_button", false, false, false);

    CPowerButtonWorld::Click(button);

    const auto reports = analytics.Named("usedPowerUp");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].pairs.at("powerup"), "TowerPower_Boost");
    EXPECT_EQ(reports[0].pairs.at("category"), "Tower");
    EXPECT_EQ(reports[0].pairs.at("energy_cost"), "0");
    EXPECT_EQ(reports[0].pairs.at("use_count"), "1");
}

TEST_F(PowerButtonTest, LocksGreyAndDisableTheButtonUntilLifted)
{
    auto button = InstantButton();
    world.profiles[0].m_UIFeatureLocks[1] = 1;

    button->Process(SGameTime());
    CPowerButtonWorld::Click(*button);

    EXPECT_TRUE(button->IsDisabled());
    EXPECT_FLOAT_EQ(button->GetSaturation(), 0.0f);
    EXPECT_TRUE(button->fired.empty());

    world.profiles[0].m_UIFeatureLocks[1] = 0;
    button->Process(SGameTime());
    CPowerButtonWorld::Click(*button);

    EXPECT_FALSE(button->IsDisabled());
    EXPECT_FLOAT_EQ(button->GetSaturation(), 1.0f);
    EXPECT_EQ(button->fired.size(), 1u);
}

TEST_F(PowerButtonTest, TheBlankSlotIsDisabledForGood)
{
    world.Define(kBlank, ePowerCategory_Unknown, ePowerPlacementMode_InstantUse, ePowerTargetingSide_Self);
    auto button = world.Button(kBlank);

    button->Process(SGameTime());
    CPowerButtonWorld::Click(*button);

    EXPECT_TRUE(button->IsDisabledForGood());
    EXPECT_TRUE(button->IsDisabled());
    EXPECT_FALSE(button->GetFill()->m_bVisible);
    EXPECT_TRUE(button->fired.empty());
}

TEST_F(PowerButtonTest, RefreshShowsReadinessUsesAndAnUnaffordablePrice)
{
    auto button = InstantButton();
    EXPECT_EQ(button->GetSpriteName(), "powers_button");
    EXPECT_EQ(button->GetFillName(), CPowerButton::kGreenFill);
    EXPECT_TRUE(button->GetPriceDisplay()->m_bVisible);
    EXPECT_FALSE(button->IsPriceRed());

    // Cooling down: greyed with the red fill, and the bar follows the cooldown.
    world.profiles[0].m_PowerTrackers[kSabotageSlow].Use(true);
    world.profiles[0].m_PowerTrackers[kSabotageSlow].cooldownTime = 2.5f;
    button->Refresh();
    EXPECT_EQ(button->GetSpriteName(), "powers_button_greyed");
    EXPECT_EQ(button->GetFillName(), CPowerButton::kRedFill);
    EXPECT_EQ(button->GetUsesDisplay()->GetValue(), 2);
    EXPECT_FLOAT_EQ(button->GetFillFraction(), 0.25f);

    // Ready again, but the player cannot pay.
    world.profiles[0].m_PowerTrackers[kSabotageSlow].cooldownTime = 10.0f;
    world.player.m_uEnergy = 4;
    button->Refresh();
    EXPECT_EQ(button->GetSpriteName(), "powers_button");
    EXPECT_EQ(button->GetFillName(), CPowerButton::kGreenFill);
    EXPECT_TRUE(button->IsPriceRed());
}

TEST_F(PowerButtonTest, TheShortcutKeyClicksTheButton)
{
    auto button = InstantButton();
    button->SetShortcutKey('6');

    world.input.KeyPressed('5');
    button->Input(SGameTime());
    EXPECT_TRUE(button->fired.empty());

    world.input.KeyPressed('6');
    button->Input(SGameTime());
    EXPECT_EQ(button->fired.size(), 1u);
}

TEST_F(PowerButtonTest, InLiveReplayTheButtonLightsUpOnlyForItsSidesPlayOfItsPower)
{
    CEventManager replay;
    auto button = InstantButton();
    SSpriteInfo overlay;
    button->SetupLiveReplayMode(&overlay, &replay);
    EXPECT_FALSE(button->GetIcon()->m_bVisible);
    EXPECT_TRUE(button->GetOverlay()->m_bVisible);

    struct SCase
    {
        const char* name;
        uint64_t power;
        int firingSide;
        bool lit;
    };
    const SCase cases[] = {
        {"another power of its side", kEcoBoost, 0, false},
        {"its power from the other side", kSabotageSlow, 1, false},
        {"its power from its side", kSabotageSlow, 0, true},
    };
    for (const SCase& row : cases)
    {
        CEventManager::SendEvent(&replay, std::make_unique<CPowerDisplayEvent>(row.power, 1, row.firingSide));
        EXPECT_EQ(button->GetIcon()->m_bVisible, row.lit) << row.name;
        EXPECT_EQ(button->GetFill()->m_bVisible, row.lit) << row.name;
        EXPECT_EQ(button->GetUsesDisplay()->m_bVisible, row.lit) << row.name;
        EXPECT_EQ(button->GetOverlay()->m_bVisible, !row.lit) << row.name;
    }
}

TEST_F(PowerButtonTest, ThePowerCategoryIsTheDefinitions)
{
    world.Define(kQuibBoost, ePowerCategory_Quib, ePowerPlacementMode_InstantUse, ePowerTargetingSide_Opponent);
    EXPECT_EQ(world.Button(kQuibBoost)->GetPowerCategory(), ePowerCategory_Quib);

    world.bags[0]->m_pPowerFactory = nullptr;
    EXPECT_EQ(world.Button(kQuibBoost)->GetPowerCategory(), 0u);
    world.bags[0]->m_pPowerFactory = &world.powers;
}
