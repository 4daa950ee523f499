// The sandbox HUD over a sandbox match: rounds on demand and held sends.
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "Game/Events/RoundEndedEvent.h"
#include "Game/Events/TowerAddedManualWeaponEvent.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/UserInterface/AbilityButton.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/UserInterface/QuibButton.h"
#include "Game/Objects/UserInterface/ToggleButton.h"
#include "Game/Objects/UserInterface/TowerSelectionButtons.h"
#include "Game/Screens/Generic/Game/SandboxHud.h"
#include "Game/Screens/Generic/Game/TowerPlacementScreen.h"
#include "Game/Screens/Generic/Game/TowerUpgradeScreen.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Screens/Generic/Menu/TextInputScreen.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"
#include "tests/Support/LockedCaptureLog.h"

namespace
{
class SandboxHudMatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGameScreen::ResetGameIdCounter();
        BeforeOpen();
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
        packet.gameModeNames.back() = "Modes/Sandbox.mode";
        game = world.Open(packet);
        ASSERT_NE(game, nullptr);
        hud = game->GetScreenRecursive<CSandboxHud>("SandboxHud");
        ASSERT_NE(hud, nullptr) << "a sandbox match loads the sandbox HUD";
    }
    virtual void BeforeOpen() {}
    // The placement still carrying a tower: a closed one stays among the in-game screen's children
    // until the screens' next pass.
    CTowerPlacementScreen* OpenPlacement() const
    {
        for (CBaseScreen* child : game->GetChildren())
        {
            auto* placement = dynamic_cast<CTowerPlacementScreen*>(child);
            if (placement != nullptr && !placement->IsClosed())
                return placement;
        }
        return nullptr;
    }
    int SecondSideRound() const { return game->GetSidePointers(1)->m_pRoundManager->GetCurrentRound(); }
    size_t LocalQuibs() const { return world.quibManager.GetQuibs().size(); }
    void Frames(int count, float delta)
    {
        SGameTime time;
        time.fDeltaTime = delta;
        for (int i = 0; i < count; ++i)
            hud->Process(time);
    }

    // The input outlives the match whose screens hold it.
    CInput input;
    int handle = 0;
    CGameScreenWorld world;
    CGameScreen* game = nullptr;
    CSandboxHud* hud = nullptr;
};

// The pack defines every tower the panel lists: here one is taken away before the match, as a
// pack without its file reads.
class SandboxHudMatchWithoutIceTower : public SandboxHudMatch
{
protected:
    void BeforeOpen() override
    {
        auto absent = std::make_shared<STowerInfo>();
        absent->absent = true;
        world.bag.m_pTowerFactory->GetFactoryData()->m_Cache["IceTower.tower"] = absent;
    }
};
} // namespace

TEST_F(SandboxHudMatch, OnlyRoundsOneToNinetyNineStart)
{
    const int before = SecondSideRound();
    for (const char* text : {"0", "100", "abc", ""})
    {
        hud->UpdateRoundText(text);
        hud->StartSandboxRound();
        EXPECT_FALSE(hud->IsRoundRunning()) << text;
        EXPECT_EQ(SecondSideRound(), before) << text;
    }
    hud->UpdateRoundText(" 12abc");
    hud->StartSandboxRound();
    EXPECT_TRUE(hud->IsRoundRunning());
    EXPECT_EQ(SecondSideRound(), 12);

    // Another press waits for the round to end.
    hud->UpdateRoundText("20");
    hud->StartSandboxRound();
    EXPECT_EQ(SecondSideRound(), 12);
    world.events.SendEvent(std::make_unique<CRoundEndedEvent>(12));
    EXPECT_FALSE(hud->IsRoundRunning());
    hud->StartSandboxRound();
    EXPECT_EQ(SecondSideRound(), 20);
}

