#include "Game/Objects/Towers/BaseTower.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "tests/Game/Objects/Towers/TowerTestWorld.h"

namespace
{
constexpr uint32_t kFirst = 1;
constexpr uint32_t kAny = 32;
constexpr uint32_t kManualActive = 64;
constexpr uint32_t kArc = 256;
constexpr uint32_t kNone = 512;
constexpr uint64_t kCamo = 1024;

// A weapon whose every step counts as reading its target, so its tower searches every step.
class CAlwaysSearchedWeapon final : public CWeapon
{
public:
    bool MayReadTarget(const SGameTime& /*time*/) const override { return true; }
};

class BaseTowerTest : public ::testing::Test
{
protected:
    // Steps the tower and answers the shot count of each weapon slot after every step.
    std::vector<std::vector<uint32_t>> ShotsPerStep(CBaseTower* tower, int steps)
    {
        std::vector<std::vector<uint32_t>> shots;
        for (int i = 0; i < steps; ++i)
        {
            tower->Process(CTowerTestWorld::Step());
            std::vector<uint32_t>& row = shots.emplace_back();
            for (const auto& slot : tower->m_WeaponSlots)
                row.push_back(slot->GetWeapon() != nullptr ? slot->GetWeapon()->m_ShotsThisRound : 0u);
        }
        return shots;
    }

    CTowerTestWorld world;
};
} // namespace

// --- Identity ---

TEST_F(BaseTowerTest, ASidesTowersTakeIdsOneTwoInTheOrderTheSideAddsThem)
{
    // Building a tower draws no id: towers built elsewhere (a cache warm-up, the other side) do
    // not move this side's numbering.
    CBaseTower elsewhere;
    auto* first = new CBaseTower();
    auto* second = new CBaseTower();
    auto* child = new CBaseTower();
    EXPECT_EQ(elsewhere.m_Id, 0u);
    EXPECT_EQ(first->m_Id, 0u);
    EXPECT_EQ(first->m_ModifierStack.GetUserTower(), first);

    // Added second first; a child without an id takes the next one with its parent.
    child->m_pParentTower = second;
    second->m_ChildTowers = {child};
    world.towers.Add(second);
    world.towers.Add(first);
    EXPECT_EQ(second->m_Id, 1u);
    EXPECT_EQ(child->m_Id, 2u);
    EXPECT_EQ(first->m_Id, 3u);
    EXPECT_EQ(world.towers.GetTowerByID(3), first);

    // An id a task gave stands.
    auto* derived = new CBaseTower();
    derived->m_Id = 0x80001000u;
    world.towers.Add(derived);
    EXPECT_EQ(derived->m_Id, 0x80001000u);
    EXPECT_EQ(world.towers.IssueTowerId(), 4u);

    // The next match numbers afresh.
    world.towers.Clear();
    EXPECT_EQ(world.towers.IssueTowerId(), 1u);
    delete child; // not placed on its own, so the manager never owned it
}

TEST_F(BaseTowerTest, TheRandomSequenceIsTheMinimalStandardGenerator)
{
    CBaseTower tower;
    tower.m_RandomSeed = 1;
    EXPECT_FLOAT_EQ(tower.NextRandom(), 48271.0f / 2147483648.0f);
    EXPECT_EQ(tower.m_RandomSeed, 48271u);
    tower.NextRandom();
    EXPECT_EQ(tower.m_RandomSeed, 182605794u) << "48271² mod (2³¹ − 1)";
}

// --- Slots ---

TEST_F(BaseTowerTest, SlotQueriesKnowOnlyTheTowersOwnSlots)
{
    CBaseTower* tower = world.PlaceTower(CVec2(0.0f, 0.0f), {CTowerTestWorld::EagerWeapon(), nullptr});
    CWeaponSlot foreign;
    CWeaponSlot* first = tower->m_WeaponSlots[0].get();
    CWeaponSlot* empty = tower->m_WeaponSlots[1].get();
    EXPECT_EQ(tower->GetIndexOfSlot(&foreign), 0xFFFFFFFFu);
    EXPECT_EQ(tower->GetIndexOfSlot(empty), 1u);
    EXPECT_EQ(tower->GetSlotByWeapon(first->GetWeapon()), first);
    EXPECT_TRUE(tower->HasWeaponSlot(first, -1));
    EXPECT_TRUE(tower->HasWeaponSlot(first, 0));
    EXPECT_FALSE(tower->HasWeaponSlot(first, 1));
    EXPECT_FALSE(tower->HasWeaponSlot(empty, -1)) << "no weapon to belong to the tower";
    EXPECT_FALSE(tower->HasWeaponSlot(nullptr, 0));
}

// --- Targets ---

