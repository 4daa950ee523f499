#include "Game/Factories/TowerFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Weapons/TowerTargetingFilter.h"
#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
const char kTowerFolder[] = "Assets/JSON/TowerDefinitions/";

class TowerFactoryTest : public ::testing::Test
{
protected:
    void Write(const std::string& type, const nlohmann::json& value)
    {
        world.Write(kTowerFolder + type + ".tower", value);
    }
    STowerInfo* Read(const std::string& type, const nlohmann::json& value)
    {
        Write(type, value);
        return world.towers.GetInfo(type + ".tower");
    }
    // Deletes a tower with the aircraft it lists.
    static void Delete(CBaseTower* tower)
    {
        // A deleted aircraft leaves its tower's list.
        while (!tower->m_Aircraft.empty())
            delete tower->m_Aircraft.back();
        delete tower;
    }

    CDefinitionWorld world;
};
} // namespace

TEST_F(TowerFactoryTest, AircraftDefinitionReadsNoMenuOrPlacementKeys)
{
    nlohmann::json plane = {{"IsAircraft", true},
                            {"TypeName", "AcePlane"},
                            {"TargetingMode", "First"},
                            {"TargetIsWeaponOrigin", false},
                            {"DefaultWeapons", nlohmann::json::array()},
                            {"AvailableFlightModes", nlohmann::json::array({"Patrol", "Pursuit"})},
                            {"InitialFlightMode", "Patrol"},
                            {"BaseCost", 500},
                            {"CanTargetCamo", true},
                            {"RotatesToTarget", true}};
    STowerInfo* info = Read("AcePlane", plane);
    auto* prototype = dynamic_cast<CAircraft*>(info->prototype.get());
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(info->baseCost, 0u);
    EXPECT_TRUE(info->icon.empty());
    // Reading went past the menu keys it lacks.
    EXPECT_TRUE(prototype->m_bCanTargetCamo);
    EXPECT_EQ(prototype->m_FlightMode, 2u);

    std::unique_ptr<CBaseTower> built(world.towers.Instantiate(info));
    auto* aircraft = dynamic_cast<CAircraft*>(built.get());
    ASSERT_NE(aircraft, nullptr);
    EXPECT_EQ(aircraft->m_AvailableFlightModes, (std::vector<uint32_t>{2, 32}));
}

TEST_F(TowerFactoryTest, AgentNeedsNoPricesButReadsPlacement)
{
    nlohmann::json agent = CDefinitionWorld::Tower("TestTower");
    agent["IsAgent"] = true;
    agent.erase("BaseCost");
    agent.erase("RankToUnlock");
    agent.erase("Upgrades");
    agent["CanBePlacedOnPath"] = true;
    STowerInfo* info = Read("TestTower", agent);
    EXPECT_TRUE(info->prototype->m_bIsAgent);
    EXPECT_TRUE(info->prototype->m_bCanBePlacedOnPath);
    EXPECT_TRUE(info->prototype->m_bRotatesToTarget);
    EXPECT_EQ(info->GetTierCount(), 0u);
}

TEST_F(TowerFactoryTest, TargetModesOfferTheOrdinaryGroupTogether)
{
    struct SCase
    {
        nlohmann::json mode;
        std::vector<uint32_t> modes;
    };
    const SCase cases[] = {{"Close", {1, 2, 4, 8}},
                           {"Submerged", {1024}},
                           {nlohmann::json::array({"First", "Last"}), {3}},
                           {"Unknown", {0}}};
    int count = 0;
    for (const SCase& c : cases)
    {
        nlohmann::json tower = world.Tower("TestTower");
        tower["TargetingMode"] = c.mode;
        STowerInfo* info = Read("Mode" + std::to_string(++count), tower);
        EXPECT_EQ(info->targetModes, c.modes) << c.mode.dump();
    }
}

