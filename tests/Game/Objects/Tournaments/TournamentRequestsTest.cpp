// The tournament requests: the session check, answers given at once, what each sends, and the
// result event each posts.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentMapState.h"
#include "Game/Objects/Tournaments/TournamentPubSub.h"
#include "Game/Objects/Tournaments/TournamentRequests.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/Game/Objects/Tournaments/TournamentServicesFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using namespace Tournament;

// Every result event a request can post, in the order heard.
struct SHeard
{
    explicit SHeard(CEventManager& events)
        : create(events), join(events), leave(events), forfeit(events), update(events), modify(events), ready(events),
          start(events), present(events), mapState(events), mapResult(events)
    {
    }
    size_t Total() const
    {
        return create.seen.size() + join.seen.size() + leave.seen.size() + forfeit.seen.size() + update.seen.size() +
               modify.seen.size() + ready.seen.size() + start.seen.size() + present.seen.size() + mapState.seen.size() +
               mapResult.seen.size();
    }
    // The one event heard, seen as its base.
    const TournamentRecordEvent* Only() const
    {
        if (Total() != 1)
            return nullptr;
        for (const TournamentRecordEvent* event :
             {First(create), First(join), First(leave), First(forfeit), First(update), First(modify), First(ready),
              First(start), First(present), First(mapState), First(mapResult)})
            if (event != nullptr)
                return event;
        return nullptr;
    }
    template <class T> static const TournamentRecordEvent* First(const CTournamentEventRecorder<T>& recorder)
    {
        return recorder.seen.empty() ? nullptr : &recorder.seen[0];
    }

    CTournamentEventRecorder<CreateTournamentResultEvent> create;
    CTournamentEventRecorder<JoinTournamentResultEvent> join;
    CTournamentEventRecorder<LeaveTournamentResultEvent> leave;
    CTournamentEventRecorder<ForfeitTournamentResultEvent> forfeit;
    CTournamentEventRecorder<UpdateTournamentResultEvent> update;
    CTournamentEventRecorder<ModifyTournamentResultEvent> modify;
    CTournamentEventRecorder<SetReadyForTournamentResultEvent> ready;
    CTournamentEventRecorder<StartTournamentResultEvent> start;
    CTournamentEventRecorder<PresentForMapResultEvent> present;
    CTournamentEventRecorder<MapStateResultEvent> mapState;
    CTournamentEventRecorder<MapResultResultEvent> mapResult;
};

class TournamentRequestsTest : public TournamentServicesFixture
{
protected:
    // Tournament T1 of creator "c", with p1 and p2 in it.
    static STournamentData Record(std::vector<std::string> players = {"p1", "p2"})
    {
        STournamentData data("T1");
        data.creator = "c";
        data.createdAt = 3000;
        data.rules.maxPlayers = 4;
        data.players = std::move(players);
        for (const std::string& player : data.players)
            data.activePlayers[player] = true;
        return data;
    }

    // The record with one round of one matchup, p1 against p2, over one map.
    static STournamentData OneMatchRecord()
    {
        STournamentData data = Record();
        SMatchupData matchup;
        matchup.players = {"p1", "p2"};
        matchup.maps.resize(1);
        SBracketRound round;
        round.matchups.push_back(matchup);
        data.bracket.rounds.push_back(round);
        return data;
    }

    static nlohmann::json PayloadJson(const nlohmann::json& sent)
    {
        return nlohmann::json::parse(sent["messageData"]["payload"].get<std::string>());
    }

    struct SRequest
    {
        const char* name;
        std::function<bool(CEventManager*)> call;
    };

    // The requests that answer a failed session check with an event.
    static std::vector<SRequest> RequestsWithEvents()
    {
        return {
            {"create", [](CEventManager* e)
             { return CreateTournament(e, REACH_REACHABLE, STournamentRules(), STournamentState(), {}); }},
            {"join", [](CEventManager* e) { return JoinTournament(e, REACH_REACHABLE, Record()); }},
            {"leave", [](CEventManager* e) { return LeaveTournament(e, REACH_REACHABLE, Record()); }},
            {"forfeit", [](CEventManager* e) { return ForfeitTournament(e, REACH_REACHABLE, Record()); }},
            {"update", [](CEventManager* e) { return GetTournamentData(e, REACH_REACHABLE, Record()); }},
            {"modify",
             [](CEventManager* e) { return ModifyTournamentState(e, REACH_REACHABLE, Record(), STournamentState()); }},
            {"ready", [](CEventManager* e) { return SetReadyForTournament(e, REACH_REACHABLE, Record(), true); }},
        };
    }
    // The requests that post nothing when refused.
    static std::vector<SRequest> SilentRequests()
    {
        return {
            {"start", [](CEventManager* e) { return StartTournament(e, REACH_REACHABLE, Record(), true); }},
            {"present", [](CEventManager* e) { return NotifyPresentForMatch(e, REACH_REACHABLE, Record()); }},
            {"match ready", [](CEventManager* e) { return NotifyMatchReady(e, REACH_REACHABLE, Record(), "M"); }},
        };
    }
};
} // namespace

