// The store screen's data and offers: its categories, the working set built from the catalogue,
// the skin lists and the profile skins, the sale and boost sashes of the live events, the club
// membership changing while it is open, and the limited-time banner.
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Factories/ProfileSkinDataList.h"
#include "Game/Factories/ProjectileSkinDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/Store/ShopCategoryDisplayItem.h"
#include "Game/Screens/Generic/Menu/Store/ShopDisplayList.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Game/Screens/Generic/Menu/Store/StoreSlides.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedClock.h"

using nlohmann::json;

namespace
{
std::vector<std::string> Ids(const std::vector<SStoreCategory>& categories)
{
    std::vector<std::string> ids;
    for (const SStoreCategory& category : categories)
        ids.push_back(category.m_CategoryId);
    return ids;
}

const SStoreCategory* Find(const std::vector<SStoreCategory>& categories, const std::string& id)
{
    for (const SStoreCategory& category : categories)
    {
        if (category.m_CategoryId == id)
            return &category;
    }
    return nullptr;
}
} // namespace

TEST(StoreCategories, OrderAndPackMasksFollowTheOfferWallAndTheClubMembership)
{
    const std::vector<SStoreCategory> offerWall = CStoreScreen::MakeCategories(true, false);
    EXPECT_EQ(Ids(offerWall),
              (std::vector<std::string>{"Category_club_access", "Buy_FreeMedallionsOffer", "Category_medallions",
                                        "Category_packs", "Category_customisation", "Category_special_items"}));
    EXPECT_EQ(Find(offerWall, "Category_packs")->m_Filter.someOf, 0x810u);
    EXPECT_EQ(Find(offerWall, "Category_packs")->m_Filter.noneOf, uint64_t{StoreTags::CHAT});

    const std::vector<SStoreCategory> member = CStoreScreen::MakeCategories(false, true);
    EXPECT_EQ(Ids(member), (std::vector<std::string>{"Category_medallions", "Category_packs", "Category_customisation",
                                                     "Category_special_items", "Category_energy"}));
    EXPECT_EQ(Find(member, "Category_packs")->m_Filter.someOf, 0x800u);
    const SStoreCategory* energy = Find(member, "Category_energy");
    EXPECT_EQ(energy->m_DisplayName, "Energy");
    EXPECT_EQ(energy->m_IconFile, "free_energy_icon.json");
    EXPECT_FLOAT_EQ(energy->m_fIconScale, 0.7f);
    EXPECT_FALSE(energy->m_bAnimated);
    EXPECT_EQ(energy->m_Filter.someOf, uint64_t{StoreTags::ENERGY});
    EXPECT_EQ(energy->m_Filter.noneOf, uint64_t{StoreTags::PACK});
    const SStoreCategory* customisation = Find(member, "Category_customisation");
    EXPECT_EQ(customisation->m_Filter.someOf, uint64_t{StoreTags::COSMETIC | StoreTags::CHAT});
}

