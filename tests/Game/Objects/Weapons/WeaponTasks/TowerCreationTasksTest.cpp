#include <gtest/gtest.h>

#include "Game/Objects/Game/MatchSides.h"
#include "Game/Objects/Weapons/WeaponTasks/CreateTowerTask.h"
#include "Game/Objects/Weapons/WeaponTasks/SacrificeTask.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/TowerTaskWorld.h"

namespace
{
// Both sides of a match as far as a task asks: which one the local player plays.
class CFakeMatchSides : public IMatchSides
{
public:
    CGame* GetSideGame(int /*side*/) const override { return nullptr; }
    CGameSystemPointers* GetSidePointers(int /*side*/) const override { return nullptr; }
    int GetLocalSideIndex() const override { return m_Local; }

    int m_Local = 0;
};

class TowerCreationTasksTest : public ::testing::Test
{
protected:
    TowerCreationTasksTest()
    {
        world.DefineTower("TackTower");
        world.pointers.m_pMatchSides = &sides;
    }
    ~TowerCreationTasksTest() override { world.pointers.m_pMatchSides = nullptr; }

    // A tower on the map with one weapon of the given range, which fires the task.
    CBaseTower* Firing(const CVec2& position, float range = 50.0f)
    {
        CWeapon* weapon = CTowerTestWorld::EagerWeapon();
        weapon->m_TargetRange = range;
        weapon->m_pGameSystemPointers = &world.pointers;
        return world.PlaceTower(position, {weapon});
    }
    void Arm(CWeaponTask& task, CBaseTower* tower)
    {
        task.m_pGameSystemPointers = &world.pointers;
        task.SetWeapon(tower->m_WeaponSlots[0]->GetWeapon());
        task.SetUserTower(tower);
    }
    CCreateTowerTask CreateTask()
    {
        CCreateTowerTask task;
        task.m_TowerType = world.TowerType("TackTower");
        task.m_TowerColour = CRGBA(10, 20, 30, 255);
        return task;
    }
    // A sacrificing tower with 35 slots, each holding a weapon and switched on.
    CBaseTower* Altar(const CVec2& position)
    {
        CBaseTower* tower = Firing(position);
        for (size_t i = 1; i < 35; ++i)
        {
            auto* weapon = new CWeapon();
            weapon->m_pGameSystemPointers = &world.pointers;
            tower->m_WeaponSlots.push_back(std::make_unique<CWeaponSlot>(weapon));
            tower->m_WeaponSlots.back()->m_bEnabled = true;
            weapon->SetUserTower(tower, false);
        }
        return tower;
    }
    CBaseTower* Offering(const CVec2& position, const char* type, uint32_t spent)
    {
        CBaseTower* tower = world.PlaceTower(position, {});
        tower->m_TowerType = world.TowerType(type);
        tower->m_TotalSpend = spent;
        return tower;
    }

    CTowerTaskWorld world;
    CFakeMatchSides sides;
};
} // namespace

TEST_F(TowerCreationTasksTest, ACreatedTowerTakesItsIdFromTheFiringTowerAndIsPlacedAtTheOffset)
{
    CBaseTower* firing = Firing(CVec2(50.0f, 50.0f));
    firing->m_Id = 7;
    for (uint32_t n = 0; n < 2; ++n)
    {
        CCreateTowerTask task = CreateTask();
        Arm(task, firing);
        task.FireAt(nullptr, CVec2(50.0f, 50.0f), CVec2(5.0f, -2.0f));
        EXPECT_TRUE(task.IsTerminated()) << "without a lifetime it ends at once";
        CBaseTower* created = task.GetCreatedTower();
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->m_Id, CCreateTowerTask::kCreatedTowerIdBit | (7u << 12) | n)
            << "the id follows the firing tower, not the towers' counter";
        EXPECT_EQ(created->GetXY(), CVec2(55.0f, 48.0f));
        EXPECT_EQ(created->m_Colour.rgba, CRGBA(10, 20, 30, 255).rgba);
        EXPECT_FALSE(created->m_bCanUpgradeInMenu);
        EXPECT_TRUE(created->m_bCreatedByTask);
        EXPECT_EQ(created->m_pParentTower, nullptr);
        task.SetUserTower(nullptr);
    }
    EXPECT_EQ(world.towers.GetTowersBeingAutoPlaced().size(), 2u);
    world.towers.Process(CTowerTestWorld::Step());
    EXPECT_EQ(world.towers.GetTowers().size(), 3u) << "placed at the tower manager's next step";
}

TEST_F(TowerCreationTasksTest, ALifetimeRunsOnlyOnceRoundsHaveStarted)
{
    CBaseTower* firing = Firing(CVec2(50.0f, 50.0f));
    CCreateTowerTask task = CreateTask();
    task.m_bTimed = true;
    task.m_TowerLifetime = 1.0f;
    Arm(task, firing);
    task.FireAt(nullptr, CVec2(60.0f, 60.0f), CVec2());
    CBaseTower* created = task.GetCreatedTower();
    ASSERT_NE(created, nullptr);
    EXPECT_FALSE(task.IsTerminated());
    for (int i = 0; i < 120; ++i)
        task.Process(CTowerTestWorld::Step());
    EXPECT_FALSE(created->m_bMarkedForRemoval) << "no round has started";

    world.rounds.SetCurrentRound(1);
    for (int i = 0; i < 59; ++i)
        task.Process(CTowerTestWorld::Step());
    EXPECT_FALSE(created->m_bMarkedForRemoval);
    task.Process(CTowerTestWorld::Step());
    task.Process(CTowerTestWorld::Step());
    EXPECT_TRUE(created->m_bMarkedForRemoval);
    EXPECT_TRUE(task.IsTerminated());
    task.SetUserTower(nullptr);
}

