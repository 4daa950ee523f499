#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Utilities/JSON/JSONOrderedValue.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using json = nlohmann::json;

constexpr uint32_t kClose = 4;
constexpr uint32_t kTestTower = 1;

// One side over definition files: a TestTower with four weapon slots, the last an ability with a
// ten-second cooldown, two upgrade tiers on each path, and the side's tower manager and profile.
class GameProfileSaveTest : public ::testing::Test
{
protected:
    GameProfileSaveTest()
    {
        world.WriteWeapon("TestTower", "Gun.weapon");
        world.Write("Assets/JSON/WeaponDefinitions/TestTower/Ability.weapon", json{{"Type", "TestWeapon"},
                                                                                   {"TargetRange", 160},
                                                                                   {"CooldownTime", 10.0},
                                                                                   {"FireDelayTime", 0.0},
                                                                                   {"ManuallyFired", true},
                                                                                   {"Tasks", json::array()}});
        json tower = CDefinitionWorld::Tower("TestTower");
        tower["DefaultWeapons"] = json::array({"Gun.weapon", "Gun.weapon", "Gun.weapon", "Ability.weapon"});
        world.Write("Assets/JSON/TowerDefinitions/TestTower.tower", tower);
        world.Write(
            "Assets/JSON/UpgradeDefinitions/TestTower.upgrades",
            json{{"Upgrades", json::array({{{"Name", "A0"}}, {{"Name", "A1"}}, {{"Name", "B0"}}, {{"Name", "B1"}}})}});
        world.pointers->m_pEventManager = &events;
        world.pointers->m_pTowerManager = &towers;
        towers.SetGameSystemPointers(world.pointers.get());
        profile = std::make_unique<CGameProfile>(world.pointers.get());
        world.pointers->m_pGameProfile = profile.get();
    }
    ~GameProfileSaveTest() override
    {
        towers.Clear();
        towers.DeleteUnreferencedTowers();
        world.pointers->m_pGameProfile = nullptr;
        profile.reset();
    }

    CBaseTower* Place(const CVec2& position)
    {
        CBaseTower* tower = world.towers.Construct("TestTower.tower");
        tower->SetGameSystemPointers(world.pointers.get());
        tower->SetXY(position);
        towers.Add(tower);
        return tower;
    }

    // A side in the middle of a match: two towers, the second upgraded and its ability cooling.
    void PlayAMatch()
    {
        profile->m_Health = 37;
        profile->SetMoney(512.5);
        profile->m_CurrentRound = 7;
        profile->m_TimePlayed = 93.25;
        profile->m_MissionId = "mission";
        profile->m_Level = "park";
        profile->m_GameMode = GM_Arena;
        profile->m_Difficulty = GD_Hard;
        profile->m_GameType = GT_Random;
        profile->AddInventoryTower(kTestTower, 2);
        CBaseTower* first = Place(CVec2(100.0f, 120.0f));
        first->SetPopCount(12);
        first->SetTargetMode(kClose, false);
        CBaseTower* second = Place(CVec2(40.5f, 60.25f));
        ASSERT_TRUE(towers.UpgradeTower(second, 0, true, false, false));
        ASSERT_TRUE(towers.UpgradeTower(second, 1, true, false, false));
        second->m_TotalSpend = 450;
        CWeapon* ability = second->m_WeaponSlots.at(3)->GetWeapon();
        ability->EnterCooldown();
        ability->m_Timer = 7.5f;
    }

    // Everything of the side back to nothing, as a new match would have it.
    void Forget()
    {
        towers.Clear();
        towers.DeleteUnreferencedTowers();
        profile->m_Health = -1;
        profile->SetMoney(1.0);
        profile->m_CurrentRound = 0;
        profile->m_TimePlayed = 0.0;
        profile->m_MissionId.clear();
        profile->m_Level.clear();
        profile->m_GameMode = GM_None;
        profile->m_Difficulty = GD_None;
        profile->m_GameType = GT_Standard;
        profile->m_InventoryTowers.clear();
    }

    static std::filesystem::path SaveFile()
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::getenv("XDG_DATA_HOME")))
        {
            if (entry.path().filename() == CGameProfile::kSaveFileName)
                return entry.path();
        }
        return {};
    }
    static std::string ReadBytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // A plain JSON save file, which the reader takes as well as the scrambled form.
    void WritePlain(const json& document)
    {
        CJSONWrapper wrapper(world.fileIO.get());
        ASSERT_TRUE(
            wrapper.Write(document, CGameProfile::kSaveFileName, eEncryptionType_None, IFile::eWriteSync_Force));
    }
    static json Document(const json& towerEntries)
    {
        return {{"Misc", {{"TimePlayed", 1.5}, {"Version", json::object()}}},
                {"Level",
                 {{"MissionId", "m"},
                  {"Level", "park"},
                  {"Mode", "Assault"},
                  {"Difficulty", "Easy"},
                  {"GameType", "Standard"}}},
                {"Player",
                 {{"Health", 20},
                  {"Money", 300.0},
                  {"CurrentRound", 3},
                  {"Inventory", json::array()},
                  {"Towers", towerEntries}}}};
    }
    static json TowerEntry(double x)
    {
        return {{"Type", "TestTower"}, {"Position", {x, 50.0}}, {"PopCount", 3}, {"Target", 1}};
    }

    CDefinitionWorld world;
    CEventManager events;
    CTowerManager towers;
    std::unique_ptr<CGameProfile> profile;
};
} // namespace