TEST_F(TowerFactoryTest, MissingRequiredKeyStopsTheReadingSilently)
{
    nlohmann::json tower = world.Tower("TackTower");
    tower.erase("CanTargetCamo");
    tower["DefaultSprite"] = "tack";
    CCaptureLog log;
    STowerInfo* info = Read("TackTower", tower);
    EXPECT_FALSE(info->prototype->m_bRotatesToTarget);
    EXPECT_FLOAT_EQ(info->prototype->m_Angle, 0.0f);
    EXPECT_TRUE(info->defaultSpriteNames[0].empty());
    EXPECT_EQ(info->targetModes, (std::vector<uint32_t>{1, 2, 4, 8}));
    EXPECT_TRUE(world.towers.IsCached("TackTower.tower"));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(TowerFactoryTest, RectanglePlacementNeedsItsSize)
{
    nlohmann::json tower = world.Tower("BombTower");
    tower["UseRadiusPlacement"] = false;
    tower["CanTargetCamo"] = true;
    STowerInfo* info = Read("BombTower", tower);
    EXPECT_FALSE(info->prototype->m_bCanTargetCamo);

    tower["PlacementW"] = 12.0;
    tower["PlacementH"] = 8.0;
    info = Read("BombTower2", tower);
    EXPECT_FLOAT_EQ(info->prototype->m_PlacementH, 8.0f);
    EXPECT_TRUE(info->prototype->m_bCanTargetCamo);
}

TEST_F(TowerFactoryTest, TiersFollowTheLongerPathAndGatewaysTruncate)
{
    nlohmann::json tower = world.Tower("TackTower");
    tower["Upgrades"] =
        CDefinitionWorld::Lists({nlohmann::json::array({"a", "b", "c", "d"}), nlohmann::json::array({"e", "f", "g"})});
    tower["UpgradeGateway"] =
        CDefinitionWorld::Lists({nlohmann::json::array({{{"Rank", 2}, {"XP", 40}}}),
                                 nlohmann::json::array({{{"Rank", 3}, {"XP", 2.9}}, {{"Rank", 4}, {"XP", -1.5}}})});
    CCaptureLog log;
    STowerInfo* info = Read("TackTower", tower);
    EXPECT_EQ(info->GetTierCount(), 4u);
    ASSERT_EQ(info->upgradeGateways[1].size(), 2u);
    EXPECT_EQ(info->upgradeGateways[0][0], (std::pair<uint32_t, uint32_t>{2, 40}));
    EXPECT_EQ(info->upgradeGateways[1][0].second, 2u);
    EXPECT_EQ(info->upgradeGateways[1][1].second, 0u);
    EXPECT_TRUE(log.HasLineContaining("XP"));

    std::unique_ptr<CBaseTower> built(world.towers.Instantiate(info));
    EXPECT_EQ(world.towers.GetUpgradeName(built.get(), {1, 3}), "");
    EXPECT_EQ(world.towers.GetUpgradeName(built.get(), {0, 3}), "d");
    EXPECT_EQ(world.towers.GetUpgradeName(built.get(), {2, 0}), "");
}

TEST_F(TowerFactoryTest, TypeLookupUsesTheTypeName)
{
    Write("TackTower", world.Tower("TackTower"));
    STowerInfo* info = world.towers.GetTowerInfo(4);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info, world.towers.GetInfo("TackTower.tower"));
    EXPECT_EQ(info->prototype->m_TowerType, 4u);
    EXPECT_EQ(world.towers.FlagToString(CTowerFactory::eCategory_DisplayName, 4), "Tack Shooter");
    EXPECT_EQ(world.towers.FlagToString(CTowerFactory::eCategory_DisplayName, 1ull << 39),
              "Track Power Even Better  Bundles");
    EXPECT_TRUE(world.towers.ValidateState());
}

