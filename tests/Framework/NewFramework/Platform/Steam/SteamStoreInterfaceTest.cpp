#include "Framework/NewFramework/Platform/Steam/SteamStoreInterface.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/IAP/StoreInterfaceDelegate.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "tests/Framework/NewFramework/Platform/Steam/FakeSteamLayer.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// A payment service whose answers the test gives by hand.
class CFakePayments : public ISteamPaymentService
{
public:
    std::vector<DataAnswer> dataRequests;
    std::vector<std::string> dataSteamIds;
    std::vector<SPurchaseStart> starts;
    std::vector<OrderAnswer> startAnswers;
    std::vector<std::pair<std::string, std::string>> ends;
    std::vector<OrderAnswer> endAnswers;

    void RequestSteamIAPData(const std::string& steamId, DataAnswer answer) override
    {
        dataSteamIds.push_back(steamId);
        dataRequests.push_back(std::move(answer));
    }
    void SteamIAPPurchaseStart(const SPurchaseStart& start, OrderAnswer answer) override
    {
        starts.push_back(start);
        startAnswers.push_back(std::move(answer));
    }
    void SteamIAPPurchaseEnd(const std::string& orderId, const std::string& itemId, OrderAnswer answer) override
    {
        ends.emplace_back(orderId, itemId);
        endAnswers.push_back(std::move(answer));
    }
};

class CSteamStoreApp : public CApp
{
public:
    std::string GetGameId() const override { return "kesh5-test"; }
    eREACH_Availability GetGoogleReachable() override { return REACH_REACHABLE; }
};

class CStoreLog : public CStoreInterfaceDelegate
{
public:
    std::vector<std::string> heard;
    std::vector<STransactionFailure> failures;
    void RequestProductDataComplete() override { heard.push_back("ready"); }
    void TransactionStarted(std::string id) override { heard.push_back("started:" + id); }
    void TransactionCanceled(std::string id) override { heard.push_back("canceled:" + id); }
    void TransactionFailed(const STransactionFailure& failure) override
    {
        failures.push_back(failure);
        heard.push_back("failed:" + failure.m_sProductId + ":" + std::to_string(failure.m_iKind));
    }
    void ProductPurchased(std::string id) override { heard.push_back("purchased:" + id); }
};

class SteamStoreInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake.running = true;
        store = std::make_unique<SteamStoreInterface>(&app);
        store->SetPaymentService(&payments);
        store->SetPriceFetcher(
            [this](const std::string& path, const std::string& id, auto answer)
            {
                fetches.push_back(path);
                pendingFetches.emplace_back(id, answer);
            });
        store->AddDelegate(&log);
        store->Init("");
    }

    // The catalogue's products: one microtransaction and two pieces of content.
    void LoadProducts()
    {
        SProductInfo gems("Gems", "kesh_gems", true, "", false, 0);
        gems.m_sTitle = "A bag of gems";
        store->UpdateProductData({gems, SProductInfo("Pack1", "DLC_501", false, "", false, 0),
                                  SProductInfo("Pack2", "DLC_502", false, "", false, 0)});
    }
    SSteamIAPData GemsOnly() const
    {
        SSteamIAPData data;
        data.currency = "GBP";
        data.itemTiers = {{"kesh_gems", "tier1"}};
        data.tiers = {{"tier1", SSteamIAPData::STier{199, "£1.99"}}};
        return data;
    }
    void AnswerFetch(bool ok, const std::string& body)
    {
        ASSERT_FALSE(pendingFetches.empty());
        auto [id, answer] = pendingFetches.front();
        pendingFetches.erase(pendingFetches.begin());
        answer(id, ok, body);
    }
    // Product data ready with the gems priced and no content.
    void MakeReady()
    {
        store->UpdateProductData({SProductInfo("Gems", "kesh_gems", true, "", false, 0),
                                  SProductInfo("Pack1", "DLC_501", false, "", false, 0)});
        SSteamIAPData data = GemsOnly();
        data.itemTiers["DLC_501"] = "tier1";
        payments.dataRequests.back()(nullptr, data);
        ASSERT_EQ(store->IAPAvailability() >= 3, true);
    }

    CFakeSteamLayer fake;
    CFakePayments payments;
    CSteamStoreApp app;
    std::unique_ptr<SteamStoreInterface> store;
    CStoreLog log;
    std::vector<std::string> fetches;
    std::vector<std::pair<std::string, std::function<void(const std::string&, bool, const std::string&)>>>
        pendingFetches;
};
} // namespace