namespace
{
json Skin(const std::string& id, const std::string& type, uint64_t cost, json tags = json::array())
{
    return {{"ID", id},
            {"DisplayName", id + " name"},
            {"Type", type},
            {"Group", type + "Group"},
            {"MedallionCost", cost},
            {"Tags", tags}};
}

// A store over a small catalogue, skin lists and a profile, with a clock for the live events.
class StoreScreenTest : public ::testing::Test
{
protected:
    StoreScreenTest() : clock(0.0, 1700000000)
    {
        pointers.m_pTransitions = &transitions;
        pointers.m_pPlayerProfile = &profile;
        pointers.m_pPremiumItemsManager = &catalogue;
        pointers.m_pProjectileSkins = &projectileSkins;
        pointers.m_pTowerSkins = &towerSkins;
        pointers.m_pProfileSkins = &profileSkins;
        Item("BagMedallions", StoreTags::IAP | StoreTags::MEDALLIONS);
        Item("EnergySmall", StoreTags::IAP | StoreTags::ENERGY);
        Item("StarterPack", StoreTags::IAP | StoreTags::PACK).m_HideIfPurchased = true;
        Item("GildedSkin", StoreTags::IAP | StoreTags::COSMETIC).m_Cost = "1.99";
        Item("ClubRoomEntry", StoreTags::IAP | StoreTags::CLUB).m_StoreProductID = "keshvornix_clubroom";
        SItemCostData& timed = Item("WeekendPack", StoreTags::IAP | StoreTags::PACK);
        timed.m_TimeLimit = 3;
        timed.m_Order = -5; // the first card of its category
        projectileSkins.RebuildCache({Skin("FireDart", "ProjectileSkin", 250, {"SKIN", "", "NOSUCHTAG"})}, true);
        towerSkins.RebuildCache({Skin("GildedSkin", "TowerSkin", 0), Skin("PlainTowerSkin", "TowerSkin", 300),
                                 Skin("ChristmasRodoDiridi", "TowerSkin", 0), Skin("Typeless", "", 10)},
                                true);
        profileSkins.RebuildCache({{{"ID", "Owl"}, {"DisplayName", "Owl"}}, {{"ID", "Fox"}, {"DisplayName", "Fox"}}},
                                  true);
    }
    ~StoreScreenTest() override
    {
        if (store)
            store->Uninit();
        store.reset();
        // The test's own, not the bag's.
        pointers.m_pTransitions = nullptr;
        pointers.m_pPlayerProfile = nullptr;
        pointers.m_pPremiumItemsManager = nullptr;
        pointers.m_pProjectileSkins = nullptr;
        pointers.m_pTowerSkins = nullptr;
        pointers.m_pProfileSkins = nullptr;
        CGlobalVariables::DestroyInstance();
        BRManager::ResetForTests();
    }

    SItemCostData& Item(const std::string& id, uint64_t tags)
    {
        SItemCostData& item = catalogue.m_Items.emplace_back();
        item.m_ProductID = id;
        item.m_StoreProductID = id;
        item.m_Name = id;
        item.m_Tags = tags;
        return item;
    }

    // The store built, shown and dropped in on its category page.
    void Open()
    {
        store = std::make_unique<CStoreScreen>(&pointers);
        SStoreScreenData data;
        store->Init(&data);
        ASSERT_TRUE(SettleStore(store.get(), [this](float seconds) { Frame(seconds); }));
    }

    // The category's cards slid in.
    void ShowCategory(const std::string& id)
    {
        store->ShowItemsForCategory(Category(id));
        ASSERT_TRUE(SettleStore(store.get(), [this](float seconds) { Frame(seconds); }));
    }

    bool Stored(const std::string& id) const { return store->GetShopItemCostData().count(id) != 0; }
    const SItemCostData& Record(const std::string& id) const { return store->GetShopItemCostData().at(id); }
    bool Filed(const std::string& id) const { return store->GetShopDisplayList()->GetShopItemData(id) != nullptr; }

    const SStoreCategory& Category(const std::string& id) const
    {
        for (const SStoreCategory& category : store->GetCategories())
        {
            if (category.m_CategoryId == id)
                return category;
        }
        ADD_FAILURE() << "no category " << id;
        return store->GetCategories().front();
    }

    CShopCategoryDisplayItem* Tile(const std::string& id) const
    {
        for (CUIListItem* item : store->GetCategoryList()->GetItems())
        {
            auto* tile = dynamic_cast<CShopCategoryDisplayItem*>(item);
            if (tile != nullptr && tile->GetCardButton()->GetName() == id)
                return tile;
        }
        return nullptr;
    }

    void Events(const json& list) { events.LoadSpecialEventList(list); }
    static json Event(const char* type, const std::string& id, json metadata, int startSeconds = -60,
                      int endSeconds = 3600)
    {
        const int64_t now = int64_t{1700000000} * 1000;
        return {{"type", type},
                {"id", id},
                {"start", now + int64_t{startSeconds} * 1000},
                {"end", now + int64_t{endSeconds} * 1000},
                {"rewards", json::array()},
                {"metadata", metadata}};
    }

