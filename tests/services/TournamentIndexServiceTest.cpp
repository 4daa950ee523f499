// The search index "tournaments" of the double: documents made by their creator, keys set by the
// creator alone, a like and a view counted once per player, and all of it kept across a restart.
#include <string>
#include <vector>

#include <httplib.h>
#include <json/value.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUtility.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUtility.h"
#include "ModuleServices.h"
#include "tests/Support/TempDir.h"

namespace
{
class TournamentIndexServiceTest : public ModuleServicesTest
{
protected:
    std::vector<std::string> DoubleArguments() override { return {"--test-controls"}; }

    // The document as the double keeps it; null when there is none.
    nlohmann::json Document(const std::string& id)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Get("/_double/es/tournaments/" + id);
        if (!result || result->status != 200)
            return nullptr;
        return nlohmann::json::parse(result->body, nullptr, false);
    }

    static nlohmann::json Summary(const std::string& creator)
    {
        return {{"version", 14},     {"id", ""},          {"creator", creator}, {"creatorName", "Ann"}, {"startAt", 0},
                {"expiresIn", 1000}, {"isPublic", false}, {"likes", 99},        {"views", 12345}};
    }

    // A document of Ann's, through the client's utility module.
    std::string CreateAs(const SDoublePlayer& player)
    {
        PlayAs(player);
        BRMessageUtilityEsCreate message;
        message.index = "tournaments";
        Json::Value payload(Json::objectValue);
        payload["version"] = 14;
        payload["id"] = "";
        payload["creator"] = player.brapiID;
        payload["startAt"] = 0;
        payload["expiresIn"] = 1000;
        payload["isPublic"] = false;
        payload["likes"] = 99;
        message.payload = payload;
        SServiceOutcome<BRResponseUtilityEsCreate> outcome;
        Modules()->Utilities()->EsCreate(message, Into(outcome));
        EXPECT_TRUE(Await(outcome));
        EXPECT_FALSE(outcome.error.has_value());
        return outcome.response.document["id"].asString();
    }

    std::pair<int, nlohmann::json> Update(const SDoublePlayer& player, const std::string& id,
                                          const nlohmann::json& modify)
    {
        return Call("/utility/es/update", {{"index", "tournaments"}, {"id", id}, {"modify", modify}}, player.session);
    }
};
} // namespace

TEST_F(TournamentIndexServiceTest, TheDoubleNamesEachNewDocumentAndStartsItsCounters)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const std::string first = CreateAs(ann);
    const std::string second = CreateAs(ann);
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    const nlohmann::json stored = Document(first);
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored["id"], first);
    EXPECT_EQ(stored["creator"], ann.brapiID);
    EXPECT_EQ(stored["likes"], 0) << "the counters are the index's own";
    EXPECT_EQ(stored["views"], 0);
}

TEST_F(TournamentIndexServiceTest, OnlyTheCreatorListsATournamentAndOnlyInTheTournamentsIndex)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    struct SCase
    {
        const char* name;
        nlohmann::json request;
        std::string session;
        const char* error;
    };
    const std::vector<SCase> cases = {
        {"for someone else",
         {{"index", "tournaments"}, {"payload", Summary(ann.brapiID)}},
         bob.session,
         "ERR_PERMISSION_DENIED"},
        {"without a creator",
         {{"index", "tournaments"}, {"payload", {{"version", 14}}}},
         ann.session,
         "ERR_PERMISSION_DENIED"},
        {"another index",
         {{"index", "matches"}, {"payload", Summary(ann.brapiID)}},
         ann.session,
         "ERR_INVALID_REQUEST"},
        {"a payload that is no object",
         {{"index", "tournaments"}, {"payload", "text"}},
         ann.session,
         "ERR_INVALID_REQUEST"},
        {"no session", {{"index", "tournaments"}, {"payload", Summary(ann.brapiID)}}, "", "ERR_NOT_LOGGED_IN"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto [status, reply] = Call("/utility/es/create", c.request, c.session);
        EXPECT_NE(status, 200);
        EXPECT_EQ(reply["type"], c.error);
    }
    const auto [status, reply] =
        Call("/utility/es/create", {{"index", "tournaments"}, {"payload", Summary(ann.brapiID)}}, ann.session);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(reply["document"]["creator"], ann.brapiID);
}