TEST_F(TowerCreationTasksTest, AChildOfAGoingTowerIsNotCreated)
{
    CBaseTower* firing = Firing(CVec2(50.0f, 50.0f));
    firing->m_bMarkedForRemoval = true;
    CCreateTowerTask task = CreateTask();
    task.m_bHasParentTower = true;
    Arm(task, firing);
    task.FireAt(nullptr, CVec2(60.0f, 60.0f), CVec2());
    EXPECT_TRUE(task.IsTerminated());
    EXPECT_EQ(task.GetCreatedTower(), nullptr);
    EXPECT_TRUE(world.towers.GetTowersBeingAutoPlaced().empty());
    task.SetUserTower(nullptr);
}

TEST_F(TowerCreationTasksTest, SacrificeLevelsCountOnlyWhatExceedsEachThreshold)
{
    struct SCase
    {
        uint32_t total;
        uint32_t level;
    };
    const SCase cases[] = {{0, 0}, {1, 1}, {1500, 1}, {1501, 2}, {4000, 2}, {4001, 3}, {30000, 4}, {30001, 5}};
    for (const SCase& row : cases)
        EXPECT_EQ(CSacrificeTask::LevelOf(row.total), row.level) << row.total;
    EXPECT_EQ(CSacrificeTask::CategoryOf("MortarTower"), 0u);
    EXPECT_EQ(CSacrificeTask::CategoryOf("IceTower"), 1u);
    EXPECT_EQ(CSacrificeTask::CategoryOf("GlueGunner"), 2u);
    EXPECT_EQ(CSacrificeTask::CategoryOf("TackTower"), 3u);
    EXPECT_EQ(CSacrificeTask::CategoryOf("RazeviApprentice"), 4u);
}

TEST_F(TowerCreationTasksTest, AMortarOfFourThousandGivesLevelTwoAndOnlyTheLocalSideTakesTheTowers)
{
    for (const int local : {0, 1})
    {
        sides.m_Local = local;
        world.profile.m_PlayerIndex = 0;
        CBaseTower* altar = Altar(CVec2(100.0f, 100.0f));
        CBaseTower* mortar = Offering(CVec2(120.0f, 100.0f), "MortarTower", 4000);
        CBaseTower* taken = Offering(CVec2(80.0f, 100.0f), "IceTower", 100);
        taken->m_bIsAvailable = false;
        CBaseTower* far = Offering(CVec2(300.0f, 100.0f), "GlueGunner", 9000);

        CSacrificeTask task;
        Arm(task, altar);
        task.FireAt(nullptr, altar->GetXY(), CVec2());
        EXPECT_FALSE(altar->m_WeaponSlots[7]->m_bEnabled) << "every slot is off while it runs";
        EXPECT_EQ(task.m_SacrificedValue[0], 4000u);
        EXPECT_EQ(task.m_SacrificedValue[1], 0u) << "a tower already taken counts nothing";
        EXPECT_EQ(task.m_SacrificedValue[2], 0u) << "out of range";
        EXPECT_FALSE(mortar->m_bIsAvailable);
        EXPECT_EQ(mortar->m_bMarkedForRemoval, local == 0) << "local side " << local;
        EXPECT_FALSE(far->m_bMarkedForRemoval);

        // No animation: the slots come on at the first step.
        task.Process(CTowerTestWorld::Step());
        EXPECT_TRUE(task.IsTerminated());
        EXPECT_TRUE(altar->m_WeaponSlots[11]->m_bEnabled);
        EXPECT_TRUE(altar->m_WeaponSlots[7]->m_bEnabled);
        EXPECT_FALSE(altar->m_WeaponSlots[10]->m_bEnabled);
        EXPECT_EQ(altar->m_WeaponSlots[10]->GetWeapon(), nullptr) << "level slots left off lose their weapons";
        EXPECT_NE(altar->m_WeaponSlots[11]->GetWeapon(), nullptr);
        CWeapon* main = altar->m_WeaponSlots[7]->GetWeapon();
        ASSERT_NE(main, nullptr);
        ASSERT_EQ(main->m_FireCountModifiers.count(1), 1u);
        EXPECT_FLOAT_EQ(main->m_FireCountModifiers.at(1).m_FireCount.second, 2.0f);
        EXPECT_EQ(main->m_FireCountBonus, 2u);
        task.SetUserTower(nullptr);
        world.towers.Clear();
    }
}

TEST_F(TowerCreationTasksTest, ASacrificeWithoutAWeaponEndsAndChangesNothing)
{
    CBaseTower* mortar = Offering(CVec2(120.0f, 100.0f), "MortarTower", 4000);
    CSacrificeTask task;
    task.m_pGameSystemPointers = &world.pointers;
    task.FireAt(nullptr, CVec2(100.0f, 100.0f), CVec2());
    EXPECT_TRUE(task.IsTerminated());
    EXPECT_TRUE(mortar->m_bIsAvailable);
    EXPECT_FALSE(mortar->m_bMarkedForRemoval);
}
