// The replay manager: the query a search filter becomes, the search and download requests with
// their pending ids, the match records read from the index, and the challenge files.
#include "Game/Objects/Replays/ReplayManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/IAnalytics.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUtility.h"
#include "Game/Objects/Replays/Replay.h"
#include "Game/Settings/ReplaySettings.h"
#include "tests/Support/AnalyticsRecorder.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using Replays::CReplayManager;
using Replays::CSearchFilter;

// 2026-12-16 00:30:45.123 UTC; the query rounds it down to the minute.
constexpr uint64_t kNow = 1797381045123ull;
constexpr uint64_t kMinute = 1797381000000ull;

std::string Since(uint64_t age)
{
    return "createdAt:>" + std::to_string(kMinute - age);
}

// A manager whose searches and downloads wait in the test until answered.
class ReplayManagerTest : public ::testing::Test
{
protected:
    ReplayManagerTest()
    {
        Replays::Settings::ResetToDefaults();
        manager.SetSearcher(
            [this](const BRMessageUtilitySearch& message,
                   std::function<void(const BRError*, const BRResponseUtilitySearch&)> answer)
            {
                searches.push_back(message);
                searchAnswers.push_back(std::move(answer));
            });
        manager.SetDownloader(
            [this](const std::string& url, std::function<void(bool, const std::string&, const BRError*)> done)
            {
                urls.push_back(url);
                downloads.push_back(std::move(done));
            });
    }
    ~ReplayManagerTest() override
    {
        BRManager::ResetForTests();
        BREndpoints::SetSettings(SBREndpointSettings());
        Replays::Settings::ResetToDefaults();
    }

    static BRResponseUtilitySearch Results(const std::vector<nlohmann::json>& records)
    {
        BRResponseUtilitySearch response;
        for (const nlohmann::json& record : records)
        {
            JSONObject object;
            for (const auto& [key, value] : record.items())
                object.emplace(key, value);
            response.results.push_back(std::move(object));
        }
        return response;
    }

    static nlohmann::json Record(const std::string& matchID)
    {
        return {{"matchID", matchID},     {"state", "finished"}, {"metadata", {{"map", "park"}, {"likes", 4}}},
                {"createdAt", 1000},      {"updatedAt", 2000},   {"viewers", 7},
                {"players", {"p1", "p2"}}};
    }

    CReplayManager manager{nullptr};
    std::vector<BRMessageUtilitySearch> searches;
    std::vector<std::function<void(const BRError*, const BRResponseUtilitySearch&)>> searchAnswers;
    std::vector<std::string> urls;
    std::vector<std::function<void(bool, const std::string&, const BRError*)>> downloads;
};
} // namespace

