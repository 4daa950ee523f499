// test-labels: threads
#include "ModuleServices.h"

#include <ctime>
#include <fstream>
#include <future>
#include <vector>

// The weekly boards of the double: scores only on the current week, standings from the board,
// and each reward collected once per week, board type and player; the friends reward on the
// week's own board is collected apart from the world's, once too.
namespace
{
class LeaderboardRewardsServiceTest : public ModuleServicesTest
{
protected:
    // Two published ladder seasons: "s41" has ended, "s42" runs for a year yet.
    std::vector<std::string> DoubleArguments() override
    {
        const int64_t now = static_cast<int64_t>(std::time(nullptr)) * 1000;
        const auto season = [](const char* id, int64_t end)
        {
            return nlohmann::json{
                {"id", id},
                {"type", "keshb_ladderSeason"},
                {"start", 0},
                {"end", end},
                {"rewards", nlohmann::json::array()},
                {"metadata", {{"SeasonId", id}, {"SeasonName", id}, {"Banding", nlohmann::json::array()}}}};
        };
        const nlohmann::json document = {
            {"settings", nlohmann::json::object()},
            {"events", {season("s41", now - 1000), season("s42", now + 365LL * 24 * 3600 * 1000)}}};
        const std::string path = (seasons.Path() / "settings.json").string();
        std::ofstream(path) << document.dump();
        return {"--server-settings", path};
    }
    CTempDir seasons;

    // The board of the week `weeksAgo` before the double's current one.
    static std::string Board(int64_t weeksAgo)
    {
        const int64_t week = static_cast<int64_t>(std::time(nullptr)) * 1000 / (7LL * 24 * 60 * 60 * 1000);
        return "WeeklyMedallions:" + std::to_string(week - weeksAgo);
    }

    // A score as the board's history holds it.
    void Seed(const std::string& board, const std::string& holder, int64_t score)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Post("/_double/leaderboard/score",
                                  nlohmann::json{{"leaderboardID", board}, {"holder", holder}, {"score", score}}.dump(),
                                  "application/json");
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);
    }
};
} // namespace

TEST_F(LeaderboardRewardsServiceTest, ScoresGoOnlyOnTheCurrentWeekAndStandingsComeFromTheBoard)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    auto [status, set] =
        Call("/leaderboard/set/epoch", {{"templateID", "WeeklyMedallions:{{EPOCH_WEEK}}"}, {"score", 40}}, ann.session);
    ASSERT_EQ(status, 200) << set.dump();
    EXPECT_EQ(set["leaderboardID"], Board(0));
    EXPECT_EQ(set["score"]["isNew"], true);
    Call("/leaderboard/set/epoch", {{"templateID", "WeeklyMedallions:{{EPOCH_WEEK}}"}, {"score", 90}}, bob.session);

    // A week that has ended is closed, and the request is checked.
    const struct
    {
        nlohmann::json request;
        const char* error;
    } refused[] = {
        {{{"templateID", "WeeklyMedallions:{{EPOCH_WEEK}}"}, {"score", 1}, {"offset", 1}}, "ERR_PERMISSION_DENIED"},
        {{{"templateID", "WeeklyMedallions:{{EPOCH_WEEK}}"}, {"score", -1}}, "ERR_INVALID_REQUEST"},
        {{{"templateID", "../etc"}, {"score", 1}}, "ERR_INVALID_REQUEST"},
        {{{"templateID", "WeeklyMedallions:{{EPOCH_WEEK}}"}, {"score", 1.5}}, "ERR_INVALID_REQUEST"},
    };
    for (const auto& r : refused)
    {
        auto [code, error] = Call("/leaderboard/set/epoch", r.request, ann.session);
        EXPECT_EQ(error["type"], r.error) << r.request.dump();
    }
    EXPECT_EQ(Call("/leaderboard/set/epoch", {{"templateID", "WeeklyMedallions:{{EPOCH_WEEK}}"}, {"score", 1}})
                  .second["type"],
              "ERR_NOT_LOGGED_IN");

    auto [rankStatus, ranks] =
        Call("/leaderboard/ranks", {{"leaderboardID", Board(0)}, {"userIDs", {ann.brapiID, bob.brapiID, "nobody"}}},
             ann.session);
    ASSERT_EQ(rankStatus, 200) << ranks.dump();
    ASSERT_EQ(ranks["ranks"].size(), 3u);
    EXPECT_EQ(ranks["ranks"][0]["rank"], 1) << "places count from 0";
    EXPECT_EQ(ranks["ranks"][0]["score"], 40);
    EXPECT_EQ(ranks["ranks"][0]["total"], 2);
    EXPECT_EQ(ranks["ranks"][1]["rank"], 0);
    EXPECT_EQ(ranks["ranks"][2]["rank"], -1);
    EXPECT_EQ(ranks["ranks"][2]["score"], -1);
    EXPECT_EQ(
        Call("/leaderboard/ranks", {{"leaderboardID", "weekly"}, {"userIDs", nlohmann::json::array()}}, ann.session)
            .second["type"],
        "ERR_INVALID_REQUEST");
}

