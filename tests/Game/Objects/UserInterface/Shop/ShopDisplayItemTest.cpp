// The store's cards without a window: what their fronts and backs say, the names their buttons
// report under, and which buttons can be pressed.
#include "Game/Objects/UserInterface/Shop/ShopDisplayItem.h"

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
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Factories/ProjectileSkinDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlipCard.h"
#include "Game/Objects/UserInterface/ShopPriceLabels.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "Framework/NewFramework/Graphics/Fonts/Font.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "tests/Framework/NewFramework/Graphics/GraphicsResources.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Game/StartedGame.h"
#include "tests/Game/TestGame.h"
#include "tests/Support/SceneSearch.h"
#include "tests/Support/ScopedClock.h"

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

namespace
{
// The card's decorations over the live events: a game for the grants, a catalogue for sale
// originals and an advertising handler for the starter pack it offers.
class ShopCardDecorationTest : public ShopDisplayItemTest
{
protected:
    ShopCardDecorationTest()
    {
        BRManager::ResetForTests();
        BRManager::GetManager()->StoreServerTime(kDecorationNowMs);
        pointers.m_pApp = &game;
        pointers.m_pPremiumItemsManager = &catalogue;
        pointers.m_pAdHandler = &ads;
    }
    ~ShopCardDecorationTest() override
    {
        pointers.m_pApp = nullptr;
        pointers.m_pPremiumItemsManager = nullptr;
        pointers.m_pAdHandler = nullptr;
        BRManager::ResetForTests();
    }

