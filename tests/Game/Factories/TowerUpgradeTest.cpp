#include <gtest/gtest.h>

#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/UpgradeFactory.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "tests/Game/Factories/DefinitionWorld.h"

namespace
{
const nlohmann::json kTaskPatch = {{"TaskUpgrade", nlohmann::json::array()}};

// A "TestTower" with three weapons, two paths of upgrades named A0..A2 and B0..B2, and an
// upgrade file the test writes.
class TowerUpgradeTest : public ::testing::Test
{
protected:
    TowerUpgradeTest()
    {
        world.WriteWeapon("TestTower", "Gun.weapon");
        world.WriteWeapon("TestTower", "Extra.weapon");
        tower = CDefinitionWorld::Tower("TestTower");
        tower["DefaultWeapons"] = nlohmann::json::array({"Gun.weapon", "Gun.weapon", "Gun.weapon"});
        tower["Upgrades"] = CDefinitionWorld::Lists(
            {nlohmann::json::array({"A0", "A1", "A2"}), nlohmann::json::array({"B0", "B1", "B2"})});
    }

    // Writes the upgrade file and the tower, and builds one tower at the given levels.
    CBaseTower* Build(const std::vector<nlohmann::json>& upgrades, uint32_t level0 = 0, uint32_t level1 = 0)
    {
        world.Write("Assets/JSON/UpgradeDefinitions/TestTower.upgrades",
                    nlohmann::json{{"Upgrades", nlohmann::json(upgrades)}});
        // The upgrade file is read again: a table of cases rewrites it.
        {
            const auto& data = world.upgrades.GetFactoryData();
            std::lock_guard<std::mutex> lock(data->m_Mutex);
            data->m_Cache.clear();
        }
        world.Write("Assets/JSON/TowerDefinitions/TestTower.tower", tower);
        info = world.towers.GetTowerInfo(1);
        built.reset(world.towers.Instantiate(info));
        built->m_UpgradeLevels[0] = level0;
        built->m_UpgradeLevels[1] = level1;
        return built.get();
    }
    bool Apply(uint32_t path, uint32_t tier, bool live = true)
    {
        return world.towers.ApplyUpgrade(info, built.get(), {path, tier}, path, live);
    }
    uint32_t TaskPatches(size_t slot, unsigned int path) const
    {
        return built->m_WeaponSlots[slot]->GetWeapon()->m_TaskUpgradeCounts[path];
    }

    CDefinitionWorld world;
    nlohmann::json tower;
    STowerInfo* info = nullptr;
    std::unique_ptr<CBaseTower> built;
};

nlohmann::json Upgrade(const std::string& name, const nlohmann::json& towerPatch)
{
    return {{"Name", name}, {"TowerUpgrade", towerPatch}};
}
} // namespace

TEST_F(TowerUpgradeTest, LocationOutsideTheTiersIsRefused)
{
    Build({Upgrade("A0", {{"Replace", {{"DrawWeaponsOnTop", true}}}})});
    EXPECT_FALSE(Apply(2, 0));
    EXPECT_FALSE(Apply(0, 3));
    EXPECT_FALSE(built->m_bDrawWeaponsOnTop);
    // A name the file lacks is refused too.
    EXPECT_FALSE(Apply(0, 1));
    EXPECT_TRUE(Apply(0, 0));
    EXPECT_TRUE(built->m_bDrawWeaponsOnTop);
}

TEST_F(TowerUpgradeTest, PatchNeedingHigherLevelsAppliesNothing)
{
    Build({Upgrade("A0", {{"RequiresMinUpgradeCounters", {2, 0}}, {"Replace", {{"DrawWeaponsOnTop", true}}}})}, 1, 3);
    EXPECT_TRUE(Apply(0, 0));
    EXPECT_FALSE(built->m_bDrawWeaponsOnTop);
}