TEST_F(TournamentRequestsTest, ErrorNamesComeFromTheirTable)
{
    struct SCase
    {
        int32_t value;
        const char* name;
    };
    const SCase cases[] = {{0, "ERR_TOURNAMENT_NO_ERROR"},
                           {1, "ERR_TOURNAMENT_UNKNOWN"},
                           {2, "ERR_TOURNAMENT_INTERNAL_REACHABILITY"},
                           {6, "ERR_TOURNAMENT_FEATURE_UNAVAILABLE"},
                           {7, "INVALID"},
                           {-1, "INVALID"}};
    for (const SCase& c : cases)
        EXPECT_EQ(EError::Serialise(c.value), c.name) << c.value;
}

TEST_F(TournamentRequestsTest, WithoutASessionOrServerTimeRequestsAreRefused)
{
    for (const bool signedIn : {false, true})
    {
        SCOPED_TRACE(signedIn ? "signed in, no server time" : "not signed in");
        if (signedIn)
            SignIn("p1", false);
        for (const SRequest& request : RequestsWithEvents())
        {
            SCOPED_TRACE(request.name);
            SHeard heard(events);
            EXPECT_FALSE(request.call(&events));
            const TournamentRecordEvent* event = heard.Only();
            ASSERT_NE(event, nullptr) << "one event";
            EXPECT_FALSE(event->success);
            EXPECT_EQ(event->error, EError::ERR_TOURNAMENT_INTERNAL_REACHABILITY);
            EXPECT_EQ(event->errorText, "ERR_TOURNAMENT_INTERNAL_REACHABILITY");
        }
        for (const SRequest& request : SilentRequests())
        {
            SCOPED_TRACE(request.name);
            SHeard heard(events);
            EXPECT_FALSE(request.call(&events));
            EXPECT_EQ(heard.Total(), 0u);
        }
        EXPECT_TRUE(http.sent.empty());
    }
    // The update's event carries no time.
    SHeard heard(events);
    GetTournamentData(&events, REACH_REACHABLE, Record());
    ASSERT_EQ(heard.update.seen.size(), 1u);
    EXPECT_EQ(heard.update.seen[0].time, 0u);
    EXPECT_EQ(heard.update.seen[0].tournament.id, "T1");
}

TEST_F(TournamentRequestsTest, MapReportsAtTheEndOfAMatchNeedOnlyASession)
{
    {
        SHeard heard(events);
        EXPECT_FALSE(NotifyMapState(&events, REACH_REACHABLE, Record(), "M", EMatchupState::TMS_Complete));
        EXPECT_FALSE(NotifyMapResult(&events, REACH_REACHABLE, Record(), "M", EResult::TR_WIN));
        EXPECT_EQ(heard.Total(), 0u);
        EXPECT_TRUE(http.sent.empty());
    }
    SignIn("p1", false);
    EXPECT_FALSE(NotifyMapResult(&events, REACH_REACHABLE, STournamentData(), "M", EResult::TR_WIN))
        << "a match of no tournament reports nothing";
    EXPECT_TRUE(http.sent.empty());

    SHeard heard(events);
    EXPECT_TRUE(NotifyMapState(&events, REACH_REACHABLE, Record(), "M", EMatchupState::TMS_Complete));
    EXPECT_TRUE(NotifyMapResult(&events, REACH_REACHABLE, Record(), "M", EResult::TR_LOSS));
    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(Sent(0)["type"], 1104);
    EXPECT_EQ(PayloadJson(Sent(0))["matchId"], "M");
    EXPECT_EQ(Sent(1)["type"], 1106);
    EXPECT_EQ(PayloadJson(Sent(1))["result"], "TR_LOSS");
    AcceptSend(0);
    Refuse(1);
    Refuse(2);
    Refuse(3);
    ASSERT_EQ(heard.mapState.seen.size(), 1u);
    EXPECT_TRUE(heard.mapState.seen[0].success);
    EXPECT_EQ(heard.mapState.seen[0].change.matchId, "M");
    ASSERT_EQ(heard.mapResult.seen.size(), 1u);
    EXPECT_FALSE(heard.mapResult.seen[0].success);
    EXPECT_EQ(heard.mapResult.seen[0].errorText, "ERR_TOURNAMENT_UNKNOWN");
    EXPECT_EQ(heard.mapResult.seen[0].result.result, EResult::TR_LOSS);
}