TEST_F(ReplayManagerTest, AFilterBecomesItsQueryClauseByClause)
{
    const std::string defaults = "NOT metadata.visible:false AND " + Since(2419200000ull) + R"( AND (open_id:""))";
    struct SCase
    {
        const char* name;
        std::function<void(CSearchFilter&)> set;
        std::string query;
    };
    const SCase cases[] = {
        {"a default filter", [](CSearchFilter&) {}, defaults},
        {"versions with an empty entry",
         [](CSearchFilter& f) {
             f.matchmakingVersions = {"7", "", "8"};
         },
         "NOT metadata.visible:false AND metadata.matchmaking_version: (7 OR 8) AND " + Since(2419200000ull) +
             R"( AND (open_id:""))"},
        {"fields that must exist and a prestige bound of 0",
         [](CSearchFilter& f)
         {
             f.existingFields = {"metadata.likes", ""};
             f.prestigeBound = 0;
         },
         "NOT metadata.visible:false AND _exists_: (metadata.likes) AND (metadata.players.host.prestige:<0 AND "
         "metadata.players.guest.prestige:<0) AND " +
             Since(2419200000ull) + R"( AND (open_id:""))"},
        {"a live category's age, state and mode",
         [](CSearchFilter& f)
         {
             f.maxAgeMS = 1800000;
             f.state = "running";
             f.gameModeString = "Assault";
             f.players = {"p1", "", "p2"};
             f.includeOpenTournaments = true;
         },
         "NOT metadata.visible:false AND " + Since(1800000) +
             " AND state:running AND metadata.match_game_mode_string:Assault AND players: (p1 OR p2)"},
        {"a seven-character text adds the match id twice", [](CSearchFilter& f) { f.searchText = "AbCd123"; },
         "NOT metadata.visible:false AND ((" + Since(2419200000ull) +
             R"( AND (metadata.players.host.name: "abcd123" OR metadata.players.guest.name: "abcd123" OR matchID: "ABCD123" ) AND (open_id:"")) OR matchID: "ABCD123" ))"},
        {"six characters only name a player", [](CSearchFilter& f) { f.searchText = "Bobby1"; },
         "NOT metadata.visible:false AND " + Since(2419200000ull) +
             R"( AND (metadata.players.host.name: "bobby1" OR metadata.players.guest.name: "bobby1" ) AND (open_id:""))"},
        {"eight characters only name a player", [](CSearchFilter& f) { f.searchText = "Bobby123"; },
         "NOT metadata.visible:false AND " + Since(2419200000ull) +
             R"( AND (metadata.players.host.name: "bobby123" OR metadata.players.guest.name: "bobby123" ) AND (open_id:""))"},
        {"a quote in the text stays inside its clause", [](CSearchFilter& f) { f.searchText = R"(a" OR x)"; },
         "NOT metadata.visible:false AND " + Since(2419200000ull) +
             R"( AND (metadata.players.host.name: "a\" or x" OR metadata.players.guest.name: "a\" or x" ) AND (open_id:""))"},
        {"a live minimum of 0 leaves running matches bare", [](CSearchFilter& f) { f.minReplayDurationMS = 480000; },
         defaults + " AND (state:running OR ((NOT state:running) AND metadata.duration:>480000))"},
        {"both minimums",
         [](CSearchFilter& f)
         {
             f.minLiveDurationMS = 60000;
             f.minReplayDurationMS = 60000;
         },
         defaults + " AND ((state:running AND metadata.duration:>60000) OR ((NOT state:running) AND "
                    "metadata.duration:>60000))"},
    };
    for (const SCase& row : cases)
    {
        CSearchFilter filter;
        row.set(filter);
        EXPECT_EQ(CReplayManager::BuildSearchQuery(filter, kNow), row.query) << row.name;
    }
}

TEST_F(ReplayManagerTest, ASearchAsksTheMatchIndexAndReadsEveryResultInOrder)
{
    CSearchFilter filter;
    filter.sortField = "metadata.likes";
    std::vector<Replays::tSharedReplay> found;
    bool called = false;
    manager.SearchReplays(
        filter,
        [&](std::vector<Replays::tSharedReplay> replays)
        {
            called = true;
            found = std::move(replays);
        },
        100, 20, "Trending");
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].hint, "Trending");
    EXPECT_EQ(searches[0].index, "matches");
    EXPECT_EQ(searches[0].limit, 100u);
    EXPECT_EQ(searches[0].offset, 20u);
    EXPECT_EQ(nlohmann::json(searches[0].options), nlohmann::json({{"sort", "metadata.likes:desc"}}));
    EXPECT_EQ(searches[0].query, manager.GetLastQuery());
    EXPECT_EQ(searches[0].query.rfind("NOT metadata.visible:false AND createdAt:>", 0), 0u) << searches[0].query;

    searchAnswers[0](nullptr, Results({Record("AAAAAAA"), Record("BBBBBBB")}));
    ASSERT_TRUE(called);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->matchID, "AAAAAAA");
    EXPECT_EQ(found[1]->matchID, "BBBBBBB");
    EXPECT_EQ(found[0]->matchMetadata.map, "park");
    EXPECT_EQ(found[0]->matchMetadata.likes, 4u);
    EXPECT_EQ(found[0]->viewers, 7u);
    EXPECT_EQ(found[0]->players, (std::vector<std::string>{"p1", "p2"}));

    // An ascending sort, and no option without a field.
    filter.sortDescending = false;
    manager.SearchReplays(filter, nullptr, 1, 0, "x");
    EXPECT_EQ(nlohmann::json(searches[1].options), nlohmann::json({{"sort", "metadata.likes:asc"}}));
    manager.SearchReplays(CSearchFilter(), nullptr, 1, 0, "x");
    EXPECT_TRUE(searches[2].options.empty());
}

