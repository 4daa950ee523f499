#include "Game/Factories/PowerFactory.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/PowerDisplayEvent.h"
#include "Game/Events/PowerPlayedEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Match/MatchHarness.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/EventRecorder.h"
#include "tests/Support/TempDir.h"

namespace
{
constexpr uint64_t kPowerTowerFlag = uint64_t{1} << 32;

// The keys every definition must have, for a type name.
nlohmann::json Power(const std::string& type)
{
    return {{"TypeName", type}, {"Icon", "power_icon"}, {"TargetingSide", "Self"}, {"TargetingMode", "First"}};
}

// The definitions of one folder read through a factory whose bag has the tower factory's tables.
class PowerDefinitions : public ::testing::Test
{
protected:
    PowerDefinitions() { powers.SetGameSystemPointers(world.pointers.get()); }

    SPowerInfo* Read(const nlohmann::json& definition, const std::string& name = "Read.power")
    {
        return powers.GetInfo(definition.get<JSONObject>(), name);
    }
    void WriteDefinition(const std::string& type, nlohmann::json definition)
    {
        world.Write("Assets/JSON/PowerDefinitions/" + type + ".power", definition);
    }

    CDefinitionWorld world;
    CPowerFactory powers;
};
} // namespace

TEST_F(PowerDefinitions, AFileWithOnlyTheRequiredKeysKeepsEveryDefault)
{
    const SPowerInfo* info = Read(Power("BLANK"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->TypeName, kPowerType_Blank);
    EXPECT_EQ(info->TowerType, 4294967296u);
    EXPECT_EQ(info->Count, -1);
    EXPECT_EQ(info->Category, ePowerCategory_Unknown);
    EXPECT_EQ(info->UnlockCost, 0);
    EXPECT_TRUE(info->RequiresUnlocked.empty());
    EXPECT_EQ(info->PlacementMode, ePowerPlacementMode_Card);
    EXPECT_FALSE(info->HasPlacementPosition);
    EXPECT_TRUE(info->HasInitialCooldown);
    EXPECT_EQ(info->MaxCooldown, 0.0f);
    EXPECT_TRUE(info->Weapon.empty());
    EXPECT_EQ(info->TargetingSide, ePowerTargetingSide_Self);
    EXPECT_EQ(info->TargetingMode, 1u);
}

TEST_F(PowerDefinitions, EveryKeyReadsIntoItsMember)
{
    nlohmann::json definition = Power("EconomyPower_CashInjection");
    definition.update({{"UnlockCost", 1600},
                       {"RequiresUnlocked", {"EconomyPower_EcoBoost", "EconomyPower_SaltedWounds"}},
                       {"Category", "Economy"},
                       {"Description", "Cash now."},
                       {"HudIcon", "hud_cash"},
                       {"TargetingSide", "Opponent"},
                       {"TargetingMode", "Strong"},
                       {"TowerType", "EconomyPower"},
                       {"PlacementMode", "InstantUse"},
                       {"PlacementPosition", {10, 20.5}},
                       {"Weapon", "EconomyPower_CashInjection.weapon"},
                       {"Count", 2},
                       {"MaxCooldown", 40.5},
                       {"MinCooldown", 12},
                       {"HasInitialCooldown", false}});
    const SPowerInfo* info = Read(definition);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->TypeName, 66u);
    EXPECT_EQ(info->UnlockCost, 1600);
    EXPECT_EQ(info->RequiresUnlocked, (std::vector<ePowerType>{64, 65}));
    EXPECT_EQ(info->Category, ePowerCategory_Economy);
    EXPECT_EQ(info->Description, "Cash now.");
    EXPECT_EQ(info->Icon, "power_icon");
    EXPECT_EQ(info->HudIcon, "hud_cash");
    EXPECT_EQ(info->TargetingSide, ePowerTargetingSide_Opponent);
    EXPECT_EQ(info->TargetingMode, 8u);
    EXPECT_EQ(info->TowerType, uint64_t{1} << 51);
    EXPECT_EQ(info->PlacementMode, ePowerPlacementMode_InstantUse);
    EXPECT_TRUE(info->HasPlacementPosition);
    EXPECT_EQ(info->PlacementPosition.x, 10.0f);
    EXPECT_EQ(info->PlacementPosition.y, 20.5f);
    EXPECT_EQ(info->Weapon, "EconomyPower_CashInjection.weapon");
    EXPECT_EQ(info->Count, 2);
    EXPECT_EQ(info->MaxCooldown, 40.5f);
    EXPECT_EQ(info->MinCooldown, 12.0f);
    EXPECT_FALSE(info->HasInitialCooldown);
}