TEST_F(TournamentRequestsTest, AMembershipThatIsAlreadySoIsAnsweredAtOnceAndSendsNothing)
{
    SignIn("p1");
    struct SCase
    {
        const char* name;
        std::function<bool(CEventManager*)> call;
    };
    const std::vector<SCase> cases = {
        {"joining while listed", [](CEventManager* e) { return JoinTournament(e, REACH_REACHABLE, Record()); }},
        {"leaving while not listed",
         [](CEventManager* e) { return LeaveTournament(e, REACH_REACHABLE, Record({"p2"})); }},
        {"forfeiting while not listed",
         [](CEventManager* e) { return ForfeitTournament(e, REACH_REACHABLE, Record({"p2"})); }},
        {"readying while not listed",
         [](CEventManager* e) { return SetReadyForTournament(e, REACH_REACHABLE, Record({"p2"}), true); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SHeard heard(events);
        EXPECT_TRUE(c.call(&events));
        const TournamentRecordEvent* event = heard.Only();
        ASSERT_NE(event, nullptr);
        EXPECT_TRUE(event->success);
        EXPECT_EQ(event->error, EError::ERR_TOURNAMENT_NO_ERROR);
        EXPECT_EQ(event->tournament.id, "T1");
    }
    EXPECT_TRUE(http.sent.empty());
}

TEST_F(TournamentRequestsTest, JoinLeaveAndReadySendTheirMessageAndApplyItToTheReturnedRecord)
{
    SignIn("p1");
    SHeard heard(events);
    EXPECT_TRUE(JoinTournament(&events, REACH_REACHABLE, Record({"p2"})));
    EXPECT_TRUE(LeaveTournament(&events, REACH_REACHABLE, Record()));
    EXPECT_TRUE(ForfeitTournament(&events, REACH_REACHABLE, Record()));
    EXPECT_TRUE(SetReadyForTournament(&events, REACH_REACHABLE, Record(), false));
    ASSERT_EQ(http.sent.size(), 4u);
    EXPECT_EQ(Sent(0)["type"], 1002);
    EXPECT_EQ(Sent(0)["messageData"]["payload"], "p1");
    EXPECT_EQ(Sent(1)["type"], 1003);
    EXPECT_EQ(Sent(2)["type"], 1008);
    EXPECT_EQ(Sent(3)["type"], 1006);
    for (size_t i = 0; i < 4; ++i)
        AcceptSend(i);

    ASSERT_EQ(heard.join.seen.size(), 1u);
    EXPECT_EQ(heard.join.seen[0].playerId, "p1");
    EXPECT_EQ(heard.join.seen[0].tournament.players, (std::vector<std::string>{"p2"}))
        << "the join shows once the channel is read";
    ASSERT_EQ(heard.leave.seen.size(), 1u);
    EXPECT_EQ(heard.leave.seen[0].tournament.players, (std::vector<std::string>{"p2"}));
    ASSERT_EQ(heard.forfeit.seen.size(), 1u);
    EXPECT_EQ(heard.forfeit.seen[0].tournament.players, (std::vector<std::string>{"p2"}));
    ASSERT_EQ(heard.ready.seen.size(), 1u);
    EXPECT_EQ(heard.ready.seen[0].tournament.readyStates.at("p1"), false);

    // A failed leave leaves the player listed.
    EXPECT_TRUE(LeaveTournament(&events, REACH_REACHABLE, Record()));
    Refuse(4);
    Refuse(5);
    Refuse(6);
    ASSERT_EQ(heard.leave.seen.size(), 2u);
    EXPECT_FALSE(heard.leave.seen[1].success);
    EXPECT_EQ(heard.leave.seen[1].tournament.players, (std::vector<std::string>{"p1", "p2"}));
}

TEST_F(TournamentRequestsTest, ACreateRefusedByTheIndexReportsWhy)
{
    SignIn("p1");
    struct SCase
    {
        const char* type;
        EError::Enum error;
    };
    const SCase cases[] = {{"ERR_FEATURE_UNAVAILABLE", EError::ERR_TOURNAMENT_FEATURE_UNAVAILABLE},
                           {"ERR_INDEX_DOWN", EError::ERR_TOURNAMENT_UNKNOWN}};
    size_t sent = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.type);
        SHeard heard(events);
        STournamentPublicData summary;
        summary.creator = "p1";
        summary.creatorName = "One";
        EXPECT_TRUE(CreateTournament(&events, REACH_REACHABLE, STournamentRules(), STournamentState(), summary));
        CCaptureLog log;
        for (size_t attempt = 0; attempt < 3; ++attempt)
        {
            ASSERT_EQ(http.sent.size(), sent + attempt + 1);
            EXPECT_EQ(PathOf(sent + attempt), "/utility/es/create");
            Refuse(sent + attempt, c.type);
        }
        sent += 3;
        EXPECT_EQ(http.sent.size(), sent) << "no create message";
        ASSERT_EQ(heard.create.seen.size(), 1u);
        EXPECT_FALSE(heard.create.seen[0].success);
        EXPECT_EQ(heard.create.seen[0].error, c.error);
        EXPECT_EQ(heard.create.seen[0].publicData.creatorName, "One");
        EXPECT_EQ(heard.create.seen[0].tournament.creator, "p1");
        EXPECT_TRUE(log.HasLineContaining(std::string("Type: ") + c.type));
    }
}

