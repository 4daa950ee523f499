// test-labels: threads
#include <gtest/gtest.h>

#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "ServicesDouble.h"
#include "SignedCalls.h"

// Who may read and change what, checked on the double's side with requests the client would never
// send: another player's files, wallets, matches and channels.
namespace
{
struct SPlayer
{
    std::string id;
    std::string session;
};

class ServicePermissionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(services.Start());
        calls.SetPort(services.HttpPort());
        ann = Make("Ann", "7651001");
        bob = Make("Bob", "7651002");
        ASSERT_FALSE(ann.session.empty());
        ASSERT_FALSE(bob.session.empty());
    }

    SPlayer Make(const std::string& name, const std::string& steamID)
    {
        auto [id, session] = calls.MakePlayer(name, steamID);
        return {id, session};
    }

    // The error type of a refused call; empty when it succeeded.
    std::string ErrorOf(const std::pair<int, nlohmann::json>& answer)
    {
        return answer.first == 200 ? std::string() : answer.second.value("type", std::string("(no type)"));
    }

    int Grant(const nlohmann::json& grant)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Post("/_double/bank/grant", grant.dump(), "application/json");
        return result ? result->status : 0;
    }

    nlohmann::json Ledger(const std::string& holder)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Get("/_double/bank/ledger?holder=" + holder);
        return result ? nlohmann::json::parse(result->body, nullptr, false) : nlohmann::json();
    }

    int64_t Coins(const SPlayer& player)
    {
        auto [status, reply] =
            calls.Call("/bank/balances", {{"accountHolder", player.id}, {"wallets", {"main"}}}, player.session);
        EXPECT_EQ(status, 200);
        return reply["wallets"]["main"]["currencies"].value("coins", int64_t{0});
    }

    CServicesDouble services;
    CSignedCalls calls;
    SPlayer ann;
    SPlayer bob;
};
} // namespace

TEST_F(ServicePermissionsTest, PrivateFilesGoOnlyToTheirOwnerAndPublicOnesToAnyone)
{
    const nlohmann::json privateOptions = {{"isPublic", false}};
    const nlohmann::json publicOptions = {{"isPublic", true}};
    ASSERT_EQ(calls
                  .Call("/storage/save",
                        {{"filename", "Secret.save"}, {"data", "c2VjcmV0"}, {"options", privateOptions}}, ann.session)
                  .first,
              200);
    ASSERT_EQ(calls
                  .Call("/storage/save",
                        {{"filename", "Profile.save"}, {"data", "cHVibGlj"}, {"options", publicOptions}}, ann.session)
                  .first,
              200);

    struct SCase
    {
        const char* name;
        const char* filename;
        std::string session;
        bool served;
    };
    const SCase cases[] = {
        {"the owner's private file", "Secret.save", ann.session, true},
        {"another player's private file", "Secret.save", bob.session, false},
        {"a private file without a session", "Secret.save", "", false},
        {"another player's public file", "Profile.save", bob.session, true},
        {"a public file without a session", "Profile.save", "", true},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        auto answer = calls.Call("/storage/load",
                                 {{"filename", row.filename}, {"owner", ann.id}, {"includeBody", true}}, row.session);
        if (row.served)
        {
            ASSERT_EQ(answer.first, 200);
            EXPECT_TRUE(answer.second["storage"]["success"].get<bool>());
            EXPECT_FALSE(answer.second["storage"]["data"].get<std::string>().empty());
        }
        else
        {
            EXPECT_EQ(ErrorOf(answer), "ERR_PERMISSION_DENIED");
            EXPECT_EQ(answer.second.dump().find("c2VjcmV0"), std::string::npos);
        }
    }

    httplib::Client host("127.0.0.1", services.HttpPort());
    auto hidden = host.Get("/public/files/" + ann.id + "/Secret.save");
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->status, 403);
    auto shown = host.Get("/public/files/" + ann.id + "/Profile.save");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->status, 200);
}