TEST_F(PowerDefinitions, NamesOutsideTheTablesReadAsZero)
{
    nlohmann::json definition = Power("NoSuchPower");
    definition["RequiresUnlocked"] = {"TestPower", "Tax", "NoSuchPower"};
    const SPowerInfo* info = Read(definition);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->TypeName, 0u);
    // "TestPower" is id 0, so it cannot be required: only "Tax" stays.
    EXPECT_EQ(info->RequiresUnlocked, std::vector<ePowerType>{4});
}

// A required key that is missing or mistyped ends the reading there: what came before is kept,
// everything after keeps its default.
TEST_F(PowerDefinitions, ABadRequiredKeyKeepsWhatWasReadBeforeIt)
{
    struct SCase
    {
        const char* key;
        nlohmann::json value; // null removes the key
        ePowerType type;
        int64_t unlockCost;
        const char* icon;
        uint32_t targetingSide;
        uint32_t placementMode;
    };
    const SCase cases[] = {
        {"TypeName", nullptr, 0, 0, "", ePowerTargetingSide_Invalid, ePowerPlacementMode_Card},
        {"Icon", nullptr, 10, 500, "", ePowerTargetingSide_Invalid, ePowerPlacementMode_Card},
        {"TargetingSide", 2, 10, 500, "power_icon", ePowerTargetingSide_Invalid, ePowerPlacementMode_Card},
        {"TargetingMode", nullptr, 10, 500, "power_icon", ePowerTargetingSide_Self, ePowerPlacementMode_Card},
        {"PlacementMode", "Tower", 10, 500, "power_icon", ePowerTargetingSide_Self, ePowerPlacementMode_Tower},
    };
    int index = 0;
    for (const SCase& row : cases)
    {
        nlohmann::json definition = Power("TrackPower_RedHotSpikes");
        definition["UnlockCost"] = 500;
        if (row.value.is_null())
            definition.erase(row.key);
        else
            definition[row.key] = row.value;
        const SPowerInfo* info = Read(definition, "Case" + std::to_string(index++) + ".power");
        ASSERT_NE(info, nullptr) << row.key;
        EXPECT_EQ(info->TypeName, row.type) << row.key;
        EXPECT_EQ(info->UnlockCost, row.unlockCost) << row.key;
        EXPECT_EQ(info->Icon, row.icon) << row.key;
        EXPECT_EQ(info->TargetingSide, row.targetingSide) << row.key;
        EXPECT_EQ(info->PlacementMode, row.placementMode) << row.key;
        EXPECT_EQ(info->Count, -1) << row.key;
    }
}

TEST_F(PowerDefinitions, APlacementPositionOfOtherThanTwoNumbersIsReportedAndLeftUnset)
{
    CCaptureLog log;
    nlohmann::json definition = Power("TrackPower_RedHotSpikes");
    definition["PlacementPosition"] = {1, 2, 3};
    definition["Count"] = 3;
    const SPowerInfo* info = Read(definition);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->HasPlacementPosition);
    EXPECT_TRUE(log.HasLineContaining("Bad vec size in power data"));
    // The reading goes on past it.
    EXPECT_EQ(info->Count, 3);
    REZodedudad::DestroyInstance();
}

TEST_F(PowerDefinitions, ATypeWithoutAFileReadsAsDefaultsAndIsCachedOnce)
{
    SPowerInfo* first = powers.GetPowerInfo(10);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->TypeName, 0u);
    EXPECT_TRUE(powers.IsCached("TrackPower_RedHotSpikes.power"));
    EXPECT_EQ(powers.GetPowerInfo(10), first);
    // An id past the table looks the name "INVALID" up.
    EXPECT_NE(powers.GetPowerInfo(500), nullptr);
    EXPECT_TRUE(powers.IsCached("INVALID.power"));
}

