// test-labels: threads
#include "ModuleServices.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleLeaderboard.h"
#include "tests/Support/TempDir.h"

// The boards matches submit to, as the double keeps them: scores only for the caller, only on the
// current week, within the double's limit; standings through "/leaderboard/ranks/multi" and the
// top lists the public file host serves as "leaderboards/<key>.json".
namespace
{
class LeaderboardBoardsServiceTest : public ModuleServicesTest
{
protected:
    // The client's application, so the top lists land in its public folder.
    std::vector<std::string> DoubleArguments() override { return {"--app-id", "2"}; }

    static int64_t CurrentWeek()
    {
        return static_cast<int64_t>(std::time(nullptr)) * 1000 / (7LL * 24 * 60 * 60 * 1000);
    }
    static std::string Week(int64_t weeksFromNow) { return std::to_string(CurrentWeek() + weeksFromNow); }

    static nlohmann::json Score(const std::string& board, int64_t score, const std::string& name,
                                const std::string& user = std::string())
    {
        return {{"leaderboardID", board}, {"setModifier", "INCREMENT"}, {"score", score},
                {"metadata", name},       {"expiresIn", 1209600000},    {"userID", user}};
    }

    // The board's top list as the public host serves it: the rows of "equal", or null.
    nlohmann::json TopList(const std::string& key)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Get("/public/storage/static/appdocs/2/leaderboards/" + key + ".json");
        if (!result || result->status != 200)
            return nullptr;
        const nlohmann::json envelope = nlohmann::json::parse(result->body, nullptr, false);
        if (!envelope.is_object() || !envelope["data"].is_string())
            return nullptr;
        const nlohmann::json file = nlohmann::json::parse(envelope["data"].get<std::string>(), nullptr, false);
        return file.is_object() ? file["scores"]["equal"] : nullptr;
    }
};
} // namespace

TEST_F(LeaderboardBoardsServiceTest, TwoPlayersSubmittedScoresComeBackRankedAndPublished)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    const std::string current = "WeeklyMedallions:{{EPOCH_WEEK}}";
    const std::string key = "WeeklyMedallions:" + Week(0);

    // Through the game's own module, as a match's end submits.
    for (const auto& [player, score] : {std::pair{ann, int64_t{40}}, std::pair{bob, int64_t{90}}})
    {
        PlayAs(player);
        BRMessageLeaderboardSetMulti message;
        BRMessageLeaderboardSetMultiScore entry;
        entry.leaderboardID = current;
        entry.setModifier = "INCREMENT";
        entry.score = static_cast<uint64_t>(score);
        entry.metadata = player.brapiID == ann.brapiID ? "Ann" : "Bob";
        entry.expiresIn = 1209600000;
        message.scores.push_back(entry);
        SServiceOutcome<BRResponseLeaderboardSetMulti> set;
        Modules()->Leaderboard()->SetMulti(message, Into(set));
        ASSERT_TRUE(Await(set));
        ASSERT_FALSE(set.error) << set.error->m_sReason;
        EXPECT_EQ(set.response.leaderboardIDs[current], key);
        EXPECT_EQ(set.response.results[current].userID, player.brapiID) << "the session decides whose score it is";
    }

    BRMessageLeaderboardRanksMulti query;
    query.ranks.push_back({current, {ann.brapiID, bob.brapiID, "nobody"}});
    query.ranks.push_back({"WeeklyMedallions:" + Week(0) + ":GB", {ann.brapiID}});
    SServiceOutcome<BRResponseLeaderboardRanksMulti> ranks;
    Modules()->Leaderboard()->RanksMulti(query, Into(ranks));
    ASSERT_TRUE(Await(ranks));
    ASSERT_FALSE(ranks.error) << ranks.error->m_sReason;
    const std::vector<BRResponseLeaderboardRankRank>& world = ranks.response.results[current].ranks;
    ASSERT_EQ(world.size(), 3u);
    EXPECT_EQ(world[0].rank, 1) << "places count from 0";
    EXPECT_EQ(world[0].score, 40);
    EXPECT_EQ(world[0].total, 2u);
    EXPECT_EQ(world[0].leaderboardID, key);
    EXPECT_EQ(world[1].rank, 0);
    EXPECT_EQ(world[1].score, 90);
    EXPECT_EQ(world[2].rank, -1);
    EXPECT_EQ(world[2].score, -1);
    const std::vector<BRResponseLeaderboardRankRank>& region =
        ranks.response.results["WeeklyMedallions:" + Week(0) + ":GB"].ranks;
    ASSERT_EQ(region.size(), 1u);
    EXPECT_EQ(region[0].rank, -1) << "an empty board ranks nobody";
    EXPECT_EQ(region[0].total, 0u);

    const nlohmann::json top = TopList(key);
    ASSERT_TRUE(top.is_array()) << top.dump();
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0]["userID"], bob.brapiID);
    EXPECT_EQ(top[0]["score"], 90);
    EXPECT_EQ(top[0]["metadata"], "Bob");
    EXPECT_EQ(top[1]["userID"], ann.brapiID);
    EXPECT_EQ(top[1]["metadata"], "Ann");

    // The client's file fetch reads it under the same key.
    Modules()->Leaderboard()->FetchLeaderboardFile(eLF_TOP, key);
    EXPECT_NE(Modules()->Leaderboard()->GetFetchStatus(eLF_TOP, key), eLFS_NONE);
}