TEST_F(SandboxHudMatch, TheRoundFieldOpensAKeyboardOverTheMatchThatTypesAtMostTwoCharacters)
{
    ASSERT_NE(hud->GetRoundEditButton(), nullptr);
    SButtonCB click;
    hud->ButtonPressed(hud->GetRoundEditButton(), click);
    auto* keyboard = game->GetScreenRecursive<CTextInputScreen>("TextInputScreen");
    ASSERT_NE(keyboard, nullptr) << "no keyboard opened";
    EXPECT_EQ(keyboard->GetParent(), game);
    EXPECT_EQ(keyboard->GetDelegate(), hud);
    EXPECT_EQ(keyboard->GetEditText(), "") << "the field starts empty";

    // Every key reaches the round field; a third character is refused.
    const std::map<unsigned int, bool> none;
    for (const char* key : {"1", "2", "7"})
        keyboard->KeyPressed(key, none);
    EXPECT_EQ(keyboard->GetEditText(), "12");
    EXPECT_EQ(hud->GetRoundString(), "12");
    keyboard->Accept();
    hud->StartSandboxRound();
    EXPECT_EQ(SecondSideRound(), 12);
}

TEST_F(SandboxHudMatch, AKeyboardLeftOpenForgetsThePanelThatClosed)
{
    SButtonCB click;
    hud->ButtonPressed(hud->GetRoundEditButton(), click);
    auto* keyboard = game->GetScreenRecursive<CTextInputScreen>("TextInputScreen");
    ASSERT_NE(keyboard, nullptr);
    game->Unload(hud);
    game->_ProcessVector(SGameTime());
    game->_Cleanup();
    ASSERT_EQ(game->GetScreenRecursive<CSandboxHud>("SandboxHud"), nullptr);
    ASSERT_EQ(game->GetScreenRecursive<CTextInputScreen>("TextInputScreen"), keyboard);
    EXPECT_EQ(keyboard->GetDelegate(), nullptr);
    keyboard->KeyPressed("5", {}); // no call into the closed panel (ASan)
    EXPECT_EQ(keyboard->GetEditText(), "5");
}

TEST_F(SandboxHudMatch, AHeldRedSendRepeatsAfterItsHoldADivuNever)
{
    SQuibSetInfo red;
    red.QuibType = 1;
    red.Quantity = 1;
    hud->SendQuibs(&red);
    const size_t one = LocalQuibs();
    ASSERT_GE(one, 1u) << "a click spawns one quib";

    hud->HoldQuibSet(&red);
    EXPECT_TRUE(hud->IsAutoSending());
    // 0.75 s of 1/100 s frames: still within the hold.
    Frames(75, 0.01f);
    EXPECT_EQ(LocalQuibs(), one);
    // From 0.8 s on, one about every 0.05 s (at most one a frame): 0.8 to 1.3 s gives about ten.
    Frames(55, 0.01f);
    EXPECT_GE(LocalQuibs() - one, 8u);
    EXPECT_LE(LocalQuibs() - one, 11u);
    hud->ReleaseQuibSet();
    const size_t released = LocalQuibs();
    Frames(100, 0.01f);
    EXPECT_EQ(LocalQuibs(), released);

    SQuibSetInfo divu;
    divu.QuibType = 4096;
    hud->HoldQuibSet(&divu);
    EXPECT_FALSE(hud->IsAutoSending());
    Frames(200, 0.01f);
    EXPECT_EQ(LocalQuibs(), released);
}

// --- The panel ---