TEST_F(PowerDefinitions, TheSameIdGivesTheSameRecordAndACloneSharesThem)
{
    WriteDefinition("TowerPower_Boost", Power("TowerPower_Boost"));
    SPowerInfo* info = powers.GetPowerInfo(38);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->TypeName, 38u);
    EXPECT_EQ(powers.GetPowerInfo(38), info);

    std::unique_ptr<CPowerFactory> clone(powers.Clone(world.pointers.get()));
    EXPECT_EQ(clone->GetPowerInfo(38), info);
    EXPECT_EQ(clone->m_pGameSystemPointers, world.pointers.get());
    EXPECT_EQ(clone->FlagToString(CPowerFactory::eCategory_PowerType, 38), "TowerPower_Boost");
    EXPECT_TRUE(clone->GetFiredPowers().empty());
    // What the clone reads, the factory finds too.
    WriteDefinition("QuibPower_Boost", Power("QuibPower_Boost"));
    EXPECT_EQ(powers.GetPowerInfo(24), clone->GetPowerInfo(24));
}

// Category lists and names come sorted whatever order the list and the hash map hold them in.
TEST_F(PowerDefinitions, CategoriesListByTypeAndNamesSortWhateverTheCacheOrder)
{
    const std::vector<std::pair<std::string, const char*>> files = {{"TrackPower_Shield", "Track"},
                                                                    {"SabotagePower_Slow", "Sabotage"},
                                                                    {"TrackPower_RedHotSpikes", "Track"},
                                                                    {"TrackPower_LotsOfGlue", "Track"},
                                                                    {"Bounty", nullptr},
                                                                    {"TrackPower_BetterBundles", "Track"},
                                                                    {"Kidnap", nullptr}};
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [type, category] : files)
    {
        nlohmann::json definition = Power(type);
        if (category != nullptr)
            definition["Category"] = category;
        WriteDefinition(type, definition);
        list.push_back(type + ".power");
    }
    world.Write("Assets/JSON/PowerDefinitions/CacheList.json", nlohmann::json{{"Files", list}});
    powers.RebuildCache();

    std::vector<ePowerType> track;
    for (const SPowerInfo* info : powers.GetPowersOfCategory(ePowerCategory_Track))
        track.push_back(info->TypeName);
    EXPECT_EQ(track, (std::vector<ePowerType>{10, 11, 16, 22}));
    std::vector<ePowerType> unknown;
    for (const SPowerInfo* info : powers.GetPowersOfCategory(ePowerCategory_Unknown))
        unknown.push_back(info->TypeName);
    EXPECT_EQ(unknown, (std::vector<ePowerType>{3, 7}));
    EXPECT_TRUE(powers.GetPowersOfCategory(ePowerCategory_Economy).empty());
    EXPECT_EQ(powers.GetPowerNames(),
              (std::vector<std::string>{"Bounty", "Kidnap", "SabotagePower_Slow", "TrackPower_BetterBundles",
                                        "TrackPower_LotsOfGlue", "TrackPower_RedHotSpikes", "TrackPower_Shield"}));
}

TEST(PowerFactoryTables, DisplayNamesAreTheWordsAfterTheUnderscoreUnlessListedOtherwise)
{
    CPowerFactory powers;
    const std::pair<ePowerType, const char*> cases[] = {{0, "Test Power"},
                                                        {6, "Razevi Chill"},
                                                        {10, "Red Hot Spikes"},
                                                        {16, "Lots Of Glue"},
                                                        {19, "Exploding Mega Pineapples"},
                                                        {23, "Quib Mega Boost"},
                                                        {24, "Quib Boost"},
                                                        {25, "Crowded Quibs"},
                                                        {29, "Improved Quib Boost"},
                                                        {31, "Long Quib Boost"},
                                                        {32, "Super Quib Boost"},
                                                        {37, "Tower Mega Boost"},
                                                        {38, "Tower Boost"},
                                                        {43, "Improved Towers Boost"},
                                                        {44, "Long Tower Boost"},
                                                        {45, "Intense Tower Boost"},
                                                        {46, "Empowered Towers"},
                                                        {50, "Quib Snipe"},
                                                        {51, "Slow"},
                                                        {64, "Eco Boost"},
                                                        {67, "Rubber to Gold"},
                                                        {75, "Genetically Enhanced Crops"},
                                                        {77, ""}};
    for (const auto& [type, name] : cases)
        EXPECT_EQ(powers.FlagToString(CPowerFactory::eCategory_DisplayName, type), name) << type;
}