TEST_F(TowerFactoryTest, TypeWithoutAFileIsAbsentFromEveryQuery)
{
    Write("TackTower", world.Tower("TackTower"));
    EXPECT_EQ(world.towers.GetTowerInfo(1ull << 3), nullptr);
    EXPECT_EQ(world.towers.GetTowerInfo(0), nullptr);
    EXPECT_EQ(world.towers.GetUpgradeName(1ull << 3, {0, 0}), "");
    CTowerTargetingFilter any;
    const std::vector<STowerInfo*> all = world.towers.GetAllTowers(any);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->prototype->m_TowerType, 4u);
}

TEST_F(TowerFactoryTest, WalksOverEveryTypeAskQuietlyForTypesWithoutAFile)
{
    world.profile.UnlockedTowers.clear();
    Write("TackTower", world.Tower("TackTower"));
    CCaptureLog log;
    // The end-of-match rewards and the tower lists walk every type bit, most of which name towers
    // the game has no definition for; asked twice, as a second screen does.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (unsigned long long type = 2; type <= 0x80000; type <<= 1)
            EXPECT_EQ(world.towers.GetTowerInfo(type) != nullptr, type == 4) << std::hex << type;
        CTowerTargetingFilter any;
        EXPECT_EQ(world.towers.GetAllTowers(any).size(), 1u);
        EXPECT_TRUE(world.towers.GetNewTowers().empty());
    }
    EXPECT_FALSE(log.HasLineContaining(".tower")) << "a type without a file was read as a failed load";

    // A type asked for by its file name is still a load, and its missing file is logged.
    EXPECT_EQ(world.towers.GetInfo("Nonexistent.tower")->absent, true);
    EXPECT_TRUE(log.HasLineContaining("Nonexistent.tower"));
}

TEST_F(TowerFactoryTest, DescriptionsFallBackToTheLongText)
{
    nlohmann::json tower = world.Tower("TackTower");
    tower["ShortUpgradeDescriptions"] =
        CDefinitionWorld::Lists({nlohmann::json::array({"", "short"}), nlohmann::json::array()});
    tower["UpgradeDescriptions"] =
        CDefinitionWorld::Lists({nlohmann::json::array({"long 0", "long 1"}), nlohmann::json::array({"long b"})});
    Write("TackTower", tower);
    EXPECT_EQ(world.towers.GetShortUpgradeDescription(4, {0, 0}), "long 0");
    EXPECT_EQ(world.towers.GetShortUpgradeDescription(4, {0, 1}), "short");
    EXPECT_EQ(world.towers.GetShortUpgradeDescription(4, {1, 0}), "");
    EXPECT_EQ(world.towers.GetUpgradeDescription(4, {1, 0}), "long b");
    EXPECT_EQ(world.towers.GetUpgradeDescription(4, {1, 1}), "");
    EXPECT_EQ(world.towers.GetUpgradeIcon(4, {0, 0}), nullptr);
    EXPECT_FLOAT_EQ(world.towers.GetUpgradeProgress(nullptr, nullptr, 0), 0.0f);
}