TEST_F(ReplayManagerTest, AFailedSearchAnswersNothingFoundAndLogsTheError)
{
    std::vector<Replays::tSharedReplay> found = {nullptr};
    Replays::tSharedReplay byID = std::make_shared<Replays::CReplay>();
    manager.SearchReplays(
        CSearchFilter(), [&](std::vector<Replays::tSharedReplay> r) { found = std::move(r); }, 5, 0, "Live");
    manager.SearchReplayByMatchID(
        "ABCDEFG", [&](Replays::tSharedReplay r) { byID = std::move(r); }, "Watch");
    CCaptureLog log;
    const BRError error(BRERROR_SERVICE, "index down", "ERR_SEARCH", "try later", 503);
    searchAnswers[0](&error, Results({Record("AAAAAAA")}));
    searchAnswers[1](&error, Results({Record("AAAAAAA")}));
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(byID, nullptr);
    EXPECT_TRUE(log.HasLineContaining("Error getting replays: Code: 503\nType: ERR_SEARCH\nReason: index down\nFix: "
                                      "try later"))
        << testing::PrintToString(log.lines);
}

TEST_F(ReplayManagerTest, AMatchIsFoundByItsIdAloneAndOnlyAnIdMayAsk)
{
    Replays::tSharedReplay found;
    int calls = 0;
    manager.SearchReplayByMatchID(
        "ABCDEFG",
        [&](Replays::tSharedReplay r)
        {
            ++calls;
            found = std::move(r);
        },
        "DeepLink");
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].query, "matchID:ABCDEFG");
    EXPECT_EQ(searches[0].limit, 1u);
    EXPECT_EQ(searches[0].offset, 0u);
    EXPECT_TRUE(searches[0].options.empty());
    searchAnswers[0](nullptr, Results({Record("ABCDEFG"), Record("OTHER00")}));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->matchID, "ABCDEFG");
    searchAnswers[0](nullptr, Results({}));
    EXPECT_EQ(found, nullptr) << "no result answers null";

    // Texts that are no match id never reach a query or an address.
    for (const std::string& bad :
         std::vector<std::string>{"", "abcdefg", "ABC\"DEF", "ABC DEF", "../ABC", std::string(33, 'A')})
    {
        CCaptureLog log;
        calls = 0;
        found = std::make_shared<Replays::CReplay>();
        manager.SearchReplayByMatchID(
            bad, [&](Replays::tSharedReplay r) { ++calls, found = std::move(r); }, "x");
        EXPECT_EQ(calls, 1) << bad;
        EXPECT_EQ(found, nullptr) << bad;
        std::vector<uint8_t> bytes = {1};
        const BRError* failure = nullptr;
        manager.RequestReplayData(bad,
                                  [&](std::vector<uint8_t> b, const BRError* e)
                                  {
                                      bytes = std::move(b);
                                      failure = e;
                                  });
        EXPECT_TRUE(bytes.empty()) << bad;
        EXPECT_NE(failure, nullptr) << bad;
    }
    EXPECT_EQ(searches.size(), 1u);
    EXPECT_TRUE(urls.empty());
    EXPECT_TRUE(CReplayManager::IsValidMatchID(std::string(32, 'Z')));
}

TEST_F(ReplayManagerTest, AnswersAfterACancelCallNothingAndOneCancelLeavesTheOthers)
{
    int first = 0;
    int second = 0;
    const int a = manager.SearchReplays(
        CSearchFilter(), [&](std::vector<Replays::tSharedReplay>) { ++first; }, 1, 0, "x");
    const int b = manager.RequestReplayData("ABCDEFG", [&](std::vector<uint8_t>, const BRError*) { ++second; });
    EXPECT_NE(a, b);
    EXPECT_TRUE(manager.GetRequestIsPending(a));
    EXPECT_TRUE(manager.GetRequestIsPending(b));

    manager.CancelRequest(a);
    EXPECT_FALSE(manager.GetRequestIsPending(a));
    EXPECT_TRUE(manager.GetRequestIsPending(b));
    searchAnswers[0](nullptr, Results({}));
    downloads[0](true, "bytes", nullptr);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1) << "the other request still answers";

    // Another manager's cancel touches nothing of this one.
    CReplayManager other(nullptr);
    other.SetDownloader([](const std::string&, std::function<void(bool, const std::string&, const BRError*)>) {});
    manager.RequestReplayData("ABCDEFG", [&](std::vector<uint8_t>, const BRError*) { ++second; });
    other.RequestReplayData("ABCDEFG", [](std::vector<uint8_t>, const BRError*) {});
    other.CancelRequests();
    downloads[1](true, "bytes", nullptr);
    EXPECT_EQ(second, 2);

    manager.CancelRequests();
    manager.SearchReplayByMatchID(
        "ABCDEFG", [&](Replays::tSharedReplay) { ++first; }, "x");
    manager.CancelRequests();
    searchAnswers[1](nullptr, Results({Record("ABCDEFG")}));
    EXPECT_EQ(first, 0) << "an answer after CancelRequests calls nothing";
}