    void Frame(float seconds = 1.0f / 60.0f)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        transitions.ProcessTransitions(seconds);
        store->Process(time);
    }

    std::string Banner() const { return store->GetLimitedTimeBanner()->GetText(); }
    unsigned BannerAlpha() const { return store->GetLimitedTimeBanner()->GetColourTop().A(); }

    CManualClock clock;
    CScopedClock scopedClock{clock};
    CTransitions transitions;
    CPlayerProfileV1 profile;
    CPremiumItemsManager catalogue;
    CProjectileSkinDataList projectileSkins;
    CProjectileSkinDataList towerSkins;
    CProfileSkinDataList profileSkins;
    CVornixSpecialEvents events;
    CGameSystemPointers pointers{IBasePointers()};
    std::unique_ptr<CStoreScreen> store;
};
} // namespace

TEST_F(StoreScreenTest, TheConstructorLeavesClubAccessOutForAMember)
{
    EXPECT_EQ(CStoreScreen(&pointers).GetCategories().front().m_CategoryId, "Category_club_access");
    profile.SetClubRoomMembership(true);
    EXPECT_EQ(CStoreScreen(&pointers).GetCategories().front().m_CategoryId, "Category_medallions");
}

TEST_F(StoreScreenTest, TheWorkingSetTakesCatalogueCopiesAndTheSkinsByTheirRules)
{
    profile.UnlockProfileSkin("Owl");
    Open();
    // Catalogue items, by product id.
    EXPECT_TRUE(Stored("BagMedallions"));
    EXPECT_TRUE(Stored("ClubRoomEntry"));
    // A projectile skin the catalogue does not sell costs its medallions, with its own tags.
    const SItemCostData& dart = Record("FireDart");
    EXPECT_EQ(dart.m_CostType, "Medallions");
    EXPECT_EQ(dart.m_Cost, "250");
    EXPECT_EQ(dart.m_UnlockType, "ProjectileSkin");
    EXPECT_EQ(dart.m_Group, "ProjectileSkinGroup");
    EXPECT_EQ(dart.m_PurchaseLimit, 1);
    EXPECT_EQ(dart.m_Tags, uint64_t{StoreTags::SKIN}) << "empty and unknown tag names add no bit";
    // A tower skin the catalogue sells is a money product with the catalogue's tags.
    const SItemCostData& gilded = Record("GildedSkin");
    EXPECT_EQ(gilded.m_CostType, "");
    EXPECT_EQ(gilded.m_Cost, "1.99");
    EXPECT_EQ(gilded.m_UnlockType, "TowerSkin");
    EXPECT_EQ(gilded.m_Tags, uint64_t{StoreTags::IAP | StoreTags::COSMETIC});
    // A tower skin outside the catalogue is not sold, nor is the toggleable one before it is owned,
    // nor a skin without a type.
    EXPECT_FALSE(Stored("PlainTowerSkin"));
    EXPECT_FALSE(Stored("ChristmasRodoDiridi"));
    EXPECT_FALSE(Stored("Typeless"));
    // Owned profile skins only.
    ASSERT_TRUE(Stored("Owl"));
    EXPECT_EQ(Record("Owl").m_Tags, 0x11020u);
    EXPECT_EQ(Record("Owl").m_Group, "ProfileSkin");
    EXPECT_EQ(Record("Owl").m_UnlockType, "ProfileSkin");
    EXPECT_FALSE(Stored("Fox"));
    // The row holds pointers into the working set.
    EXPECT_EQ(store->GetShopDisplayList()->GetShopItemData("FireDart"), &Record("FireDart"));
}