TEST_F(LeaderboardRewardsServiceTest, ARewardIsCollectedOncePerBoardAndPlayerFromTheBoardsOwnStanding)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    Seed(Board(1), ann.brapiID, 300);
    Seed(Board(1), bob.brapiID, 100);

    // The first collection records it, with the board's standing (the request carries none).
    auto [status, first] = Call("/leaderboard/reward/collect",
                                {{"leaderboardID", Board(1)}, {"type", "WORLD"}, {"rank", 1000}}, bob.session);
    ASSERT_EQ(status, 200) << first.dump();
    EXPECT_EQ(first["collected"], true);
    EXPECT_EQ(first["rank"], 1);
    EXPECT_EQ(first["score"], 100);

    // A retry or a replay finds it collected, and so does the same board under any other type
    // word but the friends' (a reward of its own); another player's is its own reward.
    EXPECT_EQ(Call("/leaderboard/reward/collect", {{"leaderboardID", Board(1)}, {"type", "WORLD"}}, bob.session)
                  .second["alreadyCollected"],
              true);
    for (const char* type : {"REGION", "X1", "X2"})
        EXPECT_EQ(Call("/leaderboard/reward/collect", {{"leaderboardID", Board(1)}, {"type", type}}, bob.session)
                      .second["alreadyCollected"],
                  true)
            << type;
    EXPECT_EQ(Call("/leaderboard/reward/collect", {{"leaderboardID", Board(1)}, {"type", "WORLD"}}, ann.session)
                  .second["collected"],
              true);

    // Refusals: the current week, no score, a malformed board or type, no account.
    const struct
    {
        nlohmann::json request;
        std::string session;
        const char* error;
    } refused[] = {
        {{{"leaderboardID", Board(0)}, {"type", "WORLD"}}, ann.session, "ERR_PERMISSION_DENIED"},
        {{{"leaderboardID", Board(2)}, {"type", "WORLD"}}, ann.session, "ERR_LEADERBOARD_NO_SCORE"},
        {{{"leaderboardID", "WeeklyMedallions:x"}, {"type", "WORLD"}}, ann.session, "ERR_INVALID_REQUEST"},
        {{{"leaderboardID", Board(1)}, {"type", "a b"}}, ann.session, "ERR_INVALID_REQUEST"},
        {{{"leaderboardID", Board(1)}, {"type", "WORLD"}}, "", "ERR_NOT_LOGGED_IN"},
    };
    for (const auto& r : refused)
        EXPECT_EQ(Call("/leaderboard/reward/collect", r.request, r.session).second["type"], r.error)
            << r.request.dump();
}

