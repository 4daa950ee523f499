// The tablet tower panel: where the strip and both rows stand, what the tower row and the ability
// row are built of from the icon files, and how the icon files read in their two forms.
#include "Game/Screens/Tablet/TowerSelectionScreen_Tablet.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/Support/ScopedEnv.h"

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/ManualWeaponManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/UserInterface/AbilityButton.h"
#include "Game/Objects/UserInterface/AbilityButtonScrollerItem.h"
#include "Game/Objects/UserInterface/TowerSelectionButtons.h"
#include "tests/Framework/NewFramework/Graphics/GraphicsResources.h"
#include "tests/Support/CaptureLog.h"

namespace
{
constexpr float kScreenW = 1024.0f;
constexpr float kScreenH = 768.0f;

// A panel over a sheet whose box is 40 points wide, with the icon files the test writes.
class TowerSelectionScreenTabletTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGlobalVariables* globals = CGlobalVariables::Instance();
        globals->screenWidth = static_cast<int>(kScreenW);
        globals->screenHeight = static_cast<int>(kScreenH);
        globals->uiParadigm = UIParadigm_Tablet;
        resources.WriteSheet("Low", "in_game_hud", 256, 64,
                             R"(<Cell name="tower_thumbs_box" x="0" y="0" w="40" h="40"/>)"
                             R"(<Cell name="tower_thumbs_box_red" x="40" y="0" w="40" h="40"/>)"
                             R"(<Cell name="farmer_box" x="80" y="0" w="40" h="40"/>)"
                             R"(<Cell name="energy_icon" x="120" y="0" w="10" h="10"/>)"
                             R"(<Cell name="icon_a" x="130" y="0" w="30" h="30"/>)"
                             R"(<Cell name="ability_a" x="160" y="0" w="30" h="30"/>)");
        resources.WriteSheet("Low", "error", 32, 16, R"(<Cell name="sprite_not_found" x="0" y="0" w="16" h="16"/>)");
        loader = std::make_unique<CTextureLoader>(nullptr);
        textures = std::make_unique<CTextureManager>(loader.get(), resources.FileIO());
        ASSERT_TRUE(textures->LoadTextureXMLFile(resources.WriteSheetList({"in_game_hud", "error"}), false));

        IBasePointers base;
        base.m_pTextureManager = textures.get();
        base.m_pFileIO = resources.FileIO();
        base.m_pEventManager = &events;
        base.m_pInput = &input;
        bag = std::make_unique<CGameSystemPointers>(base);
        bag->m_pGameProfile = &profile;
        bag->m_pPlayerProfile = &player;
        bag->m_pTowerFactory = &towerFactory;
        bag->m_pWeaponFactory = &weaponFactory;
        bag->m_pManualWeaponManager = &manual;
        bag->m_pTowerManager = &towers;
        bag->m_pGameRules = &rules;
        player.CanSave = false;
        rules.GetInfo().PowerEnergyCost = 3;
        root = std::make_unique<CBaseScreen>("Root");
        root->CopyFrom(*bag);
    }
    void TearDown() override
    {
        root.reset();
        bag->Nullify();
    }

    void WriteIcons(const std::string& towerIcons, const std::string& abilityIcons)
    {
        resources.WriteFile(CTowerSelectionScreen_Tablet::kTowerIconFile, towerIcons);
        resources.WriteFile(CTowerSelectionScreen_Tablet::kAbilityIconFile, abilityIcons);
    }
    // Every tower of the list gets the one icon.
    static std::string AllIcons(const std::vector<std::string>& towers)
    {
        std::string items;
        for (const std::string& tower : towers)
            items += (items.empty() ? "" : ",") + ("\"" + tower + "\":\"icon_a\"");
        return "{\"Items\":{" + items + "}}";
    }
    CTowerSelectionScreen_Tablet* Open(const std::vector<std::string>& towerList, int side = -1)
    {
        profile.m_Towers = towerList;
        auto* panel = new CTowerSelectionScreen_Tablet(bag.get());
        STowerSelectionData data;
        data.side = side;
        root->Load(panel, &data, 0.0f, {});
        return panel;
    }
    static float RowX(const CDynamicScroller& row) { return row.GetX(); }
    // Where the item's centre stands in the panel's frame.
    static float ItemXInPanel(const CDynamicScroller& row, int index)
    {
        return row.GetX() + row.GetItems()[static_cast<size_t>(index)]->GetX();
    }

    CGraphicsResources resources;
    std::unique_ptr<CTextureLoader> loader;
    std::unique_ptr<CTextureManager> textures;
    CInput input;
    CEventManager events;
    CGameProfile profile;
    CPlayerProfileV1 player;
    CTowerFactory towerFactory;
    CWeaponFactory weaponFactory;
    CManualWeaponManager manual;
    CTowerManager towers;
    CGameRules rules;
    std::unique_ptr<CGameSystemPointers> bag;
    std::unique_ptr<CBaseScreen> root;
};
} // namespace

