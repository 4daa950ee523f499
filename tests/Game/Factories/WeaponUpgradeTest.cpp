#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Game/Factories/UpgradeFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/Weapons/WeaponTasks/ApplyDamageTask.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/WeaponTaskWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using json = nlohmann::json;

json SelectByLocation(const json& location)
{
    return {{"Operation", "SelectByLocation"}, {"Location", location}};
}
json SelectByType(const std::string& type)
{
    return {{"Operation", "SelectByType"}, {"Type", type}};
}
json Change(const std::string& operation, const json& keys)
{
    json element = keys;
    element["Operation"] = operation;
    return element;
}
JSONObject TaskPatch(const json& elements)
{
    JSONObject patch;
    patch["TaskUpgrade"] = CWeaponTaskWorld::List(elements);
    return patch;
}

class WeaponUpgradeTest : public ::testing::Test
{
protected:
    ~WeaponUpgradeTest() override { CLogging::DestroySingleton(); }

    // The damage amount of each damage task of one firing (children of projectiles included).
    std::vector<uint32_t> FiredAmounts()
    {
        std::vector<uint32_t> amounts;
        tWeaponTaskList fired = world.Fire();
        for (tWeaponTaskPtr& task : fired)
        {
            if (auto* damage = dynamic_cast<CApplyDamageTask*>(task.get()))
                amounts.push_back(damage->m_Amount);
            tWeaponTaskList children;
            world.factory->ConstructSubTasks(task.get(), children, nullptr);
            for (tWeaponTaskPtr& child : children)
            {
                if (auto* damage = dynamic_cast<CApplyDamageTask*>(child.get()))
                    amounts.push_back(damage->m_Amount);
            }
        }
        return amounts;
    }

    CWeaponTaskWorld world;
};
} // namespace

TEST_F(WeaponUpgradeTest, PatchesOfTheFirstPathApplyBeforeThoseOfTheSecond)
{
    SWeaponInfo* info = world.Define(CWeaponTaskWorld::Weapon({CWeaponTaskWorld::Damage(1)}));
    ASSERT_NE(info, nullptr);
    // The second path's patch is applied to the weapon first; the tree still takes path one first.
    world.factory->ApplyUpgrade(world.weapon, TaskPatch({SelectByLocation({0}), Change("Adjust", {{"Amount", 2}})}), 1);
    world.factory->ApplyUpgrade(world.weapon, TaskPatch({SelectByType("Damage"), Change("Replace", {{"Amount", 5}})}),
                                0);
    EXPECT_EQ(world.weapon->m_TaskUpgradeCounts[0], 1u);
    EXPECT_EQ(world.weapon->m_TaskUpgradeCounts[1], 1u);
    EXPECT_EQ(FiredAmounts(), std::vector<uint32_t>{7}) << "replace to 5, then add 2";

    struct SCase
    {
        uint32_t a;
        uint32_t b;
        uint32_t amount;
    };
    const SCase cases[] = {{0, 0, 1}, {1, 0, 5}, {0, 1, 3}, {1, 1, 7}};
    for (const SCase& test : cases)
    {
        world.weapon->m_TaskUpgradeCounts[0] = test.a;
        world.weapon->m_TaskUpgradeCounts[1] = test.b;
        EXPECT_EQ(FiredAmounts(), std::vector<uint32_t>{test.amount}) << test.a << ", " << test.b;
    }
    EXPECT_EQ(static_cast<CApplyDamageTask&>(*info->taskTree->children[0]->task).m_Amount, 1u)
        << "the definition's own tree is never patched";
}

TEST_F(WeaponUpgradeTest, ALaterWeaponOfTheDefinitionReachesTheSameRecordedPatches)
{
    SWeaponInfo* info = world.Define(CWeaponTaskWorld::Weapon({CWeaponTaskWorld::Damage(1)}));
    ASSERT_NE(info, nullptr);
    const JSONObject first = TaskPatch({SelectByLocation({0}), Change("Adjust", {{"Amount", 1}})});
    const JSONObject other = TaskPatch({SelectByLocation({0}), Change("Adjust", {{"Amount", 100}})});
    world.factory->ApplyUpgrade(world.weapon, first, 0);
    std::unique_ptr<CWeapon> second(world.weapon->Clone());
    second->m_TaskUpgradeCounts[0] = 0;
    world.factory->ApplyUpgrade(second.get(), other, 0);
    ASSERT_EQ(info->taskUpgrades[0].size(), 1u) << "the first weapon to reach a count records its patch";
    EXPECT_EQ(FiredAmounts(), std::vector<uint32_t>{2});
}

