// The public statistics record and its file text.
#include "Game/Objects/Profile/PlayerStats.h"

#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Serialization/JSONArchive.h"

namespace
{
class PlayerStatsTest : public ::testing::Test
{
protected:
    void TearDown() override { CLogging::DestroySingleton(); }
};
} // namespace

TEST_F(PlayerStatsTest, TheFileHoldsTheVersionThenTheRecordWithGuildLast)
{
    SPlayerStats stats("u1");
    stats.Wins = 3;
    stats.GuildID = "clan";
    JSONArchive archive;
    std::string text;
    ASSERT_TRUE(archive.Serialize(stats, 1.0f, text));
    const nlohmann::ordered_json file = nlohmann::ordered_json::parse(text);
    ASSERT_EQ(file.size(), 2u);
    EXPECT_EQ(file.begin().key(), "version");
    const nlohmann::ordered_json& record = file[""];
    EXPECT_EQ((--record.end()).key(), "GuildID");
    EXPECT_EQ(record["Badges"], nlohmann::ordered_json::array());
    EXPECT_EQ(record["FeaturedBadge"].dump(),
              R"({"id":"","type":"","cc":"","rank":-1,"minRank":-1,"maxRank":-1,"score":0,"count":0})");
    EXPECT_EQ(record["Name"], "Player");
    EXPECT_EQ(text.find('\n'), std::string::npos);

    SPlayerStats read("");
    JSONArchive reader;
    ASSERT_TRUE(reader.Deserialize(read, text, true));
    EXPECT_EQ(read.BRID, "u1");
    EXPECT_EQ(read.Wins, 3u);
    EXPECT_EQ(read.GuildID, "clan");
    EXPECT_EQ(read.FeaturedBadge.rank, -1);
}

TEST_F(PlayerStatsTest, MissingMembersKeepDefaultsAndATopLevelArrayIsRefused)
{
    SPlayerStats read("x");
    JSONArchive reader;
    EXPECT_TRUE(reader.Deserialize(read, R"({"version":1.0,"":{"Wins":4}})", true));
    EXPECT_EQ(read.Wins, 4u);
    EXPECT_EQ(read.Name, "Player");
    SPlayerStats bad("x");
    EXPECT_FALSE(JSONArchive().Deserialize(bad, R"([1.0,{}])", true));
}

TEST_F(PlayerStatsTest, BadgeNumbersRoundTripAtTheEdgesOfTheirRangeAndMissingOnesKeepTheirValues)
{
    SPlayerStats stats("u1");
    NBadges::SBadgeWinData& badge = stats.FeaturedBadge;
    badge.id = "b";
    badge.rank = std::numeric_limits<int64_t>::min();
    badge.minRank = -2;
    badge.maxRank = std::numeric_limits<int64_t>::max();
    badge.score = 1234567890123;
    badge.count = 0;
    stats.Badges = {badge, NBadges::SBadgeWinData{}};
    std::string text;
    ASSERT_TRUE(JSONArchive().Serialize(stats, 1.0f, text));

    SPlayerStats read("");
    ASSERT_TRUE(JSONArchive().Deserialize(read, text, true));
    EXPECT_EQ(read.FeaturedBadge, badge);
    EXPECT_EQ(read.Badges, stats.Badges);

    // A badge object without its numbers leaves them as they were.
    SPlayerStats partial("");
    partial.FeaturedBadge.score = 77;
    ASSERT_TRUE(
        JSONArchive().Deserialize(partial, R"({"version":1.0,"":{"FeaturedBadge":{"id":"c","rank":5}}})", true));
    EXPECT_EQ(partial.FeaturedBadge.id, "c");
    EXPECT_EQ(partial.FeaturedBadge.rank, 5);
    EXPECT_EQ(partial.FeaturedBadge.minRank, -1);
    EXPECT_EQ(partial.FeaturedBadge.score, 77);
}
