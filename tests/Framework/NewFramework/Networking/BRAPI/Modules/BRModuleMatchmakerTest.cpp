#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"

#include "tests/Framework/NewFramework/Networking/BRAPI/Modules/ModuleFixture.h"

namespace
{
class BRModuleMatchmakerTest : public ModuleFixture
{
protected:
    BRModuleMatchmaker* Matchmaker() { return Modules()->Matchmaker(); }
};
} // namespace

TEST_F(BRModuleMatchmakerTest, EachOperationPostsToItsPath)
{
    BRModuleMatchmaker& mm = *Matchmaker();
    BRMessageMatchmakingRegion region;
    BRMessageMatchmakingFindMatch find;
    BRMessageMatchmakingCreateMatch create{"b", 2, {}, 60, false, false, false};
    BRMessageMatchmakingJoinMatch join{"m", 2, 60, 30};
    BRMessageMatchmakingStart start{"m"};
    BRMessageMatchmakingUpdate update{"m", {}};
    BRMessageMatchmakingLeaveAnon leaveAnon{"m", "g"};
    BRMessageMatchmakingRemoveMatch remove{"m"};
    BRMessageMatchmakingGet get{"m"};
    BRMessageMatchmakingInviteSet inviteSet;
    BRMessageMatchmakingInviteGet inviteGet;
    BRMessageMatchmakingInviteRemove inviteRemove;
    BRMessageMatchmakingLeave leave{"m"};
    BRMessageMatchmakingMigrate migrate;
    BRMessageMatchmakingPlay play;
    BRMessageMatchmakingPurge purge;
    BRMessageMatchmakingRelayHeartbeat heartbeat;
    mm.Region(region, nullptr);
    mm.FindMatch(find, nullptr);
    mm.CreateMatchAnon(create, nullptr);
    mm.JoinMatchAnon(join, nullptr);
    mm.StartMatch(start, nullptr);
    mm.UpdateMatch(update, nullptr);
    mm.LeaveMatchAnon(leaveAnon, nullptr);
    mm.RemoveMatch(remove, nullptr);
    mm.GetMatchByID(get, nullptr);
    mm.InviteSet(inviteSet, nullptr);
    mm.InviteGet(inviteGet, nullptr);
    mm.InviteRemove(inviteRemove, nullptr);
    mm.CreateMatch(create, nullptr);
    mm.JoinMatch(join, nullptr);
    mm.LeaveMatch(leave, nullptr);
    mm.Migrate(migrate, nullptr);
    mm.Play(play, nullptr);
    mm.Purge(purge, nullptr);
    mm.RelayHeartbeat(heartbeat, nullptr);

    const char* paths[] = {
        "/matchmaking/region", "/matchmaking/find",       "/matchmaking/anon/create",    "/matchmaking/anon/join",
        "/matchmaking/start",  "/matchmaking/update",     "/matchmaking/anon/leave",     "/matchmaking/remove",
        "/matchmaking/get",    "/matchmaking/invite/set", "/matchmaking/invite/get",     "/matchmaking/invite/remove",
        "/matchmaking/create", "/matchmaking/join",       "/matchmaking/leave",          "/matchmaking/migrate",
        "/matchmaking/play",   "/matchmaking/purge",      "/matchmaking/relay/heartbeat"};
    ASSERT_EQ(http.sent.size(), std::size(paths));
    for (size_t i = 0; i < std::size(paths); ++i)
    {
        EXPECT_EQ(PathOf(i), paths[i]);
        // Only finding a match waits two minutes for its reply.
        const bool find = std::string(paths[i]) == "/matchmaking/find";
        EXPECT_EQ(http.sent[i].request.m_timeouts.m_iTotalTimeout, find ? 120 : 15) << paths[i];
        EXPECT_EQ(http.sent[i].request.m_timeouts.m_iLowSpeedTime, find ? 120 : 10) << paths[i];
    }
    EXPECT_EQ(DataOf(0), "{}");
    EXPECT_EQ(DataOf(2), DataOf(12)) << "anonymous and named create send the same body";
    EXPECT_EQ(DataOf(6), R"({"matchID":"m","playerGlobalID":"g"})");
    EXPECT_EQ(DataOf(14), R"({"matchID":"m"})");
    for (size_t i = 0; i < std::size(paths); ++i)
        ReplyData(i, "{}");
    EXPECT_EQ(mm.GetActiveRequestCount(), 0u);
}

TEST_F(BRModuleMatchmakerTest, CreateDeliversTheMatchAndAReplyWithoutMetadataKeepsWhatCameBefore)
{
    SModuleOutcome<BRMatch> made;
    BRMessageMatchmakingCreateMatch create{"b", 2, {}, 60, false, false, false};
    Matchmaker()->CreateMatchAnon(create, Into(made));
    ReplyData(0, R"({"matchID":"m1","playerCount":1,"playerGlobalID":"g","playerLocalID":0,"matchName":"n"})");
    ASSERT_EQ(made.calls, 1);
    EXPECT_FALSE(made.error.has_value());
    EXPECT_EQ(made.response.matchID, "m1");
    EXPECT_EQ(made.response.matchName, "n");
    EXPECT_TRUE(made.response.metadata.empty());
}

TEST_F(BRModuleMatchmakerTest, FindMatchResentAfterUnavailableKeepsItsLimitButNotItsLowSpeedTime)
{
    SModuleOutcome<BRResponseMatchmakingFindMatch> found;
    BRMessageMatchmakingFindMatch find;
    Matchmaker()->FindMatch(find, Into(found));
    http.Reply(
        0, 503,
        R"({"error":{"type":"ERR_API_IS_NOT_AVAILABLE","details":{"reason":"ERR_API_IS_NOT_AVAILABLE","fix":""}}})");
    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(http.sent[1].request.m_timeouts.m_iTotalTimeout, 120);
    EXPECT_EQ(http.sent[1].request.m_timeouts.m_iLowSpeedTime, 10);
    EXPECT_EQ(found.calls, 0);
    ReplyData(1, R"({"foundMatch":true,"matchID":"m9"})");
    ASSERT_EQ(found.calls, 1);
    EXPECT_TRUE(found.response.foundMatch);
    EXPECT_EQ(found.response.matchID, "m9");
}

TEST_F(BRModuleMatchmakerTest, DiscardingOneInstanceLeavesTheSharedInstanceAlone)
{
    BRModuleMatchmaker own;
    SModuleOutcome<BRResponseMatchmakingFindMatch> mine;
    SModuleOutcome<BRResponseMatchmakingGet> shared;
    BRMessageMatchmakingFindMatch find;
    BRMessageMatchmakingGet get{"m"};
    own.FindMatch(find, Into(mine));
    Matchmaker()->GetMatchByID(get, Into(shared));
    EXPECT_EQ(own.DiscardActiveRequests(), 1);
    ReplyData(0, R"({"foundMatch":true,"matchID":"late"})");
    ReplyData(1, R"({"match":{"matchID":"m","playerCount":2,"metadata":{}}})");
    EXPECT_EQ(mine.calls, 0) << "a late reply to an abandoned attempt reaches nobody";
    ASSERT_EQ(shared.calls, 1);
    EXPECT_EQ(shared.response.match.playerCount, 2u);
}

TEST_F(BRModuleMatchmakerTest, StartReportsSuccessByTheErrorAlone)
{
    SModuleOutcome<BRResponseMatchmakingStart> started;
    BRMessageMatchmakingStart start{"m"};
    Matchmaker()->StartMatch(start, Into(started));
    ReplyData(0, "{}");
    ASSERT_EQ(started.calls, 1);
    EXPECT_FALSE(started.error.has_value());
}
