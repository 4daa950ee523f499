// test-labels: threads
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleIAPVerification.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "ModuleServices.h"

// Steam microtransactions through the client's payment module, against the double's payment
// routes: the catalogue listed, orders started and ended by their own player only, an order paid
// once however often it is ended, and everything malformed or foreign refused.
namespace
{
constexpr uint64_t kPaymentSteamBase = 76561197960265728ull;
constexpr const char* kPaymentCatalogue = R"({"currency":"USD","products":{"kesh_gems":499,"kesh_pack":1999}})";

class PaymentServiceTest : public ModuleServicesTest
{
protected:
    std::vector<std::string> DoubleArguments() override
    {
        std::ofstream(CataloguePath()) << kPaymentCatalogue;
        return {"--store-catalogue", CataloguePath()};
    }
    std::string CataloguePath() const { return (catalogueFolder.Path() / "catalogue.json").string(); }

    // The Steam id of the n-th player MakePlayer made (its Steam account is 7650000 + n).
    static std::string SteamIdOfPlayer(int n) { return std::to_string(kPaymentSteamBase + 7650000 + n); }

    BRModuleIAPVerification* Payments() { return Modules()->IAPVerification(); }

    SServiceOutcome<BRResponsePaymentSteamStart> StartOrder(const std::string& steamId, const std::string& item)
    {
        SServiceOutcome<BRResponsePaymentSteamStart> outcome;
        BRMessagePaymentSteamStart start{steamId, "english", item, "A bag of gems"};
        Payments()->SteamIAPPurchaseStart(start, Into(outcome));
        EXPECT_TRUE(Await(outcome));
        return outcome;
    }
    SServiceOutcome<BRResponsePaymentSteamEnd> EndOrder(const std::string& orderId, const std::string& item)
    {
        SServiceOutcome<BRResponsePaymentSteamEnd> outcome;
        BRMessagePaymentSteamEnd end{orderId, item};
        Payments()->SteamIAPPurchaseEnd(end, Into(outcome));
        EXPECT_TRUE(Await(outcome));
        return outcome;
    }
    nlohmann::json OrdersOf(const std::string& brapiID)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto listed = client.Get("/_double/payment/orders?holder=" + brapiID);
        return listed ? nlohmann::json::parse(listed->body, nullptr, false) : nlohmann::json();
    }
    // Starts the double again on the data folder, at its new port.
    void RestartOn(const std::string& folder)
    {
        services.Stop();
        ASSERT_TRUE(services.Start(folder, DoubleArguments()));
        SBREndpointSettings settings;
        settings.apiBase[BRCLUSTER_LIVE] = services.BaseUrl();
        BREndpoints::SetSettings(settings);
    }

    CTempDir catalogueFolder;
};
} // namespace

TEST_F(PaymentServiceTest, TheCatalogueIsListedForTheSessionsOwnSteamAccountWithPricesInHundredths)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    PlayAs(ann);
    SServiceOutcome<BRResponsePaymentSteamIaps> outcome;
    BRMessagePaymentSteamIaps message{SteamIdOfPlayer(1)};
    Payments()->RequestSteamIAPData(message, Into(outcome));
    ASSERT_TRUE(Await(outcome));
    ASSERT_FALSE(outcome.error.has_value()) << outcome.error->m_sTypeText;
    EXPECT_EQ(outcome.response.currency, "USD");
    ASSERT_EQ(outcome.response.iaps.size(), 2u);
    const std::string tier = outcome.response.iaps.at("kesh_gems").tier;
    ASSERT_EQ(outcome.response.tiers.count(tier), 1u);
    EXPECT_EQ(outcome.response.tiers.at(tier).raw, 499);
    EXPECT_EQ(outcome.response.tiers.at(tier).localized, "$4.99");
    const std::string packTier = outcome.response.iaps.at("kesh_pack").tier;
    EXPECT_EQ(outcome.response.tiers.at(packTier).localized, "$19.99");
}