TEST(PowerFactoryTables, NamesConvertBothWaysInEveryCategory)
{
    CPowerFactory powers;
    struct SCase
    {
        unsigned int category;
        const char* name;
        uint64_t value;
    };
    const SCase cases[] = {
        {CPowerFactory::eCategory_PowerType, "TestPower", 0},
        {CPowerFactory::eCategory_PowerType, "EconomyPower_DualEcoBoost", 76},
        {CPowerFactory::eCategory_PowerType, "BLANK", 77},
        {CPowerFactory::eCategory_TargetingSide, "Opponent", 2},
        {CPowerFactory::eCategory_PlacementMode, "TargetTower", 3},
        {CPowerFactory::eCategory_Category, "Economy", 6},
        {CPowerFactory::eCategory_CategoryDisplayName, "Eco Power", 6},
        {CPowerFactory::eCategory_CategoryDisplayName, "Power Card", 1},
        {CPowerFactory::eCategory_CategoryIcon, "powers_red_hot_spikes", 2},
        {CPowerFactory::eCategory_CategoryIcon, "eco_power_image_%s", 6},
        {CPowerFactory::eCategory_CategoryImage, "quibs_power_image", 4},
    };
    for (const SCase& row : cases)
    {
        EXPECT_EQ(powers.FlagToString(row.category, row.value), row.name);
        EXPECT_EQ(powers.StringToFlag(row.category, row.name), row.value) << row.name;
    }
    // Names compare exactly; past the table is "INVALID".
    EXPECT_EQ(powers.StringToFlag(CPowerFactory::eCategory_PowerType, "blank"), 0u);
    EXPECT_EQ(powers.FlagToString(CPowerFactory::eCategory_PowerType, 78), "INVALID");
    EXPECT_EQ(powers.FlagToString(CPowerFactory::eCategory_CategoryIcon, 1), "");
}

TEST(PowerFactoryTables, TheSeedGeneratorIsTheMinimalStandardOne)
{
    EXPECT_EQ(CPowerFactory::NextPowerSeed(1), 48271u);
    EXPECT_EQ(CPowerFactory::NextPowerSeed(48271), 182605794u);
    EXPECT_EQ(CPowerFactory::NextPowerSeed(2147483646), 2147435376u);
    // A state of 0 would stay 0 for ever: it becomes 1.
    EXPECT_EQ(CPowerFactory::NextPowerSeed(0), 1u);
}

namespace
{
// A two-side match on the shipped park map, with power and weapon definitions of the test's own
// in a fixture folder searched before the shipped content.
class PowerFiring : public ::testing::Test
{
protected:
    PowerFiring()
    {
        // A weapon is found by its tower's type and its own "Type", so each is named after one.
        const nlohmann::json lasting = {{"Type", "AddCashMult"}, {"DurationTime", 2.0}, {"Multiplier", 2}};
        Weapon(kIdle, nlohmann::json::array(), {});
        Weapon(kLasting, nlohmann::json::array({lasting}), {});
        Weapon(kBlind, nlohmann::json::array({lasting}), {{"SelfTargetMode", "None"}});
        script.sides = 2;
        script.rounds = 2;
        script.assets = m_folder.Path().string();
    }
    ~PowerFiring() override
    {
        CGlobalVariables::DestroyInstance();
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
    }

    static constexpr const char* kIdle = "TrackPower_BetterBundles";      // starts no task
    static constexpr const char* kLasting = "TrackPower_RedHotSpikes";    // a task of two seconds
    static constexpr const char* kBlind = "TrackPower_EvenBetterBundles"; // the same, needing no target

