// Reading a tournament's channel into its record: filing, direct effects, senders, the bracket
// messages, paging, and the same record for every reader.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Objects/Tournaments/BracketMessageEffects.h"
#include "Game/Objects/Tournaments/TournamentBracket.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentPubSub.h"
#include "tests/Game/Objects/Tournaments/TournamentChannelFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using namespace Tournament;
using R = EResult;

class TournamentMessageLogTest : public TournamentChannelFixture
{
protected:
    // Four players in four seats, started at kStart.
    void PostFourPlayerTournament(int32_t mapsPerGame = 1)
    {
        PostCreate(4, mapsPerGame);
        PostJoins({"p1", "p2", "p3", "p4"});
        PostStart();
    }

    // The two players of round 0's first matchup.
    std::array<std::string, 2> FirstMatchup()
    {
        const STournamentData data = ReadAll(kStart);
        EXPECT_EQ(data.bracket.rounds.size(), 2u);
        return data.bracket.rounds.at(0).matchups.at(0).players;
    }

    std::string ChangeBody(int32_t side, const std::string& matchId, const char* state)
    {
        return std::string(R"({"position":)") + Position(0, 0, 0, side) + R"(,"matchId":")" + matchId +
               R"(","state":")" + state + "\"}";
    }

    std::string ResultBody(int32_t side, const std::string& matchId, const char* result, int32_t map = 0)
    {
        return std::string(R"({"position":)") + Position(0, 0, map, side) + R"(,"matchId":")" + matchId +
               R"(","result":")" + result + "\"}";
    }

    std::string RelayBody(const std::string& matchId, int a, int b)
    {
        return std::string(R"({"position":)") + Position(0, 0, 0, 0) + R"(,"matchId":")" + matchId +
               R"(","results":[)" + std::to_string(a) + "," + std::to_string(b) + "]}";
    }

    // The position travels as a JSON string holding its own JSON text.
    static std::string LeaveBody(const std::string& id, const std::string& position)
    {
        std::string quoted;
        for (char c : position)
        {
            if (c == '"')
                quoted += "\\\"";
            else if (c == '\n')
                quoted += "\\n";
            else
                quoted += c;
        }
        return "{\"id\":\"" + id + "\",\"position\":\"" + quoted + "\"}";
    }

    const SMatchupMapData& FirstMap(const STournamentData& data)
    {
        return data.bracket.rounds.at(0).matchups.at(0).maps.at(0);
    }
};

// --- Filing ---

TEST_F(TournamentMessageLogTest, IdsOutsideTheCatalogueAreNotQueued)
{
    CCaptureLog log;
    STournamentData data("T1");
    struct SCase
    {
        uint64_t type;
        bool queued;
    };
    const std::vector<SCase> cases = {{1100, false}, {1200, false}, {999, false}, {1400, false},
                                      {1999, false}, {1009, true},  {1097, true}, {1000, true}};
    for (const SCase& c : cases)
    {
        Message message = Post(c.type, "c", 1, "x");
        EXPECT_EQ(PubSub::QueueMessageData(message, data).queued, c.queued) << c.type;
    }
    ASSERT_EQ(data.pendingMessages.size(), 3u);
    log.lines.clear();
    PubSub::ParseMessageData(data.pendingMessages[0], data);
    EXPECT_TRUE(log.HasLineContaining("[Tournaments] Unhandled tournament message (1009) - x"));
    PubSub::ParseMessageData(data.pendingMessages[1], data);
    EXPECT_TRUE(log.HasLineContaining("[Tournaments] Unhandled tournament message (1097) - x"));
}

