// The store's category tiles: the card of a category, the sale banner and the multiplier badges
// down the card's corner, and the club card for members and for everyone else.
#include "Game/Screens/Generic/Menu/Store/ShopCategoryDisplayItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedClock.h"

namespace
{
std::vector<std::string> TextsUnder(const CBasePositionableObject& node)
{
    std::vector<std::string> texts;
    for (const CBasePositionableObject& child : node.GetChildren())
    {
        if (const auto* text = dynamic_cast<const CTextObject*>(&child))
            texts.push_back(text->GetText());
        for (const std::string& below : TextsUnder(child))
            texts.push_back(below);
    }
    return texts;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

struct ShopCategoryDisplayItemTest : ::testing::Test
{
    ShopCategoryDisplayItemTest() { row.reset(CShopCategoryDisplayItem::Create(&category, nullptr, nullptr)); }

    SStoreCategory category{"Medallions",
                            "Category_medallions",
                            "free_medallions_icon.json",
                            0.8f,
                            true,
                            {StoreTags::MEDALLIONS, StoreTags::PACK, 0}};
    std::unique_ptr<CShopCategoryDisplayItem> row;
};
} // namespace

TEST_F(ShopCategoryDisplayItemTest, ACategoryCardIsAButtonNamedByItsIdWithTheNameAndTheScaledIcon)
{
    ASSERT_NE(row->GetCardButton(), nullptr);
    EXPECT_EQ(row->GetCategory(), &category);
    EXPECT_EQ(row->GetCardButton()->GetName(), "Category_medallions");
    EXPECT_EQ(TextsUnder(*row), std::vector<std::string>{"Medallions"});
    const CCompoundSprite* icon = nullptr;
    for (const CBasePositionableObject& child : row->GetCardButton()->GetChildren())
    {
        if (const auto* sprite = dynamic_cast<const CCompoundSprite*>(&child))
            icon = sprite;
    }
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetXY(), CVec2(0.0f, -8.0f));
    EXPECT_FLOAT_EQ(icon->GetScale().x, 0.8f);
}

TEST_F(ShopCategoryDisplayItemTest, AttachingTheSaleSashTwiceLeavesOneBanner)
{
    row->AttachSaleSash(nullptr);
    CSprite* first = row->GetSaleSash();
    ASSERT_NE(first, nullptr);
    row->AttachSaleSash(nullptr);
    int banners = 0;
    for (const CBasePositionableObject& child : row->GetCardButton()->GetChildren())
        banners += dynamic_cast<const CSprite*>(&child) == row->GetSaleSash() ? 1 : 0;
    EXPECT_EQ(banners, 1);
    EXPECT_EQ(row->GetSaleSash()->GetParent(), row->GetCardButton());
}

TEST_F(ShopCategoryDisplayItemTest, AClubMembersMedallionBadgeShowsTheDoubleAndTheClubBonus)
{
    row->AttachMultiplierSash(CShopCategoryDisplayItem::SASH_MEDALLIONS, nullptr, nullptr, 2, true);
    ASSERT_NE(row->GetMedallionSash(), nullptr);
    const std::vector<std::string> texts = TextsUnder(*row->GetMedallionSash());
    EXPECT_TRUE(Contains(texts, "x4"));
    EXPECT_TRUE(Contains(texts, "CLUB\nBONUS!"));
    // Anyone else's shows the multiplier as it is, without the bonus.
    std::unique_ptr<CShopCategoryDisplayItem> plain(CShopCategoryDisplayItem::Create(&category, nullptr, nullptr));
    plain->AttachMultiplierSash(CShopCategoryDisplayItem::SASH_MEDALLIONS, nullptr, nullptr, 2, false);
    const std::vector<std::string> plainTexts = TextsUnder(*plain->GetMedallionSash());
    EXPECT_TRUE(Contains(plainTexts, "x2"));
    EXPECT_FALSE(Contains(plainTexts, "CLUB\nBONUS!"));
}