TEST_F(WeaponUpgradeTest, AFifthPatchOnAPathIsRefusedAndTheCacheStaysInBounds)
{
    SWeaponInfo* info = world.Define(CWeaponTaskWorld::Weapon({CWeaponTaskWorld::Damage(1)}));
    ASSERT_NE(info, nullptr);
    CCaptureLog log;
    const JSONObject patch = TaskPatch({SelectByLocation({0}), Change("Adjust", {{"Amount", 1}})});
    for (int i = 0; i < 4; ++i)
        world.factory->ApplyUpgrade(world.weapon, patch, 0);
    EXPECT_FALSE(log.HasLineContaining("Too many upgrades"));
    world.factory->ApplyUpgrade(world.weapon, patch, 0);
    EXPECT_TRUE(log.HasLineContaining("Too many upgrades"));
    EXPECT_EQ(world.weapon->m_TaskUpgradeCounts[0], 4u);
    EXPECT_EQ(info->taskUpgrades[0].size(), 4u);
    EXPECT_EQ(FiredAmounts(), std::vector<uint32_t>{5});
    EXPECT_NE(info->upgradedTrees[4][0], nullptr);
}

TEST_F(WeaponUpgradeTest, MalformedTaskPatchesAreRefusedWhenTheUpgradeFileIsRead)
{
    struct SCase
    {
        const char* what;
        json taskUpgrade;
    };
    const SCase cases[] = {
        {"not an array", {{"Operation", "Adjust"}}},
        {"an element that is not an object", json::array({1})},
        {"no operation", json::array({{{"Location", {0}}}})},
        {"an unknown operation", json::array({{{"Operation", "Swap"}}})},
        {"a location select without a location", json::array({{{"Operation", "SelectByLocation"}}})},
        {"a negative index", json::array({SelectByLocation({0, -1})})},
        {"a real index", json::array({SelectByLocation({0.5})})},
        {"a type select without a name", json::array({{{"Operation", "SelectByType"}, {"Type", 2}}})},
        {"a one-number minimum", json::array({{{"Operation", "Adjust"}, {"RequiresMinUpgradeCounters", {1}}}})},
    };
    for (const SCase& test : cases)
    {
        CCaptureLog log;
        json badEntry = json::object();
        badEntry["Name"] = "Bad";
        badEntry["WeaponUpgrade"] = json::object();
        badEntry["WeaponUpgrade"]["TaskUpgrade"] = test.taskUpgrade;
        badEntry["WeaponUpgrade"]["Adjust"] = {{"CooldownTime", 1}};
        json goodPatch = json::object();
        goodPatch["TaskUpgrade"] = json::array({SelectByLocation({0})});
        json goodEntry = json::object();
        goodEntry["Name"] = "Good";
        goodEntry["WeaponUpgrades"] = json::array({goodPatch});
        json file = json::object();
        file["Upgrades"] = json::array({badEntry, goodEntry});
        CUpgradeFactory upgrades;
        std::unique_ptr<tUpgradeMap> map(upgrades.Create(file.get<JSONObject>()));
        ASSERT_NE(map, nullptr) << test.what;
        const SUpgradeInfo& bad = map->at("Bad");
        EXPECT_EQ(bad.WeaponUpgrade.count("TaskUpgrade"), 0u) << test.what;
        EXPECT_EQ(bad.WeaponUpgrade.count("Adjust"), 1u) << test.what << ": the rest of the upgrade stays";
        EXPECT_TRUE(log.HasLineContaining("Upgrade \"Bad\": task patches refused")) << test.what;
        EXPECT_EQ(map->at("Good").WeaponUpgrades.at(0).count("TaskUpgrade"), 1u) << test.what;
    }
}