TEST_F(SandboxHudMatch, ThePanelListsTwentyFourTowersOnTwoPagesAndFourteenQuibsFiveToARow)
{
    CUIList* towers = hud->GetTowerList();
    ASSERT_NE(towers, nullptr);
    ASSERT_EQ(towers->GetItems().size(), 24u);
    EXPECT_FLOAT_EQ(towers->GetContentsWH().x, 2.0f * CSandboxHud::kTowerPageWidth);

    // Both farmers are free to show; the rest show the rules' price.
    for (CUIListItem* item : towers->GetItems())
    {
        auto* tower = dynamic_cast<CSandboxTowerItem*>(item);
        ASSERT_NE(tower, nullptr);
        ASSERT_NE(tower->GetTile(), nullptr);
        const CTowerSelectionButtons* tile = tower->GetTile();
        const bool farmer = tile->m_TowerName == "RazeviFarmer" || tile->m_TowerName == "DodaRerozo";
        CTowerSelectionButtons probe(0, nullptr, nullptr, nullptr, nullptr, "", "", nullptr, true);
        probe.m_Availability = CTowerTileTexts::eAvailable;
        probe.UpdateCost(farmer ? 0 : hud->GetTowerPrice(tile->m_TowerType));
        EXPECT_EQ(tile->GetCostString(), probe.GetCostString()) << tile->m_TowerName;
    }

    // Red to ZEZU, five to a row, the last row one short.
    const std::vector<CQuibButton*>& quibs = hud->GetQuibButtons();
    ASSERT_EQ(quibs.size(), 14u);
    for (size_t i = 0; i < quibs.size(); ++i)
    {
        EXPECT_EQ(quibs[i]->GetSet()->QuibType, 2u << i) << i;
        EXPECT_EQ(quibs[i]->GetXY(),
                  CVec2(30.0f + 40.0f * static_cast<float>(i % 5), 26.0f + 40.0f * static_cast<float>(i / 5)))
            << i;
        EXPECT_FALSE(quibs[i]->m_bVisible) << "the panel opens on the towers";
    }
}

TEST_F(SandboxHudMatchWithoutIceTower, ATowerTypeWithoutADefinitionHidesItsPriceAndCannotBeDragged)
{
    Frames(1, 1.0f / 60.0f);
    size_t undefined = 0;
    const std::vector<CUIListItem*>& items = hud->GetTowerList()->GetItems();
    for (size_t index = 0; index < items.size(); ++index)
    {
        CTowerSelectionButtons* tile = dynamic_cast<CSandboxTowerItem*>(items[index])->GetTile();
        const bool farmer = tile->m_TowerName == "RazeviFarmer" || tile->m_TowerName == "DodaRerozo";
        const bool priced = farmer || hud->GetTowerPrice(tile->m_TowerType) >= 0;
        // Headless there is no font, so no price text to look at; the state hides it.
        if (tile->GetCostText() != nullptr)
        {
            EXPECT_EQ(tile->GetCostText()->m_bVisible, priced) << tile->m_TowerName;
        }
        EXPECT_EQ(tile->m_Availability, priced ? CTowerTileTexts::eAvailable : CTowerTileTexts::eHidden)
            << tile->m_TowerName;
        if (priced)
            continue;
        ++undefined;
        hud->UIListDraggedOffItem(hud->GetTowerList(), static_cast<int>(index));
        EXPECT_FALSE(hud->IsPlacing()) << tile->m_TowerName;
    }
    EXPECT_GT(undefined, 0u) << "the content defines every listed type: nothing left to show";
}

TEST_F(SandboxHudMatch, TheViewButtonsSwapTheTowersForTheQuibsAndBack)
{
    ASSERT_NE(hud->GetQuibsButton(), nullptr);
    ASSERT_NE(hud->GetTowersButton(), nullptr);
    SButtonCB click;
    click.eMode = BUTTON_MODE_CLICK;

    hud->ButtonPressed(hud->GetQuibsButton(), click);
    EXPECT_TRUE(hud->IsQuibView());
    EXPECT_FALSE(hud->GetTowerInset()->m_bVisible);
    EXPECT_TRUE(hud->GetTowersButton()->m_bVisible);
    EXPECT_FALSE(hud->GetQuibsButton()->m_bVisible);
    EXPECT_TRUE(hud->GetQuibButtons().front()->m_bVisible);
    EXPECT_FALSE(hud->GetQuibButtons().front()->IsDisabled());
    EXPECT_TRUE(hud->GetStartRoundButton()->m_bVisible);

    hud->ButtonPressed(hud->GetTowersButton(), click);
    EXPECT_FALSE(hud->IsQuibView());
    EXPECT_TRUE(hud->GetTowerInset()->m_bVisible);
    EXPECT_FALSE(hud->GetQuibButtons().front()->m_bVisible);
    EXPECT_TRUE(hud->GetQuibButtons().front()->IsDisabled());
}

