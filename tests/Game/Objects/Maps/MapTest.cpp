#include "Game/Objects/Maps/Map.h"

#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Masks/CircleMapMaskModifier.h"
#include "Game/Objects/Maps/Masks/MapMask.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/Maps/Props/PropManager.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
std::string U32(uint32_t value)
{
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    return bytes;
}

// A mask file of 40 × 20 cells: columns 0-9 blocked, 10-29 land except a path row 10, 30-39 water.
std::string MaskFile()
{
    CMapMask mask;
    mask.InitialiseMask(40, 20);
    for (uint32_t y = 0; y < 20; ++y)
    {
        for (uint32_t x = 0; x < 40; ++x)
        {
            unsigned int bits = 0;
            if (x < 10)
                bits = CMapMask::Mask_Blocked;
            else if (x >= 30)
                bits = CMapMask::Mask_Water;
            else if (y == 10)
                bits = CMapMask::Mask_Path;
            mask.SetCell(x, y, bits);
        }
    }
    std::string bytes = U32(40) + U32(20);
    for (uint8_t byte : mask.GetData())
    {
        bytes.push_back(1);
        bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
}

// One side over the definition world: events, textures, and the side's managers lent to its bag.
class CMapWorld : public CDefinitionWorld
{
public:
    CMapWorld() : textureLoader(nullptr), textures(&textureLoader, fileIO.get())
    {
        pointers->m_pEventManager = &events;
        pointers->m_pTextureManager = &textures;
        pointers->m_pPathManager = &paths;
        pointers->m_pTowerManager = &towerManager;
        pointers->m_pRoundManager = &rounds;
        pointers->m_pQuibManager = &quibs;
        paths.SetGameSystemPointers(pointers.get());
        towerManager.SetGameSystemPointers(pointers.get());
        rounds.SetGameSystemPointers(pointers.get());
    }

    // The four files of side "left" of map "Field"; an empty text leaves that file out.
    void WriteLevel(const std::string& settings, bool props = true, bool mask = true, bool path = true)
    {
        const std::string folder = "Assets/JSON/LevelDefinitions/Field/Field_left";
        if (props)
            Write(folder + ".props", std::string(R"({"actors": [], "timelines": []})"));
        if (mask)
            Write(folder + ".mask", MaskFile());
        if (path)
            Write(folder + ".path", std::string(R"({"Nodes":[{"Points":[[10,10],[30,10]],"Flags":1},
                                                    {"Points":[[0,0]],"Flags":1}], "Links":[]})"));
        if (!settings.empty())
            Write(folder + ".map", std::string(settings));
    }

    bool Load(CMap& map, bool canSendQuibs = true)
    {
        RectStruct bounds;
        bounds.minX = 0;
        bounds.maxX = 200;
        bounds.minY = 0;
        bounds.maxY = 100;
        return map.Load("Field", CMap::LoadFlag_NewGame, bounds, CMap::Side_Left, canSendQuibs);
    }

    CEventManager events;
    CTextureLoader textureLoader;
    CTextureManager textures;
    CRoundManager rounds;
    CPathManager paths;
    CTowerManager towerManager;
    CQuibManager quibs;
};
} // namespace

TEST(Map, LevelFilesAreNamedBySideAndExtension)
{
    EXPECT_EQ(CMap::GetLevelFilePath("park", CMap::Side_Left, ".map"),
              "Assets/JSON/LevelDefinitions/park/park_left.map");
    EXPECT_EQ(CMap::GetLevelFilePath("park", CMap::Side_Right, ".path"),
              "Assets/JSON/LevelDefinitions/park/park_right.path");
}

TEST(Map, LoadCentresTheMaskAndShiftsThePathsWithIt)
{
    CMapWorld world;
    world.WriteLevel(R"({"QuibSendPath": 1, "Music": "field.ogg", "Effects": "Rainfall"})");
    CMap map(world.pointers.get());
    CCaptureLog log;
    ASSERT_TRUE(world.Load(map));
    EXPECT_TRUE(log.lines.empty());

    // Centre (100, 50) less half the mask's 40 × 20.
    EXPECT_EQ(map.GetMask()->GetOrigin(), CVec2(80, 40));
    ASSERT_NE(world.paths.GetCurrentSpawnPath(), nullptr);
    EXPECT_EQ(world.paths.GetCurrentSpawnPath()->GetStartPosition(), CVec2(90, 50));
    EXPECT_EQ(map.GetMusic(), "field.ogg");
    EXPECT_EQ(map.GetEffects(), static_cast<unsigned>(CMap::Effect_Rainfall));
    EXPECT_EQ(map.GetQuibSendPathNode(), 1);
    ASSERT_NE(map.GetQuibSendPath(), nullptr);
    EXPECT_EQ(map.GetQuibSendPath(), world.paths.FindPathInCache(1));
    EXPECT_EQ(world.quibs.m_pSendPath, map.GetQuibSendPath()) << "sent quibs start on the map's send path";
    EXPECT_EQ(map.GetNaturalSpawnNodes(), std::vector<int32_t>{0});
    EXPECT_FALSE(map.IsQuibSendPathShared());
}