TEST_F(WeaponUpgradeTest, APatchNamingALocationTheWeaponLacksIsRefusedWhenApplied)
{
    SWeaponInfo* info = world.Define(CWeaponTaskWorld::Weapon({CWeaponTaskWorld::Damage(1)}));
    ASSERT_NE(info, nullptr);
    CCaptureLog log;
    world.factory->ApplyUpgrade(world.weapon, TaskPatch({SelectByLocation({0, 3}), Change("Adjust", {{"Amount", 1}})}),
                                0);
    EXPECT_TRUE(log.HasLineContaining("task patches refused"));
    EXPECT_EQ(world.weapon->m_TaskUpgradeCounts[0], 0u);
    EXPECT_TRUE(info->taskUpgrades[0].empty());
    EXPECT_EQ(FiredAmounts(), std::vector<uint32_t>{1}) << "the weapon fires as before";
}

TEST_F(WeaponUpgradeTest, TaskPatchesFollowTheirSelectionRules)
{
    const json tasks = {CWeaponTaskWorld::Projectile(1, {CWeaponTaskWorld::Damage(1), CWeaponTaskWorld::Damage(2)}),
                        CWeaponTaskWorld::Damage(3)};
    struct SCase
    {
        const char* what;
        json patches;
        std::vector<uint32_t> amounts;
    };
    const SCase cases[] = {
        {"by type: the first damage task depth first",
         {SelectByType("Damage"), Change("Replace", {{"Amount", 5}})},
         {3, 5, 2}},
        {"the selection holds for the following elements",
         {SelectByLocation({1}), Change("Adjust", {{"Amount", 1}}), Change("Adjust", {{"Amount", 1}})},
         {5, 1, 2}},
        {"a change before any selection does nothing", {Change("Replace", {{"Amount", 9}})}, {3, 1, 2}},
        {"a type that is not in the tree selects nothing",
         {SelectByType("Effect"), Change("Replace", {{"Amount", 9}})},
         {3, 1, 2}},
        {"both change operations at once do nothing",
         {SelectByLocation({1}), {{"Operation", json::array({"Adjust", "Replace"})}, {"Amount", 9}}},
         {3, 1, 2}},
        {"an element needing more patches than the tree has is skipped",
         {SelectByLocation({1}), Change("Replace", {{"Amount", 9}, {"RequiresMinUpgradeCounters", {2, 0}}})},
         {3, 1, 2}},
        {"a mistyped key stops that element only",
         {SelectByLocation({0, 1}), Change("Replace", {{"Amount", "lots"}}), Change("Adjust", {{"Amount", 4}})},
         {3, 1, 6}},
    };
    for (const SCase& test : cases)
    {
        CWeaponTaskWorld fresh;
        ASSERT_NE(fresh.Define(CWeaponTaskWorld::Weapon(tasks)), nullptr) << test.what;
        CCaptureLog log;
        fresh.factory->ApplyUpgrade(fresh.weapon, TaskPatch(test.patches), 0);
        ASSERT_EQ(fresh.weapon->m_TaskUpgradeCounts[0], 1u) << test.what;
        // The top-level damage task first, then the projectile's children.
        std::vector<uint32_t> amounts;
        tWeaponTaskList fired = fresh.Fire();
        ASSERT_EQ(fired.size(), 2u) << test.what;
        amounts.push_back(static_cast<CApplyDamageTask&>(*fired[1]).m_Amount);
        tWeaponTaskList children;
        fresh.factory->ConstructSubTasks(fired[0].get(), children, nullptr);
        for (tWeaponTaskPtr& child : children)
            amounts.push_back(static_cast<CApplyDamageTask&>(*child).m_Amount);
        EXPECT_EQ(amounts, test.amounts) << test.what;
    }
}

TEST_F(WeaponUpgradeTest, ASelectionDoesNotCarryOverToTheNextUpgrade)
{
    ASSERT_NE(world.Define(CWeaponTaskWorld::Weapon({CWeaponTaskWorld::Damage(1), CWeaponTaskWorld::Damage(2)})),
              nullptr);
    world.factory->ApplyUpgrade(world.weapon, TaskPatch({SelectByLocation({1})}), 0);
    world.factory->ApplyUpgrade(world.weapon, TaskPatch({Change("Replace", {{"Amount", 9}})}), 0);
    EXPECT_EQ(FiredAmounts(), (std::vector<uint32_t>{1, 2}));
}

