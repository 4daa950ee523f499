#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Analytics/REZodedudad.h"

#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Factories/ProjectileSkinDataList.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/Weapons/WeaponTasks/AddChildSprite.h"
#include "Game/Objects/Weapons/WeaponTasks/EffectTask.h"
#include "Game/Objects/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Game/Factories/TowerFactory.h"
#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/WeaponTaskWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using json = nlohmann::json;

// A skin list read from JSON records, as the game reads the skin folders.
class CSkinList : public CProjectileSkinDataList
{
public:
    explicit CSkinList(const json& records) { RebuildCache(records.get<JSONArray>(), true); }
};

// A weapon side whose factory has a texture manager with the "InGame" sheet's tack cells.
class ProjectileSkinTest : public ::testing::Test
{
protected:
    ProjectileSkinTest() : loader(nullptr), textures(&loader, nullptr)
    {
        CTexture* sheet = textures.AddTexture("InGame", 64, 64);
        for (const char* name : {"tack", "gilded_tack", "steel_tack"})
        {
            auto* record = new SSpriteInfo();
            record->pTexture = sheet;
            record->fW = 6.0f;
            record->fH = 6.0f;
            textures.AddSpriteInfoStruct("InGame", name, record);
        }
        world.side.bag->m_pTextureManager = &textures;
        world.factory->SetGameSystemPointers(world.side.bag.get());
    }
    ~ProjectileSkinTest() override
    {
        world.factory->ClearSkins();
        world.side.bag->m_pTextureManager = nullptr;
        CRenderQueue::DestroySingleton();
        CLogging::DestroySingleton();
    }

    static json TackWeapon()
    {
        json projectile = CWeaponTaskWorld::Projectile(1, {CWeaponTaskWorld::Damage(1)});
        projectile["GraphicName"] = "tack";
        return CWeaponTaskWorld::Weapon({projectile});
    }
    static SProjectileSkinInfo Skin(const std::string& prefix)
    {
        SProjectileSkinInfo skin;
        skin.projectileMap["tack"] = SProjectileSpriteInfo{prefix, "tack", "InGame"};
        return skin;
    }
    static std::string CellOf(const CWeaponTask* task)
    {
        const auto* projectile = dynamic_cast<const CProjectile*>(task);
        return projectile != nullptr && projectile->GetSpriteInfo() != nullptr ? projectile->GetSpriteInfo()->name : "";
    }
    std::string FiredCell()
    {
        tWeaponTaskList fired = world.Fire();
        return fired.empty() ? "" : CellOf(fired[0].get());
    }

    CWeaponTaskWorld world;
    CTextureLoader loader;
    CTextureManager textures;
};
} // namespace

TEST_F(ProjectileSkinTest, ASkinReplacesAProjectilesSpriteUntilCleared)
{
    SWeaponInfo* info = world.Define(TackWeapon());
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(FiredCell(), "tack");
    SProjectileSkinInfo gilded = Skin("gilded_");

    world.factory->ApplySkin(&gilded);
    EXPECT_EQ(FiredCell(), "gilded_tack") << "the cached tree and its clones wear the skin";
    EXPECT_EQ(CellOf(info->taskTree->children[0]->task.get()), "gilded_tack");
    EXPECT_EQ(world.factory->m_pActiveSkin, &gilded);

    world.factory->ClearSkins();
    EXPECT_EQ(FiredCell(), "tack");
    EXPECT_EQ(CellOf(info->taskTree->children[0]->task.get()), "tack");
    EXPECT_TRUE(world.factory->m_SwappedSprites.empty());
    EXPECT_EQ(world.factory->m_pActiveSkin, nullptr);
}