    static json Event(const char* type, const std::string& id, json metadata)
    {
        return {{"type", type},
                {"id", id},
                {"start", kDecorationNowMs - 60'000},
                {"end", kDecorationNowMs + 3'600'000},
                {"rewards", json::array()},
                {"metadata", std::move(metadata)}};
    }
    static json Boost(const char* type, int multiplier)
    {
        return Event(type, type, {{"specificProductIDs", {"none"}}, {"multiplier", multiplier}});
    }

    SItemCostData Pack(const std::string& id, const std::string& storeId)
    {
        SItemCostData item = Item(id);
        item.m_StoreProductID = storeId;
        return item;
    }
    // The first text of the subtree that says exactly this; null when none.
    static const CTextObject* TextNamed(const CBasePositionableObject* node, const std::string& wanted)
    {
        if (node == nullptr)
            return nullptr;
        if (const auto* text = dynamic_cast<const CTextObject*>(node); text != nullptr && text->GetText() == wanted)
            return text;
        for (const CBasePositionableObject& child : node->GetChildren())
        {
            if (const CTextObject* found = TextNamed(&child, wanted))
                return found;
        }
        return nullptr;
    }
    // The sprites placed directly on a side at the point.
    static int SpritesAt(const CBasePositionableObject* side, CVec2 at)
    {
        int count = 0;
        for (const CBasePositionableObject& child : side->GetChildren())
            count += dynamic_cast<const CSprite*>(&child) != nullptr && child.GetXY() == at ? 1 : 0;
        return count;
    }

    static constexpr int64_t kDecorationNowMs = 1'800'000'000'000;
    CManualClock clock{0.0, kDecorationNowMs / 1000};
    CScopedClock scopedClock{clock};
    CTestGame game;
    CPremiumItemsManager catalogue;
    CVornixSpecialEvents events;
    C_AdHandler ads{&pointers};
};
} // namespace

TEST_F(ShopCardDecorationTest, BoostedMedallionsAndEnergyStandSideBySideWithTheMedallionSashUnderTheEnergySash)
{
    events.LoadSpecialEventList(
        json::array({Boost(CVornixSpecialEvents::MULT_ENERGY, 3), Boost(CVornixSpecialEvents::MULT_MEDALLIONS, 2)}));
    const SItemCostData item = Pack("VornixChampion", "keshvornix_champion_pack");
    std::unique_ptr<CShopDisplayItem> card(CShopDisplayItem::BuildFromInfo(&item, &pointers, nullptr));
    ASSERT_NE(card->m_pEnergySash, nullptr);
    ASSERT_NE(card->m_pMedallionSash, nullptr);
    EXPECT_TRUE(HasTextUnder(card->m_pEnergySash, "x3"));
    EXPECT_TRUE(HasTextUnder(card->m_pMedallionSash, "x2"));
    EXPECT_FALSE(HasTextUnder(card->m_pMedallionSash, "CLUB\nBONUS!"));
    EXPECT_EQ(card->m_pEnergySash->GetXY(), CVec2(68.0f, -84.0f));
    EXPECT_EQ(card->m_pMedallionSash->GetXY(), CVec2(68.0f, card->m_pEnergySash->GetH() - 5.0f - 84.0f));
    // Both amounts, boosted, and "Now!" on both sides; the rewards' group draws last.
    for (unsigned side = 0; side < 2; ++side)
    {
        const CBasePositionableObject* root = card->m_pFlipCard->m_Sides[side];
        EXPECT_TRUE(HasTextUnder(root, "16,000") || HasTextUnder(root, "16000")) << side;
        EXPECT_TRUE(HasTextUnder(root, "1,500") || HasTextUnder(root, "1500")) << side;
        const CTextObject* now = TextNamed(root, "Now!");
        ASSERT_NE(now, nullptr) << side;
        EXPECT_FLOAT_EQ(now->GetY(), 28.0f);
        EXPECT_FLOAT_EQ(now->GetAngle(), -20.0f);
        EXPECT_EQ(&root->GetChildren().back(), now->GetParent()) << "the rewards draw over the rest";
        std::vector<float> xs;
        for (const CBasePositionableObject& child : now->GetParent()->GetChildren())
        {
            if (dynamic_cast<const CTextObject*>(&child) == nullptr && child.GetY() == 50.0f)
                xs.push_back(child.GetX());
        }
        EXPECT_EQ(xs, (std::vector<float>{-40.0f, 40.0f})) << "a boosted reward sits 10 points lower, side by side";
    }
}

TEST_F(ShopCardDecorationTest, AnUnboostedPackHasNoSashAndNoNow)
{
    const SItemCostData item = Pack("VornixChampion", "keshvornix_champion_pack");
    std::unique_ptr<CShopDisplayItem> card(CShopDisplayItem::BuildFromInfo(&item, &pointers, nullptr));
    EXPECT_EQ(card->m_pEnergySash, nullptr);
    EXPECT_EQ(card->m_pMedallionSash, nullptr);
    EXPECT_EQ(TextNamed(card.get(), "Now!"), nullptr);
    EXPECT_TRUE(HasTextUnder(card->m_pFlipCard->m_Sides[0], "8,000") ||
                HasTextUnder(card->m_pFlipCard->m_Sides[0], "8000"));
}

TEST_F(ShopCardDecorationTest, AClubMembersMedallionSashSaysClubBonus)
{
    profile.SetClubRoomMembership(true);
    events.LoadSpecialEventList(json::array({Boost(CVornixSpecialEvents::MULT_MEDALLIONS, 3)}));
    const SItemCostData item = Pack("BagMedallions", "keshvornix_bagmedallions");
    std::unique_ptr<CShopDisplayItem> card(CShopDisplayItem::BuildFromInfo(&item, &pointers, nullptr));
    ASSERT_NE(card->m_pMedallionSash, nullptr);
    EXPECT_TRUE(HasTextUnder(card->m_pMedallionSash, "CLUB\nBONUS!"));
    EXPECT_EQ(card->m_pEnergySash, nullptr);
    // One reward alone: "Now!" at its own place.
    const CTextObject* now = TextNamed(card->m_pFlipCard->m_Sides[0], "Now!");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->GetXY(), CVec2(-50.0f, 34.0f));
}

TEST_F(ShopCardDecorationTest, AnAdvertsSashComesOnlyWithABoostButItsIconAlways)
{
    const struct
    {
        const char* product;
        int multiplier; // 0: no event
        const char* sash;
    } rows[] = {{"FreeMedallions", 0, nullptr},
                {"FreeMedallions", 2, "x2"},
                {"FreeEnergy", 3, "x3"},
                {"FreeMedallionsOffer", 1, nullptr}};
    for (const auto& row : rows)
    {
        events.LoadSpecialEventList(row.multiplier == 0
                                        ? json::array()
                                        : json::array({Boost(CVornixSpecialEvents::MULT_AD_REWARDS, row.multiplier)}));
        const SItemCostData item = Item(row.product, "Ad");
        std::unique_ptr<CShopDisplayItem> card(CShopDisplayItem::BuildFromInfo(&item, &pointers, nullptr));
        if (row.sash == nullptr)
            EXPECT_EQ(card->m_pMedallionSash, nullptr) << row.product << " " << row.multiplier;
        else
        {
            ASSERT_NE(card->m_pMedallionSash, nullptr) << row.product << " " << row.multiplier;
            EXPECT_TRUE(HasTextUnder(card->m_pMedallionSash, row.sash)) << row.product;
        }
    }
}

