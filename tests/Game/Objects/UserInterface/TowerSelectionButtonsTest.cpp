// The tower tile: its price by availability, the held and allowance counts, the energy and
// inventory-only forms, the swap to its alternative type and the one-per-map rule it follows.
#include "Game/Objects/UserInterface/TowerSelectionButtons.h"

#include <memory>

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/Font.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Towers/BaseTower.h"

namespace
{
constexpr uint64_t kTileType = 1ULL << 2;
constexpr uint64_t kTileAltType = 1ULL << 6;

SSpriteInfo TileCell(float w, float h)
{
    SSpriteInfo info;
    info.fW = w;
    info.fH = h;
    info.fCellW = w;
    info.fCellH = h;
    return info;
}

class TowerSelectionButtonsTest : public ::testing::Test
{
protected:
    TowerSelectionButtonsTest() : box(TileCell(40.0f, 40.0f)), icon(TileCell(30.0f, 30.0f)), alt(TileCell(30.0f, 30.0f))
    {
        IBasePointers base;
        base.m_pEventManager = &events;
        bag = std::make_unique<CGameSystemPointers>(base);
        bag->m_pPlayerProfile = &player;
        bag->m_pGameProfile = &game;
        bag->m_pTowerManager = &towers;
        player.CanSave = false;
        towers.SetGameSystemPointers(bag.get());
        font = std::make_shared<CFont>("tile", 1.0f, nullptr, false, CRGBA(), 0.0f);
    }
    ~TowerSelectionButtonsTest() override { bag->Nullify(); }

    std::unique_ptr<CTowerSelectionButtons> MakeTile(bool withFont = true, bool hideHeld = false)
    {
        auto tile =
            std::make_unique<CTowerSelectionButtons>(kTileType, nullptr, &icon, &box, &energy, "TackTower",
                                                     "tower_icon_tack_tower", withFont ? font : nullptr, hideHeld);
        tile->m_pGamePointers = bag.get();
        return tile;
    }
    static void Frame(CTowerSelectionButtons& tile)
    {
        SGameTime time;
        tile.Process(time);
    }

    SSpriteInfo box;
    SSpriteInfo icon;
    SSpriteInfo alt;
    SSpriteInfo energy = TileCell(14.0f, 14.0f);
    CEventManager events;
    CPlayerProfileV1 player;
    CGameProfile game;
    CTowerManager towers;
    std::unique_ptr<CGameSystemPointers> bag;
    std::shared_ptr<CFont> font;
};
} // namespace

TEST_F(TowerSelectionButtonsTest, TheTextsStandAtTheBoxCorners)
{
    auto tile = MakeTile();
    ASSERT_NE(tile->GetCostText(), nullptr);
    EXPECT_EQ(tile->GetCostText()->GetXY(), CVec2(20.0f, 20.0f));
    EXPECT_EQ(tile->GetHeldCountText()->GetXY(), CVec2(12.0f, 12.0f));
    EXPECT_EQ(tile->GetAllowanceText()->GetXY(), CVec2(12.0f, -12.0f));
    EXPECT_EQ(tile->GetEnergyIcon()->GetXY(), CVec2(5.0f, 15.0f));
    EXPECT_FALSE(tile->GetEnergyIcon()->m_bVisible);
    EXPECT_EQ(tile->GetCostString(), "?");
}

TEST_F(TowerSelectionButtonsTest, AFirstPriceOfZeroKeepsTheQuestionMarkAndLaterPricesShow)
{
    auto tile = MakeTile();
    tile->UpdateCost(0);
    EXPECT_EQ(tile->GetCostText()->GetText(), "?");
    tile->UpdateCost(250);
    EXPECT_EQ(tile->GetCostText()->GetText(), "$250");
    tile->UpdateCost(0);
    EXPECT_EQ(tile->GetCostText()->GetText(), "$0");
}

TEST_F(TowerSelectionButtonsTest, TheAvailabilityStateColoursOrHidesThePrice)
{
    struct SCase
    {
        int state;
        bool shown;
        bool red;
    };
    const SCase cases[] = {{0, true, false}, {1, true, true}, {2, false, false}, {3, false, false}, {4, true, false}};
    for (const SCase& row : cases)
    {
        auto tile = MakeTile();
        tile->UpdateCost(100);
        tile->m_Availability = row.state;
        Frame(*tile);
        EXPECT_EQ(tile->GetCostText()->m_bVisible, row.shown) << "state " << row.state;
        if (row.shown)
        {
            EXPECT_EQ(tile->GetCostText()->GetColourTop(), row.red ? CRGBA(255, 0, 0, 255) : CRGBA(255, 255, 255, 255))
                << "state " << row.state;
        }
    }
}

TEST_F(TowerSelectionButtonsTest, TheHeldCountIsCappedAndThePlayersOwnWins)
{
    struct SCase
    {
        uint32_t player;
        uint32_t match;
        bool hide;
        const char* text; // null: hidden
    };
    const SCase cases[] = {
        {51, 0, false, "50+"}, {50, 0, false, "50"},   {3, 7, false, "3"},
        {0, 7, false, "7"},    {0, 0, false, nullptr}, {4, 4, true, nullptr},
    };
    for (const SCase& row : cases)
    {
        CPlayerProfileV1 fresh;
        fresh.CanSave = false;
        CGameProfile match;
        bag->m_pPlayerProfile = &fresh;
        bag->m_pGameProfile = &match;
        for (uint32_t i = 0; i < row.player; ++i)
            fresh.AddInventoryTower(kTileType);
        if (row.match != 0)
            match.AddInventoryTower(kTileType, row.match);
        auto tile = MakeTile(true, row.hide);
        Frame(*tile);
        const std::string label = std::to_string(row.player) + "/" + std::to_string(row.match);
        ASSERT_EQ(tile->GetHeldCountText()->m_bVisible, row.text != nullptr) << label;
        if (row.text != nullptr)
        {
            EXPECT_EQ(tile->GetHeldCountText()->GetText(), row.text) << label;
        }
        tile.reset();
        bag->m_pPlayerProfile = &player;
        bag->m_pGameProfile = &game;
    }
}

