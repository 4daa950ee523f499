#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
const char kSprites[] = "Assets/JSON/TowerSprites/";

// Towers with graphics: layouts without parts in the tower sprite folder, read through a texture
// manager.
class TowerGraphicsTest : public ::testing::Test
{
protected:
    TowerGraphicsTest() : loader(nullptr), textures(&loader, world.fileIO.get())
    {
        world.pointers->m_pTextureManager = &textures;
        world.towers.SetGameSystemPointers(world.pointers.get());
        for (const char* name : {"plain", "path_a", "path_b", "skin_plain", "single", "skin_single"})
            world.Write(std::string(kSprites) + name + ".json", EmptyLayout());
    }
    ~TowerGraphicsTest() override { CRenderQueue::DestroySingleton(); }

    static nlohmann::json EmptyLayout()
    {
        return {{"stageOptions", {{"Version", 1}, {"StageLength", 1}}},
                {"actors", nlohmann::json::array()},
                {"timelines", nlohmann::json::array()}};
    }

    // A tower whose table shows "plain" at (0, 0), "path_a" when path 0 leads and "path_b" else.
    STowerInfo* TableTower()
    {
        nlohmann::json levels = nlohmann::json::object();
        for (int i = 0; i < 5; ++i)
        {
            for (int j = 0; j < 5; ++j)
                levels[std::to_string(i) + std::to_string(j)] = i + j == 0 ? 0 : (i >= j ? 1 : 2);
        }
        world.Write(
            "Assets/JSON/TowerSpriteUpgradeDefinitions/Tack.json",
            nlohmann::json{{"Sprites", {{"0", "plain"}, {"1", "path_a"}, {"2", "path_b"}}}, {"UpgradeLevels", levels}});
        nlohmann::json tower = CDefinitionWorld::Tower("TackTower");
        tower["SpriteUpgradeDefinition"] = "Tack.json";
        world.Write("Assets/JSON/TowerDefinitions/TackTower.tower", tower);
        return world.towers.GetTowerInfo(4);
    }

    // The layout file a sprite shows (its definition is registered under file and folder).
    static std::string NameOf(const CCompoundSprite* sprite)
    {
        if (sprite == nullptr || sprite->GetDefinition() == nullptr)
            return "";
        const std::string& key = sprite->GetDefinition()->name;
        return key.substr(0, key.find(kSprites));
    }

    CDefinitionWorld world;
    CTextureLoader loader;
    CTextureManager textures;
};
} // namespace

TEST_F(TowerGraphicsTest, TableGivesBothSidesTheirOwnSpritesForTheAllowedPairs)
{
    STowerInfo* info = TableTower();
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->upgradeSprites[0][0][0], nullptr);
    ASSERT_NE(info->upgradeSprites[1][0][0], nullptr);
    EXPECT_NE(info->upgradeSprites[0][0][0].get(), info->upgradeSprites[1][0][0].get());
    EXPECT_EQ(NameOf(info->upgradeSprites[1][0][0].get()), "plain.json");
    EXPECT_EQ(NameOf(info->upgradeSprites[0][4][2].get()), "path_a.json");
    EXPECT_EQ(info->upgradeSprites[0][3][3], nullptr);
}

TEST_F(TowerGraphicsTest, TowerShowsTheGraphicOfItsLevelsAndKeepsItBeyondThem)
{
    STowerInfo* info = TableTower();
    std::unique_ptr<CBaseTower> tower(world.towers.Instantiate(info));
    EXPECT_EQ(NameOf(tower->GetSprite()), "plain.json");

    tower->m_UpgradeLevels[1] = 2;
    world.towers.UpdateSpriteGraphic(tower.get(), nullptr);
    EXPECT_EQ(NameOf(tower->GetSprite()), "path_b.json");

    // (3, 3) and (5, 0) are never built: the graphic stays.
    for (const auto& [level0, level1] : {std::pair<uint32_t, uint32_t>{3, 3}, {5, 0}})
    {
        tower->m_UpgradeLevels[0] = level0;
        tower->m_UpgradeLevels[1] = level1;
        world.towers.UpdateSpriteGraphic(tower.get(), info);
        EXPECT_EQ(NameOf(tower->GetSprite()), "path_b.json");
    }

    tower->m_UpgradeLevels[0] = 1;
    tower->m_UpgradeLevels[1] = 0;
    tower->m_bHandSwitched = true;
    world.towers.UpdateSpriteGraphic(tower.get(), info);
    EXPECT_EQ(NameOf(tower->GetSprite()), "path_a.json");
    EXPECT_LT(tower->GetSprite()->GetScale().x, 0.0f);
}