TEST_F(ShopCardDecorationTest, ASaleShowsBothPricesTheBannerAndAMissingOriginalOnlyTheBanner)
{
    SItemCostData& full = catalogue.m_Items.emplace_back(Item("BagMedallions"));
    full.m_Cost = "4.99";
    full.m_OverridenByItem = "BagMedallionsSale";
    SItemCostData sale = Item("BagMedallionsSale");
    sale.m_Cost = "3.49";
    sale.m_SaleForOriginalItem = "BagMedallions";
    std::unique_ptr<CShopDisplayItem> card(CShopDisplayItem::BuildFromInfo(&sale, &pointers, nullptr));
    const CBasePositionableObject* front = card->m_pFlipCard->m_Sides[0];
    EXPECT_NE(TextNamed(front, "Special Offer"), nullptr);
    const CTextObject* now = TextNamed(card->m_pBuyButton, "3.49");
    const CTextObject* was = TextNamed(card->m_pBuyButton, "4.99");
    ASSERT_NE(now, nullptr);
    ASSERT_NE(was, nullptr);
    EXPECT_FLOAT_EQ(now->GetX(), 30.0f);
    EXPECT_FLOAT_EQ(was->GetParent()->GetX(), -30.0f);
    EXPECT_LE(now->GetW(), 55.0f);
    EXPECT_LE(was->GetW(), 55.0f);
    EXPECT_FALSE(HasTextUnder(card->m_pFlipCard->m_Sides[1], "Special Offer")) << "the back has no banner";

    SItemCostData orphan = sale;
    orphan.m_SaleForOriginalItem = "NoSuchItem";
    std::unique_ptr<CShopDisplayItem> lone(CShopDisplayItem::BuildFromInfo(&orphan, &pointers, nullptr));
    EXPECT_NE(TextNamed(lone->m_pFlipCard->m_Sides[0], "Special Offer"), nullptr);
    const CTextObject* price = TextNamed(lone->m_pBuyButton, "3.49");
    ASSERT_NE(price, nullptr);
    EXPECT_FLOAT_EQ(price->GetX(), 0.0f);
    EXPECT_EQ(TextNamed(lone->m_pBuyButton, "4.99"), nullptr);
}

TEST_F(ShopCardDecorationTest, AStoreWideSaleNamingTheProductPutsItsBannerAndBadgeOnTheFrontOnly)
{
    const CVec2 banner(0.0f, -90.0f);
    const CVec2 badge(-50.0f, 80.0f);
    events.LoadSpecialEventList(json::array(
        {Event(CVornixSpecialEvents::IAP_SALE, "sale", {{"productIDs", {{"BagMedallions", true}, {"Other", true}}}})}));
    const SItemCostData listed = Item("BagMedallions");
    std::unique_ptr<CShopDisplayItem> card(CShopDisplayItem::BuildFromInfo(&listed, &pointers, nullptr));
    EXPECT_EQ(SpritesAt(card->m_pFlipCard->m_Sides[0], banner), 1);
    EXPECT_EQ(SpritesAt(card->m_pFlipCard->m_Sides[0], badge), 1);
    EXPECT_EQ(SpritesAt(card->m_pFlipCard->m_Sides[1], banner), 0);
    const SItemCostData unlisted = Item("HandfulMedallions");
    std::unique_ptr<CShopDisplayItem> plain(CShopDisplayItem::BuildFromInfo(&unlisted, &pointers, nullptr));
    EXPECT_EQ(SpritesAt(plain->m_pFlipCard->m_Sides[0], banner), 0);
}