TEST_F(TowerSelectionScreenTabletTest, FourTowersWithABoxOf40CentreBothRowsAtMinusNine)
{
    const std::vector<std::string> loadout = {"RodoDiridi", "TackTower", "BombTower", "IceTower"};
    WriteIcons(AllIcons(loadout), R"({"Items":{}})");
    CTowerSelectionScreen_Tablet* panel = Open(loadout);
    ASSERT_NE(panel->GetTowerScroller(), nullptr);
    ASSERT_NE(panel->GetAbilityScroller(), nullptr);
    EXPECT_FLOAT_EQ(panel->GetItemWidth(), 52.0f);

    for (const CDynamicScroller* row : {panel->GetTowerScroller(), panel->GetAbilityScroller()})
    {
        EXPECT_FLOAT_EQ(row->GetSize().x, 208.0f);
        EXPECT_FLOAT_EQ(row->GetSize().y, 44.0f);
        EXPECT_FLOAT_EQ(RowX(*row), -9.0f);
        ASSERT_EQ(row->GetItemCount(), 4);
        EXPECT_FLOAT_EQ(ItemXInPanel(*row, 0), -87.0f);
        EXPECT_FLOAT_EQ(ItemXInPanel(*row, 3), 69.0f) << "the fourth slot's right edge lies at 95";
        EXPECT_FLOAT_EQ(row->m_fDragOffTolerance, row == panel->GetTowerScroller() ? 20.0f : 45.0f);
    }
    EXPECT_FLOAT_EQ(panel->GetTowerScroller()->GetY(), -21.0f);
    EXPECT_FLOAT_EQ(panel->GetAbilityScroller()->GetY(), 22.0f);
}

TEST_F(TowerSelectionScreenTabletTest, TheStripTakesTheBottomCornerOfItsSide)
{
    struct SCase
    {
        int side;
        float x;
    };
    const SCase cases[] = {{-1, 108.0f}, {0, kScreenW - 108.0f}, {1, kScreenW - 108.0f}};
    WriteIcons(AllIcons({"TackTower"}), R"({"Items":{}})");
    for (const SCase& row : cases)
    {
        CTowerSelectionScreen_Tablet* panel = Open({"TackTower"}, row.side);
        ASSERT_NE(panel->GetPanel(), nullptr);
        EXPECT_EQ(panel->GetPanel()->GetXY(), CVec2(row.x, kScreenH - 30.0f)) << "side " << row.side;
        EXPECT_EQ(panel->GetPanel()->GetSize(), CVec2(216.0f, 65.0f));
    }
}

