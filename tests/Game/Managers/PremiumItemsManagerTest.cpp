#include "Game/Managers/PremiumItemsManager.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Data/Kesh5ProductList.h"
#include "BuildInfo.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/TestPrograms.h"
#include "tests/Support/ScopedClock.h"

using nlohmann::json;

namespace
{
const json kMoneyValues =
    json::array({{{"Currency", "Default"}, {"Price", "4.99"}}, {{"Currency", "GBP"}, {"Price", "3.99"}}});

// A record the store knows, as the platform fills it in.
SProductInfo PricedRecord(const std::string& platformId, const std::string& currency, const std::string& price)
{
    SProductInfo record(platformId, platformId, true, price, false, 0);
    record.m_sCurrencyCode = currency;
    return record;
}

class PremiumItemsManagerTest : public ::testing::Test
{
protected:
    PremiumItemsManagerTest() { world.pointers->m_pStoreInterface = &store; }

    // A fresh catalogue over the file holding these items, loaded with the store as it is.
    std::unique_ptr<CPremiumItemsManager> Load(const json& items) { return LoadFile(json{{"Items", items}}.dump()); }
    std::unique_ptr<CPremiumItemsManager> LoadFile(const std::string& text)
    {
        world.Write(CPremiumItemsManager::kFileName, text);
        auto catalogue = std::make_unique<CPremiumItemsManager>();
        catalogue->m_pPointers = world.pointers.get();
        CCaptureLog log;
        catalogue->Load();
        logged = log.lines;
        return catalogue;
    }

    // The store's records of the id.
    std::vector<SProductInfo> RecordsOf(const std::string& id) const
    {
        std::vector<SProductInfo> found;
        std::copy_if(store.GetProducts().begin(), store.GetProducts().end(), std::back_inserter(found),
                     [&](const SProductInfo& record) { return record.m_sProductId == id; });
        return found;
    }