TEST_F(ProjectileSkinTest, ACollectableWearsTheSkinInForceUntilCleared)
{
    const json crate = {{"Type", "Collectable"}, {"GraphicName", "tack"}, {"MoneyRange", {1, 1}}};
    SWeaponInfo* info = world.Define(CWeaponTaskWorld::Weapon({crate}));
    ASSERT_NE(info, nullptr);
    const auto cellOf = [](const CWeaponTask* task)
    {
        const auto* collectable = dynamic_cast<const CCollectableTask*>(task);
        return collectable != nullptr && collectable->GetSpriteInfo() != nullptr ? collectable->GetSpriteInfo()->name
                                                                                 : std::string();
    };
    SProjectileSkinInfo gilded = Skin("gilded_");
    world.factory->ApplySkin(&gilded);
    tWeaponTaskList fired = world.Fire();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(cellOf(fired[0].get()), "gilded_tack");
    world.factory->ClearSkins();
    EXPECT_EQ(cellOf(info->taskTree->children[0]->task.get()), "tack");
}

TEST_F(ProjectileSkinTest, ASecondSkinShowsOnlyItsOwnSprites)
{
    ASSERT_NE(world.Define(TackWeapon()), nullptr);
    SProjectileSkinInfo gilded = Skin("gilded_");
    SProjectileSkinInfo steel = Skin("steel_");
    world.factory->ApplySkin(&gilded);
    world.factory->ApplySkin(&steel);
    EXPECT_EQ(FiredCell(), "steel_tack");
    world.factory->ClearSkins();
    EXPECT_EQ(FiredCell(), "tack") << "the first skin was swapped back before the second was applied";
}

TEST_F(ProjectileSkinTest, DefinitionsAndUpgradedTreesBuiltLaterWearTheSkinInForce)
{
    SProjectileSkinInfo gilded = Skin("gilded_");
    world.factory->ApplySkin(&gilded);
    SWeaponInfo* info = world.Define(TackWeapon());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(CellOf(info->taskTree->children[0]->task.get()), "gilded_tack");
    JSONObject patch;
    patch["TaskUpgrade"] = json::array(
        {{{"Operation", "SelectByLocation"}, {"Location", {0}}}, {{"Operation", "Adjust"}, {"NumPersists", 1}}});
    world.factory->ApplyUpgrade(world.weapon, patch, 0);
    EXPECT_EQ(FiredCell(), "gilded_tack");
    ASSERT_NE(info->upgradedTrees[1][0], nullptr);

    world.factory->ClearSkins();
    EXPECT_EQ(FiredCell(), "tack") << "the upgraded tree is swapped back too";
    EXPECT_EQ(CellOf(info->taskTree->children[0]->task.get()), "tack");
}

TEST_F(ProjectileSkinTest, ClearingWithNoSkinInForceLeavesTheRecordsAlone)
{
    world.factory->m_SwappedSprites["x"] = SProjectileSpriteInfo{"", "y", "InGame"};
    world.factory->ClearSkins();
    EXPECT_EQ(world.factory->m_SwappedSprites.size(), 1u);
    world.factory->m_SwappedSprites.clear();
}