TEST_F(TournamentMessageLogTest, LeavesGoToThePendingQueueOrTheirMapByRound)
{
    STournamentData data("T1");
    Message pending = Post(PubSub::kLeave, "p1", 5, LeaveBody("p1", Position(-1, 2, 1, 1)));
    const QueueMessageDataResult first = PubSub::QueueMessageData(pending, data);
    EXPECT_TRUE(first.queued);
    EXPECT_TRUE(first.position.IsNone());
    EXPECT_EQ(data.pendingMessages.size(), 1u);

    Message mapped = Post(PubSub::kForfeit, "p1", 6, LeaveBody("p1", Position(0, 1, 0, 1)));
    const QueueMessageDataResult second = PubSub::QueueMessageData(mapped, data);
    EXPECT_EQ(second.position.match, 1);
    EXPECT_EQ(data.mapMessages[0][1][0].messages.size(), 1u);

    CCaptureLog log;
    Message noId = Post(PubSub::kLeave, "p1", 7, LeaveBody("", Position(-1, -1, -1, -1)));
    EXPECT_FALSE(PubSub::QueueMessageData(noId, data).queued);
    EXPECT_TRUE(log.HasLineContaining("Bad data"));
    Message notJson = Post(PubSub::kLeave, "p1", 8, "{oops");
    EXPECT_FALSE(PubSub::QueueMessageData(notJson, data).queued);
}

TEST_F(TournamentMessageLogTest, AMapResultIsHeldBackByTheRelayWait)
{
    STournamentData data("T1");
    data.rules.waitForRelayResult = 120000;
    Message result = Post(PubSub::kMapResult, "p1", 1000, ResultBody(0, "m", "TR_WIN"));
    PubSub::QueueMessageData(result, data);
    ASSERT_EQ(data.mapMessages[0][0][0].messages.size(), 1u);
    EXPECT_EQ(data.mapMessages[0][0][0].messages[0].createdAt, 121000u);
}

TEST_F(TournamentMessageLogTest, PositionsBeyondAnyBracketAreNotFiled)
{
    CCaptureLog log;
    STournamentData data("T1");
    Message far = Post(PubSub::kPlayerPresent, "p1", 1, Position(0, 5000, 0, 0));
    EXPECT_FALSE(PubSub::QueueMessageData(far, data).queued);
    Message map = Post(PubSub::kPlayerPresent, "p1", 1, Position(0, 0, 12, 0));
    EXPECT_FALSE(PubSub::QueueMessageData(map, data).queued);
    EXPECT_TRUE(data.mapMessages.empty());
    EXPECT_TRUE(log.HasLineContaining("names no map"));
}

// --- Direct effects ---

TEST_F(TournamentMessageLogTest, JoinsCountBeforeTheStartOnlyAndNeverBeyondTheSeats)
{
    PostCreate(4, 1);
    PostJoins({"p1", "p2", "p3"});
    PostStart();
    Post(PubSub::kJoin, "late", kStart, "late");
    Post(PubSub::kJoin, "p4", kStart - 1, "p4");
    Post(PubSub::kJoin, "p5", kStart - 1, "p5");
    Post(PubSub::kJoin, "p1", kStart - 1, "p1");
    const STournamentData data = ReadAll(kStart - 1);
    EXPECT_EQ(data.players, (std::vector<std::string>{"p1", "p2", "p3", "p4"}));
    EXPECT_TRUE(data.IsLivePlayerInTournament("p4"));
    EXPECT_FALSE(data.IsPlayerInTournament("late")) << "a join at the start time is refused";
}

TEST_F(TournamentMessageLogTest, AJoinWithoutAStartTimeCountsWhateverItsTime)
{
    PostCreate(4, 1);
    Post(PubSub::kJoin, "p1", 900000000, "p1");
    const STournamentData data = ReadAll(900000000);
    EXPECT_TRUE(data.IsPlayerInTournament("p1"));
}

TEST_F(TournamentMessageLogTest, AnOpenTakesPlayersOnlyFromTheServices)
{
    STournamentData data("T1");
    data.creator = "c";
    data.rules.maxPlayers = 4;
    data.open.openId = "O";
    Message join = Post(PubSub::kJoin, "p1", 5, "p1");
    PubSub::ParseMessageData(join, data);
    EXPECT_TRUE(data.players.empty());
    Message placed = Post(PubSub::kJoinByObject, "services", 6, R"({"id":"p1"})");
    PubSub::ParseMessageData(placed, data);
    EXPECT_EQ(data.players, (std::vector<std::string>{"p1"}));
    Message forged = Post(PubSub::kJoinByObject, "p2", 7, R"({"id":"p2"})");
    PubSub::ParseMessageData(forged, data);
    EXPECT_EQ(data.players.size(), 1u);
}