TEST_F(BaseTowerTest, EachTargetModeFindsItsQuib)
{
    CQuib* near = world.PlaceQuib(CVec2(110.0f, 100.0f), 10.0f);
    CQuib* ahead = world.PlaceQuib(CVec2(140.0f, 100.0f), 50.0f);
    CQuib* leader = world.PlaceQuib(CVec2(400.0f, 300.0f), 90.0f);
    CWeapon* weapon = CTowerTestWorld::EagerWeapon();
    CBaseTower* tower = world.PlaceTower(CVec2(100.0f, 100.0f), {weapon});
    const struct
    {
        uint32_t mode;
        CQuib* expected;
    } cases[] = {{kFirst, ahead},         {2, near},     {4, near},        {16, near},      {kAny, leader},
                 {kManualActive, leader}, {128, leader}, {kNone, nullptr}, {1024, nullptr}, {kFirst | 2, nullptr}};
    for (const auto& c : cases)
    {
        tower->m_TargetMode = c.mode;
        EXPECT_EQ(tower->FindTarget(weapon, tower->GetXY(), 60.0f), c.expected) << c.mode;
    }
}

TEST_F(BaseTowerTest, AWeaponsOwnTargetModeOverridesATowerInNone)
{
    CQuib* ahead = world.PlaceQuib(CVec2(140.0f, 100.0f), 50.0f);
    world.PlaceQuib(CVec2(110.0f, 100.0f), 10.0f);
    CWeapon* weapon = CTowerTestWorld::EagerWeapon();
    CBaseTower* tower = world.PlaceTower(CVec2(100.0f, 100.0f), {weapon});
    tower->m_TargetMode = kNone;
    EXPECT_EQ(tower->FindTarget(weapon, tower->GetXY(), 60.0f), nullptr);
    weapon->SetSelfTargetMode(kFirst);
    EXPECT_EQ(tower->FindTarget(weapon, tower->GetXY(), 60.0f), ahead);
}

TEST_F(BaseTowerTest, TheArcRuleTakesTheQuibNearestTheFacingStrictlyInsideTheHalfAngle)
{
    // The tower faces right (angle 90); the weapon's half-angle is a quarter turn's half, π/4,
    // which a quib at (+50, +50) from the tower lies exactly on.
    const CVec2 centre(200.0f, 200.0f);
    const float quarterPi = std::atan2(1.0f, 1.0f);
    CWeapon* weapon = CTowerTestWorld::EagerWeapon();
    weapon->SetSelfTargetMode(kArc);
    weapon->SetTargetingArc(2.0f * quarterPi);
    CBaseTower* tower = world.PlaceTower(centre, {weapon});
    tower->SetAngle(90.0f);

    world.PlaceQuib(CVec2(250.0f, 250.0f), 1.0f);
    world.PlaceQuib(CVec2(140.0f, 200.0f), 1.0f); // behind the tower
    EXPECT_EQ(tower->FindTarget(weapon, centre, 80.0f), nullptr) << "exactly on the half-angle is outside";

    // Two quibs at one place have the same offset: the earlier in the range list wins.
    CQuib* a = world.PlaceQuib(CVec2(250.0f, 230.0f), 2.0f);
    CQuib* b = world.PlaceQuib(CVec2(250.0f, 230.0f), 3.0f);
    std::vector<CQuib*> inRange;
    world.quibs.GetQuibsInRange(inRange, centre, 80.0f);
    const auto first = std::find_if(inRange.begin(), inRange.end(), [a, b](CQuib* q) { return q == a || q == b; });
    ASSERT_NE(first, inRange.end());
    EXPECT_EQ(tower->FindTarget(weapon, centre, 80.0f), *first);

    CQuib* straightAhead = world.PlaceQuib(CVec2(260.0f, 201.0f), 4.0f);
    EXPECT_EQ(tower->FindTarget(weapon, centre, 80.0f), straightAhead);
    EXPECT_EQ(tower->FindTarget(weapon, centre, 30.0f), nullptr) << "the range still applies";
}

TEST_F(BaseTowerTest, ATowerStepGivesEachWeaponItsTargetWithinItsRange)
{
    CQuib* ahead = world.PlaceQuib(CVec2(140.0f, 100.0f), 50.0f);
    world.PlaceQuib(CVec2(400.0f, 100.0f), 90.0f);
    CWeapon* weapon = CTowerTestWorld::EagerWeapon();
    weapon->m_TargetRange = 60.0f;
    CBaseTower* tower = world.PlaceTower(CVec2(100.0f, 100.0f), {weapon});
    tower->m_TargetMode = kFirst;
    const CQuibTargetingFilter* ownFilter = world.quibs.m_pCurrentFilter;
    tower->Process(CTowerTestWorld::Step());
    EXPECT_EQ(weapon->m_pTarget, ahead);
    EXPECT_EQ(world.quibs.m_pCurrentFilter, ownFilter) << "the manager's own filter is back";
}