TEST_F(ProjectileSkinTest, EffectAndChildSpritesWearTheSkinUntilCleared)
{
    // Layouts known to the texture manager by name and folder, as loaded layout files are.
    const std::string effects = "Assets/JSON/WeaponSprites/";
    const std::string towerParts = "Assets/JSON/TowerSprites/";
    const auto layout = [this](const std::string& file, const std::string& folder)
    {
        auto* compound = new SCompoundSprite();
        compound->folder = folder;
        return textures.AddCompoundStruct(file + folder, compound, false);
    };
    const SCompoundSprite* boom = layout("boom.json", effects);
    const SCompoundSprite* gildedBoom = layout("gilded_boom.json", effects);
    const SCompoundSprite* badge = layout("badge.json", towerParts);
    const SCompoundSprite* gildedBadge = layout("gilded_badge.json", towerParts);
    SWeaponInfo* info = world.Define(
        CWeaponTaskWorld::Weapon(json::array({{{"Type", "Effect"}, {"SpriteFile", "boom.json"}},
                                              {{"Type", "AddChildSprite"}, {"SpriteName", "badge.json"}}})));
    ASSERT_NE(info, nullptr);
    using tDefinitions = std::pair<const SCompoundSprite*, const SCompoundSprite*>;
    const auto definitions = [this]()
    {
        tWeaponTaskList fired = world.Fire();
        const auto* effect = fired.size() == 2 ? dynamic_cast<const CEffectTask*>(fired[0].get()) : nullptr;
        const auto* child = fired.size() == 2 ? dynamic_cast<const CAddChildSprite*>(fired[1].get()) : nullptr;
        return tDefinitions(
            effect != nullptr && effect->GetSprite() != nullptr ? effect->GetSprite()->GetDefinition() : nullptr,
            child != nullptr && child->GetChildSprite() != nullptr ? child->GetChildSprite()->GetDefinition()
                                                                   : nullptr);
    };
    ASSERT_EQ(definitions(), tDefinitions(boom, badge));

    SProjectileSkinInfo gilded;
    gilded.projectileMap["boom.json"] = SProjectileSpriteInfo{"gilded_", "boom.json", effects};
    gilded.projectileMap["badge.json"] = SProjectileSpriteInfo{"gilded_", "badge.json", towerParts};
    world.factory->ApplySkin(&gilded);
    EXPECT_EQ(definitions(), tDefinitions(gildedBoom, gildedBadge)) << "each firing's sprites wear the skin";

    world.factory->ClearSkins();
    EXPECT_EQ(definitions(), tDefinitions(boom, badge));
    EXPECT_TRUE(world.factory->m_SwappedSprites.empty());
}

// --- The skin lists ---

