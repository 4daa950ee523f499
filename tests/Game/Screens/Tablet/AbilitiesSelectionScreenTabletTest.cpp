// The tablet's agents and abilities bar: where the ability row stands with few and with many kinds,
// which ability kinds get a tile, the agents row built from what the player holds, the farmer's
// twin turning red with the farmer's limit, taps and drags, and the row's place kept between bars.
#include "Game/Screens/Tablet/AbilitiesSelectionScreen_Tablet.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Events/TowerAddedManualWeaponEvent.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/ManualWeaponManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/AbilitySelectionButton.h"
#include "Game/Objects/UserInterface/TowerSelectionButtons.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Screens/Generic/Game/TowerPlacementScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/Framework/NewFramework/Graphics/GraphicsResources.h"
#include "tests/Support/CaptureLog.h"

namespace
{
constexpr float kBarScreenW = 1024.0f;
constexpr float kBarScreenH = 768.0f;
constexpr float kBarWidth = 512.0f;
constexpr float kAbilityBox = 30.0f;
constexpr float kSideBox = 64.0f;

// A bar over a sheet of known sizes, a side with its managers, and the icon files the test writes.
class AbilitiesSelectionScreenTabletTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGlobalVariables* globals = CGlobalVariables::Instance();
        globals->screenWidth = static_cast<int>(kBarScreenW);
        globals->screenHeight = static_cast<int>(kBarScreenH);
        globals->uiParadigm = UIParadigm_Tablet;
        resources.WriteSheet("Low", "in_game_hud", 1024, 64,
                             R"(<Cell name="lower_hud_bg" x="0" y="0" w="512" h="40"/>)"
                             R"(<Cell name="side_hud_bg" x="512" y="0" w="64" h="40"/>)"
                             R"(<Cell name="tower_thumbs_box" x="576" y="0" w="34" h="34"/>)"
                             R"(<Cell name="tower_thumbs_box_red" x="610" y="0" w="34" h="34"/>)"
                             R"(<Cell name="abilities_thumb_box" x="644" y="0" w="30" h="30"/>)"
                             R"(<Cell name="abilities_thumb_box_red" x="674" y="0" w="30" h="30"/>)"
                             R"(<Cell name="info_button" x="704" y="0" w="18" h="18"/>)"
                             R"(<Cell name="scroll_up_arrow" x="722" y="0" w="16" h="12"/>)"
                             R"(<Cell name="scroll_down_arrow" x="738" y="0" w="16" h="12"/>)"
                             R"(<Cell name="scroll_arrow_left" x="754" y="0" w="12" h="18"/>)"
                             R"(<Cell name="scroll_arrow_right" x="766" y="0" w="12" h="18"/>)"
                             R"(<Cell name="add_agent_icon" x="778" y="0" w="26" h="26"/>)"
                             R"(<Cell name="tower_unavailable_cross" x="804" y="0" w="26" h="26"/>)"
                             R"(<Cell name="icon_a" x="830" y="0" w="26" h="26"/>)");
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
        bag->m_pRoundManager = &rounds;
        player.CanSave = false;
        root = std::make_unique<CBaseScreen>("Root");
        root->CopyFrom(*bag);
        CAbilitiesSelectionScreen_Tablet::s_fPrevScroll = 0.0f;
        WriteIcons(AbilityFileForAllKinds(), R"({"Items":[{"Type":"RazeviFarmer","Icon":"icon_a"},)"
                                             R"({"Type":"DodaRerozo","Icon":"icon_a","AutoPlace":true}]})");
    }
    void TearDown() override
    {
        root.reset();
        for (CBaseTower* tower : placed)
            towers.Remove(tower);
        bag->Nullify();
    }

    // Every weapon type of the factory's table, each with the one icon, in the array form.
    std::string AbilityFileForAllKinds()
    {
        std::string items;
        for (uint32_t index = 1; index <= 40; ++index)
        {
            const std::string name = weaponFactory.FlagToString(CWeaponFactory::eCategory_WeaponType, index);
            if (name.empty())
                break;
            items += (items.empty() ? "" : ",") + ("{\"Type\":\"" + name + "\",\"Icon\":\"icon_a\"}");
        }
        return "{\"Items\":[" + items + "]}";
    }
    void WriteIcons(const std::string& abilities, const std::string& agents)
    {
        resources.WriteFile(CAbilitiesSelectionScreen_Tablet::kAbilityIconFile, abilities);
        resources.WriteFile(CAbilitiesSelectionScreen_Tablet::kAgentIconFile, agents);
    }
    CAbilitiesSelectionScreen_Tablet* Open()
    {
        auto* bar = new CAbilitiesSelectionScreen_Tablet(bag.get());
        SAbilitiesSelectionData data;
        data.ownerScreen = root.get();
        root->Load(bar, &data, 0.0f, {});
        return bar;
    }
    void Step(CAbilitiesSelectionScreen_Tablet& bar)
    {
        SGameTime time;
        time.fDeltaTime = 1.0f / 60.0f;
        bar.Input(time);
        bar.Process(time);
        input.EndOfFrame();
    }

    // An ability weapon of the type on a tower of its own, its slot enabled unless told otherwise.
    CWeapon* AddAbility(uint32_t type, bool slotEnabled = true)
    {
        auto* tower = new CBaseTower();
        tower->m_Id = static_cast<uint32_t>(abilityTowers.size() + 100);
        auto* weapon = new CWeapon();
        weapon->SetUserTower(tower, false);
        weapon->m_bManuallyFired = true;
        weapon->m_bRequiresTargetToFire = false;
        weapon->m_State = CWeapon::eState_Idle;
        weapon->m_CooldownTime = 10.0f;
        weapon->m_Type = type;
        auto slot = std::make_unique<CWeaponSlot>(weapon);
        slot->m_bEnabled = slotEnabled;
        tower->m_WeaponSlots.push_back(std::move(slot));
        abilityTowers.emplace_back(tower);
        CTowerAddedManualWeaponEvent added(tower, weapon);
        bool handled = false;
        manual.HandleEvent(&added, handled);
        return weapon;
    }
    // A standing tower of the type on the side.
    CBaseTower* AddTower(const std::string& type, bool markedForRemoval = false)
    {
        auto* tower = new CBaseTower();
        tower->m_TowerType = towerFactory.StringToFlag(CTowerFactory::eCategory_TowerType, type);
        tower->m_bMarkedForRemoval = markedForRemoval;
        towers.Add(tower);
        placed.push_back(tower);
        return tower;
    }
    uint64_t Flag(const std::string& type)
    {
        return towerFactory.StringToFlag(CTowerFactory::eCategory_TowerType, type);
    }
    static CTowerSelectionButtons* Tile(const CDynamicScroller& row, int index)
    {
        return dynamic_cast<CTowerSelectionButtons*>(row.GetItems()[static_cast<size_t>(index)]);
    }
    // A finger pressed and let go on a point, one frame each.
    void Tap(CAbilitiesSelectionScreen_Tablet& bar, const CVec2& at)
    {
        input.SetFirstTouch(0, at.x, at.y, &handle, POINTER_NONE, 1.0f);
        Step(bar);
        input.SetReleasedTouch(0, at.x, at.y, &handle, POINTER_NONE);
        Step(bar);
    }
    static CVec2 ItemOnScreen(const CDynamicScroller& row, int index)
    {
        return row.GetItems()[static_cast<size_t>(index)]->GetXYConcat();
    }

    CGraphicsResources resources;
    std::unique_ptr<CTextureLoader> loader;
    std::unique_ptr<CTextureManager> textures;
    CInput input;
    int handle = 0;
    CEventManager events;
    CGameProfile profile;
    CPlayerProfileV1 player;
    CTowerFactory towerFactory;
    CWeaponFactory weaponFactory;
    CManualWeaponManager manual;
    CTowerManager towers;
    CGameRules rules;
    CRoundManager rounds;
    std::unique_ptr<CGameSystemPointers> bag;
    std::unique_ptr<CBaseScreen> root;
    std::vector<std::unique_ptr<CBaseTower>> abilityTowers;
    std::vector<CBaseTower*> placed; // owned by the tower manager
};
} // namespace