TEST_F(TowerUpgradeTest, EmptyWeaponNameEmptiesTheSlotAndKeepsIt)
{
    Build({Upgrade("A0", {{"Weapons", nlohmann::json::object({{"1", ""}})}})});
    EXPECT_TRUE(Apply(0, 0));
    ASSERT_EQ(built->m_WeaponSlots.size(), 3u);
    EXPECT_EQ(built->m_WeaponSlots[1]->GetWeapon(), nullptr);
    EXPECT_NE(built->m_WeaponSlots[0]->GetWeapon(), nullptr);
}

TEST_F(TowerUpgradeTest, AddedWeaponCatchesUpWithEarlierUpgradesOnItsSlotOnly)
{
    const nlohmann::json patch = {{"SlotIndices", {0, 2}}, {"TaskUpgrade", nlohmann::json::array()}};
    Build({{{"Name", "A0"}, {"WeaponUpgrade", patch}},
           {{"Name", "A1"}, {"WeaponUpgrades", nlohmann::json::array({patch})}},
           {{"Name", "B0"}, {"WeaponUpgrade", patch}},
           Upgrade("B1", {{"Weapons", nlohmann::json::object({{"2", "Extra.weapon"}})}})},
          2, 1);

    EXPECT_TRUE(Apply(1, 1));
    CWeapon* extra = built->m_WeaponSlots[2]->GetWeapon();
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(world.weapons.GetInfo("TestTower/Extra.weapon"), extra->m_pWeaponInfo);
    EXPECT_EQ(TaskPatches(2, 0), 2u);
    EXPECT_EQ(TaskPatches(2, 1), 1u);
    EXPECT_EQ(TaskPatches(0, 0), 0u);
}

TEST_F(TowerUpgradeTest, SubmergedTargetingAddsTheOrdinaryModesAndSelectsIt)
{
    Build({Upgrade(
        "A0",
        {{"Replace", {{"TargetingMode", "Submerged"}, {"AvailableTargetModes", nlohmann::json::array({"Arc"})}}}})});
    built->m_AvailableTargetModes.clear();
    EXPECT_TRUE(Apply(0, 0));
    EXPECT_EQ(built->m_AvailableTargetModes, (std::vector<uint32_t>{1, 2, 4, 8, 1024, 256}));
    EXPECT_EQ(built->m_TargetMode, 1024u);
}

TEST_F(TowerUpgradeTest, SwitchesChangeOnlyThroughReplace)
{
    struct SCase
    {
        nlohmann::json patch;
        bool canTargetCamo;
        bool rotatesToTarget;
    };
    const SCase cases[] = {
        {{{"Adjust", {{"CanTargetCamo", true}}}}, false, true},
        {{{"Replace", {{"CanTargetCamo", true}}}}, true, true},
        {{{"Replace", {{"DrawWeaponsOnTop", true}}}, {"Adjust", {{"RotatesToTarget", false}}}}, false, true},
        {{{"Replace", {{"RotatesToTarget", false}}}}, false, false},
    };
    for (const SCase& c : cases)
    {
        Build({Upgrade("A0", c.patch)});
        EXPECT_TRUE(Apply(0, 0));
        EXPECT_EQ(built->m_bCanTargetCamo, c.canTargetCamo) << c.patch.dump();
        EXPECT_EQ(built->m_bRotatesToTarget, c.rotatesToTarget) << c.patch.dump();
    }
}

TEST_F(TowerUpgradeTest, AngleAndSequencesFollowTheirRules)
{
    Build({Upgrade("A0", {{"Replace",
                           {{"FiringSequence",
                             CDefinitionWorld::Lists({nlohmann::json::array({0, 1}), nlohmann::json::array({2})})}}},
                          {"Adjust", {{"InitialAngle", 15.0}}}}),
           Upgrade("A1", {{"Adjust", {{"FiringSequence", CDefinitionWorld::Lists({nlohmann::json::array({1})})}}}})});
    EXPECT_TRUE(Apply(0, 0));
    EXPECT_FLOAT_EQ(built->m_Angle, 15.0f);
    EXPECT_EQ(built->m_FiringSequences, (std::vector<std::vector<int>>{{0, 1}, {2}}));
    EXPECT_EQ(built->m_FiringSequenceCounters.size(), 2u);
    // A sequence only in "Adjust" has no elements to read: the upgrade fails.
    EXPECT_FALSE(Apply(0, 1));
}

