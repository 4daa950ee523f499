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

namespace
{
// The same boards with the published award bands: each board's standings also go out as its
// "_ranks" file and, for a board with bands, its "_bandings" file.
class LeaderboardBandingServiceTest : public LeaderboardBoardsServiceTest
{
protected:
    std::vector<std::string> DoubleArguments() override
    {
        const nlohmann::json document = {
            {"settings",
             {{"leaderboard_banding",
               {{"global", {{{"banding", 0}}, {{"banding", 1}}, {{"banding", 9}}}},
                {"ladder_rating", {{{"banding", 5}}}},
                {"guild_overall", {{{"banding", 0}}, {{"banding", 24}}}}}}}},
            {"events",
             {{{"id", "ev1"},
               {"type", "keshb_ladderSeason"},
               {"start", 0},
               {"end", 4102444800000},
               {"metadata", {{"SeasonId", "s1"}, {"Banding", {{{"banding", 0}}, {{"banding", 2}}}}}}}}},
        };
        const std::string path = settingsFolder / "settings.json";
        settingsFolder.WriteFile("settings.json", document.dump());
        return {"--app-id", "2", "--server-settings", path};
    }

    // A public file of the board's folder: the parsed file, or null when the host has none.
    nlohmann::json PublicFile(const std::string& name)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Get("/public/storage/static/appdocs/2/leaderboards/" + name);
        if (!result || result->status != 200)
            return nullptr;
        const nlohmann::json envelope = nlohmann::json::parse(result->body, nullptr, false);
        if (!envelope.is_object() || !envelope["data"].is_string())
            return nullptr;
        return nlohmann::json::parse(envelope["data"].get<std::string>(), nullptr, false);
    }

    static std::vector<std::string> Users(const nlohmann::json& rows)
    {
        std::vector<std::string> users;
        for (const nlohmann::json& row : rows)
            users.push_back(row["userID"].get<std::string>());
        return users;
    }

    void Submit(const SDoublePlayer& player, const std::vector<nlohmann::json>& scores)
    {
        auto [status, reply] = Call("/leaderboard/set/multi", {{"scores", scores}}, player.session);
        ASSERT_EQ(status, 200) << reply.dump();
    }

    CTempDir settingsFolder;
};
} // namespace

TEST_F(LeaderboardBandingServiceTest, RanksAndBandingFilesArePublishedBesideTheTopList)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    const SDoublePlayer cat = MakePlayer("Cat");
    const std::string week = "WeeklyMedallions:" + Week(0);
    Submit(ann, {Score(week, 40, "Ann"), Score("ladder:s1:Rating", 10, "Ann"), Score("ladder:s2:Rating", 10, "Ann"),
                 Score("season:S:open:O:Points", 3, "Ann")});
    Submit(bob, {Score(week, 90, "Bob"), Score("ladder:s1:Rating", 20, "Bob")});
    Submit(cat, {Score(week, 60, "Cat"), Score("ladder:s1:Rating", 30, "Cat")});

    const nlohmann::json ranks = PublicFile(week + "_ranks.json");
    ASSERT_TRUE(ranks.is_object());
    EXPECT_EQ(Users(ranks["scores"]["equal"]), (std::vector<std::string>{bob.brapiID, cat.brapiID, ann.brapiID}));
    EXPECT_EQ(ranks["scores"]["equal"][1]["score"], 60);
    EXPECT_TRUE(ranks["scores"]["above"].empty());

    struct SCase
    {
        std::string board;
        std::vector<int> bandings;
        std::vector<std::string> rows; // the players at those ranks, as far as the board reaches
    };
    const SCase cases[] = {
        {week, {0, 1, 9}, {bob.brapiID, cat.brapiID}},
        {"ladder:s1:Rating", {0, 2}, {cat.brapiID, ann.brapiID}}, // the season's own bands
        {"ladder:s2:Rating", {5}, {}},                            // the kind's bands
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.board);
        const nlohmann::json file = PublicFile(c.board + "_bandings.json");
        ASSERT_TRUE(file.is_object());
        EXPECT_EQ(file["map"]["bandings"].get<std::vector<int>>(), c.bandings);
        EXPECT_EQ(Users(file["scores"]["equal"]), c.rows);
        EXPECT_TRUE(file["scores"]["below"].is_array()) << "the game reads the bands only after all three lists";
    }
    EXPECT_TRUE(PublicFile("season:S:open:O:Points.json").is_object());
    EXPECT_TRUE(PublicFile("season:S:open:O:Points_bandings.json").is_null()) << "a board without award bands";
}