TEST_F(ShopCardDecorationTest, TheLimitedTimeMarkIsLeftOffTheOffersWithTheirOwnCountdown)
{
    ads.m_sStarterPackProductId = "StarterPack";
    const struct
    {
        const char* product;
        bool marked;
    } rows[] = {
        {"WeekendPack", true}, {"StarterPack", false}, {"ClubRoomEntrySale", false}, {"ClubRoomEntryPlusSale", false}};
    for (const auto& row : rows)
    {
        SItemCostData item = Item(row.product);
        item.m_IsLimitedEdition = true;
        std::unique_ptr<CShopDisplayItem> card(CShopDisplayItem::BuildFromInfo(&item, &pointers, nullptr));
        EXPECT_EQ(SpritesAt(card->m_pFlipCard->m_Sides[0], CVec2(-55.0f, -85.0f)), row.marked ? 1 : 0) << row.product;
    }
}

TEST(ShopCardSash, TheKindDecidesTheBadgeAndAMembersMedallionsSayClubBonus)
{
    const struct
    {
        int kind;
        bool club;
        bool made;
        bool clubText;
    } rows[] = {{MULTIPLIER_SASH_ENERGY, false, true, false},
                {MULTIPLIER_SASH_ENERGY, true, true, false},
                {MULTIPLIER_SASH_MEDALLIONS, false, true, false},
                {MULTIPLIER_SASH_MEDALLIONS, true, true, true},
                {0, true, false, false},
                {4, false, false, false}};
    for (const auto& row : rows)
    {
        std::unique_ptr<CBasePositionableObject> sash(
            CreateMultiplierSash(static_cast<eMultiplierSashType>(row.kind), 4, row.club, nullptr, nullptr));
        ASSERT_EQ(sash != nullptr, row.made) << row.kind;
        if (!sash)
            continue;
        EXPECT_TRUE(HasTextUnder(sash.get(), "x4")) << row.kind;
        EXPECT_EQ(HasTextUnder(sash.get(), "CLUB\nBONUS!"), row.clubText) << row.kind << " " << row.club;
        EXPECT_FLOAT_EQ(sash->GetScale().x, 0.8f);
        sash->DeleteChildren();
    }
}

namespace
{
// Cards over the shipped sheets and fonts, so that their asset bags can take hold of them.
class ShopCardAssetsTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        for (const char* font : {"vudadure_20", "vudadure_24_black_stroke", "vudadure_22_grey_stroke"})
            fonts->AddFont(SLocalisedFontInfo(font, font, 1.0f, false, false, false, CRGBA(0, 0, 0, 255), 0.1f));
        bag->m_pPlayerProfile = &profile;
    }
    void TearDown() override
    {
        bag->m_pPlayerProfile = nullptr;
        PopupFixture::TearDown();
    }

    static bool Holds(const CShopDisplayItem& card, CAssetBag::eAssetType type, const std::string& name)
    {
        const CAssetBag::tAssetMap used = card.m_AssetBag->GetUsedAssets();
        const auto entries = used.find(type);
        return entries != used.end() && entries->second.count(name) != 0;
    }
};
} // namespace

TEST_F(ShopCardAssetsTest, TheItemDecalAndOneUseCardsKeepTheSheetAndFontsTheyDrawWithLoaded)
{
    const struct
    {
        const char* kind;
        const char* unlockType;
        bool countFont; // the one-use card's count is drawn in a font of its own
    } rows[] = {{"item", "MedallionPack", false}, {"decal", "Decal", false}, {"one-use", "OneUseTower", true}};
    for (const auto& row : rows)
    {
        SItemCostData item;
        item.m_ProductID = std::string("Card_") + row.kind;
        item.m_ProfilePurchaseID = item.m_ProductID;
        item.m_Name = row.kind;
        item.m_UnlockType = row.unlockType;
        item.m_CostType = "Medallions";
        item.m_Cost = "100";
        std::unique_ptr<CShopDisplayItem> card;
        if (std::string(row.unlockType) == "MedallionPack")
            card.reset(CShopDisplayItem::BuildFromInfo(&item, bag.get(), nullptr));
        else
        {
            card = std::make_unique<CShopDisplayItem>(bag.get(), &item);
            CFlipCard* flip = std::string(row.unlockType) == "Decal"
                                  ? CShopDisplayItem::CreateDecalCard(bag.get(), nullptr, &item, card.get(), false)
                                  : CShopDisplayItem::CreateInventoryCard(bag.get(), nullptr, &item, card.get(), false);
            ASSERT_NE(flip, nullptr) << row.kind;
        }
        EXPECT_TRUE(Holds(*card, CAssetBag::ASSET_TEXTURE, "shared_sheet")) << row.kind;
        for (const char* font :
             {"vudadure_24", "vudadure_20", "vudadure_24_black_stroke", "vudadure_30_yellow_grey_stroke"})
            EXPECT_TRUE(Holds(*card, CAssetBag::ASSET_FONT, font)) << row.kind << " " << font;
        EXPECT_EQ(Holds(*card, CAssetBag::ASSET_FONT, "vudadure_22_grey_stroke"), row.countFont) << row.kind;
    }
}