TEST_F(LeaderboardBoardsServiceTest, SubmissionsTheDoubleRefuse)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    const struct
    {
        const char* what;
        nlohmann::json score;
        const char* error;
    } refused[] = {
        {"for another player", Score("WeeklyMedallions:{{EPOCH_WEEK}}", 5, "Ann", bob.brapiID),
         "ERR_PERMISSION_DENIED"},
        {"on an ended week", Score("WeeklyMedallions:" + Week(-1), 5, "Ann"), "ERR_PERMISSION_DENIED"},
        {"on an ended week's region", Score("WeeklyMedallions:" + Week(-1) + ":GB", 5, "Ann"), "ERR_PERMISSION_DENIED"},
        {"on an ended week's clan board", Score("guild:agg:raw:WeeklyMedallions:" + Week(-1) + ":Card:c1", 5, "Ann"),
         "ERR_PERMISSION_DENIED"},
        {"on a week to come", Score("WeeklyMedallions:" + Week(1), 5, "Ann"), "ERR_PERMISSION_DENIED"},
        {"above the limit", Score("WeeklyMedallions:{{EPOCH_WEEK}}", 1000001, "Ann"), "ERR_LEADERBOARD_SCORE_LIMIT"},
        {"with an overlong name", Score("WeeklyMedallions:{{EPOCH_WEEK}}", 5, std::string(300, 'a')),
         "ERR_INVALID_REQUEST"},
    };
    for (const auto& r : refused)
    {
        // A refused entry refuses the whole list, the good entry beside it too.
        const nlohmann::json request = {{"scores", {Score("ladder:s1:Rating", 7, "Ann"), r.score}}};
        EXPECT_EQ(Call("/leaderboard/set/multi", request, ann.session).second["type"], r.error) << r.what;
    }
    auto [status, ranks] = Call("/leaderboard/ranks/multi",
                                {{"ranks", {{{"leaderboardID", "ladder:s1:Rating"}, {"userIDs", {ann.brapiID}}}}}});
    ASSERT_EQ(status, 200) << ranks.dump();
    EXPECT_EQ(ranks["ranks"]["results"]["ladder:s1:Rating"]["ranks"][0]["rank"], -1) << "nothing was stored";

    // The current week, a season's stage board and a limit-high score are taken; so is the
    // caller named as the user.
    const nlohmann::json taken = {{"scores",
                                   {Score("WeeklyMedallions:" + Week(0), 1000000, "Ann", ann.brapiID),
                                    Score("season:7:open:2:Points", 3, "Ann"), Score("ladder:s1:Rating", 7, "Ann")}}};
    EXPECT_EQ(Call("/leaderboard/set/multi", taken, ann.session).first, 200);

    // Malformed standing requests.
    const nlohmann::json badRanks[] = {
        nlohmann::json::object(),
        {{"ranks", "x"}},
        {{"ranks", {{{"leaderboardID", 3}, {"userIDs", nlohmann::json::array()}}}}},
        {{"ranks", {{{"leaderboardID", "b"}, {"userIDs", {1}}}}}},
        {{"ranks", {{{"leaderboardID", "b"}, {"userIDs", std::vector<std::string>(101, "u")}}}}},
    };
    for (const nlohmann::json& bad : badRanks)
        EXPECT_EQ(Call("/leaderboard/ranks/multi", bad).second["type"], "ERR_INVALID_REQUEST") << bad.dump();
}

