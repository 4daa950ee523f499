#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageMatchmaking.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONText.h"
#include "tests/Support/CaptureLog.h"

// The match-maker's records as JSON text.
namespace
{
class BRMessageMatchmakingTest : public ::testing::Test
{
protected:
    void SetUp() override { CLogging::DestroySingleton(); }
    void TearDown() override { CLogging::DestroySingleton(); }
};
} // namespace

TEST_F(BRMessageMatchmakingTest, RequestsAreWrittenWithEveryKeyInKeyOrder)
{
    BRMessageMatchmakingCreateMatch create{"ranked", 2, {{"map", "Dunes"}, {"v", 3}}, 600, true, false, true};
    EXPECT_EQ(BRJSON::Serialise(create), R"({"bucket":"ranked","expiresIn":600,"maxPlayers":2,)"
                                         R"("metadata":{"map":"Dunes","v":3},"prettyName":true,"saveMatch":false,)"
                                         R"("unique":true})");
    BRMessageMatchmakingFindMatch find;
    EXPECT_EQ(BRJSON::Serialise(find), R"({"buckets":[],"excludeMatches":[],"maxPlayers":0,"maxRetries":0,)"
                                       R"("metadataFilter":[],"retryDelay":0})");
    find.buckets = {"b1", "b2"};
    find.metadataFilter = nlohmann::json::array({{{"map", "Dunes"}}}).get<JSONArray>();
    EXPECT_EQ(nlohmann::json::parse(BRJSON::Serialise(find))["buckets"], nlohmann::json({"b1", "b2"}));
    EXPECT_EQ(nlohmann::json::parse(BRJSON::Serialise(find))["metadataFilter"][0]["map"], "Dunes");
    EXPECT_EQ(BRJSON::Serialise(BRMessageMatchmakingRegion()), "{}");
    EXPECT_EQ(BRJSON::Serialise(BRMessageMatchmakingLeaveAnon{"m1", "g7"}),
              R"({"matchID":"m1","playerGlobalID":"g7"})");
    EXPECT_EQ(BRJSON::Serialise(BRMessageMatchmakingLeave{"m1"}), R"({"matchID":"m1"})");
    BRMessageMatchmakingUpdate update{"m1", {{"metadata.likes", "inc:1"}}};
    EXPECT_EQ(BRJSON::Serialise(update), R"({"matchID":"m1","modify":{"metadata.likes":"inc:1"}})");
    EXPECT_EQ(BRJSON::Serialise(BRMessageMatchmakingInviteSet{"m1", {"p1", "p2"}, "private", "hi", 30}),
              R"({"expiresIn":30,"matchID":"m1","metadata":"hi","providerIds":["p1","p2"],"type":"private"})");
    EXPECT_EQ(BRJSON::Serialise(BRMessageMatchmakingRelayHeartbeat{4000, "eu", 60, 3}),
              R"({"duration":60,"load":3,"metadata":"eu","port":4000})");
}

TEST_F(BRMessageMatchmakingTest, MatchRecordReadsUpToTheFirstMissingKey)
{
    BRMatch whole;
    EXPECT_TRUE(BRJSON::TryParse(whole, R"({"matchID":"m1","playerCount":2,"playerGlobalID":"g","playerLocalID":1,)"
                                        R"("matchName":"n","metadata":{"a":{"b":[1,2]}}})"));
    EXPECT_EQ(whole.matchID, "m1");
    EXPECT_EQ(whole.playerCount, 2u);
    EXPECT_EQ(whole.playerLocalID, 1u);
    EXPECT_EQ(nlohmann::json(whole.metadata)["a"]["b"][1], 2);

    CCaptureLog log;
    BRMatch noName;
    EXPECT_FALSE(BRJSON::TryParse(
        noName, R"({"matchID":"m1","playerCount":2,"playerGlobalID":"g","playerLocalID":1,"metadata":{"a":1}})"));
    EXPECT_EQ(noName.matchID, "m1");
    EXPECT_EQ(noName.playerCount, 2u);
    EXPECT_EQ(noName.playerGlobalID, "g");
    EXPECT_EQ(noName.playerLocalID, 1u);
    EXPECT_TRUE(noName.matchName.empty());
    EXPECT_TRUE(noName.metadata.empty());

    BRMatch noMetadata;
    EXPECT_FALSE(BRJSON::TryParse(
        noMetadata, R"({"matchID":"m1","playerCount":2,"playerGlobalID":"g","playerLocalID":1,"matchName":"n"})"));
    EXPECT_EQ(noMetadata.matchName, "n");
    EXPECT_TRUE(log.HasLineContaining("object has no member called 'metadata'"));

    BRMatch metadataNotObject;
    EXPECT_FALSE(BRJSON::TryParse(metadataNotObject, R"({"matchID":"m1","playerCount":2,"playerGlobalID":"g",)"
                                                     R"("playerLocalID":1,"matchName":"n","metadata":[1]})"));
    EXPECT_TRUE(metadataNotObject.metadata.empty());
}