TEST_F(ShopCardAssetsTest, ACardGivesBackWhatItHeldWhenItGoes)
{
    SItemCostData item;
    item.m_ProductID = "BagMedallions";
    item.m_Name = "Bag";
    const std::shared_ptr<CFont> font = fonts->GetFont("vudadure_24_black_stroke");
    ASSERT_NE(font, nullptr);
    {
        std::unique_ptr<CShopDisplayItem> card(CShopDisplayItem::BuildFromInfo(&item, bag.get(), nullptr));
        EXPECT_EQ(font->m_iRefCount, 1) << "the card is the font's one user";
    }
    EXPECT_EQ(font->m_iRefCount, 0);
}

// The marks a card wears draw from the shipped pack: the limited-time mark and the "Special Offer"
// banner read their layouts and cells, and the store-wide sale's banner and badge cells exist.
TEST_F(ShopCardAssetsTest, TheLimitedTimeMarkAndTheSaleBannersDrawFromTheShippedSheets)
{
    const auto firstPartCell = [](const CCompoundSprite* layout) -> const SSpriteInfo*
    {
        if (layout == nullptr || layout->GetParts().empty())
            return nullptr;
        return layout->GetParts().front()->GetSpriteInfoStruct();
    };

    ResetLimitedEditionStartTime();
    std::unique_ptr<CCompoundSprite> mark(CreateLimitedEditionSprite(textures.get()));
    ASSERT_NE(mark->GetDefinition(), nullptr) << "limited_time_only.json was not read";
    ASSERT_NE(mark->GetAnimationSystem(), nullptr);
    const SSpriteInfo* markCell = firstPartCell(mark.get());
    ASSERT_NE(markCell, nullptr);
    EXPECT_EQ(markCell, textures->FindSpriteInfoPtr("lobby_screen", "limited_time_only"));
    EXPECT_GT(markCell->fW, 0.0f);
    mark->DeleteChildren();
    ResetLimitedEditionStartTime();

    CBasePositionableObject side;
    auto* banner =
        dynamic_cast<CCompoundSprite*>(AttachSaleBanner(&side, fonts->GetFont("vudadure_24"), textures.get()));
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(banner->GetDefinition(), nullptr) << "sale_banner_card.json was not read";
    const SSpriteInfo* bannerCell = firstPartCell(banner);
    ASSERT_NE(bannerCell, nullptr);
    EXPECT_EQ(bannerCell, textures->FindSpriteInfoPtr("shop_currency", "sale_banner_card"));
    // The words stand on the ribbon, inside its width.
    CTextObject* words = nullptr;
    for (const CBasePositionableObject& child : banner->GetChildren())
    {
        if (const auto* text = dynamic_cast<const CTextObject*>(&child); text != nullptr)
            words = const_cast<CTextObject*>(text);
    }
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->GetText(), "Special Offer");
    words->RefreshVertices();
    EXPECT_GT(words->GetW(), 0.0f);
    EXPECT_LE(words->GetW(), bannerCell->fW);
    side.DeleteChildren();

    for (const char* cell : {"iap_sale_banner", "iap_sale_badge"})
        EXPECT_NE(textures->FindSpriteInfoPtr("shop_currency", cell), nullptr) << cell;
}