TEST_F(SandboxHudMatch, AGridButtonSpawnsOneQuibAndTheCamoToggleCamouflagesIt)
{
    SButtonCB click;
    click.eMode = BUTTON_MODE_CLICK;
    hud->ButtonPressed(hud->GetQuibsButton(), click);
    CQuibButton* red = hud->GetQuibButtons().front();

    const size_t before = LocalQuibs();
    hud->ButtonPressed(red, click);
    ASSERT_EQ(LocalQuibs(), before + 1);
    EXPECT_FALSE(world.quibManager.GetQuibs().back()->IsStatusEffectPresent(1024));

    hud->ButtonPressed(hud->GetCamoToggle(), click);
    EXPECT_TRUE(hud->GetCamoToggle()->IsOn());
    EXPECT_TRUE(red->GetQuib()->IsStatusEffectPresent(1024)) << "the button's own quib shows the camo";
    hud->ButtonPressed(red, click);
    ASSERT_EQ(LocalQuibs(), before + 2);
    EXPECT_TRUE(world.quibManager.GetQuibs().back()->IsStatusEffectPresent(1024));

    // A hold repeats only once held past its delay; a release stops it.
    click.eMode = BUTTON_MODE_HELD_INSIDE;
    hud->ButtonPressed(red, click);
    EXPECT_TRUE(hud->IsAutoSending());
    click.eMode = BUTTON_MODE_RELEASED_INSIDE;
    hud->ButtonPressed(red, click);
    EXPECT_FALSE(hud->IsAutoSending());
}

TEST_F(SandboxHudMatch, ATowerDraggedOffTheListOpensAPlacementUntilItIsDone)
{
    CUIList* towers = hud->GetTowerList();
    ASSERT_NE(towers, nullptr);
    hud->UIListDraggedOffItem(towers, 1);
    auto* placement = game->GetScreenRecursive<CTowerPlacementScreen>("TowerPlacementScreen");
    ASSERT_NE(placement, nullptr) << "the drag opens the placement on the in-game screen";
    EXPECT_EQ(placement->GetData().towerName, "TackTower");
    EXPECT_TRUE(hud->IsPlacing());

    // A second drag while placing is ignored; the end of the placement frees the list.
    hud->UIListDraggedOffItem(towers, 2);
    EXPECT_EQ(placement->GetData().towerName, "TackTower");
    placement->CancelPlacement();
    EXPECT_FALSE(hud->IsPlacing());
}

// The two agents the panel lists have towers to make: a drag of either carries an agent, which the
// free sandbox drop puts on the board.
TEST_F(SandboxHudMatch, BothAgentsOfTheListAreCarriedAndPlacedForNothing)
{
    CUIList* towers = hud->GetTowerList();
    ASSERT_NE(towers, nullptr);
    for (const int index : {22, 23})
    {
        auto* item = dynamic_cast<CSandboxTowerItem*>(towers->GetItem(index));
        ASSERT_NE(item, nullptr);
        const std::string name = item->GetTile()->m_TowerName;
        SCOPED_TRACE(name);
        EXPECT_EQ(item->GetTile()->m_Availability, CTowerTileTexts::eAvailable);
        hud->UIListDraggedOffItem(towers, index);
        CTowerPlacementScreen* placement = OpenPlacement();
        ASSERT_NE(placement, nullptr) << "the drag opened no placement";
        ASSERT_NE(placement->GetTower(), nullptr) << "no tower can be made for the agent";
        EXPECT_TRUE(placement->GetTower()->m_bIsAgent);
        EXPECT_TRUE(placement->GetRefusal().empty());
        const size_t before = world.towerManager.GetTowers().size();
        placement->TryPlaceTower(true, nullptr);
        EXPECT_EQ(world.towerManager.GetTowers().size(), before + 1) << "the free drop placed nothing";
        EXPECT_FALSE(hud->IsPlacing());
    }
}