TEST(Map, SettingsDefaultsAndTheSendPathFlag)
{
    CMapWorld world;
    world.WriteLevel("");
    CMap map(world.pointers.get());
    ASSERT_TRUE(world.Load(map));
    EXPECT_EQ(map.GetMusic(), "main.mp3");
    EXPECT_EQ(map.GetEffects(), 0u);
    EXPECT_EQ(map.GetQuibSendPathNode(), -1);
    EXPECT_EQ(map.GetQuibSendPath(), nullptr);
    EXPECT_FALSE(map.IsQuibSendPathShared());

    CMapWorld noSending;
    noSending.WriteLevel(R"({"QuibSendPath": 0})");
    CMap stored(noSending.pointers.get());
    ASSERT_TRUE(noSending.Load(stored, false));
    EXPECT_EQ(stored.GetQuibSendPathNode(), 0);
    EXPECT_EQ(stored.GetQuibSendPath(), nullptr);
    EXPECT_TRUE(stored.IsQuibSendPathShared());
}

TEST(Map, EffectNamesBecomeFlags)
{
    struct SCase
    {
        const char* json;
        unsigned int flags;
    };
    const SCase cases[] = {{R"("Rainfall")", 2}, {R"(["Snowfall", "Rainfall"])", 3}, {R"(["Hail"])", 0}, {R"(7)", 0}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(CMap::EffectFlagsFromNames(nlohmann::json::parse(c.json)), c.flags);
    }
}