// Marks built one after another run a tenth of a second apart in their loop (1 s long here), so
// that marks side by side do not blink together.
TEST(ShopLimitedEditionMark, EachMarkStartsATenthOfASecondBehindTheOneBefore)
{
    CGraphicsResources resources;
    CQueueingTextureLoader loader;
    CTextureManager textures{&loader, resources.FileIO()};
    textures.AddTexture("lobby", 64, 64);
    auto* cell = new SSpriteInfo();
    cell->fW = 20.0f;
    cell->fH = 20.0f;
    textures.AddSpriteInfoStruct("lobby", "limited", cell);
    resources.WriteFile("Assets/JSON/UILayout/Lobby Screen/limited_time_only.json",
                        R"({"stageOptions": {"Version": 1, "StageLength": 1},
  "SpriteInfo": [{"SpriteInfo": "limited", "Texture": "lobby"}],
  "actors": [{"type": 1, "uid": 7, "sprite": "limited", "Position": [0, 0], "Scale": [1, 1], "Alignment": [0, 0],
              "Alpha": 1}],
  "timelines": [{"spriteuid": 7, "stage": [{"Time": 0, "Position": [0, 0], "Scale": [1, 1]},
                                          {"Time": 1, "Position": [0, 4], "Scale": [1, 1]}]}]})");
    ResetLimitedEditionStartTime();
    std::vector<std::unique_ptr<CCompoundSprite>> marks;
    for (int i = 0; i < 3; ++i)
        marks.emplace_back(CreateLimitedEditionSprite(&textures));
    const float expected[] = {0.0f, 0.9f, 0.8f}; // 0, -0.1 and -0.2 s, wrapped into the loop
    for (size_t i = 0; i < marks.size(); ++i)
    {
        ASSERT_NE(marks[i]->GetAnimationSystem(), nullptr) << "the layout was not read";
        EXPECT_NEAR(marks[i]->GetAnimationSystem()->GetTime(), expected[i], 1e-4f) << i;
        EXPECT_EQ(marks[i]->GetXY(), CVec2(-55.0f, -85.0f));
    }
    for (std::unique_ptr<CCompoundSprite>& mark : marks)
        mark->DeleteChildren();
    ResetLimitedEditionStartTime();
}

// The description's number that a later purchase raises is struck out where it is drawn, with the
// raised number beside it; a description without the number gets neither.
TEST(ShopCardDescription, AnExperienceMultiplierBoughtBeforeStrikesOutItsOldNumberInTheDescription)
{
    CGraphicsResources resources;
    std::string chars;
    int x = 0;
    for (char c : std::string("ab0123456789"))
        chars += CGraphicsResources::Char(static_cast<unsigned char>(c), x++, 10);
    chars += CGraphicsResources::Char(' ', 0, 5);
    resources.WriteFont("Low", "digits", chars);
    CQueueingTextureLoader loader;
    CTextureManager textures{&loader, resources.FileIO()};
    CFontManager fonts(&textures, resources.FileIO());
    ASSERT_NE(fonts.AddFont(
                  SLocalisedFontInfo("vudadure_24", "digits", 1.0f, false, false, false, CRGBA(0, 0, 0, 255), 0.1f)),
              nullptr);
    CPlayerProfileV1 profile;
    profile.HasBoughtXPMultiplier = true;
    CPremiumItemsManager catalogue;
    catalogue.m_XpMultAdditionalPurchaseMult = 2.0f;
    IBasePointers base;
    base.m_pTextureManager = &textures;
    base.m_pFontManager = &fonts;
    CGameSystemPointers pointers{base};
    pointers.m_pPlayerProfile = &profile;
    pointers.m_pPremiumItemsManager = &catalogue;
    // The test's own, not the bag's, however the test ends.
    struct SLent
    {
        CGameSystemPointers& bag;
        ~SLent()
        {
            bag.m_pPlayerProfile = nullptr;
            bag.m_pPremiumItemsManager = nullptr;
        }
    } lent{pointers};

    const struct
    {
        const char* description;
        bool struck;
    } rows[] = {{"ab 3 ab", true}, {"ab ab", false}};
    for (const auto& row : rows)
    {
        SItemCostData item;
        item.m_ProductID = "XPMultiplierX3";
        item.m_Name = "ab";
        item.m_UnlockType = "PowerXP_Multiplier";
        item.m_UpgradeableValue = 3;
        item.m_Description = row.description;
        std::unique_ptr<CShopDisplayItem> card(CShopDisplayItem::BuildFromInfo(&item, &pointers, nullptr));
        const CTextObject* description = nullptr;
        for (const CBasePositionableObject& child : card->m_pFlipCard->m_Sides[0]->GetChildren())
        {
            const auto* text = dynamic_cast<const CTextObject*>(&child);
            if (text != nullptr && text->GetText() == row.description)
                description = text;
        }
        ASSERT_NE(description, nullptr) << row.description;
        const CSprite* line = nullptr;
        const CTextObject* raised = nullptr;
        for (const CBasePositionableObject& child : description->GetChildren())
        {
            if (const auto* sprite = dynamic_cast<const CSprite*>(&child))
                line = sprite;
            if (const auto* text = dynamic_cast<const CTextObject*>(&child))
                raised = text;
        }
        EXPECT_EQ(line != nullptr, row.struck) << row.description;
        ASSERT_EQ(raised != nullptr, row.struck) << row.description;
        if (!row.struck)
            continue;
        EXPECT_EQ(raised->GetText(), "6");
        SRect where;
        ASSERT_TRUE(description->GetStringRenderPos("3", where));
        const CVec2 centre(where.x + where.width * 0.5f, where.y + where.height * 0.5f);
        EXPECT_EQ(line->GetXY(), centre) << "the line crosses the old number";
        EXPECT_EQ(raised->GetXY(), centre + CVec2(-1.0f, 11.0f));
    }
}