TEST_F(ServicePermissionsTest, SavesLandOnlyInTheCallersOwnSpace)
{
    // An "owner" in the save is not honoured: the file is Bob's.
    ASSERT_EQ(calls
                  .Call("/storage/save",
                        {{"filename", "Secret.save"},
                         {"owner", ann.id},
                         {"data", "Ym9i"},
                         {"options", nlohmann::json::object()}},
                        bob.session)
                  .first,
              200);
    auto own =
        calls.Call("/storage/load", {{"filename", "Secret.save"}, {"owner", ""}, {"includeBody", true}}, ann.session);
    ASSERT_EQ(own.first, 200);
    EXPECT_FALSE(own.second["storage"]["success"].get<bool>()) << "nothing was written into Ann's space";
    EXPECT_EQ(ErrorOf(calls.Call("/storage/save",
                                 {{"filename", "X.save"}, {"data", "eA=="}, {"options", nlohmann::json::object()}})),
              "ERR_USER_NOT_LOGGED_IN");
}

TEST_F(ServicePermissionsTest, WalletGrantsNeedTheServicesOwnRecordedReason)
{
    struct SCase
    {
        const char* name;
        nlohmann::json wallets;
    };
    const SCase selfGrants[] = {
        {"a huge grant", {{"main", {{"coins", 1000000000000LL}}}}},
        {"a small grant", {{"main", {{"coins", 100}}}}},
        {"a grant beside a spend", {{"main", {{"coins", -1}, {"gems", 5}}}}},
    };
    for (const SCase& row : selfGrants)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(
            ErrorOf(calls.Call("/bank/update", {{"accountHolder", ann.id}, {"wallets", row.wallets}}, ann.session)),
            "ERR_PERMISSION_DENIED");
    }
    EXPECT_EQ(Coins(ann), 0);

    // The service's own grant needs its reason, and the ledger keeps it.
    EXPECT_EQ(Grant({{"holder", ann.id}, {"wallet", "main"}, {"currency", "coins"}, {"amount", 100}}), 400);
    EXPECT_EQ(Grant({{"holder", ann.id}, {"wallet", "main"}, {"currency", "coins"}, {"amount", 100}, {"reason", ""}}),
              400);
    ASSERT_EQ(Grant({{"holder", ann.id},
                     {"wallet", "main"},
                     {"currency", "coins"},
                     {"amount", 100},
                     {"reason", "purchase order 17"}}),
              200);
    EXPECT_EQ(
        calls.Call("/bank/update", {{"accountHolder", ann.id}, {"wallets", {{"main", {{"coins", -30}}}}}}, ann.session)
            .first,
        200);
    EXPECT_EQ(ErrorOf(calls.Call("/bank/update", {{"accountHolder", ann.id}, {"wallets", {{"main", {{"coins", -71}}}}}},
                                 ann.session)),
              "ERR_BANK_INSUFFICIENT_FUNDS");
    EXPECT_EQ(Coins(ann), 70);

    const nlohmann::json ledger = Ledger(ann.id);
    ASSERT_EQ(ledger.size(), 2u);
    EXPECT_EQ(ledger[0]["change"], 100);
    EXPECT_EQ(ledger[0]["reason"], "purchase order 17");
    EXPECT_EQ(ledger[1]["change"], -30);
    EXPECT_EQ(ledger[1]["balance"], 70);
}