namespace
{
// The sandbox over a match with an input the panel reads: a mouse, or a finger.
class SandboxHudPointer : public SandboxHudMatch
{
protected:
    void BeforeOpen() override { world.bag.m_pInput = &input; }
    // The application hands its input down the screen tree; the match here has none above it.
    void SetUp() override
    {
        SandboxHudMatch::SetUp();
        if (hud != nullptr)
            hud->m_pInput = &input;
    }
    // The pointer resting over the map: a hovering mouse, or a finger that was lifted.
    void Rest(ePointerType pointer)
    {
        input.SetFirstTouch(0, 300.0f, 300.0f, &handle, pointer, 1.0f);
        input.SetReleasedTouch(0, 300.0f, 300.0f, &handle, pointer);
        input.EndOfFrame();
    }
    // The tower menu open on the HUD: an unloaded one stays among its children until the screens'
    // next pass.
    CBaseScreen* TowerMenu() const
    {
        CBaseScreen* gameHud = game->GetScreenRecursive("GameHudScreen");
        if (gameHud == nullptr)
            return nullptr;
        for (CBaseScreen* child : gameHud->GetChildren())
        {
            if (child->GetName() == "TowerUpgradeScreen" && child->GetState() != SCREEN_UNLOAD_REQUESTED)
                return child;
        }
        return nullptr;
    }
};
} // namespace

// A tower dropped from the panel by the mouse is selected and its menu opens over the HUD, as one
// from the match's own panel; a finger's drop, or a placement called off, opens nothing.
TEST_F(SandboxHudPointer, AMouseDropSelectsTheTowerAndOpensItsMenu)
{
    struct SCase
    {
        const char* name;
        ePointerType pointer;
        bool placed;
        bool menu;
    };
    const SCase cases[] = {
        {"a mouse drop", POINTER_MOUSE, true, true},
        {"a finger's drop", POINTER_NONE, true, false},
        {"a placement called off", POINTER_MOUSE, false, false},
    };
    ASSERT_NE(game->GetScreenRecursive("GameHudScreen"), nullptr);
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        Rest(row.pointer);
        hud->UIListDraggedOffItem(hud->GetTowerList(), 1);
        CTowerPlacementScreen* placement = OpenPlacement();
        ASSERT_NE(placement, nullptr);
        ASSERT_NE(placement->GetTower(), nullptr);
        const size_t before = world.towerManager.GetTowers().size();
        if (row.placed)
            placement->TryPlaceTower(true, nullptr);
        else
            placement->CancelPlacement();
        EXPECT_FALSE(hud->IsPlacing());
        ASSERT_EQ(world.towerManager.GetTowers().size(), before + (row.placed ? 1u : 0u));
        CBaseScreen* menu = TowerMenu();
        EXPECT_EQ(menu != nullptr, row.menu);
        if (!row.placed)
            continue;
        CBaseTower* tower = world.towerManager.GetTowers().back();
        EXPECT_EQ(tower->m_bSelected, row.menu);
        if (menu == nullptr)
            continue;
        EXPECT_EQ(menu->GetDepth(), -3.0f) << "the tablet's menu hangs in front of the HUD's children";
        auto* upgrade = dynamic_cast<CTowerUpgradeScreen*>(menu);
        ASSERT_NE(upgrade, nullptr);
        EXPECT_EQ(upgrade->GetTower(), tower);
        tower->SetSelected(false);
    }
}