TEST_F(SteamStoreInterfaceTest, ContentPricesComeFromIntegerMinorUnits)
{
    struct SCase
    {
        const char* currency;
        int final;
        const char* display;
        const char* value;
    };
    const SCase cases[] = {
        {"GBP", 499, "\u00a34.99", "4.99"},        {"SEK", 499, "4.99 SEK", "4.99"},
        {"EUR", 1005, "\u20ac10.05", "10.05"},     {"USD", 7, "$0.07", "0.07"},
        {"USD", 1999999, "$19999.99", "19999.99"},
    };
    for (const SCase& c : cases)
    {
        CFakeSteamLayer layer;
        layer.running = true;
        layer.dlcCount = 2;
        CFakePayments service;
        SteamStoreInterface steamStore(nullptr);
        steamStore.SetPaymentService(&service);
        std::function<void(const std::string&, bool, const std::string&)> pending;
        std::string pendingId;
        steamStore.SetPriceFetcher(
            [&](const std::string&, const std::string& id, auto answer)
            {
                pendingId = id;
                pending = answer;
            });
        steamStore.Init("");
        steamStore.UpdateProductData({SProductInfo("Pack1", "DLC_501", false, "", false, 0)});
        service.dataRequests.back()(nullptr, SSteamIAPData{});
        ASSERT_TRUE(pending);
        EXPECT_EQ(pendingId, "501");
        pending(pendingId, true,
                std::string(R"({"501":{"data":{"price_overview":{"currency":")") + c.currency + R"(","final":)" +
                    std::to_string(c.final) + "}}}}");
        const SProductInfo* pack = steamStore.GetProductInfo("Pack1");
        EXPECT_EQ(pack->m_sPrice, c.display) << c.currency << c.final;
        EXPECT_EQ(pack->m_sPriceValue, c.value);
        EXPECT_EQ(pack->m_sCurrencyCode, c.currency);
        EXPECT_EQ(steamStore.IAPAvailability(), 3);
    }
}

TEST_F(SteamStoreInterfaceTest, AvailabilityIsZeroUntilTheFirstPassOverTheProductData)
{
    EXPECT_EQ(store->IAPAvailability(), 0);
    LoadProducts();
    EXPECT_EQ(store->IAPAvailability(), 0);
    EXPECT_EQ(payments.dataSteamIds, std::vector<std::string>{"76561197960265805"});
}

TEST_F(SteamStoreInterfaceTest, ServerPricesWithoutContentCompleteAtOnce)
{
    store->UpdateProductData({SProductInfo("Gems", "kesh_gems", true, "", false, 0)});
    payments.dataRequests.back()(nullptr, GemsOnly());
    EXPECT_TRUE(fetches.empty());
    EXPECT_EQ(log.heard, std::vector<std::string>{"ready"});
    const SProductInfo* gems = store->GetProductInfo("Gems");
    EXPECT_EQ(gems->m_sPrice, "£1.99");
    EXPECT_EQ(gems->m_sPriceValue, "199");
    EXPECT_EQ(gems->m_sCurrencyCode, "GBP");
}

TEST_F(SteamStoreInterfaceTest, AContentRequestFailingTwiceIsDroppedQuietlyAndTheChainGoesOn)
{
    fake.dlcCount = 2;
    LoadProducts();
    payments.dataRequests.back()(nullptr, GemsOnly());
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(fetches[0], "/api/appdetails?appids=502&cc=GB") << "served from the back";
    CCaptureLog capture;
    AnswerFetch(false, "");
    ASSERT_EQ(fetches.size(), 2u);
    EXPECT_EQ(fetches[1], fetches[0]) << "a second try";
    AnswerFetch(false, "");
    EXPECT_TRUE(capture.lines.empty());
    ASSERT_EQ(fetches.size(), 3u);
    EXPECT_EQ(fetches[2], "/api/appdetails?appids=501&cc=GB");
    AnswerFetch(true, "not json");
    EXPECT_EQ(log.heard, std::vector<std::string>{"ready"});
    EXPECT_EQ(store->GetProductInfo("Pack1")->m_sPrice, "");
}

TEST_F(SteamStoreInterfaceTest, AMissingTierTakesTheCurrencyAndKeepsContentFromTheWebRequest)
{
    fake.dlcCount = 2;
    LoadProducts();
    SSteamIAPData data = GemsOnly();
    data.itemTiers["DLC_501"] = "missing";
    data.itemTiers["DLC_502"] = "missing";
    payments.dataRequests.back()(nullptr, data);
    EXPECT_TRUE(fetches.empty());
    EXPECT_EQ(store->GetProductInfo("Pack1")->m_sCurrencyCode, "GBP");
    EXPECT_EQ(store->GetProductInfo("Pack1")->m_sPrice, "");
    EXPECT_EQ(log.heard, std::vector<std::string>{"ready"});
}

TEST_F(SteamStoreInterfaceTest, TooLittleContentInTheClientStopsTheChain)
{
    fake.dlcCount = 1;
    LoadProducts();
    CCaptureLog capture;
    payments.dataRequests.back()(nullptr, GemsOnly());
    EXPECT_TRUE(capture.HasLineContaining("Steam returning less DLCs than game is expecting"));
    EXPECT_TRUE(fetches.empty());
    EXPECT_EQ(store->IAPAvailability(), 0);
}

TEST_F(SteamStoreInterfaceTest, AFailedPriceRequestIsRepeatedAfterTenSecondsOfFrameTime)
{
    LoadProducts();
    BRError error;
    payments.dataRequests.back()(&error, SSteamIAPData{});
    EXPECT_TRUE(store->IsRetryPending());
    store->Process(9.5f);
    EXPECT_EQ(payments.dataRequests.size(), 1u);
    store->Process(0.5f);
    EXPECT_EQ(payments.dataRequests.size(), 2u);
    EXPECT_FALSE(store->IsRetryPending());
}

TEST_F(SteamStoreInterfaceTest, AnAnswerAfterTheStoreIsGoneTouchesNothing)
{
    LoadProducts();
    auto answer = payments.dataRequests.back();
    store.reset();
    answer(nullptr, GemsOnly());
    EXPECT_TRUE(log.heard.empty());
}

TEST_F(SteamStoreInterfaceTest, BuyingBeforeTheDataIsReadyFailsAsNotReady)
{
    LoadProducts();
    EXPECT_FALSE(store->BuyProduct("Gems", "StoreScreen", ""));
    ASSERT_EQ(log.failures.size(), 1u);
    EXPECT_EQ(log.failures[0].m_iKind, 1);
    EXPECT_EQ(log.failures[0].m_sMessage, "Store interface is not ready");
    EXPECT_TRUE(payments.starts.empty());
}

TEST_F(SteamStoreInterfaceTest, BuyingContentOpensTheOverlayStoreWithoutStartingATransaction)
{
    MakeReady();
    log.heard.clear();
    EXPECT_TRUE(store->BuyProduct("Pack1", "StoreScreen", ""));
    EXPECT_EQ(fake.calls.back(), "OverlayToStore:501:2");
    EXPECT_TRUE(log.heard.empty());
    EXPECT_TRUE(payments.starts.empty());

    fake.Deliver(DlcInstalled_t{501});
    fake.Deliver(DlcInstalled_t{501});
    EXPECT_EQ(log.heard, std::vector<std::string>{"purchased:Pack1"}) << "granted once";
}

TEST_F(SteamStoreInterfaceTest, WithoutASteamClientContentIsRefusedWithAMessage)
{
    MakeReady();
    log.heard.clear();
    fake.running = false; // the local account's stand-in: signed in, with no client behind it
    fake.calls.clear();
    std::vector<std::string> messages;
    CStoreInterface::SetMessageHandler([&messages](const std::string& title, const std::string& message)
                                       { messages.push_back(title + ": " + message); });
    EXPECT_FALSE(store->BuyProduct("Pack1", "StoreScreen", ""));
    CStoreInterface::SetMessageHandler(nullptr);
    EXPECT_EQ(log.heard, std::vector<std::string>{"failed:Pack1:2"});
    EXPECT_EQ(messages, std::vector<std::string>{std::string(SteamStoreInterface::kContentUnavailableTitle) + ": " +
                                                 SteamStoreInterface::kContentUnavailableMessage});
    for (const std::string& call : fake.calls)
        EXPECT_NE(call.rfind("OverlayToStore", 0), 0u) << call;
}

TEST_F(SteamStoreInterfaceTest, AnOrderTheServiceNamesWithoutANumberFailsAndAsksNoOne)
{
    MakeReady();
    log.heard.clear();
    store->BuyProduct("Gems", "StoreScreen", "");
    {
        CCaptureLog capture;
        payments.startAnswers[0](nullptr, true, "90x1");
    }
    EXPECT_EQ(log.heard, (std::vector<std::string>{"started:Gems", "failed:Gems:2"}));
    for (const std::string& call : fake.calls)
        EXPECT_NE(call.rfind("MicroTxnStarted", 0), 0u) << call;
}

TEST_F(SteamStoreInterfaceTest, AnAuthorisedMicrotransactionIsFinishedAndGrantedOnce)
{
    MakeReady();
    log.heard.clear();
    EXPECT_TRUE(store->BuyProduct("Gems", "StoreScreen", ""));
    ASSERT_EQ(payments.starts.size(), 1u);
    EXPECT_EQ(payments.starts[0].steamId, "76561197960265805");
    EXPECT_EQ(payments.starts[0].language, "english");
    EXPECT_EQ(payments.starts[0].itemId, "kesh_gems");
    EXPECT_EQ(payments.starts[0].description, "kesh_gems") << "no title: the platform id";
    EXPECT_EQ(log.heard, std::vector<std::string>{"started:Gems"});
    payments.startAnswers[0](nullptr, true, "9001");
    ASSERT_FALSE(fake.calls.empty());
    EXPECT_EQ(fake.calls.back(), "MicroTxnStarted:9001:kesh_gems:kesh_gems") << "the client was not told of the order";

    // An order this client did not start is refused.
    MicroTxnAuthorizationResponse_t stranger;
    stranger.m_ulOrderID = 1234;
    stranger.m_bAuthorized = 1;
    fake.Deliver(stranger);
    EXPECT_TRUE(payments.ends.empty());

    MicroTxnAuthorizationResponse_t mine;
    mine.m_ulOrderID = 9001;
    mine.m_bAuthorized = 1;
    fake.Deliver(mine);
    fake.Deliver(mine);
    ASSERT_EQ(payments.ends.size(), 1u);
    EXPECT_EQ(payments.ends[0], std::make_pair(std::string("9001"), std::string("kesh_gems")));
    payments.endAnswers[0](nullptr, true, "9001");
    EXPECT_EQ(log.heard, (std::vector<std::string>{"started:Gems", "purchased:Gems"}));
}

TEST_F(SteamStoreInterfaceTest, DecliningThePaymentCancelsExactlyOnce)
{
    MakeReady();
    log.heard.clear();
    store->BuyProduct("Gems", "StoreScreen", "");
    payments.startAnswers[0](nullptr, true, "77");
    MicroTxnAuthorizationResponse_t declined;
    declined.m_ulOrderID = 77;
    declined.m_bAuthorized = 0;
    fake.Deliver(declined);
    fake.Deliver(declined);
    EXPECT_EQ(log.heard, (std::vector<std::string>{"started:Gems", "canceled:Gems"}));
    EXPECT_TRUE(payments.ends.empty());
}

TEST_F(SteamStoreInterfaceTest, PurchaseFailuresCarryTheirKind)
{
    struct SCase
    {
        bool startError;
        bool startSuccess;
        bool endError;
        bool endSuccess;
        int kind;
        const char* reason;
    };
    const SCase cases[] = {
        {true, false, false, false, 2, "refused"},
        {false, false, false, false, 2, "Microtransaction could not be initiated"},
        {false, true, true, false, 2, "refused"},
        {false, true, false, false, 8, "Microtransaction could not be finalized"},
    };
    for (const SCase& c : cases)
    {
        log.failures.clear();
        payments.startAnswers.clear();
        payments.endAnswers.clear();
        if (store->IAPAvailability() == 0)
            MakeReady();
        BRError error;
        error.m_sReason = "refused";
        error.m_sTypeText = "ERR_PAYMENT";
        store->BuyProduct("Gems", "StoreScreen", "");
        payments.startAnswers.back()(c.startError ? &error : nullptr, c.startSuccess, "5");
        if (c.startSuccess)
        {
            MicroTxnAuthorizationResponse_t yes;
            yes.m_ulOrderID = 5;
            yes.m_bAuthorized = 1;
            fake.Deliver(yes);
            payments.endAnswers.back()(c.endError ? &error : nullptr, c.endSuccess, "5");
        }
        ASSERT_EQ(log.failures.size(), 1u) << c.reason;
        EXPECT_EQ(log.failures[0].m_iKind, c.kind);
        EXPECT_EQ(log.failures[0].m_sMessage, c.reason);
        EXPECT_EQ(log.failures[0].m_sProductId, "Gems");
    }
}

TEST_F(SteamStoreInterfaceTest, RestoringReportsInstalledContentOnly)
{
    MakeReady();
    log.heard.clear();
    fake.dlcCount = 2;
    fake.dlcs = {{0, 501}, {1, 502}};
    fake.dlcInstalled = {501};
    EXPECT_TRUE(store->RestorePurchaseSupported());
    store->RestorePurchases();
    store->RestorePurchases();
    EXPECT_EQ(log.heard, std::vector<std::string>{"purchased:Pack1"});
}
