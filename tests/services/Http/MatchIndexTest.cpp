// The double's match index: the query grammar the game sends, the records a match leaves as it
// starts, changes and is recorded, and the answers of a search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Http/MatchIndex.h"
#include "Http/ServiceDatabase.h"
#include "Http/UserStore.h"

namespace
{
nlohmann::json SampleRecord()
{
    return {{"matchID", "M0000000007"},
            {"state", "finished"},
            {"metadata",
             {{"matchmaking_version", "7"},
              {"duration", 500000},
              {"likes", 3},
              {"match_game_mode_string", "Assault"},
              {"players", {{"host", {{"name", "Ann"}, {"prestige", 900}}}, {"guest", {{"name", "Bob"}}}}}}},
            {"createdAt", 1000},
            {"players", {"p1", "p2"}},
            {"open_id", ""}};
}

class MatchIndex : public ::testing::Test
{
protected:
    int64_t m_now = 1'700'000'000'000;
    CServiceDatabase m_database;
    CMatchIndex m_index{m_database, [this] { return m_now; }};
};
} // namespace

TEST_F(MatchIndex, TheGamesQueryClausesMatchAsTheyRead)
{
    struct SCase
    {
        const char* query;
        bool matched;
    };
    const SCase cases[] = {
        {"NOT metadata.visible:false", true},
        {"metadata.visible:false", false},
        {"createdAt:>999", true},
        {"createdAt:>1000", false},
        {"state:finished AND matchID:M0000000007", true},
        {"state:running", false},
        {"(NOT state:running)", true},
        {"metadata.matchmaking_version: (6 OR 7)", true},
        {"metadata.matchmaking_version: (6 OR 8)", false},
        {"_exists_: (metadata.likes AND metadata.duration)", true},
        {"_exists_: (metadata.likes AND metadata.views)", false},
        {"(metadata.players.host.prestige:<1000 AND metadata.players.guest.prestige:<1000)", false},
        {"metadata.players.host.prestige:<1000", true},
        {"players: (p9 OR p2)", true},
        {R"((metadata.players.host.name: "bob" OR metadata.players.guest.name: "bob" ))", true},
        {R"((metadata.players.host.name: "carl" OR metadata.players.guest.name: "carl" ))", false},
        {R"((open_id:""))", true},
        {"metadata.match_game_mode_string:assault", true},
        {"(state:running OR ((NOT state:running) AND metadata.duration:>480000))", true},
        {"(state:running OR ((NOT state:running) AND metadata.duration:>600000))", false},
        {R"(((createdAt:>5000) OR matchID: "M0000000007" ))", true},
    };
    for (const SCase& row : cases)
    {
        bool matched = !row.matched;
        std::string error;
        ASSERT_TRUE(CMatchIndex::Matches(row.query, SampleRecord(), matched, error)) << row.query << ": " << error;
        EXPECT_EQ(matched, row.matched) << row.query;
    }
}

TEST_F(MatchIndex, QueriesThatCannotBeReadAreRefusedNotGuessed)
{
    const std::string deep = std::string(100, '(') + "state:finished" + std::string(100, ')');
    std::string deepNot;
    for (int i = 0; i < 100; ++i)
        deepNot += "NOT ";
    deepNot += "state:finished";
    for (const std::string& query :
         std::vector<std::string>{"", "state:finished AND", "(state:finished", "plainword", R"(name: "open)",
                                  "createdAt:>abc", "state:finished)", "players: (a OR )", deep, deepNot})
    {
        bool matched = false;
        std::string error;
        EXPECT_FALSE(CMatchIndex::Matches(query, SampleRecord(), matched, error)) << query;
        EXPECT_FALSE(error.empty()) << query;
    }
}