    void Weapon(const std::string& type, const nlohmann::json& tasks, const nlohmann::json& keys) const
    {
        nlohmann::json weapon = {
            {"Type", type}, {"TargetRange", 80}, {"CooldownTime", 1.0}, {"FireDelayTime", 0.0}, {"Tasks", tasks}};
        if (keys.is_object())
            weapon.update(keys);
        m_folder.WriteFile("Assets/JSON/WeaponDefinitions/Power/" + type + ".weapon", weapon.dump());
    }
    static std::string WeaponFile(const char* type) { return std::string(type) + ".weapon"; }
    // A definition for a power type; the keys given replace the defaults of the test.
    void Define(const std::string& type, const nlohmann::json& keys) const
    {
        nlohmann::json definition = Power(type);
        definition["Weapon"] = WeaponFile(kLasting);
        if (keys.is_object())
            definition.update(keys);
        m_folder.WriteFile("Assets/JSON/PowerDefinitions/" + type + ".power", definition.dump());
    }
    static CPowerFactory& Powers(CMatchHarness& match, int side) { return *match.GetBag(side).m_pPowerFactory; }
    static const std::vector<CBaseTower*>& Towers(CMatchHarness& match, int side)
    {
        return match.GetBag(side).m_pTowerManager->GetTowers();
    }
    static CBaseTower* LastTower(CMatchHarness& match, int side)
    {
        return Towers(match, side).empty() ? nullptr : Towers(match, side).back();
    }
    // The played powers the local side reported to the opponent.
    static std::vector<SOpponentPlayedAPower> Reported(const CMatchHarness& match)
    {
        std::vector<SOpponentPlayedAPower> reported;
        for (const SSentNetworkEvent& event : match.GetSentEvents())
        {
            if (event.type != eNET_OpponentPlayedAPower)
                continue;
            CNetworkEventReader reader(event.bytes.data(), event.bytes.size());
            reported.emplace_back();
            reported.back().Deserialise(reader);
        }
        return reported;
    }
    // Steps until the side has quibs that have moved along their path for half a second.
    static void StepUntilQuibs(CMatchHarness& match, int side)
    {
        while (match.GetBag(side).m_pQuibManager->GetQuibs().empty())
            ASSERT_TRUE(match.Step());
        for (int step = 0; step < 30; ++step)
            ASSERT_TRUE(match.Step());
    }

    CTempDir m_folder;
    SMatchScript script;
};
} // namespace

TEST_F(PowerFiring, TheSeedDecidesThePowerTowersSequenceAndIsAnnounced)
{
    struct SCase
    {
        uint32_t seed;
        uint32_t announced;
        uint32_t state;
    };
    // 0 draws one step from a fresh tower; a peer's seed reproduces it; the modulus wraps to 1.
    const SCase cases[] = {{0, 48271, 48271}, {48271, 48271, 48271}, {2147483647, 2147483647, 1}, {5, 5, 5}};
    Define("OrbitalStrike", {});
    for (const SCase& row : cases)
    {
        CMatchHarness match(script);
        CEventRecorder<CPowerPlayedEvent> played(match.GetBag(0).m_pEventManager);
        Powers(match, 0).FirePowerTasks(1, CVec2(100.0f, 150.0f), 0, 0, row.seed, true);
        CBaseTower* tower = LastTower(match, 0);
        ASSERT_NE(tower, nullptr);
        EXPECT_EQ(tower->m_RandomSeed, row.state) << row.seed;
        EXPECT_EQ(tower->m_TowerType, kPowerTowerFlag);
        EXPECT_TRUE(tower->m_bHidden);
        EXPECT_TRUE(tower->m_bMarkedForRemoval);
        EXPECT_TRUE(tower->m_bCanTargetCamo);
        EXPECT_EQ(tower->GetXY(), CVec2(100.0f, 150.0f));
        ASSERT_EQ(played.seen.size(), 1u);
        EXPECT_EQ(played.seen[0].m_Seed, row.announced);
        EXPECT_EQ(played.seen[0].m_pTower, tower);
        EXPECT_EQ(played.seen[0].m_PowerType, 1u);
        // The local side sends event 51 with the same seed, relative to its map's centre.
        const std::vector<SOpponentPlayedAPower> reported = Reported(match);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0].seed, row.announced);
        EXPECT_EQ(reported[0].powerType, 1u);
        EXPECT_EQ(reported[0].targetSide, 0);
        const auto area = match.GetSide(0).GetMapArea();
        EXPECT_FLOAT_EQ(reported[0].x, 100.0f - (area.first.first + area.first.second) * 0.5f);
        EXPECT_FLOAT_EQ(reported[0].y, 150.0f - (area.second.first + area.second.second) * 0.5f);
    }
}

