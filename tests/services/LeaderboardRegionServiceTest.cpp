// test-labels: threads
#include "ModuleServices.h"

#include <ctime>
#include <fstream>
#include <vector>

// The double's side of the region board and of a reward's tokens: the country look-up answers
// the double's own setting, every board file is there to read before anyone scored, and a
// collected reward's open tokens are granted once by the bank.
namespace
{
class LeaderboardRegionServiceTest : public ModuleServicesTest
{
protected:
    // The world board's top band pays 25 open tokens; the double plays from "GB".
    std::vector<std::string> DoubleArguments() override
    {
        const nlohmann::json document = {
            {"settings",
             {{"leaderboard_banding",
               {{"global",
                 {{{"banding", 0}, {"medallions", 100}, {"tokens", 25}}, {{"banding", 9}, {"medallions", 10}}}},
                {"local", {{{"banding", 0}, {"medallions", 50}}}}}}}},
            {"events", nlohmann::json::array()}};
        const std::string path = (folder.Path() / "settings.json").string();
        std::ofstream(path) << document.dump();
        std::vector<std::string> arguments = {"--server-settings", path};
        if (!Country().empty())
            arguments.insert(arguments.end(), {"--country", Country()});
        return arguments;
    }
    virtual std::string Country() const { return "GB"; }
    CTempDir folder;

    static std::string Board(int64_t weeksAgo)
    {
        const int64_t week = static_cast<int64_t>(std::time(nullptr)) * 1000 / (7LL * 24 * 60 * 60 * 1000);
        return "WeeklyMedallions:" + std::to_string(week - weeksAgo);
    }

    void Seed(const std::string& board, const std::string& holder, int64_t score)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Post("/_double/leaderboard/score",
                                  nlohmann::json{{"leaderboardID", board}, {"holder", holder}, {"score", score}}.dump(),
                                  "application/json");
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);
    }

    int64_t Tokens(const SDoublePlayer& player)
    {
        auto [status, reply] =
            Call("/bank/balances", {{"accountHolder", player.brapiID}, {"wallets", {"BR_OPEN"}}}, player.session);
        EXPECT_EQ(status, 200) << reply.dump();
        const nlohmann::json currencies = reply["wallets"]["BR_OPEN"].value("currencies", nlohmann::json::object());
        return currencies.value("Tokens", int64_t{0});
    }
};

class LeaderboardUnknownRegionServiceTest : public LeaderboardRegionServiceTest
{
protected:
    std::string Country() const override { return std::string(); }
};
} // namespace

TEST_F(LeaderboardRegionServiceTest, TheCountryLookUpAnswersTheDoublesOwnCountry)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    auto [status, own] = Call("/utility/geoIP", {{"ips", nlohmann::json::array()}, {"ownIP", true}}, ann.session);
    ASSERT_EQ(status, 200) << own.dump();
    ASSERT_EQ(own["geoIP"].size(), 1u);
    EXPECT_EQ(own["geoIP"][0]["country_code"], "GB");
    EXPECT_EQ(own["geoIP"][0]["found"], true);
    EXPECT_EQ(own["geoIP"][0]["ip"], "") << "the caller's address is never told back";

    // Asked about addresses, the answer is the same setting for each: nothing is looked up.
    auto [asked, listed] = Call("/utility/geoIP", {{"ips", {"8.8.8.8", "1.1.1.1"}}, {"ownIP", false}});
    ASSERT_EQ(asked, 200) << listed.dump();
    ASSERT_EQ(listed["geoIP"].size(), 2u);
    EXPECT_EQ(listed["geoIP"][1]["ip"], "1.1.1.1");
    EXPECT_EQ(listed["geoIP"][1]["country_code"], "GB");

    // The clan terms ask where the player is in a word.
    auto [countryStatus, country] = Call("/utility/country", nlohmann::json::object(), ann.session);
    ASSERT_EQ(countryStatus, 200) << country.dump();
    EXPECT_EQ(country["country"], "GB");
    EXPECT_EQ(country["inEU"], false);

    EXPECT_EQ(Call("/utility/geoIP", {{"ips", "8.8.8.8"}}).second["type"], "ERR_INVALID_REQUEST");
    EXPECT_EQ(Call("/utility/geoIP", {{"ips", std::vector<std::string>(17, "1.2.3.4")}}).second["type"],
              "ERR_INVALID_REQUEST");
}

