// test-labels: threads
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleBank.h"

#include "ModuleServices.h"

// Wallets through the client's bank module, against the double's bank, which decides what a
// player can afford and grants currency only for reasons of its own.
namespace
{
class BankServiceTest : public ModuleServicesTest
{
protected:
    BRModuleBank* Bank() { return Modules()->Bank(); }

    SServiceOutcome<BRResponseBankUpdate> Change(const std::string& holder, const nlohmann::json& wallets)
    {
        SServiceOutcome<BRResponseBankUpdate> outcome;
        BRMessageBankUpdate update{holder, wallets.get<JSONObject>()};
        Bank()->Update(update, Into(outcome));
        EXPECT_TRUE(Await(outcome));
        return outcome;
    }

    // A grant as the double's own rewards make them (no holder: the global wallet).
    void Grant(const std::string& holder, const std::string& currency, int64_t amount)
    {
        nlohmann::json grant = {{"currency", currency}, {"amount", amount}, {"reason", "test reward"}};
        if (!holder.empty())
        {
            grant["holder"] = holder;
            grant["wallet"] = "main";
        }
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Post("/_double/bank/grant", grant.dump(), "application/json");
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);
    }

    nlohmann::json Coins(const std::string& holder)
    {
        SServiceOutcome<BRResponseBankBalances> outcome;
        BRMessageBankBalances balances{holder, {"main"}};
        Bank()->GetBalances(balances, Into(outcome));
        EXPECT_TRUE(Await(outcome));
        EXPECT_FALSE(outcome.error.has_value());
        if (outcome.response.wallets.wallets.count("main") == 0)
            return nullptr;
        return nlohmann::json(outcome.response.wallets.wallets.at("main").currencies);
    }
};
} // namespace

TEST_F(BankServiceTest, PurchaseThePlayerCannotAffordIsRefusedByTheServiceAndChangesNothing)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    PlayAs(ann);
    Grant(ann.brapiID, "coins", 100);
    Grant(ann.brapiID, "gems", 5);

    // The game's own affordability check is not in the way here: the module sends what it is given.
    auto refused = Change(ann.brapiID, {{"main", {{"gems", -1}, {"coins", -500}}}});
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_EQ(refused.error->m_sTypeText, "ERR_BANK_INSUFFICIENT_FUNDS");
    EXPECT_FALSE(refused.response.wallets);
    EXPECT_EQ(Coins(ann.brapiID), nlohmann::json({{"coins", 100}, {"gems", 5}})) << "nothing of a refused update lands";

    auto bought = Change(ann.brapiID, {{"main", {{"coins", -100}}}});
    ASSERT_FALSE(bought.error.has_value());
    EXPECT_TRUE(bought.response.wallets);
    EXPECT_EQ(Coins(ann.brapiID)["coins"], 0);
}

TEST_F(BankServiceTest, PlayerCannotTouchAnotherPlayersWallets)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    Grant(ann.brapiID, "coins", 50);

    PlayAs(bob);
    auto stolen = Change(ann.brapiID, {{"main", {{"coins", -50}}}});
    ASSERT_TRUE(stolen.error.has_value());
    EXPECT_EQ(stolen.error->m_sTypeText, "ERR_PERMISSION_DENIED");
    PlayAs(ann);
    EXPECT_EQ(Coins(ann.brapiID)["coins"], 50);
}

TEST_F(BankServiceTest, MalformedAmountsAreRefused)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    PlayAs(ann);
    for (const nlohmann::json& wallets :
         {nlohmann::json{{"main", {{"coins", 1.5}}}}, nlohmann::json{{"main", {{"coins", "10"}}}},
          nlohmann::json{{"main", 10}}, nlohmann::json{{"main", {{"coins", 18446744073709551615ull}}}}})
    {
        auto refused = Change(ann.brapiID, wallets);
        ASSERT_TRUE(refused.error.has_value()) << wallets.dump();
        EXPECT_EQ(refused.error->m_sTypeText, "ERR_INVALID_REQUEST") << wallets.dump();
    }
}

TEST_F(BankServiceTest, PlayerCannotGrantItselfCurrency)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    PlayAs(ann);
    auto granted = Change(ann.brapiID, {{"main", {{"coins", 1000000000000LL}}}});
    ASSERT_TRUE(granted.error.has_value());
    EXPECT_EQ(granted.error->m_sTypeText, "ERR_PERMISSION_DENIED");
    EXPECT_EQ(Coins(ann.brapiID)["coins"], nullptr);
}

TEST_F(BankServiceTest, SignedInPlayersAddToTheSharedGlobalTotalsAndNeverTakeFromThem)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    Grant("", "pops", 30);
    PlayAs(ann);
    const auto update = [this](const nlohmann::json& currencies)
    {
        SServiceOutcome<BRResponseBankGlobalUpdate> changed;
        BRMessageBankGlobalUpdate message{currencies.get<JSONObject>()};
        Bank()->UpdateGlobal(message, Into(changed));
        EXPECT_TRUE(Await(changed));
        return changed;
    };
    auto added = update({{"pops", 12}});
    ASSERT_FALSE(added.error.has_value());
    EXPECT_EQ(nlohmann::json(added.response.wallet.currencies)["pops"], 42);
    const nlohmann::json sent = nlohmann::json::parse(services.Requests().back()["body"].get<std::string>());
    EXPECT_EQ(nlohmann::json::parse(sent["data"].get<std::string>()), nlohmann::json({{"currencies", {{"pops", 12}}}}));
    for (const int64_t change : {-31, 0, 100001})
    {
        SCOPED_TRACE(change);
        auto refused = update({{"pops", change}});
        ASSERT_TRUE(refused.error.has_value());
        EXPECT_EQ(refused.error->m_sTypeText, "ERR_PERMISSION_DENIED");
    }

    PlayAs(bob);

    SServiceOutcome<BRResponseBankGlobalBalances> global;
    BRMessageBankGlobalBalances ask;
    Bank()->GetBalancesGlobal(ask, Into(global));
    ASSERT_TRUE(Await(global));
    EXPECT_EQ(nlohmann::json(global.response.wallet.currencies)["pops"], 42);
    EXPECT_EQ(nlohmann::json::parse(services.Requests().back()["body"].get<std::string>())["data"], "{}");
}
