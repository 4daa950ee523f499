// The player's tournament inbox and open-progression channels: reads into events, and the inbox
// post with its repeats.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Game/Objects/Tournaments/TournamentPubSub.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/Game/Objects/Tournaments/TournamentServicesFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using namespace Tournament;
using PubSub = Tournament_PubSub;

class TournamentInboxTest : public TournamentServicesFixture
{
protected:
    static std::string InboxBody(const nlohmann::json& members) { return members.dump(); }
};
} // namespace

TEST_F(TournamentInboxTest, WithoutAnOpenSessionTheInboxIsNotRead)
{
    CTournamentEventRecorder<IsInTournamentEvent> heard(events);
    EXPECT_FALSE(PubSub::ReadTournamentInbox(&events, 5)) << "a session never opened";
    BRManager::GetManager()->GetSessionModule()->StoreAccessToken(BRAccessToken());
    ASSERT_EQ(BRManager::GetManager()->GetSessionModule()->GetState(), BRSessionStateClosed);
    EXPECT_FALSE(PubSub::ReadTournamentInbox(&events, 5)) << "a closed session";
    EXPECT_TRUE(http.sent.empty());
    EXPECT_TRUE(heard.seen.empty());
}

TEST_F(TournamentInboxTest, EachIdComesFromTheFirstMessageListedThatCarriesItAsAString)
{
    SignIn();
    struct SCase
    {
        const char* name;
        nlohmann::json messages;
        const char* tournamentID;
        const char* openID;
        const char* seasonID;
    };
    const std::vector<SCase> cases = {
        {"no messages", nlohmann::json::array(), "", "", ""},
        {"T1 without an open, then T2 with O2",
         {ChannelMessage(1999, InboxBody({{"tournamentID", "T1"}}), 10),
          ChannelMessage(1999, InboxBody({{"tournamentID", "T2"}, {"openID", "O2"}, {"seasonID", "S2"}}), 20)},
         "T1",
         "O2",
         "S2"},
        {"a number is not an id",
         {ChannelMessage(1999, InboxBody({{"tournamentID", 5}, {"openID", "O1"}}), 10),
          ChannelMessage(1999, InboxBody({{"tournamentID", "T2"}, {"openID", 7}}), 20)},
         "T2",
         "O1",
         ""},
        {"other types and bodies that are not JSON are skipped",
         {ChannelMessage(1998, InboxBody({{"tournamentID", "X"}}), 10), ChannelMessage(1999, "{not json", 20),
          ChannelMessage(1999, InboxBody({{"tournamentID", "T3"}, {"openID", "LEAVE"}}), 30)},
         "T3",
         "LEAVE",
         ""},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const SCase& c = cases[i];
        SCOPED_TRACE(c.name);
        CTournamentEventRecorder<IsInTournamentEvent> heard(events);
        ASSERT_TRUE(PubSub::ReadTournamentInbox(&events, 7));
        ASSERT_EQ(http.sent.size(), i + 1);
        EXPECT_EQ(PathOf(i), "/pubsub/user/read");
        EXPECT_EQ(Sent(i)["channel"], "tournament_inbox");
        EXPECT_EQ(Sent(i)["lastUpdated"], 7);
        AnswerRead(i, "tournament_inbox", c.messages, 4242);
        ASSERT_EQ(heard.seen.size(), 1u);
        const IsInTournamentEvent& event = heard.seen[0];
        EXPECT_TRUE(event.success);
        EXPECT_FALSE(heard.errors[0].has_value());
        EXPECT_EQ(event.tournamentID, c.tournamentID);
        EXPECT_EQ(event.openID, c.openID);
        EXPECT_EQ(event.seasonID, c.seasonID);
        EXPECT_EQ(event.offset, 4242u) << "the channel's latest message time";
    }
}

TEST_F(TournamentInboxTest, AFailedInboxReadKeepsTheOffsetAskedFor)
{
    SignIn();
    CTournamentEventRecorder<IsInTournamentEvent> heard(events);
    ASSERT_TRUE(PubSub::ReadTournamentInbox(&events, 31));
    Refuse(0, "ERR_PUBSUB_DOWN");
    ASSERT_EQ(heard.seen.size(), 1u);
    EXPECT_FALSE(heard.seen[0].success);
    ASSERT_TRUE(heard.errors[0].has_value());
    EXPECT_EQ(heard.errors[0]->m_sTypeText, "ERR_PUBSUB_DOWN");
    EXPECT_EQ(heard.seen[0].offset, 31u);
    EXPECT_TRUE(heard.seen[0].tournamentID.empty());
    EXPECT_EQ(http.sent.size(), 1u) << "no retry";
}