TEST_F(TournamentIndexServiceTest, KeysAreSetByTheCreatorAndEachPlayerCountsALikeAndAViewOnce)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    const std::string id = CreateAs(ann);
    struct SCase
    {
        const char* name;
        bool byCreator;
        nlohmann::json modify;
        const char* error; // empty: accepted
    };
    const std::vector<SCase> cases = {
        {"the creator starts it",
         true,
         {{"startAt", "set:5000"}, {"expiresIn", "set:604800000"}, {"isPublic", "set:1"}},
         ""},
        {"someone else may not", false, {{"startAt", "set:1"}}, "ERR_PERMISSION_DENIED"},
        {"a like from another player", false, {{"likes", "inc:1"}}, ""},
        {"the same like again counts nothing", false, {{"likes", "inc:1"}}, ""},
        {"the creator's own like", true, {{"likes", "inc:1"}}, ""},
        {"a like taken back", false, {{"likes", "inc:-1"}}, ""},
        {"and taken back again counts nothing", false, {{"likes", "inc:-1"}}, ""},
        {"a view", false, {{"views", "inc:1"}}, ""},
        {"the same view again counts nothing", false, {{"views", "inc:1"}}, ""},
        {"a like is counted by one", false, {{"likes", "inc:2"}}, "ERR_INVALID_REQUEST"},
        {"a view too", false, {{"views", "inc:3"}}, "ERR_INVALID_REQUEST"},
        {"a view is never taken back", true, {{"views", "inc:-1"}}, "ERR_INVALID_REQUEST"},
        {"a counter is not set", true, {{"likes", "set:100"}}, "ERR_INVALID_REQUEST"},
        {"nor taken below zero", false, {{"likes", "inc:-2"}}, "ERR_INVALID_REQUEST"},
        {"nor past 32 bits", false, {{"views", "inc:4294967295"}}, "ERR_INVALID_REQUEST"},
        {"nor by a huge step", false, {{"views", "inc:-9223372036854775808"}}, "ERR_INVALID_REQUEST"},
        {"a flag is 0 or 1", true, {{"isPublic", "set:2"}}, "ERR_INVALID_REQUEST"},
        {"numbers only", true, {{"startAt", "set:12abc"}}, "ERR_INVALID_REQUEST"},
        {"no sign on a set", true, {{"startAt", "set:-1"}}, "ERR_INVALID_REQUEST"},
        {"other keys keep their value", true, {{"creator", "set:1"}}, "ERR_INVALID_REQUEST"},
        {"one bad key refuses the whole change",
         true,
         {{"startAt", "set:1"}, {"views", "inc:1"}, {"likes", "inc:x"}},
         "ERR_INVALID_REQUEST"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto [status, reply] = Update(c.byCreator ? ann : bob, id, c.modify);
        if (*c.error == '\0')
        {
            EXPECT_EQ(status, 200);
            EXPECT_EQ(reply["success"], true);
        }
        else
        {
            EXPECT_EQ(reply.value("type", std::string()), c.error);
        }
    }
    const nlohmann::json stored = Document(id);
    EXPECT_EQ(stored["startAt"], 5000);
    EXPECT_EQ(stored["expiresIn"], 604800000);
    EXPECT_EQ(stored["isPublic"], true);
    EXPECT_EQ(stored["likes"], 1) << "Ann's; Bob took his back";
    EXPECT_EQ(stored["views"], 1) << "Bob's, once; the refused change counted none of Ann's";
    EXPECT_EQ(Update(ann, "T404", {{"likes", "inc:1"}}).second["type"], "ERR_ES_DOCUMENT_NOT_FOUND");
}

TEST_F(TournamentIndexServiceTest, ACreatorsNameIsBoundedInCharacters)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    std::string accented;
    for (int i = 0; i < 64; ++i)
        accented += "\xC3\xA9";
    struct SCase
    {
        const char* name;
        nlohmann::json creatorName;
        bool listed;
    };
    const SCase cases[] = {
        {"an account's longest name", std::string(64, 'A'), true},
        {"64 characters of two bytes each", accented, true},
        {"one character more", std::string(65, 'A'), false},
        {"a name of 16,000 characters", std::string(16000, 'W'), false},
        {"a name that is not a text", 12, false},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        nlohmann::json payload = Summary(ann.brapiID);
        payload["creatorName"] = row.creatorName;
        const auto [status, reply] =
            Call("/utility/es/create", {{"index", "tournaments"}, {"payload", payload}}, ann.session);
        EXPECT_EQ(status == 200, row.listed) << reply.dump();
        if (!row.listed)
        {
            EXPECT_EQ(reply.value("type", std::string()), "ERR_INVALID_REQUEST");
        }
    }
}

