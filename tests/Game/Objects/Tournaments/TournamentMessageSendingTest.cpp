// Posting tournament messages: channel, type and body of each kind, repeats of failed posts, and
// the record and time the callback hears.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Game/Objects/Tournaments/BracketPosition.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentPubSub.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/Game/Objects/Tournaments/TournamentServicesFixture.h"

namespace
{
using namespace Tournament;
using PubSub = Tournament_PubSub;

// What one callback call carried.
struct SSendOutcome
{
    int calls = 0;
    bool success = false;
    EError::Enum error = EError::ERR_TOURNAMENT_BAD_PARAMETERS;
    std::string record; // the record's JSON text
    uint64_t time = 0;
};

class TournamentMessageSendingTest : public TournamentServicesFixture
{
protected:
    void SetUp() override
    {
        TournamentServicesFixture::SetUp();
        SignIn("p1");
        record = STournamentData("T1");
        record.creator = "c";
        record.players = {"p1", "p2"};
    }

    tTourPubSubCallback Into(SSendOutcome& outcome)
    {
        return [&outcome](bool success, EError::Enum error, STournamentData data)
        {
            ++outcome.calls;
            outcome.success = success;
            outcome.error = error;
            outcome.record = BodyOf(data);
        };
    }
    tTourPubSubCallbackWithTime IntoWithTime(SSendOutcome& outcome)
    {
        return [&outcome](bool success, EError::Enum error, STournamentData data, uint64_t time)
        {
            ++outcome.calls;
            outcome.success = success;
            outcome.error = error;
            outcome.record = BodyOf(data);
            outcome.time = time;
        };
    }

    // p1 and p2 meet in round 0 over two maps; the first is decided.
    void GiveBracket()
    {
        SMatchupData matchup;
        matchup.players = {"p1", "p2"};
        matchup.maps.resize(2);
        matchup.maps[0].result = {EResult::TR_WIN, EResult::TR_LOSS};
        SBracketRound round;
        round.matchups.push_back(matchup);
        record.bracket.rounds.push_back(round);
    }

    STournamentData record;
};

nlohmann::json LeavePosition(const nlohmann::json& body)
{
    return nlohmann::json::parse(body["position"].get<std::string>());
}
} // namespace