// A drag of a type with no tower to make is refused with a line the player reads; the placement
// closes at once, so the panel and the screens beneath take the next drag.
TEST_F(SandboxHudMatchWithoutIceTower, ADragWithNoTowerToMakeIsRefusedAndTheNextDragIsCarried)
{
    CUIList* towers = hud->GetTowerList();
    ASSERT_NE(towers, nullptr);
    auto* ice = dynamic_cast<CSandboxTowerItem*>(towers->GetItem(10));
    ASSERT_NE(ice, nullptr);
    ASSERT_EQ(ice->GetTile()->m_TowerName, "IceTower");
    CLockedCaptureLog log;
    hud->StartPlacement(ice->GetTile(), false);
    EXPECT_FALSE(hud->IsPlacing()) << "the refused drag left the panel placing";
    EXPECT_EQ(OpenPlacement(), nullptr) << "the refused placement stays open over the match";
    auto* refused = game->GetScreenRecursive<CTowerPlacementScreen>("TowerPlacementScreen");
    if (refused != nullptr)
    {
        EXPECT_EQ(refused->GetRefusal(), "Ice Tower can't be placed");
    }
    bool logged = false;
    for (const std::string& line : log.Lines())
        logged = logged || line.find("no tower can be made for \"IceTower\"") != std::string::npos;
    EXPECT_TRUE(logged);

    // The next drag is carried.
    Frames(2, 1.0f / 60.0f);
    hud->UIListDraggedOffItem(towers, 1);
    CTowerPlacementScreen* placement = OpenPlacement();
    ASSERT_NE(placement, nullptr) << "the drag after a refusal opens no placement";
    ASSERT_NE(placement->GetTower(), nullptr) << "the drag after a refusal carries nothing";
    EXPECT_EQ(placement->GetData().towerName, "TackTower");
    EXPECT_TRUE(hud->IsPlacing());
}

TEST(TowerPlacementRefusal, NamesTheTypeItRefuses)
{
    EXPECT_EQ(CTowerPlacementScreen::RefusalText("Robo Farmer"), "Robo Farmer can't be placed");
    EXPECT_EQ(CTowerPlacementScreen::RefusalText(""), "This tower can't be placed");
    EXPECT_EQ(CTowerPlacementScreen::RefusalText("INVALID"), "This tower can't be placed");
}

// --- The ability bar ---

namespace
{
// The sandbox over a match, with a way to give a placed tower an ability weapon the way an
// upgrade does: a manually fired weapon in an enabled slot that announces itself.
class SandboxHudAbilities : public SandboxHudMatch
{
protected:
    // Headless there are no sheets: the HUD's sheet gets the boxes and the icons the bar shows.
    void BeforeOpen() override
    {
        CTexture* sheet = world.textures.AddTexture("in_game_hud", 256, 256);
        for (const char* name :
             {"tower_thumbs_box", "tower_thumbs_box_red", "ability_icon_quib_trap", "ability_icon_pop_and_awe",
              "ability_icon_tax", "ability_icon_bounty", "ability_icon_temple_sacrifice", "ability_icon_kidnap"})
        {
            auto* record = new SSpriteInfo();
            record->pTexture = sheet;
            record->fW = 40.0f;
            record->fH = 40.0f;
            world.textures.AddSpriteInfoStruct("in_game_hud", name, record);
        }
    }
    CBaseTower* PlaceTower(int index)
    {
        hud->UIListDraggedOffItem(hud->GetTowerList(), index);
        CTowerPlacementScreen* placement = OpenPlacement();
        if (placement == nullptr || placement->GetTower() == nullptr)
            return nullptr;
        placement->TryPlaceTower(true, nullptr);
        return world.towerManager.GetTowers().empty() ? nullptr : world.towerManager.GetTowers().back();
    }
    CWeapon* GiveAbility(CBaseTower* tower, const char* typeName, bool announce)
    {
        auto* weapon = new CWeapon();
        weapon->m_Type =
            static_cast<uint32_t>(world.weapons.StringToFlag(CWeaponFactory::eCategory_WeaponType, typeName));
        weapon->m_bManuallyFired = true;
        auto& slot = tower->m_WeaponSlots.emplace_back(std::make_unique<CWeaponSlot>(weapon));
        slot->m_bEnabled = true;
        weapon->SetUserTower(tower, true);
        if (announce)
            world.events.SendEvent(std::make_unique<CTowerAddedManualWeaponEvent>(tower, weapon));
        return weapon;
    }
    size_t Abilities() const { return hud->GetAbilityList()->GetItems().size(); }
    CAbilityButton* AbilityButton(size_t index) const
    {
        auto* item = dynamic_cast<CSandboxAbilityItem*>(hud->GetAbilityList()->GetItems().at(index));
        return item != nullptr ? item->GetButton() : nullptr;
    }
};
} // namespace