TEST_F(StoreScreenTest, TheToggleableSkinIsListedOnceOwnedAndSortsBeforeTheCataloguesItems)
{
    profile.UnlockTowerSkin("ChristmasRodoDiridi");
    Open();
    // The row opens on nothing; this one lists every filed record.
    store->GetShopDisplayList()->SetFilterAndApply({0, 0, 0}, true);
    ASSERT_TRUE(Stored("ChristmasRodoDiridi"));
    EXPECT_EQ(Record("ChristmasRodoDiridi").m_Order, -1);
    const std::vector<const SItemCostData*>& shown = store->GetShopDisplayList()->GetShownItems();
    auto at = [&](const std::string& id)
    {
        return std::find_if(shown.begin(), shown.end(),
                            [&](const SItemCostData* item) { return item->m_ProductID == id; });
    };
    ASSERT_NE(at("ChristmasRodoDiridi"), shown.end());
    EXPECT_LT(at("ChristmasRodoDiridi"), at("BagMedallions"));
    EXPECT_LT(at("ChristmasRodoDiridi"), at("GildedSkin"));
}

TEST_F(StoreScreenTest, ADisabledCatalogueItemStaysOutButASkinMayStillStoreItsRecord)
{
    catalogue.UpdateFromSKUData({{"disabledItems", {"BagMedallions", "GildedSkin", "FireDart"}}});
    Open();
    EXPECT_FALSE(Stored("BagMedallions"));
    // The gilded skin is disabled and not owned: gone; the dart is disabled and not owned: gone.
    EXPECT_FALSE(Stored("GildedSkin"));
    EXPECT_FALSE(Stored("FireDart"));
    // Owned, they come back as skin records.
    store->Uninit();
    profile.UnlockTowerSkin("GildedSkin");
    profile.UnlockProjectileSkin("FireDart");
    Open();
    EXPECT_TRUE(Stored("GildedSkin"));
    EXPECT_TRUE(Stored("FireDart"));
}

TEST_F(StoreScreenTest, AnOwnedHideIfPurchasedItemIsNotFiledUnlessInReviewMode)
{
    profile.SetFeaturePurchased("StarterPack", true);
    Open();
    EXPECT_TRUE(Stored("StarterPack"));
    EXPECT_FALSE(Filed("StarterPack"));
    catalogue.m_ReviewMode = true;
    store->RebuildShopItemCostData();
    EXPECT_TRUE(Filed("StarterPack"));
}

TEST_F(StoreScreenTest, AMissingSkinListIsAssertedAndTheRestIsStillBuilt)
{
    pointers.m_pTowerSkins = nullptr;
    CCaptureLog log;
    Open();
    EXPECT_TRUE(log.HasLineContaining("Missing skin data"));
    EXPECT_TRUE(Stored("FireDart"));
    EXPECT_TRUE(Stored("BagMedallions"));
}

TEST_F(StoreScreenTest, ASaleOnAListedItemPutsTheSaleSashOnItsTileButNotForAnOwnedOneTimeItem)
{
    Events(json::array({Event(CVornixSpecialEvents::STOREITEM_IAP_SALE, "bag", {{"storeID", "BagMedallions"}}),
                        Event(CVornixSpecialEvents::STOREITEM_IAP_SALE, "skin", {{"storeID", "GildedSkin"}})}));
    catalogue.m_Items[3].m_PurchaseLimit = 1; // the gilded skin sells once
    profile.SetFeaturePurchased("GildedSkin", true);
    profile.UnlockTowerSkin("GildedSkin");
    Open();
    ASSERT_NE(Tile("Category_medallions"), nullptr);
    EXPECT_NE(Tile("Category_medallions")->GetSaleSash(), nullptr);
    EXPECT_EQ(Tile("Category_customisation")->GetSaleSash(), nullptr);
    EXPECT_EQ(Tile("Category_energy")->GetSaleSash(), nullptr);
}