TEST_F(TournamentMessageSendingTest, EveryKindIsOnePublicMessageOnTheTournamentsChannel)
{
    Settings::uiExpiry = 777;
    const SBracketPosition position{2, 1, 0, 1};
    SBracketChange change;
    change.position = position;
    change.matchId = "M1";
    change.state = EMatchupState::TMS_InGame;
    SBracketResult result;
    result.position = position;
    result.matchId = "M1";
    result.result = EResult::TR_WIN;
    STournamentState state;
    state.isPublic = true;
    state.startAt = 99;

    struct SCase
    {
        const char* name;
        std::function<void(SSendOutcome&)> send;
        uint64_t type;
        std::string body; // exact, or empty when checked below
    };
    const std::vector<SCase> cases = {
        {"create",
         [&](SSendOutcome& o)
         { PubSub::SendCreateTournamentMessage(&events, REACH_REACHABLE, record, IntoWithTime(o), 3); },
         1001, BodyOf(record)},
        {"join for an id",
         [&](SSendOutcome& o)
         { PubSub::SendJoinTournamentMessage(&events, REACH_REACHABLE, record, Into(o), 3, "p9"); },
         1002, "p9"},
        {"join for the signed-in user",
         [&](SSendOutcome& o) { PubSub::SendJoinTournamentMessage(&events, REACH_REACHABLE, record, Into(o), 3); },
         1002, "p1"},
        {"leave",
         [&](SSendOutcome& o) { PubSub::SendLeaveTournamentMessage(&events, REACH_REACHABLE, record, Into(o), 3); },
         1003, ""},
        {"kick",
         [&](SSendOutcome& o)
         { PubSub::SendKickTournamentMessage(&events, REACH_REACHABLE, record, "p2", Into(o), 3); },
         1003, ""},
        {"forfeit",
         [&](SSendOutcome& o) { PubSub::SendForfeitTournamentMessage(&events, REACH_REACHABLE, record, Into(o), 3); },
         1008, ""},
        {"ready",
         [&](SSendOutcome& o) { PubSub::SendReadyStateMessage(&events, REACH_REACHABLE, record, false, Into(o), 3); },
         1006, "{\"id\":\"p1\",\"ready\":false}\n"},
        {"start",
         [&](SSendOutcome& o)
         { PubSub::SendStartTournamentMessage(&events, REACH_REACHABLE, record, 1200000, IntoWithTime(o), 3); },
         1004, "1200000"},
        {"modify",
         [&](SSendOutcome& o)
         { PubSub::SendModifyTournamentStateMessage(&events, REACH_REACHABLE, record, state, Into(o), 3); },
         1005, BodyOf(state)},
        {"cancel",
         [&](SSendOutcome& o) { PubSub::SendCancelTournamentMessage(&events, REACH_REACHABLE, record, Into(o), 3); },
         1098, ""},
        {"present",
         [&](SSendOutcome& o)
         { PubSub::SendPlayerPresentMessage(&events, REACH_REACHABLE, record, position, Into(o), 3); },
         1101, BodyOf(position)},
        {"map state",
         [&](SSendOutcome& o) { PubSub::SendMapStateMessage(&events, REACH_REACHABLE, record, change, Into(o), 3); },
         1103, BodyOf(change)},
        {"map result",
         [&](SSendOutcome& o) { PubSub::SendMapResultMessage(&events, REACH_REACHABLE, record, result, Into(o), 3); },
         1106, BodyOf(result)},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const SCase& c = cases[i];
        SCOPED_TRACE(c.name);
        SSendOutcome outcome;
        c.send(outcome);
        ASSERT_EQ(http.sent.size(), i + 1);
        EXPECT_EQ(PathOf(i), "/pubsub/global/send");
        const nlohmann::json sent = Sent(i);
        EXPECT_EQ(sent["channels"], nlohmann::json::array({"tournament_T1"}));
        EXPECT_EQ(sent["type"], c.type);
        EXPECT_EQ(sent["expiresIn"], 777);
        EXPECT_EQ(sent["isPublic"], true);
        if (!c.body.empty() || c.type == 1098)
        {
            EXPECT_EQ(sent["messageData"]["payload"], c.body);
        }
        AcceptSend(i);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_TRUE(outcome.success);
        EXPECT_EQ(outcome.error, EError::ERR_TOURNAMENT_NO_ERROR);
    }
    // The leave object: the user and its place as JSON text.
    const nlohmann::json leave = nlohmann::json::parse(Sent(3)["messageData"]["payload"].get<std::string>());
    EXPECT_EQ(leave["id"], "p1");
    const nlohmann::json kick = nlohmann::json::parse(Sent(4)["messageData"]["payload"].get<std::string>());
    EXPECT_EQ(kick["id"], "p2");
    const nlohmann::json forfeit = nlohmann::json::parse(Sent(5)["messageData"]["payload"].get<std::string>());
    EXPECT_EQ(forfeit["id"], "p1");
}

TEST_F(TournamentMessageSendingTest, MapStatesArePostedUnderTheIdOfTheirState)
{
    struct SCase
    {
        int32_t state;
        uint64_t type;
    };
    const SCase cases[] = {
        {EMatchupState::TMS_Pending, 1105},
        {EMatchupState::TMS_Matching, 1102},
        {EMatchupState::TMS_InGame, 1103},
        {EMatchupState::TMS_Complete, 1104},
        {EMatchupState::TMS_AwaitingAdmin, 1105},
        {EMatchupState::TMS_Resolved, 1104},
        {9, 1105},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].state);
        SBracketChange change;
        change.state = static_cast<EMatchupState::Enum>(cases[i].state);
        PubSub::SendMapStateMessage(&events, REACH_REACHABLE, record, change, nullptr, 1);
        ASSERT_EQ(http.sent.size(), i + 1);
        EXPECT_EQ(Sent(i)["type"], cases[i].type);
    }
}