TEST_F(ServicePermissionsTest, PlayersOnlyAddABoundedAmountToTheGlobalTotals)
{
    ASSERT_EQ(Grant({{"currency", "POPS"}, {"amount", 30}, {"reason", "season reward pool"}}), 200);
    auto added = calls.Call("/bank/global/update", {{"currencies", {{"POPS", 12}, {"TOWERS", 3}}}}, ann.session);
    ASSERT_EQ(added.first, 200) << added.second.dump();
    EXPECT_EQ(added.second["wallet"]["currencies"], nlohmann::json({{"POPS", 42}, {"TOWERS", 3}}));

    // Each is refused whole: nothing of it lands.
    const int64_t most = 100000;
    nlohmann::json tooMany = nlohmann::json::object();
    for (int i = 0; i < 257; ++i)
        tooMany["K" + std::to_string(i)] = 1;
    const struct
    {
        const char* name;
        nlohmann::json currencies;
        bool signedIn;
        const char* error;
    } refused[] = {
        {"without a session", {{"POPS", 5}}, false, "ERR_NOT_LOGGED_IN"},
        {"a decrease", {{"POPS", -42}}, true, "ERR_PERMISSION_DENIED"},
        {"a decrease beside an increase", {{"TOWERS", 1}, {"POPS", -1}}, true, "ERR_PERMISSION_DENIED"},
        {"nothing", {{"POPS", 0}}, true, "ERR_PERMISSION_DENIED"},
        {"more than one request may add", {{"POPS", most + 1}}, true, "ERR_PERMISSION_DENIED"},
        {"a huge unsigned amount", {{"POPS", 18446744073709551615ull}}, true, "ERR_PERMISSION_DENIED"},
        {"a fraction", {{"POPS", 1.5}}, true, "ERR_INVALID_REQUEST"},
        {"a text", {{"POPS", "7"}}, true, "ERR_INVALID_REQUEST"},
        {"no totals", nlohmann::json::object(), true, "ERR_INVALID_REQUEST"},
        {"too many totals at once", tooMany, true, "ERR_INVALID_REQUEST"},
        {"an overlong name", {{std::string(65, 'P'), 1}}, true, "ERR_INVALID_REQUEST"},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.name);
        const nlohmann::json body = {{"currencies", c.currencies}};
        EXPECT_EQ(ErrorOf(c.signedIn ? calls.Call("/bank/global/update", body, bob.session)
                                     : calls.Call("/bank/global/update", body)),
                  c.error);
    }
    auto atMost = calls.Call("/bank/global/update", {{"currencies", {{"POPS", most}}}}, bob.session);
    ASSERT_EQ(atMost.first, 200) << "the bound itself is taken";

    auto global = calls.Call("/bank/global/balances", nlohmann::json::object(), bob.session);
    ASSERT_EQ(global.first, 200);
    EXPECT_EQ(global.second["wallet"]["currencies"], nlohmann::json({{"POPS", 42 + most}, {"TOWERS", 3}}));
    const nlohmann::json ledger = Ledger("");
    ASSERT_EQ(ledger.size(), 4u);
    EXPECT_EQ(ledger[1]["reason"], "match totals reported by " + ann.id) << "the ledger names the reporter";
    EXPECT_EQ(ledger[3]["reason"], "match totals reported by " + bob.id);
}

TEST_F(ServicePermissionsTest, TheGlobalWalletTakesNoNewTotalsOnceFull)
{
    // 4,096 totals, 256 a request.
    for (int request = 0; request < 16; ++request)
    {
        nlohmann::json totals = nlohmann::json::object();
        for (int i = 0; i < 256; ++i)
            totals["T" + std::to_string(request * 256 + i)] = 1;
        ASSERT_EQ(calls.Call("/bank/global/update", {{"currencies", totals}}, ann.session).first, 200) << request;
    }
    EXPECT_EQ(ErrorOf(calls.Call("/bank/global/update", {{"currencies", {{"T0", 1}, {"NEW", 1}}}}, ann.session)),
              "ERR_PERMISSION_DENIED");
    auto known = calls.Call("/bank/global/update", {{"currencies", {{"T0", 1}}}}, ann.session);
    ASSERT_EQ(known.first, 200);
    EXPECT_EQ(known.second["wallet"]["currencies"]["T0"], 2) << "a refused request added nothing";
    EXPECT_FALSE(known.second["wallet"]["currencies"].contains("NEW"));
}