TEST_F(TournamentRequestsTest, ACreateTakesItsIdFromTheIndexAndOpensTheChannelWithTheRecord)
{
    SignIn("p1");
    STournamentRules rules;
    rules.creatorIsPlayer = true;
    rules.maxPlayers = 8;
    rules.minPlayers = 2;
    STournamentPublicData summary;
    summary.creator = "p1";
    summary.creatorName = "One";
    summary.createdAt = 1234;
    SHeard heard(events);
    EXPECT_TRUE(CreateTournament(&events, REACH_REACHABLE, rules, STournamentState(), summary));

    nlohmann::json document = nlohmann::json::parse(BodyOf(summary));
    document["id"] = "T7";
    document["expiresIn"] = 5555;
    ReplyData(0, nlohmann::json{{"document", document}}.dump());
    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(PathOf(1), "/pubsub/global/send");
    const nlohmann::json sent = Sent(1);
    EXPECT_EQ(sent["channels"], nlohmann::json::array({"tournament_T7"}));
    EXPECT_EQ(sent["type"], 1001);
    STournamentData created;
    jsoncpp_archive archive;
    ASSERT_TRUE(archive.Deserialize(created, sent["messageData"]["payload"].get<std::string>()));
    EXPECT_EQ(created.id, "T7");
    EXPECT_EQ(created.creator, "p1");
    EXPECT_EQ(created.creatorName, "One");
    EXPECT_EQ(created.createdAt, 1234u);
    EXPECT_EQ(created.state.expiresIn, 5555u);
    EXPECT_EQ(created.rules.maxPlayers, 8);
    EXPECT_EQ(created.players, (std::vector<std::string>{"p1"})) << "the creator plays";
    EXPECT_EQ(heard.Total(), 0u);

    AcceptSend(1);
    ASSERT_EQ(heard.create.seen.size(), 1u);
    EXPECT_TRUE(heard.create.seen[0].success);
    EXPECT_EQ(heard.create.seen[0].tournament.id, "T7");
    EXPECT_EQ(heard.create.seen[0].publicData.id, "T7");
    EXPECT_EQ(heard.create.seen[0].publicData.expiresIn, 5555u);
}