// The mortar comes with two abilities of its own.
TEST_F(SandboxHudAbilities, ATowerWithAbilitiesFillsTheBarAndLosingThemEmptiesIt)
{
    ASSERT_NE(hud->GetAbilityList(), nullptr);
    EXPECT_EQ(Abilities(), 0u) << "the bar starts empty";

    CBaseTower* mortar = PlaceTower(6);
    ASSERT_NE(mortar, nullptr);
    ASSERT_EQ(Abilities(), 2u) << "the placed mortar's abilities are not on the bar";
    std::vector<CWeapon*> weapons;
    for (size_t i = 0; i < Abilities(); ++i)
    {
        ASSERT_NE(AbilityButton(i), nullptr) << i;
        EXPECT_EQ(AbilityButton(i)->GetName(), "Ability");
        ASSERT_NE(AbilityButton(i)->GetFirstWeapon(), nullptr) << i;
        EXPECT_EQ(AbilityButton(i)->GetFirstWeapon()->GetUserTower(), mortar);
        weapons.push_back(AbilityButton(i)->GetFirstWeapon());
    }

    // A slot drops its weapon: that ability goes.
    mortar->GetSlotByWeapon(weapons.front())->RemoveWeapon();
    ASSERT_EQ(Abilities(), 1u) << "the dropped weapon keeps its button";
    EXPECT_EQ(AbilityButton(0)->GetFirstWeapon(), weapons.back());

    // The tower goes with the other: the bar empties.
    mortar->m_bMarkedForRemoval = true;
    SGameTime step;
    step.fDeltaTime = 1.0f / 60.0f;
    world.towerManager.Process(step);
    EXPECT_EQ(Abilities(), 0u) << "the removed tower keeps its button";
}

TEST_F(SandboxHudAbilities, APlacementThatEndsRefreshesTheBar)
{
    CBaseTower* mortar = PlaceTower(6);
    ASSERT_NE(mortar, nullptr);
    ASSERT_EQ(Abilities(), 2u);
    // The side's manager learns of a third ability without the panel hearing it.
    CWeapon* tax = GiveAbility(mortar, "Tax", false);
    CTowerAddedManualWeaponEvent added(mortar, tax);
    bool handled = false;
    world.manualWeapons.HandleEvent(&added, handled);
    ASSERT_EQ(Abilities(), 2u);

    // The next placement's end rebuilds the bar from the manager: a tack tower, which brings no
    // ability and removes no tower.
    const size_t towers = world.towerManager.GetTowers().size();
    ASSERT_NE(PlaceTower(1), nullptr);
    ASSERT_EQ(world.towerManager.GetTowers().size(), towers + 1) << "the tack tower was not placed";
    EXPECT_FALSE(hud->IsPlacing());
    EXPECT_EQ(Abilities(), 3u);
}

TEST_F(SandboxHudAbilities, OnlyAbilitiesWhollyInTheBarsWindowTakePresses)
{
    CBaseTower* mortar = PlaceTower(6);
    ASSERT_NE(mortar, nullptr);
    // Six abilities: five show, the sixth waits past the window's right edge.
    for (const char* type : {"Tax", "Bounty", "TempleSacrifice", "Kidnap"})
        GiveAbility(mortar, type, true);
    ASSERT_EQ(Abilities(), 6u);
    Frames(1, 1.0f / 60.0f);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FALSE(AbilityButton(i)->IsDisabled()) << i;
    EXPECT_TRUE(AbilityButton(5)->IsDisabled()) << "the ability out of view takes presses";

    // A page to the right: the first leaves the window, the sixth comes in.
    ASSERT_FALSE(hud->GetAbilityRight()->IsDisabled()) << "six abilities do not page";
    SButtonCB click;
    click.eMode = BUTTON_MODE_CLICK;
    hud->ButtonPressed(hud->GetAbilityRight(), click);
    Frames(120, 1.0f / 60.0f);
    EXPECT_TRUE(AbilityButton(0)->IsDisabled()) << "the ability scrolled out takes presses";
    for (size_t i = 1; i < 6; ++i)
        EXPECT_FALSE(AbilityButton(i)->IsDisabled()) << i;
}
