// The open's join, leave and view requests, the listing's counters and the version check.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "Game/Objects/Tournaments/TournamentOpenRequests.h"
#include "tests/Game/Objects/Tournaments/TournamentServicesFixture.h"
#include "tests/Support/EventRecorder.h"

namespace
{
using namespace Tournament;

// Keeps a copy of every open event of type T, with a copy of the service error it points at
// (valid only while the event is delivered).
template <class T> class COpenEventRecorder : public CEventRecorder<T>
{
public:
    using CEventRecorder<T>::CEventRecorder;
    void HandleEvent(T* event) override
    {
        CEventRecorder<T>::HandleEvent(event);
        errors.push_back(event->serviceError != nullptr ? std::optional<BRError>(*event->serviceError) : std::nullopt);
    }
    std::vector<std::optional<BRError>> errors;
};

class TournamentOpenRequestsTest : public TournamentServicesFixture
{
protected:
    SOpenData Open() const
    {
        SOpenData open;
        open.openId = "o1";
        open.seasonId = "s1";
        return open;
    }
};
} // namespace

TEST_F(TournamentOpenRequestsTest, JoinAndLeaveSendTheOpenAndPostTheAnswer)
{
    SignIn();
    COpenEventRecorder<JoinOpenResultEvent> joins(events);
    COpenEventRecorder<LeaveOpenResultEvent> leaves(events);
    JoinOpen(&events, Open(), 3, 40, 17);
    LeaveOpen(&events, Open());
    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(PathOf(0), "/tournament/season/open/join");
    EXPECT_EQ(Sent(0), (nlohmann::json{{"seasonID", "s1"}, {"openID", "o1"}, {"rank", 3}, {"maxPercentPlayers", 40}}));
    EXPECT_EQ(PathOf(1), "/tournament/season/open/leave");
    EXPECT_EQ(Sent(1), (nlohmann::json{{"seasonID", "s1"}, {"openID", "o1"}}));
    ReplyData(0, R"({"success":true})");
    Refuse(1, "ERR_NOT_IN_OPEN");
    ASSERT_EQ(joins.seen.size(), 1u);
    EXPECT_TRUE(joins.seen[0].success);
    EXPECT_EQ(joins.seen[0].requestTag, 17) << "the answer names the request it answers";
    ASSERT_EQ(leaves.seen.size(), 1u);
    EXPECT_FALSE(leaves.seen[0].success);
    ASSERT_TRUE(leaves.errors[0].has_value()) << "the service's error travels with the event";
    EXPECT_EQ(leaves.errors[0]->m_sTypeText, "ERR_NOT_IN_OPEN");
}

TEST(TournamentOpenRequestsOffline, WithoutTheOnlineServicesEachRequestFailsAtOnce)
{
    BRManager::ResetForTests();
    CEventManager events;
    COpenEventRecorder<JoinOpenResultEvent> joins(events);
    COpenEventRecorder<LeaveOpenResultEvent> leaves(events);
    COpenEventRecorder<ViewOpenResultEvent> views(events);
    SOpenData open;
    open.openId = "o1";
    open.seasonId = "s1";
    JoinOpen(&events, open, 0, 100, 9);
    LeaveOpen(&events, open);
    GetOpenInfo(&events, "o1", "s1");
    ASSERT_EQ(joins.seen.size(), 1u);
    EXPECT_FALSE(joins.seen[0].success);
    EXPECT_EQ(joins.seen[0].requestTag, 9) << "its manager refunds it";
    ASSERT_EQ(leaves.seen.size(), 1u);
    EXPECT_FALSE(leaves.seen[0].success);
    ASSERT_EQ(views.seen.size(), 1u);
    EXPECT_FALSE(views.seen[0].success);
    EXPECT_EQ(views.seen[0].open.openId, "o1");
    BRManager::ResetForTests();
    CLogging::DestroySingleton();
}