TEST_F(ReplayManagerTest, ARecordIsReadUntilItsFirstMissingOrMistypedKey)
{
    std::ostringstream notes;
    nlohmann::json textUpdate = Record("ABCDEFG");
    textUpdate["updatedAt"] = "123456789";
    nlohmann::json noViewers = Record("ABCDEFG");
    noViewers.erase("viewers");
    nlohmann::json badUpdate = Record("ABCDEFG");
    badUpdate["updatedAt"] = "12a";
    nlohmann::json realCreated = Record("ABCDEFG");
    realCreated["createdAt"] = 1.5;

    const auto read = [&notes](const nlohmann::json& record)
    {
        JSONObject object;
        for (const auto& [key, value] : record.items())
            object.emplace(key, value);
        return CReplayManager::ParseReplayJSON(object, notes);
    };
    const Replays::tSharedReplay text = read(textUpdate);
    EXPECT_EQ(text->updatedAt, 123456789u);
    EXPECT_EQ(text->viewers, 7u);
    const Replays::tSharedReplay missing = read(noViewers);
    EXPECT_EQ(missing->createdAt, 1000u);
    EXPECT_EQ(missing->viewers, 0u);
    EXPECT_TRUE(missing->players.empty()) << "reading stopped at the viewers";
    const Replays::tSharedReplay bad = read(badUpdate);
    EXPECT_EQ(bad->updatedAt, 0u);
    EXPECT_EQ(bad->viewers, 7u) << "a bad text update is no stop";
    const Replays::tSharedReplay real = read(realCreated);
    EXPECT_EQ(real->createdAt, 0u);
    EXPECT_EQ(real->state, "finished");
    EXPECT_TRUE(real->players.empty());
    EXPECT_FALSE(notes.str().empty());
}

TEST_F(ReplayManagerTest, ARecordingIsFetchedFromTheReplayHostAndAFailureIsReported)
{
    SBREndpointSettings endpoints;
    endpoints.testReplayStore = endpoints.liveReplayStore = "http://127.0.0.1:9/replays";
    BREndpoints::SetSettings(endpoints);
    BRManager::GetManager()->Initialise(2, 43, "0123456789ABCDEF", BRCLUSTER_LIVE, nullptr, nullptr, nullptr, "osx",
                                        {});
    CAnalyticsRecorder analytics{"replay-manager-test"};
    std::vector<std::vector<uint8_t>> answers;
    std::vector<const BRError*> errors;
    const auto keep = [&](std::vector<uint8_t> bytes, const BRError* error)
    {
        answers.push_back(std::move(bytes));
        errors.push_back(error);
    };
    manager.RequestReplayData("ABCDEFG", keep);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0], "http://127.0.0.1:9/replays/2/ABCDEFG");
    downloads[0](true, std::string("\x01\x00\x02", 3), nullptr);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (std::vector<uint8_t>{1, 0, 2}));
    EXPECT_EQ(errors[0], nullptr);

    CCaptureLog log;
    manager.RequestReplayData("ABCDEFG", keep);
    const BRError error(BRERROR_HTTP, "not there", "ERR_NOT_FOUND", "", 404);
    downloads[1](false, "", &error);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[1].empty());
    EXPECT_EQ(errors[1], &error);
    EXPECT_TRUE(log.HasLineContaining("Error getting replays: ")) << testing::PrintToString(log.lines);
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].name, "replayDataError");
    EXPECT_EQ(analytics.events[0].pairs.at("type"), "ERR_NOT_FOUND");
    EXPECT_EQ(analytics.events[0].pairs.at("info"), "not there");
    EXPECT_EQ(analytics.events[0].pairs.at("match"), "ABCDEFG");

    // A download that did not succeed and names no error gives no bytes and no error.
    manager.RequestReplayData("ABCDEFG", keep);
    downloads[2](false, "partial", nullptr);
    EXPECT_TRUE(answers[2].empty());
    EXPECT_EQ(errors[2], nullptr);
}