TEST_F(PowerFiring, APlacementPositionCountsFromTheTargetSidesNearCornerOrMirroredFromItsFarOne)
{
    Define("OrbitalStrike", {{"PlacementPosition", {10, 20}}});
    for (const int side : {0, 1})
    {
        CMatchHarness match(script);
        Powers(match, 0).FirePowerTasks(1, CVec2(300.0f, 300.0f), 0, side, 7, true);
        const CBaseTower* tower = LastTower(match, side);
        ASSERT_NE(tower, nullptr) << side;
        const auto area = match.GetSide(side).GetMapArea();
        ASSERT_LT(area.first.first, area.first.second);
        const CVec2 expected = side == 0 ? CVec2(area.first.first + 10.0f, area.second.first + 20.0f)
                                         : CVec2(area.first.second - 10.0f, area.second.second - 20.0f);
        EXPECT_EQ(tower->GetXY(), expected) << side;
        EXPECT_EQ(tower->GetGameSystemPointers(), &match.GetBag(side));
    }
}

// The weapon aims by the tower's target mode within its range, unless its own mode needs none.
TEST_F(PowerFiring, TheWeaponAimsAtAQuibInRangeUnlessItsOwnModeNeedsNone)
{
    struct SCase
    {
        const char* type;
        const char* weapon;
        bool atQuib; // fired where a quib is, or far from every quib
        bool targeted;
    };
    const SCase cases[] = {{"OrbitalStrike", kLasting, true, true},
                           {"ChainLightning", kLasting, false, false},
                           {"Bounty", kBlind, true, false}};
    for (const SCase& row : cases)
        Define(row.type, {{"Weapon", WeaponFile(row.weapon)}});
    for (const SCase& row : cases)
    {
        CMatchHarness match(script);
        StepUntilQuibs(match, 1);
        const CQuib* quib = match.GetBag(1).m_pQuibManager->GetQuibs().front();
        const CVec2 where = row.atQuib ? quib->GetXY() : CVec2(-5000.0f, -5000.0f);
        CPowerFactory& powers = Powers(match, 0);
        const ePowerType type = powers.StringToFlag(CPowerFactory::eCategory_PowerType, row.type);
        powers.FirePowerTasks(type, where, 0, 1, 3, false);
        ASSERT_EQ(powers.GetFiredPowers().size(), 1u) << row.type;
        const CWeapon* weapon = powers.GetFiredPowers()[0]->weapon.get();
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->m_pTarget != nullptr, row.targeted) << row.type;
        EXPECT_EQ(weapon->GetUserTower(), LastTower(match, 1));
        EXPECT_EQ(weapon->m_pGameSystemPointers, &match.GetBag(1));
        EXPECT_FALSE(weapon->GetTasks().empty()) << row.type;
    }
}

TEST_F(PowerFiring, WithoutThePlayedFlagOnlyTheDisplayEventIsSent)
{
    Define("OrbitalStrike", {});
    for (const bool flag : {true, false})
    {
        CMatchHarness match(script);
        CEventRecorder<CPowerPlayedEvent> played(match.GetBag(1).m_pEventManager);
        CEventRecorder<CPowerDisplayEvent> shown(match.GetBag(0).m_pEventManager);
        // The opponent's copy fires on the local side: played on its own bus, shown on the screen's.
        Powers(match, 1).FirePowerTasks(1, CVec2(50.0f, 60.0f), 1, 0, 9, flag);
        EXPECT_EQ(played.seen.size(), flag ? 1u : 0u);
        ASSERT_EQ(shown.seen.size(), 1u);
        EXPECT_EQ(shown.seen[0].m_pTower, nullptr);
        EXPECT_EQ(shown.seen[0].m_PowerType, 1u);
        EXPECT_EQ(shown.seen[0].m_TargetSide, 0);
        EXPECT_EQ(shown.seen[0].m_FiringSide, 1);
        // A Remote side reports nothing to the opponent.
        EXPECT_TRUE(Reported(match).empty());
    }
}