// --- Skin and decal cards over the shipped catalogue, in a started game ---

namespace
{
class ShopSkinCardTest : public SharedStartedGameTest
{
protected:
    void SetUp() override
    {
        SharedStartedGameTest::SetUp();
        if (HasFatalFailure())
            return;
        pointers = game->GetGamePointers();
        BRManager::GetManager()->StoreServerTime(kNowMs);
    }
    void TearDown() override
    {
        if (CSpecialEvents* events = CSpecialEvents::Get())
            events->LoadSpecialEventList(json::array());
        SharedStartedGameTest::TearDown();
    }
    // A medallion boost for every product, running now.
    static void BoostMedallions(int multiplier)
    {
        CSpecialEvents* events = CSpecialEvents::Get();
        ASSERT_NE(events, nullptr);
        events->LoadSpecialEventList(
            json::array({{{"type", CVornixSpecialEvents::MULT_MEDALLIONS},
                          {"id", "boost"},
                          {"start", kNowMs - 60'000},
                          {"end", kNowMs + 3'600'000},
                          {"rewards", json::array()},
                          {"metadata", {{"specificProductIDs", {"none"}}, {"multiplier", multiplier}}}}}));
    }
    SItemCostData Catalogued(const std::string& productId) const
    {
        return pointers->m_pPremiumItemsManager->GetItemCostDataByProductId(productId, true);
    }
    // The banner sprite of the side, the one drawing "yellow_banner"; null when none.
    static CSprite* BannerOf(const CBasePositionableObject* side)
    {
        for (const CBasePositionableObject& child : side->GetChildren())
        {
            auto* sprite = dynamic_cast<CSprite*>(const_cast<CBasePositionableObject*>(&child));
            const SSpriteInfo* info = sprite != nullptr ? sprite->GetSpriteInfoStruct() : nullptr;
            if (info != nullptr && info->name == "yellow_banner")
                return sprite;
        }
        return nullptr;
    }

    static constexpr int64_t kNowMs = 1'800'000'000'000;
    CGameSystemPointers* pointers = nullptr;
};
} // namespace

TEST_F(ShopSkinCardTest, ATowerSkinSoldWithMedallionsShowsWhatItIncludesAndABoostStrikesOutTheDefault)
{
    const SItemCostData item = Catalogued("MechanicalTackTower");
    ASSERT_EQ(item.m_UnlockType, "TowerSkin");
    const uint64_t base = game->GetDefaultMedallionsIncreaseForPurchase(item.m_StoreProductID);
    ASSERT_GT(base, 0u) << "a skin bought for the first time comes with medallions";
    const std::string baseText = std::to_string(base);
    for (const int multiplier : {1, 2})
    {
        SCOPED_TRACE(multiplier);
        BoostMedallions(multiplier);
        const std::string shownText = std::to_string(base * static_cast<uint64_t>(multiplier));
        auto card = std::make_unique<CShopDisplayItem>(pointers, &item);
        card->m_pFlipCard = CShopDisplayItem::CreateSkinCard(pointers, nullptr, &item, card.get(), false);
        ASSERT_NE(card->m_pFlipCard, nullptr);
        const CBasePositionableObject* front = card->m_pFlipCard->m_Sides[0];
        CSprite* banner = BannerOf(front);
        ASSERT_NE(banner, nullptr) << "no \"Includes\" banner";
        EXPECT_EQ(banner->GetXY(), CVec2(53.0f, -26.0f));
        EXPECT_TRUE(HasTextUnder(banner, "Includes"));
        // The value display writes thousands with a separator.
        std::vector<std::string> texts = TextsUnder(banner);
        const auto has = [&texts](const std::string& digits)
        {
            return std::any_of(texts.begin(), texts.end(),
                               [&digits](std::string text)
                               {
                                   text.erase(std::remove(text.begin(), text.end(), ','), text.end());
                                   return text == digits;
                               });
        };
        EXPECT_TRUE(has(shownText)) << "the medallions it grants now";
        // The default struck out only under a boost: a text of it with the cross drawn on it.
        const CTextObject* struck = nullptr;
        for (const CBasePositionableObject& child : banner->GetChildren())
        {
            const auto* text = dynamic_cast<const CTextObject*>(&child);
            if (text != nullptr && !text->GetChildren().empty() &&
                dynamic_cast<const CSprite*>(&text->GetChildren().front()) != nullptr)
                struck = text;
        }
        EXPECT_EQ(struck != nullptr, multiplier > 1);
        if (struck != nullptr)
        {
            EXPECT_EQ(struck->GetText(), baseText);
        }
        if (multiplier > 1)
        {
            ASSERT_NE(card->m_pMedallionSash, nullptr);
            EXPECT_TRUE(HasTextUnder(card->m_pMedallionSash, "x2"));
            EXPECT_EQ(card->m_pMedallionSash->GetXY(), CVec2(68.0f, -84.0f));
        }
        else
        {
            EXPECT_EQ(card->m_pMedallionSash, nullptr);
        }
        EXPECT_EQ(BannerOf(card->m_pFlipCard->m_Sides[1]), nullptr) << "the back has no banner";
    }
}

TEST_F(ShopSkinCardTest, ASkinOnSaleStrikesOutItsFullPriceAndATowerSkinShowsItsTower)
{
    const SItemCostData full = Catalogued("MechanicalTackTower");
    const SItemCostData sale = Catalogued("MechanicalTackTowerSale");
    ASSERT_EQ(sale.m_SaleForOriginalItem, "MechanicalTackTower");
    auto card = std::make_unique<CShopDisplayItem>(pointers, &sale);
    card->m_pFlipCard = CShopDisplayItem::CreateSkinCard(pointers, nullptr, &sale, card.get(), false);
    ASSERT_NE(card->m_pFlipCard, nullptr);
    ASSERT_NE(card->m_pBuyButton, nullptr);
    const std::string salePrice = NShop::GetItemCost(sale, pointers);
    const std::string fullPrice = NShop::GetItemCost(full, pointers);
    ASSERT_NE(salePrice, fullPrice);
    std::vector<const CTextObject*> prices;
    for (const CBasePositionableObject& child : card->m_pBuyButton->GetChildren())
    {
        if (const auto* text = dynamic_cast<const CTextObject*>(&child);
            text != nullptr && text->GetText() == salePrice)
        {
            EXPECT_FLOAT_EQ(text->GetX(), 30.0f) << "the sale price moves right";
            prices.push_back(text);
        }
        if (child.GetX() == -30.0f)
        {
            EXPECT_TRUE(HasTextUnder(&child, fullPrice)) << "the full price stands left of it";
        }
    }
    EXPECT_EQ(prices.size(), 1u) << "the sale price on the buy button";
    EXPECT_TRUE(HasTextUnder(card->m_pBuyButton, fullPrice));
    // The tack tower the skin dresses, small in the front's corner and on the back.
    for (unsigned side = 0; side < 2; ++side)
    {
        bool tower = false;
        for (const CBasePositionableObject& child : card->m_pFlipCard->m_Sides[side]->GetChildren())
        {
            auto* sprite = dynamic_cast<CSprite*>(const_cast<CBasePositionableObject*>(&child));
            const SSpriteInfo* info = sprite != nullptr ? sprite->GetSpriteInfoStruct() : nullptr;
            tower = tower || (info != nullptr && child.GetXY() == CVec2(-58.0f, -82.0f) &&
                              info->name.find("_icon") != std::string::npos);
        }
        EXPECT_TRUE(tower) << "side " << side << " shows no tower";
    }
}
