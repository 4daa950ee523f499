// The store's cards without a window: what their fronts and backs say, the names their buttons
// report under, and which buttons can be pressed.
#include "Game/Objects/UI/Shop/ShopDisplayItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Factories/ProjectileSkinDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UI/FlipCard.h"
#include "tests/Support/SceneSearch.h"

using nlohmann::json;

namespace
{
class ShopDisplayItemTest : public ::testing::Test
{
protected:
    ShopDisplayItemTest()
    {
        pointers.m_pPlayerProfile = &profile;
        pointers.m_pTowerFactory = &towers;
        pointers.m_pTowerSkins = &towerSkins;
        pointers.m_pProjectileSkins = &projectileSkins;
    }
    ~ShopDisplayItemTest() override
    {
        // The test's own, not the bag's.
        pointers.m_pPlayerProfile = nullptr;
        pointers.m_pTowerFactory = nullptr;
        pointers.m_pTowerSkins = nullptr;
        pointers.m_pProjectileSkins = nullptr;
        CGlobalVariables::DestroyInstance();
    }

    SItemCostData Item(const std::string& id, const std::string& costType = "IAP")
    {
        SItemCostData item;
        item.m_ProductID = id;
        item.m_ProfilePurchaseID = id;
        item.m_Name = id;
        item.m_CostType = costType;
        item.m_Cost = "1.99";
        return item;
    }
    static std::vector<CBaseButton*> SideButtons(const CShopDisplayItem& card, unsigned side)
    {
        std::vector<CBaseButton*> buttons;
        if (card.m_pFlipCard != nullptr && side < card.m_pFlipCard->m_Sides.size())
            CollectButtonsUnder(card.m_pFlipCard->m_Sides[side], buttons);
        return buttons;
    }

    CPlayerProfileV1 profile;
    CTowerFactory towers;
    CProjectileSkinDataList towerSkins;
    CProjectileSkinDataList projectileSkins;
    CGameSystemPointers pointers{IBasePointers()};
};
} // namespace

TEST_F(ShopDisplayItemTest, TheBuyButtonIsNamedByCostTypeAndProductOnBothSidesAndTheBackCannotBePressed)
{
    const SItemCostData item = Item("BagMedallions", "IAP");
    std::unique_ptr<CShopDisplayItem> card(CShopDisplayItem::BuildFromInfo(&item, &pointers, nullptr));
    ASSERT_NE(card->m_pFlipCard, nullptr);
    ASSERT_NE(card->m_pBuyButton, nullptr);
    EXPECT_EQ(card->m_pBuyButton->GetName(), "Buy_IAP_BagMedallions");
    EXPECT_FALSE(card->m_pBuyButton->IsDisabled());
    const std::vector<CBaseButton*> back = SideButtons(*card, 1);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->GetName(), "Buy_IAP_BagMedallions");
    EXPECT_TRUE(back[0]->IsDisabled());
    EXPECT_EQ(card->m_pFlipCard->m_iCurrentSide, 0u);
}

TEST_F(ShopDisplayItemTest, TheBackSaysPurchasedButNotAvailableForTheFreeRewards)
{
    const struct
    {
        const char* product;
        const char* back;
    } rows[] = {{"StarterPack", "PURCHASED"},
                {"FreeEnergy", "NOT AVAILABLE"},
                {"FreeMedallions", "NOT AVAILABLE"},
                {"FreeMedallionsOffer", "NOT AVAILABLE"}};
    for (const auto& row : rows)
    {
        const SItemCostData item = Item(row.product);
        std::unique_ptr<CShopDisplayItem> card(CShopDisplayItem::BuildFromInfo(&item, &pointers, nullptr));
        EXPECT_TRUE(HasTextUnder(card->m_pFlipCard->m_Sides[1], row.back)) << row.product;
        EXPECT_FALSE(HasTextUnder(card->m_pFlipCard->m_Sides[0], row.back)) << row.product << ": only on the back";
    }
}

TEST_F(ShopDisplayItemTest, AOneTimeItemAlreadyBoughtOpensOnItsBack)
{
    SItemCostData item = Item("StarterPack");
    item.m_PurchaseLimit = 1;
    profile.SetFeaturePurchased("StarterPack", true);
    std::unique_ptr<CShopDisplayItem> card(CShopDisplayItem::BuildFromInfo(&item, &pointers, nullptr));
    EXPECT_EQ(card->m_pFlipCard->m_iCurrentSide, 1u);
    EXPECT_TRUE(card->m_pBuyButton->IsDisabled());
}