TEST_F(TowerSelectionScreenTabletTest, TowerButtonsCarryTheirKeysPaymentAndIcon)
{
    std::vector<std::string> loadout = {
        "RodoDiridi", "TackTower",   "BombTower",  "IceTower",      "GlueGunner",
        "RazeviAce",  "MortarTower", "ZiriroRive", "RazeviVillage", "TrackPower_RedHotSpikes"};
    WriteIcons(AllIcons(loadout), R"({"Items":{}})");
    CTowerSelectionScreen_Tablet* panel = Open(loadout);
    const auto& items = panel->GetTowerScroller()->GetItems();
    ASSERT_EQ(items.size(), 10u);
    auto* first = dynamic_cast<CTowerSelectionButtons*>(items[0]);
    auto* tenth = dynamic_cast<CTowerSelectionButtons*>(items[9]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(tenth, nullptr);
    EXPECT_EQ(first->m_cShortcutKey, '1');
    EXPECT_EQ(tenth->m_cShortcutKey, '1') << "the tenth shares the first one's digit";
    EXPECT_EQ(dynamic_cast<CTowerSelectionButtons*>(items[8])->m_cShortcutKey, '9');
    EXPECT_EQ(first->m_TowerType, 1ULL << 1);
    EXPECT_EQ(first->m_PaymentKind, CTowerSelectionButtons::ePayment_Money);
    EXPECT_EQ(first->m_IconName, "icon_a");
    EXPECT_EQ(first->m_Availability, 0);
    EXPECT_EQ(first->m_pGamePointers, bag.get());
    // A power type from bit 37 is paid in energy at the rules' price.
    EXPECT_EQ(tenth->m_PaymentKind, CTowerSelectionButtons::ePayment_Energy);
    EXPECT_EQ(tenth->m_EnergyCost, 3u);
}

TEST_F(TowerSelectionScreenTabletTest, ATowerMissingFromTheIconFileLogsAndShowsTheFallbackSprite)
{
    WriteIcons(AllIcons({"TackTower"}), R"({"Items":{}})");
    CCaptureLog log;
    CTowerSelectionScreen_Tablet* panel = Open({"TackTower", "BombTower"});
    ASSERT_EQ(panel->GetTowerScroller()->GetItemCount(), 2) << "the missing icon throws nothing away";
    EXPECT_TRUE(log.HasLineContaining("has no icon for \"BombTower\""));
    auto* bomb = dynamic_cast<CTowerSelectionButtons*>(panel->GetTowerScroller()->GetItems()[1]);
    ASSERT_NE(bomb, nullptr);
    ASSERT_NE(bomb->GetIconSprite(), nullptr);
    ASSERT_NE(bomb->GetIconSprite()->GetSpriteInfoStruct(), nullptr);
    EXPECT_EQ(bomb->GetIconSprite()->GetSpriteInfoStruct()->name, "sprite_not_found");
}

TEST_F(TowerSelectionScreenTabletTest, ADazeZirazMovesTheTowerRowAndManyAbilitiesMoveTheirRow)
{
    const std::vector<std::string> loadout = {"RodoDiridi", "DazeZiraz", "MortarTower"};
    WriteIcons(AllIcons(loadout),
               R"({"Items":{"MortarTower":[{"Type":"QuibTrap","Icon":"ability_a"},)"
               R"({"Type":"PopAndAwe","Icon":"ability_a"},{"Type":"Overclock","Icon":"ability_a"}]}})");
    CTowerSelectionScreen_Tablet* panel = Open(loadout);
    const float formula = 95.0f - 3.0f * 52.0f / 2.0f;
    EXPECT_FLOAT_EQ(panel->GetTowerScroller()->GetX(), formula - 52.0f);
    EXPECT_FLOAT_EQ(panel->GetAbilityScroller()->GetX(), formula - 2.0f * 52.0f);

    // The mortar's holder carries its three ability buttons, 1.45 boxes apart.
    auto* holder = dynamic_cast<CAbilityButtonScrollerItem*>(panel->GetAbilityScroller()->GetItems()[2]);
    ASSERT_NE(holder, nullptr);
    std::vector<const CAbilityButton*> buttons;
    for (const CBasePositionableObject& child : holder->GetChildren())
    {
        if (const auto* button = dynamic_cast<const CAbilityButton*>(&child))
            buttons.push_back(button);
    }
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_FLOAT_EQ(buttons[1]->GetX(), 58.0f);
    EXPECT_FLOAT_EQ(buttons[2]->GetX(), 116.0f);
    EXPECT_EQ(buttons[0]->GetName(), "Ability");
}

TEST_F(TowerSelectionScreenTabletTest, AbilitiesOfATowerWithoutItsFourthTierAreHiddenAndDisabled)
{
    const std::vector<std::string> loadout = {"MortarTower", "RazeviEngineer"};
    WriteIcons(AllIcons(loadout), R"({"Items":{"MortarTower":[{"Type":"PopAndAwe","Icon":"ability_a"}],)"
                                  R"("RazeviEngineer":[{"Type":"Overclock","Icon":"ability_a"}]}})");
    // The match unlocks the mortar's fourth tier; the engineer's is locked everywhere.
    profile.m_UnlockedUpgrades.push_back({1ULL << 15, 4});
    CTowerSelectionScreen_Tablet* panel = Open(loadout);
    const auto& holders = panel->GetAbilityScroller()->GetItems();
    ASSERT_EQ(holders.size(), 2u);
    const auto* mortar = dynamic_cast<const CAbilityButton*>(&holders[0]->GetChildren().front());
    const auto* engineer = dynamic_cast<const CAbilityButton*>(&holders[1]->GetChildren().front());
    ASSERT_NE(mortar, nullptr);
    ASSERT_NE(engineer, nullptr);
    EXPECT_TRUE(mortar->m_bVisible);
    EXPECT_FALSE(engineer->m_bVisible);
    // Each button fronts the manager's list of its weapon type, entered though still empty.
    EXPECT_EQ(manual.GetWeaponsByType().size(), 2u);
}

TEST_F(TowerSelectionScreenTabletTest, ATowerEntryReplacesItsHolderWithAnInventoryTile)
{
    const std::vector<std::string> loadout = {"FarmTower", "TackTower"};
    WriteIcons(AllIcons(loadout), R"({"Items":{"FarmTower":[{"Type":"BombTower","Icon":"icon_a","AltType":"IceTower",)"
                                  R"("AltIcon":"icon_a","IsTower":true}]}})");
    CTowerSelectionScreen_Tablet* panel = Open(loadout);
    const auto& items = panel->GetAbilityScroller()->GetItems();
    ASSERT_EQ(items.size(), 2u);
    auto* extra = dynamic_cast<CTowerSelectionButtons*>(items[0]);
    ASSERT_NE(extra, nullptr) << "the farm's slot holds a tower tile";
    EXPECT_EQ(extra->m_TowerType, 1ULL << 6);
    EXPECT_EQ(extra->m_AltType, 1ULL << 7);
    EXPECT_EQ(extra->m_TowerName, "FarmTower");
    EXPECT_EQ(extra->m_PaymentKind, CTowerSelectionButtons::ePayment_InventoryOnly);
    EXPECT_FALSE(extra->m_bIgnoreTowerEvents);
    EXPECT_FALSE(extra->m_bHasShortcut);
    ASSERT_NE(extra->GetBoxSprite(), nullptr);
    EXPECT_EQ(extra->GetBoxSprite()->GetSpriteInfoStruct()->name, "farmer_box");
    EXPECT_NE(dynamic_cast<CAbilityButtonScrollerItem*>(items[1]), nullptr);

    // Available only while the player holds one.
    EXPECT_EQ(panel->CheckTowerAvailability(extra), 1);
    player.AddInventoryTower(1ULL << 7);
    EXPECT_EQ(panel->CheckTowerAvailability(extra), 0) << "the alternative counts";
}

TEST(TowerPanelIconFiles, TowerIconsReadAsAnObjectOfNames)
{
    CCaptureLog log;
    const auto icons =
        CTowerSelectionScreen_Tablet::ParseTowerIcons(R"({"Items":{"TackTower":"t","BombTower":7}})", "icons.json");
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons.at("TackTower"), "t");
    EXPECT_TRUE(log.HasLineContaining("icons.json"));
    EXPECT_TRUE(CTowerSelectionScreen_Tablet::ParseTowerIcons("not json", "broken.json").empty());
    EXPECT_TRUE(log.HasLineContaining("broken.json"));
    EXPECT_TRUE(CTowerSelectionScreen_Tablet::ParseTowerIcons("{}", "empty.json").empty());
}