TEST_F(StoreScreenTest, BoostEventsPutTheirSashesOnTheTilesThatListTheirProducts)
{
    Events(json::array({Event(CVornixSpecialEvents::MULT_ENERGY, "energy",
                              {{"specificProductIDs", {"EnergySmall"}}, {"multiplier", 2}}),
                        Event(CVornixSpecialEvents::MULT_AD_REWARDS, "ads",
                              {{"specificProductIDs", {"BagMedallions"}}, {"multiplier", 3}})}));
    Open();
    CShopCategoryDisplayItem* energy = Tile("Category_energy");
    ASSERT_NE(energy, nullptr);
    EXPECT_NE(energy->GetEnergySash(), nullptr);
    EXPECT_EQ(energy->GetAdRewardSash(), nullptr);
    // An explicit advert product adds both advert kinds: the medallion one stays in the slot.
    CShopCategoryDisplayItem* medallions = Tile("Category_medallions");
    ASSERT_NE(medallions, nullptr);
    EXPECT_NE(medallions->GetAdRewardSash(), nullptr);
    EXPECT_EQ(medallions->GetEnergySash(), nullptr);
    EXPECT_EQ(Tile("Category_packs")->GetEnergySash(), nullptr);
}

TEST_F(StoreScreenTest, BuyingTheClubOnItsItemsPageReturnsToTilesWithoutClubAccessAndWithTheClubCardLast)
{
    Open();
    ASSERT_NE(Tile("Category_club_access"), nullptr);
    ShowCategory("Category_club_access");
    ASSERT_EQ(store->GetState(), CStoreScreen::STATE_ITEMS);
    profile.SetClubRoomMembership(true);
    Frame();
    EXPECT_FALSE(store->IsItemsPageShown());
    ASSERT_TRUE(SettleStore(store.get(), [this](float seconds) { Frame(seconds); }));
    EXPECT_EQ(store->GetState(), CStoreScreen::STATE_CATEGORIES);
    EXPECT_EQ(Tile("Category_club_access"), nullptr);
    for (const SStoreCategory& category : store->GetCategories())
        EXPECT_NE(category.m_CategoryId, "Category_club_access");
    const std::vector<CUIListItem*>& tiles = store->GetCategoryList()->GetItems();
    ASSERT_FALSE(tiles.empty());
    auto* last = dynamic_cast<CShopCategoryDisplayItem*>(tiles.back());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetCategory(), nullptr) << "the club card";
    // Every other tile still opens its own category.
    for (CUIListItem* item : tiles)
    {
        auto* tile = dynamic_cast<CShopCategoryDisplayItem*>(item);
        ASSERT_NE(tile, nullptr);
        if (tile->GetCategory() != nullptr)
        {
            EXPECT_EQ(tile->GetCardButton()->GetName(), tile->GetCategory()->m_CategoryId);
        }
    }
}

TEST_F(StoreScreenTest, RemovingClubAccessKeepsTheOtherTilesOnTheirCategories)
{
    Open();
    store->RemoveClubAccessCategory();
    EXPECT_EQ(Tile("Category_club_access"), nullptr);
    for (CUIListItem* item : store->GetCategoryList()->GetItems())
    {
        auto* tile = dynamic_cast<CShopCategoryDisplayItem*>(item);
        ASSERT_NE(tile->GetCategory(), nullptr);
        EXPECT_EQ(tile->GetCardButton()->GetName(), tile->GetCategory()->m_CategoryId);
    }
}

TEST_F(StoreScreenTest, ATimeLimitedOfferCountsDownFromItsFirstSightingToLastChance)
{
    Open();
    ShowCategory("Category_packs");
    ASSERT_EQ(store->GetShopDisplayList()->GetCurrentItem(), 0);
    ASSERT_EQ(store->GetShopDisplayList()->GetShownItems().front()->m_ProductID, "WeekendPack");
    Frame();
    EXPECT_EQ(Banner().rfind("Limited Time : ", 0), 0u) << Banner();
    EXPECT_EQ(BannerAlpha(), 255u) << "the card is centred";
    EXPECT_EQ(profile.GetTimeLimitItemFirstSeen("WeekendPack"), int64_t{1700000000});
    // The count starts from the first sighting, also when the store opens again.
    clock.Advance(3.0 * 86400.0 + 1.0);
    store->Uninit();
    Open();
    ShowCategory("Category_packs");
    Frame();
    EXPECT_EQ(Banner(), "LAST CHANCE!");
    EXPECT_EQ(profile.GetTimeLimitItemFirstSeen("WeekendPack"), int64_t{1700000000});
}