TEST_F(BaseTowerTest, LeavingOutTheSearchesOfACooldownChangesNoShotNorAnyTargetThatIsRead)
{
    // Two towers at one place, one of whose weapon is searched for every step: through targets
    // that come, go out of reach and come back, both fire at the same steps from the same states.
    // Only a plain weapon's cooldown goes without targets; one that aims by itself (its tower
    // turns to it) or has a shot budget (a burst fires it at its stored target) keeps them.
    const struct
    {
        bool independent;
        uint32_t maxShots;
        bool skips;
    } cases[] = {{false, 0, true}, {true, 0, false}, {false, 1000, false}};
    for (const auto& c : cases)
    {
        CTowerTestWorld side;
        auto setUp = [&c](CWeapon* weapon)
        {
            weapon->m_bRequiresTargetToFire = true;
            weapon->m_TargetRange = 60.0f;
            weapon->m_CooldownTime = 0.1f;
            weapon->m_FireDelayTime = 0.02f;
            weapon->m_bTargetsIndependently = c.independent;
            weapon->m_MaxShots = c.maxShots;
            return weapon;
        };
        CWeapon* plain = setUp(new CWeapon());
        CWeapon* searched = setUp(new CAlwaysSearchedWeapon());
        CBaseTower* first = side.PlaceTower(CVec2(100.0f, 100.0f), {plain});
        CBaseTower* second = side.PlaceTower(CVec2(100.0f, 100.0f), {searched});
        first->m_TargetMode = kFirst;
        second->m_TargetMode = kFirst;
        CQuib* near = side.PlaceQuib(CVec2(130.0f, 100.0f), 10.0f);
        CQuib* far = nullptr;
        int skipped = 0;
        for (int step = 0; step < 90; ++step)
        {
            // The target leaves, another comes in reach late in a cooldown, the first comes back.
            if (step == 25)
                near->SetXY(CVec2(300.0f, 100.0f));
            if (step == 40)
                far = side.PlaceQuib(CVec2(150.0f, 100.0f), 20.0f);
            if (step == 60)
                far->SetPopped(true);
            if (step == 70)
                near->SetXY(CVec2(120.0f, 100.0f));
            side.quibs.RebuildGrid();
            first->Process(CTowerTestWorld::Step());
            second->Process(CTowerTestWorld::Step());
            ASSERT_EQ(plain->m_State, searched->m_State) << step;
            ASSERT_EQ(plain->m_ShotsThisRound, searched->m_ShotsThisRound) << step;
            ASSERT_EQ(plain->m_Timer, searched->m_Timer) << step;
            if (plain->m_pTarget == nullptr && searched->m_pTarget != nullptr)
            {
                ++skipped;
                EXPECT_EQ(plain->m_State, CWeapon::eState_Cooldown) << step;
            }
            else
                EXPECT_EQ(plain->m_pTarget, searched->m_pTarget) << step;
        }
        EXPECT_GE(searched->m_ShotsThisRound, 5u);
        EXPECT_EQ(skipped > 0, c.skips) << c.independent << " " << c.maxShots;
    }
}

TEST_F(BaseTowerTest, CamouflagedQuibsAreLeftOutUnlessTheTowerOrWeaponSeesThem)
{
    world.PlaceQuib(CVec2(120.0f, 100.0f), 50.0f, kCamo);
    const struct
    {
        bool towerSees;
        int weaponOverride; // -1 none, else the weapon's own value
        bool targeted;
    } cases[] = {{false, -1, false}, {true, -1, true}, {true, 0, false}, {false, 1, true}};
    for (const auto& c : cases)
    {
        CWeapon* weapon = CTowerTestWorld::EagerWeapon();
        if (c.weaponOverride >= 0)
            weapon->SetCanSelfTargetCamo(c.weaponOverride == 1);
        CBaseTower* tower = world.PlaceTower(CVec2(100.0f, 100.0f), {weapon});
        tower->m_TargetMode = kFirst;
        tower->m_bCanTargetCamo = c.towerSees;
        tower->Process(CTowerTestWorld::Step());
        EXPECT_EQ(weapon->m_pTarget != nullptr, c.targeted) << c.towerSees << " " << c.weaponOverride;
    }
}

// --- Spotting ---