TEST_F(LeaderboardUnknownRegionServiceTest, WithoutACountrySettingTheLookUpAnswersUnknown)
{
    auto [status, own] = Call("/utility/geoIP", {{"ownIP", true}});
    ASSERT_EQ(status, 200) << own.dump();
    ASSERT_EQ(own["geoIP"].size(), 1u);
    EXPECT_EQ(own["geoIP"][0]["country_code"], "ZZ");
    EXPECT_EQ(own["geoIP"][0]["found"], false);
    EXPECT_EQ(Call("/utility/country", nlohmann::json::object()).second["country"], "ZZ");
}

TEST_F(LeaderboardRegionServiceTest, ABoardNobodyScoredOnIsServedEmptyWithItsBands)
{
    httplib::Client client("127.0.0.1", services.HttpPort());
    const std::string folder = "/public/storage/static/appdocs/1/leaderboards/";
    const auto dataOf = [&client](const std::string& path)
    {
        auto result = client.Get(path);
        EXPECT_TRUE(result) << path;
        if (!result || result->status != 200)
            return nlohmann::json();
        const nlohmann::json envelope = nlohmann::json::parse(result->body, nullptr, false);
        return nlohmann::json::parse(envelope.value("data", std::string()), nullptr, false);
    };
    const nlohmann::json top = dataOf(folder + Board(0) + ":GB.json");
    ASSERT_TRUE(top.is_object());
    EXPECT_TRUE(top["scores"]["equal"].is_array());
    EXPECT_TRUE(top["scores"]["equal"].empty());
    // The clans' top list before any clan scored: an empty list, not a missing file.
    const nlohmann::json clans = dataOf(folder + "guild:compiled:" + Board(0) + ".json");
    ASSERT_TRUE(clans.is_object());
    EXPECT_TRUE(clans["scores"]["equal"].empty());
    const nlohmann::json bands = dataOf(folder + Board(0) + "_bandings.json");
    ASSERT_TRUE(bands.is_object());
    EXPECT_EQ(bands["map"]["bandings"], nlohmann::json::array({0, 9}));

    // Other paths are still refused, and a malformed board id names no board.
    for (const std::string& path : {folder + "../x.json", folder + "a b.json", std::string("/public/elsewhere.json")})
    {
        auto result = client.Get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_NE(result->status, 200) << path;
    }
}

TEST_F(LeaderboardRegionServiceTest, ACollectedRewardsTokensAreGrantedOnceByTheBank)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    Seed(Board(1), ann.brapiID, 300);
    Seed(Board(1), bob.brapiID, 100);
    const int64_t before = Tokens(ann);

    auto [status, first] =
        Call("/leaderboard/reward/collect", {{"leaderboardID", Board(1)}, {"type", "WORLD"}}, ann.session);
    ASSERT_EQ(status, 200) << first.dump();
    EXPECT_EQ(first["collected"], true);
    EXPECT_EQ(first["tokens"], 25);
    EXPECT_EQ(Tokens(ann), before + 25) << "the balance the game fetches next holds them";

    auto [again, second] =
        Call("/leaderboard/reward/collect", {{"leaderboardID", Board(1)}, {"type", "WORLD"}}, ann.session);
    ASSERT_EQ(again, 200);
    EXPECT_EQ(second["alreadyCollected"], true);
    EXPECT_EQ(second["tokens"], 0);
    EXPECT_EQ(Tokens(ann), before + 25) << "paid once";

    // Second place is in the band without tokens: collected, nothing granted.
    auto [bobStatus, bobReply] =
        Call("/leaderboard/reward/collect", {{"leaderboardID", Board(1)}, {"type", "WORLD"}}, bob.session);
    ASSERT_EQ(bobStatus, 200);
    EXPECT_EQ(bobReply["collected"], true);
    EXPECT_EQ(bobReply["tokens"], 0);
    EXPECT_EQ(Tokens(bob), 0);
}