TEST_F(TournamentMessageLogTest, ALeaveBeforeTheStartRemovesThePlayerOnce)
{
    PostCreate(4, 1);
    PostJoins({"p1", "p2", "p3"});
    Post(PubSub::kReadyState, "p2", 200, R"({"id":"p2"})");
    Post(PubSub::kLeave, "p2", 300, LeaveBody("p2", Position(-1, -1, -1, -1)));
    STournamentData data = ReadAll(400);
    EXPECT_EQ(data.players, (std::vector<std::string>{"p1", "p3"}));
    EXPECT_EQ(data.activePlayers.count("p2"), 0u);
    EXPECT_EQ(data.readyStates.count("p2"), 0u);

    // The next refresh applies the queue again: nothing more changes.
    const std::string before = Text(data);
    const auto active = data.activePlayers;
    PubSub::ApplyReadMessages(data, {}, data.lastUpdated, 500);
    EXPECT_EQ(Text(data), before);
    EXPECT_EQ(data.activePlayers, active);
}

TEST_F(TournamentMessageLogTest, ReadyFlagsCountOnlyForJoinedPlayersAndDefaultToReady)
{
    PostCreate(4, 1);
    PostJoins({"p1", "p2"});
    Post(PubSub::kReadyState, "p1", 200, R"({"id":"p1"})");
    Post(PubSub::kReadyState, "p2", 201, R"({"id":"p2","ready":false})");
    Post(PubSub::kReadyState, "x", 202, R"({"id":"x","ready":true})");
    const STournamentData data = ReadAll(300);
    EXPECT_EQ(data.readyStates, (std::map<std::string, bool>{{"p1", true}, {"p2", false}}));
}

TEST_F(TournamentMessageLogTest, CancelCompletesAndAModifyClearsTheCancelAgain)
{
    PostCreate(4, 1);
    Post(PubSub::kCancel, "c", 200, "");
    STournamentData data = ReadAll(300);
    EXPECT_TRUE(data.state.cancelled);
    EXPECT_TRUE(data.state.completed);
    EXPECT_EQ(data.state.state, ETournamentState::Complete);
    Post(PubSub::kModifyState, "c", 400,
         R"({"isPublic":true,"startAt":0,"expiresIn":8,"completed":false,"state":"Pending"})");
    data = ReadAll(500);
    EXPECT_FALSE(data.state.cancelled);
    EXPECT_EQ(data.state.expiresIn, 8u);
    EXPECT_EQ(data.state.state, ETournamentState::Pending);
}

TEST_F(TournamentMessageLogTest, OnlyTheRightSenderChangesTheRecord)
{
    CCaptureLog log;
    PostCreate(4, 1);
    Post(PubSub::kCreate, "c", 20, "{}");
    Post(PubSub::kJoin, "p1", 100, "p2");
    Post(PubSub::kJoin, "p3", 101, "p3");
    Post(PubSub::kStart, "p3", 102, "5");
    Post(PubSub::kSetStartTime, "p3", 103, "99999");
    Post(PubSub::kCancel, "p3", 104, "");
    Post(PubSub::kComplete, "c", 105, "");
    Post(PubSub::kModifyState, "p3", 106, R"({"isPublic":true,"startAt":7,"expiresIn":8,"completed":true,
        "state":"Done"})");
    Post(PubSub::kReadyState, "p3", 107, R"({"id":"p1","ready":false})");
    Post(PubSub::kLeave, "p3", 108, LeaveBody("p1", Position(-1, -1, -1, -1)));
    const STournamentData data = ReadAll(200);
    EXPECT_EQ(data.players, (std::vector<std::string>{"p3"})) << "p1 cannot join p2 in";
    EXPECT_EQ(data.state.startAt, 0u);
    EXPECT_FALSE(data.state.completed);
    EXPECT_FALSE(data.state.cancelled);
    EXPECT_EQ(data.state.state, ETournamentState::WaitingForStartTime);
    EXPECT_TRUE(data.readyStates.empty());
    EXPECT_TRUE(log.HasLineContaining("not a sender it is taken from"));
    EXPECT_TRUE(log.HasLineContaining("Ignoring a second create message"));

    // The creator may remove a player.
    Post(PubSub::kLeave, "c", 109, LeaveBody("p3", Position(-1, -1, -1, -1)));
    EXPECT_TRUE(ReadAll(200).players.empty());
}