TEST_F(BaseTowerTest, ASpotterThatSeesCamoLiftsTheCamoRuleForItsOwnSearchOnly)
{
    CQuib* hidden = world.PlaceQuib(CVec2(300.0f, 300.0f), 50.0f, kCamo);
    CWeapon* weapon = CTowerTestWorld::EagerWeapon();
    weapon->m_TargetRange = 20.0f;
    weapon->m_bCanSpotFromOtherTowers = true;
    CBaseTower* tower = world.PlaceTower(CVec2(50.0f, 50.0f), {weapon});
    tower->m_TargetMode = kFirst;

    // A nearer spotter without camo detection lends its range but not its sight.
    CWeapon* blindGun = CTowerTestWorld::EagerWeapon();
    blindGun->m_TargetRange = 100.0f;
    CBaseTower* blind = world.PlaceTower(CVec2(280.0f, 280.0f), {blindGun});
    tower->Process(CTowerTestWorld::Step());
    EXPECT_EQ(weapon->m_pTarget, nullptr);

    CWeapon* seeingGun = CTowerTestWorld::EagerWeapon();
    seeingGun->m_TargetRange = 100.0f;
    CBaseTower* seeing = world.PlaceTower(CVec2(320.0f, 320.0f), {seeingGun});
    seeing->m_bCanTargetCamo = true;
    tower->Process(CTowerTestWorld::Step());
    EXPECT_EQ(weapon->m_pTarget, hidden);
    EXPECT_FALSE(tower->m_bCanTargetCamo) << "the loan ends with the weapon's step";
    EXPECT_EQ(tower->GetSpottingTower(), nullptr);
    EXPECT_NE(blind, nullptr);
}

TEST_F(BaseTowerTest, AfterASpottersLoanTheTowerKeepsItsOwnCamoSetting)
{
    // The weapon's own "no camo" wins over the tower's detection, so only the spotter can lift it.
    CQuib* hidden = world.PlaceQuib(CVec2(300.0f, 300.0f), 50.0f, kCamo);
    CWeapon* weapon = CTowerTestWorld::EagerWeapon();
    weapon->m_TargetRange = 20.0f;
    weapon->m_bCanSpotFromOtherTowers = true;
    weapon->SetCanSelfTargetCamo(false);
    CBaseTower* tower = world.PlaceTower(CVec2(50.0f, 50.0f), {weapon});
    tower->m_TargetMode = kFirst;
    tower->m_bCanTargetCamo = true;
    CWeapon* seeingGun = CTowerTestWorld::EagerWeapon();
    seeingGun->m_TargetRange = 100.0f;
    world.PlaceTower(CVec2(320.0f, 320.0f), {seeingGun})->m_bCanTargetCamo = true;

    tower->Process(CTowerTestWorld::Step());
    EXPECT_EQ(weapon->m_pTarget, hidden);
    EXPECT_TRUE(tower->m_bCanTargetCamo);
}

TEST_F(BaseTowerTest, SpottersThatAreOffMarkedOrUnwillingAreSkipped)
{
    CQuib* quib = world.PlaceQuib(CVec2(300.0f, 300.0f), 50.0f);
    CWeapon* weapon = CTowerTestWorld::EagerWeapon();
    weapon->m_TargetRange = 20.0f;
    weapon->m_bCanSpotFromOtherTowers = true;
    CBaseTower* tower = world.PlaceTower(CVec2(50.0f, 50.0f), {weapon});
    tower->m_TargetMode = kFirst;
    CWeapon* gun = CTowerTestWorld::EagerWeapon();
    gun->m_TargetRange = 100.0f;
    CBaseTower* spotter = world.PlaceTower(CVec2(300.0f, 280.0f), {gun});

    const struct
    {
        bool isEnabled;
        bool marked;
        bool canSpot;
        bool spots;
    } cases[] = {
        {true, false, true, true}, {false, false, true, false}, {true, true, true, false}, {true, false, false, false}};
    for (const auto& c : cases)
    {
        spotter->m_bIsEnabled = c.isEnabled;
        spotter->m_bMarkedForRemoval = c.marked;
        spotter->m_bCanSpotForTowers = c.canSpot;
        tower->ProcessWeapon(CTowerTestWorld::Step(), weapon);
        EXPECT_EQ(weapon->m_pTarget, c.spots ? quib : nullptr) << c.isEnabled << c.marked << c.canSpot;
    }
    spotter->m_bMarkedForRemoval = false;
}