TEST_F(WeaponUpgradeTest, WeaponKeysAreReplacedOrAdjustedAtOnce)
{
    struct SCase
    {
        const char* what;
        json patch;
        float range;
        float cooldown;
        float fireDelay;
        int32_t ammo;
    };
    // The definition: range 160 (100 on the map), cooldown 1, wind-up 0.5, unlimited ammunition.
    const SCase cases[] = {
        {"an adjusted range is a distance of the file", {{"Adjust", {{"TargetRange", 16}}}}, 110.0f, 1.0f, 0.5f, -1},
        {"a replacing range is taken as it stands", {{"Replace", {{"TargetRange", 100}}}}, 100.0f, 1.0f, 0.5f, -1},
        {"multipliers adjust through 1",
         {{"Adjust", {{"CooldownTimeMultiplier", -0.2}, {"FireDelayTimeMultiplier", -0.2}}}},
         100.0f,
         0.8f,
         0.4f,
         -1},
        {"a replacing multiplier is the factor",
         {{"Replace", {{"CooldownTimeMultiplier", 0.75}}}},
         100.0f,
         0.75f,
         0.5f,
         -1},
        {"a time and its multiplier",
         {{"Adjust", {{"CooldownTime", 1.0}, {"CooldownTimeMultiplier", 0.25}}}},
         100.0f,
         2.5f,
         0.5f,
         -1},
        {"replace and adjust together",
         {{"Replace", {{"TotalAmmo", 10}}}, {"Adjust", {{"TotalAmmo", 5}}}},
         100.0f,
         1.0f,
         0.5f,
         15},
        {"levels the tower lacks apply nothing",
         {{"RequiresMinUpgradeCounters", {0, 1}}, {"Adjust", {{"TargetRange", 16}}}},
         100.0f,
         1.0f,
         0.5f,
         -1},
        {"a mistyped key stops the rest",
         {{"Adjust", {{"CooldownTime", 1.0}, {"TotalAmmo", "many"}, {"TargetRange", 16}}}},
         110.0f,
         2.0f,
         0.5f,
         -1},
        {"only task patches change no value", {{"TaskUpgrade", json::array()}}, 100.0f, 1.0f, 0.5f, -1},
    };
    for (const SCase& test : cases)
    {
        CWeaponTaskWorld fresh;
        json definition = CWeaponTaskWorld::Weapon(json::array());
        definition["FireDelayTime"] = 0.5;
        SWeaponInfo* info = fresh.Define(definition);
        ASSERT_NE(info, nullptr) << test.what;
        std::unique_ptr<CWeapon> weapon(fresh.factory->Instantiate(info));
        weapon->SetUserTower(&fresh.tower, false);
        fresh.factory->ApplyUpgrade(weapon.get(), test.patch.get<JSONObject>(), 0);
        EXPECT_FLOAT_EQ(weapon->m_TargetRange, test.range) << test.what;
        EXPECT_FLOAT_EQ(weapon->m_CooldownTime, test.cooldown) << test.what;
        EXPECT_FLOAT_EQ(weapon->m_FireDelayTime, test.fireDelay) << test.what;
        EXPECT_EQ(weapon->m_TotalAmmo, test.ammo) << test.what;
        EXPECT_FLOAT_EQ(fresh.factory->m_Reader.m_adjustmentScale, 1.0f) << test.what;
        EXPECT_EQ(fresh.factory->m_Reader.m_pObject, nullptr) << test.what << ": the reader is let go";
    }
}

TEST_F(WeaponUpgradeTest, AnUpgradeWithOnlyTaskPatchesRaisesItsPathsCount)
{
    ASSERT_NE(world.Define(CWeaponTaskWorld::Weapon({CWeaponTaskWorld::Damage(1)})), nullptr);
    world.factory->ApplyUpgrade(world.weapon, TaskPatch(json::array()), 1);
    world.factory->ApplyUpgrade(world.weapon, TaskPatch(json::array()), 2);
    world.factory->ApplyUpgrade(nullptr, TaskPatch(json::array()), 0);
    EXPECT_EQ(world.weapon->m_TaskUpgradeCounts[0], 0u);
    EXPECT_EQ(world.weapon->m_TaskUpgradeCounts[1], 1u) << "a path other than 0 or 1 counts nothing";
}