TEST_F(TowerSelectionButtonsTest, TheAllowanceShowsForACappedTypeOnly)
{
    auto tile = MakeTile();
    Frame(*tile);
    EXPECT_FALSE(tile->GetAllowanceText()->m_bVisible) << "no cap";
    game.AddLimitedTower(kTileType, 1);
    Frame(*tile);
    ASSERT_TRUE(tile->GetAllowanceText()->m_bVisible);
    EXPECT_EQ(tile->GetAllowanceText()->GetText(), "1");
    game.UseLimitedTower(kTileType);
    Frame(*tile);
    EXPECT_EQ(tile->GetAllowanceText()->GetText(), "0");
}

TEST_F(TowerSelectionButtonsTest, WithoutThePointersNeitherCountShows)
{
    auto tile = MakeTile();
    tile->m_pGamePointers = nullptr;
    game.AddInventoryTower(kTileType, 2);
    Frame(*tile);
    EXPECT_FALSE(tile->GetHeldCountText()->m_bVisible);
    EXPECT_FALSE(tile->GetAllowanceText()->m_bVisible);
}

TEST_F(TowerSelectionButtonsTest, EnergyAndInventoryTilesTreatTheMoneyPriceTheirOwnWay)
{
    // An energy tile shows its energy cost with the icon, whatever money price it is given.
    auto energyTile = MakeTile();
    energyTile->m_PaymentKind = CTowerSelectionButtons::ePayment_Energy;
    energyTile->m_EnergyCost = 5;
    energyTile->UpdateCost(700);
    EXPECT_EQ(energyTile->GetCostText()->GetText(), "5");
    EXPECT_TRUE(energyTile->GetEnergyIcon()->m_bVisible);

    // With no energy cost it keeps its icon hidden and its text as it was.
    auto freeTile = MakeTile();
    freeTile->m_PaymentKind = CTowerSelectionButtons::ePayment_Energy;
    freeTile->UpdateCost(700);
    EXPECT_EQ(freeTile->GetCostText()->GetText(), "?");
    EXPECT_FALSE(freeTile->GetEnergyIcon()->m_bVisible);

    // An inventory-only tile keeps the price of its last money update.
    auto inventoryTile = MakeTile();
    inventoryTile->UpdateCost(300);
    inventoryTile->m_PaymentKind = CTowerSelectionButtons::ePayment_InventoryOnly;
    inventoryTile->UpdateCost(900);
    EXPECT_EQ(inventoryTile->GetCostText()->GetText(), "$300");
}

TEST_F(TowerSelectionButtonsTest, ATileOutOfItsTypeTurnsIntoTheHeldAlternativeAndBack)
{
    auto tile = MakeTile();
    tile->m_AltType = kTileAltType;
    tile->m_pAltIconRecord = &alt;
    tile->m_AltIconName = "tower_icon_bomb_tower";
    tile->m_pNormalIcon = &icon;
    tile->m_bIgnoreTowerEvents = false;
    tile->m_bMayPlace = false;
    game.AddInventoryTower(kTileAltType, 1);
    Frame(*tile);
    EXPECT_EQ(tile->m_TowerType, kTileAltType);
    EXPECT_EQ(tile->m_AltType, kTileType);
    EXPECT_EQ(tile->m_IconName, "tower_icon_bomb_tower");
    EXPECT_EQ(tile->GetIconSprite()->GetSpriteInfoStruct(), &alt);
    EXPECT_EQ(tile->m_pNormalIcon, nullptr) << "the panel looks the new icons up";
    EXPECT_TRUE(tile->m_bMayPlace);
    EXPECT_TRUE(tile->m_bIgnoreTowerEvents);

    // Out of the alternative while the first type is held again: back.
    game.TryUseInventoryTower(kTileAltType);
    game.AddInventoryTower(kTileType, 1);
    Frame(*tile);
    EXPECT_EQ(tile->m_TowerType, kTileType);
    EXPECT_EQ(tile->GetIconSprite()->GetSpriteInfoStruct(), &icon);
}

TEST_F(TowerSelectionButtonsTest, AOnePerMapTileFollowsTheSidesTowersOfItsType)
{
    auto tile = MakeTile();
    tile->ListenForTowerEvents(&events);
    tile->RefreshAllowPlacement(&towers);
    tile->m_bIgnoreTowerEvents = false;
    EXPECT_TRUE(tile->m_bMayPlace);

    // The manager owns what it was given and announces each spawn on the side's events.
    auto* other = new CBaseTower();
    other->m_TowerType = kTileAltType;
    auto* same = new CBaseTower();
    same->m_TowerType = kTileType;

    towers.Add(other);
    EXPECT_TRUE(tile->m_bMayPlace) << "another type changes nothing";
    towers.Add(same);
    EXPECT_FALSE(tile->m_bMayPlace);

    // The removal is told while the tower is still counted.
    events.SendEvent(std::make_unique<CTowerRemovedEvent>(same, false));
    EXPECT_TRUE(tile->m_bMayPlace);
    towers.Remove(same);
}
