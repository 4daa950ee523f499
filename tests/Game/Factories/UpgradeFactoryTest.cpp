#include "Game/Factories/UpgradeFactory.h"

#include <gtest/gtest.h>

#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class UpgradeFactoryTest : public ::testing::Test
{
protected:
    // An upgrade file listing the upgrades.
    void Write(const std::string& file, const std::vector<nlohmann::json>& upgrades)
    {
        world.Write("Assets/JSON/UpgradeDefinitions/" + file, nlohmann::json{{"Upgrades", nlohmann::json(upgrades)}});
    }

    CDefinitionWorld world;
};
} // namespace

TEST_F(UpgradeFactoryTest, NameAloneGivesAnUpgradeWithoutPatches)
{
    Write("TackTower.upgrades", {nlohmann::json{{"Name", "Faster"}}});
    const SUpgradeInfo* upgrade = world.upgrades.GetUpgrade("TackTower.upgrades", "Faster");
    ASSERT_NE(upgrade, nullptr);
    EXPECT_FALSE(upgrade->HasTowerUpgrade || upgrade->HasTowerUpgrades || upgrade->HasWeaponUpgrade ||
                 upgrade->HasWeaponUpgrades || upgrade->IsAircraftUpgrade);
}

TEST_F(UpgradeFactoryTest, MistypedPatchCountsAsAbsent)
{
    Write("TackTower.upgrades", {nlohmann::json{{"Name", "Odd"},
                                                {"TowerUpgrades", nlohmann::json::object({{"Replace", 1}})},
                                                {"IsAircraftUpgrade", 1},
                                                {"WeaponUpgrade", nlohmann::json::object({{"a", 1}})}}});
    CCaptureLog log;
    const SUpgradeInfo* upgrade = world.upgrades.GetUpgrade("TackTower.upgrades", "Odd");
    ASSERT_NE(upgrade, nullptr);
    EXPECT_FALSE(upgrade->HasTowerUpgrades);
    EXPECT_TRUE(upgrade->TowerUpgrades.empty());
    EXPECT_FALSE(upgrade->IsAircraftUpgrade);
    EXPECT_TRUE(upgrade->HasWeaponUpgrade);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(UpgradeFactoryTest, LaterUpgradeOfTheSameNameWins)
{
    Write("TackTower.upgrades",
          {nlohmann::json{{"Name", "Twice"}, {"IsAircraftUpgrade", true}},
           nlohmann::json{{"Name", "Twice"}, {"TowerUpgrade", {{"Replace", {{"DrawWeaponsOnTop", true}}}}}}});
    const SUpgradeInfo* upgrade = world.upgrades.GetUpgrade("TackTower.upgrades", "Twice");
    ASSERT_NE(upgrade, nullptr);
    EXPECT_FALSE(upgrade->IsAircraftUpgrade);
    EXPECT_TRUE(upgrade->HasTowerUpgrade);
    EXPECT_EQ(world.upgrades.GetUpgrade("TackTower.upgrades", "Never"), nullptr);
}

TEST_F(UpgradeFactoryTest, BrokenFileGivesNoUpgradeAndIsReadAgainLater)
{
    Write("TackTower.upgrades", {nlohmann::json{{"NoName", 1}}});
    EXPECT_EQ(world.upgrades.GetUpgrade("TackTower.upgrades", "Faster"), nullptr);
    EXPECT_FALSE(world.upgrades.IsCached("TackTower.upgrades"));
    EXPECT_EQ(world.upgrades.GetUpgrade("Missing.upgrades", "Faster"), nullptr);

    Write("TackTower.upgrades", {nlohmann::json{{"Name", "Faster"}}});
    EXPECT_NE(world.upgrades.GetUpgrade("TackTower.upgrades", "Faster"), nullptr);
}

TEST_F(UpgradeFactoryTest, InstantiateCopiesTheMap)
{
    Write("TackTower.upgrades", {nlohmann::json{{"Name", "Faster"}}, nlohmann::json{{"Name", "Further"}}});
    std::unique_ptr<tUpgradeMap> copy(world.upgrades.Construct("TackTower.upgrades"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->size(), 2u);
    EXPECT_NE(&copy->at("Faster"), world.upgrades.GetUpgrade("TackTower.upgrades", "Faster"));
}