TEST_F(StoreScreenTest, ASaleEndingSoonerThanTheOfferShowsTheSalesTimeAndOwnedItemsShowNoCountdown)
{
    Events(json::array(
        {Event(CVornixSpecialEvents::STOREITEM_IAP_SALE, "weekend", {{"storeID", "WeekendPack"}}, -60, 600)}));
    Open();
    ShowCategory("Category_packs");
    Frame();
    EXPECT_EQ(Banner().rfind("Limited Time Offer : ", 0), 0u) << Banner();
    profile.SetFeaturePurchased("WeekendPack", true);
    Frame();
    EXPECT_EQ(BannerAlpha(), 0u);
}

TEST_F(StoreScreenTest, TheBannerIsHiddenOnTheCategoryPage)
{
    Open();
    Frame();
    EXPECT_EQ(BannerAlpha(), 0u);
    EXPECT_EQ(profile.GetTimeLimitItemFirstSeen("WeekendPack"), 0) << "no card was seen";
}

// --- The slides ---

namespace
{
// The design area the store lays itself out over.
CVec2 StoreArea()
{
    const auto* globals = CGlobalVariables::Instance();
    return CVec2(static_cast<float>(globals->screenWidth.load()), static_cast<float>(globals->screenHeight.load()));
}
} // namespace

TEST_F(StoreScreenTest, TheHomeButtonSlidesInAfterShowAndThePagesDropInAfterIt)
{
    const CVec2 area = StoreArea();
    store = std::make_unique<CStoreScreen>(&pointers);
    SStoreScreenData data;
    store->Init(&data);
    ASSERT_NE(store->GetHomeButton(), nullptr);
    for (int i = 0; i < 20; ++i)
        Frame(0.1f);
    EXPECT_EQ(store->GetState(), CStoreScreen::STATE_OPENING) << "nothing moves before the store is shown";
    EXPECT_FLOAT_EQ(store->GetHomeButton()->GetX(), -area.x);
    EXPECT_FLOAT_EQ(store->GetCategoriesContainer()->GetY(), -area.y * 0.5f);

    store->Show();
    Frame(0.25f);
    EXPECT_FLOAT_EQ(store->GetHomeButton()->GetX(), -area.x) << "the home button waits 0.3 s";
    Frame(0.3f);
    EXPECT_FLOAT_EQ(store->GetHomeButton()->GetX(), 0.0f);
    // A slide counts as ended in the frame after it reached its end.
    Frame(0.0f);
    EXPECT_FLOAT_EQ(store->GetCategoriesContainer()->GetY(), -area.y * 0.5f) << "the pages wait for the button";
    EXPECT_EQ(store->GetState(), CStoreScreen::STATE_OPENING);
    Frame(0.15f);
    EXPECT_EQ(store->GetState(), CStoreScreen::STATE_OPENING) << "the pages take 0.3 s to drop";
    Frame(0.2f);
    Frame(0.0f);
    EXPECT_EQ(store->GetState(), CStoreScreen::STATE_CATEGORIES);
    EXPECT_FLOAT_EQ(store->GetCategoriesContainer()->GetY(), area.y * 0.5f - 10.0f);
    EXPECT_FLOAT_EQ(store->GetItemsContainer()->GetY(), area.y * 0.5f - 10.0f);
    EXPECT_FLOAT_EQ(store->GetCategoriesContainer()->GetX(), area.x * 0.5f);
    EXPECT_FLOAT_EQ(store->GetItemsContainer()->GetX(), 2.0f * area.x) << "the row waits off screen";
}