TEST_F(AbilitiesSelectionScreenTabletTest, TheAbilityRowIsFixedAtTwentyUpToFifteenKindsAndPagesFourteenWideBeyond)
{
    struct SCase
    {
        int kinds;
        bool pages;
    };
    const SCase cases[] = {{4, false}, {15, false}, {16, true}, {20, true}};
    const float step = 1.1f * kAbilityBox;
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.kinds);
        manual.Clear();
        abilityTowers.clear();
        for (int kind = 1; kind <= row.kinds; ++kind)
            AddAbility(static_cast<uint32_t>(kind));
        CAbilitiesSelectionScreen_Tablet* bar = Open();
        CDynamicScroller* abilities = bar->GetAbilityScroller();
        ASSERT_NE(abilities, nullptr);
        ASSERT_EQ(abilities->GetItemCount(), row.kinds);
        EXPECT_EQ(bar->AbilityRowPages(), row.pages);
        EXPECT_EQ(bar->GetAbilityPageLeft()->m_bVisible, row.pages);
        EXPECT_EQ(bar->GetAbilityPageRight()->m_bVisible, row.pages);
        EXPECT_EQ(bar->GetAbilityPageLeft()->IsDisabled(), !row.pages);
        EXPECT_EQ(bar->GetAbilityPageRight()->IsDisabled(), !row.pages);
        if (row.pages)
        {
            EXPECT_FLOAT_EQ(abilities->GetX(), (kBarWidth - kSideBox - 30.0f) / 2.0f + 15.0f);
            EXPECT_FLOAT_EQ(abilities->GetW(), 14.0f * step) << "fourteen tiles show at once";
            EXPECT_EQ(abilities->GetRestrictScrollMode(), RESTRICT_SCROLL_WITHIN_VIEW);
        }
        else
        {
            EXPECT_FLOAT_EQ(abilities->GetX(), 20.0f);
            EXPECT_FLOAT_EQ(abilities->GetW(), 2.0f * static_cast<float>(row.kinds) * step);
            EXPECT_EQ(abilities->GetRestrictScrollMode(), RESTRICT_SCROLL_NONE);
            EXPECT_FLOAT_EQ(abilities->GetScrollPosition(), 0.0f);
            // The tiles run to the right from x = 20 of the bar.
            EXPECT_FLOAT_EQ(abilities->GetX() + abilities->GetItems()[0]->GetX(), 20.0f);
            EXPECT_FLOAT_EQ(abilities->GetX() + abilities->GetItems()[1]->GetX(), 20.0f + step);
        }
        root->Unload(bar);
        root->_ProcessVector(SGameTime());
        root->_Cleanup();
    }
}