TEST_F(LeaderboardRewardsServiceTest, TwoCollectionsAtOnceCollectOnce)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    Seed(Board(3), ann.brapiID, 7);
    std::vector<std::future<nlohmann::json>> calls;
    for (int i = 0; i < 4; ++i)
        calls.push_back(std::async(std::launch::async,
                                   [&] {
                                       return Call("/leaderboard/reward/collect",
                                                   {{"leaderboardID", Board(3)}, {"type", "WORLD"}}, ann.session)
                                           .second;
                                   }));
    int collected = 0;
    for (auto& call : calls)
    {
        const nlohmann::json reply = call.get();
        collected += reply.value("collected", false) ? 1 : 0;
    }
    EXPECT_EQ(collected, 1);
}

// A ladder season's board holds what the matches submitted to it; its prestige reward is
// collected once per season and player from that standing, and only as the ladder's type.
TEST_F(LeaderboardRewardsServiceTest, ALadderSeasonsRewardComesFromItsSubmittedBoardOnce)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    const std::string season = "ladder:s41:Rating";
    for (const auto& [player, score] : {std::pair{ann, 120}, std::pair{bob, 300}})
    {
        auto [status, reply] =
            Call("/leaderboard/set/multi",
                 {{"scores", {{{"leaderboardID", season}, {"setModifier", "INCREMENT"}, {"score", score}}}}},
                 player.session);
        ASSERT_EQ(status, 200) << reply.dump();
    }

    auto [rankStatus, ranks] =
        Call("/leaderboard/ranks", {{"leaderboardID", season}, {"userIDs", {ann.brapiID}}}, ann.session);
    ASSERT_EQ(rankStatus, 200) << ranks.dump();
    ASSERT_EQ(ranks["ranks"].size(), 1u);
    EXPECT_EQ(ranks["ranks"][0]["rank"], 1);
    EXPECT_EQ(ranks["ranks"][0]["score"], 120);

    auto [status, first] =
        Call("/leaderboard/reward/collect", {{"leaderboardID", season}, {"type", "LADDER_RATING"}}, ann.session);
    ASSERT_EQ(status, 200) << first.dump();
    EXPECT_EQ(first["collected"], true);
    EXPECT_EQ(first["rank"], 1);
    EXPECT_EQ(Call("/leaderboard/reward/collect", {{"leaderboardID", season}, {"type", "LADDER_RATING"}}, ann.session)
                  .second["alreadyCollected"],
              true);

    // A season still running pays nothing yet, nor does one the published settings do not name.
    const std::string running = "ladder:s42:Rating";
    ASSERT_EQ(Call("/leaderboard/set/multi",
                   {{"scores", {{{"leaderboardID", running}, {"setModifier", "INCREMENT"}, {"score", 5}}}}},
                   ann.session)
                  .first,
              200);
    EXPECT_EQ(Call("/leaderboard/reward/collect", {{"leaderboardID", running}, {"type", "LADDER_RATING"}}, ann.session)
                  .second["type"],
              "ERR_PERMISSION_DENIED");

    // The ladder's type takes only a season's board, and a season's board only the ladder's type.
    const struct
    {
        nlohmann::json request;
        const char* error;
    } refused[] = {
        {{{"leaderboardID", season}, {"type", "WORLD"}}, "ERR_INVALID_REQUEST"},
        {{{"leaderboardID", Board(1)}, {"type", "LADDER_RATING"}}, "ERR_INVALID_REQUEST"},
        {{{"leaderboardID", "ladder:s40:Rating"}, {"type", "LADDER_RATING"}}, "ERR_PERMISSION_DENIED"},
        {{{"leaderboardID", "ladder:s/41:Rating"}, {"type", "LADDER_RATING"}}, "ERR_INVALID_REQUEST"},
    };
    for (const auto& r : refused)
        EXPECT_EQ(Call("/leaderboard/reward/collect", r.request, bob.session).second["type"], r.error)
            << r.request.dump();
}

