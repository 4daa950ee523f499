// The tournament service's own half: the switch, the channel reads at the role's rate, the inbox
// and its answers, which tournament is current, the open stage's score, the players' statistics
// and the tournament pushes.
#include "Game/Objects/Tournaments/TournamentService.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Platform/NotificationManager.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Objects/Tournaments/TournamentEvents.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Settings/TournamentSettings.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Game/Objects/Tournaments/TournamentServiceWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using Tournament::CService;

class TournamentServiceTest : public TournamentServiceWorld
{
protected:
    void SetUp() override
    {
        TournamentServiceWorld::SetUp();
        CNotificationManager::ResetForTests();
    }
    void TearDown() override
    {
        CNotificationManager::ResetForTests();
        TournamentServiceWorld::TearDown();
    }

    // Requests sent whose path holds the text.
    size_t SentTo(const std::string& part) const
    {
        size_t count = 0;
        for (size_t i = 0; i < http.sent.size(); ++i)
            count += PathOf(i).find(part) != std::string::npos;
        return count;
    }
    size_t ChannelReads() const
    {
        size_t count = 0;
        for (size_t i = 0; i < http.sent.size(); ++i)
        {
            if (PathOf(i).find("/pubsub/") != std::string::npos &&
                DataOf(i).find("tournament_inbox") == std::string::npos)
                ++count;
        }
        return count;
    }
    // Every channel read not yet answered, answered with no new messages.
    void AnswerChannelReads()
    {
        for (size_t i = 0; i < http.sent.size(); ++i)
        {
            if (PathOf(i).find("/pubsub/") == std::string::npos ||
                DataOf(i).find("tournament_inbox") != std::string::npos || !m_answered.insert(i).second)
                continue;
            AnswerRead(i, Sent(i)["channel"].get<std::string>(), nlohmann::json::array(), 0);
        }
    }
    size_t InboxReads() const
    {
        size_t count = 0;
        for (size_t i = 0; i < http.sent.size(); ++i)
            count += DataOf(i).find("tournament_inbox") != std::string::npos;
        return count;
    }

    void Process()
    {
        SGameTime time;
        service->Process(time);
    }

    static Tournament::STournamentPublicData Summary(const std::string& id)
    {
        Tournament::STournamentPublicData summary(id);
        summary.creator = "c";
        return summary;
    }

private:
    std::set<size_t> m_answered;
};
} // namespace

TEST_F(TournamentServiceTest, SwitchedOffProcessDoesNothingNotEvenTheInbox)
{
    clock.Advance(Tournament::Settings::fInboxUpdateInterval + 1.0);
    Tournament::Settings::bEnabled = false;
    Process();
    EXPECT_TRUE(http.sent.empty());
    Tournament::Settings::bEnabled = true;
    Process();
    EXPECT_EQ(InboxReads(), 1u);
    Process();
    EXPECT_EQ(InboxReads(), 1u) << "the next read waits its interval";
}

TEST_F(TournamentServiceTest, ACreatorBeforeTheStartReadsEveryFiveSecondsInFrontAndTenBehind)
{
    Tournament::Settings::fServerTimeUpdateInterval = 1e6f;
    const struct
    {
        CService::ePriority priority;
        size_t reads;
    } cases[] = {{CService::PRIORITY_FOREGROUND, 4}, {CService::PRIORITY_BACKGROUND, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.priority);
        const size_t before = ChannelReads();
        CService::STournamentContext& ctx = Ctx();
        ctx.record = Record(0, kServerTime + 3600000);
        ctx.record.creator = "p1";
        ctx.record.state.startAt = kServerTime + 3600000;
        ctx.priority = c.priority;
        ctx.pollTimer.Restart();
        for (int second = 0; second < 20; ++second)
        {
            clock.Advance(1.0);
            service->ProcessUpdateTournament(ctx);
            AnswerChannelReads();
        }
        EXPECT_EQ(ChannelReads() - before, c.reads);
    }
}