TEST(ProjectileSkinDataListTest, RecordsReadEveryKeyAndAMistypedOneLeavesTheRecordOut)
{
    CCaptureLog log;
    CSkinList skins(
        json::array({{{"ID", "Gilded"},
                      {"DisplayName", "Gilded"},
                      {"Cost", 1200},
                      {"MedallionCost", 40},
                      {"Group", "Gold"},
                      {"Tags", json::array({"a", "b"})},
                      {"ProjectileMap", {{"tack", {{"Prefix", "gilded_"}, {"Name", "tack"}, {"Location", "InGame"}}}}},
                      {"TowerMap", {{"base.json", {{"Name", "other.json"}}}}}},
                     {{"ID", "Broken"}, {"Cost", "a lot"}},
                     {{"ID", "Plain"}}}));
    SProjectileSkinInfo* gilded = skins.GetInfo("Gilded", false);
    ASSERT_NE(gilded, nullptr);
    EXPECT_EQ(gilded->cost, 1200u);
    EXPECT_EQ(gilded->medallionCost, 40u);
    EXPECT_EQ(gilded->tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(gilded->projectileMap.at("tack").prefix, "gilded_");
    EXPECT_EQ(gilded->projectileMap.at("tack").location, "InGame");
    EXPECT_EQ(gilded->towerMap.at("base.json").name, "other.json");
    EXPECT_TRUE(gilded->towerMap.at("base.json").prefix.empty());
    EXPECT_EQ(skins.GetInfo("Broken", false), nullptr);
    EXPECT_TRUE(log.HasLineContaining("Skin definition not read"));
    EXPECT_NE(skins.GetInfo("Plain", false), nullptr);
}

TEST(ProjectileSkinDataListTest, CombiningTakesLaterNamesForSharedKeysAndNewKeysWhole)
{
    CSkinList skins(json::array({{{"ID", "Later"},
                                  {"ProjectileMap",
                                   {{"tack", {{"Prefix", "p2"}, {"Name", "n2"}, {"Location", "l2"}}},
                                    {"dart", {{"Prefix", "p3"}, {"Name", "n3"}, {"Location", "l3"}}}}},
                                  {"TowerMap", {{"base.json", {{"Prefix", "t2"}, {"Name", "m2"}, {"Location", "k2"}}}}},
                                  {"Group", "Metal"}}}));
    SProjectileSkinInfo base;
    base.projectileMap["tack"] = SProjectileSpriteInfo{"p1", "n1", "l1"};
    base.towerMap["base.json"] = SProjectileSpriteInfo{"t1", "m1", "k1"};
    CCaptureLog log;
    std::unique_ptr<SProjectileSkinInfo> combined(skins.BuildCombinedSkinData(&base, {"", "Missing", "Later"}));
    ASSERT_NE(combined, nullptr);
    const SProjectileSpriteInfo& tack = combined->projectileMap.at("tack");
    EXPECT_EQ(tack.prefix + "|" + tack.name + "|" + tack.location, "p1|n2|l1");
    const SProjectileSpriteInfo& dart = combined->projectileMap.at("dart");
    EXPECT_EQ(dart.prefix + "|" + dart.name + "|" + dart.location, "p3|n3|l3");
    const SProjectileSpriteInfo& tower = combined->towerMap.at("base.json");
    EXPECT_EQ(tower.prefix + "|" + tower.name + "|" + tower.location, "t1|m2|k1");
    EXPECT_TRUE(log.HasLineContaining("Missing skin info for Missing"));
    EXPECT_EQ(base.projectileMap.at("tack").name, "n1") << "the base is copied, not changed";

    std::unique_ptr<SProjectileSkinInfo> empty(skins.BuildCombinedSkinData(nullptr, {}));
    EXPECT_TRUE(empty->projectileMap.empty());
    ASSERT_EQ(skins.GetSkinsInGroup("Metal").size(), 1u);
    EXPECT_TRUE(skins.GetSkinsInGroup("metal").empty());
    EXPECT_TRUE(skins.GetSkinsInGroup("Nothing").empty());
    REZodedudad::DestroyInstance();
}

TEST(TowerSkinTest, ASkinFromTheListReplacesATowersSprite)
{
    CDefinitionWorld world;
    CTextureLoader loader(nullptr);
    CTextureManager textures(&loader, world.fileIO.get());
    world.pointers->m_pTextureManager = &textures;
    world.towers.SetGameSystemPointers(world.pointers.get());
    const json layout = {{"stageOptions", {{"Version", 1}, {"StageLength", 1}}},
                         {"actors", json::array()},
                         {"timelines", json::array()}};
    world.Write("Assets/JSON/TowerSprites/plain.json", layout);
    world.Write("Assets/JSON/TowerSprites/gilded_plain.json", layout);
    json tower = CDefinitionWorld::Tower("BombTower");
    tower["DefaultSprite"] = "plain";
    world.Write("Assets/JSON/TowerDefinitions/BombTower.tower", tower);
    STowerInfo* info = world.towers.GetTowerInfo(1ull << 6);
    ASSERT_NE(info, nullptr);

    CSkinList skins(json::array(
        {{{"ID", "Gilded"},
          {"TowerMap",
           {{"plain", {{"Prefix", "gilded_"}, {"Name", "plain"}, {"Location", "Assets/JSON/TowerSprites/"}}}}}}}));
    std::unique_ptr<SProjectileSkinInfo> combined(skins.BuildCombinedSkinData(nullptr, {"Gilded"}));
    world.towers.ApplySkin(combined.get(), 0);
    std::unique_ptr<CBaseTower> built(world.towers.Instantiate(info));
    ASSERT_NE(built->GetSprite(), nullptr);
    ASSERT_NE(built->GetSprite()->GetDefinition(), nullptr);
    EXPECT_EQ(built->GetSprite()->GetDefinition()->name.rfind("gilded_plain.json", 0), 0u);

    world.towers.ClearSkins();
    world.towers.UpdateSpriteGraphic(built.get(), info);
    EXPECT_EQ(built->GetSprite()->GetDefinition()->name.rfind("plain.json", 0), 0u);
    world.pointers->m_pTextureManager = nullptr;
    CRenderQueue::DestroySingleton();
}