TEST(Map, MissingLevelFilesFailTheLoadButTheRestIsRead)
{
    struct SCase
    {
        const char* name;
        bool props;
        bool mask;
        bool path;
        const char* message;
    };
    const SCase cases[] = {
        {"no props", false, true, true, "no props"},
        {"no mask", true, false, true, "no placement mask"},
        {"no paths", true, true, false, "no path graph"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMapWorld world;
        world.WriteLevel(R"({"Music": "still.ogg"})", c.props, c.mask, c.path);
        CMap map(world.pointers.get());
        CCaptureLog log;
        EXPECT_FALSE(world.Load(map));
        EXPECT_TRUE(log.HasLineContaining(c.message));
        EXPECT_EQ(map.GetMusic(), "still.ogg");
        if (!c.mask && c.path)
        {
            EXPECT_EQ(world.paths.GetCurrentSpawnPath()->GetStartPosition(), CVec2(10, 10));
        }
    }
}

TEST(Map, ModifierElementsThatAreNotObjectsAreSkipped)
{
    CMapWorld world;
    world.WriteLevel(R"({"Modifiers": [3, {"type": "pattern", "pattern": [[0, 1]]}, {"type": "random"}]})");
    CMap map(world.pointers.get());
    CCaptureLog log;
    ASSERT_TRUE(world.Load(map));
    EXPECT_TRUE(log.HasLineEndingWith("Map modifiers array element 0 is not an object"));
    EXPECT_EQ(map.GetNaturalSpawnNodes(), (std::vector<int32_t>{0, 1}));
}

TEST(Map, TerrainTestFollowsWhatTheTowerAllows)
{
    CMapWorld world;
    world.WriteLevel("");
    CMap map(world.pointers.get());
    ASSERT_TRUE(world.Load(map));
    // Mask origin (80, 40): blocked x 80-89, land 90-109 with a path row at y 50, water 110-119.
    struct SCase
    {
        const char* name;
        CVec2 centre;
        float radius;
        bool land;
        bool water;
        bool path;
        bool allowed;
    };
    const SCase cases[] = {
        {"land tower on land", {100, 45}, 2, true, false, false, true},
        {"land tower touching water", {109, 45}, 2, true, false, false, false},
        {"land tower touching blocked", {91, 45}, 2, true, false, false, false},
        {"water tower in water", {115, 45}, 2, false, true, false, true},
        {"water tower half on land", {110, 45}, 2, false, true, false, false},
        {"road tower on the path", {100, 51}, 2, false, false, true, true},
        {"road tower off the path", {100, 45}, 2, false, false, true, false},
        {"road tower touching the path from blocked cells", {89, 50}, 1, false, false, true, true},
        {"land and water tower over water", {115, 45}, 2, true, true, false, true},
        {"land and water tower partly out of bounds, off the mask", {198, 45}, 5, true, true, false, true},
        {"land tower at the same place", {198, 45}, 5, true, false, false, false},
        {"land tower past the mask but in bounds", {150, 45}, 5, true, false, false, true},
        {"water tower past the mask", {150, 45}, 5, false, true, false, false},
        {"road tower past the mask", {150, 45}, 5, false, false, true, false},
        {"tower allowing nothing", {100, 45}, 2, false, false, false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(map.CanPlaceTower(c.centre, c.radius, c.land, c.water, c.path, nullptr), c.allowed);
    }
}

TEST(Map, PathModifierOverBlockedCellsReportsItself)
{
    CMapWorld world;
    world.WriteLevel("");
    CMap map(world.pointers.get());
    ASSERT_TRUE(world.Load(map));
    CCircleMapMaskModifier path(CVec2(85, 45), 4.0f, CMapMask::Mask_Path);
    map.AddMaskModifier(&path);
    CMapMaskModifier* decided = nullptr;
    EXPECT_TRUE(map.CanPlaceTower(CVec2(85, 45), 2.0f, false, false, true, &decided));
    EXPECT_EQ(decided, &path);
    map.RemoveMaskModifier(&path);
    EXPECT_FALSE(map.CanPlaceTower(CVec2(85, 45), 2.0f, false, false, true, &decided));
}

TEST(Map, BoundsTestsTreatTheRightAndBottomEdgesAsOutside)
{
    CMapWorld world;
    world.WriteLevel("");
    CMap map(world.pointers.get());
    ASSERT_TRUE(world.Load(map));
    EXPECT_TRUE(map.IsOutOfBounds(CVec2(195, 50), 5.0f));
    EXPECT_FALSE(map.IsOutOfBounds(CVec2(5, 50), 5.0f));
    EXPECT_TRUE(map.IsOutOfBounds(CVec2(50, 95), 5.0f));
    EXPECT_EQ(map.ClampPointToBounds(CVec2(-5, 150)), CVec2(0, 100));
    RectStruct rect;
    rect.minX = 0;
    rect.maxX = 199;
    rect.minY = 0;
    rect.maxY = 99;
    EXPECT_FALSE(map.IsOutOfBounds(rect));
    rect.maxX = 200;
    EXPECT_TRUE(map.IsOutOfBounds(rect));
    const RectStruct visible = map.CalculateMapVisibleSize();
    EXPECT_FLOAT_EQ(visible.maxX, 445.0f);
    EXPECT_FLOAT_EQ(visible.maxY, 320.0f);
}

TEST(Map, PlacingATowerTestsTerrainThenOverlap)
{
    CMapWorld world;
    world.WriteLevel("");
    CMap map(world.pointers.get());
    ASSERT_TRUE(world.Load(map));

    CBaseTower candidate;
    candidate.m_PlacementRadius = 3.0f;
    candidate.SetXY(CVec2(100, 45));
    EXPECT_TRUE(map.CanPlaceTower(&candidate));
    candidate.SetXY(CVec2(86, 45));
    EXPECT_FALSE(map.CanPlaceTower(&candidate));
    candidate.m_bCanBePlacedAnywhere = true;
    EXPECT_TRUE(map.CanPlaceTower(&candidate));

    auto* placed = new CBaseTower();
    placed->m_PlacementRadius = 3.0f;
    placed->SetXY(CVec2(103, 45));
    world.towerManager.Add(placed);
    candidate.m_bCanBePlacedAnywhere = false;
    candidate.SetXY(CVec2(100, 45));
    EXPECT_FALSE(map.CanPlaceTower(&candidate));
}

TEST(Map, NewGameTowersStandUpgradedUnsellableAndAtNoExtraSpend)
{
    CMapWorld world;
    world.Write("Assets/JSON/TowerDefinitions/TestTower.tower", CDefinitionWorld::Tower("TestTower"));
    world.Write("Assets/JSON/UpgradeDefinitions/TestTower.upgrades",
                nlohmann::json{{"Upgrades",
                                {{{"Name", "A0"}, {"TowerUpgrade", nlohmann::json::object()}},
                                 {{"Name", "A1"}, {"TowerUpgrade", nlohmann::json::object()}},
                                 {{"Name", "B0"}, {"TowerUpgrade", nlohmann::json::object()}}}}});
    world.WriteLevel(R"({"OnNewGame": {"Towers": [
        {"Type": "TestTower", "Position": [120, 30], "Upgrades": [2, 0]},
        {"Type": "TestTower", "Position": [140, 30]},
        {"Type": "NoSuchTower", "Position": [160, 30], "Upgrades": [0, 0]}]}})");
    CMap map(world.pointers.get());
    CCaptureLog log;
    world.Load(map);

    ASSERT_EQ(world.towerManager.GetTowers().size(), 1u);
    const CBaseTower* tower = world.towerManager.GetTowers().front();
    EXPECT_EQ(tower->GetXY(), CVec2(120, 30));
    EXPECT_EQ(tower->m_UpgradeLevels[0], 2u);
    EXPECT_EQ(tower->m_UpgradeLevels[1], 0u);
    EXPECT_FALSE(tower->m_bSellable);
    EXPECT_EQ(tower->m_TotalSpend, 0u);
    EXPECT_EQ(tower->m_RangeIndicatorColour, CRGBA(0, 0, 0, 64));
    EXPECT_TRUE(log.HasLineContaining("tower 1 of \"OnNewGame\" needs"));
    EXPECT_TRUE(log.HasLineContaining("unknown tower type NoSuchTower"));
}

