#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageBank.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageGuild.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessagePubSub.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONText.h"
#include "tests/Support/CaptureLog.h"

// The leaderboard, bank, clan and pub/sub records as JSON text: where reads stop and what they keep.
namespace
{
class BRMessageServiceRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override { CLogging::DestroySingleton(); }
    void TearDown() override { CLogging::DestroySingleton(); }
};

const char kClan[] = R"({"guildID":"g1","name":"N","owner":"o","status":"OPEN","statusInfo":{"id":3,"isActive":true,)"
                     R"("autoJoin":true,"allowJoin":true},"numMembers":2,"numMembersPending":1,"maximumMembers":9,)"
                     R"("tagline":"{}","full":false})";
} // namespace

TEST_F(BRMessageServiceRecordsTest, LeaderboardRequestsAreWrittenWithEveryKey)
{
    EXPECT_EQ(BRJSON::Serialise(BRMessageLeaderboardSetMulti()), R"({"scores":[]})");
    BRMessageLeaderboardSetMulti multi{{{"b1", "NO_DECREASE", 40, "m", 60, "u1"}}};
    EXPECT_EQ(BRJSON::Serialise(multi), R"({"scores":[{"expiresIn":60,"leaderboardID":"b1","metadata":"m",)"
                                        R"("score":40,"setModifier":"NO_DECREASE","userID":"u1"}]})");
    BRMessageLeaderboardRanksMulti ranks{{{"b1", {"u1", "u2"}}}};
    EXPECT_EQ(BRJSON::Serialise(ranks), R"({"ranks":[{"leaderboardID":"b1","userIDs":["u1","u2"]}]})");
    EXPECT_EQ(BRJSON::Serialise(BRMessageLeaderboardEpoch{"daily", 1}), R"({"offset":1,"templateID":"daily"})");
}

TEST_F(BRMessageServiceRecordsTest, LeaderboardRepliesKeepWhatWasReadBeforeAFailure)
{
    CCaptureLog log;
    BRResponseLeaderboardRanks ranks;
    EXPECT_TRUE(BRJSON::TryParse(ranks,
                                 R"({"ranks":[{"rank":1,"total":5,"userID":"u","score":-3},)"
                                 R"({"leaderboardID":"b","rank":-2,"total":5,"userID":"v"}],"leaderboardID":"b"})"));
    ASSERT_EQ(ranks.ranks.size(), 2u);
    EXPECT_EQ(ranks.ranks[0].rank, 0) << "leaderboardID is read first";
    EXPECT_TRUE(ranks.ranks[0].userID.empty());
    EXPECT_EQ(ranks.ranks[1].rank, -2);
    EXPECT_EQ(ranks.ranks[1].userID, "v");
    EXPECT_EQ(ranks.ranks[1].score, 0);

    BRResponseLeaderboardBandingMap bandings;
    EXPECT_FALSE(BRJSON::TryParse(bandings, R"({"bandings":[10,3000000000,1.5,7]})"));
    EXPECT_EQ(bandings.bandings, (std::vector<int64_t>{10, -1294967296}));

    BRResponseLeaderboardSetMulti set;
    EXPECT_TRUE(BRJSON::TryParse(set, R"({"scores":{"results":{},"leaderboardIDs":{"t":"t-1"}}})"));
    EXPECT_TRUE(set.results.empty());
    EXPECT_EQ(set.leaderboardIDs.at("t"), "t-1");
    BRResponseLeaderboardSetMulti badIds;
    EXPECT_FALSE(BRJSON::TryParse(badIds, R"({"scores":{"results":{},"leaderboardIDs":{"a":"x","b":2,"c":"z"}}})"));
    EXPECT_EQ(badIds.leaderboardIDs.size(), 1u);

    BRResponseLeaderboardEpoch epoch;
    EXPECT_FALSE(BRJSON::TryParse(
        epoch, R"({"leaderboardID":"e","timeConsumed":{"EPOCH_DAY":1,"EPOCH_WEEK":2},)"
               R"("startedAtMS":{"EPOCH_DAY":3,"EPOCH_WEEK":4},"endsAtMS":{"EPOCH_DAY":5,"EPOCH_WEEK":6}})"));
    EXPECT_EQ(epoch.leaderboardID, "e");
    EXPECT_EQ(epoch.startedAtMS.EPOCH_WEEK, 4u);
    EXPECT_EQ(epoch.endsAtMS.EPOCH_DAY, 0u);
    EXPECT_TRUE(log.HasLineContaining("object has no member called 'timeLeft'"));

    BRResponseLeaderboardBanding noScores;
    EXPECT_FALSE(BRJSON::TryParse(noScores, R"({"scores":{"above":[],"equal":[]},"map":{"bandings":[1]}})"));
    EXPECT_TRUE(noScores.map.bandings.empty()) << "bandings are read only after complete scores";
}