TEST_F(AbilitiesSelectionScreenTabletTest, OnlyKindsWithAnIconAndAnEnabledFirstSlotGetATileInTypeOrder)
{
    WriteIcons(
        R"({"Items":{"MortarTower":[{"Type":)"
        "\"" +
            weaponFactory.FlagToString(CWeaponFactory::eCategory_WeaponType, 3) + R"(","Icon":"icon_a"},{"Type":")" +
            weaponFactory.FlagToString(CWeaponFactory::eCategory_WeaponType, 5) + R"(","Icon":"icon_a"},{"Type":")" +
            weaponFactory.FlagToString(CWeaponFactory::eCategory_WeaponType, 7) +
            R"(","Icon":"icon_a"},{"Type":"RazeviFarmer","Icon":"icon_a","IsTower":true}]}})",
        R"({"Items":[]})");
    CWeapon* seven = AddAbility(7);
    AddAbility(3);
    AddAbility(5, false); // its first weapon's slot is off
    AddAbility(9);        // no icon
    AddAbility(7);        // a second weapon of kind 7 joins its tile
    CAbilitiesSelectionScreen_Tablet* bar = Open();
    const CDynamicScroller* abilities = bar->GetAbilityScroller();
    ASSERT_EQ(abilities->GetItemCount(), 2);
    auto* first = dynamic_cast<CAbilitySelectionButton*>(abilities->GetItems()[0]);
    auto* second = dynamic_cast<CAbilitySelectionButton*>(abilities->GetItems()[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetFirstWeapon()->m_Type, 3u);
    EXPECT_EQ(second->GetFirstWeapon(), seven);
    EXPECT_EQ(second->GetReadyCount(), 2);
    EXPECT_EQ(bar->GetAbilityIcons().count(0), 0u) << "a tower entry of the file is no ability";
}

