#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Utilities/JSON/JSONOrderedValue.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/ProfileFileStore.h"
#include "Game/Objects/Towers/Aircraft.h"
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
constexpr size_t kTempleBonusSlot = 7;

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
        // A temple of eight slots with four tiers on its first path.
        json temple = CDefinitionWorld::Tower("RerirAruved");
        temple["DefaultWeapons"] = json::array();
        for (int slot = 0; slot < 8; ++slot)
            temple["DefaultWeapons"].push_back("Gun.weapon");
        temple["Upgrades"] = CDefinitionWorld::Lists({json::array({"A0", "A1", "A2", "A3"}), json::array({"B0"})});
        temple["UpgradePrices"] = {{100, 200, 300, 400}, {150}};
        world.WriteWeapon("RerirAruved", "Gun.weapon");
        world.Write("Assets/JSON/TowerDefinitions/RerirAruved.tower", temple);
        world.Write(
            "Assets/JSON/UpgradeDefinitions/RerirAruved.upgrades",
            json{{"Upgrades",
                  json::array(
                      {{{"Name", "A0"}}, {{"Name", "A1"}}, {{"Name", "A2"}}, {{"Name", "A3"}}, {{"Name", "B0"}}})}});
        // A tower that flies an ace plane and a heli.
        for (const char* type : {"AcePlane", "DazeZirazAircraft"})
            world.Write(std::string("Assets/JSON/TowerDefinitions/") + type + ".tower",
                        json{{"IsAircraft", true},
                             {"TypeName", type},
                             {"TargetingMode", "First"},
                             {"TargetIsWeaponOrigin", false},
                             {"DefaultWeapons", json::array()},
                             {"CanTargetCamo", false},
                             {"RotatesToTarget", false},
                             {"AircraftRadius", 60},
                             {"AircraftSpeed", 100}});
        json carrier = CDefinitionWorld::Tower("RazeviAce");
        carrier["AircraftList"] = json::array({"AcePlane.tower", "DazeZirazAircraft.tower"});
        world.Write("Assets/JSON/TowerDefinitions/RazeviAce.tower", carrier);

        world.pointers->m_pEventManager = &events;
        world.pointers->m_pTowerManager = &towers;
        towers.SetGameSystemPointers(world.pointers.get());
        world.aircraft.SetGameSystemPointers(world.pointers.get());
        profile = std::make_unique<CGameProfile>(world.pointers.get());
        world.pointers->m_pGameProfile = profile.get();
    }
    ~GameProfileSaveTest() override
    {
        // Aircraft hold their launching towers: they go first.
        world.aircraft.Clear();
        towers.Clear();
        towers.DeleteUnreferencedTowers();
        world.pointers->m_pGameProfile = nullptr;
        profile.reset();
    }

    CBaseTower* Place(const CVec2& position, const std::string& type = "TestTower")
    {
        CBaseTower* tower = world.towers.Construct(type + ".tower");
        tower->SetGameSystemPointers(world.pointers.get());
        tower->SetXY(position);
        towers.Add(tower);
        return tower;
    }
    CBaseTower* PlaceTemple(const CVec2& position)
    {
        CBaseTower* temple = Place(position, "RerirAruved");
        EXPECT_EQ(temple->m_WeaponSlots.size(), 8u);
        return temple;
    }
    // The carrier with its aircraft flying, as placing it leaves them.
    CBaseTower* PlaceCarrier(const CVec2& position)
    {
        CBaseTower* carrier = Place(position, "RazeviAce");
        world.aircraft.AddAllAircraftBeingPlaced();
        world.aircraft.ClearTowersBeingPlaced();
        carrier->SetupAircraft();
        return carrier;
    }
    json ReadSaved() const
    {
        CJSONWrapper wrapper(world.fileIO.get());
        return wrapper.ReadObject(CGameProfile::kSaveFileName, true);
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
        world.aircraft.Clear();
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
    const auto member = [&with](const char* what, const char* key, const json& value)
    { return with(what, [key, value](json& d) { d["Player"]["Towers"][0][key] = value; }); };
    cases.push_back(member("a temple bonus no sacrifice gives", "TempleBonusDamage", 26));
    cases.push_back(member("a temple bonus as text", "TempleBonusDamage", "many"));
    cases.push_back(member("an ace on no flight path", "AceFlightPath", 3));
    cases.push_back(member("an ace gone back along its path", "AceFlightPathDistanceTravelled", -1.0));
    cases.push_back(member("a heli in two flight modes", "HeliFlightMode", 3));
    cases.push_back(member("a heli in no flight mode", "HeliFlightMode", 0));
    cases.push_back(with("a heli at a point of one value",
                         [](json& d)
                         {
                             d["Player"]["Towers"][0]["HeliFlightMode"] = 2;
                             d["Player"]["Towers"][0]["HeliPosition"] = {1.0};
                         }));
    cases.push_back(with("a patrol heading past its second point",
                         [](json& d)
                         {
                             json& tower = d["Player"]["Towers"][0];
                             tower["HeliFlightMode"] = 2;
                             tower["HeliPatrolPointA"] = {1.0, 2.0};
                             tower["HeliPatrolPointB"] = {3.0, 4.0};
                             tower["HeliTargetPatrolState"] = 2;
                         }));
    // Reals beyond a float's range, wherever the side keeps a float.
    cases.push_back(member("a position beyond a float", "Position", json::array({1e39, 0.0})));
    cases.push_back(member("a position below a float", "Position", json::array({0.0, -1e39})));
    cases.push_back(with("a target beyond a float",
                         [](json& d)
                         {
                             d["Player"]["Towers"][0]["Target"] = 64;
                             d["Player"]["Towers"][0]["TargetPosition"] = {1e39, 0.0};
                         }));
    cases.push_back(member("an ace beyond a float along its path", "AceFlightPathDistanceTravelled", 1e39));
    for (const char* key : {"HeliPosition", "HeliTargetPosition"})
        cases.push_back(with(key,
                             [key](json& d)
                             {
                                 d["Player"]["Towers"][0]["HeliFlightMode"] = 2;
                                 d["Player"]["Towers"][0][key] = {0.0, 1e39};
                             }));
    for (const char* key : {"HeliPatrolPointA", "HeliPatrolPointB"})
        cases.push_back(with(key,
                             [key](json& d)
                             {
                                 json& tower = d["Player"]["Towers"][0];
                                 tower["HeliFlightMode"] = 2;
                                 tower["HeliPatrolPointA"] = {1.0, 2.0};
                                 tower["HeliPatrolPointB"] = {3.0, 4.0};
                                 tower["HeliTargetPatrolState"] = 1;
                                 tower[key] = {-1e39, 2.0};
                             }));
    cases.push_back(with("negative lives", [](json& d) { d["Player"]["Health"] = -1; }));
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

TEST_F(GameProfileSaveTest, TheLargestFloatsAndNoLivesStillLoad)
{
    // The tower is no heli carrier: the heli's values are checked but have nothing to fly.
    json entry = TowerEntry(10.0);
    entry["HeliFlightMode"] = 2;
    entry["HeliPosition"] = {3.4028234663852886e38, -3.4028234663852886e38};
    json document = Document(json::array({entry}));
    document["Player"]["Health"] = 0;
    WritePlain(document);
    Forget();
    ASSERT_TRUE(profile->Load(true));
    EXPECT_EQ(towers.GetTowers().size(), 1u);
    EXPECT_EQ(profile->m_Health, 0);
}

TEST_F(GameProfileSaveTest, ASideTheReaderWouldRefuseIsNotWrittenAndTheLastSaveStays)
{
    PlayAMatch();
    ASSERT_TRUE(profile->Save());
    const std::string good = ReadBytes(SaveFile());

    struct
    {
        const char* what;
        std::function<void()> spoil;
        std::function<void()> mend;
    } const cases[] = {
        {"a tower at infinity",
         [&] { towers.GetTowers()[0]->SetXY(CVec2(std::numeric_limits<float>::infinity(), 0.0f)); },
         [&] { towers.GetTowers()[0]->SetXY(CVec2(100.0f, 120.0f)); }},
        {"a tower nowhere", [&] { towers.GetTowers()[1]->SetXY(CVec2(0.0f, std::nanf(""))); },
         [&] { towers.GetTowers()[1]->SetXY(CVec2(40.5f, 60.25f)); }},
        {"negative lives", [&] { profile->m_Health = -3; }, [&] { profile->m_Health = 37; }},
    };
    for (const auto& row : cases)
    {
        row.spoil();
        CCaptureLog log;
        EXPECT_FALSE(profile->Save()) << row.what;
        EXPECT_TRUE(log.HasLineContaining("Game.save not written")) << row.what;
        EXPECT_EQ(ReadBytes(SaveFile()), good) << row.what;
        row.mend();
    }
    EXPECT_TRUE(profile->Save());
    EXPECT_EQ(ReadBytes(SaveFile()), good);
}

TEST_F(GameProfileSaveTest, AWriteThatFailsAtAnyStepIsReportedAndLeavesTheLastSave)
{
    // Fails one kind of step of the write.
    class CFailingStore : public CProfileFileStore
    {
    public:
        using CProfileFileStore::CProfileFileStore;
        std::string failing;

    protected:
        bool SyncFile(int descriptor) override { return failing != "sync" && CProfileFileStore::SyncFile(descriptor); }
        bool RenamePath(const std::string& from, const std::string& to) override
        {
            return failing != "rename" && CProfileFileStore::RenamePath(from, to);
        }
        bool CloseFile(int descriptor) override
        {
            const bool closed = CProfileFileStore::CloseFile(descriptor);
            return failing != "close" && closed;
        }
        ssize_t WriteSome(int descriptor, const char* data, size_t count) override
        {
            if (failing != "write")
                return CProfileFileStore::WriteSome(descriptor, data, count);
            errno = ENOSPC;
            return -1;
        }
    };
    auto store = std::make_shared<CFailingStore>(world.fileIO.get(), eFileLocation_Documents);
    profile->SetFileStore(store);
    PlayAMatch();
    ASSERT_TRUE(profile->Save());
    const std::string good = ReadBytes(SaveFile());

    profile->m_Health = 12;
    for (const char* step : {"write", "sync", "close", "rename"})
    {
        store->failing = step;
        CCaptureLog log;
        EXPECT_FALSE(profile->Save()) << step;
        EXPECT_TRUE(log.HasLineContaining("Game.save could not be written")) << step;
        // The old file is in place, whole, and nothing is left beside it.
        EXPECT_EQ(ReadBytes(SaveFile()), good) << step;
        EXPECT_FALSE(std::filesystem::exists(SaveFile().string() + ".part")) << step;
    }
    store->failing.clear();
    ASSERT_TRUE(profile->Save());
    Forget();
    ASSERT_TRUE(profile->Load(false));
    EXPECT_EQ(profile->m_Health, 12);
}

TEST_F(GameProfileSaveTest, ADamagedFileIsLoggedWithWhatIsWrongWithIt)
{
    PlayAMatch();
    ASSERT_TRUE(profile->Save());
    const std::filesystem::path file = SaveFile();
    std::string flipped = ReadBytes(file);
    flipped.back() ^= 0x20;
    struct
    {
        const char* what;
        std::function<void()> damage;
        const char* logged;
    } const cases[] = {
        {"missing", [&] { std::filesystem::remove(file); }, "the file is missing"},
        {"a flipped byte", [&] { WriteBytes(file, flipped); }, "does not match its checksum"},
        {"not JSON", [&] { WriteBytes(file, "{\"Misc\": "); }, "is not JSON text"},
        {"a list", [&] { WriteBytes(file, "[1, 2]"); }, "does not hold an object"},
        {"no misc", [&] { WriteBytes(file, "{}"); }, "\"Misc\" is missing"},
    };
    for (const auto& row : cases)
    {
        row.damage();
        Forget();
        CCaptureLog log;
        EXPECT_FALSE(profile->Load(true)) << row.what;
        EXPECT_TRUE(log.HasLineContaining(row.logged)) << row.what;
        if (std::string(row.what) != "no misc")
        {
            EXPECT_FALSE(log.HasLineContaining("\"Misc\" is missing")) << row.what;
        }
        EXPECT_EQ(profile->m_Health, -1) << row.what;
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

TEST_F(GameProfileSaveTest, TheTemplesSlotsAndSacrificeBonusRoundTrip)
{
    CBaseTower* temple = PlaceTemple(CVec2(150.0f, 90.0f));
    for (int level = 0; level < 4; ++level)
        ASSERT_TRUE(towers.UpgradeTower(temple, 0, false, false, false));
    temple->m_WeaponSlots.at(2)->m_bEnabled = false;
    temple->m_WeaponSlots.at(kTempleBonusSlot)->m_bEnabled = true;
    CWeapon* strengthened = temple->m_WeaponSlots.at(kTempleBonusSlot)->GetWeapon();
    strengthened->m_FireCountBonus = 3;
    ASSERT_TRUE(profile->Save());
    const json saved = ReadSaved()["Player"]["Towers"][0];
    EXPECT_EQ(saved["TempleBonusDamage"], 3);
    EXPECT_EQ(saved["EnabledWeaponSlots"].size(), 8u);
    Forget();

    ASSERT_TRUE(profile->Load(true));
    ASSERT_EQ(towers.GetTowers().size(), 1u);
    const CBaseTower* restored = towers.GetTowers()[0];
    EXPECT_FALSE(restored->m_bCanSacrifice) << "a restored temple sacrifices nothing again";
    EXPECT_FALSE(restored->m_WeaponSlots.at(2)->m_bEnabled);
    ASSERT_TRUE(restored->m_WeaponSlots.at(kTempleBonusSlot)->m_bEnabled);
    const CWeapon* weapon = restored->m_WeaponSlots.at(kTempleBonusSlot)->GetWeapon();
    EXPECT_EQ(weapon->m_FireCountBonus, 3u);
    ASSERT_EQ(weapon->m_FireCountModifiers.count(1), 1u) << "every shot fires three more";
    EXPECT_EQ(weapon->m_FireCountModifiers.at(1).CalculateFireCount(2), 5u);
}

TEST_F(GameProfileSaveTest, ATempleBelowItsLastTierKeepsNoSlotsOrBonus)
{
    CBaseTower* temple = PlaceTemple(CVec2(150.0f, 90.0f));
    ASSERT_TRUE(towers.UpgradeTower(temple, 0, false, false, false));
    temple->m_WeaponSlots.at(kTempleBonusSlot)->GetWeapon()->m_FireCountBonus = 3;
    ASSERT_TRUE(profile->Save());
    const json saved = ReadSaved()["Player"]["Towers"][0];
    EXPECT_FALSE(saved.contains("EnabledWeaponSlots"));
    EXPECT_FALSE(saved.contains("TempleBonusDamage"));
}

TEST_F(GameProfileSaveTest, AircraftFlyOnWhereTheyWereSaved)
{
    CBaseTower* carrier = PlaceCarrier(CVec2(200.0f, 150.0f));
    ASSERT_EQ(carrier->m_Aircraft.size(), 2u);
    CAircraft* ace = carrier->m_Aircraft[0];
    CAircraft* heli = carrier->m_Aircraft[1];
    ace->SwitchToPath(CAircraftManager::eFlightPath_Circle, true);
    // Part of the way round (path units wrap at the path's length).
    const float travelled = ace->GetPathLength() * 0.4f;
    ASSERT_GT(travelled, 0.0f);
    ace->m_PathDistance = travelled;
    heli->SetFlightMode(CAircraft::eFlightMode_Patrol, true);
    heli->SetXY(CVec2(50.0f, 60.0f));
    heli->m_PatrolPointA = CVec2(10.0f, 20.0f);
    heli->m_PatrolPointB = CVec2(300.0f, 220.0f);
    heli->m_PatrolIndex = 1;
    ASSERT_TRUE(profile->Save());
    const json saved = ReadSaved()["Player"]["Towers"][0];
    EXPECT_FALSE(saved.contains("HeliTargetPosition")) << "a patrol saves its points, not a target";
    Forget();

    ASSERT_TRUE(profile->Load(true));
    ASSERT_EQ(towers.GetTowers().size(), 1u);
    const CBaseTower* restored = towers.GetTowers()[0];
    ASSERT_EQ(restored->m_Aircraft.size(), 2u);
    EXPECT_EQ(world.aircraft.GetTowers().size(), 2u) << "the side's aircraft manager flies them";
    EXPECT_TRUE(world.aircraft.GetTowersBeingPlaced().empty());
    const CAircraft* restoredAce = restored->m_Aircraft[0];
    EXPECT_EQ(restoredAce->m_FlightPathIndex, CAircraftManager::eFlightPath_Circle);
    EXPECT_FLOAT_EQ(restoredAce->m_PathDistance, travelled);
    const CAircraft* restoredHeli = restored->m_Aircraft[1];
    EXPECT_EQ(restoredHeli->m_FlightMode, static_cast<uint32_t>(CAircraft::eFlightMode_Patrol));
    EXPECT_EQ(restoredHeli->GetXY(), CVec2(50.0f, 60.0f));
    EXPECT_EQ(restoredHeli->m_PatrolPointA, CVec2(10.0f, 20.0f));
    EXPECT_EQ(restoredHeli->m_PatrolPointB, CVec2(300.0f, 220.0f));
    EXPECT_EQ(restoredHeli->m_PatrolIndex, 1);

    // A heli in any other mode keeps its movement target instead.
    restored->m_Aircraft[1]->SetFlightMode(CAircraft::eFlightMode_LockInPlace, true);
    restored->m_Aircraft[1]->SetMovementTarget(CVec2(120.0f, 140.0f), true);
    ASSERT_TRUE(profile->Save());
    Forget();
    ASSERT_TRUE(profile->Load(true));
    const CAircraft* locked = towers.GetTowers().at(0)->m_Aircraft.at(1);
    EXPECT_EQ(locked->m_FlightMode, static_cast<uint32_t>(CAircraft::eFlightMode_LockInPlace));
    EXPECT_EQ(locked->m_MovementTarget, CVec2(120.0f, 140.0f));
}
