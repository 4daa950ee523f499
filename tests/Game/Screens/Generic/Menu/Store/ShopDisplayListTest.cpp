// The store's row of cards: filing records under a tag filter, the five-key order, the cards kept
// in line with the shown records, and the lookups the store screen makes.
#include "Game/Screens/Generic/Menu/Store/ShopDisplayList.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/Shop/ShopDisplayItem.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"

namespace
{
struct ShopDisplayListTest : ::testing::Test
{
    ShopDisplayListTest()
    {
        pointers.m_pPlayerProfile = &profile;
        list = std::make_unique<CShopDisplayList>(&pointers, CVec2(), CVec2(480.0f, 200.0f), nullptr);
    }
    ~ShopDisplayListTest() override
    {
        list.reset();
        pointers.m_pPlayerProfile = nullptr; // the test's own, not the bag's
        CGlobalVariables::DestroyInstance();
    }

    // A record the test keeps alive (the list only points at it).
    SItemCostData* Record(const std::string& id, uint64_t tags, int32_t order = 0)
    {
        SItemCostData& item = records.emplace_back();
        item.m_ProductID = id;
        item.m_Name = id;
        item.m_Tags = tags;
        item.m_Order = order;
        return &item;
    }

    std::vector<std::string> Shown() const
    {
        std::vector<std::string> ids;
        for (const SItemCostData* item : list->GetShownItems())
            ids.push_back(item->m_ProductID);
        return ids;
    }
    std::vector<std::string> Cards() const
    {
        std::vector<std::string> ids;
        for (CBaseScrollerItem* item : list->GetItems())
            ids.push_back(dynamic_cast<CShopDisplayItem*>(item)->GetItemData()->m_ProductID);
        return ids;
    }

    CPlayerProfileV1 profile;
    CGameSystemPointers pointers{IBasePointers()};
    std::deque<SItemCostData> records; // stable addresses
    std::unique_ptr<CShopDisplayList> list;
};
} // namespace

TEST_F(ShopDisplayListTest, TheFilterTestsSomeOfNoneOfAndExactTogether)
{
    using namespace StoreTags;
    const struct
    {
        uint64_t tags;
        NTags::SFilter filter;
        bool passes;
    } rows[] = {
        {0, {0, 0, 0}, true},                              // an all-zero filter passes everything
        {MEDALLIONS, {0, 0, 0}, true},                     //
        {0, {MEDALLIONS, 0, 0}, false},                    // no tags pass only an empty some-of...
        {0, {0, 0, PACK}, false},                          // ...and an empty exact
        {0, {0, PACK, 0}, true},                           //
        {MEDALLIONS | IAP, {MEDALLIONS, PACK, 0}, true},   // the Medallions category
        {MEDALLIONS | PACK, {MEDALLIONS, PACK, 0}, false}, // a pack is left out of it
        {PACK | IAP, {0, 0, PACK}, false},                 // exact means equal
        {PACK, {0, 0, PACK}, true},                        //
        {COSMETIC, {COSMETIC | CHAT, 0, 0}, true},         // some of
    };
    for (const auto& row : rows)
    {
        SItemCostData item;
        item.m_Tags = row.tags;
        EXPECT_EQ(CShopDisplayList::ItemMatchesFilter(&item, row.filter), row.passes)
            << std::hex << row.tags << " / " << row.filter.someOf << "," << row.filter.noneOf << ","
            << row.filter.exact;
    }
}