TEST_F(PaymentServiceTest, AnOrderIsStartedEndedAndPaidOnceHoweverOftenItIsEnded)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    PlayAs(ann);
    const auto started = StartOrder(SteamIdOfPlayer(1), "kesh_gems");
    ASSERT_FALSE(started.error.has_value()) << started.error->m_sTypeText;
    ASSERT_TRUE(started.response.success);
    const std::string orderId = started.response.orderid;
    ASSERT_FALSE(orderId.empty());
    EXPECT_EQ(orderId.find_first_not_of("0123456789"), std::string::npos) << "Steam numbers its orders: " << orderId;
    nlohmann::json orders = OrdersOf(ann.brapiID);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]["endedMs"], 0);
    EXPECT_EQ(orders[0]["price"], 499);

    const auto ended = EndOrder(orderId, "kesh_gems");
    ASSERT_FALSE(ended.error.has_value()) << ended.error->m_sTypeText;
    EXPECT_TRUE(ended.response.success);
    EXPECT_EQ(ended.response.orderid, orderId);
    orders = OrdersOf(ann.brapiID);
    ASSERT_EQ(orders.size(), 1u);
    const int64_t endedMs = orders[0]["endedMs"].get<int64_t>();
    EXPECT_GT(endedMs, 0);

    // Ending it again answers the same and records nothing more.
    const auto again = EndOrder(orderId, "kesh_gems");
    ASSERT_FALSE(again.error.has_value());
    EXPECT_TRUE(again.response.success);
    EXPECT_EQ(again.response.orderid, orderId);
    orders = OrdersOf(ann.brapiID);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]["endedMs"], endedMs);

    // A second purchase is an order of its own.
    const auto second = StartOrder(SteamIdOfPlayer(1), "kesh_gems");
    ASSERT_TRUE(second.response.success);
    EXPECT_NE(second.response.orderid, orderId);
}

TEST_F(PaymentServiceTest, ForeignMalformedAndUnknownRequestsAreRefusedAndEndNothing)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    PlayAs(ann);
    const auto started = StartOrder(SteamIdOfPlayer(1), "kesh_gems");
    ASSERT_TRUE(started.response.success);
    const std::string order = started.response.orderid;

    struct SCase
    {
        const char* what;
        std::string path;
        nlohmann::json data;
        std::string session;
        const char* refusal;
    };
    const std::string annSteam = SteamIdOfPlayer(1);
    const std::string bobSteam = SteamIdOfPlayer(2);
    const std::vector<SCase> cases = {
        {"no session", "/payment/steam/iaps", {{"steamid", annSteam}}, "", "ERR_NOT_LOGGED_IN"},
        {"another player's Steam id",
         "/payment/steam/iaps",
         {{"steamid", bobSteam}},
         ann.session,
         "ERR_PERMISSION_DENIED"},
        {"a Steam id that is no number",
         "/payment/steam/iaps",
         {{"steamid", annSteam + "x"}},
         ann.session,
         "ERR_INVALID_REQUEST"},
        {"a Steam id as a number",
         "/payment/steam/iaps",
         {{"steamid", kPaymentSteamBase + 7650001}},
         ann.session,
         "ERR_INVALID_REQUEST"},
        {"a start for another player's Steam id",
         "/payment/steam/start",
         {{"steamid", bobSteam}, {"language", "english"}, {"itemid", "kesh_gems"}, {"description", "Gems"}},
         ann.session,
         "ERR_PERMISSION_DENIED"},
        {"a product not sold",
         "/payment/steam/start",
         {{"steamid", annSteam}, {"language", "english"}, {"itemid", "kesh_free_gems"}, {"description", "Gems"}},
         ann.session,
         "ERR_PAYMENT_UNKNOWN_ITEM"},
        {"a start without a description",
         "/payment/steam/start",
         {{"steamid", annSteam}, {"language", "english"}, {"itemid", "kesh_gems"}},
         ann.session,
         "ERR_INVALID_REQUEST"},
        {"a description too long",
         "/payment/steam/start",
         {{"steamid", annSteam},
          {"language", "english"},
          {"itemid", "kesh_gems"},
          {"description", std::string(300, 'a')}},
         ann.session,
         "ERR_INVALID_REQUEST"},
        {"an unknown order",
         "/payment/steam/end",
         {{"orderid", "12345"}, {"itemid", "kesh_gems"}},
         ann.session,
         "ERR_PAYMENT_ORDER_NOT_FOUND"},
        {"an order id that is no number",
         "/payment/steam/end",
         {{"orderid", order + "; DROP"}, {"itemid", "kesh_gems"}},
         ann.session,
         "ERR_INVALID_REQUEST"},
        {"an order id as a number",
         "/payment/steam/end",
         {{"orderid", 12345}, {"itemid", "kesh_gems"}},
         ann.session,
         "ERR_INVALID_REQUEST"},
        {"another player's order",
         "/payment/steam/end",
         {{"orderid", order}, {"itemid", "kesh_gems"}},
         bob.session,
         "ERR_PERMISSION_DENIED"},
        {"the order for another product",
         "/payment/steam/end",
         {{"orderid", order}, {"itemid", "kesh_pack"}},
         ann.session,
         "ERR_INVALID_REQUEST"},
        {"an end without a session",
         "/payment/steam/end",
         {{"orderid", order}, {"itemid", "kesh_gems"}},
         "",
         "ERR_NOT_LOGGED_IN"},
    };
    for (const SCase& c : cases)
    {
        const auto [status, reply] = Call(c.path, c.data, c.session);
        EXPECT_NE(status, 200) << c.what;
        ASSERT_TRUE(reply.is_object()) << c.what;
        EXPECT_EQ(reply.value("type", ""), c.refusal) << c.what;
    }
    const nlohmann::json orders = OrdersOf(ann.brapiID);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]["endedMs"], 0) << "no refused end touched the order";
    EXPECT_EQ(OrdersOf(bob.brapiID).size(), 0u);
}