TEST_F(BRMessageServiceRecordsTest, BankWalletsAreKeptEvenWhenOneLacksItsCurrencies)
{
    CCaptureLog log;
    BRResponseBankBalances balances;
    EXPECT_TRUE(BRJSON::TryParse(balances, R"({"wallets":{"a":{"brapiID":"u","walletName":"a","currencies":{"c":5}},)"
                                           R"("b":{"brapiID":"u","walletName":"b"}}})"));
    ASSERT_EQ(balances.wallets.wallets.size(), 2u);
    EXPECT_EQ(nlohmann::json(balances.wallets.wallets.at("a").currencies)["c"], 5);
    EXPECT_EQ(balances.wallets.wallets.at("b").walletName, "b");
    EXPECT_TRUE(balances.wallets.wallets.at("b").currencies.empty());
    EXPECT_TRUE(log.HasLineContaining("object has no member called 'currencies'"));

    BRResponseBankBalances notObject;
    EXPECT_FALSE(
        BRJSON::TryParse(notObject, R"({"wallets":{"a":{"brapiID":"u","walletName":"a","currencies":{}},"b":3}})"));
    EXPECT_EQ(notObject.wallets.wallets.size(), 1u);

    BRResponseBankGlobalBalances global;
    EXPECT_FALSE(BRJSON::TryParse(global, "{}"));
    EXPECT_TRUE(log.HasLineContaining("object has no member called 'wallet'"));
    BRResponseBankUpdate update;
    EXPECT_FALSE(BRJSON::TryParse(update, "{}"));
    EXPECT_FALSE(update.wallets);
    EXPECT_EQ(BRJSON::Serialise(BRMessageBankUpdate{"u", {}}), R"({"accountHolder":"u","wallets":{}})");
    EXPECT_EQ(BRJSON::Serialise(BRMessageBankBalances{"u", {}}), R"({"accountHolder":"u","wallets":[]})");
}

TEST_F(BRMessageServiceRecordsTest, ClanRecordsFollowTheirReadingRules)
{
    CCaptureLog log;
    nlohmann::json second = nlohmann::json::parse(kClan);
    second.erase("statusInfo");
    BRResponseGuildSearch search;
    EXPECT_TRUE(BRJSON::TryParse(search, R"({"total":2,"next":2,"found":2,"guilds":[)" + std::string(kClan) + "," +
                                             second.dump() + "]}"));
    ASSERT_EQ(search.guilds.size(), 2u);
    EXPECT_EQ(search.guilds[0].statusInfo.id, 3u);
    EXPECT_EQ(search.guilds[0].maximumMembers, 9u);
    EXPECT_EQ(search.guilds[1].status, "OPEN");
    EXPECT_EQ(search.guilds[1].numMembers, 0u) << "nothing after the missing statusInfo is read";
    EXPECT_TRUE(log.HasLineContaining("object has no member called 'statusInfo'"));

    BRResponseGuildList list;
    EXPECT_TRUE(BRJSON::TryParse(list, R"({"guilds":[],"scores":[3000000000]})"));
    EXPECT_EQ(list.scores, std::vector<int64_t>{-1294967296});

    BRResponseGuildGetMember none;
    EXPECT_FALSE(BRJSON::TryParse(none, R"({"isGuildMember":false})"));
    EXPECT_FALSE(none.isGuildMember);

    BRResponseGuildMembersAcceptMulti accepted;
    EXPECT_FALSE(BRJSON::TryParse(accepted, R"({"acceptedMembers":["a"],"rejectedMembers":["b",4,"c"]})"));
    EXPECT_FALSE(accepted.success);
    EXPECT_EQ(accepted.acceptedMembers, std::vector<std::string>{"a"});
    EXPECT_EQ(accepted.rejectedMembers, std::vector<std::string>{"b"});
    BRResponseGuildMembersAcceptMulti complete;
    EXPECT_TRUE(BRJSON::TryParse(complete, R"({"acceptedMembers":[],"rejectedMembers":[]})"));
    EXPECT_TRUE(complete.success);

    BRResponseGuildMembersList members;
    EXPECT_FALSE(BRJSON::TryParse(members, R"({"offset":1})"));
    EXPECT_TRUE(log.HasLineContaining("object has no member called 'result'"));
    EXPECT_EQ(members.offset, 0u);

    // The owner-update reply is the clan itself; wrapped under "guild" it reads nothing.
    BRResponseGuildInfo wrapped;
    EXPECT_FALSE(BRJSON::TryParse(wrapped, R"({"guild":)" + std::string(kClan) + "}"));
    EXPECT_TRUE(wrapped.guildID.empty());
    EXPECT_EQ(BRJSON::Serialise(BRMessageGuildMembersPermissions{"g", "u", 440}),
              R"({"brapiID":"u","guildID":"g","permissions":440})");
}

TEST_F(BRMessageServiceRecordsTest, ChannelMessagesAreKeptWithTheFieldsReadBeforeAMissingKey)
{
    BRResponsePubsubUserRead read;
    EXPECT_TRUE(BRJSON::TryParse(
        read, R"({"channel":{"channel":"inbox","accessLevelRequired":0,"messages":[)"
              R"({"createdAt":5,"id":"m1","sender":"s","messageData":{"payload":"p"},"expiresIn":1,"expiresAt":6,)"
              R"("isPublic":true,"type":2},{"id":"m2"}],"latestMessageCreatedAt":5,"serverTime":9}})"));
    ASSERT_EQ(read.channel.messages.size(), 2u);
    EXPECT_EQ(read.channel.messages[0].type, 2u);
    EXPECT_FALSE(read.channel.messages[0].loaded);
    EXPECT_TRUE(read.channel.messages[1].id.empty()) << "createdAt is read first";
    EXPECT_EQ(read.channel.serverTime, 9u);

    BRResponsePubsubUserRead cut;
    EXPECT_FALSE(BRJSON::TryParse(cut, R"({"channel":{"channel":"c","accessLevelRequired":0,"messages":[7],)"
                                       R"("latestMessageCreatedAt":5,"serverTime":9}})"));
    EXPECT_EQ(cut.channel.serverTime, 0u);
    EXPECT_EQ(BRJSON::Serialise(BRMessagePubsubUserSend{{}, {"x"}, 5, false, 2}),
              R"({"channels":[],"expiresIn":5,"isPublic":false,"messageData":{"payload":"x"},"type":2})");
}