TEST(BaseTowerSpotting, TheNearestSpotterSearchesFirstAndEqualDistancesGoInTheManagersOrder)
{
    // Two spotters that each see a quib of their own: the tower takes the quib of the one asked
    // first. "A" and "B" name the spotters; the first listed is added to the manager first.
    const struct
    {
        CVec2 a;
        CVec2 b;
        bool addAFirst;
        bool takesA;
    } cases[] = {
        {{150.0f, 50.0f}, {250.0f, 50.0f}, true, true},   // A nearer
        {{250.0f, 50.0f}, {150.0f, 50.0f}, true, false},  // B nearer, though added later
        {{150.0f, 50.0f}, {250.0f, 50.0f}, false, true},  // A nearer, though added later
        {{50.0f, 150.0f}, {150.0f, 50.0f}, true, true},   // equally far: the first added
        {{50.0f, 150.0f}, {150.0f, 50.0f}, false, false}, // equally far, B added first
    };
    for (const auto& c : cases)
    {
        CTowerTestWorld world;
        CQuib* nearA = world.PlaceQuib(c.a, 40.0f);
        CQuib* nearB = world.PlaceQuib(c.b, 60.0f);
        CWeapon* weapon = CTowerTestWorld::EagerWeapon();
        weapon->m_TargetRange = 20.0f;
        weapon->m_bCanSpotFromOtherTowers = true;
        CBaseTower* tower = world.PlaceTower(CVec2(50.0f, 50.0f), {weapon});
        tower->m_TargetMode = kFirst;
        auto placeSpotter = [&world](const CVec2& at)
        {
            CWeapon* gun = CTowerTestWorld::EagerWeapon();
            gun->m_TargetRange = 30.0f;
            world.PlaceTower(at, {gun});
        };
        placeSpotter(c.addAFirst ? c.a : c.b);
        placeSpotter(c.addAFirst ? c.b : c.a);

        // Asked twice: the second search reuses the order's room.
        for (int step = 0; step < 2; ++step)
        {
            tower->ProcessWeapon(CTowerTestWorld::Step(), weapon);
            EXPECT_EQ(weapon->m_pTarget, c.takesA ? nearA : nearB)
                << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y << " " << c.addAFirst << " " << step;
        }
        EXPECT_GE(world.towers.GetSpotterOrder().capacity(), world.towers.GetTowers().size())
            << "the order has room for every placed tower before any step";
    }
}

// --- Firing groups and shot counts ---

TEST_F(BaseTowerTest, AFiringGroupOfSlotsTwoAndFiveFiresTwoFiveTwo)
{
    std::vector<CWeapon*> weapons;
    for (int i = 0; i < 6; ++i)
        weapons.push_back(CTowerTestWorld::EagerWeapon());
    CBaseTower* tower = world.PlaceTower(CVec2(100.0f, 100.0f),
                                         {weapons[0], weapons[1], weapons[2], weapons[3], weapons[4], weapons[5]});
    tower->m_bFiresWeaponsInSequence = true;
    tower->m_FiringSequences = {{2, 5}};
    tower->m_FiringSequenceCounters = {0.0f};

    std::vector<int> order;
    std::vector<uint32_t> before(6, 0);
    for (int step = 0; step < 6; ++step)
    {
        tower->Process(CTowerTestWorld::Step());
        for (int i = 0; i < 6; ++i)
        {
            if (weapons[static_cast<size_t>(i)]->m_ShotsThisRound != before[static_cast<size_t>(i)])
                order.push_back(i);
            before[static_cast<size_t>(i)] = weapons[static_cast<size_t>(i)]->m_ShotsThisRound;
        }
    }
    EXPECT_EQ(order, (std::vector<int>{2, 5, 2}));
    EXPECT_EQ(tower->m_ShotCounter, 3u);
}

TEST_F(BaseTowerTest, ADisabledSlotOfAFiringGroupIsSkippedWithoutFiring)
{
    std::vector<CWeapon*> weapons;
    for (int i = 0; i < 6; ++i)
        weapons.push_back(CTowerTestWorld::EagerWeapon());
    CBaseTower* tower = world.PlaceTower(CVec2(100.0f, 100.0f),
                                         {weapons[0], weapons[1], weapons[2], weapons[3], weapons[4], weapons[5]});
    tower->m_bFiresWeaponsInSequence = true;
    tower->m_FiringSequences = {{2, 5}};
    tower->m_FiringSequenceCounters = {0.0f};
    tower->m_WeaponSlots[5]->m_bEnabled = false;
    for (int step = 0; step < 8; ++step)
        tower->Process(CTowerTestWorld::Step());
    EXPECT_EQ(weapons[5]->m_ShotsThisRound, 0u);
    EXPECT_GE(weapons[2]->m_ShotsThisRound, 2u);
    EXPECT_EQ(weapons[0]->m_ShotsThisRound, 0u) << "slots outside the groups only animate";
}