TEST_F(TournamentInboxTest, AnInboxPostNamesAllThreeAndIsRepeatedWhileAttemptsRemain)
{
    SignIn();
    Settings::uiExpiry = 888;
    int calls = 0;
    bool success = true;
    EError::Enum error = EError::ERR_TOURNAMENT_NO_ERROR;
    PubSub::SendToTournamentInbox(
        &events, REACH_REACHABLE, "T1", "", "", [&](bool s, EError::Enum e) { ++calls, success = s, error = e; }, 3);
    const nlohmann::json sent = Sent(0);
    EXPECT_EQ(PathOf(0), "/pubsub/user/send");
    EXPECT_EQ(sent["channels"], nlohmann::json::array({"tournament_inbox"}));
    EXPECT_EQ(sent["type"], 1999);
    EXPECT_EQ(sent["expiresIn"], 888);
    EXPECT_EQ(sent["isPublic"], true);
    EXPECT_EQ(nlohmann::json::parse(sent["messageData"]["payload"].get<std::string>()),
              (nlohmann::json{{"tournamentID", "T1"}, {"openID", ""}, {"seasonID", ""}}));
    Refuse(0);
    Refuse(1);
    Refuse(2);
    EXPECT_EQ(http.sent.size(), 3u);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(success);
    EXPECT_EQ(error, EError::ERR_TOURNAMENT_UNKNOWN);

    PubSub::SendToTournamentInbox(
        &events, REACH_REACHABLE, "T2", "O", "S", [&](bool s, EError::Enum e) { ++calls, success = s, error = e; }, 3);
    Refuse(3);
    AcceptSend(4);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(success);
    EXPECT_EQ(error, EError::ERR_TOURNAMENT_NO_ERROR);
}

TEST_F(TournamentInboxTest, AProgressionReadListsTheMovesAndLogsOtherTypes)
{
    CTournamentEventRecorder<OpenProgressionUpdateEvent> heard(events);
    // Whatever the session's state.
    ASSERT_TRUE(PubSub::ReadOpenProgression(&events, "S1", "O1", "U1", 0));
    EXPECT_EQ(PathOf(0), "/pubsub/global/read");
    EXPECT_EQ(Sent(0)["channel"], "S1_O1_U1");
    EXPECT_EQ(Sent(0)["lastUpdated"], 0);
    const nlohmann::json messages = {
        ChannelMessage(1052, R"({"id":"U1","sourceTournament":"A","destinationTournament":"B"})", 10),
        ChannelMessage(1052, "no json", 15),
        ChannelMessage(7, "{}", 20),
        ChannelMessage(1052, "5", 25),
        ChannelMessage(1052, R"({"id":"U1","sourceTournament":"B"})", 30),
    };
    CCaptureLog log;
    AnswerRead(0, "S1_O1_U1", messages, 30);
    ASSERT_EQ(heard.seen.size(), 1u);
    const OpenProgressionUpdateEvent& event = heard.seen[0];
    EXPECT_TRUE(event.success);
    EXPECT_EQ(event.seasonID, "S1");
    EXPECT_EQ(event.openID, "O1");
    EXPECT_EQ(event.userID, "U1");
    EXPECT_EQ(event.offset, 30u);
    using P = OpenProgressionUpdateEvent::tProgression;
    EXPECT_EQ(event.progressions, (std::vector<P>{P{"U1", "B", ""}, P{"", "", ""}, P{"U1", "A", "B"}}))
        << "the last listed first; a body that is JSON but no object names nothing";
    EXPECT_TRUE(log.HasLineContaining("Unhandled message type: 7"));
}

TEST_F(TournamentInboxTest, AFailedProgressionReadListsNothingAndKeepsTheOffset)
{
    CTournamentEventRecorder<OpenProgressionUpdateEvent> heard(events);
    ASSERT_TRUE(PubSub::ReadOpenProgression(&events, "S1", "O1", "U1", 12));
    Refuse(0);
    ASSERT_EQ(heard.seen.size(), 1u);
    EXPECT_FALSE(heard.seen[0].success);
    EXPECT_TRUE(heard.errors[0].has_value());
    EXPECT_TRUE(heard.seen[0].progressions.empty());
    EXPECT_EQ(heard.seen[0].offset, 12u);
    EXPECT_EQ(heard.seen[0].userID, "U1");
}