TEST_F(TournamentIndexServiceTest, DocumentsSurviveARestartOfTheDouble)
{
    CTempDir folder;
    services.Stop();
    ASSERT_TRUE(services.Start(folder.Path(), DoubleArguments()));
    SBREndpointSettings endpoints;
    endpoints.apiBase[BRCLUSTER_LIVE] = services.BaseUrl();
    BREndpoints::SetSettings(endpoints);
    const SDoublePlayer ann = MakePlayer("Ann");
    const std::string id = CreateAs(ann);
    ASSERT_EQ(Update(ann, id, {{"views", "inc:1"}}).first, 200);

    services.Stop();
    ASSERT_TRUE(services.Start(folder.Path(), DoubleArguments()));
    endpoints.apiBase[BRCLUSTER_LIVE] = services.BaseUrl();
    BREndpoints::SetSettings(endpoints);
    const nlohmann::json stored = Document(id);
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored["views"], 1);
    // Who counted what is kept too: Ann's view is not counted again.
    ASSERT_EQ(Update(ann, id, {{"views", "inc:1"}}).first, 200);
    EXPECT_EQ(Document(id)["views"], 1);
    const std::string next = CreateAs(ann);
    EXPECT_NE(next, id) << "a new document never reuses a stored name";
}

TEST_F(TournamentIndexServiceTest, SearchFindsPublicTournamentsMostLikedFirstThenNewest)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const auto create = [&](uint64_t createdAt, bool isPublic, const std::string& openId)
    {
        const nlohmann::json payload = {{"version", 14},
                                        {"id", ""},
                                        {"creator", ann.brapiID},
                                        {"createdAt", createdAt},
                                        {"isPublic", isPublic},
                                        {"tournamentVersion", "1.4"},
                                        {"open", {{"openId", openId}}}};
        if (!openId.empty())
        {
            // Only the services list a tournament under an open.
            EXPECT_EQ(Call("/utility/es/create", {{"index", "tournaments"}, {"payload", payload}}, ann.session)
                          .second["type"],
                      "ERR_PERMISSION_DENIED");
            httplib::Client control("127.0.0.1", services.HttpPort());
            const auto listed = control.Post("/_double/es/tournaments", payload.dump(), "application/json");
            EXPECT_TRUE(listed && listed->status == 200);
            return std::string();
        }
        auto [status, reply] =
            Call("/utility/es/create", {{"index", "tournaments"}, {"payload", payload}}, ann.session);
        EXPECT_EQ(status, 200);
        return reply["document"]["id"].get<std::string>();
    };
    const std::string older = create(1000, true, "");
    const std::string newer = create(2000, true, "");
    const std::string liked = create(500, true, "");
    create(3000, false, "");
    create(3000, true, "open-1");
    ASSERT_EQ(Update(ann, liked, {{"likes", "inc:1"}}).first, 200);

    const std::string query = "((NOT _exists_:cancelled) OR cancelled:false) AND tournamentVersion:1.4 AND "
                              "isPublic:true AND createdAt:>100 AND (open.openId:\"\")";
    const auto search = [&](const nlohmann::json& options, int64_t offset)
    {
        return Call("/utility/es/search",
                    {{"index", "tournaments"},
                     {"hint", "test"},
                     {"query", query},
                     {"limit", 2},
                     {"offset", offset},
                     {"options", options}},
                    ann.session);
    };
    auto [status, page] = search({{"sort", "likes:desc,createdAt:desc"}}, 0);
    ASSERT_EQ(status, 200);
    EXPECT_EQ(page["total"], 3);
    ASSERT_EQ(page["results"].size(), 2u);
    EXPECT_EQ(page["results"][0]["id"], liked);
    EXPECT_EQ(page["results"][1]["id"], newer);
    auto [next, second] = search({{"sort", "likes:desc,createdAt:desc"}}, 2);
    ASSERT_EQ(next, 200);
    ASSERT_EQ(second["results"].size(), 1u);
    EXPECT_EQ(second["results"][0]["id"], older);

    // A quoted player text is one term, whatever it holds.
    auto [quoted, none] = Call("/utility/es/search",
                               {{"index", "tournaments"},
                                {"hint", "test"},
                                {"query", query + " AND (creatorName: (\"x OR isPublic:true\"))"},
                                {"limit", 10},
                                {"offset", 0},
                                {"options", nlohmann::json::object()}},
                               ann.session);
    ASSERT_EQ(quoted, 200);
    EXPECT_TRUE(none["results"].empty());
    const auto [unknownStatus, unknown] =
        Call("/utility/es/search", {{"index", "nothing"}, {"query", "id:x"}, {"limit", 1}, {"offset", 0}}, ann.session);
    EXPECT_NE(unknownStatus, 200);
    ASSERT_TRUE(unknown.is_object());
    EXPECT_EQ(unknown.value("type", std::string()), "ERR_INVALID_REQUEST") << "an index the double does not keep";
}