TEST_F(TournamentServiceTest, AChannelReadWaitsForTheOneBeforeItToAnswer)
{
    Tournament::Settings::fServerTimeUpdateInterval = 1e6f;
    Tournament::Settings::PubSubUpdateRates = {{Tournament::EPlayerType::Viewer, 1.0f},
                                               {Tournament::EPlayerType::Player, 1.0f},
                                               {Tournament::EPlayerType::Creator, 1.0f}};
    CService::STournamentContext& ctx = Ctx();
    ctx.record = Record(0, kServerTime + 3600000);
    ctx.priority = CService::PRIORITY_FOREGROUND;
    ctx.pollTimer.Restart();
    for (int second = 0; second < 5; ++second)
    {
        clock.Advance(1.0);
        service->ProcessUpdateTournament(ctx);
    }
    EXPECT_EQ(ChannelReads(), 1u) << "no second read while the first is unanswered";
    AnswerChannelReads();
    clock.Advance(1.0);
    service->ProcessUpdateTournament(ctx);
    EXPECT_EQ(ChannelReads(), 2u) << "the answer lets the next one go";
    // An answer that never comes holds the reads back only so long.
    clock.Advance(CService::kReadAnswerDeadlineSeconds);
    service->ProcessUpdateTournament(ctx);
    EXPECT_EQ(ChannelReads(), 3u);
}

TEST_F(TournamentServiceTest, PollTablesPickTheNearestIntervalAndNeverZero)
{
    EXPECT_FLOAT_EQ(service->GetPollTime(1800000, false, false), 60.0f) << "the live table";
    EXPECT_FLOAT_EQ(service->GetPollTime(600000, false, false), 30.0f) << "a bound belongs to the shorter step";
    EXPECT_FLOAT_EQ(service->GetPollTime(7200000, true, true), 120.0f) << "the background table";
    CBaseScreen staging("TournamentOpenSubScreen_StagingArea");
    service->screens["TournamentOpenSubScreen_StagingArea"] = &staging;
    EXPECT_FLOAT_EQ(service->GetPollTime(1500000, true, true), 50.0f);
    EXPECT_FLOAT_EQ(service->GetPollTime(1500000, false, true), 60.0f) << "low priority when not listed";
    Tournament::Settings::fBROpenStagingAreaUpdateInterval = Tournament::tIntervalTable();
    EXPECT_FLOAT_EQ(service->GetPollTime(1500000, true, true), 1.0f) << "an empty table polls once a second";
    Tournament::Settings::fBROpenStagingAreaUpdateInterval = Tournament::tIntervalTable::FromVector({{3600000, 0.0f}});
    EXPECT_FLOAT_EQ(service->GetPollTime(1500000, true, true), 1.0f);
}

TEST_F(TournamentServiceTest, InboxAnswersSetOrClearTheContexts)
{
    service->GetOpenContext().SetId("T9", "O1", "S1");
    service->SetRegularTournamentPublicData(Summary("T8"));
    // An empty tournament id only moves the read offset.
    events.SendEvent(std::make_unique<Tournament::IsInTournamentEvent>(true, nullptr, "", "", "", 5));
    EXPECT_EQ(service->GetOpenContext().record.id, "T9");
    EXPECT_EQ(Ctx().record.id, "T8");
    // "LEAVE" as the open id clears the open context.
    events.SendEvent(std::make_unique<Tournament::IsInTournamentEvent>(true, nullptr, "T9", "LEAVE", "S1", 6));
    EXPECT_TRUE(service->GetOpenContext().record.id.empty());
    EXPECT_EQ(Ctx().record.id, "T8");
    // "LEAVE" as the tournament without an open clears the regular one.
    events.SendEvent(std::make_unique<Tournament::IsInTournamentEvent>(true, nullptr, "LEAVE", "", "", 7));
    EXPECT_TRUE(Ctx().record.id.empty());
    // A named open tournament is taken up with its ids.
    events.SendEvent(std::make_unique<Tournament::IsInTournamentEvent>(true, nullptr, "T10", "O2", "S2", 8));
    EXPECT_EQ(service->GetOpenContext().record.id, "T10");
    EXPECT_EQ(service->GetOpenContext().record.open.openId, "O2");
    EXPECT_EQ(service->GetOpenContext().publicData.open.seasonId, "S2");
}