TEST_F(ShopCategoryDisplayItemTest, BadgesStackDownTheCornerAndReplaceTheirSlotsOccupant)
{
    using Item = CShopCategoryDisplayItem;
    // An energy badge at the top; a second energy badge adds nothing.
    row->AttachMultiplierSash(Item::SASH_ENERGY, nullptr, nullptr, 2, false);
    CCompoundSprite* energy = row->GetEnergySash();
    ASSERT_NE(energy, nullptr);
    const float top = energy->GetY();
    row->AttachMultiplierSash(Item::SASH_ENERGY, nullptr, nullptr, 3, false);
    EXPECT_EQ(row->GetEnergySash(), energy);
    EXPECT_TRUE(Contains(TextsUnder(*energy), "x2"));

    // A medallion badge one step down; a second one takes the first one's place and height.
    row->AttachMultiplierSash(Item::SASH_MEDALLIONS, nullptr, nullptr, 2, false);
    CCompoundSprite* medallions = row->GetMedallionSash();
    ASSERT_NE(medallions, nullptr);
    const float step = medallions->GetY() - top;
    EXPECT_NE(step, 0.0f);
    row->AttachMultiplierSash(Item::SASH_MEDALLIONS, nullptr, nullptr, 3, false);
    ASSERT_NE(row->GetMedallionSash(), nullptr);
    EXPECT_FLOAT_EQ(row->GetMedallionSash()->GetY(), top + step);
    EXPECT_TRUE(Contains(TextsUnder(*row->GetMedallionSash()), "x3"));
    int medallionBadges = 0;
    for (const CBasePositionableObject& child : row->GetCardButton()->GetChildren())
        medallionBadges += Contains(TextsUnder(child), "x2") && &child != energy ? 1 : 0;
    EXPECT_EQ(medallionBadges, 0) << "the first medallion badge was deleted";

    // With both slots taken, an advert-reward badge sits two steps down.
    row->AttachMultiplierSash(Item::SASH_MEDALLIONS | Item::SASH_AD_REWARDS, nullptr, nullptr, 5, false);
    ASSERT_NE(row->GetAdRewardSash(), nullptr);
    EXPECT_FLOAT_EQ(row->GetAdRewardSash()->GetY(), top + 2.0f * step);
}

TEST_F(ShopCategoryDisplayItemTest, AdvertRewardKindsFiveThenSixLeaveOneBadgeAtTheTop)
{
    using Item = CShopCategoryDisplayItem;
    row->AttachMultiplierSash(Item::SASH_ENERGY | Item::SASH_AD_REWARDS, nullptr, nullptr, 2, false);
    CCompoundSprite* first = row->GetAdRewardSash();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(row->GetEnergySash(), nullptr);
    const float top = first->GetY();
    row->AttachMultiplierSash(Item::SASH_MEDALLIONS | Item::SASH_AD_REWARDS, nullptr, nullptr, 2, false);
    ASSERT_NE(row->GetAdRewardSash(), nullptr);
    EXPECT_EQ(row->GetMedallionSash(), nullptr);
    EXPECT_FLOAT_EQ(row->GetAdRewardSash()->GetY(), top);
    int badges = 0;
    for (const CBasePositionableObject& child : row->GetCardButton()->GetChildren())
        badges += dynamic_cast<const CCompoundSprite*>(&child) != nullptr && Contains(TextsUnder(child), "x2") ? 1 : 0;
    EXPECT_EQ(badges, 1);
}

namespace
{
// The club's offer and its sale item in a catalogue; a clock and live events for the sales.
struct ShopClubCardTest : ::testing::Test
{
    ShopClubCardTest() : clock(0.0, 1700000000)
    {
        SItemCostData entry;
        entry.m_ProductID = "ClubRoomEntry";
        entry.m_StoreProductID = "keshvornix_clubroom";
        entry.m_Name = "Club Access";
        entry.m_Description = "Entry to the club";
        entry.m_Cost = "9.99";
        entry.m_OverridenByItem = "ClubRoomEntrySale";
        SItemCostData sale = entry;
        sale.m_ProductID = "ClubRoomEntrySale";
        sale.m_StoreProductID = "keshvornix_clubroomsale";
        sale.m_Name = "Club Access Sale";
        sale.m_Cost = "6.99";
        sale.m_OverridenByItem.clear();
        sale.m_SaleForOriginalItem = "ClubRoomEntry";
        catalogue.m_Items = {entry, sale};
        pointers.m_pPremiumItemsManager = &catalogue;
        pointers.m_pPlayerProfile = &profile;
    }
    ~ShopClubCardTest() override
    {
        // The test's own, not the bag's.
        pointers.m_pPlayerProfile = nullptr;
        pointers.m_pPremiumItemsManager = nullptr;
        BRManager::ResetForTests();
    }

