#include "Game/Objects/Weapons/Weapon.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/GiveMoneyEvent.h"
#include "Game/Events/TowerAddedManualWeaponEvent.h"
#include "Game/Events/TowerUpgradedEvent.h"
#include "tests/Game/Objects/Towers/TowerTestWorld.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/EventRecorder.h"

namespace
{
class WeaponTest : public ::testing::Test
{
protected:
    // A weapon in the first slot of a placed tower.
    CWeapon* Arm(CWeapon* weapon)
    {
        tower = world.PlaceTower(CVec2(100.0f, 100.0f), {weapon});
        weapon->m_bSlotEnabled = true;
        return weapon;
    }
    // Steps the weapon and answers on which steps (counted from 1) it fired.
    std::vector<int> FiringSteps(CWeapon* weapon, int steps, float seconds = 1.0f / 60.0f)
    {
        std::vector<int> fired;
        for (int i = 1; i <= steps; ++i)
        {
            if (weapon->Process(CTowerTestWorld::Step(seconds)))
                fired.push_back(i);
        }
        return fired;
    }

    CTowerTestWorld world;
    CBaseTower* tower = nullptr;
};
} // namespace

// --- Ammunition and the shot budget ---

TEST_F(WeaponTest, ThreeRoundsOfAmmoGiveThreeShotsThenFiringFailsUntilTheReload)
{
    CWeapon* weapon = Arm(CTowerTestWorld::EagerWeapon());
    weapon->m_TotalAmmo = 3;
    weapon->m_RemainingAmmo = 3;
    weapon->m_bReloadOnRoundStart = true;

    // Idle, wind-up and fire, then cooldown back into wind-up: a shot every second step.
    EXPECT_EQ(FiringSteps(weapon, 12), (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(weapon->m_RemainingAmmo, 0);
    EXPECT_EQ(weapon->m_State, CWeapon::eState_Idle);
    EXPECT_FALSE(weapon->BeginFiring(nullptr));

    world.StartRound(40.0f);
    EXPECT_EQ(weapon->m_RemainingAmmo, 3);
    EXPECT_EQ(FiringSteps(weapon, 12).size(), 3u);
}

TEST_F(WeaponTest, ASpentWeaponSwitchesItsSlotOffOnlyWhenAskedTo)
{
    for (const bool disable : {false, true})
    {
        CTowerTestWorld side;
        CWeapon* weapon = CTowerTestWorld::EagerWeapon();
        CBaseTower* owner = side.PlaceTower(CVec2(0.0f, 0.0f), {weapon});
        weapon->m_TotalAmmo = 1;
        weapon->m_RemainingAmmo = 0;
        weapon->m_bDisableSlotWhenOutOfAmmo = disable;
        EXPECT_FALSE(weapon->BeginFiring(nullptr));
        EXPECT_EQ(owner->m_WeaponSlots[0]->m_bEnabled, !disable) << disable;
    }
}

TEST_F(WeaponTest, ATaskLimitOfZeroStopsEveryShotAndMinusOneNever)
{
    for (const int limit : {0, -1})
    {
        CTowerTestWorld side;
        CWeapon* weapon = CTowerTestWorld::EagerWeapon();
        side.PlaceTower(CVec2(0.0f, 0.0f), {weapon});
        weapon->m_TaskLimit = limit;
        weapon->Fire();
        weapon->Fire();
        EXPECT_EQ(weapon->m_ShotsThisRound, limit == 0 ? 0u : 2u) << limit;
    }
}

TEST_F(WeaponTest, MaxShotsEndsTheShotsOfARoundUntilTheBudgetIsReset)
{
    CWeapon* weapon = Arm(CTowerTestWorld::EagerWeapon());
    weapon->m_MaxShots = 2;
    weapon->m_bAllowFiringOnlyOnRoundStart = true;
    weapon->m_bSpreadCooldownOverRound = false;
    for (int i = 0; i < 4; ++i)
        weapon->Fire();
    EXPECT_EQ(weapon->m_ShotsThisRound, 2u);
    world.StartRound(30.0f);
    EXPECT_EQ(weapon->m_ShotsThisRound, 0u);
    weapon->Fire();
    EXPECT_EQ(weapon->m_ShotsThisRound, 1u);
}

TEST_F(WeaponTest, ABudgetOfFourShotsSpreadOverAFortySecondRoundCoolsDownTenSeconds)
{
    CWeapon* weapon = CTowerTestWorld::EagerWeapon();
    weapon->m_bAllowFiringOnlyOnRoundStart = true;
    weapon->m_MaxShots = 4;
    Arm(weapon);
    world.StartRound(40.0f);
    EXPECT_FLOAT_EQ(weapon->m_CooldownTime, 10.0f);
    EXPECT_EQ(weapon->m_TotalAmmo, -4);
    EXPECT_EQ(weapon->m_State, CWeapon::eState_Cooldown);
    EXPECT_FLOAT_EQ(weapon->m_Timer, 0.0f);

    // Two shots, then an upgrade to eight shots carries half of the budget over.
    weapon->Fire();
    weapon->Fire();
    weapon->m_MaxShots = 8;
    world.events.SendEvent(std::make_unique<CTowerUpgradedEvent>(tower, 0, false));
    EXPECT_EQ(weapon->m_ShotsThisRound, 4u);
    EXPECT_EQ(weapon->m_TotalAmmo, -8);
}

TEST_F(WeaponTest, ASpawnedTowerStartsItsBudgetOnCooldownMidRound)
{
    CWeapon* weapon = CTowerTestWorld::EagerWeapon();
    weapon->m_bAllowFiringOnlyOnRoundStart = true;
    weapon->m_MaxShots = 5;
    weapon->m_CooldownTime = 3.0f;
    // Placing the tower announces it; its weapon is already listening. Between rounds nothing
    // changes.
    CBaseTower* idle = world.MakeTower(CVec2(10.0f, 10.0f), {weapon});
    weapon->m_ShotsThisRound = 3;
    world.towers.Add(idle);
    EXPECT_EQ(weapon->m_ShotsThisRound, 3u);
    EXPECT_EQ(weapon->m_State, CWeapon::eState_Idle);

    CWeapon* other = CTowerTestWorld::EagerWeapon();
    other->m_bAllowFiringOnlyOnRoundStart = true;
    other->m_MaxShots = 5;
    world.rounds.SetRoundActive(true);
    CBaseTower* owner = world.MakeTower(CVec2(10.0f, 10.0f), {other});
    other->m_ShotsThisRound = 3;
    world.towers.Add(owner);
    EXPECT_EQ(other->m_ShotsThisRound, 0u);
    EXPECT_EQ(other->m_TotalAmmo, -5);
    EXPECT_FLOAT_EQ(other->m_CooldownTime, world.rounds.GetRoundDuration() / 5.0f);
    EXPECT_EQ(other->m_State, CWeapon::eState_Cooldown);
}

TEST_F(WeaponTest, AFirePeriodOfZeroIsRefusedWithALog)
{
    CWeapon weapon;
    CCaptureLog log;
    EXPECT_FALSE(weapon.AddFireCountModifier(0, CTowerStatModifier()));
    EXPECT_TRUE(weapon.m_FireCountModifiers.empty());
    EXPECT_TRUE(log.HasLineContaining("fire count period of 0"));
    EXPECT_TRUE(weapon.AddFireCountModifier(3, CTowerStatModifier()));
    std::string reason;
    EXPECT_TRUE(weapon.HasValidFiringPeriods(reason));
}

TEST_F(WeaponTest, ABudgetSpreadOverNoShotsIsNotValidAndLeavesTheCooldownFinite)
{
    CWeapon* weapon = CTowerTestWorld::EagerWeapon();
    weapon->m_bAllowFiringOnlyOnRoundStart = true;
    weapon->m_MaxShots = 0;
    weapon->m_CooldownTime = 2.0f;
    Arm(weapon);
    std::string reason;
    EXPECT_FALSE(weapon->HasValidFiringPeriods(reason));
    EXPECT_NE(reason.find("MaxShots"), std::string::npos);
    world.StartRound(40.0f);
    EXPECT_FLOAT_EQ(weapon->m_CooldownTime, 2.0f);
    world.events.SendEvent(std::make_unique<CTowerUpgradedEvent>(tower, 0, false));
    EXPECT_EQ(weapon->m_ShotsThisRound, 0u);
}

// --- The firing cycle ---

TEST_F(WeaponTest, WindUpAndCooldownFollowTheTowersModifiedTimes)
{
    CWeapon* weapon = Arm(CTowerTestWorld::EagerWeapon());
    weapon->m_FireDelayTime = 0.5f;
    weapon->m_CooldownTime = 1.0f;
    CTowerStatModifier faster;
    faster.m_FireDelay = {0.5f, 0.0f};
    tower->m_ModifierStack.AddModifier(faster, 1);
    // Step 1 begins firing; the quarter-second wind-up ends at step 3 of 0.125 s.
    EXPECT_EQ(FiringSteps(weapon, 3, 0.125f), (std::vector<int>{3}));
    EXPECT_EQ(weapon->m_State, CWeapon::eState_Cooldown);
    // One second of cooldown, then the next wind-up of a quarter second.
    EXPECT_EQ(FiringSteps(weapon, 10, 0.125f), (std::vector<int>{10}));
}

TEST_F(WeaponTest, OnlyACooldownRunningOnThroughTheStepReadsNoTarget)
{
    // The tower leaves the search out exactly when the step stays in cooldown: the answer must
    // agree with what the step then does, at the edge too (a timer one step short of the
    // cooldown, and a sum that rounds onto it).
    const float step = 1.0f / 60.0f;
    const struct
    {
        int32_t state;
        float cooldown;
        float timer;
        bool independent;
        uint32_t maxShots;
    } cases[] = {
        {CWeapon::eState_Cooldown, 1.0f, 0.0f, false, 0},
        {CWeapon::eState_Cooldown, 1.0f, 1.0f - step, false, 0},
        {CWeapon::eState_Cooldown, 1.0f, 1.0f - 2.0f * step, false, 0},
        {CWeapon::eState_Cooldown, 1.0f, std::nextafter(1.0f - step, 0.0f), false, 0},
        {CWeapon::eState_Cooldown, 0.05f, 0.05f - step, false, 0},
        {CWeapon::eState_Cooldown, 0.0f, 0.0f, false, 0},
        {CWeapon::eState_Cooldown, 1.0f, 0.0f, true, 0},
        {CWeapon::eState_Cooldown, 1.0f, 0.0f, false, 3},
        {CWeapon::eState_Firing, 1.0f, 0.0f, false, 0},
        {CWeapon::eState_Idle, 1.0f, 0.0f, false, 0},
    };
    CWeapon* weapon = Arm(CTowerTestWorld::EagerWeapon());
    CTowerStatModifier slower;
    slower.m_Cooldown = {1.25f, 0.0f};
    for (const bool modified : {false, true})
    {
        if (modified)
            tower->m_ModifierStack.AddModifier(slower, 1);
        for (const auto& c : cases)
        {
            weapon->m_State = c.state;
            weapon->m_CooldownTime = c.cooldown;
            weapon->m_Timer = c.timer;
            weapon->m_bTargetsIndependently = c.independent;
            weapon->m_MaxShots = c.maxShots;
            weapon->m_FireDelayTime = 1.0f;
            const bool reads = weapon->MayReadTarget(CTowerTestWorld::Step(step));
            weapon->Process(CTowerTestWorld::Step(step));
            const bool stayed = c.state == CWeapon::eState_Cooldown && weapon->m_State == CWeapon::eState_Cooldown;
            const bool plain = !c.independent && c.maxShots == 0;
            EXPECT_EQ(reads, !(plain && stayed)) << modified << " " << c.state << " " << c.cooldown << " " << c.timer;
        }
    }
    // Cases that stay in cooldown and cases that leave it are both covered (under the slower
    // tower's 1.25 s).
    weapon->m_bTargetsIndependently = false;
    weapon->m_MaxShots = 0;
    weapon->m_State = CWeapon::eState_Cooldown;
    weapon->m_CooldownTime = 1.0f;
    weapon->m_Timer = 1.0f;
    EXPECT_FALSE(weapon->MayReadTarget(CTowerTestWorld::Step(step)));
    weapon->m_Timer = 1.25f;
    EXPECT_TRUE(weapon->MayReadTarget(CTowerTestWorld::Step(step)));
}

TEST_F(WeaponTest, WithoutATargetAWeaponThatNeedsOneStaysIdle)
{
    CWeapon* weapon = Arm(CTowerTestWorld::EagerWeapon());
    weapon->m_bRequiresTargetToFire = true;
    EXPECT_TRUE(FiringSteps(weapon, 10).empty());
    EXPECT_EQ(weapon->m_State, CWeapon::eState_Idle);

    weapon->m_bCanFireWithNoTargetsAndRoundInProgress = true;
    EXPECT_TRUE(FiringSteps(weapon, 10).empty()) << "no round is in progress";
    world.rounds.SetRoundActive(true);
    EXPECT_FALSE(FiringSteps(weapon, 10).empty());
}

TEST_F(WeaponTest, ATargetMarkedForRemovalIsDropped)
{
    CWeapon* weapon = Arm(CTowerTestWorld::EagerWeapon());
    weapon->m_bRequiresTargetToFire = true;
    CQuib* quib = world.PlaceQuib(CVec2(110.0f, 100.0f), 5.0f);
    weapon->m_pTarget = quib;
    quib->m_bDeleted = true;
    EXPECT_FALSE(weapon->Process(CTowerTestWorld::Step()));
    EXPECT_EQ(weapon->m_pTarget, nullptr);
    EXPECT_EQ(weapon->m_State, CWeapon::eState_Idle);
}

TEST_F(WeaponTest, AnAbilityStandsStillBetweenRoundsExceptInASandbox)
{
    CWeapon* weapon = Arm(CTowerTestWorld::EagerWeapon());
    weapon->m_bManuallyFired = true;
    weapon->m_CooldownTime = 5.0f;
    weapon->EnterCooldown();
    weapon->Process(CTowerTestWorld::Step(1.0f));
    EXPECT_FLOAT_EQ(weapon->m_Timer, 0.0f);

    world.rules.GetInfo().SandboxGame = 1;
    weapon->Process(CTowerTestWorld::Step(1.0f));
    EXPECT_FLOAT_EQ(weapon->m_Timer, 1.0f);

    world.rules.GetInfo().SandboxGame = 0;
    world.rounds.SetRoundActive(true);
    weapon->Process(CTowerTestWorld::Step(1.0f));
    EXPECT_FLOAT_EQ(weapon->m_Timer, 2.0f);
    // Its cooldown ends in idle: abilities are fired by the player.
    weapon->Process(CTowerTestWorld::Step(3.0f));
    EXPECT_EQ(weapon->m_State, CWeapon::eState_Idle);
    EXPECT_TRUE(FiringSteps(weapon, 5).empty());
}

TEST_F(WeaponTest, ATargetModeTheWeaponIsDisabledOnKeepsItIdle)
{
    CWeapon* weapon = Arm(CTowerTestWorld::EagerWeapon());
    weapon->m_DisabledOnTargetModes = 64 | 128;
    tower->m_TargetMode = 128;
    EXPECT_TRUE(FiringSteps(weapon, 6).empty());
    tower->m_TargetMode = 1;
    EXPECT_FALSE(FiringSteps(weapon, 6).empty());
}

TEST_F(WeaponTest, AWeaponThatFiresOnRoundEndFiresEverySecondRoundStartOnly)
{
    CWeapon* weapon = Arm(CTowerTestWorld::EagerWeapon());
    weapon->m_bFiresOnRoundEnd = true;
    weapon->m_NumberOfRoundsBetweenShots = 2;
    std::vector<uint32_t> shotsAfterEachRound;
    for (int round = 1; round <= 4; ++round)
    {
        world.StartRound(10.0f);
        // In between, the steps never begin a wind-up.
        EXPECT_TRUE(FiringSteps(weapon, 30).empty());
        EXPECT_EQ(weapon->m_State, CWeapon::eState_Idle);
        shotsAfterEachRound.push_back(weapon->m_ShotsThisRound);
    }
    EXPECT_EQ(shotsAfterEachRound, (std::vector<uint32_t>{0, 1, 1, 2}));
}

TEST_F(WeaponTest, TheTowerTurnsToTheTargetUnlessTheWeaponAimsOnItsOwn)
{
    CWeapon* weapon = Arm(CTowerTestWorld::EagerWeapon());
    tower->m_bRotatesToTarget = true;
    weapon->m_pTarget = world.PlaceQuib(CVec2(150.0f, 100.0f), 5.0f);
    weapon->RotateToFaceTarget();
    EXPECT_FLOAT_EQ(tower->GetAngle(), 90.0f) << "to the right is a quarter turn from up";
    EXPECT_FLOAT_EQ(weapon->m_Direction.x, 50.0f);

    tower->SetAngle(0.0f);
    weapon->m_bTargetsIndependently = true;
    weapon->RotateToFaceTarget();
    EXPECT_FLOAT_EQ(tower->GetAngle(), 0.0f);
}

// --- Settings with more than one field ---

TEST_F(WeaponTest, ALaunchOffsetKeepsItsAngleInOneTurn)
{
    const struct
    {
        CVec2 offset;
        float angle;
    } cases[] = {{{0.0f, -10.0f}, 4.712389f}, {{-1.0f, 0.0f}, 3.1415927f}, {{3.0f, 3.0f}, 0.7853982f}};
    for (const auto& c : cases)
    {
        CWeapon weapon;
        weapon.SetLaunchOffset(c.offset);
        EXPECT_NEAR(weapon.m_LaunchAngle, c.angle, 1e-5f) << c.offset.x << ", " << c.offset.y;
    }
}

TEST_F(WeaponTest, OwnTargetModeCamoAndArcSettingsMarkTheirOverrides)
{
    CWeapon weapon;
    weapon.SetCanSelfTargetCamo(false);
    EXPECT_TRUE(weapon.m_bHasCamoOverride);
    EXPECT_FALSE(weapon.m_bCanSelfTargetCamo);
    weapon.SetSelfTargetMode(1);
    EXPECT_TRUE(weapon.m_bHasSelfTargetMode);
    weapon.SetTargetingArc(1.0f);
    EXPECT_FLOAT_EQ(weapon.m_TargetingArc, 0.5f);
}

TEST_F(WeaponTest, TasksSwitchedOffByIndexStayOffUntilSwitchedOn)
{
    CWeapon weapon;
    weapon.DisableTaskAtIndex(0);
    weapon.DisableTaskAtIndex(2);
    weapon.DisableTaskAtIndex(64);
    EXPECT_FALSE(weapon.m_SubtaskFilter.FilterIndex(0));
    EXPECT_TRUE(weapon.m_SubtaskFilter.FilterIndex(1));
    EXPECT_FALSE(weapon.m_SubtaskFilter.FilterIndex(2));
    weapon.EnableTaskAtIndex(2);
    EXPECT_TRUE(weapon.m_SubtaskFilter.FilterIndex(2));
    EXPECT_EQ(weapon.m_SubtaskFilter.GetTerms().size(), 1u);
}

// --- Money bank ---

TEST_F(WeaponTest, TheBankCapsItsFundsGrowsWithInterestAndPaysOutOnce)
{
    CWeapon* weapon = Arm(CTowerTestWorld::EagerWeapon());
    CEventRecorder<CGiveMoneyEvent> paid(&world.events);
    weapon->m_MaxMoney = 500;
    weapon->m_InterestMultiplier = 1.25f;
    weapon->AddFunds(450);
    weapon->AddFunds(100);
    EXPECT_EQ(weapon->m_BankedMoney, 500u);
    weapon->m_BankedMoney = 101;
    world.StartRound(10.0f);
    EXPECT_EQ(weapon->m_BankedMoney, 126u) << "101 × 1.25 truncated";

    weapon->GivePlayerBankedMoney();
    weapon->GivePlayerBankedMoney();
    ASSERT_EQ(paid.seen.size(), 1u);
    EXPECT_EQ(paid.seen[0].m_Amount, 126);
    EXPECT_EQ(weapon->m_BankedMoney, 0u);
}

// --- Abilities ---

TEST_F(WeaponTest, AnAbilityIsAnnouncedOnceAndNeverForATowerATaskMade)
{
    CEventRecorder<CTowerAddedManualWeaponEvent> added(&world.events);
    CWeapon* weapon = Arm(CTowerTestWorld::EagerWeapon());
    weapon->m_bManuallyFired = true;
    weapon->RegisterSpecialAbility();
    weapon->RegisterSpecialAbility();
    ASSERT_EQ(added.seen.size(), 1u);
    EXPECT_EQ(added.seen[0].m_pWeapon, weapon);

    CWeapon* other = CTowerTestWorld::EagerWeapon();
    other->m_bManuallyFired = true;
    CBaseTower* made = world.MakeTower(CVec2(0.0f, 0.0f), {other});
    made->m_bCreatedByTask = true;
    other->RegisterSpecialAbility();
    EXPECT_EQ(added.seen.size(), 1u);
    delete made;
}

// --- Copies ---

TEST_F(WeaponTest, ACopyKeepsTheSettingsButNotTheSlotSwitchTasksOrCounter)
{
    CWeapon* source = Arm(CTowerTestWorld::EagerWeapon());
    source->m_Type = 7;
    source->m_TotalAmmo = 5;
    source->m_RemainingAmmo = 2;
    source->m_CollectableCounter = 9;
    source->SetSelfTargetMode(8);
    source->DisableTaskAtIndex(1);
    source->AddFireCountModifier(3, CTowerStatModifier());
    source->m_State = CWeapon::eState_Firing;
    source->m_Timer = 0.25f;

    std::unique_ptr<CWeapon> copy(source->Clone());
    EXPECT_EQ(copy->m_Type, 7u);
    EXPECT_EQ(copy->m_TotalAmmo, 5);
    EXPECT_EQ(copy->m_RemainingAmmo, 2);
    EXPECT_EQ(copy->m_SelfTargetMode, 8u);
    EXPECT_TRUE(copy->m_bHasSelfTargetMode);
    EXPECT_FALSE(copy->m_SubtaskFilter.FilterIndex(1));
    EXPECT_EQ(copy->m_FireCountModifiers.count(3), 1u);
    EXPECT_EQ(copy->m_State, CWeapon::eState_Firing);
    EXPECT_FLOAT_EQ(copy->m_Timer, 0.25f);
    EXPECT_EQ(copy->GetUserTower(), tower);
    EXPECT_FALSE(copy->m_bSlotEnabled);
    EXPECT_EQ(copy->m_CollectableCounter, 0u);
    EXPECT_TRUE(copy->GetTasks().empty());
    EXPECT_FALSE(copy->IsSubscribed());
}

TEST_F(WeaponTest, ACopyOfAWeaponThatStartsOnCooldownIsOnCooldownWithItsTimerAtZero)
{
    CWeapon* source = Arm(CTowerTestWorld::EagerWeapon());
    source->m_bStartsOnCooldown = true;
    source->m_State = CWeapon::eState_Firing;
    source->m_Timer = 3.0f;
    std::unique_ptr<CWeapon> copy(source->Clone());
    EXPECT_EQ(copy->m_State, CWeapon::eState_Cooldown);
    EXPECT_FLOAT_EQ(copy->m_Timer, 0.0f);
}