TEST_F(PowerFiring, AnInstanceStaysWhileItsWeaponsTasksRun)
{
    Define("OrbitalStrike", {{"Weapon", WeaponFile(kIdle)}});
    Define("ChainLightning", {});
    Define("Bounty", {{"Weapon", ""}});
    CMatchHarness match(script);
    CPowerFactory& powers = Powers(match, 0);
    powers.FirePowerTasks(1, CVec2(10.0f, 10.0f), 0, 0, 1, false);
    EXPECT_TRUE(powers.GetFiredPowers().empty()) << "a weapon that started no task";
    powers.FirePowerTasks(3, CVec2(10.0f, 10.0f), 0, 0, 1, false);
    EXPECT_TRUE(powers.GetFiredPowers().empty()) << "no weapon at all";
    powers.FirePowerTasks(2, CVec2(10.0f, 10.0f), 0, 0, 1, false);
    ASSERT_EQ(powers.GetFiredPowers().size(), 1u);
    // The task lasts two seconds; the harness lets finished powers go every step.
    for (int step = 0; step < 60 && !powers.GetFiredPowers().empty(); ++step)
        ASSERT_TRUE(match.Step());
    EXPECT_EQ(powers.GetFiredPowers().size(), 1u);
    for (int step = 0; step < 120 && !powers.GetFiredPowers().empty(); ++step)
        ASSERT_TRUE(match.Step());
    EXPECT_TRUE(powers.GetFiredPowers().empty());
    // The power towers left at the tower manager's next pass, and the opponent heard of none.
    for (const CBaseTower* tower : Towers(match, 0))
        EXPECT_FALSE(tower->m_bHidden);
    for (const SSentNetworkEvent& sent : match.GetSentEvents())
        EXPECT_NE(sent.type, static_cast<uint32_t>(eNET_OpponentSoldATower));
}

TEST_F(PowerFiring, APowerWithNothingToCarryItFiresNothingAndSaysWhy)
{
    struct SCase
    {
        const char* type;
        nlohmann::json keys;
        const char* logged;
    };
    const SCase cases[] = {
        {"OrbitalStrike", {{"TowerType", "SabotagePower"}}, "Unhandled case while firing power tasks!"},
        {"ChainLightning", {{"TowerType", "NoSuchTower"}}, "Invalid tower type: 0"},
    };
    for (const SCase& row : cases)
        Define(row.type, row.keys);
    for (const SCase& row : cases)
    {
        CMatchHarness match(script);
        CCaptureLog log;
        CEventRecorder<CPowerPlayedEvent> played(match.GetBag(0).m_pEventManager);
        CEventRecorder<CPowerDisplayEvent> shown(match.GetBag(0).m_pEventManager);
        CPowerFactory& powers = Powers(match, 0);
        const size_t towers = Towers(match, 0).size();
        powers.FirePowerTasks(powers.StringToFlag(CPowerFactory::eCategory_PowerType, row.type), CVec2(10.0f, 10.0f), 0,
                              0, 4, true);
        EXPECT_TRUE(log.HasLineContaining(row.logged)) << row.type;
        EXPECT_TRUE(played.seen.empty()) << row.type;
        EXPECT_TRUE(shown.seen.empty()) << row.type;
        EXPECT_TRUE(powers.GetFiredPowers().empty()) << row.type;
        EXPECT_EQ(Towers(match, 0).size(), towers) << row.type;
        EXPECT_TRUE(Reported(match).empty()) << row.type;
    }
}

// A power whose tower type has a definition gets that tower from the side's tower factory, which
// keeps its own target mode; the power's mode is for bare power towers only.
TEST_F(PowerFiring, ADefinedPowerTowerKeepsItsDefinitionsTargetMode)
{
    Define("OrbitalStrike", {{"TowerType", "TowerPower"}, {"TargetingMode", "Last"}});
    CMatchHarness match(script);
    Powers(match, 0).FirePowerTasks(1, CVec2(40.0f, 40.0f), 0, 0, 0, false);
    const CBaseTower* tower = LastTower(match, 0);
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->m_TowerType, uint64_t{1} << 35);
    EXPECT_EQ(tower->m_TargetMode, 8u) << "the shipped TowerPower.tower aims at the strongest quib";
    EXPECT_TRUE(tower->m_bHidden);
    EXPECT_EQ(tower->m_RandomSeed, 48271u);
}