TEST_F(StoreScreenTest, TheItemsPageSlidesInOverTheTilesWhichTakeNoPressMeanwhile)
{
    const CVec2 area = StoreArea();
    Open();
    store->ShowItemsForCategory(Category("Category_packs"));
    EXPECT_EQ(store->GetState(), CStoreScreen::STATE_TO_ITEMS);
    EXPECT_EQ(store->GetHomeLabel(), "BACK");
    Frame(0.2f);
    EXPECT_EQ(store->GetState(), CStoreScreen::STATE_TO_ITEMS);
    EXPECT_TRUE(store->GetCategoryList()->m_bVisible) << "both pages show while they swap";
    EXPECT_TRUE(store->GetShopDisplayList()->m_bVisible);
    EXPECT_GT(store->GetCategoriesContainer()->GetX(), -2.0f * area.x);
    EXPECT_LT(store->GetItemsContainer()->GetX(), 2.0f * area.x);
    // A tile pressed while the pages swap opens nothing.
    store->HandleButton(Tile("Category_medallions")->GetCardButton());
    Frame(0.25f);
    Frame(0.0f);
    EXPECT_EQ(store->GetState(), CStoreScreen::STATE_ITEMS);
    EXPECT_FLOAT_EQ(store->GetItemsContainer()->GetX(), area.x * 0.5f);
    EXPECT_FLOAT_EQ(store->GetCategoriesContainer()->GetX(), -2.0f * area.x);
    EXPECT_FALSE(store->GetCategoryList()->m_bVisible);
    EXPECT_EQ(store->GetShopDisplayList()->GetCurrentFilter().someOf, Category("Category_packs").m_Filter.someOf);
}

TEST_F(StoreScreenTest, GoingBackWaitsThreeHundredthsOfASecondPerCardUpToOneSecond)
{
    for (int i = 0; i < 45; ++i)
        Item("Pack" + std::to_string(100 + i), StoreTags::IAP | StoreTags::PACK);
    const CVec2 area = StoreArea();
    const struct
    {
        int index;
        float wait;
    } rows[] = {{10, 0.3f}, {40, 1.0f}};
    for (const auto& row : rows)
    {
        Open();
        ShowCategory("Category_packs");
        ASSERT_GT(store->GetShopDisplayList()->GetItemCount(), row.index);
        store->GetShopDisplayList()->SetIncrementalScroll(-static_cast<float>(row.index));
        Frame(0.0f);
        ASSERT_EQ(store->GetShopDisplayList()->GetCurrentItem(), row.index);
        ASSERT_TRUE(store->HandleBackButton());
        EXPECT_EQ(store->GetState(), CStoreScreen::STATE_TO_CATEGORIES);
        EXPECT_EQ(store->GetHomeLabel(), "HOME");
        EXPECT_TRUE(store->IsAutoScrolling()) << "the row heads back to its first card meanwhile";
        EXPECT_EQ(store->GetTargetIndex(), 0);
        Frame(row.wait - 0.05f);
        EXPECT_FLOAT_EQ(store->GetCategoriesContainer()->GetX(), -2.0f * area.x) << row.index;
        EXPECT_FLOAT_EQ(store->GetItemsContainer()->GetX(), area.x * 0.5f) << row.index;
        Frame(0.1f);
        EXPECT_NE(store->GetCategoriesContainer()->GetX(), -2.0f * area.x) << row.index << ": the swap has begun";
        EXPECT_EQ(store->GetState(), CStoreScreen::STATE_TO_CATEGORIES) << row.index;
        Frame(0.4f);
        Frame(0.0f);
        EXPECT_EQ(store->GetState(), CStoreScreen::STATE_CATEGORIES) << row.index;
        EXPECT_FLOAT_EQ(store->GetCategoriesContainer()->GetX(), area.x * 0.5f) << row.index;
        store->Uninit();
    }
}