TEST_F(TournamentRequestsTest, AStartBeginsTheDelayOfItsKindAfterTheStoredMessage)
{
    SignIn("c");
    struct SCase
    {
        bool isPublic;
        uint64_t delay;
    };
    const SCase cases[] = {{true, 1200000}, {false, 60000}};
    size_t sent = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.isPublic);
        SHeard heard(events);
        STournamentData data = Record();
        data.state.isPublic = c.isPublic;
        EXPECT_TRUE(StartTournament(&events, REACH_REACHABLE, data, c.isPublic));
        EXPECT_EQ(Sent(sent)["type"], 1004);
        EXPECT_EQ(Sent(sent)["messageData"]["payload"], std::to_string(c.delay));
        AcceptSend(sent, 7000000);
        const uint64_t startAt = 7000000 + c.delay;
        ASSERT_EQ(heard.start.seen.size(), 1u);
        const StartTournamentResultEvent& event = heard.start.seen[0];
        EXPECT_TRUE(event.success);
        EXPECT_EQ(event.tournament.state.startAt, startAt);
        EXPECT_EQ(event.tournament.state.expiresIn, Settings::uiExpiry);
        EXPECT_EQ(event.publicData.startAt, startAt);
        // The tournament's page keeps the summary as the tournament it shows: one without the id
        // would hear none of the tournament's later updates and never turn to the bracket.
        EXPECT_EQ(event.publicData.id, data.id);
        EXPECT_EQ(event.publicData.isPublic, c.isPublic);
        EXPECT_EQ(event.publicData.playerCount, 2);
        EXPECT_EQ(event.publicData.maxPlayerCount, 4);
        // The index hears the start; nothing waits for its answer.
        ASSERT_EQ(http.sent.size(), sent + 2);
        EXPECT_EQ(PathOf(sent + 1), "/utility/es/update");
        EXPECT_EQ(Sent(sent + 1)["modify"],
                  (nlohmann::json{{"startAt", "set:" + std::to_string(startAt)}, {"expiresIn", "set:604800000"}}));
        ReplyData(sent + 1, R"({"success":true})");
        sent += 2;
    }
    // A start that is not stored sets nothing and tells the index nothing.
    SHeard heard(events);
    EXPECT_TRUE(StartTournament(&events, REACH_REACHABLE, Record(), true));
    Refuse(sent);
    Refuse(sent + 1);
    Refuse(sent + 2);
    EXPECT_EQ(http.sent.size(), sent + 3);
    ASSERT_EQ(heard.start.seen.size(), 1u);
    EXPECT_FALSE(heard.start.seen[0].success);
    EXPECT_EQ(heard.start.seen[0].tournament.state.startAt, 0u);
}

TEST_F(TournamentRequestsTest, AStateChangeGoesToTheIndexFirstAndThenToTheChannel)
{
    SignIn("c");
    STournamentState next;
    next.isPublic = true;
    next.startAt = 99;
    SHeard heard(events);
    EXPECT_TRUE(ModifyTournamentState(&events, REACH_REACHABLE, Record(), next));
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(
        Sent(0),
        (nlohmann::json{{"index", "tournaments"},
                        {"id", "T1"},
                        {"modify", {{"startAt", "set:99"}, {"isPublic", "set:1"}, {"expiresIn", "set:604800000"}}}}));
    ReplyData(0, R"({"success":true})");
    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(Sent(1)["type"], 1005);
    EXPECT_EQ(Sent(1)["messageData"]["payload"], BodyOf(next));
    AcceptSend(1);
    ASSERT_EQ(heard.modify.seen.size(), 1u);
    EXPECT_TRUE(heard.modify.seen[0].success);
    EXPECT_EQ(heard.modify.seen[0].tournament.state.startAt, 99u);
    EXPECT_TRUE(heard.modify.seen[0].tournament.state.isPublic);

    // An index that does not take the change ends the request there.
    EXPECT_TRUE(ModifyTournamentState(&events, REACH_REACHABLE, Record(), next));
    Refuse(2);
    ReplyData(3, R"({"success":false})");
    ReplyData(4, R"({"success":false})");
    EXPECT_EQ(http.sent.size(), 5u) << "no modify message";
    ASSERT_EQ(heard.modify.seen.size(), 2u);
    EXPECT_FALSE(heard.modify.seen[1].success);
    EXPECT_EQ(heard.modify.seen[1].error, EError::ERR_TOURNAMENT_INTERNAL_REACHABILITY);
    EXPECT_EQ(heard.modify.seen[1].tournament.state.startAt, 0u);
}

