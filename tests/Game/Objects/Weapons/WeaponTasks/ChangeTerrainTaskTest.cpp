#include "Game/Objects/Weapons/WeaponTasks/ChangeTerrainTask.h"

#include <gtest/gtest.h>

#include "Game/Objects/Maps/Masks/AreaMapMaskModifier.h"
#include "Game/Objects/Maps/Masks/CircleMapMaskModifier.h"
#include "Game/Objects/Maps/Masks/MapMask.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/EffectsWorld.h"

namespace
{
constexpr uint32_t kChangeTerrainType = 19;
constexpr uint32_t kProjectileType = 0;

class ChangeTerrainTaskTest : public ::testing::Test
{
protected:
    ChangeTerrainTaskTest()
    {
        maker =
            world.Armed(CVec2(100.0f, 100.0f), world.Define({{"Type", "ChangeTerrain"},
                                                             {"Radius", 40},
                                                             {"Mask", "Water"},
                                                             {"Tasks",
                                                              {{{"Type", "Projectile"},
                                                                {"NumPersists", 1},
                                                                {"TerminateOnZeroPersists", true},
                                                                {"CollisionType", "Once"},
                                                                {"Movement", {{"Type", "Forward"}, {"Speed", 0}}}}}}}));
        terrain = static_cast<CChangeTerrainTask*>(world.Fire(maker, nullptr, CVec2(200.0f, 200.0f)).front());
    }
    const std::vector<CMapMaskModifier*>& OnMap() const { return world.map.GetMask()->GetModifiers(); }

    CEffectsWorld world;
    CBaseTower* maker = nullptr;
    CChangeTerrainTask* terrain = nullptr;
};
} // namespace

TEST_F(ChangeTerrainTaskTest, FiringLaysACircleOfItsTerrainOnTheMap)
{
    auto* circle = dynamic_cast<CCircleMapMaskModifier*>(terrain->GetModifier());
    ASSERT_NE(circle, nullptr);
    EXPECT_FLOAT_EQ(circle->m_Radius, 40.0f);
    EXPECT_EQ(circle->m_Value, 4u);
    EXPECT_FLOAT_EQ(circle->m_Position.x, 200.0f);
    EXPECT_EQ(OnMap(), std::vector<CMapMaskModifier*>{circle});
}

TEST_F(ChangeTerrainTaskTest, ATowerListedBeforeItsSpawnIsAnnouncedGetsTheChildrenAtItsPosition)
{
    CBaseTower* onTerrain = world.MakeTower(CVec2(210.0f, 190.0f), {});
    world.towers.AddOnTerrain(onTerrain, terrain->GetModifier());
    std::vector<CWeaponTask*> children = world.TasksOfType(kProjectileType);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_FLOAT_EQ(children[0]->GetXY().x, 210.0f);
    EXPECT_FLOAT_EQ(children[0]->GetXY().y, 190.0f);
}

TEST_F(ChangeTerrainTaskTest, ATowerListedOnlyAfterItsSpawnTriggersNothing)
{
    CBaseTower* late = world.PlaceTower(CVec2(210.0f, 190.0f), {});
    terrain->GetModifier()->m_PlacedTowers.push_back(late);
    EXPECT_TRUE(world.TasksOfType(kProjectileType).empty());
}

TEST_F(ChangeTerrainTaskTest, TheMakerIsUnavailableWhileATowerStandsOnTheTerrainAndAvailableAfter)
{
    CBaseTower* onTerrain = world.MakeTower(CVec2(210.0f, 190.0f), {});
    world.towers.AddOnTerrain(onTerrain, terrain->GetModifier());
    world.Steps(1);
    EXPECT_FALSE(maker->m_bIsAvailable);
    onTerrain->m_bMarkedForRemoval = true;
    world.towers.Process(CTowerTestWorld::Step());
    EXPECT_TRUE(terrain->GetModifier()->m_PlacedTowers.empty());
    world.Steps(1);
    EXPECT_TRUE(maker->m_bIsAvailable);
}

TEST_F(ChangeTerrainTaskTest, AMakerThatWasUnavailableStaysSoWhenTheTerrainEmpties)
{
    CEffectsWorld other;
    CBaseTower* busy =
        other.Armed(CVec2(), other.Define({{"Type", "ChangeTerrain"}, {"Area", {20, 30}}, {"Mask", "BlockTower"}}));
    busy->m_bIsAvailable = false;
    other.Fire(busy, nullptr, CVec2(50.0f, 50.0f));
    other.Steps(2);
    EXPECT_FALSE(busy->m_bIsAvailable);
}

TEST_F(ChangeTerrainTaskTest, RemovingTheMakerTakesTheTerrainOffAndTheTowersOnItWithIt)
{
    CBaseTower* onTerrain = world.MakeTower(CVec2(210.0f, 190.0f), {});
    world.towers.AddOnTerrain(onTerrain, terrain->GetModifier());
    const uint32_t standing = onTerrain->m_Id;
    world.Steps(1);
    maker->m_bMarkedForRemoval = true;
    world.towers.Process(CTowerTestWorld::Step());
    EXPECT_TRUE(terrain->IsTerminated());
    EXPECT_TRUE(OnMap().empty());
    world.towers.Process(CTowerTestWorld::Step());
    EXPECT_EQ(world.towers.GetTowerByID(standing), nullptr) << "the tower on the terrain went with the maker";
    world.Steps(1);
    EXPECT_TRUE(world.TasksOfType(kChangeTerrainType).empty());
}

TEST_F(ChangeTerrainTaskTest, ATaskDeletedWhileItsTerrainIsDownTakesItOff)
{
    ASSERT_EQ(OnMap().size(), 1u);
    world.tasks.Clear();
    EXPECT_TRUE(OnMap().empty());
}
