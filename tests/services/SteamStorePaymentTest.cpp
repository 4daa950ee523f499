// test-labels: threads
#include "Framework/NewFramework/Platform/Steam/SteamOnlinePayments.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/IAP/StoreInterfaceDelegate.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleIAPVerification.h"
#include "ModuleServices.h"
#include "tests/Framework/NewFramework/Platform/Steam/FakeSteamLayer.h"

// A Steam microtransaction end to end: the Steam store over the payment module, against the
// double's payment routes, with the scriptable Steam layer standing in for the player's approval
// in the overlay. The game hears of a purchase only once the double ended its order.
namespace
{
constexpr const char* kStorePaymentCatalogue = R"({"currency":"USD","products":{"kesh_gems":499}})";

class CPaymentStoreApp : public CApp
{
public:
    std::string GetGameId() const override { return "kesh5-test"; }
    eREACH_Availability GetGoogleReachable() override { return REACH_REACHABLE; }
};

// What the delegates hear, with the order each purchase is reported under.
class COrderLog : public CStoreInterfaceDelegate
{
public:
    const CStoreInterface* store = nullptr;
    std::vector<std::string> heard;
    void RequestProductDataComplete() override { heard.push_back("ready"); }
    void TransactionStarted(std::string id) override { heard.push_back("started:" + id); }
    void TransactionCanceled(std::string id) override { heard.push_back("canceled:" + id); }
    void TransactionFailed(const STransactionFailure& failure) override
    {
        heard.push_back("failed:" + failure.m_sProductId + ":" + std::to_string(failure.m_iKind));
    }
    void ProductPurchased(std::string id) override
    {
        heard.push_back("purchased:" + id + "@" + store->GetReportedOrderId());
    }
};

class SteamStorePaymentTest : public ModuleServicesTest
{
protected:
    std::vector<std::string> DoubleArguments() override
    {
        const std::string path = (catalogueFolder.Path() / "catalogue.json").string();
        std::ofstream(path) << kStorePaymentCatalogue;
        return {"--store-catalogue", path};
    }

    // The store of the Steam account given, with the gems in its product list.
    void StartStore(uint32_t account)
    {
        fake.running = true;
        fake.localAccount = account;
        store = std::make_unique<SteamStoreInterface>(&app);
        store->SetPaymentService(&payments);
        log.store = store.get();
        store->AddDelegate(&log);
        store->Init("");
        SProductInfo gems("Gems", "kesh_gems", true, "", false, 0);
        gems.m_sTitle = "A bag of gems";
        store->UpdateProductData({gems});
    }
    void TearDown() override
    {
        store.reset();
        ModuleServicesTest::TearDown();
    }
    // Frames until every payment request has its answer.
    bool Settle()
    {
        return StepUntil([this] { http->Process(); },
                         [this] { return Modules()->IAPVerification()->GetActiveRequestCount() == 0; });
    }
    nlohmann::json OrdersOf(const std::string& brapiID)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto listed = client.Get("/_double/payment/orders?holder=" + brapiID);
        return listed ? nlohmann::json::parse(listed->body, nullptr, false) : nlohmann::json();
    }
    void Approve(const std::string& orderId, bool approved)
    {
        MicroTxnAuthorizationResponse_t answer;
        answer.m_unAppID = fake.appId;
        answer.m_ulOrderID = std::stoull(orderId);
        answer.m_bAuthorized = approved ? 1 : 0;
        fake.Deliver(answer);
    }
    // A signed-in player whose store has its prices and has started buying the gems; the order id.
    std::string StartBuyingGems(const SDoublePlayer& player, uint32_t account)
    {
        PlayAs(player);
        StartStore(account);
        EXPECT_TRUE(Settle());
        EXPECT_EQ(store->IAPAvailability(), CStoreInterface::kAvailabilityReadyOnline);
        EXPECT_TRUE(store->BuyProduct("Gems", "StoreScreen", ""));
        EXPECT_TRUE(Settle());
        const nlohmann::json orders = OrdersOf(player.brapiID);
        EXPECT_EQ(orders.size(), 1u);
        return orders.size() == 1 ? orders[0]["orderid"].get<std::string>() : std::string();
    }

    CTempDir catalogueFolder;
    CFakeSteamLayer fake;
    CPaymentStoreApp app;
    CSteamOnlinePayments payments;
    COrderLog log;
    std::unique_ptr<SteamStoreInterface> store;
};
} // namespace

TEST_F(SteamStorePaymentTest, AnApprovedPurchaseIsEndedByTheServiceAndReportedOnceUnderItsOrder)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const std::string orderId = StartBuyingGems(ann, 7650001);
    ASSERT_FALSE(orderId.empty());
    const SProductInfo* gems = store->GetProductInfo("Gems");
    ASSERT_NE(gems, nullptr);
    EXPECT_EQ(gems->m_sPrice, "$4.99");
    EXPECT_EQ(gems->m_sCurrencyCode, "USD");
    EXPECT_EQ(log.heard, (std::vector<std::string>{"ready", "started:Gems"}));

    // An approval for an order this client did not start ends nothing.
    Approve(std::to_string(std::stoull(orderId) + 2), true);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(OrdersOf(ann.brapiID)[0]["endedMs"], 0);
    EXPECT_EQ(log.heard.size(), 2u);

    Approve(orderId, true);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(log.heard, (std::vector<std::string>{"ready", "started:Gems", "purchased:Gems@" + orderId}));
    EXPECT_GT(OrdersOf(ann.brapiID)[0]["endedMs"].get<int64_t>(), 0);
    EXPECT_EQ(store->GetReportedOrderId(), "");

    // Steam repeating its approval reports nothing more.
    Approve(orderId, true);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(log.heard.size(), 3u);
}

TEST_F(SteamStorePaymentTest, ADeclinedPaymentIsCanceledOnceAndTheOrderStaysUnpaid)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const std::string orderId = StartBuyingGems(ann, 7650001);
    ASSERT_FALSE(orderId.empty());
    Approve(orderId, false);
    ASSERT_TRUE(Settle());
    Approve(orderId, true);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(log.heard, (std::vector<std::string>{"ready", "started:Gems", "canceled:Gems"}));
    EXPECT_EQ(OrdersOf(ann.brapiID)[0]["endedMs"], 0);
}

TEST_F(SteamStorePaymentTest, AStoreSignedInToAnotherPlayersSteamAccountIsNotPriced)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    MakePlayer("Bob");
    PlayAs(ann);
    StartStore(7650002);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(store->IAPAvailability(), 0);
    EXPECT_TRUE(store->IsRetryPending());
    EXPECT_TRUE(log.heard.empty());
}