TEST_F(TournamentServiceTest, AFailedInboxReadIsTriedAgainAfterFiveSeconds)
{
    Tournament::Settings::bEnabled = true;
    CCaptureLog log;
    events.SendEvent(std::make_unique<Tournament::IsInTournamentEvent>(false, nullptr, "", "", "", 0));
    EXPECT_TRUE(log.HasLineContaining("Failed to read tournament from inbox"));
    clock.Advance(4.9);
    Process();
    EXPECT_EQ(InboxReads(), 0u);
    clock.Advance(0.2);
    Process();
    EXPECT_EQ(InboxReads(), 1u);
}

TEST_F(TournamentServiceTest, WhichTournamentFollowsTheOpensStartAndTheRegularOne)
{
    EXPECT_EQ(service->GetWhichTournament(), (std::pair<int32_t, int32_t>{0, 5}));
    service->SetOpenTournamentPublicData(Summary("OT"));
    service->GetOpenContext().record.state.startAt = kServerTime + 50 * 60000;
    EXPECT_EQ(service->GetWhichTournament(), (std::pair<int32_t, int32_t>{2, 3}));
    service->SetRegularTournamentPublicData(Summary("RT"));
    EXPECT_EQ(service->GetWhichTournament(), (std::pair<int32_t, int32_t>{3, 3}));
    EXPECT_EQ(service->GetCurrentTournamentData().id, "RT") << "timing 3 makes the regular one current";

    const struct
    {
        Tournament::ETournamentState::Enum state;
        uint64_t startIn;
        int32_t timing;
    } cases[] = {
        {Tournament::ETournamentState::Complete, 0, 0},
        {Tournament::ETournamentState::Active, 0, 1},
        {Tournament::ETournamentState::Pending, 10 * 60000, 2},
        {Tournament::ETournamentState::Pending, 20 * 60000, 3},
        {Tournament::ETournamentState::WaitingForStartTime, 2 * 3600000, 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.timing);
        service->GetOpenContext().record.state.state = c.state;
        service->GetOpenContext().record.state.startAt = kServerTime + c.startIn;
        EXPECT_EQ(service->GetWhichTournament().second, c.timing);
    }
    service->SetRegularTournamentPublicData(Tournament::STournamentPublicData());
    EXPECT_EQ(service->GetWhichTournament(), (std::pair<int32_t, int32_t>{2, 4}));
}

TEST_F(TournamentServiceTest, TheOpenStageScoreCountsMapsAndIsNotSentTwice)
{
    Tournament::STournamentData record = Record(0, kServerTime);
    record.open.openId = "O1";
    record.open.seasonId = "S1";
    record.open.stage = 0;
    record.open.index = 0;
    record.open.groupSize = 8;
    record.open.openStagePoints.mapWin = 10;
    record.open.openStagePoints.mapLoss = 2;
    // Round 0: a win and a loss in one matchup of two maps, counted once; round 2: a win.
    Tournament::SMatchupData& first = record.bracket.rounds[0].matchups[0];
    first.players = {"p1", "p3"};
    first.maps.resize(2);
    first.maps[0].result = {Tournament::EResult::TR_WIN, Tournament::EResult::TR_LOSS};
    first.maps[1].result = {Tournament::EResult::TR_LOSS, Tournament::EResult::TR_WIN};
    record.bracket.rounds[2].matchups[1].maps[0].result = {Tournament::EResult::TR_WIN, Tournament::EResult::TR_LOSS};
    service->SendOpenLeaderboardUpdate(record);
    service->SendOpenLeaderboardUpdate(record);
    ASSERT_EQ(service->scores.size(), 1u);
    EXPECT_EQ(service->scores[0].score, 122u);
    EXPECT_EQ(service->scores[0].seasonId, "S1");
    EXPECT_EQ(service->scores[0].board, "O1:stage:0");

    // Not an open: nothing.
    service->SendOpenLeaderboardUpdate(Record(0, kServerTime));
    EXPECT_EQ(service->scores.size(), 1u);
}