TEST_F(BRMessageMatchmakingTest, RepliesReadTheirKeysAndRefuseWrongOnes)
{
    CCaptureLog log;
    BRResponseMatchmakingRemoveMatch removed;
    EXPECT_TRUE(BRJSON::TryParse(removed, R"({"removed_match":true})"));
    EXPECT_TRUE(removed.removed_match);
    BRResponseMatchmakingRemoveMatch camel;
    EXPECT_FALSE(BRJSON::TryParse(camel, R"({"removedMatch":true})"));
    EXPECT_FALSE(camel.removed_match);

    BRResponseMatchmakingRelayHeartbeat beat;
    EXPECT_FALSE(BRJSON::TryParse(beat, R"({"port":4000,"metadata":"m","expiresAt":9,"load":2,"ip":"1.2.3.4"})"));
    EXPECT_EQ(beat.port, 4000u);
    EXPECT_EQ(beat.metadata, "m");
    EXPECT_EQ(beat.expiresAt, 9u);
    EXPECT_EQ(beat.load, 2u);
    EXPECT_TRUE(beat.region.empty());
    EXPECT_TRUE(beat.ip.empty());

    BRResponseMatchmakingPurge purge;
    EXPECT_FALSE(BRJSON::TryParse(purge, R"({"removed":["a","b",3,"c"]})"));
    EXPECT_EQ(purge.removed, (std::vector<std::string>{"a", "b"}));
    BRResponseMatchmakingPurge missing;
    EXPECT_FALSE(BRJSON::TryParse(missing, "{}"));
    EXPECT_TRUE(log.HasLineContaining("object has no member called 'removed'"));

    BRResponseMatchmakingFindMatch find;
    EXPECT_FALSE(BRJSON::TryParse(find, R"({"foundMatch":"yes","matchID":"m"})")) << "a text is no flag";
    EXPECT_FALSE(find.foundMatch);
    EXPECT_TRUE(find.matchID.empty());

    BRResponseMatchmakingStart start;
    EXPECT_TRUE(BRJSON::TryParse(start, R"({"anything":1})"));

    BRResponseMatchmakingPlay play;
    EXPECT_TRUE(BRJSON::TryParse(play, R"({"matchID":"m","playerCount":1,"playerGlobalID":"g","playerLocalID":0,)"
                                       R"("metadata":{"relay_server_ip":"127.0.0.1","relay_server_port":4100},)"
                                       R"("maxPlayers":2})"));
    EXPECT_EQ(play.metadata.relay_server_ip, "127.0.0.1");
    EXPECT_EQ(play.metadata.relay_server_port, 4100u);
    EXPECT_EQ(play.maxPlayers, 2u);
    BRResponseMatchmakingPlay badMetadata;
    EXPECT_FALSE(BRJSON::TryParse(badMetadata,
                                  R"({"matchID":"m","playerCount":1,"playerGlobalID":"g",)"
                                  R"("playerLocalID":0,"metadata":{"relay_server_ip":"x"},"maxPlayers":2})"));
    EXPECT_EQ(badMetadata.maxPlayers, 2u) << "the outer reader goes on after a nested failure";

    BRResponseMatchmakingGet get;
    EXPECT_TRUE(BRJSON::TryParse(get, R"({"match":{"matchID":"m","playerCount":1,"metadata":{"k":"v"}}})"));
    EXPECT_EQ(get.match.matchID, "m");
    EXPECT_EQ(nlohmann::json(get.match.metadata)["k"], "v");
}

TEST_F(BRMessageMatchmakingTest, InvitationListsKeepElementsThatReadOnlyInPart)
{
    BRResponseMatchmakingInviteGet empty;
    EXPECT_TRUE(BRJSON::TryParse(empty, R"({"invites":[]})"));
    EXPECT_TRUE(empty.invites.empty());

    BRResponseMatchmakingInviteGet got;
    EXPECT_TRUE(BRJSON::TryParse(got, R"({"invites":[{"providerId":"p1","type":"private","invites":[)"
                                      R"({"memberData":{"matchID":"m1","metadata":"hi"},"createdAt":5},)"
                                      R"({"createdAt":6}]},{"providerId":"p2"}]})"));
    ASSERT_EQ(got.invites.size(), 2u);
    ASSERT_EQ(got.invites[0].invites.size(), 2u);
    EXPECT_EQ(got.invites[0].invites[0].memberData.matchID, "m1");
    EXPECT_EQ(got.invites[0].invites[0].createdAt, 5u);
    EXPECT_TRUE(got.invites[0].invites[1].memberData.matchID.empty());
    EXPECT_EQ(got.invites[0].type, "private");
    EXPECT_EQ(got.invites[1].providerId, "p2");

    BRResponseMatchmakingInviteSet notObjects;
    EXPECT_FALSE(BRJSON::TryParse(notObjects, R"({"invites":[{"providerId":"p","invites":[],"type":"t"},7]})"));
    EXPECT_EQ(notObjects.invites.size(), 1u);
}