TEST_F(GameProfileSaveTest, ASideRoundTripsThroughTheSaveFile)
{
    PlayAMatch();
    ASSERT_TRUE(profile->Save());
    const std::filesystem::path file = SaveFile();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(ReadBytes(file).substr(0, 6), "TQDATA") << "the file is written scrambled";
    Forget();

    ASSERT_TRUE(profile->Load(true));
    EXPECT_EQ(profile->m_Health, 37);
    EXPECT_DOUBLE_EQ(profile->GetMoney(), 512.5);
    EXPECT_EQ(profile->m_CurrentRound, 7);
    EXPECT_DOUBLE_EQ(profile->m_TimePlayed, 93.25);
    EXPECT_EQ(profile->m_MissionId, "mission");
    EXPECT_EQ(profile->m_Level, "park");
    EXPECT_EQ(profile->m_GameMode, GM_Arena);
    EXPECT_EQ(profile->m_Difficulty, GD_Hard);
    EXPECT_EQ(profile->m_GameType, GT_Random);
    EXPECT_EQ(profile->GetInventoryTowerCount(kTestTower), 2u);

    ASSERT_EQ(towers.GetTowers().size(), 2u);
    const CBaseTower* first = towers.GetTowers()[0];
    EXPECT_EQ(first->GetXY(), CVec2(100.0f, 120.0f));
    EXPECT_EQ(first->GetPopCount(), 12u);
    EXPECT_EQ(first->m_TargetMode, kClose);
    const CBaseTower* second = towers.GetTowers()[1];
    EXPECT_EQ(second->GetXY(), CVec2(40.5f, 60.25f));
    EXPECT_EQ(second->m_UpgradeLevels[0], 1u);
    EXPECT_EQ(second->m_UpgradeLevels[1], 1u);
    EXPECT_EQ(second->m_TotalSpend, 450u) << "restored upgrades are not charged again";

    // The ability saved as [3, 2.5] is 2.5 seconds from ready.
    const CWeapon* ability = second->m_WeaponSlots.at(3)->GetWeapon();
    EXPECT_EQ(ability->m_State, CWeapon::eState_Cooldown);
    EXPECT_FLOAT_EQ(ability->m_CooldownTime - ability->m_Timer, 2.5f);
}

TEST_F(GameProfileSaveTest, LoadingWithoutTowersLeavesTheTowersAlone)
{
    PlayAMatch();
    ASSERT_TRUE(profile->Save());
    Forget();
    CBaseTower* standing = Place(CVec2(10.0f, 10.0f));

    ASSERT_TRUE(profile->Load(false));
    EXPECT_EQ(profile->m_Health, 37);
    EXPECT_DOUBLE_EQ(profile->GetMoney(), 512.5);
    EXPECT_EQ(profile->m_CurrentRound, 7);
    EXPECT_EQ(profile->GetInventoryTowerCount(kTestTower), 2u);
    ASSERT_EQ(towers.GetTowers().size(), 1u);
    EXPECT_EQ(towers.GetTowers()[0], standing);
}

TEST_F(GameProfileSaveTest, AnEntryWithoutItsTargetSkipsThatTowerOnly)
{
    json lacking = TowerEntry(20.0);
    lacking.erase("Target");
    WritePlain(Document(json::array({TowerEntry(10.0), lacking, TowerEntry(30.0)})));
    CCaptureLog log;
    ASSERT_TRUE(profile->Load(true));
    ASSERT_EQ(towers.GetTowers().size(), 2u);
    EXPECT_FLOAT_EQ(towers.GetTowers()[0]->GetXY().x, 10.0f);
    EXPECT_FLOAT_EQ(towers.GetTowers()[1]->GetXY().x, 30.0f);
    EXPECT_TRUE(log.HasLineContaining("is skipped"));
    EXPECT_EQ(profile->m_Health, 20);
}

