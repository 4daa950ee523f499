#include "Framework/NewFramework/IAP/StoreInterface.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// A store that counts its requests for product data.
class CCountingStore : public CStoreInterface
{
public:
    int requests = 0;

protected:
    void _UpdateProductData() override { ++requests; }
};
} // namespace

TEST(StoreInterfaceTest, RecordsKeepTheirPriceTextTwiceAndStartWithoutACurrency)
{
    const SProductInfo record("generic", "platform", true, "4.99", true, 499);
    EXPECT_EQ(record.m_sGenericId, "generic");
    EXPECT_EQ(record.m_sProductId, "platform");
    EXPECT_TRUE(record.m_bConsumable);
    EXPECT_EQ(record.m_sPrice, "4.99");
    EXPECT_EQ(record.m_sDefaultPrice, "4.99");
    EXPECT_TRUE(record.m_bSecondFlag);
    EXPECT_EQ(record.m_iPriceInCents, 499);
    EXPECT_EQ(record.m_sCurrencyCode, "");
    EXPECT_EQ(record.m_sTitle, "");
}

TEST(StoreInterfaceTest, UpdateProductDataReplacesTheListUnlessEmptyAndAlwaysAsksForData)
{
    CCountingStore store;
    EXPECT_EQ(store.GetProductInfo("a"), nullptr);

    store.UpdateProductData(
        {SProductInfo("a", "a", true, "1", false, 100), SProductInfo("b", "b", false, "2", false, 200)});
    ASSERT_EQ(store.GetProducts().size(), 2u);
    EXPECT_EQ(store.requests, 1);

    // An empty list keeps the products.
    store.UpdateProductData({});
    EXPECT_EQ(store.GetProducts().size(), 2u);
    EXPECT_EQ(store.requests, 2);

    store.UpdateProductData({SProductInfo("c", "c", true, "3", false, 300)});
    ASSERT_EQ(store.GetProducts().size(), 1u);
    EXPECT_EQ(store.GetProductInfo("a"), nullptr);
    EXPECT_EQ(store.GetProductInfo("c")->m_iPriceInCents, 300);
    EXPECT_EQ(store.requests, 3);
}

TEST(StoreInterfaceTest, ProductInfoMatchesEitherIdAndTakesTheFirstInListOrder)
{
    CStoreInterface store;
    // The second record's platform id is the first one's generic id.
    store.UpdateProductData({SProductInfo("BagMedallions", "keshvornix_bagmedallions", true, "1", false, 1),
                             SProductInfo("Other", "BagMedallions", true, "2", false, 2)});
    struct SCase
    {
        const char* id;
        int32_t cents; // 0: no record
    };
    const SCase cases[] = {
        {"keshvornix_bagmedallions", 1}, {"BagMedallions", 1}, {"Other", 2}, {"bagmedallions", 0}, {"", 0},
    };
    for (const SCase& c : cases)
    {
        const SProductInfo* found = store.GetProductInfo(c.id);
        EXPECT_EQ(found != nullptr ? found->m_iPriceInCents : 0, c.cents) << c.id;
    }
}

TEST(StoreInterfaceTest, ThisPlatformsStoreNeverBecomesAvailableWhateverItHolds)
{
    CStoreInterface store;
    store.Init("");
    store.UpdateProductData({SProductInfo("a", "a", true, "1", false, 100)});
    EXPECT_LT(store.IAPAvailability(), CStoreInterface::kAvailabilityReadyOffline);
}

TEST(StoreInterfaceTest, CurrencySymbolsByExactCode)
{
    struct SCase
    {
        const char* code;
        const char* symbol;
    };
    const SCase cases[] = {
        {"GBP", "£"}, {"USD", "$"}, {"AUD", "$"}, {"NZD", "$"}, {"CAD", "$"},
        {"EUR", "€"}, {"SEK", ""},  {"gbp", ""},  {"", ""},     {"USDX", ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(fw_get_currency_string_by_code(c.code), c.symbol) << c.code;
}