TEST_F(TowerFactoryTest, DefaultWeaponsFillTheirSlots)
{
    world.WriteWeapon("TestTower", "One.weapon");
    world.WriteWeapon("TestTower", "Three.weapon");
    nlohmann::json tower = world.Tower("TestTower");
    tower["DefaultWeapons"] = nlohmann::json::array({"One.weapon", "", "Three.weapon"});
    tower["ActiveWeaponSlots"] = nlohmann::json::array({false});
    tower["WeaponOffsets"] = CDefinitionWorld::Lists(
        {nlohmann::json::array({1.0, 2.0}), nlohmann::json::array({0.0, 0.0}), nlohmann::json::array({5.0})});
    CCaptureLog log;
    STowerInfo* info = Read("TestTower", tower);
    EXPECT_TRUE(log.HasLineContaining("WeaponOffsets entry 2"));

    std::unique_ptr<CBaseTower> built(world.towers.Instantiate(info));
    ASSERT_EQ(built->m_WeaponSlots.size(), 3u);
    EXPECT_FALSE(built->m_WeaponSlots[0]->m_bEnabled);
    ASSERT_NE(built->m_WeaponSlots[0]->GetWeapon(), nullptr);
    EXPECT_FLOAT_EQ(built->m_WeaponSlots[0]->GetWeapon()->m_Offset.y, 2.0f);
    EXPECT_EQ(built->m_WeaponSlots[1]->GetWeapon(), nullptr);
    EXPECT_TRUE(built->m_WeaponSlots[2]->m_bEnabled);
    ASSERT_NE(built->m_WeaponSlots[2]->GetWeapon(), nullptr);
    EXPECT_FLOAT_EQ(built->m_WeaponSlots[2]->GetWeapon()->m_Offset.x, 5.0f);
    EXPECT_EQ(built->m_WeaponSlots[2]->GetWeapon()->GetUserTower(), built.get());
    EXPECT_TRUE(built->m_WeaponSlots[2]->GetWeapon()->IsSubscribed());
    EXPECT_FLOAT_EQ(built->m_Angle, 90.0f);
    EXPECT_EQ(built->GetGameSystemPointers(), world.pointers.get());
}

TEST_F(TowerFactoryTest, WeaponBeyondTheSlotsAddsEmptySlotsUpToIt)
{
    world.WriteWeapon("TestTower", "One.weapon");
    nlohmann::json tower = world.Tower("TestTower");
    tower["DefaultWeapons"] = nlohmann::json::array({"One.weapon", "One.weapon"});
    STowerInfo* info = Read("TestTower", tower);
    std::unique_ptr<CBaseTower> built(world.towers.Instantiate(info));

    EXPECT_NE(world.towers.AddWeapon(info, built.get(), "TestTower", "One.weapon", 4, true), nullptr);
    ASSERT_EQ(built->m_WeaponSlots.size(), 5u);
    EXPECT_EQ(built->m_WeaponSlots[2]->GetWeapon(), nullptr);
    EXPECT_EQ(built->m_WeaponSlots[3]->GetWeapon(), nullptr);
    EXPECT_NE(built->m_WeaponSlots[4]->GetWeapon(), nullptr);
    EXPECT_EQ(world.towers.AddWeapon(info, built.get(), "TestTower", "Missing.weapon", 5, true), nullptr);
    EXPECT_EQ(built->m_WeaponSlots.size(), 5u);
}

TEST_F(TowerFactoryTest, AircraftListGivesEveryInstanceItsAircraft)
{
    nlohmann::json plane = {{"IsAircraft", true},
                            {"TypeName", "AcePlane"},
                            {"TargetingMode", "First"},
                            {"TargetIsWeaponOrigin", false},
                            {"DefaultWeapons", nlohmann::json::array()},
                            {"CanTargetCamo", false},
                            {"RotatesToTarget", false}};
    Write("AcePlane", plane);
    nlohmann::json tower = world.Tower("RazeviAce");
    tower["AircraftList"] = nlohmann::json::array({"AcePlane.tower", "Missing.tower", "AcePlane.tower"});
    STowerInfo* info = Read("RazeviAce", tower);
    CBaseTower* built = world.towers.Instantiate(info);
    ASSERT_EQ(built->m_Aircraft.size(), 2u);
    EXPECT_EQ(built->m_Aircraft[0]->GetUserTower(), built);
    EXPECT_EQ(world.aircraft.GetTowersBeingPlaced().size(), 2u);

    built->IncrementUpgradeLevel(1);
    EXPECT_EQ(built->m_Aircraft[1]->m_UpgradeLevels[1], 1u);
    Delete(built);
}

TEST_F(TowerFactoryTest, OnlyAircraftDefinitionsFlyForATower)
{
    // A tower that lists itself as its aircraft would build itself for ever.
    nlohmann::json tower = CDefinitionWorld::Tower("RazeviAce");
    tower["AircraftList"] = nlohmann::json::array({"RazeviAce.tower"});
    STowerInfo* info = Read("RazeviAce", tower);
    std::unique_ptr<CBaseTower> built(world.towers.Instantiate(info));
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(built->m_Aircraft.empty());
    EXPECT_EQ(world.towers.AddAircraft(built.get(), "", "RazeviAce.tower"), nullptr);
}