    bool Logged(const std::string& text) const
    {
        return std::any_of(logged.begin(), logged.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    bool LoggedLineEndingWith(const std::string& text) const
    {
        return std::any_of(logged.begin(), logged.end(), [&](const std::string& line) { return line.ends_with(text); });
    }

    CDefinitionWorld world;
    CStoreInterface store;
    std::vector<std::string> logged; // by the last load
};
} // namespace

// --- Loading ---

TEST_F(PremiumItemsManagerTest, DescriptionsTakeThePriceInTheStoresCurrencyTheSymbolAndTheCost)
{
    struct SCase
    {
        const char* what;
        json item;            // read as "BagMedallions"
        const char* currency; // the store's currency for the product; null: the store has no record
        const char* price;
        const char* description;
    };
    const SCase cases[] = {
        {"local price and symbol",
         {{"Description", "%s|%s|%s"}, {"Cost", "4.99"}, {"Value", kMoneyValues}},
         "GBP",
         "3.99",
         "3.99|£|4.99"},
        {"cost already carries the symbol",
         {{"Description", "%s|%s|%s"}, {"Cost", "$4.99"}, {"Value", kMoneyValues}},
         "USD",
         "4.99",
         "4.99||$4.99"},
        {"alternative description: symbol and cost",
         {{"Alt_Description", "%s|%s"}, {"Cost", "4.99"}, {"Value", kMoneyValues}},
         "GBP",
         "3.99",
         "£|4.99"},
        {"the description wins over the alternative",
         {{"Description", "%s"}, {"Alt_Description", "alt"}, {"Cost", "4.99"}, {"Value", kMoneyValues}},
         nullptr,
         "4.99",
         "4.99"},
        {"no store record: the default price, no symbol",
         {{"Description", "%s|%s|%s"}, {"Cost", "4.99"}, {"Value", kMoneyValues}},
         nullptr,
         "4.99",
         "4.99||4.99"},
        {"a currency outside the table: no symbol",
         {{"Description", "%s|%s|%s"}, {"Cost", "4.99"}, {"Value", kMoneyValues}},
         "SEK",
         "4.99",
         "4.99||4.99"},
        {"no Value list: kept as written", {{"Description", "%s|%s|%s"}, {"Cost", "4.99"}}, "GBP", "", "%s|%s|%s"},
        {"no default price",
         {{"Description", "[%s]"}, {"Value", json::array({{{"Currency", "EUR"}, {"Price", "4.49"}}})}},
         nullptr,
         "",
         "[]"},
        {"a repeated currency keeps its last price",
         {{"Description", "%s"},
          {"Value",
           json::array({{{"Currency", "Default"}, {"Price", "1"}}, {{"Currency", "Default"}, {"Price", "2"}}})}},
         nullptr,
         "2",
         "2"},
        {"a literal percent sign",
         {{"Description", "100%% %s"}, {"Value", kMoneyValues}},
         nullptr,
         "4.99",
         "100% 4.99"},
    };
    for (const SCase& c : cases)
    {
        store.UpdateProductData({PricedRecord("unrelated", "", "")});
        if (c.currency != nullptr)
            store.UpdateProductData({PricedRecord("keshvornix_bagmedallions", c.currency, "")});
        json item = c.item;
        item["ProductID"] = "BagMedallions";
        const auto catalogue = Load(json::array({item}));
        ASSERT_FALSE(catalogue->m_Items.empty()) << c.what;
        EXPECT_EQ(catalogue->m_Items[0].m_Price, c.price) << c.what;
        EXPECT_EQ(catalogue->m_Items[0].m_Description, c.description) << c.what;
        EXPECT_FALSE(Logged("description")) << c.what;
    }
}

TEST_F(PremiumItemsManagerTest, DescriptionsAskingForMoreThanTheirTextsAreLoggedAndKeptAsWritten)
{
    // The description is a format from a file: anything but the texts it is given is refused.
    const char* formats[] = {"%s %s %s %s", "%d medallions", "%n", "%x", "50%", "%1$s"};
    for (const char* format : formats)
    {
        const auto catalogue =
            Load(json::array({{{"ProductID", "BagMedallions"}, {"Description", format}, {"Value", kMoneyValues}}}));
        ASSERT_FALSE(catalogue->m_Items.empty()) << format;
        EXPECT_EQ(catalogue->m_Items[0].m_Description, format);
        EXPECT_TRUE(Logged("Store item BagMedallions: the description")) << format;
    }
    const auto alternative =
        Load(json::array({{{"ProductID", "BagMedallions"}, {"Alt_Description", "%s %s %s"}, {"Value", kMoneyValues}}}));
    EXPECT_EQ(alternative->m_Items[0].m_Description, "%s %s %s");
    EXPECT_TRUE(Logged("takes at most 2 texts"));
}

TEST_F(PremiumItemsManagerTest, ItemsReadEveryKeyAndKeepTheirDefaults)
{
    const auto catalogue = Load(json::array({
        {{"ProductID", "BagMedallions"},
         {"Name", "Bag"},
         {"Tagline", "Most bought"},
         {"Icon", "bag_icon"},
         {"Cost", "4.99"},
         {"CostInCents", 499},
         {"UpgradeableValue", 3},
         {"Receive", "600"},
         {"CostType", "Medallions"},
         {"UnlockType", "OneUseTower"},
         {"TowerType", "TackTower"},
         {"PurchaseType", "Ad"},
         {"PurchaseLimit", 2},
         {"IsLimitedEdition", true},
         {"CheckSKUForEnable", true},
         {"TimeLimit", 7},
         {"BattleScore", 120},
         {"HideIfPurchased", true},
         {"RequireGuild", true},
         {"OverridenByItem", "BagMedallionsSale"},
         {"ShowInShop", false},
         {"Order", 40},
         {"DescriptionOffsetY", 2.5},
         {"SubName", "not the catalogue's"}},
        {{"ProductID", "OneUseTackTower"}},
    }));
    ASSERT_GT(catalogue->m_Items.size(), 2u);
    const SItemCostData& read = catalogue->m_Items[0];
    EXPECT_EQ(read.m_Name, "Bag");
    EXPECT_EQ(read.m_Tagline, "Most bought");
    EXPECT_EQ(read.m_Icon, "bag_icon");
    EXPECT_EQ(read.m_Cost, "4.99");
    EXPECT_EQ(read.m_CostInCents, 499);
    EXPECT_EQ(read.m_UpgradeableValue, 3);
    EXPECT_EQ(read.m_Receive, "600");
    EXPECT_EQ(read.m_CostType, "Medallions");
    EXPECT_EQ(read.m_UnlockType, "OneUseTower");
    EXPECT_EQ(read.m_TowerType, "TackTower");
    EXPECT_EQ(read.m_ProductID, "BagMedallions");
    EXPECT_EQ(read.m_StoreProductID, "keshvornix_bagmedallions");
    EXPECT_EQ(read.m_PurchaseType, "Ad");
    EXPECT_EQ(read.m_PurchaseLimit, 2);
    EXPECT_TRUE(read.m_IsLimitedEdition);
    EXPECT_TRUE(read.m_CheckSKUForEnable);
    EXPECT_EQ(read.m_TimeLimit, 7);
    EXPECT_EQ(read.m_BattleScore, 120);
    EXPECT_TRUE(read.m_HideIfPurchased);
    EXPECT_TRUE(read.m_RequireGuild);
    EXPECT_EQ(read.m_OverridenByItem, "BagMedallionsSale");
    EXPECT_FALSE(read.m_ShowInShop);
    EXPECT_EQ(read.m_Order, 40);
    EXPECT_FLOAT_EQ(read.m_DescriptionOffsetY, 2.5f);

    // An item of a medallion price has no platform product: its store id is its own id.
    const SItemCostData& plain = catalogue->m_Items[1];
    EXPECT_EQ(plain.m_StoreProductID, "OneUseTackTower");
    EXPECT_EQ(plain.m_PurchaseLimit, -1);
    EXPECT_TRUE(plain.m_ShowInShop);
    EXPECT_EQ(plain.m_UpgradeableValue, -1);
    EXPECT_EQ(plain.m_CostInCents, 0);
    EXPECT_EQ(plain.m_Tags, 0u);
}

TEST_F(PremiumItemsManagerTest, ProfilePurchaseIdIsTheFilesElseTheDiscountedItemElseTheProductId)
{
    struct SCase
    {
        json item;
        const char* profilePurchaseId;
    };
    const SCase cases[] = {
        {{{"ProductID", "BagMedallionsSale"}, {"SaleForOriginalItem", "BagMedallions"}}, "BagMedallions"},
        {{{"ProductID", "BagMedallionsSale"}, {"SaleForOriginalItem", "BagMedallions"}, {"ProfilePurchaseID", "Own"}},
         "Own"},
        {{{"ProductID", "MechanicalTackTower"}, {"ProfilePurchaseID", "GildedTackTower"}}, "GildedTackTower"},
        {{{"ProductID", "BagMedallions"}}, "BagMedallions"},
        {{{"ProductID", "BagMedallions"}, {"ProfilePurchaseID", ""}}, ""},
    };
    for (const SCase& c : cases)
    {
        const auto catalogue = Load(json::array({c.item}));
        EXPECT_EQ(catalogue->m_Items[0].m_ProfilePurchaseID, c.profilePurchaseId) << c.item.dump();
    }
}

TEST_F(PremiumItemsManagerTest, TagsAreTheBitsOfTheNamesInTheTableOnly)
{
    struct SCase
    {
        std::vector<std::string> tags;
        uint64_t mask;
    };
    const SCase cases[] = {
        {{"PACK", "AD", "NOT_A_TAG", ""}, 0x801},
        {{"IAP", "CLUB", "MEDALLIONS"}, 0xE},
        {{"ALL"}, 0x40000},
        {{"POWERS", "DECAL", "COSMETIC"}, 0x29000},
        {{"pack"}, 0},
        {{}, 0},
    };
    for (const SCase& c : cases)
    {
        const auto catalogue = Load(json::array({{{"ProductID", "BagMedallions"}, {"Tags", c.tags}}}));
        EXPECT_EQ(catalogue->m_Items[0].m_Tags, c.mask) << json(c.tags).dump();
    }
    EXPECT_STREQ(StoreTags::Strings[0], "");
    EXPECT_STREQ(StoreTags::Strings[19], "ALL");
}

TEST_F(PremiumItemsManagerTest, ReservedItemsAreDroppedAndTheProductTableRowWithoutAnItemIsLogged)
{
    const auto catalogue = Load(json::array({
        {{"ProductID", "FreeEnergy"}},
        {{"ProductID", "FreeMedallions"}},
        {{"ProductID", "FreeMedallionsOffer"}},
        {{"ProductID", "ClubStarterPackMobile"}},
        {{"ProductID", "BagMedallions"}, {"Cost", "4.99"}, {"CostInCents", 499}},
    }));
    for (const char* dropped : {"FreeEnergy", "FreeMedallions", "FreeMedallionsOffer", "ClubStarterPackMobile"})
        EXPECT_FALSE(catalogue->HasItemCostDataByProductId(dropped)) << dropped;
    EXPECT_EQ(catalogue->m_Items[0].m_ProductID, "BagMedallions");
    EXPECT_TRUE(LoggedLineEndingWith("Missing IAP from cost list: keshvornix_clubstarterpack"));
    EXPECT_TRUE(LoggedLineEndingWith("Missing IAP from cost list: keshvornix_smallenergy"));
    EXPECT_FALSE(LoggedLineEndingWith("Missing IAP from cost list: keshvornix_bagmedallions"));
    EXPECT_FALSE(Logged("Failed to parse"));

    // The store's record of the priced product: its platform id, table flag, price and cents.
    const std::vector<SProductInfo> bag = RecordsOf("keshvornix_bagmedallions");
    ASSERT_EQ(bag.size(), 1u);
    EXPECT_EQ(bag[0].m_sGenericId, "keshvornix_bagmedallions");
    EXPECT_TRUE(bag[0].m_bConsumable);
    EXPECT_EQ(bag[0].m_sPrice, "4.99");
    EXPECT_EQ(bag[0].m_sDefaultPrice, "4.99");
    EXPECT_FALSE(bag[0].m_bSecondFlag);
    EXPECT_EQ(bag[0].m_iPriceInCents, 499);
    EXPECT_TRUE(RecordsOf("keshvornix_smallenergy").empty());
}

TEST_F(PremiumItemsManagerTest, TowerUnlocksTheFileDoesNotListGetDefaultItemsAtTheEnd)
{
    const auto catalogue = Load(json::array({
        {{"ProductID", "FullTowerUnlockCostDefault"}, {"CostInCents", 499}},
        {{"ProductID", "PartTowerUnlockCostDefault"}, {"CostInCents", 299}},
        {{"ProductID", "keshvornix_ZiriroRive_full"}, {"Cost", "9.99"}, {"CostInCents", 999}},
    }));
    std::set<std::string> unlockIds;
    for (const STowerUnlock& unlock : tower_unlocks)
    {
        for (int column = 0; column < 2; ++column)
        {
            if (unlock.productIds[column][0] != '\0')
                unlockIds.insert(unlock.productIds[column]);
        }
    }
    // Every unlock id once: the listed one stays where the file put it.
    ASSERT_EQ(catalogue->m_Items.size(), 3 + unlockIds.size() - 1);
    for (size_t i = 3; i < catalogue->m_Items.size(); ++i)
    {
        const SItemCostData& item = catalogue->m_Items[i];
        EXPECT_TRUE(unlockIds.count(item.m_ProductID)) << item.m_ProductID;
        EXPECT_NE(item.m_ProductID, "keshvornix_ZiriroRive_full");
        EXPECT_EQ(item.m_StoreProductID, "");
        EXPECT_EQ(item.m_ProfilePurchaseID, "");
        EXPECT_EQ(item.m_Cost, "");
    }

    struct SCase
    {
        const char* id;
        int32_t cents;
        const char* price;
    };
    const SCase cases[] = {
        {"keshvornix_ZiriroRive_full", 999, "9.99"}, {"keshvornix_ZiriroRive_3_4", 299, ""},
        {"keshvornix_Quibchipper_full", 499, ""},    {"keshvornix_BoomerangThrower_fuller", 499, ""},
        {"keshvornix_BombTower_3_4", 299, ""},       {"keshvornix_TackTower_3_4", 299, ""},
        {"keshvornix_COBRA_full", 499, ""},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(catalogue->GetItemCostDataByProductId(c.id, false).m_CostInCents, c.cents) << c.id;
        // One record each, even for the tower whose two unlock ids are one.
        const std::vector<SProductInfo> records = RecordsOf(c.id);
        ASSERT_EQ(records.size(), 1u) << c.id;
        EXPECT_FALSE(records[0].m_bConsumable) << c.id;
        EXPECT_EQ(records[0].m_iPriceInCents, c.cents) << c.id;
        EXPECT_EQ(records[0].m_sPrice, c.price) << c.id;
    }
    EXPECT_TRUE(RecordsOf("keshvornix_cobra_sale").empty());
}

TEST_F(PremiumItemsManagerTest, TowerUnlocksAreFreeWithoutTheDefaultItems)
{
    const auto catalogue = Load(json::array());
    EXPECT_EQ(catalogue->GetItemCostDataByProductId("keshvornix_IceTower_full", false).m_CostInCents, 0);
    EXPECT_EQ(catalogue->GetItemCostDataByProductId("keshvornix_IceTower_3_4", false).m_CostInCents, 0);
}

TEST_F(PremiumItemsManagerTest, MalformedFilesKeepTheItemsReadBeforeAndStillHandTheStoreItsProducts)
{
    struct SCase
    {
        const char* what;
        std::string text;
        size_t itemsKept; // from the file
    };
    const std::string good = R"({"ProductID":"BagMedallions","CostInCents":499})";
    const SCase cases[] = {
        {"no Items", R"({"Things":[]})", 0},
        {"Items of another type", R"({"Items":{}})", 0},
        {"not JSON", "{\"Items\": [", 0},
        {"an integer as text", "{\"Items\":[" + good + R"(,{"ProductID":"HandfulMedallions","CostInCents":"1"}]})", 1},
        {"a text as a number", "{\"Items\":[" + good + R"(,{"ProductID":5}]})", 1},
        {"a price without its currency", "{\"Items\":[" + good + R"(,{"Value":[{"Price":"1"}]}]})", 1},
        {"a currency without its price", "{\"Items\":[" + good + R"(,{"Value":[{"Currency":"GBP"}]}]})", 1},
        {"a tag that is no text", "{\"Items\":[" + good + R"(,{"Tags":[1]}]})", 1},
        {"a flag as text", "{\"Items\":[" + good + R"(,{"ShowInShop":"yes"}]})", 1},
        {"a real as an integer", "{\"Items\":[" + good + R"(,{"Order":1.5}]})", 1},
        {"an item that is no object", "{\"Items\":[" + good + R"(,"BagMedallions"]})", 1},
    };
    for (const SCase& c : cases)
    {
        const auto catalogue = LoadFile(c.text);
        EXPECT_TRUE(Logged("Failed to parse store data: ")) << c.what;
        // The tower-unlock defaults added after the file have no store product id.
        const size_t fromFile = static_cast<size_t>(std::count_if(catalogue->m_Items.begin(), catalogue->m_Items.end(),
                                                                  [](const SItemCostData& item)
                                                                  { return !item.m_StoreProductID.empty(); }));
        EXPECT_EQ(fromFile, c.itemsKept) << c.what;
        EXPECT_EQ(catalogue->HasItemCostDataByProductId("keshvornix_bagmedallions"), c.itemsKept == 1) << c.what;
        // The tower unlocks are still sold.
        EXPECT_EQ(RecordsOf("keshvornix_IceTower_full").size(), 1u) << c.what;
    }
}

TEST_F(PremiumItemsManagerTest, AMissingFileIsLoggedAndOnlyTheTowerUnlocksAreSold)
{
    auto catalogue = std::make_unique<CPremiumItemsManager>();
    catalogue->m_pPointers = world.pointers.get();
    CCaptureLog log;
    catalogue->Load();
    EXPECT_TRUE(log.HasLineContaining("Failed to parse store data: "));
    EXPECT_EQ(RecordsOf("keshvornix_bagmedallions").size(), 0u);
    EXPECT_EQ(RecordsOf("keshvornix_MortarTower_3_4").size(), 1u);
}

// --- Lookups ---

TEST_F(PremiumItemsManagerTest, LookupsTakeEitherIdAndTheFirstItemInCatalogueOrder)
{
    const auto catalogue = Load(json::array({
        {{"ProductID", "BagMedallions"}, {"Name", "first"}},
        {{"ProductID", "keshvornix_bagmedallions"}, {"Name", "second"}},
        {{"ProductID", "OneUseTackTower"}, {"Name", "medallions"}},
    }));
    const char* ids[] = {"BagMedallions", "keshvornix_bagmedallions", "OneUseTackTower"};
    for (const char* id : ids)
        EXPECT_TRUE(catalogue->HasItemCostDataByProductId(id)) << id;
    EXPECT_FALSE(catalogue->HasItemCostDataByProductId(""));
    EXPECT_FALSE(catalogue->HasItemCostDataByProductId("bagmedallions"));
    EXPECT_EQ(catalogue->GetItemCostDataByProductId("BagMedallions", false).m_Name, "first");
    EXPECT_EQ(catalogue->GetItemCostDataByProductId("keshvornix_bagmedallions", false).m_Name, "first");
    EXPECT_EQ(catalogue->GetItemCostDataByProductId("OneUseTackTower", true).m_Name, "medallions");
}

TEST_F(PremiumItemsManagerTest, UnknownIdsAssertAndGiveACopyOfTheInvalidItem)
{
    const auto catalogue = Load(json::array({{{"ProductID", "BagMedallions"}}}));
    for (const char* id : {"", "NoSuchItem"})
    {
        CCaptureLog log;
        const SItemCostData copy = catalogue->GetItemCostDataByProductId(id, false);
        EXPECT_TRUE(log.HasLineContaining(std::string("Invalid product id specified: ") + id)) << id;
        EXPECT_EQ(copy.m_ProductID, "");
        EXPECT_EQ(copy.m_PurchaseLimit, -1);
        EXPECT_TRUE(copy.m_ShowInShop);
        // A copy is a record of its own; only the invalid item itself is invalid.
        EXPECT_TRUE(CPremiumItemsManager::ItemCostDataIsValid(copy));
    }
    EXPECT_FALSE(CPremiumItemsManager::ItemCostDataIsValid(CPremiumItemsManager::invalid_item));
    CCaptureLog log;
    EXPECT_EQ(catalogue->GetItemCostDataByProductId("BagMedallions", true).m_ProductID, "BagMedallions");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(PremiumItemsManagerTest, ModifyItemDataAppliesTheStoresPriceAndTheOverridesToACopy)
{
    const auto catalogue = Load(json::array({
        {{"ProductID", "BagMedallions"}, {"Cost", "4.99"}, {"Receive", "600"}, {"Order", 3}},
        {{"ProductID", "HandfulMedallions"}, {"Cost", "1.99"}},
        {{"ProductID", "ChestMedallions"}, {"Cost", "40"}, {"CostType", "Medallions"}, {"Receive", "20"}},
        {{"ProductID", "VaultMedallions"}, {"Cost", "40"}, {"CostType", "Medallions"}, {"Order", 9}},
    }));
    catalogue->m_PriorityOverride = {{"BagMedallions", 1}, {"VaultMedallions", 2}};
    catalogue->m_ShopSettings["ChestMedallions"] = ShopSetting{35, 25};

    // The store knows nothing yet: every item as it is, overrides and all.
    store.UpdateProductData({PricedRecord("unrelated", "", "")});
    for (const SItemCostData& item : catalogue->m_Items)
    {
        const SItemCostData modified = catalogue->ModifyItemData(item);
        EXPECT_EQ(modified.m_Cost, item.m_Cost) << item.m_ProductID;
        EXPECT_EQ(modified.m_Receive, item.m_Receive) << item.m_ProductID;
        EXPECT_EQ(modified.m_Order, item.m_Order) << item.m_ProductID;
    }

    // The store prices them.
    store.UpdateProductData({PricedRecord("keshvornix_bagmedallions", "GBP", "£3.99"),
                             PricedRecord("keshvornix_handfulmedallions", "GBP", ""),
                             PricedRecord("keshvornix_chestmedallions", "GBP", "£9.99"),
                             PricedRecord("keshvornix_vaultmedallions", "GBP", "£19.99")});
    const SItemCostData bag = catalogue->GetItemCostDataByProductId("BagMedallions", true);
    EXPECT_EQ(bag.m_Cost, "£3.99");
    EXPECT_EQ(bag.m_Receive, "600");
    EXPECT_EQ(bag.m_Order, 1);
    EXPECT_EQ(catalogue->GetItemCostDataByProductId("HandfulMedallions", true).m_Cost, "1.99");
    const SItemCostData chest = catalogue->GetItemCostDataByProductId("keshvornix_chestmedallions", true);
    EXPECT_EQ(chest.m_Cost, "35");
    EXPECT_EQ(chest.m_Receive, "25");
    const SItemCostData vault = catalogue->GetItemCostDataByProductId("VaultMedallions", true);
    EXPECT_EQ(vault.m_Cost, "40");
    EXPECT_EQ(vault.m_Receive, "");
    EXPECT_EQ(vault.m_Order, 2);

    // The catalogue's own records never change.
    EXPECT_EQ(catalogue->GetItemCostDataByProductId("BagMedallions", false).m_Cost, "4.99");
    EXPECT_EQ(catalogue->GetItemCostDataByProductId("BagMedallions", false).m_Order, 3);
    EXPECT_EQ(catalogue->m_Items[2].m_Cost, "40");
}

TEST_F(PremiumItemsManagerTest, ACountThatIsNoNumberIsLoggedAndKept)
{
    const auto catalogue = Load(json::array(
        {{{"ProductID", "ChestMedallions"}, {"Cost", "forty"}, {"CostType", "Medallions"}, {"Receive", "-3"}}}));
    catalogue->m_ShopSettings["ChestMedallions"] = ShopSetting{35, 25};
    store.UpdateProductData({PricedRecord("keshvornix_chestmedallions", "GBP", "£9.99")});
    CCaptureLog log;
    const SItemCostData chest = catalogue->GetItemCostDataByProductId("ChestMedallions", true);
    EXPECT_EQ(chest.m_Cost, "forty");
    EXPECT_EQ(chest.m_Receive, "-3");
    EXPECT_TRUE(log.HasLineContaining("\"forty\" is not a count"));
    EXPECT_TRUE(log.HasLineContaining("\"-3\" is not a count"));
}

TEST_F(PremiumItemsManagerTest, ShopSettingsAndCurrencyAnswerFromTheirTables)
{
    const auto catalogue = Load(json::array({{{"ProductID", "BagMedallions"}}}));
    EXPECT_EQ(catalogue->get_cost("ChestMedallions", 40), 40u);
    EXPECT_EQ(catalogue->get_receive("ChestMedallions", 20), 20u);
    catalogue->m_ShopSettings["ChestMedallions"] = ShopSetting{35, 0};
    EXPECT_EQ(catalogue->get_cost("ChestMedallions", 40), 35u);
    EXPECT_EQ(catalogue->get_receive("ChestMedallions", 20), 0u);
    EXPECT_EQ(catalogue->get_cost("chestmedallions", 40), 40u);

    EXPECT_EQ(catalogue->GetCurrencyString("keshvornix_bagmedallions"), "");
    store.UpdateProductData({PricedRecord("keshvornix_bagmedallions", "EUR", "")});
    EXPECT_EQ(catalogue->GetCurrencyString("keshvornix_bagmedallions"), "€");
    EXPECT_EQ(catalogue->GetCurrencyString("keshvornix_chestmedallions"), "");
}

// --- The store block ---

TEST_F(PremiumItemsManagerTest, TheStoreBlockFillsTheListsAndIsDigested)
{
    CPremiumItemsManager catalogue;
    CCaptureLog log;
    const json block = {
        {"limitedTimeItems", {"CobraSale", "BagMedallionsSale"}},
        {"disabledItems", {"CleanSlate"}},
        {"priorityOverride",
         json::array({{{"product", "A"}, {"order", 5}}, {{"product", "A"}, {"order", 2}}, {{"product", "B"}}})},
        {"landingItems", json::array({{{"category", "BuyMoreMedallions"}, {"products", {"BagMedallions"}}},
                                      {{"category", "Category_club_access"}},
                                      {{"category", "BuyMoreMedallions"}, {"products", {"ChestMedallions"}}}})},
        {"xp_mult_additional_purchase_mult", 1.5},
        {"review_mode", true},
        {"starterPackEventBanner", "not the catalogue's"},
    };
    catalogue.UpdateFromSKUData(block);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(catalogue.m_LimitedTimeItems, (std::vector<std::string>{"CobraSale", "BagMedallionsSale"}));
    EXPECT_TRUE(catalogue.IsItemDisabled("CleanSlate"));
    EXPECT_FALSE(catalogue.IsItemDisabled("cleanslate"));
    EXPECT_TRUE(catalogue.IsSKUEnabledPurchaseAvailable("CobraSale"));
    EXPECT_FALSE(catalogue.IsSKUEnabledPurchaseAvailable("CobraTower"));
    EXPECT_EQ(catalogue.m_PriorityOverride, (std::map<std::string, int>{{"A", 2}}));
    EXPECT_EQ(catalogue.GetLandingItems("BuyMoreMedallions"),
              (std::vector<std::string>{"BagMedallions", "ChestMedallions"}));
    EXPECT_TRUE(catalogue.GetLandingItems("Category_club_access").empty());
    EXPECT_EQ(catalogue.m_LandingItems.count("Category_club_access"), 0u);
    EXPECT_FLOAT_EQ(catalogue.m_XpMultAdditionalPurchaseMult, 1.5f);
    EXPECT_TRUE(catalogue.m_ReviewMode);
    EXPECT_EQ(catalogue.m_SKUDataHash.size(), 32u);

    // The digest is MD5 of the compact text.
    CPremiumItemsManager empty;
    empty.UpdateFromSKUData(json::object());
    EXPECT_EQ(empty.m_SKUDataHash, "99914b932bd37a50b983c5e7c90ae93b");

    // The canonical text: reals with 17 significant digits, texts as ASCII escapes, so every
    // client that reads the same block computes the same digest.
    CPremiumItemsManager pinned;
    pinned.UpdateFromSKUData({{"xp_mult_additional_purchase_mult", 1.5}, {"n", "\u00e9"}});
    // MD5 of {"n":"\u00e9","xp_mult_additional_purchase_mult":1.5000000000000000}
    EXPECT_EQ(pinned.m_SKUDataHash, "e4fdde27518bb9c93998af80328b73fb");
}

TEST_F(PremiumItemsManagerTest, TheSameBlockIsAppliedOnceAndAChangedOneEmptiesTheLists)
{
    CPremiumItemsManager catalogue;
    const json block = {{"limitedTimeItems", {"CobraSale"}},
                        {"disabledItems", {"CleanSlate"}},
                        {"priorityOverride", json::array({{{"product", "A"}, {"order", 5}}})},
                        {"landingItems", json::array({{{"category", "C"}, {"products", {"P"}}}})},
                        {"review_mode", false}};
    catalogue.UpdateFromSKUData(block);
    // Delivered again: nothing is read, so what changed since stays.
    catalogue.m_DisabledItems.push_back("Extra");
    catalogue.UpdateFromSKUData(block);
    EXPECT_EQ(catalogue.m_DisabledItems, (std::vector<std::string>{"CleanSlate", "Extra"}));

    // Only "review_mode" changes: both lists empty; the tables and the multiplier stay.
    json changed = {{"review_mode", true}};
    catalogue.UpdateFromSKUData(changed);
    EXPECT_TRUE(catalogue.m_LimitedTimeItems.empty());
    EXPECT_TRUE(catalogue.m_DisabledItems.empty());
    EXPECT_EQ(catalogue.m_PriorityOverride.at("A"), 5);
    EXPECT_EQ(catalogue.GetLandingItems("C"), std::vector<std::string>{"P"});
    EXPECT_FLOAT_EQ(catalogue.m_XpMultAdditionalPurchaseMult, 1.0f);
    EXPECT_TRUE(catalogue.m_ReviewMode);

    // Tables named again are replaced whole.
    catalogue.UpdateFromSKUData(
        {{"priorityOverride", json::array({{{"product", "B"}, {"order", 1}}})}, {"landingItems", json::array()}});
    EXPECT_EQ(catalogue.m_PriorityOverride, (std::map<std::string, int>{{"B", 1}}));
    EXPECT_TRUE(catalogue.m_LandingItems.empty());
    EXPECT_EQ(catalogue.GetStoreSettings().GetText(),
              R"({"landingItems":[],"priorityOverride":[{"order":1,"product":"B"}]})");
}

TEST_F(PremiumItemsManagerTest, AMistypedStoreBlockKeepsWhatWasReadAndIsTriedAgain)
{
    struct SCase
    {
        const char* what;
        json block;
    };
    const SCase cases[] = {
        {"a list element that is no text", {{"limitedTimeItems", {"CobraSale"}}, {"disabledItems", {"A", 1}}}},
        {"an order as text",
         {{"limitedTimeItems", {"CobraSale"}},
          {"priorityOverride", json::array({{{"product", "A"}, {"order", "1"}}})}}},
        {"a multiplier as text", {{"limitedTimeItems", {"CobraSale"}}, {"xp_mult_additional_purchase_mult", "2"}}},
        {"review mode as a number", {{"limitedTimeItems", {"CobraSale"}}, {"review_mode", 1}}},
        {"landing products as a text",
         {{"limitedTimeItems", {"CobraSale"}},
          {"landingItems", json::array({{{"category", "C"}, {"products", "P"}}})}}},
    };
    for (const SCase& c : cases)
    {
        CPremiumItemsManager catalogue;
        catalogue.UpdateFromSKUData({{"disabledItems", {"Before"}}});
        const std::string applied = catalogue.m_SKUDataHash;
        {
            CCaptureLog log;
            catalogue.UpdateFromSKUData(c.block);
            EXPECT_TRUE(log.HasLineContaining("Failed to parse store SKU data: ")) << c.what;
        }
        EXPECT_EQ(catalogue.m_SKUDataHash, applied) << c.what;
        EXPECT_EQ(catalogue.m_LimitedTimeItems, std::vector<std::string>{"CobraSale"}) << c.what;
        EXPECT_FALSE(catalogue.IsItemDisabled("Before")) << c.what;
        // Not recorded as applied: the same block is read again, and fails again.
        catalogue.m_LimitedTimeItems.clear();
        CCaptureLog again;
        catalogue.UpdateFromSKUData(c.block);
        EXPECT_TRUE(again.HasLineContaining("Failed to parse store SKU data: ")) << c.what;
        EXPECT_EQ(catalogue.m_LimitedTimeItems, std::vector<std::string>{"CobraSale"}) << c.what;
    }
}

// --- Live events ---

namespace
{
// A live store event of the type naming the product, from `start` to `end` seconds after the clock's now.
json StoreEvent(const char* type, const char* id, const char* product, int start, int end)
{
    const uint64_t now = uint64_t{1700000000} * 1000;
    return {{"type", type},
            {"id", id},
            {"start", now + static_cast<uint64_t>(int64_t{start} * 1000)},
            {"end", now + static_cast<uint64_t>(int64_t{end} * 1000)},
            {"rewards", json::array()},
            {"metadata", {{"storeID", product}}}};
}

class PremiumItemsManagerEventsTest : public ::testing::Test
{
protected:
    PremiumItemsManagerEventsTest() : clock(0.0, 1700000000) {}
    ~PremiumItemsManagerEventsTest() override { BRManager::ResetForTests(); }

    CManualClock clock;
    CScopedClock scopedClock{clock};
    CPremiumItemsManager catalogue;
};
} // namespace

TEST_F(PremiumItemsManagerEventsTest, SalesAndLimitedTimeItemsAnswerFromTheEventsActiveNow)
{
    const char* sale = CVornixSpecialEvents::STOREITEM_IAP_SALE;
    const char* limited = CVornixSpecialEvents::LIMITED_TIME_STOREITEM;
    {
        // Without a list nothing is on sale or offered.
        EXPECT_FALSE(catalogue.IsItemOnSale("BagMedallions"));
        EXPECT_EQ(catalogue.GetTimeEndOfItemSale("BagMedallions"), 0u);
        EXPECT_FALSE(catalogue.IsSKUEnabledPurchaseAvailable("CobraSale"));
    }
    CVornixSpecialEvents events;
    events.LoadSpecialEventList(json::array({
        StoreEvent(sale, "later", "BagMedallions", -5, 90),
        StoreEvent(sale, "first", "BagMedallions", -10, 50),
        StoreEvent(sale, "over", "ChestMedallions", -10, -1),
        StoreEvent(sale, "upcoming", "VaultMedallions", 10, 50),
        StoreEvent(limited, "cobra", "CobraSale", -1, 100),
        StoreEvent(limited, "club", "ClubRoomEntrySale", 1, 100),
        StoreEvent(sale, "cobra sale", "CobraTower", -1, 100),
    }));
    const uint64_t now = uint64_t{1700000000} * 1000;

    struct SCase
    {
        const char* product;
        uint64_t saleEnd;  // 0: not on sale
        uint64_t offerEnd; // 0: not offered for a limited time
    };
    const SCase cases[] = {
        {"BagMedallions", now + 50000, 0}, // the first of the two in the list's order
        {"ChestMedallions", 0, 0},         // ended
        {"VaultMedallions", 0, 0},         // not started
        {"CobraSale", 0, now + 100000},    {"ClubRoomEntrySale", 0, 0},
        {"CobraTower", now + 100000, 0}, // a sale is no limited-time offer
        {"bagmedallions", 0, 0},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(catalogue.IsItemOnSale(c.product), c.saleEnd != 0) << c.product;
        EXPECT_EQ(catalogue.GetTimeEndOfItemSale(c.product), c.saleEnd) << c.product;
        EXPECT_EQ(catalogue.IsSKUEnabledPurchaseAvailable(c.product), c.offerEnd != 0) << c.product;
        EXPECT_EQ(catalogue.GetTimeEndOfLimitedTimeItem(c.product), c.offerEnd) << c.product;
    }

    // The server's list counts as well as an event; the events follow the clock.
    catalogue.UpdateFromSKUData({{"limitedTimeItems", {"ClubRoomEntrySale"}}});
    EXPECT_TRUE(catalogue.IsSKUEnabledPurchaseAvailable("ClubRoomEntrySale"));
    EXPECT_EQ(catalogue.GetTimeEndOfLimitedTimeItem("ClubRoomEntrySale"), 0u);
    clock.Advance(60.0);
    EXPECT_EQ(catalogue.GetTimeEndOfItemSale("BagMedallions"), now + 90000);
    clock.Advance(100.0);
    EXPECT_FALSE(catalogue.IsItemOnSale("BagMedallions"));
    EXPECT_FALSE(catalogue.IsSKUEnabledPurchaseAvailable("CobraSale"));
}

// The double that ./run starts prices the real-money products from the build's catalogue: it sells
// every product the shipped items hand the store, at the same price in cents, and nothing else.
TEST(PremiumItemsShippedCatalogueTest, TheDoublesCatalogueSellsExactlyTheProductsTheStoreIsHandedAtTheirPrices)
{
    std::ifstream shippedItems(std::string(KESH5_RESOURCE_DIR) + "/" + CPremiumItemsManager::kFileName);
    ASSERT_TRUE(shippedItems.is_open());
    const std::string itemsText((std::istreambuf_iterator<char>(shippedItems)), std::istreambuf_iterator<char>());
    std::ifstream catalogueFile(TestPrograms::StoreCatalogue());
    ASSERT_TRUE(catalogueFile.is_open()) << TestPrograms::StoreCatalogue();
    const json catalogue = json::parse(catalogueFile, nullptr, false);
    ASSERT_TRUE(catalogue.is_object() && catalogue.contains("products") && catalogue["products"].is_object());
    EXPECT_EQ(catalogue.value("currency", ""), "USD");

    CDefinitionWorld world;
    CStoreInterface store;
    world.pointers->m_pStoreInterface = &store;
    world.Write(CPremiumItemsManager::kFileName, itemsText);
    CPremiumItemsManager items;
    items.m_pPointers = world.pointers.get();
    items.Load();

    std::set<std::string> handed;
    for (const SProductInfo& record : store.GetProducts())
    {
        handed.insert(record.m_sProductId);
        const auto sold = catalogue["products"].find(record.m_sProductId);
        ASSERT_NE(sold, catalogue["products"].end()) << record.m_sProductId << " is not sold by the double";
        EXPECT_EQ(sold->get<int64_t>(), record.m_iPriceInCents) << record.m_sProductId;
    }
    EXPECT_GT(handed.size(), 100u) << "the shipped items handed the store too few products";
    for (const auto& [productId, price] : catalogue["products"].items())
        EXPECT_EQ(handed.count(productId), 1u) << productId << " is sold but the game does not list it";
}