TEST_F(TournamentRequestsTest, AReadThatFailsEveryTimeLeavesTheRecordAsItWas)
{
    SignIn("p1");
    SHeard heard(events);
    STournamentData data = Record();
    data.lastUpdated = 77;
    const std::string before = BodyOf(data);
    CCaptureLog log;
    EXPECT_TRUE(GetTournamentData(&events, REACH_REACHABLE, data));
    for (size_t attempt = 0; attempt < 3; ++attempt)
    {
        ASSERT_EQ(http.sent.size(), attempt + 1);
        EXPECT_EQ(PathOf(attempt), "/pubsub/global/read");
        EXPECT_EQ(Sent(attempt)["channel"], "tournament_T1");
        EXPECT_EQ(Sent(attempt)["lastUpdated"], 77);
        Refuse(attempt);
    }
    ASSERT_EQ(heard.update.seen.size(), 1u);
    EXPECT_FALSE(heard.update.seen[0].success);
    EXPECT_EQ(heard.update.seen[0].errorText, "ERR_TOURNAMENT_UNKNOWN");
    EXPECT_EQ(BodyOf(heard.update.seen[0].tournament), before);
    EXPECT_TRUE(log.HasLineContaining("Error reading global pubsub: "));
}

TEST_F(TournamentRequestsTest, AReadRebuildsTheRecordAndReportsTheServersTime)
{
    SignIn("p1");
    SHeard heard(events);
    EXPECT_TRUE(GetTournamentData(&events, REACH_REACHABLE, Record({})));
    const nlohmann::json messages = {ChannelMessage(Tournament_PubSub::kJoin, "p1", 200, "p1"),
                                     ChannelMessage(Tournament_PubSub::kJoin, "p2", 300, "p9")};
    AnswerRead(0, "tournament_T1", messages, 300, 123456);
    ASSERT_EQ(heard.update.seen.size(), 1u);
    EXPECT_TRUE(heard.update.seen[0].success);
    EXPECT_EQ(heard.update.seen[0].time, 123456u);
    EXPECT_EQ(heard.update.seen[0].tournament.players, (std::vector<std::string>{"p1"}))
        << "a join sent by someone else is not believed";
    EXPECT_EQ(heard.update.seen[0].tournament.lastUpdated, 300u);
}

TEST_F(TournamentRequestsTest, PresenceAndMatchReadyNameThePlayersCurrentMap)
{
    SignIn("p2");
    STournamentData data = OneMatchRecord();
    SHeard heard(events);
    EXPECT_TRUE(NotifyPresentForMatch(&events, REACH_REACHABLE, data));
    EXPECT_TRUE(NotifyMatchReady(&events, REACH_REACHABLE, data, "M5"));
    EXPECT_EQ(Sent(0)["type"], 1101);
    EXPECT_EQ(PayloadJson(Sent(0)), (nlohmann::json{{"round", 0}, {"match", 0}, {"map", 0}, {"side", 1}}));
    EXPECT_EQ(Sent(1)["type"], 1102);
    EXPECT_EQ(PayloadJson(Sent(1))["matchId"], "M5");
    AcceptSend(0);
    AcceptSend(1);
    ASSERT_EQ(heard.present.seen.size(), 1u);
    EXPECT_EQ(heard.present.seen[0].position.side, 1);
    ASSERT_EQ(heard.mapState.seen.size(), 1u);
    EXPECT_EQ(heard.mapState.seen[0].change.state, EMatchupState::TMS_Matching);
    EXPECT_EQ(heard.mapState.seen[0].change.position.side, 1);
}

// The host's matchmaking announces the match it made for its map this way; the other side joins by
// the match id it posts. It went nowhere once, so the other side never joined.
TEST_F(TournamentRequestsTest, MatchmakingsMatchReadyPostsTheMapAsMatchingWithItsMatchId)
{
    SignIn("p1");
    STournamentData data = OneMatchRecord();
    SHeard heard(events);
    {
        CCaptureLog log;
        EXPECT_FALSE(NotifyMatchReady(&events, eMapState_None, data, "M7"));
        EXPECT_TRUE(http.sent.empty()) << "only the match-ready state is matchmaking's to post";
        EXPECT_TRUE(log.HasLineContaining("map state 0 of match M7"));
    }
    EXPECT_TRUE(NotifyMatchReady(&events, eMapState_MatchReady, data, "M7"));
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(Sent(0)["type"], 1102);
    EXPECT_EQ(PayloadJson(Sent(0))["matchId"], "M7");
    AcceptSend(0);
    ASSERT_EQ(heard.mapState.seen.size(), 1u);
    EXPECT_TRUE(heard.mapState.seen[0].success);
    EXPECT_EQ(heard.mapState.seen[0].change.state, EMatchupState::TMS_Matching);
    EXPECT_EQ(heard.mapState.seen[0].change.position.side, 0);
}
