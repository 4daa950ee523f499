#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModulePush.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleTournament.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUtility.h"

#include "tests/Framework/NewFramework/Networking/BRAPI/Modules/ModuleFixture.h"
#include "tests/Support/CaptureLog.h"

// The modules whose bodies the second JSON family writes: push, open tournaments and three
// utility operations. Their bodies end with a line feed.
namespace
{
class BRModuleJsoncppTest : public ModuleFixture
{
};

const char kLoadedOpen[] =
    R"({"open":{"loaded":true,"maximumPlayers":64,"stages":[[{"id":"t1","completed":true,"nextTournament":"t2",)"
    R"("startAt":100,"tournamentState":"done","playerCount":8},{"id":"t9"}],[]],"players":[)"
    R"({"userID":"u1","isNew":true,"score":7,"metadata":"{\"status\":\"in\",\"displayName\":\"Ann\"}"},)"
    R"({"userID":"u2","isNew":false,"score":3,"metadata":"[1]"},)"
    R"({"userID":"u3","isNew":false,"score":2,"metadata":"{\"status\":\"out\"}"}]}})";
} // namespace

TEST_F(BRModuleJsoncppTest, GetCountrySendsAnEmptyObjectAndALineFeed)
{
    SModuleOutcome<BRResponseUtilityCountry> outcome;
    Modules()->Utilities()->GetCountry(BRMessageUtilityCountry(), Into(outcome));
    EXPECT_EQ(PathOf(0), "/utility/country");
    EXPECT_EQ(DataOf(0), "{}\n");
    ReplyData(0, R"({"country":"GB","inEU":false})");
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.response.country, "GB");
}

TEST_F(BRModuleJsoncppTest, PushRegisterWritesAnEmptyCohortAsNull)
{
    SModuleOutcome<BRResponsePushRegister> registered;
    BRMessagePushRegister message{"token-1", {}, "u1"};
    Modules()->Push()->Register(message, Into(registered));
    EXPECT_EQ(PathOf(0), "/push/register");
    EXPECT_EQ(DataOf(0), "{\"accessToken\":\"token-1\",\"cohort\":null,\"identifier\":\"u1\"}\n");
    ReplyData(0, "{}");
    ASSERT_EQ(registered.calls, 1);
    EXPECT_FALSE(registered.response.success) << "a reply without success reads false";

    BRMessagePushSend send;
    send.title = "t";
    send.badge = -1;
    Modules()->Push()->Send(send, nullptr);
    EXPECT_EQ(PathOf(1), "/push/send");
    const nlohmann::json body = nlohmann::json::parse(DataOf(1));
    EXPECT_TRUE(body["to"].is_null());
    EXPECT_EQ(body["badge"], -1);
    ReplyData(1, R"({"success":true})");
}

TEST_F(BRModuleJsoncppTest, OpenTournamentViewKeepsWhatReadsOfEachStageAndPlayer)
{
    SModuleOutcome<BRResponseTournamentSeasonOpenView> view;
    Modules()->Tournament()->View(BRMessageTournamentSeasonOpenView{"s1", "o1"}, Into(view));
    EXPECT_EQ(PathOf(0), "/tournament/season/open/view");
    EXPECT_EQ(DataOf(0), "{\"openID\":\"o1\",\"seasonID\":\"s1\"}\n");
    CCaptureLog log;
    ReplyData(0, kLoadedOpen);
    ASSERT_EQ(view.calls, 1);
    const BRResponseTournamentSeasonOpen& open = view.response.open;
    EXPECT_TRUE(open.loaded);
    EXPECT_EQ(open.maximumPlayers, 64u);
    ASSERT_EQ(open.stages.size(), 2u);
    ASSERT_EQ(open.stages[0].tournaments.size(), 2u);
    EXPECT_EQ(open.stages[0].tournaments[0].startAt, 100u);
    EXPECT_EQ(open.stages[0].tournaments[1].id, "t9");
    EXPECT_TRUE(open.stages[1].tournaments.empty());
    ASSERT_EQ(open.players.size(), 3u);
    EXPECT_EQ(open.players[0].displayName, "Ann");
    EXPECT_EQ(open.players[1].score, 3u);
    EXPECT_TRUE(open.players[1].status.empty());
    EXPECT_TRUE(log.HasLineContaining("metadata is invalid"));
    EXPECT_EQ(open.players[2].status, "out");
    EXPECT_TRUE(open.players[2].displayName.empty());

    SModuleOutcome<BRResponseTournamentSeasonOpenView> unloaded;
    Modules()->Tournament()->View(BRMessageTournamentSeasonOpenView{"s1", "o1"}, Into(unloaded));
    ReplyData(1, R"({"open":{"loaded":false,"stages":[[{"id":"t1"}]],"maximumPlayers":9}})");
    EXPECT_FALSE(unloaded.response.open.loaded);
    EXPECT_TRUE(unloaded.response.open.stages.empty());
    EXPECT_EQ(unloaded.response.open.maximumPlayers, 0u);
    EXPECT_FALSE(unloaded.error.has_value());
}

TEST_F(BRModuleJsoncppTest, OpenTournamentJoinAndLeave)
{
    SModuleOutcome<BRResponseTournamentSeasonOpenLeave> left;
    Modules()->Tournament()->Join(BRMessageTournamentSeasonOpenJoin{"s", "o", 3, 50}, nullptr);
    Modules()->Tournament()->Leave(BRMessageTournamentSeasonOpenLeave{"s", "o"}, Into(left));
    EXPECT_EQ(DataOf(0), "{\"maxPercentPlayers\":50,\"openID\":\"o\",\"rank\":3,\"seasonID\":\"s\"}\n");
    EXPECT_EQ(PathOf(1), "/tournament/season/open/leave");
    ReplyData(0, R"({"success":true})");
    ReplyData(1, R"({"success":true,"currentState":"left"})");
    ASSERT_EQ(left.calls, 1);
    EXPECT_EQ(left.response.currentState, "left");
}