TEST(TowerPanelIconFiles, AbilityIconsReadInTheObjectAndTheArrayForm)
{
    CCaptureLog log;
    const auto byTower = CTowerSelectionScreen_Tablet::ParseAbilityIcons(
        R"({"Items":{"MortarTower":[{"Type":"PopAndAwe","Icon":"p"},{"Type":"QuibTrap"}],)"
        R"("FarmTower":[{"Type":"BombTower","Icon":"b","AltType":"IceTower","AltIcon":"i","IsTower":true}]}})",
        "object.json");
    ASSERT_EQ(byTower.at("MortarTower").size(), 1u) << "an entry without an icon is skipped";
    EXPECT_EQ(byTower.at("MortarTower")[0].type, "PopAndAwe");
    EXPECT_FALSE(byTower.at("MortarTower")[0].isTower);
    const auto& farm = byTower.at("FarmTower")[0];
    EXPECT_TRUE(farm.isTower);
    EXPECT_EQ(farm.altType, "IceTower");
    EXPECT_EQ(farm.altIcon, "i");
    EXPECT_TRUE(log.HasLineContaining("object.json: an entry lacks the text \"Icon\""));

    const auto flat = CTowerSelectionScreen_Tablet::ParseAbilityIcons(
        R"({"Items":[{"Type":"PopAndAwe","Icon":"p"},{"Type":"Tax","Icon":"t"}]})", "array.json");
    ASSERT_EQ(flat.size(), 1u);
    ASSERT_EQ(flat.at("").size(), 2u) << "the array's entries belong to no tower";
    EXPECT_EQ(flat.at("")[1].icon, "t");

    EXPECT_TRUE(CTowerSelectionScreen_Tablet::ParseAbilityIcons(R"({"Things":[]})", "none.json").empty());
    EXPECT_TRUE(log.HasLineContaining("none.json: no \"Items\""));
}