TEST_F(LeaderboardBoardsServiceTest, EpochNamesTheWeekInTheGamesForm)
{
    const struct
    {
        const char* templateID;
        std::string board;
    } cases[] = {
        {"WeeklyMedallions:{{EPOCH_WEEK}}", "WeeklyMedallions:" + Week(0)},
        {"Fixed", "Fixed"},
    };
    for (const auto& c : cases)
    {
        auto [status, epoch] = Call("/leaderboard/epoch", {{"templateID", c.templateID}});
        ASSERT_EQ(status, 200) << epoch.dump();
        EXPECT_EQ(epoch["leaderboardID"], c.board);
    }
    for (const char* bad : {"a:{{EPOCH_WEEK}}:{{EPOCH_WEEK}}", "../x:{{EPOCH_WEEK}}", "a::b", "{{EPOCH_WEEK}}x"})
        EXPECT_EQ(Call("/leaderboard/epoch", {{"templateID", bad}}).second["type"], "ERR_INVALID_REQUEST") << bad;
}

TEST_F(LeaderboardBoardsServiceTest, BoardsOutliveARestartAndPayTheWeeksRewardOnce)
{
    // The double's clock in the middle of this week, then of the next (sessions last longer).
    constexpr int64_t kWeekMs = 7LL * 24 * 60 * 60 * 1000;
    const auto setWeek = [this](int64_t week)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result =
            client.Post("/_double/faults", nlohmann::json{{"fixedTimeMs", week * kWeekMs + kWeekMs / 2}}.dump(),
                        "application/json");
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);
    };
    CTempDir folder;
    services.Stop();
    ASSERT_TRUE(services.Start(folder.Path(), DoubleArguments()));
    const int64_t week = CurrentWeek();
    setWeek(week);
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    const std::string key = "WeeklyMedallions:" + std::to_string(week);
    ASSERT_EQ(
        Call("/leaderboard/set/multi", {{"scores", {Score("WeeklyMedallions:{{EPOCH_WEEK}}", 12, "Ann")}}}, ann.session)
            .first,
        200);
    ASSERT_EQ(Call("/leaderboard/set/multi", {{"scores", {Score(key, 30, "Bob")}}}, bob.session).first, 200);
    EXPECT_EQ(
        Call("/leaderboard/reward/collect", {{"leaderboardID", key}, {"type", "WORLD"}}, ann.session).second["type"],
        "ERR_PERMISSION_DENIED")
        << "the week has not ended";

    services.Stop();
    ASSERT_TRUE(services.Start(folder.Path(), DoubleArguments()));
    setWeek(week + 1);
    auto [status, ranks] =
        Call("/leaderboard/ranks/multi", {{"ranks", {{{"leaderboardID", key}, {"userIDs", {ann.brapiID}}}}}});
    ASSERT_EQ(status, 200) << ranks.dump();
    EXPECT_EQ(ranks["ranks"]["results"][key]["ranks"][0]["score"], 12);
    EXPECT_EQ(ranks["ranks"]["results"][key]["ranks"][0]["rank"], 1);
    const nlohmann::json top = TopList(key);
    ASSERT_TRUE(top.is_array());
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[1]["metadata"], "Ann");

    // The ended week is closed to scores; its reward reads the board the matches wrote, once.
    EXPECT_EQ(Call("/leaderboard/set/multi", {{"scores", {Score(key, 50, "Ann")}}}, ann.session).second["type"],
              "ERR_PERMISSION_DENIED");
    auto [collectStatus, collected] =
        Call("/leaderboard/reward/collect", {{"leaderboardID", key}, {"type", "WORLD"}}, ann.session);
    ASSERT_EQ(collectStatus, 200) << collected.dump();
    EXPECT_EQ(collected["collected"], true);
    EXPECT_EQ(collected["rank"], 1);
    EXPECT_EQ(collected["score"], 12);
    EXPECT_EQ(Call("/leaderboard/reward/collect", {{"leaderboardID", key}, {"type", "WORLD"}}, ann.session)
                  .second["alreadyCollected"],
              true);
}