TEST_F(TournamentMessageLogTest, ACreateFromSomeoneElseThanItsCreatorMakesNothing)
{
    Tournament::STournamentData created("T1");
    created.creator = "c";
    created.rules.maxPlayers = 4;
    jsoncpp_archive archive;
    std::string text;
    archive.Serialize(created, text, false);
    Post(PubSub::kCreate, "mallory", 10, text);
    const STournamentData data = ReadAll(100);
    EXPECT_TRUE(data.creator.empty());
    EXPECT_EQ(data.rules.maxPlayers, 0);
}

TEST_F(TournamentMessageLogTest, AReadWithoutMessagesMovesTheCursorAndReplays)
{
    STournamentData data("T1");
    data.rules.maxPlayers = 4;
    data.rules.mapsPerGame = 1;
    data.state.startAt = 50;
    data.players = {"a", "b", "c", "d"};
    PubSub::ApplyReadMessages(data, {}, 777, 100);
    EXPECT_EQ(data.lastUpdated, 777u);
    EXPECT_EQ(data.bracket.rounds.size(), 2u);
}

// --- Bracket messages ---

TEST_F(TournamentMessageLogTest, TwoReportedLossesGiveTheLaterReporterTheWin)
{
    PostFourPlayerTournament();
    const auto players = FirstMatchup();
    Post(PubSub::kMapMatching, players[0], kStart + 10, ChangeBody(0, "m1", "TMS_Matching"));
    Post(PubSub::kMapResult, players[0], kStart + 20, ResultBody(0, "m1", "TR_LOSS"));
    Post(PubSub::kMapResult, players[1], kStart + 30, ResultBody(1, "m1", "TR_LOSS"));
    const STournamentData data = ReadAll(kStart + 100);
    EXPECT_EQ(FirstMap(data).result, (std::array<R::Enum, 2>{R::TR_LOSS, R::TR_WIN}));
    EXPECT_EQ(FirstMap(data).state, EMatchupState::TMS_Resolved);
    EXPECT_EQ(FirstMap(data).endAt, kStart + 30);
}

TEST_F(TournamentMessageLogTest, AResultFromSomeoneOutsideTheMatchIsIgnored)
{
    CCaptureLog log;
    PostFourPlayerTournament();
    const auto players = FirstMatchup();
    const STournamentData started = ReadAll(kStart);
    const std::string outsider = started.bracket.rounds[0].matchups[1].players[0];
    Post(PubSub::kMapResult, outsider, kStart + 20, ResultBody(0, "", "TR_WIN"));
    Post(PubSub::kMapResult, players[1], kStart + 21, ResultBody(0, "", "TR_LOSS"));
    const STournamentData data = ReadAll(kStart + 100);
    EXPECT_EQ(FirstMap(data).result, (std::array<R::Enum, 2>{R::TR_TBD, R::TR_TBD}));
    EXPECT_TRUE(log.HasLineContaining("not a sender it is taken from"));
}