TEST_F(TournamentOpenRequestsTest, AViewFillsTheOpenFromTheAnswer)
{
    SignIn();
    COpenEventRecorder<ViewOpenResultEvent> views(events);
    GetOpenInfo(&events, "o1", "s1");
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(PathOf(0), "/tournament/season/open/view");
    const nlohmann::json metadata = {{"status", "joined"}, {"displayName", "Ann"}};
    const nlohmann::json answer = {
        {"open",
         {{"loaded", true},
          {"maximumPlayers", 32},
          {"stages",
           {{{{"id", "t1"},
              {"nextTournament", "t2"},
              {"startAt", 500},
              {"completed", true},
              {"tournamentState", "Complete"},
              {"playerCount", 8}},
             {{"id", "t3"}, {"tournamentState", "NoSuchState"}}}}},
          {"players",
           {{{"userID", "u1"}, {"score", 9}, {"isNew", false}, {"metadata", metadata.dump()}},
            {{"userID", "u2"}, {"score", 1}, {"isNew", true}, {"metadata", R"({"status":"Joined"})"}},
            {{"userID", "u1"}, {"score", 4}, {"isNew", false}, {"metadata", R"({"status":"removed"})"}}}}}}};
    ReplyData(0, answer.dump());
    ASSERT_EQ(views.seen.size(), 1u);
    const ViewOpenResultEvent& view = views.seen[0];
    EXPECT_TRUE(view.success);
    EXPECT_FALSE(views.errors[0].has_value());
    EXPECT_EQ(view.open.openId, "o1");
    EXPECT_EQ(view.open.seasonId, "s1");
    EXPECT_EQ(view.open.maximumPlayers, 32u);
    EXPECT_EQ(view.open.players, (std::vector<std::string>{"u1", "u2", "u1"}));
    ASSERT_EQ(view.open.playerDetails.size(), 2u);
    EXPECT_EQ(view.open.playerDetails.at("u1").status, 3) << "a later duplicate id replaces the entry";
    EXPECT_EQ(view.open.playerDetails.at("u1").score, 4u);
    EXPECT_EQ(view.open.playerDetails.at("u2").status, 0) << "status words are compared exactly";
    ASSERT_EQ(view.open.stages.size(), 1u);
    ASSERT_EQ(view.open.stages[0].tournaments.size(), 2u);
    const SOpenTournamentDetails& first = view.open.stages[0].tournaments[0];
    EXPECT_EQ(first.nextTournament, "t2");
    EXPECT_EQ(first.startAt, 500u);
    EXPECT_TRUE(first.completed);
    EXPECT_EQ(first.playerCount, 8u);
    EXPECT_EQ(first.state, ETournamentState::Complete);
    EXPECT_EQ(view.open.stages[0].tournaments[1].state, ETournamentState::WaitingForStartTime);
}

TEST_F(TournamentOpenRequestsTest, AViewNotLoadedOrRefusedFailsWithOnlyTheIds)
{
    SignIn();
    COpenEventRecorder<ViewOpenResultEvent> views(events);
    GetOpenInfo(&events, "o1", "s1");
    GetOpenInfo(&events, "o1", "s1");
    ReplyData(0, R"({"open":{"loaded":false,"maximumPlayers":5}})");
    Refuse(1);
    ASSERT_EQ(views.seen.size(), 2u);
    EXPECT_FALSE(views.seen[0].success);
    EXPECT_FALSE(views.errors[0].has_value()) << "not loaded is no error";
    EXPECT_EQ(views.seen[0].open.openId, "o1");
    EXPECT_EQ(views.seen[0].open.maximumPlayers, 0u);
    EXPECT_FALSE(views.seen[1].success);
    EXPECT_TRUE(views.errors[1].has_value());
}

TEST_F(TournamentOpenRequestsTest, ALikeCountsOnTheDocumentAndIsTriedThreeTimes)
{
    SignIn();
    ModifyTournamentLikes("T5", -1);
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(Sent(0), (nlohmann::json{{"index", "tournaments"}, {"id", "T5"}, {"modify", {{"likes", "inc:-1"}}}}));
    ReplyData(0, R"({"success":false})");
    ReplyData(1, R"({"success":false})");
    EXPECT_EQ(http.sent.size(), 3u);
    ReplyData(2, R"({"success":false})");
    EXPECT_EQ(http.sent.size(), 3u) << "a counter that fails three times is lost";
}

TEST_F(TournamentOpenRequestsTest, VersionsCompareByBytesThenLengthAndFlagLengths)
{
    const std::string ours = LegacyNet::GetMatchmakingVersionString();
    const struct
    {
        const char* tournamentVersion;
        int order;
        bool lengthDiffers;
    } cases[] = {
        {"1.4", 0, false}, {"1.9", -1, false}, {"1.3", 1, false}, {"1.10", 1, true}, {"1.40", -1, true}, {"", 1, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tournamentVersion);
        STournamentPublicData summary("T1");
        summary.tournamentVersion = c.tournamentVersion;
        summary.matchmakingVersion = ours;
        const SVersionComparison comparison = CompareVersions(summary);
        EXPECT_EQ(comparison.tournamentVersionOrder < 0 ? -1 : (comparison.tournamentVersionOrder > 0 ? 1 : 0),
                  c.order);
        EXPECT_EQ(comparison.tournamentVersionLengthDiffers, c.lengthDiffers);
        EXPECT_EQ(comparison.matchmakingVersionOrder, 0);
        EXPECT_FALSE(comparison.matchmakingVersionLengthDiffers);
    }
    STournamentPublicData longer("T1");
    longer.tournamentVersion = "1.4";
    longer.matchmakingVersion = ours + "0";
    EXPECT_TRUE(CompareVersions(longer).matchmakingVersionLengthDiffers);
    EXPECT_LT(CompareVersions(longer).matchmakingVersionOrder, 0);
}