// The friends reward is ranked among friends on the week's own board: it neither takes the world
// reward's place nor is paid twice, before or after a restart, and needs a score on that board.
TEST_F(LeaderboardRewardsServiceTest, TheFriendsRewardIsCollectedApartFromTheWorldsOnceAndOnlyWithAScore)
{
    CTempDir folder;
    services.Stop();
    ASSERT_TRUE(services.Start(folder.Path(), DoubleArguments()));
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    Seed(Board(1), ann.brapiID, 300);
    const auto collect = [this](const std::string& board, const char* type, const std::string& session) {
        return Call("/leaderboard/reward/collect", {{"leaderboardID", board}, {"type", type}}, session).second;
    };

    EXPECT_EQ(collect(Board(1), "FRIENDS", ann.session)["collected"], true);
    EXPECT_EQ(collect(Board(1), "WORLD", ann.session)["collected"], true) << "the friends' took not the world's";
    EXPECT_EQ(collect(Board(1), "FRIENDS", ann.session)["alreadyCollected"], true);
    EXPECT_EQ(collect(Board(1), "FRIENDS", bob.session)["type"], "ERR_LEADERBOARD_NO_SCORE");
    EXPECT_EQ(collect(Board(0), "FRIENDS", ann.session)["type"], "ERR_PERMISSION_DENIED") << "the week has not ended";

    services.Stop();
    ASSERT_TRUE(services.Start(folder.Path(), DoubleArguments()));
    for (const char* type : {"FRIENDS", "WORLD"})
        EXPECT_EQ(collect(Board(1), type, ann.session)["alreadyCollected"], true) << type;
}

// A collection's reply lost on the way: the same collection asked again is answered as the first,
// granting nothing more, also after a restart; another collection of the same reward is not.
TEST_F(LeaderboardRewardsServiceTest, TheSameCollectionAskedAgainIsAnsweredAsTheFirst)
{
    CTempDir folder;
    services.Stop();
    ASSERT_TRUE(services.Start(folder.Path().string(), DoubleArguments()));
    const SDoublePlayer ann = MakePlayer("Ann");
    Seed(Board(1), ann.brapiID, 300);
    const nlohmann::json request = {{"leaderboardID", Board(1)}, {"type", "WORLD"}, {"collectionID", "c0ffee-1"}};
    auto [status, first] = Call("/leaderboard/reward/collect", request, ann.session);
    ASSERT_EQ(status, 200) << first.dump();
    ASSERT_EQ(first["collected"], true);

    for (const bool restarted : {false, true})
    {
        SCOPED_TRACE(restarted ? "after a restart" : "at once");
        if (restarted)
        {
            services.Stop();
            ASSERT_TRUE(services.Start(folder.Path().string(), DoubleArguments()));
        }
        const nlohmann::json again = Call("/leaderboard/reward/collect", request, ann.session).second;
        EXPECT_EQ(again["collected"], true);
        EXPECT_EQ(again["alreadyCollected"], false);
        EXPECT_EQ(again["tokens"], first["tokens"]);
        EXPECT_EQ(again["rank"], first["rank"]);
        for (const nlohmann::json& other : {nlohmann::json{{"collectionID", "other"}}, nlohmann::json::object()})
        {
            nlohmann::json repeat = {{"leaderboardID", Board(1)}, {"type", "WORLD"}};
            repeat.update(other);
            EXPECT_EQ(Call("/leaderboard/reward/collect", repeat, ann.session).second["alreadyCollected"], true)
                << repeat.dump();
        }
    }

    // An id that is no word is refused before anything is looked at.
    for (const nlohmann::json& bad : {nlohmann::json("a b"), nlohmann::json(7), nlohmann::json(std::string(65, 'x'))})
        EXPECT_EQ(Call("/leaderboard/reward/collect",
                       {{"leaderboardID", Board(1)}, {"type", "WORLD"}, {"collectionID", bad}}, ann.session)
                      .second["type"],
                  "ERR_INVALID_REQUEST")
            << bad.dump();
}