TEST_F(TournamentMessageLogTest, RelayResultsDecideBothSides)
{
    struct SCase
    {
        int a;
        int b;
        std::array<R::Enum, 2> result;
        EMatchupState::Enum state;
    };
    const std::vector<SCase> cases = {
        {0, 0, {R::TR_FORFEIT, R::TR_FORFEIT}, EMatchupState::TMS_Resolved},
        {1, 0, {R::TR_WIN, R::TR_LOSS}, EMatchupState::TMS_Resolved},
        {3, 2, {R::TR_BYE, R::TR_FORFEIT}, EMatchupState::TMS_Resolved},
        {1, 9, {R::TR_WIN, R::TR_TBD}, EMatchupState::TMS_Pending},
    };
    for (const SCase& c : cases)
    {
        channel.clear();
        PostFourPlayerTournament();
        Post(PubSub::kRelayResult, "services", kStart + 10, RelayBody("", c.a, c.b));
        const STournamentData data = ReadAll(kStart + 100);
        EXPECT_EQ(FirstMap(data).result, c.result) << c.a << "," << c.b;
        EXPECT_EQ(FirstMap(data).state, c.state) << c.a << "," << c.b;
    }

    // Only the services' account gives a relay result.
    channel.clear();
    PostFourPlayerTournament();
    Post(PubSub::kRelayResult, FirstMatchup()[0], kStart + 10, RelayBody("", 1, 0));
    EXPECT_EQ(FirstMap(ReadAll(kStart + 100)).result, (std::array<R::Enum, 2>{R::TR_TBD, R::TR_TBD}));
}

TEST_F(TournamentMessageLogTest, AnAdminDecisionAfterTheDeadlineIsIgnoredAndOneBeforeItResetsTheMap)
{
    CCaptureLog log;
    PostFourPlayerTournament();
    Post(PubSub::kAdminNotifyDoubleForfeit, "c", kStart + 10,
         "{\"timeout\":100,\"position\":" + Position(0, 0, 0, 0) + "}");
    Post(PubSub::kAdminDecision, "c", kStart + 200, RelayBody("", 1, 0));
    STournamentData data = ReadAll(kStart + 300);
    EXPECT_EQ(FirstMap(data).state, EMatchupState::TMS_AwaitingAdmin);
    EXPECT_EQ(FirstMap(data).doubleForfeitDeadline, kStart + 110);
    EXPECT_EQ(FirstMap(data).result, (std::array<R::Enum, 2>{R::TR_TBD, R::TR_TBD}));
    EXPECT_TRUE(log.HasLineContaining("Ignoring admin action due to potential time travel (can't change the past)"));

    channel.pop_back();
    Post(PubSub::kAdminDecision, "c", kStart + 50, RelayBody("", 4, 4));
    data = ReadAll(kStart + 300);
    EXPECT_EQ(FirstMap(data).state, EMatchupState::TMS_Pending);
    EXPECT_EQ(FirstMap(data).resetCount, 1);
    EXPECT_EQ(FirstMap(data).startAt, kStart + 50);
}

TEST_F(TournamentMessageLogTest, AForfeitGivesEveryOpenMapToTheOtherSide)
{
    PostFourPlayerTournament(3);
    const auto players = FirstMatchup();
    Post(PubSub::kForfeit, players[1], kStart + 10, LeaveBody(players[1], Position(0, 0, 0, 1)));
    const STournamentData data = ReadAll(kStart + 100);
    const SMatchupData& matchup = data.bracket.rounds[0].matchups[0];
    EXPECT_EQ(matchup.maps[0].result, (std::array<R::Enum, 2>{R::TR_BYE, R::TR_FORFEIT}));
    const auto [left, right] = matchup.GetMatchupResults().GetOverallResult();
    EXPECT_EQ(left, R::TR_BYE);
    EXPECT_EQ(right, R::TR_FORFEIT);
    EXPECT_TRUE(data.IsLivePlayerInTournament(players[1])) << "a forfeit is not a leave";

    // Naming the opponent's side forfeits nothing.
    channel.pop_back();
    Post(PubSub::kForfeit, players[0], kStart + 10, LeaveBody(players[0], Position(0, 0, 0, 1)));
    EXPECT_EQ(FirstMap(ReadAll(kStart + 100)).result, (std::array<R::Enum, 2>{R::TR_TBD, R::TR_TBD}));
}

