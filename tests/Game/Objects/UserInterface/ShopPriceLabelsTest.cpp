// Price labels and reward amounts of the store's cards, and the tag tests that pick the cards.
#include "Game/Objects/UserInterface/ShopPriceLabels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Utilities/TagMask.h"

namespace
{
// An item sold through the platform store, priced by the store's record when it has one.
struct ShopPriceLabelsTest : ::testing::Test
{
    ShopPriceLabelsTest() { pointers.m_pStoreInterface = &store; }

    void Price(const std::string& price, const std::string& currency)
    {
        SProductInfo record("ClubRoomEntry", "keshvornix_clubroom", false, "", false, 99);
        record.m_sPrice = price;
        record.m_sCurrencyCode = currency;
        store.UpdateProductData({record});
    }

    SItemCostData Item() const
    {
        SItemCostData item;
        item.m_ProductID = "ClubRoomEntry";
        item.m_StoreProductID = "keshvornix_clubroom";
        item.m_Cost = "4.99";
        return item;
    }

    CStoreInterface store;
    CGameSystemPointers pointers{IBasePointers()};
};
} // namespace

TEST_F(ShopPriceLabelsTest, TheStoresPriceCarriesItsCurrencySymbolOnce)
{
    const struct
    {
        const char* price;
        const char* currency;
        const char* cost;
        const char* symbol;
    } rows[] = {
        {"0.99", "USD", "$0.99", "$"},    // a bare number gets the sign in front
        {"$0.99", "USD", "$0.99", "$"},   // already there: not doubled
        {"0,99 €", "EUR", "0,99 €", "€"}, // found inside the text, so kept as it stands
        {"0.79", "GBP", "£0.79", "£"},    {"1.49", "CAD", "$1.49", "$"},
        {"150 ¥", "JPY", "150 ¥", ""}, // a code outside the known ones: the text alone
        {"", "USD", "4.99", "$"},      // no price data yet: the catalogue's cost
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.price) + " " + row.currency);
        Price(row.price, row.currency);
        EXPECT_EQ(NShop::GetItemCost(Item(), &pointers), row.cost);
        EXPECT_EQ(NShop::GetItemCurrency(Item(), &pointers), row.symbol);
    }
}

TEST_F(ShopPriceLabelsTest, AnItemTheStoreDoesNotKnowShowsItsCatalogueCostWithoutASymbol)
{
    Price("0.99", "USD");
    SItemCostData decal;
    decal.m_ProductID = "DecalBoo";
    decal.m_StoreProductID = "DecalBoo";
    decal.m_Cost = "250";
    decal.m_CostType = "Medallions";
    EXPECT_EQ(NShop::GetItemCost(decal, &pointers), "250");
    EXPECT_EQ(NShop::GetItemCurrency(decal, &pointers), "");
    // Without a store at all, the same.
    EXPECT_EQ(NShop::GetItemCost(Item(), nullptr), "4.99");
    EXPECT_EQ(NShop::GetItemCurrency(Item(), nullptr), "");
}

TEST(ShopRewardValueDisplay, ABoostedRewardShowsTheBaseCrossedOutBelowAndAnEqualOneShowsOneAmount)
{
    const struct
    {
        uint64_t base, value;
        size_t displays;
    } rows[] = {{100, 150, 2}, {150, 150, 1}, {200, 150, 1}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.base) + " → " + std::to_string(row.value));
        std::unique_ptr<CBasePositionableObject> node(NShop::CreateRewardValueDisplay(
            CValueDisplay::VALUE_DISPLAY_MEDALLIONS, row.base, row.value, nullptr, false));
        std::vector<const CValueDisplay*> displays;
        for (const CBasePositionableObject& child : node->GetChildren())
        {
            if (auto* display = dynamic_cast<const CValueDisplay*>(&child))
                displays.push_back(display);
        }
        ASSERT_EQ(displays.size(), row.displays);
        EXPECT_EQ(displays[0]->GetValue(), static_cast<long long>(row.value));
        EXPECT_EQ(displays[0]->GetType(), CValueDisplay::VALUE_DISPLAY_MEDALLIONS);
        if (row.displays == 2)
        {
            EXPECT_EQ(displays[1]->GetValue(), static_cast<long long>(row.base));
            EXPECT_EQ(displays[1]->GetType(), CValueDisplay::VALUE_DISPLAY_PLAIN);
            EXPECT_EQ(displays[1]->GetXY(), CVec2(0.0f, -14.0f));
        }
        node->DeleteChildren();
    }
}

TEST(ShopRewardValueDisplay, AnAmountBeyondTheDisplaysRangeShowsTheLargestItCan)
{
    std::unique_ptr<CBasePositionableObject> node(
        NShop::CreateRewardValueDisplay(CValueDisplay::VALUE_DISPLAY_MEDALLIONS, 0, UINT64_MAX, nullptr, true));
    auto* display = dynamic_cast<const CValueDisplay*>(&node->GetChildren().front());
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetValue(), INT64_MAX);
    node->DeleteChildren();
}

TEST(TagMaskTest, TheFourTestsAndTheFilterOverTheirEdges)
{
    using namespace NTags;
    const uint64_t masks[] = {0, 1, 0x801, 0x40000, UINT64_MAX};
    for (uint64_t a : masks)
    {
        SCOPED_TRACE(a);
        // An empty filter mask passes every some-of, none-of and all-of test.
        EXPECT_TRUE(TagsIncludeSomeOf(a, 0));
        EXPECT_TRUE(TagsIncludeNoneOf(a, 0));
        EXPECT_TRUE(TagsIncludeAllOf(a, 0));
        EXPECT_TRUE(TagsMatch(a, a));
        if (a != 0)
        {
            EXPECT_FALSE(TagsIncludeSomeOf(0, a)) << "an item without tags shares no bit";
        }
    }
    EXPECT_TRUE(TagsMatch(0, 0));
    EXPECT_FALSE(TagsMatch(0x801, 0x800));
    EXPECT_TRUE(TagsIncludeAllOf(0x801, 0x800));
    EXPECT_FALSE(TagsIncludeAllOf(0x800, 0x801));
    EXPECT_TRUE(TagsIncludeSomeOf(0x800, 0x801));
    EXPECT_FALSE(TagsIncludeNoneOf(0x800, 0x801));
    EXPECT_TRUE(TagsIncludeNoneOf(0x10, 0x801));

    // The store's tiles: "Medallions" (MEDALLIONS, not PACK) and "Packs" (PACK, not CHAT).
    const SFilter medallions{0x8, 0x800, 0};
    EXPECT_TRUE(medallions.Matches(0x8 | 0x2));
    EXPECT_FALSE(medallions.Matches(0x8 | 0x800)) << "a pack of medallions shows under Packs";
    EXPECT_FALSE(medallions.Matches(0x10));
    const SFilter exact{0, 0, 0x810};
    EXPECT_TRUE(exact.Matches(0x810));
    EXPECT_FALSE(exact.Matches(0x811));
    EXPECT_TRUE(SFilter{}.Matches(0)) << "an empty filter takes everything";
    // The catalogue's tag names make the masks: ["PACK", "AD", "x", ""] gives 0x801.
    EXPECT_EQ(StoreTags::BitOf("PACK") | StoreTags::BitOf("AD") | StoreTags::BitOf("x") | StoreTags::BitOf(""), 0x801u);
}