TEST_F(AbilitiesSelectionScreenTabletTest, ATapFiresOneReadyWeaponOnlyWhileRoundsRunAndACooledDownTileLeavesTheInput)
{
    CWeapon* first = AddAbility(4);
    CWeapon* second = AddAbility(4);
    CAbilitiesSelectionScreen_Tablet* bar = Open();
    const CVec2 at = ItemOnScreen(*bar->GetAbilityScroller(), 0);

    // Before the rounds run, nothing fires.
    Tap(*bar, at);
    EXPECT_EQ(first->m_State, CWeapon::eState_Idle);
    EXPECT_EQ(second->m_State, CWeapon::eState_Idle);

    rounds.SetRoundActive(true);
    Tap(*bar, at);
    EXPECT_NE(first->m_State, CWeapon::eState_Idle) << "the first ready weapon fires";
    EXPECT_EQ(second->m_State, CWeapon::eState_Idle) << "one tap, one weapon";

    // With every weapon cooling down a tap fires nothing and the touch stays the input's.
    second->m_State = first->m_State;
    auto* tile = dynamic_cast<CAbilitySelectionButton*>(bar->GetAbilityScroller()->GetItems()[0]);
    ASSERT_NE(tile, nullptr);
    input.SetFirstTouch(0, at.x, at.y, &handle, POINTER_NONE, 1.0f);
    EXPECT_FALSE(bar->FireAbility(tile));
    EXPECT_TRUE(input.IsTouch(0, TOUCHSTATE_BEGAN));
}

TEST_F(AbilitiesSelectionScreenTabletTest, TheAgentsRowHoldsWhatThePlayerHasInTypeOrderAndEndsWithTheAddTile)
{
    CAbilitiesSelectionScreen_Tablet* bar = Open();
    CDynamicScroller* agents = bar->GetAgentScroller();
    // Nothing held: only the add-agent tile, both page arrows dimmed.
    ASSERT_EQ(agents->GetItemCount(), 1);
    EXPECT_EQ(Tile(*agents, 0)->m_TowerType, 0u);
    EXPECT_EQ(Tile(*agents, 0)->m_IconName, "add_agent_icon");
    EXPECT_NEAR(bar->GetAgentPageLeft()->GetCornerAlpha(SPRITE_CORNER_ALL), 0.5f, 0.01f);
    EXPECT_NEAR(bar->GetAgentPageRight()->GetCornerAlpha(SPRITE_CORNER_ALL), 0.5f, 0.01f);

    // Held in the profile and in the match, both count; the row follows the type order.
    player.AddInventoryTower(Flag("DodaRerozo"));
    profile.m_InventoryTowers[Flag("RazeviFarmer")] = 2;
    Step(*bar);
    ASSERT_EQ(agents->GetItemCount(), 3);
    EXPECT_EQ(Tile(*agents, 0)->m_TowerName, "RazeviFarmer");
    EXPECT_FALSE(Tile(*agents, 0)->m_bAutoPlace);
    EXPECT_EQ(Tile(*agents, 1)->m_TowerName, "DodaRerozo");
    EXPECT_TRUE(Tile(*agents, 1)->m_bAutoPlace);
    EXPECT_EQ(Tile(*agents, 2)->m_TowerType, 0u) << "the add tile stays last";

    // One kind runs out: its tile goes in the next frame.
    profile.m_InventoryTowers[Flag("RazeviFarmer")] = 0;
    Step(*bar);
    ASSERT_EQ(agents->GetItemCount(), 2);
    EXPECT_EQ(Tile(*agents, 0)->m_TowerName, "DodaRerozo");
    EXPECT_EQ(Tile(*agents, 1)->m_TowerType, 0u);
}