TEST_F(TournamentServiceTest, MissingPlayersAreAskedForOnceAndNeverTheByeOrAnEmptyId)
{
    CEventRecorder<CPlayerStatsReceivedEvent> answers(events);
    Tournament::STournamentData& record = Ctx().record;
    record = Record(0, kServerTime);
    record.players = {"p1", "DUMMY", "", "p2"};
    record.bracket.rounds[0].matchups[0].players = {"p3", "DUMMY"};
    record.bracket.rounds[0].matchups[1].players = {"", "p3"};
    service->RequestMissingPlayerData(Ctx());
    std::vector<std::string> asked;
    for (const CPlayerStatsReceivedEvent& answer : answers.seen)
        asked.push_back(answer.m_Stats.BRID);
    EXPECT_EQ(asked, (std::vector<std::string>{"p1", "p2", "p3", "x1", "y1", "x2", "y2"}));
    EXPECT_TRUE(service->GetPendingStatsRequests().empty()) << "each answer takes its id off the list";
    EXPECT_EQ(service->GetPlayerStatsCache().count("DUMMY"), 0u);
    service->RequestMissingPlayerData(Ctx());
    EXPECT_EQ(answers.seen.size(), asked.size()) << "cached players are not asked again";
}

TEST_F(TournamentServiceTest, ATournamentPushWithoutADeliveryIdIsActedOnOnceAndRemoved)
{
    Tournament::Settings::fServerTimeUpdateInterval = 1e6f;
    service->mainMenuShowing = true;
    CEventRecorder<Tournament::GoToTournamentEvent> goTo(events);
    Ctx().record = Record(0, kServerTime);
    Ctx().pollTimer.Restart();
    CNotificationManager* notifications = CNotificationManager::GetInstance();
    sPushNotification push;
    push.type = 2;
    push.launched = true;
    push.userData["data"] = R"({"type":"tournament","tournament_id":"T1"})";
    notifications->m_received.push_back(push);
    sPushNotification other = push;
    other.type = 0;
    notifications->m_received.push_back(other);
    sPushNotification broken;
    broken.type = 2;
    broken.userData["data"] = "{not json";
    notifications->m_received.push_back(broken);

    CCaptureLog log;
    service->ProcessUpdateTournament(Ctx());
    EXPECT_EQ(ChannelReads(), 1u) << "a push for this tournament reads its channel at once";
    AnswerChannelReads();
    EXPECT_EQ(goTo.seen.size(), 1u);
    ASSERT_EQ(notifications->m_received.size(), 2u) << "the tournament push is taken; others stay";
    EXPECT_EQ(notifications->m_received[0].type, 0u);
    service->ProcessUpdateTournament(Ctx());
    service->ProcessUpdateTournament(Ctx());
    EXPECT_EQ(ChannelReads(), 1u) << "acted on once, not every frame";
    EXPECT_EQ(goTo.seen.size(), 1u);

    // The same delivery twice acts once.
    sPushNotification delivered = push;
    delivered.launched = false;
    delivered.userData["push_delivery_uuid"] = "d1";
    notifications->m_received.push_back(delivered);
    notifications->m_received.push_back(delivered);
    service->ProcessUpdateTournament(Ctx());
    EXPECT_EQ(ChannelReads(), 2u);
    EXPECT_EQ(notifications->m_received.size(), 2u);
}

TEST_F(TournamentServiceTest, ResultEventsFillTheRightContext)
{
    SignIn("p1");
    Tournament::STournamentData joined = Record(0, kServerTime);
    joined.id = "TJ";
    joined.open.openId = "O1";
    joined.open.seasonId = "S1";
    joined.open.stage = 0;
    joined.open.index = 0;
    joined.open.groupSize = 8;
    service->SetRegularTournamentPublicData(Summary("RT"));
    events.SendEvent(std::make_unique<Tournament::JoinTournamentResultEvent>(
        true, Tournament::EError::ERR_TOURNAMENT_NO_ERROR, joined));
    EXPECT_EQ(service->GetOpenContext().record.id, "TJ") << "an open's tournament goes to the open context";
    EXPECT_EQ(Ctx().record.id, "RT");

    CCaptureLog log;
    Tournament::CreateTournamentResultEvent other(true, Tournament::EError::ERR_TOURNAMENT_NO_ERROR, Record(0, 1));
    other.tournament.id = "T-other";
    service->HandleEvent(&other);
    EXPECT_TRUE(log.HasLineContaining("Trying to handle creating a tournament (T-other) while in a different"));
    EXPECT_EQ(Ctx().record.id, "RT");

    events.SendEvent(std::make_unique<Tournament::LeaveTournamentResultEvent>(
        false, Tournament::EError::ERR_TOURNAMENT_UNKNOWN, Tournament::STournamentData("RT")));
    EXPECT_TRUE(Ctx().record.id.empty()) << "a failed leave still empties the context";
    EXPECT_TRUE(Ctx().publicData.id.empty());
}