TEST_F(TournamentMessageLogTest, PresenceCountsOnlyWithinTheMatchWindow)
{
    PostFourPlayerTournament();
    const auto players = FirstMatchup();
    Post(PubSub::kPlayerPresent, players[0], kStart + 10, Position(0, 0, 0, 0));
    Post(PubSub::kPlayerPresent, players[1], kStart + 300000 + 60000, Position(0, 0, 0, 1));
    const STournamentData data = ReadAll(kStart + 500000);
    EXPECT_TRUE(FirstMap(data).present[0]);
    EXPECT_FALSE(FirstMap(data).present[1]);
}

TEST_F(TournamentMessageLogTest, MapStatesMoveTheMapUntilItHasEnded)
{
    PostFourPlayerTournament();
    const auto players = FirstMatchup();
    Post(PubSub::kMapInGame, players[0], kStart + 10, ChangeBody(0, "m1", "TMS_InGame"));
    STournamentData data = ReadAll(kStart + 20);
    EXPECT_EQ(FirstMap(data).state, EMatchupState::TMS_InGame);
    EXPECT_EQ(FirstMap(data).startAt, kStart + 10);
    EXPECT_TRUE(FirstMap(data).hasStarted);
    EXPECT_EQ(FirstMap(data).matchId, "m1");

    Post(PubSub::kMapComplete, players[1], kStart + 30, ChangeBody(1, "m1", "TMS_Complete"));
    Post(PubSub::kMapMatching, players[0], kStart + 40, ChangeBody(0, "m2", "TMS_Matching"));
    data = ReadAll(kStart + 50);
    EXPECT_EQ(FirstMap(data).state, EMatchupState::TMS_Complete);
    EXPECT_EQ(FirstMap(data).endAt, kStart + 30);
}

TEST_F(TournamentMessageLogTest, APositionOutsideItsRoundIsLoggedAndIgnored)
{
    CCaptureLog log;
    PostFourPlayerTournament();
    STournamentData data = ReadAll(kStart);
    Message outside = Post(PubSub::kPlayerPresent, "p1", kStart + 5, Position(0, 7, 0, 0));
    PubSub::ApplyReadMessages(data, {outside}, kStart + 5, kStart + 10);
    EXPECT_TRUE(log.HasLineContaining("names no map"));

    // Applied directly, a message naming another map of the round changes nothing.
    log.lines.clear();
    SBracketRound round = data.bracket.rounds[0];
    const SBracketRound before = round;
    ApplyBracketMessage(data, round, 0, 0, Post(PubSub::kMapResult, "p1", kStart + 6, ResultBody(0, "", "TR_WIN", 3)));
    EXPECT_EQ(round.PrettyString(0), before.PrettyString(0));
    EXPECT_TRUE(log.HasLineContaining("names no map"));

    log.lines.clear();
    ApplyBracketMessage(data, round, 0, 0, Post(1150, "p1", kStart + 7, "body"));
    EXPECT_TRUE(log.HasLineContaining("[Tournaments] Unhandled tournament message (1150) - body"));
}

// --- Reads ---

TEST_F(TournamentMessageLogTest, AMessageReadAgainAtTheCursorIsFiledOnce)
{
    PostFourPlayerTournament();
    const auto players = FirstMatchup();
    const Message matching = Post(PubSub::kMapMatching, players[0], kStart + 10, ChangeBody(0, "m1", "TMS_Matching"));
    STournamentData data = ReadAll(kStart + 10);
    EXPECT_EQ(data.lastUpdated, kStart + 10);
    PubSub::ApplyReadMessages(data, {matching}, kStart + 10, kStart + 20);
    EXPECT_EQ(data.mapMessages[0][0][0].messages.size(), 1u);
    const size_t pending = data.pendingMessages.size();
    PubSub::ApplyReadMessages(data, {channel.back(), channel[1]}, kStart + 10, kStart + 20);
    EXPECT_EQ(data.pendingMessages.size(), pending);
}