TEST(Map, UpgradeAddsItsPriceToTheSpendOnlyWhenAsked)
{
    CMapWorld world;
    world.Write("Assets/JSON/TowerDefinitions/TestTower.tower", CDefinitionWorld::Tower("TestTower"));
    world.Write("Assets/JSON/UpgradeDefinitions/TestTower.upgrades",
                nlohmann::json{{"Upgrades",
                                {{{"Name", "A0"}, {"TowerUpgrade", nlohmann::json::object()}},
                                 {{"Name", "B0"}, {"TowerUpgrade", nlohmann::json::object()}}}}});
    std::unique_ptr<CBaseTower> tower(world.towers.Construct("TestTower.tower"));
    ASSERT_NE(tower, nullptr);
    EXPECT_TRUE(world.towerManager.UpgradeTower(tower.get(), 0, true, false, false));
    EXPECT_EQ(tower->m_TotalSpend, 100u);
    EXPECT_TRUE(world.towerManager.UpgradeTower(tower.get(), 1, false, false, false));
    EXPECT_EQ(tower->m_TotalSpend, 100u);
    EXPECT_EQ(tower->m_UpgradeLevels[1], 1u);
    // The upgrade file has no A1: refused, nothing changes.
    EXPECT_FALSE(world.towerManager.UpgradeTower(tower.get(), 0, true, false, false));
    EXPECT_EQ(tower->m_UpgradeLevels[0], 1u);
    EXPECT_EQ(tower->m_TotalSpend, 100u);
}

TEST(Map, TheQuibManagerTakesTheSendPathOrNoneFromEveryLoad)
{
    // A side reloading its map drops the send path of the last one when the new one gives none.
    struct SCase
    {
        const char* settings;
        bool canSendQuibs;
        bool hasSendPath;
    };
    const SCase cases[] = {
        {R"({"QuibSendPath": 1})", true, true},
        {R"({"QuibSendPath": 1})", false, false},
        {R"({"Music": "field.ogg"})", true, false},
    };
    for (const SCase& test : cases)
    {
        CMapWorld world;
        world.WriteLevel(test.settings);
        CPath stale(world.paths.GetGraph());
        world.quibs.m_pSendPath = &stale;
        CMap map(world.pointers.get());
        ASSERT_TRUE(world.Load(map, test.canSendQuibs)) << test.settings;
        EXPECT_EQ(world.quibs.m_pSendPath, map.GetQuibSendPath()) << test.settings;
        EXPECT_EQ(world.quibs.m_pSendPath != nullptr, test.hasSendPath) << test.settings;
    }
}