namespace
{
// The service with a season whose open "O" runs now and whose one stage starts in 20 minutes.
class TournamentServiceOpenPollTest : public TournamentServiceTest
{
protected:
    void SetUp() override
    {
        TournamentServiceTest::SetUp();
        Tournament::Settings::bEnabled = true;
        const uint64_t now = kServerTime;
        const nlohmann::json open = {
            {"id", "O"},
            {"startTime", now - 1000},
            {"endTime", now + 3600000},
            {"stages", nlohmann::json::array({{{"optional", {{"startTime", now + 1200000}}}}})}};
        specials.LoadSpecialEventList(nlohmann::json::array({{{"type", CVornixSpecialEvents::KESHB_BR_SEASON},
                                                              {"start", now - 1000},
                                                              {"end", now + 3600000},
                                                              {"id", "S"},
                                                              {"rewards", nlohmann::json::array()},
                                                              {"metadata", {{"opens", {open}}}}}}));
        schedule.UpdateFromSKU();
        bag.m_pTournamentSeasonData = &schedule;
    }
    void TearDown() override
    {
        service.reset();
        bag.m_pTournamentSeasonData = nullptr;
        TournamentServiceTest::TearDown();
    }
    size_t Views() const { return SentTo("/tournament/season/open/view"); }
    // Frames over the seconds given, one a tenth of a second.
    void RunFor(double seconds)
    {
        for (int tenth = 0; tenth < static_cast<int>(seconds * 10.0 + 0.5); ++tenth)
        {
            clock.Advance(0.1);
            Process();
        }
    }

    CVornixSpecialEvents specials;
    TournamentSeason::CTournamentSeasonData schedule{nullptr};
};
} // namespace

TEST_F(TournamentServiceOpenPollTest, TheServiceTakesUpTheCurrentOpenAndPollsItsManagerOnItsSchedule)
{
    // 1. The first frame takes the current open up, which asks for its state once.
    Process();
    EXPECT_EQ(service->GetOpenManager()->GetActiveOpen().id, "O");
    EXPECT_EQ(Views(), 1u);
    // 2. The next frame polls it, but the first view is still unanswered, so nothing more is
    // asked; not yet viewed, the live table gives 60 s for a start 20 minutes away, so the frames
    // within the minute ask nothing more.
    Process();
    EXPECT_EQ(Views(), 1u) << "one view in flight";
    RunFor(59.5);
    EXPECT_EQ(Views(), 1u);
    RunFor(1.0);
    EXPECT_EQ(Views(), 2u) << "polled again after 60 s, the unanswered view past its deadline";

    // 3. Viewed, with the player listed: the background table's 120 s.
    const nlohmann::json answer = {
        {"open",
         {{"loaded", true},
          {"stages", nlohmann::json::array({nlohmann::json::array({{{"id", "t1"},
                                                                    {"nextTournament", ""},
                                                                    {"startAt", kServerTime + 1200000},
                                                                    {"completed", false},
                                                                    {"tournamentState", "Pending"},
                                                                    {"playerCount", 1}}})})},
          {"players",
           nlohmann::json::array(
               {{{"userID", "p1"}, {"score", 0}, {"isNew", false}, {"metadata", R"({"status":"joined"})"}}})}}}};
    for (size_t i = 0; i < http.sent.size(); ++i)
    {
        if (PathOf(i) == "/tournament/season/open/view")
            ReplyData(i, answer.dump());
    }
    ASSERT_TRUE(service->GetOpenManager()->IsOpenStateLoaded());
    RunFor(61.0);
    EXPECT_EQ(Views(), 3u) << "the poll armed before the answer";
    RunFor(100.0);
    EXPECT_EQ(Views(), 3u) << "a listed player's background poll waits 120 s";
    RunFor(21.0);
    EXPECT_EQ(Views(), 4u);
}