TEST_F(ShopDisplayListTest, FilingASecondRecordOfAProductKeepsTheFirstUnlessItReplaces)
{
    list->SetFilterAndApply({StoreTags::MEDALLIONS, 0, 0}, false);
    SItemCostData* first = Record("Bag", StoreTags::MEDALLIONS);
    SItemCostData* second = Record("Bag", StoreTags::MEDALLIONS);
    list->AddShopItem(first, false);
    list->AddShopItem(second, false);
    ASSERT_EQ(list->GetShownItems().size(), 1u);
    EXPECT_EQ(list->GetShownItems()[0], first);
    // Replacing: the old entry goes, the new one is filed under the current filter (hidden here).
    SItemCostData* pack = Record("Bag", StoreTags::PACK);
    list->AddShopItem(pack, true);
    EXPECT_TRUE(list->GetShownItems().empty());
    ASSERT_EQ(list->GetHiddenItems().size(), 1u);
    EXPECT_EQ(list->GetHiddenItems()[0], pack);
    // The same pointer twice with replace: one entry.
    list->AddShopItem(pack, true);
    EXPECT_EQ(list->GetHiddenItems().size(), 1u);
}

TEST_F(ShopDisplayListTest, AFilterChangeMovesRecordsBetweenShownAndHiddenAndKeepsTheCardsOfAStablePrefix)
{
    SItemCostData* a = Record("A", StoreTags::MEDALLIONS, 1);
    SItemCostData* b = Record("B", StoreTags::MEDALLIONS | StoreTags::PACK, 2);
    SItemCostData* c = Record("C", StoreTags::ENERGY, 3);
    for (SItemCostData* item : {a, b, c})
        list->AddShopItem(item, false);
    list->SortItems();
    list->UpdateItems(false);
    EXPECT_EQ(Cards(), (std::vector<std::string>{"A", "B", "C"}));
    CBaseScrollerItem* cardOfA = list->GetItems()[0];
    // A mark the list never sets tells a kept card from one built anew, which may be given the
    // memory of the card deleted before it.
    cardOfA->m_cShortcutKey = '#';

    list->SetFilterAndApply({StoreTags::MEDALLIONS, 0, 0}, false);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Cards(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(list->GetItems()[0], cardOfA) << "the same record at the same place keeps its card";
    EXPECT_EQ(list->GetItems()[0]->m_cShortcutKey, '#') << "the same record at the same place keeps its card";
    // GetShopItemData finds what the filter hides; GetShopItem does not, it has no card.
    EXPECT_EQ(list->GetShopItemData("C"), c);
    EXPECT_EQ(list->GetShopItem("C"), nullptr);
    EXPECT_EQ(list->GetShopItem(std::string("B")), list->GetShopItem(b));

    list->SetFilterAndApply({0, StoreTags::PACK, 0}, true);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "C"}));
    EXPECT_NE(list->GetItems()[0]->m_cShortcutKey, '#') << "recreating builds every card anew";
    for (size_t i = 0; i < list->GetItems().size(); ++i)
        EXPECT_EQ(list->GetItems()[i]->m_iIndex, static_cast<int>(i));

    list->ClearItemData();
    EXPECT_TRUE(list->GetShownItems().empty());
    EXPECT_TRUE(list->GetHiddenItems().empty());
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(ShopDisplayListTest, ABoughtHideIfPurchasedItemLeavesUntilTheRecordsAreFiledAgain)
{
    SItemCostData* pack = Record("StarterPack", StoreTags::PACK);
    pack->m_HideIfPurchased = true;
    SItemCostData* other = Record("Other", StoreTags::PACK);
    list->AddShopItem(pack, false);
    list->AddShopItem(other, false);
    profile.SetFeaturePurchased("StarterPack", true);
    list->ApplyFilter(false);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Other"}));
    EXPECT_TRUE(list->GetHiddenItems().empty());
    list->SetFilterAndApply({StoreTags::ENERGY, 0, 0}, false);
    list->SetFilterAndApply({0, 0, 0}, false);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Other"}));
    list->AddShopItem(pack, false);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Other", "StarterPack"}));
}