namespace
{
// A cell's size in design points, from the shipped sheet's manifest.
CVec2 ShippedHudCell(const std::string& cell)
{
    std::ifstream in(std::string(KESH5_SOURCE_DIR) + "/content/sheets/in_game_hud.json");
    const nlohmann::json manifest = nlohmann::json::parse(in, nullptr, false);
    if (manifest.is_discarded())
        return CVec2();
    for (const nlohmann::json& entry : manifest["cells"])
    {
        if (entry["name"] == cell)
            return CVec2(entry["w"].get<float>(), entry["h"].get<float>());
    }
    return CVec2();
}
} // namespace

// The panel over the shipped sheets and icon files stands where the manifests put it.
TEST(TowerSelectionScreenTabletManifest, ThePanelStandsWhereTheShippedManifestsPutIt)
{
    CGlobalVariables* globals = CGlobalVariables::Instance();
    globals->deviceScale = DeviceScale_Tablet;
    globals->screenWidth = 512;
    globals->screenHeight = 384;
    globals->uiParadigm = UIParadigm_Tablet;
    std::unique_ptr<OSXFileIO> files;
    {
        CScopedEnv resources("KESH5_RESOURCES", KESH5_RESOURCE_DIR);
        files = std::make_unique<OSXFileIO>();
    }
    CTextureLoader loader(nullptr);
    CTextureManager textures(&loader, files.get());
    ASSERT_TRUE(textures.LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));

    CInput input;
    CEventManager events;
    CGameProfile profile;
    CPlayerProfileV1 player;
    player.CanSave = false;
    CTowerFactory towerFactory;
    CWeaponFactory weaponFactory;
    CManualWeaponManager manual;
    CGameRules rules;
    IBasePointers base;
    base.m_pTextureManager = &textures;
    base.m_pFileIO = files.get();
    base.m_pEventManager = &events;
    base.m_pInput = &input;
    auto bag = std::make_unique<CGameSystemPointers>(base);
    bag->m_pGameProfile = &profile;
    bag->m_pPlayerProfile = &player;
    bag->m_pTowerFactory = &towerFactory;
    bag->m_pWeaponFactory = &weaponFactory;
    bag->m_pManualWeaponManager = &manual;
    bag->m_pGameRules = &rules;
    profile.m_Towers = {"RodoDiridi", "TackTower", "BombTower", "MortarTower"};

    CCaptureLog log;
    {
        CBaseScreen root("Root");
        root.CopyFrom(*bag);
        auto* panel = new CTowerSelectionScreen_Tablet(bag.get());
        STowerSelectionData data;
        data.side = 1;
        root.Load(panel, &data, 0.0f, {});

        const CVec2 box = ShippedHudCell("tower_thumbs_box");
        ASSERT_GT(box.x, 0.0f);
        const float w = std::round(box.x * 1.3f);
        EXPECT_FLOAT_EQ(panel->GetItemWidth(), w);
        EXPECT_EQ(panel->GetPanel()->GetXY(), CVec2(512.0f - 108.0f, 384.0f - 30.0f));
        const float rowX = std::round(108.0f - 4.0f * w / 2.0f - 13.0f);
        EXPECT_EQ(panel->GetTowerScroller()->GetXY(), CVec2(rowX, std::round(-0.5f * box.y - 1.0f)));
        // The mortar's two abilities move its row one slot left.
        EXPECT_EQ(panel->GetAbilityScroller()->GetXY(), CVec2(rowX - w, std::round(0.5f * box.y + 2.0f)));
        for (int i = 0; i < 4; ++i)
        {
            auto* button = dynamic_cast<CTowerSelectionButtons*>(panel->GetTowerScroller()->GetItems()[i]);
            ASSERT_NE(button, nullptr);
            EXPECT_FLOAT_EQ(button->GetX(), (static_cast<float>(i) - 1.5f) * w) << i;
            // Every tower of the loadout has its own icon in the sheet.
            ASSERT_NE(button->GetIconSprite()->GetSpriteInfoStruct(), nullptr);
            EXPECT_EQ(button->GetIconSprite()->GetSpriteInfoStruct()->name, button->m_IconName) << i;
            EXPECT_EQ(button->GetBoxSprite()->GetWH(), box);
        }
        root.Unload(panel);
    }
    // The icon files and the sheet agree: no icon was missed. (This bare set-up has no fonts and
    // no tower definitions; those lines are not the panel's.)
    for (const std::string& line : log.lines)
    {
        EXPECT_EQ(line.find("SSpriteInfo"), std::string::npos) << line;
        EXPECT_EQ(line.find("Icons.json"), std::string::npos) << line;
    }
    bag->Nullify();
    CGlobalVariables::DestroyInstance();
}