    void SaleOn(const std::string& product)
    {
        const uint64_t now = uint64_t{1700000000} * 1000;
        events.LoadSpecialEventList(nlohmann::json::array({{{"type", CVornixSpecialEvents::STOREITEM_IAP_SALE},
                                                            {"id", "sale"},
                                                            {"start", now - 1000},
                                                            {"end", now + 3600000},
                                                            {"rewards", nlohmann::json::array()},
                                                            {"metadata", {{"storeID", product}}}}}));
    }

    CManualClock clock;
    CScopedClock scopedClock{clock};
    CPremiumItemsManager catalogue;
    CPlayerProfileV1 profile;
    CGameSystemPointers pointers{IBasePointers()};
    CVornixSpecialEvents events;
};
} // namespace

TEST_F(ShopClubCardTest, AMembersCardHasNoButtonNameIsDisabledAndShowsThePerksWithoutAPrice)
{
    profile.SetClubRoomMembership(true);
    std::unique_ptr<CShopCategoryDisplayItem> row(
        CShopCategoryDisplayItem::CreateClubEntry("keshvornix_clubroom", nullptr, &pointers));
    EXPECT_EQ(row->GetCategory(), nullptr);
    EXPECT_EQ(row->GetCardButton()->GetName(), "");
    EXPECT_TRUE(row->GetCardButton()->IsDisabled());
    const std::vector<std::string> texts = TextsUnder(*row);
    EXPECT_TRUE(Contains(texts, "CLUB MEMBER"));
    EXPECT_TRUE(Contains(texts, "x2 medallions from store & spin"));
    EXPECT_EQ(texts.size(), 6u);
    EXPECT_FALSE(Contains(texts, "9.99"));
}

TEST_F(ShopClubCardTest, ANonMembersCardSellsTheOfferAndDuringItsSaleTheSaleItemWithTheFullPriceStruckThrough)
{
    {
        std::unique_ptr<CShopCategoryDisplayItem> row(
            CShopCategoryDisplayItem::CreateClubEntry("keshvornix_clubroom", nullptr, &pointers));
        EXPECT_EQ(row->GetCardButton()->GetName(), "Buy_ClubRoomEntry");
        EXPECT_FALSE(row->GetCardButton()->IsDisabled());
        const std::vector<std::string> texts = TextsUnder(*row);
        EXPECT_TRUE(Contains(texts, "Club Access"));
        EXPECT_TRUE(Contains(texts, "9.99"));
        EXPECT_EQ(row->GetSaleSash(), nullptr);
    }
    SaleOn("ClubRoomEntrySale");
    std::unique_ptr<CShopCategoryDisplayItem> row(
        CShopCategoryDisplayItem::CreateClubEntry("keshvornix_clubroom", nullptr, &pointers));
    EXPECT_EQ(row->GetCardButton()->GetName(), "Buy_ClubRoomEntrySale");
    const std::vector<std::string> texts = TextsUnder(*row);
    EXPECT_TRUE(Contains(texts, "Club Access Sale"));
    EXPECT_TRUE(Contains(texts, "6.99"));
    EXPECT_TRUE(Contains(texts, "9.99")) << "the full price, struck through";
    EXPECT_NE(row->GetSaleSash(), nullptr);
}

TEST_F(ShopClubCardTest, ASaleEventWithoutAStoreIdDoesNotSwapAnOfferThatHasNoReplacement)
{
    catalogue.m_Items[0].m_OverridenByItem.clear();
    SaleOn("");
    std::unique_ptr<CShopCategoryDisplayItem> row(
        CShopCategoryDisplayItem::CreateClubEntry("keshvornix_clubroom", nullptr, &pointers));
    EXPECT_EQ(row->GetCardButton()->GetName(), "Buy_ClubRoomEntry");
}

TEST_F(ShopClubCardTest, AnUnknownProductIsAssertedAndStillBuildsACardNamedBuy)
{
    CCaptureLog log;
    std::unique_ptr<CShopCategoryDisplayItem> row(
        CShopCategoryDisplayItem::CreateClubEntry("no_such_product", nullptr, &pointers));
    EXPECT_TRUE(log.HasLineContaining("Invalid product id specified: no_such_product"));
    EXPECT_EQ(row->GetCardButton()->GetName(), "Buy_");
}