TEST_F(MatchIndex, AMatchRunsUntilRecordedAndSearchesSortAndPage)
{
    m_index.MatchStarted("M0000000001", {{"likes", 5}, {"players", {{"host", {{"name", "Ann"}}}}}}, {"ann"});
    m_now += 1000;
    m_index.MatchStarted("M0000000002", {{"likes", 9}}, {"bob"});
    m_now += 1000;
    m_index.MatchStarted("M0000000003", {{"likes", 1}}, {"cid"});
    m_index.MatchStarted("../escape", {{"likes", 1}}, {"eve"});
    m_index.MatchStarted("M0000000001", {{"likes", 5}}, {"ann", "bob"});

    const auto search = [this](const std::string& query, int64_t limit, int64_t offset, const std::string& sort)
    {
        nlohmann::json request = {{"hint", "test"}, {"index", "matches"}, {"query", query},
                                  {"limit", limit}, {"offset", offset},   {"options", nlohmann::json::object()}};
        if (!sort.empty())
            request["options"]["sort"] = sort;
        return m_index.Search(request);
    };
    SUserReply running = search("state:running", 10, 0, "");
    ASSERT_TRUE(running.errorType.empty()) << running.reason;
    EXPECT_EQ(running.data["total"], 3) << "the id that is no match id was never indexed";
    EXPECT_EQ(running.data["results"][0]["matchID"], "M0000000003") << "newest first";
    EXPECT_EQ(running.data["results"][2]["createdAt"], 1'700'000'000'000) << "a second start keeps the first's time";
    EXPECT_EQ(running.data["results"][2]["players"], nlohmann::json({"ann", "bob"}));

    const SUserReply byLikes = search("state:running", 2, 1, "metadata.likes:desc");
    ASSERT_EQ(byLikes.data["results"].size(), 2u);
    EXPECT_EQ(byLikes.data["results"][0]["matchID"], "M0000000001");
    EXPECT_EQ(byLikes.data["results"][1]["matchID"], "M0000000003");
    EXPECT_EQ(byLikes.data["next"], 3);
    EXPECT_EQ(byLikes.data["found"], 2);

    m_index.MetadataChanged("M0000000002", {{"likes", 10}, {"open_id", "cup"}});
    m_index.MatchRecorded("M0000000002", 125.5);
    const SUserReply finished =
        search(R"(state:finished AND metadata.duration:>125000 AND (open_id:"cup"))", 10, 0, "");
    ASSERT_EQ(finished.data["results"].size(), 1u);
    EXPECT_EQ(finished.data["results"][0]["metadata"]["duration"], 125500);
    // A later change of the metadata keeps the recorded duration.
    m_index.MetadataChanged("M0000000002", {{"likes", 11}, {"duration", 1}});
    EXPECT_EQ(search("metadata.duration:>125000", 10, 0, "").data["results"].size(), 1u);

    // The records outlive the index: a new one over the same database finds them.
    CMatchIndex reloaded(m_database, [this] { return m_now; });
    reloaded.Load();
    nlohmann::json request = {
        {"hint", ""}, {"index", "matches"}, {"query", "matchID:M0000000002"}, {"limit", 1}, {"offset", 0}};
    EXPECT_EQ(reloaded.Search(request).data["results"][0]["state"], "finished");

    EXPECT_EQ(search("state:running", -1, 0, "").errorType, "ERR_INVALID_REQUEST");
    EXPECT_EQ(search("state:(", 10, 0, "").errorType, "ERR_INVALID_REQUEST");
    nlohmann::json otherIndex = request;
    otherIndex["index"] = "users";
    EXPECT_EQ(m_index.Search(otherIndex).errorType, "ERR_INVALID_REQUEST");
}

TEST_F(MatchIndex, AMatchIsRecordedOnceAndAFinishedMatchNeverRunsAgain)
{
    m_index.MatchStarted("M0000000001", {{"likes", 5}}, {"ann", "bob"});
    m_index.MatchRecorded("M0000000001", 60.0);
    // A second recording, and a start after the end, change nothing of the record.
    m_index.MatchRecorded("M0000000001", 1.0);
    m_index.MatchStarted("M0000000001", {{"likes", 0}}, {"eve"});
    const SUserReply found = m_index.Search(
        {{"hint", ""}, {"index", "matches"}, {"query", "matchID:M0000000001"}, {"limit", 1}, {"offset", 0}});
    ASSERT_EQ(found.data["results"].size(), 1u);
    const nlohmann::json& record = found.data["results"][0];
    EXPECT_EQ(record["state"], "finished");
    EXPECT_EQ(record["metadata"]["duration"], 60000);
    EXPECT_EQ(record["players"], nlohmann::json({"ann", "bob"}));
}

// The index keeps at most its cap of records: a new match past it drops the oldest started, the
// database with it, and a database that holds more when the index loads is cut the same way.
TEST_F(MatchIndex, TheIndexStopsGrowingAtItsCapDroppingTheOldestFirst)
{
    const auto id = [](size_t n)
    {
        std::string text = std::to_string(n);
        return "M" + std::string(6 - text.size(), '0') + text;
    };
    const size_t started = CMatchIndex::kMaxRecords + 3;
    for (size_t n = 0; n < started; ++n)
    {
        ++m_now;
        m_index.MatchStarted(id(n), {{"likes", 0}}, {"ann"});
    }
    EXPECT_EQ(m_index.GetRecordCount(), CMatchIndex::kMaxRecords);
    EXPECT_EQ(m_database.Records("match_index").size(), CMatchIndex::kMaxRecords);
    const auto found = [this](const std::string& matchID)
    {
        return m_index
            .Search({{"hint", ""}, {"index", "matches"}, {"query", "matchID:" + matchID}, {"limit", 1}, {"offset", 0}})
            .data["results"]
            .size();
    };
    for (size_t n = 0; n < 3; ++n)
        EXPECT_EQ(found(id(n)), 0u) << id(n) << " is among the oldest";
    EXPECT_EQ(found(id(3)), 1u);
    EXPECT_EQ(found(id(started - 1)), 1u);

    // More in the database than the cap (as written before it): the load keeps the newest.
    CServiceWrite write;
    for (size_t n = 0; n < 2; ++n)
        write.Put("match_index", "X00000" + std::to_string(n),
                  nlohmann::json{{"matchID", "X00000" + std::to_string(n)}, {"createdAt", 1}}.dump());
    m_database.Commit(write);
    CMatchIndex reloaded(m_database, [this] { return m_now; });
    reloaded.Load();
    EXPECT_EQ(reloaded.GetRecordCount(), CMatchIndex::kMaxRecords);
    EXPECT_EQ(m_database.Records("match_index").size(), CMatchIndex::kMaxRecords);
    for (const auto& [key, text] : m_database.Records("match_index"))
        EXPECT_NE(key.rfind("X", 0), 0u) << key << " is among the oldest";
}