TEST_F(TowerUpgradeTest, WeaponPatchWithoutSlotsGoesToSlotZero)
{
    Build({{{"Name", "A0"}, {"WeaponUpgrade", kTaskPatch}}, {{"Name", "A1"}, {"WeaponUpgrade", {{"SlotIndex", 9}}}}});
    EXPECT_TRUE(Apply(0, 0));
    EXPECT_EQ(TaskPatches(0, 0), 1u);
    EXPECT_EQ(TaskPatches(1, 0), 0u);
    EXPECT_TRUE(Apply(0, 1));
}

TEST_F(TowerUpgradeTest, EnableSlotSwitchesAnExistingSlotOn)
{
    tower["ActiveWeaponSlots"] = nlohmann::json::array({true, false});
    Build({Upgrade("A0", {{"EnableSlot", 1}}), Upgrade("A1", {{"EnableSlot", 7}})});
    EXPECT_FALSE(built->m_WeaponSlots[1]->m_bEnabled);
    EXPECT_TRUE(Apply(0, 0));
    EXPECT_TRUE(built->m_WeaponSlots[1]->m_bEnabled);
    EXPECT_TRUE(Apply(0, 1));
}

TEST_F(TowerUpgradeTest, AircraftUpgradeGoesToEveryAircraftAndNotTheTower)
{
    world.Write("Assets/JSON/TowerDefinitions/AcePlane.tower",
                nlohmann::json{{"IsAircraft", true},
                               {"TypeName", "AcePlane"},
                               {"TargetingMode", "First"},
                               {"TargetIsWeaponOrigin", false},
                               {"DefaultWeapons", nlohmann::json::array()},
                               {"CanTargetCamo", false},
                               {"RotatesToTarget", false}});
    tower["AircraftList"] = nlohmann::json::array({"AcePlane.tower", "AcePlane.tower"});
    nlohmann::json flight = {{"Name", "A0"},
                             {"IsAircraftUpgrade", true},
                             {"TowerUpgrade", {{"Replace", {{"FlightMode", "Pursuit"}, {"DrawWeaponsOnTop", true}}}}}};
    nlohmann::json patrol = {
        {"Name", "A1"}, {"IsAircraftUpgrade", true}, {"TowerUpgrade", {{"Replace", {{"FlightMode", "Patrol"}}}}}};
    Build({flight, patrol});
    ASSERT_EQ(built->m_Aircraft.size(), 2u);

    EXPECT_TRUE(Apply(0, 0));
    EXPECT_FALSE(built->m_bDrawWeaponsOnTop);
    for (CAircraft* aircraft : built->m_Aircraft)
    {
        EXPECT_TRUE(aircraft->m_bDrawWeaponsOnTop);
        EXPECT_EQ(aircraft->m_FlightMode, 32u);
        EXPECT_EQ(aircraft->m_AvailableFlightModes, (std::vector<uint32_t>{4, 8, 32, 2}));
    }
    EXPECT_TRUE(Apply(0, 1));
    EXPECT_EQ(built->m_Aircraft[0]->m_AvailableFlightModes, (std::vector<uint32_t>{4, 8, 32, 2, 4, 8, 2}));

    // Each aircraft leaves its tower's list and lets go of the tower as it goes.
    const std::vector<CAircraft*> aircraft = built->m_Aircraft;
    for (CAircraft* flying : aircraft)
        delete flying;
    built.reset();
}