TEST_F(ReplayManagerTest, AChallengeFileGivesItsMetadataAndRecordingOrNothing)
{
    const auto file = [](const std::string& replayField)
    { return R"({"metadata":{"metadata":{"map":"dunes","likes":3}},"replay":)" + replayField + "}"; };
    const auto packed = [](const std::string& bytes)
    {
        std::string compressed;
        compress(std::vector<char>(bytes.begin(), bytes.end()), compressed);
        return "\"" + base64_encode(compressed) + "\"";
    };

    Replays::CReplay read;
    std::string failure;
    ASSERT_TRUE(CReplayManager::ReadChallengeFile(file(packed(std::string("rec\0ording", 10))), read, failure))
        << failure;
    EXPECT_EQ(read.bytes, std::string("rec\0ording", 10));
    EXPECT_EQ(read.matchMetadata.map, "dunes");
    EXPECT_EQ(read.matchMetadata.likes, 3u);
    EXPECT_TRUE(read.matchID.empty());

    // The match screen's record names the mode and both players' loadouts: a challenge's player
    // defends with the recorded host's towers.
    const std::string players =
        R"({"metadata":{"metadata":{"map":"park","match_game_mode_string":"Assault","players":{)"
        R"("host":{"name":"Ann","loadout":["RodoDiridi","TackTower"],"powers":["TowerPower_Boost"]},)"
        R"("guest":{"name":"Bob","loadout":["BombTower"]}}}},"replay":)" +
        packed("bytes") + "}";
    ASSERT_TRUE(CReplayManager::ReadChallengeFile(players, read, failure)) << failure;
    EXPECT_EQ(read.metadata.modeName, "Assault");
    EXPECT_EQ(read.metadata.playerTowers[0], (std::vector<std::string>{"RodoDiridi", "TackTower"}));
    EXPECT_EQ(read.metadata.playerTowers[1], std::vector<std::string>{"BombTower"});
    EXPECT_EQ(read.metadata.playerPowers[0], std::vector<std::string>{"TowerPower_Boost"});
    EXPECT_EQ(read.hostTowers, read.metadata.playerTowers[0]);

    // Far more zeros than any recording holds, in a few kilobytes.
    const std::string bomb(CReplayManager::kMaxInflatedChallengeBytes + 1, '\0');
    struct SCase
    {
        const char* name;
        std::string text;
        const char* failure;
    };
    const SCase cases[] = {
        {"no JSON", "{", "Challenge file is not a JSON object"},
        {"no match data", R"({"replay":"AA=="})", "Failed to read challenge matchdata"},
        {"no metadata", R"({"metadata":{},"replay":"AA=="})", "Failed to read challenge metadata"},
        {"no recording", R"({"metadata":{"metadata":{}}})", "Failed to read challenge replaydata"},
        {"a recording that is not base64", file("\"*not base64*\""), "Failed to b64 decode file data"},
        {"a recording that is not zlib", file("\"" + base64_encode("plain") + "\""), "Failed to decompress file data"},
        {"a recording that inflates past the cap", file(packed(bomb)), "Failed to decompress file data"},
    };
    for (const SCase& row : cases)
    {
        Replays::CReplay out;
        failure.clear();
        EXPECT_FALSE(CReplayManager::ReadChallengeFile(row.text, out, failure)) << row.name;
        EXPECT_EQ(failure, row.failure) << row.name;
        EXPECT_TRUE(out.bytes.empty()) << row.name;
    }

    // Through a request: a bad recording calls back with null and no error.
    Replays::tSharedReplay answered = std::make_shared<Replays::CReplay>();
    const BRError notCalled;
    const BRError* error = &notCalled;
    manager.RequestChallengeData("week_12",
                                 [&](Replays::tSharedReplay r, const BRError* e)
                                 {
                                     answered = std::move(r);
                                     error = e;
                                 });
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_NE(urls[0].find("/appdocs/"), std::string::npos);
    CCaptureLog log;
    downloads[0](true, file("\"*not base64*\""), nullptr);
    EXPECT_EQ(answered, nullptr);
    EXPECT_EQ(error, nullptr);
    EXPECT_TRUE(log.HasLineContaining("Exception in challenge data handling Failed to b64 decode file data"));
}