TEST_F(GameProfileSaveTest, UpgradeLevelsAreCappedAtTheTiersThatExist)
{
    json entry = TowerEntry(10.0);
    entry["UpgradePathA"] = 9;
    entry["UpgradePathB"] = 1;
    WritePlain(Document(json::array({entry})));
    CCaptureLog log;
    ASSERT_TRUE(profile->Load(true));
    ASSERT_EQ(towers.GetTowers().size(), 1u);
    EXPECT_EQ(towers.GetTowers()[0]->m_UpgradeLevels[0], 2u);
    EXPECT_EQ(towers.GetTowers()[0]->m_UpgradeLevels[1], 1u);
    EXPECT_TRUE(log.HasLineContaining("capped"));
}

TEST_F(GameProfileSaveTest, AFileThatFailsItsChecksRestoresNothing)
{
    struct SCase
    {
        const char* what;
        json document;
    };
    std::vector<SCase> cases;
    const auto with = [](const char* what, const std::function<void(json&)>& change)
    {
        json document = Document(json::array({TowerEntry(10.0)}));
        change(document);
        return SCase{what, document};
    };
    cases.push_back(with("no player", [](json& d) { d.erase("Player"); }));
    cases.push_back(with("money as text", [](json& d) { d["Player"]["Money"] = "lots"; }));
    cases.push_back(with("negative money", [](json& d) { d["Player"]["Money"] = -5.0; }));
    cases.push_back(with("lives as a real", [](json& d) { d["Player"]["Health"] = 1.5; }));
    cases.push_back(with("a negative round", [](json& d) { d["Player"]["CurrentRound"] = -1; }));
    cases.push_back(with("no time played", [](json& d) { d["Misc"].erase("TimePlayed"); }));
    cases.push_back(with("towers not a list", [](json& d) { d["Player"]["Towers"] = 5; }));
    cases.push_back(with("a position of three values",
                         [](json& d) {
                             d["Player"]["Towers"][0]["Position"] = {1, 2, 3};
                         }));
    cases.push_back(with("a cooldown pair of one value", [](json& d)
                         { d["Player"]["Towers"][0]["WeaponCooldowns"] = json::array({json::array({3})}); }));
    cases.push_back(with("a negative cooldown",
                         [](json& d) {
                             d["Player"]["Towers"][0]["WeaponCooldowns"] = json::array({{3, -2.0}});
                         }));
    cases.push_back(with("a pop count below zero", [](json& d) { d["Player"]["Towers"][0]["PopCount"] = -4; }));
    for (const SCase& test : cases)
    {
        Forget();
        WritePlain(test.document);
        CCaptureLog log;
        EXPECT_FALSE(profile->Load(true)) << test.what;
        EXPECT_TRUE(log.HasLineContaining("GameProfile Loading error")) << test.what;
        EXPECT_EQ(profile->m_Health, -1) << test.what;
        EXPECT_EQ(profile->m_CurrentRound, 0) << test.what;
        EXPECT_TRUE(profile->m_MissionId.empty()) << test.what;
        EXPECT_TRUE(towers.GetTowers().empty()) << test.what;
    }
}

TEST_F(GameProfileSaveTest, ASaveCutAtAnyByteLoadsNothingOrTheWhole)
{
    PlayAMatch();
    ASSERT_TRUE(profile->Save());
    const std::filesystem::path file = SaveFile();
    const std::string whole = ReadBytes(file);
    ASSERT_GT(whole.size(), 100u);
    for (size_t length = 0; length <= whole.size(); ++length)
    {
        Forget();
        WriteBytes(file, whole.substr(0, length));
        CCaptureLog log;
        if (profile->Load(true))
        {
            EXPECT_EQ(profile->m_Health, 37) << length;
            EXPECT_DOUBLE_EQ(profile->GetMoney(), 512.5) << length;
            EXPECT_EQ(profile->m_CurrentRound, 7) << length;
            EXPECT_EQ(profile->GetInventoryTowerCount(kTestTower), 2u) << length;
            EXPECT_EQ(towers.GetTowers().size(), 2u) << length;
        }
        else
        {
            EXPECT_EQ(profile->m_Health, -1) << length;
            EXPECT_DOUBLE_EQ(profile->GetMoney(), 1.0) << length;
            EXPECT_EQ(profile->m_CurrentRound, 0) << length;
            EXPECT_TRUE(profile->m_InventoryTowers.empty()) << length;
            EXPECT_TRUE(towers.GetTowers().empty()) << length;
        }
    }
    // The whole file, written last, still loads.
    EXPECT_EQ(profile->m_Health, 37);
}

TEST_F(GameProfileSaveTest, ASaveBeforeAMatchStartsNamesNoModeAndReadsBackAsNone)
{
    ASSERT_TRUE(profile->Save());
    profile->m_GameMode = GM_Arena;
    profile->m_Difficulty = GD_Easy;
    ASSERT_TRUE(profile->Load(false));
    EXPECT_EQ(profile->m_GameMode, GM_None);
    EXPECT_EQ(profile->m_Difficulty, GD_None);
}