TEST_F(TournamentMessageLogTest, ALongReadIsTakenAPageAtATime)
{
    PostCreate(4, 1);
    for (uint64_t i = 0; i < PubSub::kMaxMessagesPerRead + 40; ++i)
        Post(PubSub::kReadyState, "x", 100 + i, R"({"id":"x"})");
    STournamentData data("T1");
    PubSub::ApplyReadMessages(data, channel, LatestTime(), LatestTime());
    EXPECT_EQ(data.pendingMessages.size(), PubSub::kMaxMessagesPerRead - 1);
    EXPECT_EQ(data.lastUpdated, 100 + PubSub::kMaxMessagesPerRead - 2);

    // The next read, from the cursor on, brings the rest.
    std::vector<Message> rest;
    for (const Message& message : channel)
        if (message.createdAt >= data.lastUpdated)
            rest.push_back(message);
    PubSub::ApplyReadMessages(data, rest, LatestTime(), LatestTime());
    EXPECT_EQ(data.pendingMessages.size(), PubSub::kMaxMessagesPerRead + 40);
    EXPECT_EQ(data.lastUpdated, LatestTime());
}

TEST_F(TournamentMessageLogTest, ReadersOfDifferentChunkSizesBuildTheSameRecord)
{
    PostCreate(8, 3, 1000);
    PostJoins({"p1", "p2", "p3", "p4", "p5", "p6"});
    Post(PubSub::kLeave, "p6", 150, LeaveBody("p6", Position(-1, -1, -1, -1)));
    Post(PubSub::kReadyState, "p2", 160, R"({"id":"p2"})");
    PostStart();
    const STournamentData started = ReadAll(kStart);
    // Every real matchup of round 0 plays: matching, a result each way, a forfeit.
    uint64_t at = kStart + 10;
    for (size_t k = 0; k < started.bracket.rounds[0].matchups.size(); ++k)
    {
        const auto& players = started.bracket.rounds[0].matchups[k].players;
        if (players[0] == kDummyPlayerId || players[1] == kDummyPlayerId)
            continue;
        const std::string where = Position(0, static_cast<int32_t>(k), 0, 0);
        Post(PubSub::kMapMatching, players[0], at++,
             "{\"position\":" + where + R"(,"matchId":"m","state":"TMS_Matching"})");
        Post(PubSub::kMapResult, players[0], at++, "{\"position\":" + where + R"(,"matchId":"m","result":"TR_WIN"})");
        Post(PubSub::kMapResult, players[1], at++,
             "{\"position\":" + Position(0, static_cast<int32_t>(k), 0, 1) + R"(,"matchId":"m","result":"TR_LOSS"})");
        Post(PubSub::kForfeit, players[1], at++, LeaveBody(players[1], Position(0, static_cast<int32_t>(k), 1, 1)));
    }
    const uint64_t end = at + 100000;
    const STournamentData whole = ReadAll(end);
    ASSERT_FALSE(whole.bracket.rounds.empty());

    for (size_t chunk : {1, 2, 3, 7})
    {
        STournamentData data("T1");
        for (size_t i = 0; i < channel.size(); i += chunk)
        {
            std::vector<Message> part(channel.begin() + i, channel.begin() + std::min(channel.size(), i + chunk));
            // Listed newest first, as a service may list them.
            std::reverse(part.begin(), part.end());
            uint64_t latest = 0;
            for (const Message& message : part)
                latest = std::max(latest, message.createdAt);
            PubSub::ApplyReadMessages(data, part, latest, latest);
        }
        PubSub::ApplyReadMessages(data, {}, data.lastUpdated, end);
        EXPECT_EQ(Text(data), Text(whole)) << "chunk " << chunk;
        EXPECT_EQ(data.activePlayers, whole.activePlayers) << "chunk " << chunk;
        EXPECT_EQ(data.readyStates, whole.readyStates) << "chunk " << chunk;
        EXPECT_EQ(data.bracket.PrettyString(), whole.bracket.PrettyString()) << "chunk " << chunk;
    }
    EXPECT_FALSE(whole.IsPlayerInTournament("p6"));
}
} // namespace