TEST_F(TowerFactoryTest, NewTowersAreTheLockedOnesMarkedNew)
{
    // A new record starts with the default towers unlocked; here none is.
    world.profile.UnlockedTowers.clear();
    nlohmann::json tower = world.Tower("TackTower");
    tower["NewTower"] = true;
    Write("TackTower", tower);
    Write("BombTower", CDefinitionWorld::Tower("BombTower"));
    EXPECT_TRUE(world.towers.ContainsNewTower());
    const std::vector<STowerInfo*> fresh = world.towers.GetNewTowers();
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0], world.towers.GetTowerInfo(4));

    world.profile.UnlockedTowers.push_back(4);
    EXPECT_FALSE(world.towers.ContainsNewTower());
}

TEST_F(TowerFactoryTest, CloneSharesTheDefinitions)
{
    Write("TackTower", world.Tower("TackTower"));
    STowerInfo* info = world.towers.GetTowerInfo(4);
    CGameSystemPointers side{IBasePointers()};
    std::unique_ptr<CTowerFactory> clone(world.towers.Clone(&side));
    EXPECT_EQ(clone->GetTowerInfo(4), info);
    std::unique_ptr<CBaseTower> built(clone->Instantiate(info));
    EXPECT_EQ(built->GetGameSystemPointers(), &side);
    EXPECT_TRUE(clone->ValidateState());
}

TEST_F(TowerFactoryTest, CloneFromABagWithAProfileThatMayNotBeSavedAsserts)
{
    world.profile.CanSave = false;
    CCaptureLog log;
    std::unique_ptr<CTowerFactory> clone(world.towers.Clone(nullptr));
    EXPECT_TRUE(log.HasLineContaining("Trying to clone with bad profile"));
    EXPECT_EQ(clone->m_pGameSystemPointers, world.pointers.get());
}

TEST_F(TowerFactoryTest, TournamentCheckNamesWhyNoTowerIsLeft)
{
    constexpr unsigned long long kSub = 1ull << 21;
    constexpr unsigned long long kVillageAndFarm = 24576;
    unsigned long long allButSub = 0;
    for (unsigned int bit = 1; bit <= 22; ++bit)
        allButSub |= 1ull << bit;
    allButSub &= ~kSub;
    const std::vector<unsigned long long> chosen = {1ull << 1, kSub, 1ull << 2};

    SValidTowers noWater = GetValidTowersForFilter(chosen, allButSub, kVillageAndFarm, false);
    EXPECT_EQ(noWater.status, 1);
    EXPECT_TRUE(noWater.towers.empty());

    SValidTowers water = GetValidTowersForFilter(chosen, allButSub, kVillageAndFarm, true);
    EXPECT_EQ(water.status, 0);
    EXPECT_EQ(water.towers, (std::vector<unsigned long long>{kSub}));

    SValidTowers none = GetValidTowersForFilter(chosen, allButSub | kSub, kVillageAndFarm, true);
    EXPECT_EQ(none.status, 3);
    EXPECT_TRUE(none.towers.empty());

    SValidTowers supportOnly =
        GetValidTowersForFilter(chosen, (allButSub | kSub) & ~kVillageAndFarm, kVillageAndFarm, true);
    EXPECT_EQ(supportOnly.status, 3);

    EXPECT_FALSE(IsProAgent(4, &world.towers));
}

TEST_F(TowerFactoryTest, NullTowerGraphicIsLogged)
{
    CCaptureLog log;
    world.towers.UpdateSpriteGraphic(nullptr, nullptr);
    EXPECT_TRUE(log.HasLineContaining("pTower is NULL"));
}