TEST_F(LeaderboardBandingServiceTest, ClanBoardsAreCompiledFromTheirMembersContributions)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    const SDoublePlayer cat = MakePlayer("Cat");
    const SDoublePlayer dan = MakePlayer("Dan");
    const SDoublePlayer eve = MakePlayer("Eve");
    const auto create = [this](const SDoublePlayer& leader, const std::string& name, const std::string& status)
    {
        auto [code, reply] =
            Call("/guild/create", {{"name", name}, {"status", status}, {"tagline", "t"}, {"maximumMembers", 20}},
                 leader.session);
        EXPECT_EQ(code, 200) << reply.dump();
        return reply["guild"]["guildID"].get<std::string>();
    };
    const std::string open = create(ann, "Open", "OPEN");
    const std::string filtered = create(dan, "Filtered", "FILTERED");
    ASSERT_EQ(Call("/guild/members/join", {{"guildID", open}}, bob.session).first, 200);
    ASSERT_EQ(Call("/guild/members/join", {{"guildID", filtered}}, cat.session).first, 200)
        << "Cat's application waits";

    const std::string raw = "guild:agg:raw:WeeklyMedallions:{{EPOCH_WEEK}}";
    const std::string compiled = "guild:compiled:WeeklyMedallions:" + Week(0);
    Submit(ann, {Score(raw + ":" + open, 30, "Ann"), Score(raw + ":Card:" + open, 4, "Ann")});
    Submit(bob, {Score(raw + ":" + open, 12, "Bob")});
    // Neither a pending member nor an outsider adds to a clan; their other scores still count.
    Submit(cat, {Score(raw + ":" + filtered, 50, "Cat"), Score("WeeklyMedallions:{{EPOCH_WEEK}}", 7, "Cat")});
    Submit(eve, {Score(raw + ":" + open, 99, "Eve")});
    Submit(dan, {Score(raw + ":" + filtered, 5, "Dan")});
    EXPECT_EQ(Call("/leaderboard/set/multi", {{"scores", {Score(compiled, 500, "Eve")}}}, eve.session).second["type"],
              "ERR_PERMISSION_DENIED")
        << "the compiled board is the double's own";

    auto [status, ranks] =
        Call("/leaderboard/ranks/multi",
             {{"ranks",
               {{{"leaderboardID", "guild:compiled:WeeklyMedallions:{{EPOCH_WEEK}}"}, {"userIDs", {open, filtered}}},
                {{"leaderboardID", compiled + ":Card"}, {"userIDs", {open}}},
                {{"leaderboardID", "WeeklyMedallions:{{EPOCH_WEEK}}"}, {"userIDs", {cat.brapiID}}}}}});
    ASSERT_EQ(status, 200) << ranks.dump();
    const nlohmann::json& overall =
        ranks["ranks"]["results"]["guild:compiled:WeeklyMedallions:{{EPOCH_WEEK}}"]["ranks"];
    EXPECT_EQ(overall[0]["score"], 42) << "Ann's 30 and Bob's 12";
    EXPECT_EQ(overall[0]["rank"], 0);
    EXPECT_EQ(overall[1]["score"], 5) << "Dan's 5 alone";
    EXPECT_EQ(overall[1]["rank"], 1);
    EXPECT_EQ(ranks["ranks"]["results"][compiled + ":Card"]["ranks"][0]["score"], 4);
    EXPECT_EQ(ranks["ranks"]["results"]["WeeklyMedallions:{{EPOCH_WEEK}}"]["ranks"][0]["score"], 7);

    EXPECT_EQ(Users(TopList(compiled)), (std::vector<std::string>{open, filtered}));
    const nlohmann::json bandings = PublicFile(compiled + "_bandings.json");
    ASSERT_TRUE(bandings.is_object());
    EXPECT_EQ(bandings["map"]["bandings"].get<std::vector<int>>(), (std::vector<int>{0, 24}));
    EXPECT_EQ(Users(bandings["scores"]["equal"]), (std::vector<std::string>{open}));
}

TEST_F(LeaderboardBoardsServiceTest, StandingsOfSeveralBoardsCountTheWeeklyScoresHeldBesideTheSubmittedOnes)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    const std::string current = "WeeklyMedallions:" + Week(0);
    const std::string past = "WeeklyMedallions:" + Week(-1);
    const std::string clanBoard = "guild:agg:raw:" + past + ":g123";
    const auto hold = [this](const std::string& board, const std::string& holder, int64_t score)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        const nlohmann::json body = {{"leaderboardID", board}, {"holder", holder}, {"score", score}};
        auto result = client.Post("/_double/leaderboard/score", body.dump(), "application/json");
        ASSERT_TRUE(result && result->status == 200) << board;
    };
    // A past week's history and a clan's raw board, as the service's own history holds them; on
    // the current week a held score beside a submitted one of the same player.
    hold(past, ann.brapiID, 1234);
    hold(clanBoard, bob.brapiID, 110);
    hold(clanBoard, ann.brapiID, 40);
    hold(current, bob.brapiID, 5);
    ASSERT_EQ(Call("/leaderboard/set/multi", {{"scores", {Score(current, 70, "Bob")}}}, bob.session).first, 200);

    const nlohmann::json request = {{"ranks",
                                     {{{"leaderboardID", past}, {"userIDs", {ann.brapiID, bob.brapiID}}},
                                      {{"leaderboardID", clanBoard}, {"userIDs", {ann.brapiID, bob.brapiID}}},
                                      {{"leaderboardID", current}, {"userIDs", {bob.brapiID}}}}}};
    auto [status, reply] = Call("/leaderboard/ranks/multi", request);
    ASSERT_EQ(status, 200) << reply.dump();
    const nlohmann::json& results = reply["ranks"]["results"];
    EXPECT_EQ(results[past]["ranks"][0]["score"], 1234);
    EXPECT_EQ(results[past]["ranks"][0]["rank"], 0);
    EXPECT_EQ(results[past]["ranks"][1]["score"], -1) << "a player without a score";
    EXPECT_EQ(results[clanBoard]["ranks"][0]["score"], 40);
    EXPECT_EQ(results[clanBoard]["ranks"][0]["rank"], 1);
    EXPECT_EQ(results[clanBoard]["ranks"][1]["score"], 110);
    EXPECT_EQ(results[clanBoard]["ranks"][1]["total"], 2);
    EXPECT_EQ(results[current]["ranks"][0]["score"], 70) << "the submitted score comes first";
}