TEST_F(ServicePermissionsTest, StrangersCannotChangeAMatch)
{
    auto created =
        calls.Call("/matchmaking/create",
                   {{"bucket", "arena"}, {"maxPlayers", 2}, {"expiresIn", 0}, {"metadata", {{"map", 3}}}}, ann.session);
    ASSERT_EQ(created.first, 200);
    const std::string matchID = created.second["matchID"];

    struct SCase
    {
        const char* path;
        nlohmann::json request;
    };
    const SCase changes[] = {
        {"/matchmaking/update", {{"matchID", matchID}, {"modify", {{"metadata.map", "set:9"}}}}},
        {"/matchmaking/start", {{"matchID", matchID}}},
        {"/matchmaking/migrate", {{"matchID", matchID}, {"previousBucket", "arena"}, {"newBucket", "other"}}},
        {"/matchmaking/remove", {{"matchID", matchID}}},
        {"/matchmaking/purge", {{"matchID", matchID}}},
        {"/matchmaking/invite/set",
         {{"matchID", matchID}, {"providerIds", {"42"}}, {"type", "t"}, {"metadata", "m"}, {"expiresIn", 0}}},
        {"/matchmaking/anon/leave", {{"matchID", matchID}, {"playerGlobalID", ann.id}}},
    };
    for (const SCase& row : changes)
        for (const std::string& session : {bob.session, std::string()})
        {
            SCOPED_TRACE(std::string(row.path) + (session.empty() ? " unsigned" : " as a stranger"));
            EXPECT_EQ(ErrorOf(calls.Call(row.path, row.request, session)), "ERR_PERMISSION_DENIED");
        }

    auto match = calls.Call("/matchmaking/get", {{"matchID", matchID}});
    ASSERT_EQ(match.first, 200);
    EXPECT_EQ(match.second["match"]["playerCount"], 1);
    EXPECT_EQ(match.second["match"]["metadata"]["map"], 3);

    // Its player may.
    EXPECT_EQ(calls.Call(changes[0].path, changes[0].request, ann.session).first, 200);
    auto removed = calls.Call("/matchmaking/remove", {{"matchID", matchID}}, ann.session);
    ASSERT_EQ(removed.first, 200);
    EXPECT_TRUE(removed.second["removed_match"].get<bool>());
}

TEST_F(ServicePermissionsTest, MatchUpdatesThatWouldOverflowOrNestDeeplyAreRefused)
{
    auto created = calls.Call("/matchmaking/create",
                              {{"bucket", "arena"},
                               {"maxPlayers", 2},
                               {"expiresIn", 0},
                               {"metadata", {{"n", 9223372036854775807LL}, {"m", -9223372036854775807LL - 1}}}},
                              ann.session);
    ASSERT_EQ(created.first, 200);
    const std::string matchID = created.second["matchID"];
    std::string deepPath = "metadata";
    for (int i = 0; i < 1000; ++i)
        deepPath += ".a";
    const nlohmann::json modifies[] = {
        {{"metadata.n", "inc:1"}},
        {{"metadata.m", "inc:-1"}},
        {{"metadata.n", "inc:18446744073709551615"}},
        {{deepPath, "set:1"}},
    };
    for (const nlohmann::json& modify : modifies)
    {
        SCOPED_TRACE(modify.dump().substr(0, 60));
        EXPECT_EQ(ErrorOf(calls.Call("/matchmaking/update", {{"matchID", matchID}, {"modify", modify}}, ann.session)),
                  "ERR_INVALID_REQUEST");
    }
    auto match = calls.Call("/matchmaking/get", {{"matchID", matchID}});
    ASSERT_EQ(match.first, 200);
    EXPECT_EQ(match.second["match"]["metadata"]["n"], 9223372036854775807LL);
    EXPECT_FALSE(match.second["match"]["metadata"].contains("a"));
}

TEST_F(ServicePermissionsTest, UserChannelsAreReadOnlyByTheirOwner)
{
    const nlohmann::json message = {{"channels", {"tournament_inbox"}},
                                    {"messageData", {{"payload", "ann's secret"}}},
                                    {"expiresIn", 600},
                                    {"isPublic", false},
                                    {"type", 1999}};
    ASSERT_EQ(calls.Call("/pubsub/user/send", message, ann.session).first, 200);

    auto own = calls.Call("/pubsub/user/read", {{"channel", "tournament_inbox"}, {"lastUpdated", 0}}, ann.session);
    ASSERT_EQ(own.first, 200);
    ASSERT_EQ(own.second["channel"]["messages"].size(), 1u);
    EXPECT_EQ(own.second["channel"]["messages"][0]["messageData"]["payload"], "ann's secret");

    auto other = calls.Call("/pubsub/user/read", {{"channel", "tournament_inbox"}, {"lastUpdated", 0}}, bob.session);
    ASSERT_EQ(other.first, 200);
    EXPECT_TRUE(other.second["channel"]["messages"].empty());
}
