#include "Game/Objects/Weapons/WeaponTasks/WeaponBurstFireTask.h"

#include <gtest/gtest.h>

#include "tests/Game/Objects/Weapons/WeaponTasks/FirePatternWorld.h"

namespace
{
using nlohmann::json;

class WeaponBurstFireTaskTest : public ::testing::Test
{
protected:
    WeaponBurstFireTaskTest() { world.weapon->m_MaxShots = 3; }

    // A burst task read from the given keys, fired by the tower's weapon. The tower's weapon fires
    // a marker per shot; the burst task itself is read as a second weapon type of the same tower,
    // so that its own firing is not counted.
    CWeaponBurstFireTask* Burst(const json& keys)
    {
        EXPECT_NE(world.Define(CFirePatternWorld::Weapon(CFirePatternWorld::Marker())), nullptr);
        json burst = {{"Type", "WeaponBurstFire"}};
        burst.update(keys);
        SWeaponInfo* info = world.DefineMore(CFirePatternWorld::Weapon(burst), "TestTower/RodoDiridi.weapon");
        EXPECT_NE(info, nullptr);
        if (info == nullptr || !info->taskTree->children.at(0)->task)
            return nullptr;
        tWeaponTaskPtr task = info->taskTree->children[0]->task->CloneInto(nullptr);
        task->m_pGameSystemPointers = &world.pointers;
        task->SetWeapon(world.weapon);
        task->SetUserTower(world.tower);
        auto* typed = static_cast<CWeaponBurstFireTask*>(task.get());
        world.tasks.Add(std::move(task));
        return typed;
    }
    // The projectiles the weapon fired; the burst task itself is not one.
    static size_t Shots(const CWeapon* weapon)
    {
        std::vector<CWeaponTask*> shots;
        weapon->GetTasks(0, shots);
        return shots.size();
    }

    CFirePatternWorld world;
};
} // namespace

TEST_F(WeaponBurstFireTaskTest, ABurstFiresAMultipleOfMaxShotsAndKeepsTheCount)
{
    const struct
    {
        double multiple;
        size_t shots;
    } cases[] = {{1.0, 3u}, {0.5, 1u}, {2.0, 6u}, {0.0, 0u}};
    size_t shotsSoFar = 0;
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.multiple);
        world.weapon->m_ShotsThisRound = 3; // the round's budget is already spent
        CWeaponBurstFireTask* burst = Burst({{"MaxShotsMult", test.multiple}});
        ASSERT_NE(burst, nullptr);
        burst->FireAt(nullptr, CVec2(), CVec2());
        const size_t before = shotsSoFar;
        EXPECT_EQ(Shots(world.weapon) - before, test.shots);
        shotsSoFar = Shots(world.weapon);
        EXPECT_EQ(world.weapon->m_ShotsThisRound, 3u);
        EXPECT_FALSE(burst->IsTerminated());
        burst->Process(CTowerTestWorld::Step());
        EXPECT_TRUE(burst->IsTerminated());
    }
}

TEST_F(WeaponBurstFireTaskTest, OnlyTowersThatPassTheFilterFireAndTheFilterIsLeftEmpty)
{
    CWeapon* other = CTowerTestWorld::EagerWeapon();
    other->m_MaxShots = 2;
    CBaseTower* tack = world.PlaceTower(CVec2(300.0f, 300.0f), {other});
    tack->m_TowerType = 4; // "TackTower"

    CWeaponBurstFireTask* burst =
        Burst({{"MaxShotsMult", 1}, {"TargetingFilter", {{"Include", {{"TowerType", "TackTower"}}}}}});
    ASSERT_NE(burst, nullptr);
    ASSERT_NE(world.DefineMore(CFirePatternWorld::Weapon(CFirePatternWorld::Marker()), "TackTower/TestWeapon.weapon"),
              nullptr);
    ASSERT_EQ(burst->m_TargetingFilter.GetTerms().size(), 1u);
    burst->FireAt(nullptr, CVec2(), CVec2());
    EXPECT_EQ(Shots(world.weapon), 0u);
    EXPECT_EQ(Shots(other), 2u);
    EXPECT_TRUE(world.towers.GetTowerFilter().GetTerms().empty());
}

TEST_F(WeaponBurstFireTaskTest, WithoutAWeaponNothingFiresAndTheTaskStillEnds)
{
    CWeaponBurstFireTask* burst = Burst({{"MaxShotsMult", 1}});
    ASSERT_NE(burst, nullptr);
    world.weapon->RemoveTask(burst);
    burst->SetWeapon(nullptr);
    burst->FireAt(nullptr, CVec2(), CVec2());
    EXPECT_EQ(Shots(world.weapon), 0u);
    burst->Process(CTowerTestWorld::Step());
    EXPECT_TRUE(burst->IsTerminated());
}