TEST_F(TournamentMessageSendingTest, AFailingServiceIsPostedToAsOftenAsTheAttemptsAllowAndReportedOnce)
{
    struct SCase
    {
        uint32_t attempts;
        size_t posts;
    };
    const SCase cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}};
    const std::string before = BodyOf(record);
    size_t sent = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.attempts);
        SSendOutcome outcome;
        PubSub::SendReadyStateMessage(&events, REACH_REACHABLE, record, true, Into(outcome), c.attempts);
        for (size_t post = 0; post < c.posts; ++post)
        {
            ASSERT_EQ(http.sent.size(), sent + post + 1) << "each repeat follows the failure at once";
            EXPECT_EQ(outcome.calls, 0);
            Refuse(sent + post);
        }
        sent += c.posts;
        EXPECT_EQ(http.sent.size(), sent) << "nothing after the last attempt";
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_FALSE(outcome.success);
        EXPECT_EQ(outcome.error, EError::ERR_TOURNAMENT_UNKNOWN);
        EXPECT_EQ(outcome.record, before) << "the record comes back unchanged";
    }
}

TEST_F(TournamentMessageSendingTest, AJoinForAnIdIsRepeatedForTheSignedInUser)
{
    SSendOutcome outcome;
    PubSub::SendJoinTournamentMessage(&events, REACH_REACHABLE, record, Into(outcome), 3, "p9");
    EXPECT_EQ(Sent(0)["messageData"]["payload"], "p9");
    Refuse(0);
    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(Sent(1)["messageData"]["payload"], "p1");
    AcceptSend(1);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.success);
}

TEST_F(TournamentMessageSendingTest, CreateAndStartHandBackTheStoredMessagesTime)
{
    SSendOutcome created;
    PubSub::SendCreateTournamentMessage(&events, REACH_REACHABLE, record, IntoWithTime(created), 3);
    AcceptSend(0, 424242);
    EXPECT_EQ(created.time, 424242u);

    SSendOutcome started;
    PubSub::SendStartTournamentMessage(&events, REACH_REACHABLE, record, 60000, IntoWithTime(started), 3);
    Refuse(1);
    AcceptSend(2, 515151);
    EXPECT_EQ(started.calls, 1);
    EXPECT_TRUE(started.success);
    EXPECT_EQ(started.time, 515151u) << "the time of the post that was stored";
}

TEST_F(TournamentMessageSendingTest, ALeaveCarriesNoPlaceBeforeTheBracketAndThePlayersMapAfter)
{
    PubSub::SendLeaveTournamentMessage(&events, REACH_REACHABLE, record, nullptr, 1);
    const nlohmann::json early = nlohmann::json::parse(Sent(0)["messageData"]["payload"].get<std::string>());
    const std::string earlyText = early["position"].get<std::string>();
    EXPECT_EQ(earlyText.back(), '\n') << "the inner text is a compact body too";
    EXPECT_EQ(LeavePosition(early), (nlohmann::json{{"round", -1}, {"match", -1}, {"map", -1}, {"side", -1}}));

    GiveBracket();
    PubSub::SendLeaveTournamentMessage(&events, REACH_REACHABLE, record, nullptr, 1);
    PubSub::SendKickTournamentMessage(&events, REACH_REACHABLE, record, "p2", nullptr, 1);
    const nlohmann::json late = nlohmann::json::parse(Sent(1)["messageData"]["payload"].get<std::string>());
    EXPECT_EQ(LeavePosition(late), (nlohmann::json{{"round", 0}, {"match", 0}, {"map", 1}, {"side", 0}}));
    const nlohmann::json kicked = nlohmann::json::parse(Sent(2)["messageData"]["payload"].get<std::string>());
    EXPECT_EQ(kicked["id"], "p2");
    EXPECT_EQ(LeavePosition(kicked), (nlohmann::json{{"round", 0}, {"match", 0}, {"map", 1}, {"side", 1}}));

    // What a reader files from them: the early leave waits in the pending queue.
    STournamentData read("T1");
    BRResponsePubsubUserReadChannelMessage message;
    message.type = PubSub::kLeave;
    message.sender = "p1";
    message.messageData.payload = Sent(0)["messageData"]["payload"].get<std::string>();
    const QueueMessageDataResult filed = PubSub::QueueMessageData(message, read);
    EXPECT_TRUE(filed.queued);
    EXPECT_EQ(read.pendingMessages.size(), 1u);
}