TEST_F(BaseTowerTest, EveryThirdShotFiresTheCounterSlotsAndTheCountRestarts)
{
    CWeapon* gun = CTowerTestWorld::EagerWeapon();
    CWeapon* bonus = CTowerTestWorld::EagerWeapon();
    CBaseTower* tower = world.PlaceTower(CVec2(100.0f, 100.0f), {gun, bonus});
    tower->m_WeaponSlots[1]->m_bEnabled = false; // fired only by the count
    tower->m_SlotsToFireEveryNShots = {1};
    tower->m_NumberOfShotsToFire = 3;
    // The gun fires on steps 2, 4 and 6; the third shot is counted in step 6.
    for (int step = 1; step <= 5; ++step)
        tower->Process(CTowerTestWorld::Step());
    EXPECT_EQ(bonus->m_ShotsThisRound, 0u);
    EXPECT_EQ(tower->m_ShotCounter, 2u);
    tower->Process(CTowerTestWorld::Step());
    EXPECT_EQ(bonus->m_ShotsThisRound, 1u);
    EXPECT_EQ(tower->m_ShotCounter, 0u);
    EXPECT_EQ(bonus->m_State, CWeapon::eState_Cooldown);
}

// --- Timers and removal ---

TEST_F(BaseTowerTest, ATimedTowerRunsOutOnlyWhilePlayed)
{
    CBaseTower* tower = world.PlaceTower(CVec2(0.0f, 0.0f), {});
    tower->m_bTimed = true;
    tower->m_RemainingTime = 1.0f;
    tower->Process(CTowerTestWorld::Step(2.0f));
    EXPECT_FALSE(tower->m_bMarkedForRemoval) << "between rounds";

    world.rules.GetInfo().SandboxGame = 1;
    tower->Process(CTowerTestWorld::Step(2.0f));
    EXPECT_TRUE(tower->m_bMarkedForRemoval);
    EXPECT_FALSE(tower->m_bSendRemovalToOpponent);
}

TEST_F(BaseTowerTest, ALifetimeAndFireOnceTowersMarkThemselvesForRemoval)
{
    CBaseTower* lived = world.PlaceTower(CVec2(0.0f, 0.0f), {});
    lived->m_Duration = 1.0f;
    lived->Process(CTowerTestWorld::Step(0.5f));
    EXPECT_FALSE(lived->m_bMarkedForRemoval);
    lived->Process(CTowerTestWorld::Step(0.5f));
    EXPECT_TRUE(lived->m_bMarkedForRemoval);

    CWeapon* weapon = CTowerTestWorld::EagerWeapon();
    CBaseTower* once = world.PlaceTower(CVec2(0.0f, 0.0f), {weapon});
    once->m_bFireWeaponAndDestroy = true;
    once->Process(CTowerTestWorld::Step());
    EXPECT_TRUE(once->m_bMarkedForRemoval);
    EXPECT_EQ(weapon->m_ShotsThisRound, 1u);
}

TEST_F(BaseTowerTest, ADisabledTowerDoesNothingInItsStep)
{
    CWeapon* weapon = CTowerTestWorld::EagerWeapon();
    CBaseTower* tower = world.PlaceTower(CVec2(0.0f, 0.0f), {weapon});
    tower->m_bIsEnabled = false;
    tower->m_Duration = 0.1f;
    for (int i = 0; i < 10; ++i)
        tower->Process(CTowerTestWorld::Step());
    EXPECT_FALSE(tower->m_bMarkedForRemoval);
    EXPECT_EQ(weapon->m_State, CWeapon::eState_Idle);
}

// --- Pops ---

TEST_F(BaseTowerTest, PopsClimbTheParentsAndTheFarewellFiresOnce)
{
    CBaseTower* grandparent = world.PlaceTower(CVec2(0.0f, 0.0f), {});
    CBaseTower* parent = world.PlaceTower(CVec2(0.0f, 0.0f), {});
    CWeapon* farewell = CTowerTestWorld::EagerWeapon();
    CBaseTower* child = world.PlaceTower(CVec2(0.0f, 0.0f), {farewell});
    parent->SetParentTower(grandparent);
    child->SetParentTower(parent);
    child->m_DestroyAfterPops = 10;
    child->m_SlotsToFireOnDestroyAfterPops = {0, 7, -1};
    child->IncPopCount(9);
    EXPECT_FALSE(child->m_bMarkedForRemoval);
    child->IncPopCount(3);
    EXPECT_TRUE(child->m_bMarkedForRemoval);
    EXPECT_EQ(farewell->m_ShotsThisRound, 1u);
    child->IncPopCount(1);
    EXPECT_EQ(farewell->m_ShotsThisRound, 1u);
    EXPECT_EQ(child->GetPopCount(), 13u);
    EXPECT_EQ(parent->GetPopCount(), 13u);
    EXPECT_EQ(grandparent->GetPopCount(), 13u);
}