TEST_F(ShopDisplayItemTest, TheOneUseTowerCardCountsTheTowersHeld)
{
    SItemCostData item = Item("InventoryTower_DodaRerozo");
    item.m_UnlockType = "OneUseTower";
    item.m_TowerType = "DodaRerozo";
    const uint64_t tower = towers.StringToFlag(CTowerFactory::eCategory_TowerType, "DodaRerozo");
    ASSERT_NE(tower, 0u);
    for (int i = 0; i < 3; ++i)
        profile.AddInventoryTower(tower);
    auto card = std::make_unique<CShopDisplayItem>(&pointers, &item);
    ASSERT_NE(CShopDisplayItem::CreateInventoryCard(&pointers, nullptr, &item, card.get(), false), nullptr);
    ASSERT_NE(card->m_pCountText, nullptr);
    EXPECT_EQ(card->m_pCountText->GetText(), "owned: 3");
    EXPECT_EQ(card->m_pBuyButton->GetName(), "Buy_IAP_InventoryTower_DodaRerozo");
    card->SetCount(53);
    EXPECT_EQ(card->m_pCountText->GetText(), "owned: 53");
}

TEST_F(ShopDisplayItemTest, ATowerSkinOfALockedTowerRequiresItByDisplayNameAndCannotBeBought)
{
    towerSkins.RebuildCache({{{"ID", "GildedSniper"},
                              {"DisplayName", "Gilded Sniper"},
                              {"Type", "TowerSkin"},
                              {"RequiresTower", "SniperRazevi"},
                              {"MedallionCost", 300}}},
                            true);
    SItemCostData item = Item("GildedSniperSkin", "Medallions");
    item.m_UnlockType = "TowerSkin";
    item.m_ProfilePurchaseID = "GildedSniper";
    const uint64_t sniper = towers.StringToFlag(CTowerFactory::eCategory_TowerType, "SniperRazevi");
    const std::string displayName = towers.FlagToString(CTowerFactory::eCategory_DisplayName, sniper);
    for (const bool locked : {true, false})
    {
        profile.UnlockTower(sniper, !locked);
        ASSERT_EQ(profile.IsTowerLocked(sniper), locked);
        auto card = std::make_unique<CShopDisplayItem>(&pointers, &item);
        ASSERT_NE(CShopDisplayItem::CreateSkinCard(&pointers, nullptr, &item, card.get(), false), nullptr);
        ASSERT_NE(card->m_pStatusText, nullptr);
        EXPECT_EQ(card->m_pStatusText->GetText(), locked ? "Requires " + displayName : "Get this tower skin?");
        EXPECT_EQ(card->m_pBuyButton->IsDisabled(), locked);
        EXPECT_EQ(card->m_pBuyButton->GetName(), "Buy_TowerSkin_GildedSniperSkin");
    }
}

TEST_F(ShopDisplayItemTest, AnActiveDecalSaysOnAndTapToDeactivateAndAnInactiveOneTheOpposite)
{
    SItemCostData item = Item("Decal_Swords", "Medallions");
    item.m_UnlockType = "Decal";
    item.m_ProfilePurchaseID = "Swords";
    profile.UnlockDecal("Swords");
    profile.QuibDecal = "Swords";
    auto card = std::make_unique<CShopDisplayItem>(&pointers, &item);
    const CFlipCard* flip = CShopDisplayItem::CreateDecalCard(&pointers, nullptr, &item, card.get(), false);
    ASSERT_NE(flip, nullptr);
    EXPECT_EQ(flip->m_iCurrentSide, 1u) << "an owned decal shows its back";
    ASSERT_NE(card->m_pToggleButton, nullptr);
    EXPECT_EQ(card->m_pToggleButton->GetName(), "Toggle_Decal_Decal_Swords");
    EXPECT_FALSE(card->m_pToggleButton->IsDisabled());
    EXPECT_EQ(card->m_pToggleStateText->GetText(), "ON");
    EXPECT_EQ(card->m_pToggleHintText->GetText(), "Tap to deactivate");
    EXPECT_TRUE(card->m_pActiveTick->m_bVisible);
    card->SetActive(false);
    EXPECT_EQ(card->m_pToggleStateText->GetText(), "OFF");
    EXPECT_EQ(card->m_pToggleHintText->GetText(), "Tap to activate");
    EXPECT_FALSE(card->m_pActiveTick->m_bVisible);
}
