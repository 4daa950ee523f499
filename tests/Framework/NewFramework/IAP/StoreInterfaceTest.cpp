#include "Framework/NewFramework/IAP/StoreInterface.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/IAP/StoreInterfaceDelegate.h"
#include "tests/Support/CaptureLog.h"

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
    std::unique_ptr<CStoreInterface> production(CreateStoreInterface(nullptr));
    production->Init("");
    production->UpdateProductData({SProductInfo("a", "a", true, "1", false, 100)});
    EXPECT_EQ(production->IAPAvailability(), 0);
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

namespace
{
class CStoreReachApp : public CApp
{
public:
    std::string GetGameId() const override { return "kesh5-test"; }
    eREACH_Availability reach = REACH_REACHABLE;
    eREACH_Availability GetGoogleReachable() override { return reach; }
};

// A store whose readiness the test sets, and which records the purchases it passes on.
class CFlagStore : public CStoreInterface
{
public:
    explicit CFlagStore(CApp* app) : CStoreInterface(app) {}
    void Set(bool data, bool supported, bool platform)
    {
        m_bProductDataReady = data;
        m_bStoreSupported = supported;
        m_bPlatformReady = platform;
    }
    std::vector<std::string> bought;

protected:
    bool _BuyProduct(const SProductInfo& product, const std::string& payload) override
    {
        bought.push_back(product.m_sGenericId + ":" + payload);
        return true;
    }
};

// Writes down what it heard; may remove another delegate when it hears a purchase.
class CStoreListener : public CStoreInterfaceDelegate
{
public:
    CStoreListener(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    CStoreInterface* store = nullptr;
    CStoreInterfaceDelegate* removeOnPurchase = nullptr;
    void ProductPurchased(std::string id) override
    {
        m_log->push_back(m_name + ":" + id);
        if (removeOnPurchase)
            store->RemoveDelegate(removeOnPurchase);
    }
    void TransactionCanceled(std::string id) override { m_log->push_back(m_name + ":canceled:" + id); }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};
} // namespace

TEST(StoreInterfaceTest, AvailabilityFollowsTheFlagsInOrderThenTheConnection)
{
    struct SCase
    {
        bool data, supported, platform;
        eREACH_Availability reach;
        int expected;
    };
    const SCase cases[] = {
        {false, true, true, REACH_REACHABLE, 0}, {true, false, true, REACH_REACHABLE, 1},
        {true, true, false, REACH_REACHABLE, 2}, {true, true, true, REACH_NOT_REACHABLE, 3},
        {true, true, true, REACH_REACHABLE, 4},  {false, false, false, REACH_REACHABLE, 0},
    };
    for (const SCase& c : cases)
    {
        CStoreReachApp app;
        app.reach = c.reach;
        CFlagStore store(&app);
        store.Set(c.data, c.supported, c.platform);
        EXPECT_EQ(store.IAPAvailability(), c.expected) << c.data << c.supported << c.platform;
    }
    CFlagStore orphan(nullptr);
    orphan.Set(true, true, true);
    CCaptureLog capture;
    EXPECT_EQ(orphan.IAPAvailability(), 3);
    EXPECT_TRUE(capture.HasLineContaining("StoreInterface has no app!"));
}

TEST(StoreInterfaceTest, CurrencySymbolGoesBeforeThePriceOnlyForKnownCodes)
{
    EXPECT_EQ(CStoreInterface::AddCurrencySymbol("4.99", "EUR"), "\u20ac4.99");
    EXPECT_EQ(CStoreInterface::AddCurrencySymbol("4.99", "SEK"), "4.99");
    EXPECT_EQ(CStoreInterface::AddCurrencySymbol("4.99", "GBP"), "\u00a34.99");
}

TEST(StoreInterfaceTest, BuyingOfflineTellsThePlayerAndBuyingAnUnknownProductIsLogged)
{
    std::vector<std::pair<std::string, std::string>> shown;
    CStoreInterface::SetMessageHandler([&shown](const std::string& title, const std::string& message)
                                       { shown.emplace_back(title, message); });
    CStoreReachApp app;
    CFlagStore store(&app);
    store.UpdateProductData({SProductInfo("Gems", "kesh_gems", true, "1", false, 100)});

    app.reach = REACH_NOT_REACHABLE;
    EXPECT_FALSE(store.BuyProduct("kesh_gems", "StoreScreen", "p"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "No Connection");
    EXPECT_EQ(shown[0].second, "An Internet Connection is required. Please Connect and try again.");
    EXPECT_TRUE(store.bought.empty());

    app.reach = REACH_REACHABLE;
    CCaptureLog capture;
    EXPECT_FALSE(store.BuyProduct("nothing", "StoreScreen", "p"));
    EXPECT_TRUE(capture.HasLineContaining("Tried to purchase invalid product ID nothing."));
    EXPECT_TRUE(store.BuyProduct("kesh_gems", "StoreScreen", "p"));
    EXPECT_EQ(store.bought, std::vector<std::string>{"Gems:p"});
    EXPECT_EQ(shown.size(), 1u);
    CStoreInterface::SetMessageHandler(nullptr);
}

TEST(StoreInterfaceTest, PurchasesReachDelegatesAsTheGenericIdAndARemovedDelegateIsNotTold)
{
    CStoreInterface store;
    store.UpdateProductData({SProductInfo("Gems", "kesh_gems", true, "1", false, 100)});
    std::vector<std::string> log;
    CStoreListener first(&log, "first"), second(&log, "second");
    first.store = &store;
    first.removeOnPurchase = &second;
    store.AddDelegate(&first);
    store.AddDelegate(&second);
    store.AddDelegate(&first);
    store.CallDelegate_ProductPurchased("kesh_gems");
    EXPECT_EQ(log, std::vector<std::string>{"first:Gems"});
    store.CallDelegate_ProductPurchased("unknown");
    store.ForcePurchase("Gems");
    EXPECT_EQ(log, (std::vector<std::string>{"first:Gems", "first:Gems"}));
    store.CallDelegate_TransactionCanceled("Gems");
    EXPECT_EQ(log.back(), "first:canceled:Gems");
}