TEST_F(BaseTowerTest, RemovingTheParentRemovesTheChild)
{
    CBaseTower* parent = world.PlaceTower(CVec2(0.0f, 0.0f), {});
    CBaseTower* child = world.PlaceTower(CVec2(0.0f, 0.0f), {});
    child->SetParentTower(parent);
    world.events.SendEvent(std::make_unique<CTowerRemovedEvent>(world.PlaceTower(CVec2(0.0f, 0.0f), {}), true));
    EXPECT_FALSE(child->m_bMarkedForRemoval);
    world.events.SendEvent(std::make_unique<CTowerRemovedEvent>(parent, true));
    EXPECT_TRUE(child->m_bMarkedForRemoval);
    EXPECT_EQ(child->m_pParentTower, nullptr);
}

// --- Manual target ---

TEST_F(BaseTowerTest, AManualTargetIsSentOnlyInManualActiveAndTheChangeWaitsForIt)
{
    std::vector<SOpponentTargetPositionChanged> sent;
    world.towers.m_SendTargetChange = [&sent](const SOpponentTargetPositionChanged& change) { sent.push_back(change); };
    CBaseTower* tower = world.PlaceTower(CVec2(100.0f, 100.0f), {});
    tower->m_TargetMode = 4;
    tower->SetManualTargetPosition(CVec2(150.0f, 120.0f), false);
    tower->NetworkTick();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(tower->m_bTargetPositionDirty);

    tower->m_TargetMode = kManualActive;
    tower->Process(CTowerTestWorld::Step());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].towerId, tower->m_Id);
    EXPECT_FLOAT_EQ(sent[0].position.x, 50.0f);
    EXPECT_FLOAT_EQ(sent[0].position.y, 20.0f);
    EXPECT_FALSE(tower->m_bTargetPositionDirty);
    world.towers.m_SendTargetChange = nullptr;
}

TEST_F(BaseTowerTest, ASilentManualTargetTurnsTheTowerButLeavesTheFlag)
{
    CBaseTower tower;
    tower.SetXY(CVec2(0.0f, 0.0f));
    tower.SetManualTargetPosition(CVec2(0.0f, 10.0f), true);
    EXPECT_FALSE(tower.m_bTargetPositionDirty);
    EXPECT_FLOAT_EQ(tower.GetAngle(), 180.0f) << "down the screen";
}

// --- Presentation ---

TEST_F(BaseTowerTest, HoverScalesTheSpriteAndRepeatingAStateChangesNothing)
{
    CBaseTower tower;
    tower.SetSprite(new CCompoundSprite(CVec2(0.0f, 0.0f), nullptr, nullptr));
    tower.SetHovered(true);
    tower.SetHovered(true);
    EXPECT_FLOAT_EQ(tower.GetSprite()->GetScale().x, 1.05f);
    tower.SetHovered(false);
    EXPECT_FLOAT_EQ(tower.GetSprite()->GetScale().x, 1.0f);
    EXPECT_FLOAT_EQ(tower.GetSprite()->GetScale().y, 1.0f);
}

TEST_F(BaseTowerTest, SwitchingHandTwiceRestoresTheSpriteAndFireOffset)
{
    CBaseTower tower;
    tower.m_bCanSwitchHand = true;
    tower.SetSprite(new CCompoundSprite(CVec2(0.0f, 0.0f), nullptr, nullptr));
    tower.m_FireOffset = CVec2(3.0f, -4.0f);
    tower.m_FireAngle = std::atan2(-4.0f, 3.0f) + 2.0f * 3.1415927f;
    const float angle = tower.m_FireAngle;
    tower.SwitchHand();
    EXPECT_FLOAT_EQ(tower.GetSprite()->GetScale().x, -1.0f);
    EXPECT_FLOAT_EQ(tower.m_FireOffset.x, -3.0f);
    EXPECT_TRUE(tower.m_bHandSwitched);
    tower.SwitchHand();
    EXPECT_FLOAT_EQ(tower.GetSprite()->GetScale().x, 1.0f);
    EXPECT_FLOAT_EQ(tower.m_FireOffset.x, 3.0f);
    EXPECT_NEAR(tower.m_FireAngle, angle, 1e-5f);
    EXPECT_FALSE(tower.m_bHandSwitched);
}

TEST_F(BaseTowerTest, TheLaunchPositionTurnsTheFireOffsetWithTheTower)
{
    CBaseTower tower;
    tower.SetXY(CVec2(100.0f, 100.0f));
    tower.m_FireOffset = CVec2(10.0f, 0.0f);
    tower.SetAngle(90.0f);
    const CVec2 launch = tower.GetLaunchPosition();
    EXPECT_NEAR(launch.x, 100.0f, 1e-4f);
    EXPECT_NEAR(launch.y, 110.0f, 1e-4f);
}