TEST_F(AbilitiesSelectionScreenTabletTest, TheFarmersTwinTurnsRedExactlyWhenTheRulesRefuseOneMoreFarmer)
{
    struct SCase
    {
        const char* what;
        int eachLimit;
        int totalLimit;
        int farmers;
        int twins;
        int others;
        int farmersLeaving;
        bool banned;
        bool red;
    };
    const SCase cases[] = {
        {"no limits", -1, -1, 5, 0, 3, 0, false, false},
        {"one farmer under a limit of two", 2, -1, 1, 0, 0, 0, false, false},
        {"two farmers at a limit of two", 2, -1, 2, 0, 0, 0, false, true},
        {"twins do not count as farmers", 2, -1, 1, 3, 0, 0, false, false},
        {"a farmer on its way out does not count", 2, -1, 1, 0, 0, 1, false, false},
        {"the total is full", -1, 4, 1, 0, 3, 0, false, true},
        {"the total has room", -1, 5, 1, 0, 3, 0, false, false},
        {"the farmer is banned", -1, -1, 0, 0, 0, 0, true, true},
    };
    player.AddInventoryTower(Flag("DodaRerozo"));
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        for (CBaseTower* tower : placed)
            towers.Remove(tower);
        placed.clear();
        rules.GetInfo().MaxNumberOfEachTower = row.eachLimit;
        rules.GetInfo().MaxNumberOfTotalTowers = row.totalLimit;
        rules.GetInfo().LockedTowers = row.banned ? Flag("RazeviFarmer") : 0;
        for (int i = 0; i < row.farmers; ++i)
            AddTower("RazeviFarmer");
        for (int i = 0; i < row.twins; ++i)
            AddTower("DodaRerozo");
        for (int i = 0; i < row.others; ++i)
            AddTower("TackTower");
        for (int i = 0; i < row.farmersLeaving; ++i)
            AddTower("RazeviFarmer", true);

        CAbilitiesSelectionScreen_Tablet* bar = Open();
        const CDynamicScroller* agents = bar->GetAgentScroller();
        ASSERT_EQ(agents->GetItemCount(), 2);
        CTowerSelectionButtons* twin = Tile(*agents, 0);
        ASSERT_EQ(twin->m_TowerName, "DodaRerozo");
        EXPECT_EQ(twin->m_Availability, row.red ? CTowerTileTexts::eNotAllowed : CTowerTileTexts::eAvailable);
        ASSERT_NE(twin->GetUnavailableMark(), nullptr);
        EXPECT_EQ(twin->GetUnavailableMark()->m_bVisible, row.red);
        ASSERT_NE(twin->GetBoxSprite(), nullptr);
        EXPECT_EQ(twin->GetBoxSprite()->GetSpriteInfoStruct(),
                  textures->GetSpriteInfoPtr("in_game_hud", row.red ? "tower_thumbs_box_red" : "tower_thumbs_box"));
        root->Unload(bar);
        root->_ProcessVector(SGameTime());
        root->_Cleanup();
    }
}

