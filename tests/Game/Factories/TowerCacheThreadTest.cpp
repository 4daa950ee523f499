// test-labels: threads
#include <gtest/gtest.h>

#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/UpgradeFactory.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "tests/Game/Factories/DefinitionWorld.h"

namespace
{
// Every placeable type up to BombTower with weapons, an aircraft and upgrades on both paths.
class TowerCacheThreadTest : public ::testing::Test
{
protected:
    TowerCacheThreadTest()
    {
        world.Write("Assets/JSON/TowerDefinitions/AcePlane.tower",
                    nlohmann::json{{"IsAircraft", true},
                                   {"TypeName", "AcePlane"},
                                   {"TargetingMode", "First"},
                                   {"TargetIsWeaponOrigin", false},
                                   {"DefaultWeapons", nlohmann::json::array()},
                                   {"CanTargetCamo", false},
                                   {"RotatesToTarget", false}});
        nlohmann::json files = nlohmann::json::array({"AcePlane.tower"});
        for (const char* type :
             {"RodoDiridi", "TackTower", "SniperRazevi", "BoomerangThrower", "ZizivRazevi", "BombTower"})
        {
            world.WriteWeapon(type, "Gun.weapon");
            nlohmann::json tower = CDefinitionWorld::Tower(type);
            tower["DefaultWeapons"] = nlohmann::json::array({"Gun.weapon"});
            tower["AircraftList"] = nlohmann::json::array({"AcePlane.tower"});
            tower["Upgrades"] = CDefinitionWorld::Lists(
                {nlohmann::json::array({"A0", "A1", "A2", "A3"}), nlohmann::json::array({"B0", "B1", "B2", "B3"})});
            world.Write(std::string("Assets/JSON/TowerDefinitions/") + type + ".tower", tower);
            nlohmann::json upgrades = nlohmann::json::array();
            for (const char* name : {"A0", "A1", "A2", "A3", "B0", "B1", "B2", "B3"})
            {
                upgrades.push_back({{"Name", name},
                                    {"TowerUpgrade", {{"Replace", {{"TargetingMode", "Close"}}}}},
                                    {"WeaponUpgrade", {{"TaskUpgrade", nlohmann::json::array()}}}});
            }
            world.Write(std::string("Assets/JSON/UpgradeDefinitions/") + type + ".upgrades",
                        nlohmann::json{{"Upgrades", upgrades}});
            files.push_back(std::string(type) + ".tower");
        }
        world.Write("Assets/JSON/TowerDefinitions/CacheList.json", nlohmann::json{{"Files", files}});
        world.towers.RebuildCache();
    }

    CDefinitionWorld world;
};
} // namespace

TEST_F(TowerCacheThreadTest, StoppingWithoutABuildReturnsAndCanBeRepeated)
{
    world.towers.StopCacheThread();
    world.towers.StopCacheThread();
    EXPECT_FALSE(world.towers.IsCacheThreadRunning());
}

TEST_F(TowerCacheThreadTest, BuildRunsBesideASideBuiltFromTheSameDefinitions)
{
    world.towers.BeginASyncCacheBuild();
    // A second start while the first exists does nothing.
    world.towers.BeginASyncCacheBuild();

    // The main thread builds and upgrades towers of the same types meanwhile.
    for (unsigned int bit = 1; bit <= 6; ++bit)
    {
        STowerInfo* info = world.towers.GetTowerInfo(1ull << bit);
        ASSERT_NE(info, nullptr);
        std::unique_ptr<CBaseTower> tower(world.towers.Instantiate(info));
        for (uint32_t tier = 0; tier < 2; ++tier)
        {
            ASSERT_TRUE(world.towers.ApplyUpgrade(info, tower.get(), {0, tier}, 0, true));
            tower->IncrementUpgradeLevel(0);
        }
        EXPECT_EQ(tower->m_WeaponSlots[0]->GetWeapon()->m_TaskUpgradeCounts[0], 2u);
        EXPECT_TRUE(tower->m_WeaponSlots[0]->GetWeapon()->IsSubscribed());
        EXPECT_EQ(tower->GetGameSystemPointers(), world.pointers.get());
        for (CAircraft* aircraft : tower->m_Aircraft)
        {
            aircraft->SetUserTower(nullptr);
            delete aircraft;
        }
    }

    world.towers.WaitForCacheBuild();
    EXPECT_FALSE(world.towers.IsCacheThreadRunning());
    // The build's aircraft never reached the game's own aircraft manager: only the six above did.
    EXPECT_EQ(world.aircraft.GetTowersBeingPlaced().size(), 6u);
}

TEST_F(TowerCacheThreadTest, CloneWaitsForTheBuildAndStopIsSafeAfterIt)
{
    world.towers.BeginASyncCacheBuild();
    CGameSystemPointers side{IBasePointers()};
    std::unique_ptr<CTowerFactory> clone(world.towers.Clone(&side));
    EXPECT_FALSE(world.towers.IsCacheThreadRunning());
    EXPECT_EQ(clone->GetTowerInfo(2), world.towers.GetTowerInfo(2));
    world.towers.StopCacheThread();
    world.towers.StopCacheThread();
}

TEST_F(TowerCacheThreadTest, StopRequestEndsTheBuild)
{
    world.towers.BeginASyncCacheBuild();
    world.towers.StopCacheThread();
    EXPECT_FALSE(world.towers.IsCacheThreadRunning());
    // A stopped factory may start a build again; it stops before the first type.
    world.towers.BeginASyncCacheBuild();
    world.towers.WaitForCacheBuild();
}