TEST_F(BaseTowerTest, TheShownRangeIsTheWidestEnabledShownWeaponOrTheDefaultCircle)
{
    CWeapon* shortGun = CTowerTestWorld::EagerWeapon();
    shortGun->m_TargetRange = 40.0f;
    CWeapon* longAbility = CTowerTestWorld::EagerWeapon();
    longAbility->m_TargetRange = 200.0f;
    longAbility->m_bManuallyFired = true;
    CWeapon* hidden = CTowerTestWorld::EagerWeapon();
    hidden->m_TargetRange = 150.0f;
    hidden->m_bShowRange = false;
    CWeapon* off = CTowerTestWorld::EagerWeapon();
    off->m_TargetRange = 120.0f;
    CBaseTower* tower = world.PlaceTower(CVec2(0.0f, 0.0f), {shortGun, longAbility, hidden, off});
    tower->m_WeaponSlots[3]->m_bEnabled = false;
    EXPECT_FLOAT_EQ(tower->GetDrawTargetRange(), 40.0f);
    tower->m_bUseDefaultRangeCircle = true;
    EXPECT_FLOAT_EQ(tower->GetDrawTargetRange(), 35.0f);
}

TEST_F(BaseTowerTest, ThePlacementRectangleIsCentredAndModified)
{
    CBaseTower tower;
    tower.SetXY(CVec2(50.0f, 60.0f));
    tower.m_PlacementW = 20.0f;
    tower.m_PlacementH = 10.0f;
    CTowerStatModifier wider;
    wider.m_PlacementWidth = {2.0f, 0.0f};
    tower.m_ModifierStack.AddModifier(wider, 0);
    const SRect rect = tower.GetPlacementRect();
    EXPECT_FLOAT_EQ(rect.width, 40.0f);
    EXPECT_FLOAT_EQ(rect.height, 20.0f) << "the one placement-size operation serves both sides";
    EXPECT_FLOAT_EQ(rect.x, 30.0f);
    EXPECT_FLOAT_EQ(rect.y, 50.0f);
}

TEST_F(BaseTowerTest, TheUpgradeLevelRisesOnlyOnPathsZeroAndOne)
{
    CBaseTower tower;
    tower.IncrementUpgradeLevel(0);
    tower.IncrementUpgradeLevel(1);
    tower.IncrementUpgradeLevel(1);
    tower.IncrementUpgradeLevel(2);
    EXPECT_EQ(tower.m_UpgradeLevels[0], 1u);
    EXPECT_EQ(tower.m_UpgradeLevels[1], 2u);
}

TEST_F(BaseTowerTest, APopMayFireAFarewellExactlyWhileOneIsDueOnTheWayUp)
{
    // Each row: the farewell count and removal mark of the tower and of its parent, whether the
    // parent is an aircraft, and whether a pop counted at the tower may fire.
    const struct
    {
        const char* name;
        int32_t towerPops;
        bool towerMarked;
        int32_t parentPops;
        bool parentMarked;
        bool parentIsAircraft;
        bool mayFire;
    } cases[] = {
        {"no farewell anywhere", -1, false, -1, false, false, false},
        {"a count of zero is none", 0, false, 0, false, false, false},
        {"the tower's own", 10, false, -1, false, false, true},
        {"the tower's own, already marked", 10, true, -1, false, false, false},
        {"the parent's", -1, false, 5, false, false, true},
        {"the parent's, already marked", -1, false, 5, true, false, false},
        {"an aircraft on the way hands pops on", -1, false, -1, false, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBaseTower* parent = world.PlaceTower(CVec2(0.0f, 0.0f), {});
        CBaseTower* tower = world.PlaceTower(CVec2(0.0f, 0.0f), {});
        tower->SetParentTower(parent);
        tower->m_DestroyAfterPops = c.towerPops;
        tower->m_bMarkedForRemoval = c.towerMarked;
        parent->m_DestroyAfterPops = c.parentPops;
        parent->m_bMarkedForRemoval = c.parentMarked;
        parent->m_bIsAircraft = c.parentIsAircraft;
        EXPECT_EQ(tower->MayFireOnPop(), c.mayFire);
        EXPECT_EQ(parent->MayFireOnPop(), c.parentIsAircraft || (c.parentPops > 0 && !c.parentMarked));
    }

    // Without a farewell due on the way, the pops it counts fire nothing and mark nothing.
    CWeapon* farewell = CTowerTestWorld::EagerWeapon();
    CBaseTower* quiet = world.PlaceTower(CVec2(0.0f, 0.0f), {farewell});
    quiet->m_SlotsToFireOnDestroyAfterPops = {0};
    ASSERT_FALSE(quiet->MayFireOnPop());
    quiet->IncPopCount(50);
    EXPECT_EQ(farewell->m_ShotsThisRound, 0u);
    EXPECT_FALSE(quiet->m_bMarkedForRemoval);
}