TEST_F(AbilitiesSelectionScreenTabletTest, AnAutoPlacedAgentIsPlacedByATapWhileRoundsRunAndOthersOnlyByADrag)
{
    player.AddInventoryTower(Flag("DodaRerozo"));
    player.AddInventoryTower(Flag("RazeviFarmer"));
    CAbilitiesSelectionScreen_Tablet* bar = Open();
    CDynamicScroller* agents = bar->GetAgentScroller();
    ASSERT_EQ(agents->GetItemCount(), 3);
    auto placement = [&]() { return root->GetScreenRecursive<CTowerPlacementScreen>("TowerPlacementScreen"); };

    // A tap on the auto-placed twin before the rounds run, or on the farmer, places nothing.
    bar->ScrollerClickedItem(agents, 1);
    bar->ScrollerClickedItem(agents, 0);
    bar->ScrollerClickedItem(agents, 2); // the add tile
    EXPECT_EQ(placement(), nullptr);
    // Dragging the twin does nothing either: it is placed by a tap.
    bar->ScrollerDraggedOffItem(agents, 1);
    EXPECT_EQ(placement(), nullptr);

    // A drag of the farmer opens the placement with the bar's two dead zones.
    CCaptureLog log;
    bar->ScrollerDraggedOffItem(agents, 0);
    CTowerPlacementScreen* dragged = placement();
    ASSERT_NE(dragged, nullptr);
    const std::vector<RectStruct>& zones = dragged->GetDeadZones();
    ASSERT_EQ(zones.size(), 2u);
    EXPECT_FLOAT_EQ(zones[0].maxX, 60.0f);
    EXPECT_FLOAT_EQ(zones[0].minY, kBarScreenH - 50.0f - 40.0f);
    EXPECT_FLOAT_EQ(zones[0].maxY, kBarScreenH - 40.0f);
    EXPECT_FLOAT_EQ(zones[1].maxX, 50.0f);
    EXPECT_FLOAT_EQ(zones[1].maxY, 40.0f);
    root->Unload(dragged);
    root->_ProcessVector(SGameTime());
    root->_Cleanup();

    // While the rounds run the twin's tap opens a placement at once.
    rounds.SetRoundActive(true);
    bar->ScrollerClickedItem(agents, 1);
    EXPECT_NE(placement(), nullptr);
}

TEST_F(AbilitiesSelectionScreenTabletTest, ANewBarStartsTheAgentsRowWhereThePreviousOneLeftIt)
{
    for (const char* type : {"RazeviFarmer", "DodaRerozo"})
        player.AddInventoryTower(Flag(type));
    CAbilitiesSelectionScreen_Tablet* first = Open();
    first->GetAgentScroller()->SetIncrementalScroll(-1.0f);
    Step(*first);
    const float left = first->GetAgentScroller()->GetScrollPosition();
    EXPECT_FLOAT_EQ(CAbilitiesSelectionScreen_Tablet::s_fPrevScroll, left);
    root->Unload(first);
    root->_ProcessVector(SGameTime());
    root->_Cleanup();

    CAbilitiesSelectionScreen_Tablet* second = Open();
    EXPECT_FLOAT_EQ(second->GetAgentScroller()->GetScrollPosition(), left);
}

TEST_F(AbilitiesSelectionScreenTabletTest, TheAgentFileNeedsTypeAndIconAndAnUnknownTypeNeverShows)
{
    CCaptureLog log;
    const CAbilitiesSelectionScreen_Tablet::tAgentIcons icons = CAbilitiesSelectionScreen_Tablet::ParseAgentIconData(
        R"({"Items":[{"Type":"RazeviFarmer"},{"Icon":"x"},{"Type":"Nobody","Icon":"n"},)"
        R"({"Type":"DodaRerozo","Icon":"a"},{"Type":"DodaRerozo","Icon":"b","AutoPlace":true}]})",
        "AgentIcons.json", &towerFactory);
    EXPECT_EQ(icons.count(Flag("RazeviFarmer")), 0u);
    ASSERT_EQ(icons.count(Flag("DodaRerozo")), 1u);
    EXPECT_EQ(icons.at(Flag("DodaRerozo")).second, "b") << "a later entry replaces an earlier one";
    EXPECT_TRUE(icons.at(Flag("DodaRerozo")).first);
    EXPECT_EQ(icons.count(0), 1u) << "an unknown name is type 0";
    size_t lacking = 0;
    for (const std::string& line : log.lines)
        lacking += line.find("lacks") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lacking, 2u);

    // Type 0 is never held, so the row shows it not.
    WriteIcons(R"({"Items":[]})", R"({"Items":[{"Type":"Nobody","Icon":"icon_a"}]})");
    CAbilitiesSelectionScreen_Tablet* bar = Open();
    EXPECT_EQ(bar->GetAgentScroller()->GetItemCount(), 1);
}