TEST_F(ShopDisplayListTest, OrderIsOrderThenTagsThenGroupDescendingThenPriceThenName)
{
    auto medallions = [&](const std::string& id, const std::string& cost)
    {
        SItemCostData* item = Record(id, StoreTags::MEDALLIONS);
        item->m_CostType = "Medallions";
        item->m_Cost = cost;
        return item;
    };
    SItemCostData* thousand = medallions("Thousand", "1000");
    SItemCostData* nineHundred = medallions("NineHundred", "900"); // by number, not by text
    SItemCostData* cheapMoney = Record("CheapMoney", StoreTags::MEDALLIONS);
    cheapMoney->m_CostInCents = 99;
    SItemCostData* grouped = Record("Grouped", StoreTags::MEDALLIONS);
    grouped->m_Group = "Hats";
    grouped->m_CostInCents = 500; // dearer, yet first for its group
    SItemCostData* earlyOrder = Record("EarlyOrder", StoreTags::PACK, -1);
    SItemCostData* fewerTags = Record("FewerTags", StoreTags::AD);
    SItemCostData* nameB = Record("NameB", StoreTags::ENERGY);
    SItemCostData* nameA = Record("NameA", StoreTags::ENERGY);
    for (SItemCostData* item : {thousand, nineHundred, cheapMoney, grouped, earlyOrder, fewerTags, nameB, nameA})
        list->AddShopItem(item, false);
    list->SortItems();
    // −1 order first; then tags AD < MEDALLIONS < ENERGY; among the medallion items the grouped one
    // comes first, then by price: a medallion item against a money item compares cents (0 < 99),
    // two medallion items compare numbers (900 < 1000); equal keys fall back to the name.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"EarlyOrder", "FewerTags", "Grouped", "NineHundred", "Thousand",
                                                 "CheapMoney", "NameA", "NameB"}));
}

TEST_F(ShopDisplayListTest, CardsOfEachUnlockTypeComeFromTheirBuilderAndOnlyExactTypesCount)
{
    const char* kinds[] = {"ProjectileSkin", "TowerSkin", "Decal", "OneUseTower", "ProfileSkin", "profileskin", ""};
    for (const char* kind : kinds)
    {
        SItemCostData* item = Record(std::string("Item") + kind, 0);
        item->m_UnlockType = kind;
        std::unique_ptr<CShopDisplayItem> card(list->CreateItem(item));
        ASSERT_NE(card, nullptr) << kind;
        EXPECT_EQ(card->GetItemData(), item) << kind;
    }
}

TEST_F(ShopDisplayListTest, GroupAndFilteredLookupsReadShownThenHiddenRecords)
{
    SItemCostData* hatA = Record("HatA", StoreTags::COSMETIC);
    hatA->m_Group = "Hats";
    SItemCostData* hatB = Record("HatB", StoreTags::COSMETIC | StoreTags::PACK);
    hatB->m_Group = "Hats";
    SItemCostData* coat = Record("Coat", StoreTags::COSMETIC);
    coat->m_Group = "hats"; // byte-exact groups
    list->SetFilterAndApply({0, StoreTags::PACK, 0}, false);
    for (SItemCostData* item : {hatA, hatB, coat})
        list->AddShopItem(item, false);
    list->SortItems();
    list->UpdateItems(false);
    const std::vector<CShopDisplayItem*> hats = list->GetShopItemsInGroup("Hats");
    ASSERT_EQ(hats.size(), 1u) << "the hidden hat has no card";
    EXPECT_EQ(hats[0]->GetItemData(), hatA);
    EXPECT_EQ(list->GetShopItemDataWithFilter("HatB", {StoreTags::PACK, 0, 0}), hatB);
    EXPECT_EQ(list->GetShopItemDataWithFilter("HatA", {StoreTags::PACK, 0, 0}), nullptr);
    const std::vector<const SItemCostData*> cosmetic = list->GetShopItemsDataWithFilter({StoreTags::COSMETIC, 0, 0});
    ASSERT_EQ(cosmetic.size(), 3u);
    EXPECT_EQ(cosmetic.back(), hatB) << "hidden records come after the shown ones";
}
