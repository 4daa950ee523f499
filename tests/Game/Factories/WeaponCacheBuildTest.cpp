// test-labels: threads
#include <algorithm>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "tests/Game/Factories/DefinitionWorld.h"

TEST(WeaponCacheBuildTest, ProjectileIdsStayUniqueWhenTwoThreadsBuildTasks)
{
    CProjectile::ResetProjIDs();
    std::vector<uint32_t> first(2000);
    std::vector<uint32_t> second(2000);
    std::thread builder(
        [&]
        {
            for (uint32_t& id : first)
                id = CProjectile::GenerateProjID();
        });
    for (uint32_t& id : second)
        id = CProjectile().GetProjectileId();
    builder.join();
    std::vector<uint32_t> all = first;
    all.insert(all.end(), second.begin(), second.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(all.front(), 1u);
    EXPECT_EQ(all.back(), 4000u);
}

TEST(WeaponCacheBuildTest, LoadingAMatchWaitsForTheCacheBuild)
{
    CDefinitionWorld world;
    for (const char* type : {"RodoDiridi", "TackTower"})
    {
        world.Write(std::string("Assets/JSON/WeaponDefinitions/") + type + "/" + type + ".weapon",
                    nlohmann::json{{"Type", type},
                                   {"TargetRange", 160},
                                   {"CooldownTime", 1},
                                   {"FireDelayTime", 0},
                                   {"Tasks",
                                    nlohmann::json::array({{{"Type", "Projectile"},
                                                            {"NumPersists", 1},
                                                            {"TerminateOnZeroPersists", true},
                                                            {"CollisionType", "Once"},
                                                            {"Tasks", nlohmann::json::array({{{"Type", "Damage"},
                                                                                              {"DamageType", "Piercing"},
                                                                                              {"Amount", 1}}})}}})}});
        nlohmann::json tower = CDefinitionWorld::Tower(type);
        tower["DefaultWeapons"] = nlohmann::json::array({std::string(type) + ".weapon"});
        world.Write(std::string("Assets/JSON/TowerDefinitions/") + type + ".tower", tower);
    }
    world.Write("Assets/JSON/TowerDefinitions/CacheList.json",
                nlohmann::json{{"Files", {"RodoDiridi.tower", "TackTower.tower"}}});
    world.towers.RebuildCache();
    world.towers.BeginASyncCacheBuild();
    world.pointers->Load();
    EXPECT_FALSE(world.towers.IsCacheThreadRunning());
    // The build warmed the base tree of each weapon.
    for (uint32_t type : {1u, 2u})
    {
        SWeaponInfo* info = world.weapons.GetWeaponInfo(uint64_t{1} << type, type);
        ASSERT_NE(info, nullptr) << type;
        EXPECT_NE(info->upgradedTrees[0][0], nullptr) << type;
    }
}