TEST_F(TowerGraphicsTest, AgentTableHoldsOnlyItsFirstPair)
{
    world.Write("Assets/JSON/TowerSpriteUpgradeDefinitions/Agent.json",
                nlohmann::json{{"Sprites", {{"0", "plain"}}}, {"UpgradeLevels", {{"00", 0}}}});
    nlohmann::json agent = CDefinitionWorld::Tower("TestTower");
    agent["IsAgent"] = true;
    agent["SpriteUpgradeDefinition"] = "Agent.json";
    world.Write("Assets/JSON/TowerDefinitions/TestTower.tower", agent);
    STowerInfo* info = world.towers.GetTowerInfo(1);
    EXPECT_NE(info->upgradeSprites[1][0][0], nullptr);
    EXPECT_EQ(info->upgradeSprites[0][0][1], nullptr);
    EXPECT_EQ(info->upgradeSprites[0][1][0], nullptr);
}

TEST_F(TowerGraphicsTest, SpriteNumberBeyondTheNamesIsRefusedWithALog)
{
    world.Write("Assets/JSON/TowerSpriteUpgradeDefinitions/Odd.json",
                nlohmann::json{{"Sprites", {{"0", "plain"}}}, {"UpgradeLevels", {{"00", 30}}}});
    nlohmann::json tower = CDefinitionWorld::Tower("TestTower");
    tower["IsAgent"] = true;
    tower["SpriteUpgradeDefinition"] = "Odd.json";
    world.Write("Assets/JSON/TowerDefinitions/TestTower.tower", tower);
    CCaptureLog log;
    STowerInfo* info = world.towers.GetTowerInfo(1);
    EXPECT_EQ(info->upgradeSprites[0][0][0], nullptr);
    EXPECT_TRUE(log.HasLineContaining("names sprite 30"));
}

TEST_F(TowerGraphicsTest, SkinReplacesOneSidesGraphicsUntilCleared)
{
    STowerInfo* info = TableTower();
    SProjectileSkinInfo skin;
    skin.towerMap["plain.json"] = SProjectileSpriteInfo{"skin_", "plain.json", kSprites};

    world.towers.ApplySkin(&skin, 1);
    EXPECT_EQ(NameOf(info->upgradeSprites[1][0][0].get()), "skin_plain.json");
    EXPECT_EQ(NameOf(info->upgradeSprites[0][0][0].get()), "plain.json");
    EXPECT_EQ(NameOf(info->upgradeSprites[1][1][0].get()), "path_a.json");

    // A tower of side 1 built now shows the skin.
    CGameProfile side;
    side.m_PlayerIndex = 1;
    world.pointers->m_pGameProfile = &side;
    std::unique_ptr<CBaseTower> tower(world.towers.Instantiate(info));
    EXPECT_EQ(NameOf(tower->GetSprite()), "skin_plain.json");

    world.towers.ClearSkins();
    EXPECT_EQ(NameOf(info->upgradeSprites[1][0][0].get()), "plain.json");
    world.pointers->m_pGameProfile = nullptr;
}

TEST_F(TowerGraphicsTest, DefaultSpriteIgnoresTheTableAndFollowsTheSkin)
{
    nlohmann::json tower = CDefinitionWorld::Tower("BombTower");
    tower["DefaultSprite"] = "single";
    world.Write("Assets/JSON/TowerDefinitions/BombTower.tower", tower);
    STowerInfo* info = world.towers.GetTowerInfo(1ull << 6);
    std::unique_ptr<CBaseTower> built(world.towers.Instantiate(info));
    EXPECT_EQ(NameOf(built->GetSprite()), "single.json");

    SProjectileSkinInfo skin;
    skin.towerMap["single"] = SProjectileSpriteInfo{"skin_", "single", kSprites};
    world.towers.ApplySkin(&skin, 0);
    world.towers.UpdateSpriteGraphic(built.get(), info);
    EXPECT_EQ(NameOf(built->GetSprite()), "skin_single.json");
    world.towers.ClearSkins();
}