TEST_F(PaymentServiceTest, OrdersOutliveARestartAndAnEndedOneIsNotPaidAgain)
{
    CTempDir folder;
    RestartOn(folder.Path().string());
    const SDoublePlayer ann = MakePlayer("Ann");
    PlayAs(ann);
    const std::string paid = StartOrder(SteamIdOfPlayer(1), "kesh_gems").response.orderid;
    const std::string open = StartOrder(SteamIdOfPlayer(1), "kesh_pack").response.orderid;
    ASSERT_TRUE(EndOrder(paid, "kesh_gems").response.success);
    const int64_t endedMs = OrdersOf(ann.brapiID)[0]["endedMs"].get<int64_t>();

    RestartOn(folder.Path().string());
    ASSERT_EQ(OrdersOf(ann.brapiID).size(), 2u);
    const auto again = EndOrder(paid, "kesh_gems");
    EXPECT_TRUE(again.response.success);
    EXPECT_EQ(OrdersOf(ann.brapiID)[0]["endedMs"], endedMs);
    // The order left open before the restart can still be ended, once.
    const auto late = EndOrder(open, "kesh_pack");
    ASSERT_FALSE(late.error.has_value());
    EXPECT_TRUE(late.response.success);
    EXPECT_GT(OrdersOf(ann.brapiID)[1]["endedMs"].get<int64_t>(), 0);
}

TEST_F(PaymentServiceTest, OpenOrdersBeyondTheLimitDropTheOldest)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    PlayAs(ann);
    std::vector<std::string> orders;
    for (int i = 0; i < 17; ++i)
        orders.push_back(StartOrder(SteamIdOfPlayer(1), "kesh_gems").response.orderid);
    const nlohmann::json kept = OrdersOf(ann.brapiID);
    ASSERT_EQ(kept.size(), 16u);
    EXPECT_EQ(kept[0]["orderid"], orders[1]);
    EXPECT_EQ(kept[15]["orderid"], orders[16]);
    const auto dropped = EndOrder(orders[0], "kesh_gems");
    ASSERT_TRUE(dropped.error.has_value());
    EXPECT_EQ(dropped.error->m_sTypeText, "ERR_PAYMENT_ORDER_NOT_FOUND");
    EXPECT_FALSE(dropped.response.success);
}

TEST(PaymentCatalogue, ACatalogueThatDoesNotReadStopsTheDouble)
{
    const std::vector<std::string> catalogues = {
        "not json",
        R"({"currency":"US","products":{}})",
        R"({"currency":"USD"})",
        R"({"currency":"USD","products":{"kesh_gems":-1}})",
        R"({"currency":"USD","products":{"kesh_gems":4.99}})",
        R"({"currency":"USD","products":{"kesh_gems":499},"medallions":[600]})",
        R"({"currency":"USD","products":{"kesh_gems":499},"medallions":{"kesh_other":600}})",
        R"({"currency":"USD","products":{"kesh_gems":499},"medallions":{"kesh_gems":0}})",
        R"({"currency":"USD","products":{"kesh_gems":499},"medallions":{"kesh_gems":3000000000}})",
        // Medallions are the profile's: an order may not put a second copy of them in the bank.
        R"({"currency":"USD","products":{"kesh_pack":1999},"medallions":{"kesh_pack":600}})",
    };
    for (const std::string& text : catalogues)
    {
        CTempDir folder;
        const std::string path = (folder.Path() / "catalogue.json").string();
        std::ofstream(path) << text;
        CServicesDouble services;
        EXPECT_FALSE(services.Start(std::string(), {"--store-catalogue", path})) << text;
    }
    CServicesDouble missing;
    EXPECT_FALSE(missing.Start(std::string(), {"--store-catalogue", "/nonexistent/catalogue.json"}));
}