TEST_F(StoreScreenTest, ClosingRaisesThePagesThenTakesTheHomeButtonAwayAndOnlyThenUnloads)
{
    const CVec2 area = StoreArea();
    Open();
    ASSERT_TRUE(store->HandleBackButton());
    EXPECT_EQ(store->GetState(), CStoreScreen::STATE_CLOSING);
    Frame(0.35f);
    Frame(0.0f);
    EXPECT_FLOAT_EQ(store->GetCategoriesContainer()->GetY(), -area.y * 0.5f) << "the pages have risen";
    EXPECT_FLOAT_EQ(store->GetHomeButton()->GetX(), 0.0f) << "the home button leaves after them";
    EXPECT_NE(store->CBaseScreen::GetState(), SCREEN_UNLOAD_REQUESTED);
    Frame(0.1f);
    EXPECT_NE(store->CBaseScreen::GetState(), SCREEN_UNLOAD_REQUESTED);
    Frame(0.15f);
    Frame(0.0f);
    EXPECT_FLOAT_EQ(store->GetHomeButton()->GetX(), -area.x);
    EXPECT_EQ(store->CBaseScreen::GetState(), SCREEN_UNLOAD_REQUESTED);
    // Nothing more once closed: the back key is not taken again.
    EXPECT_TRUE(store->HandleBackButton());
    EXPECT_EQ(store->GetState(), CStoreScreen::STATE_CLOSING);
}

TEST_F(StoreScreenTest, APressedHomeButtonIsAnsweredOnEachPageSoTheStoreCanAlwaysBeLeft)
{
    Open();
    ShowCategory("Category_packs");
    ASSERT_EQ(store->GetState(), CStoreScreen::STATE_ITEMS);
    SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    const auto pressHomeAndWait = [&](CStoreScreen::eState awaited)
    {
        store->ButtonPressed(store->GetHomeButton(), click);
        // The press acts within the flash's deadline, whatever the flash does meanwhile.
        for (float waited = 0.0f; waited < CStoreScreen::kFlashDeadline + 0.1f && store->GetState() != awaited;
             waited += 1.0f / 60.0f)
            Frame();
        return store->GetState();
    };
    // From the items page back to the categories, then out.
    EXPECT_EQ(pressHomeAndWait(CStoreScreen::STATE_TO_CATEGORIES), CStoreScreen::STATE_TO_CATEGORIES);
    ASSERT_TRUE(SettleStore(store.get(), [this](float seconds) { Frame(seconds); }));
    ASSERT_EQ(store->GetState(), CStoreScreen::STATE_CATEGORIES);
    EXPECT_EQ(pressHomeAndWait(CStoreScreen::STATE_CLOSING), CStoreScreen::STATE_CLOSING);
}

TEST_F(StoreScreenTest, TheWayOutStopsAWaitForThePlatformsStoreOnEachPage)
{
    Open();
    ShowCategory("Category_packs");
    ASSERT_EQ(store->GetState(), CStoreScreen::STATE_ITEMS);
    // The platform's store took a purchase and says nothing more: the back key stops the wait.
    store->TransactionStarted("keshvornix_bagmedallions");
    ASSERT_TRUE(store->IsBusy());
    EXPECT_TRUE(store->HandleBackButton());
    EXPECT_FALSE(store->IsBusy());
    EXPECT_EQ(store->GetState(), CStoreScreen::STATE_TO_CATEGORIES);
    ASSERT_TRUE(SettleStore(store.get(), [this](float seconds) { Frame(seconds); }));
    ASSERT_EQ(store->GetState(), CStoreScreen::STATE_CATEGORIES);
    // On the tiles the home button's press does the same and closes the store.
    store->TransactionStarted("keshvornix_bagmedallions");
    ASSERT_TRUE(store->IsBusy());
    store->HandleButton(store->GetHomeButton());
    EXPECT_FALSE(store->IsBusy());
    EXPECT_EQ(store->GetState(), CStoreScreen::STATE_CLOSING);
}
