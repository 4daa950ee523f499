// The open manager's answers about the active open: the entry band in force and the next one,
// the prize tier of a finishing position, the refund of a failed join, paid once and only by the
// manager that sent the request, and what it hears: the open's reported state, the players'
// progression and the rebuilt schedule, also as the service's answers reach it on the bus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Data/BankData.h"
#include "Game/Factories/PrizeDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Objects/Tournaments/TournamentOpenRequests.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Game/Objects/Tournaments/TournamentServicesFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using json = nlohmann::json;
using namespace TournamentSeason;

class TournamentOpenManagerTest : public ::testing::Test
{
protected:
    TournamentOpenManagerTest() : bank(false)
    {
        bag.m_pTournamentSeasonData = &schedule;
        bag.m_pBankData = &bank;
    }
    ~TournamentOpenManagerTest() override
    {
        bag.m_pTournamentSeasonData = nullptr;
        bag.m_pBankData = nullptr;
        bag.Nullify();
        CLogging::DestroySingleton();
    }

    // One valid season with one open holding the bands and tiers given.
    void Schedule(const json& bands, const json& tiers)
    {
        const json open = {{"id", "O"},
                           {"startTime", 0},
                           {"endTime", 1000},
                           {"stages", json::array({json::object()})},
                           {"stagedEntry", bands},
                           {"prizeTiers", tiers}};
        events.LoadSpecialEventList(json::array({{{"type", CVornixSpecialEvents::KESHB_BR_SEASON},
                                                  {"start", 0},
                                                  {"end", 1000},
                                                  {"id", "S"},
                                                  {"rewards", json::array()},
                                                  {"metadata", {{"opens", json::array({open})}}}}}));
        schedule.UpdateFromSKU();
        ASSERT_TRUE(manager.SetActiveOpen("O"));
    }
    int64_t Tokens() const { return bank.GetValue(Bank::Wallets::Open, Tournament::Helpers::kOpenTokensCurrency); }

    CVornixSpecialEvents events;
    CGameSystemPointers bag{IBasePointers()};
    CTournamentSeasonData schedule{nullptr};
    CBankData bank;
    CTournamentOpenManager manager{&bag};
};

TEST_F(TournamentOpenManagerTest, TheBandInForceIsTheLatestStartedOneWhoseWindowHoldsTheTime)
{
    Schedule(json::array({{{"startTime", 100}, {"endTime", 200}, {"percent", 10}, {"cost", 5}},
                          {{"startTime", 150}, {"endTime", 300}, {"percent", 20}, {"cost", 8}}}),
             json::array());
    const struct
    {
        uint64_t time;
        uint64_t cost;
    } rows[] = {{160, 8}, {150, 5}, {200, 8}, {300, 0}, {100, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(manager.GetCurrentEntry(row.time).cost, row.cost) << row.time;
    EXPECT_EQ(manager.GetNextEntry(120).startTime, 150u);
    EXPECT_EQ(manager.GetNextEntry(150).startTime, 0u) << "none starts later";
}

TEST_F(TournamentOpenManagerTest, AFinishingPositionFallsInTheFirstTierThatReachesItAndPastTheLastInNone)
{
    Schedule(json::array(), json::array({
                                {{"name", "A"}, {"bandTournament", 0}, {"bandRound", 5}, {"prizeNames", {"P"}}},
                                {{"name", "B"}, {"bandTournament", 1}, {"bandRound", 2}, {"prizeNames", {"P"}}},
                                {{"name", "C"}, {"bandTournament", 2}, {"bandRound", 1}, {"prizeNames", {"P"}}},
                            }));
    EXPECT_EQ(manager.GetPrizeTier(1, 0), 1);
    EXPECT_EQ(manager.GetPrizeTier(1, 2), 1);
    EXPECT_EQ(manager.GetPrizeTier(2, 2), 3);
    EXPECT_EQ(manager.GetPrizeTierName(3), "");
    CPrizeDataList prizes;
    ASSERT_TRUE(prizes.RebuildCache(json::array({{{"Name", "P"}, {"Type", "Badge"}}}).get<JSONArray>(), false));
    EXPECT_TRUE(manager.GetPrizes(prizes, 2, 2).empty());
    ASSERT_EQ(manager.GetPrizes(prizes, 1, 2).size(), 1u);
    EXPECT_EQ(manager.GetPrizes(prizes, 1, 2)[0]->type, 4096u);
}

TEST_F(TournamentOpenManagerTest, AFailedJoinRefundsTheBandInForceOnceAndOnlyToItsOwnManager)
{
    Schedule(json::array({{{"startTime", 100}, {"endTime", 200}, {"percent", 10}, {"cost", 2147483647ull}},
                          {{"startTime", 300}, {"endTime", 400}, {"percent", 10}}}),
             json::array());
    CTournamentOpenManager other(&bag);
    const int32_t tag = manager.TagJoinRequest();
    EXPECT_FALSE(other.HandleJoinResult({tag, false, "busy"}, 150)) << "another manager's request";
    EXPECT_EQ(Tokens(), 0);
    EXPECT_TRUE(manager.HandleJoinResult({tag, false, "busy"}, 150));
    EXPECT_EQ(Tokens(), 2147483647ll) << "the whole cost, the largest the 32-bit count holds";
    EXPECT_FALSE(manager.HandleJoinResult({tag, false, "busy"}, 150)) << "answered already";
    EXPECT_EQ(Tokens(), 2147483647ll);

    // A band without a cost was never paid; no band in force is reported.
    EXPECT_TRUE(manager.HandleJoinResult({manager.TagJoinRequest(), false, ""}, 350));
    EXPECT_EQ(Tokens(), 2147483647ll);
    CCaptureLog log;
    EXPECT_TRUE(manager.HandleJoinResult({manager.TagJoinRequest(), false, ""}, 250));
    EXPECT_EQ(Tokens(), 2147483647ll);
    EXPECT_TRUE(log.HasLineContaining("Currenty entry is zero"));
}

TEST_F(TournamentOpenManagerTest, ARefundTheTokenCountCannotHoldIsRefusedHereWithALog)
{
    // The count is 32 bits: 5 billion is not given back here (the service gives its own pay-in
    // back, and the next fetch brings that balance).
    Schedule(json::array({{{"startTime", 100}, {"endTime", 200}, {"percent", 10}, {"cost", 5000000000ull}}}),
             json::array());
    CCaptureLog log;
    EXPECT_TRUE(manager.HandleJoinResult({manager.TagJoinRequest(), false, "busy"}, 150));
    EXPECT_EQ(Tokens(), 0);
    EXPECT_TRUE(log.HasLineContaining("leaves 32 bits; refused"));
}

TEST_F(TournamentOpenManagerTest, ARefundIsLoggedOnceWithTheSeasonTheOpenAndTheError)
{
    Schedule(json::array({{{"startTime", 100}, {"endTime", 200}, {"percent", 10}, {"cost", 7}}}), json::array());
    const struct
    {
        const char* error;
        const char* line;
    } rows[] = {
        {"Code: 4\nType: ERR_FULL\nReason: full\nFix: later",
         "Refund. Failed to join Season S Open O. Error: Code: 4\nType: ERR_FULL\nReason: full\nFix: later"},
        {"", "Refund. Failed to join Season S Open O. Error: Unknown"},
    };
    int64_t expected = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.line);
        CCaptureLog log;
        const int32_t tag = manager.TagJoinRequest();
        EXPECT_TRUE(manager.HandleJoinResult({tag, false, row.error}, 150));
        EXPECT_FALSE(manager.HandleJoinResult({tag, false, row.error}, 150));
        expected += 7;
        EXPECT_EQ(Tokens(), expected) << "paid once";
        EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                                [&](const std::string& line) { return line.find(row.line) != std::string::npos; }),
                  1);
    }
}

TEST_F(TournamentOpenManagerTest, AnOpenOfASeasonThatIsNotValidIsNotTakenUp)
{
    events.LoadSpecialEventList(json::array({{{"type", CVornixSpecialEvents::KESHB_BR_SEASON},
                                              {"start", 1000},
                                              {"end", 1000},
                                              {"id", "S"},
                                              {"rewards", json::array()},
                                              {"metadata", {{"opens", json::array({{{"id", "O"}}})}}}}}));
    schedule.UpdateFromSKU();
    EXPECT_FALSE(manager.SetActiveOpen("O"));
    EXPECT_EQ(manager.GetActiveOpen().id, "");
    EXPECT_EQ(manager.GetActiveSeason().id, "");
}

// A manager on an event manager, with a listener of what it queues and the view requests it sends.
class TournamentOpenManagerEventsTest : public TournamentOpenManagerTest,
                                        public CObserver<Tournament::COpenManagerUpdatedEvent>
{
protected:
    TournamentOpenManagerEventsTest()
    {
        bag.m_pEventManager = &eventManager;
        CObserver<Tournament::COpenManagerUpdatedEvent>::Subscribe(&eventManager);
        listening = std::make_unique<CTournamentOpenManager>(&bag);
        listening->SetOpenInfoRequest([this](const std::string& open, const std::string& season)
                                      { viewsAsked.emplace_back(open, season); });
    }
    ~TournamentOpenManagerEventsTest() override
    {
        listening.reset();
        CObserver<Tournament::COpenManagerUpdatedEvent>::Unsubscribe(&eventManager);
        bag.m_pEventManager = nullptr;
    }
    void HandleEvent(Tournament::COpenManagerUpdatedEvent* event, bool& /*handled*/) override
    {
        if (event->manager == listening.get())
            codes.push_back(event->code);
    }
    // The codes the manager queued since the last call.
    std::vector<int32_t> Told()
    {
        codes.clear();
        eventManager.ProcessQueue();
        return codes;
    }
    void Progress(const std::string& season, const std::string& open,
                  std::vector<Tournament::OpenProgressionUpdateEvent::tProgression> moves)
    {
        eventManager.SendEvent(std::make_unique<Tournament::OpenProgressionUpdateEvent>(true, nullptr, season, open,
                                                                                        "me", std::move(moves), 0));
    }
    static Tournament::SOpenData Reported(const std::string& open, std::vector<std::vector<std::string>> stages)
    {
        Tournament::SOpenData data;
        data.openId = open;
        data.seasonId = "S";
        uint64_t start = 500;
        for (const std::vector<std::string>& ids : stages)
        {
            Tournament::SOpenStage stage;
            for (const std::string& id : ids)
                stage.tournaments.push_back({id, "", start++, false, Tournament::ETournamentState::Pending, 8});
            data.stages.push_back(stage);
        }
        data.players = {"p1"};
        data.playerDetails["p1"] = {2, "p1", "Pia", 0};
        return data;
    }

    CEventManager eventManager;
    std::unique_ptr<CTournamentOpenManager> listening;
    std::vector<std::pair<std::string, std::string>> viewsAsked;
    std::vector<int32_t> codes;
};

TEST_F(TournamentOpenManagerEventsTest, TheReportedStateIsTakenOnlyForItsOwnOpenAndAFailureEmptiesIt)
{
    Schedule(json::array(), json::array());
    ASSERT_TRUE(listening->SetActiveOpen("O"));
    EXPECT_EQ(viewsAsked, (std::vector<std::pair<std::string, std::string>>{{"O", "S"}}));
    EXPECT_EQ(listening->GetThemeTexture(), "br_open_ui_");

    listening->HandleViewResult({true, false, "", Reported("Other", {{"x"}})});
    EXPECT_TRUE(Told().empty()) << "another open's answer";
    EXPECT_FALSE(listening->IsOpenStateLoaded());

    listening->HandleViewResult({true, false, "", Reported("O", {{"a", "b"}, {}, {"a"}})});
    EXPECT_EQ(Told(), std::vector<int32_t>{0});
    EXPECT_TRUE(listening->IsOpenStateLoaded());
    EXPECT_EQ(listening->GetStageStartTimes(), (std::vector<uint64_t>{500, 0, 502}));
    EXPECT_EQ(listening->GetTournamentPosition("a"), (std::pair<int32_t, int32_t>{2, 0})) << "the later stage";
    EXPECT_EQ(listening->GetTournamentPosition("b"), (std::pair<int32_t, int32_t>{0, 1}));
    EXPECT_EQ(listening->GetTournamentPosition(""), (std::pair<int32_t, int32_t>{-1, -1}));
    EXPECT_FALSE(listening->GetIncludesTournament("z"));
    EXPECT_TRUE(listening->GetPlayerJoinedOpen("p1"));

    const struct
    {
        bool hasError;
        const char* text;
        int32_t code;
        const char* line;
    } failures[] = {
        {true, "Code: 5\nType: ERR\nReason: r\nFix: f", 1, "Error getting data for open O: Code: 5\nType: ERR"},
        {false, "", 2, "Unknown error getting data for open O"},
    };
    for (const auto& failure : failures)
    {
        SCOPED_TRACE(failure.code);
        listening->HandleViewResult({true, false, "", Reported("O", {{"a"}})});
        Told();
        CCaptureLog log;
        Tournament::SOpenData idsOnly;
        idsOnly.openId = "O";
        idsOnly.seasonId = "S";
        listening->HandleViewResult({false, failure.hasError, failure.text, idsOnly});
        EXPECT_EQ(Told(), std::vector<int32_t>{failure.code});
        EXPECT_TRUE(log.HasLineContaining(failure.line));
        EXPECT_FALSE(listening->IsOpenStateLoaded());
        EXPECT_TRUE(listening->GetStageStartTimes().empty()) << "the stages are emptied";
        EXPECT_FALSE(listening->GetPlayerJoinedOpen("p1"));
    }

    listening->Poll();
    EXPECT_EQ(viewsAsked.size(), 2u) << "a poll asks again";
}

TEST_F(TournamentOpenManagerEventsTest, ProgressionAddsEachPlayerOnceAndOnlyNewsIsTold)
{
    Schedule(json::array(), json::array());
    ASSERT_TRUE(listening->SetActiveOpen("O"));
    using Move = Tournament::OpenProgressionUpdateEvent::tProgression;
    Progress("S", "O", {Move{"p1", "", "t1"}, Move{"p2", "t1", "t2"}});
    EXPECT_EQ(Told(), std::vector<int32_t>{0});
    EXPECT_EQ(listening->GetProgression().count(""), 0u) << "an empty source names no tournament";
    EXPECT_EQ(listening->GetProgression().at("t1"), (std::set<std::string>{"p1", "p2"}));
    EXPECT_EQ(listening->GetProgression().at("t2"), (std::set<std::string>{"p2"}));

    Progress("S", "O", {Move{"p1", "", "t1"}});
    EXPECT_TRUE(Told().empty()) << "nothing new";
    Progress("S", "Other", {Move{"p9", "", "t9"}});
    Progress("X", "O", {Move{"p9", "", "t9"}});
    eventManager.SendEvent(std::make_unique<Tournament::OpenProgressionUpdateEvent>(
        false, nullptr, "S", "O", "me", std::vector<Move>{Move{"p9", "", "t9"}}, 0));
    EXPECT_TRUE(Told().empty());
    EXPECT_EQ(listening->GetProgression().count("t9"), 0u) << "another open, another season, a failed read";
}

TEST_F(TournamentOpenManagerEventsTest, ARebuiltScheduleTakesAChangedOpenUpAnewAndDropsOneThatIsGone)
{
    Schedule(json::array({{{"startTime", 100}, {"endTime", 200}, {"percent", 10}, {"cost", 5}}}), json::array());
    ASSERT_TRUE(listening->SetActiveOpen("O"));
    viewsAsked.clear();

    eventManager.SendEvent(std::make_unique<CSeasonsDataUpdatedEvent>());
    EXPECT_TRUE(viewsAsked.empty()) << "unchanged: nothing asked";

    Schedule(json::array({{{"startTime", 100}, {"endTime", 200}, {"percent", 10}, {"cost", 9}}}), json::array());
    eventManager.SendEvent(std::make_unique<CSeasonsDataUpdatedEvent>());
    EXPECT_EQ(listening->GetCurrentEntry(150).cost, 9u) << "the new price";
    EXPECT_EQ(viewsAsked.size(), 1u) << "its state asked for anew";

    events.LoadSpecialEventList(json::array());
    schedule.UpdateFromSKU();
    eventManager.SendEvent(std::make_unique<CSeasonsDataUpdatedEvent>());
    EXPECT_EQ(listening->GetActiveOpen().id, "");
    EXPECT_EQ(listening->GetCurrentEntry(150).cost, 0u);
}

// Managers on the bus of a client over the scripted services: the view, join and leave requests
// go out as the game sends them and their answers reach the managers as events. The player is
// "p1"; the open "O" of season "S" costs 7 tokens now.
class TournamentOpenManagerBusTest : public TournamentServicesFixture
{
protected:
    void SetUp() override
    {
        TournamentServicesFixture::SetUp();
        SignIn("p1");
        bag.m_pEventManager = &events;
        bag.m_pTournamentSeasonData = &schedule;
        bag.m_pBankData = &bank;
        const uint64_t now = kServerTime;
        const json open = {
            {"id", "O"},
            {"startTime", now - 1000},
            {"endTime", now + 3600000},
            {"stages", json::array({{{"optional", {{"startTime", now + 600000}}}, {"maxPlayerCount", 8}}})},
            {"stagedEntry",
             json::array({{{"startTime", now - 1000}, {"endTime", now + 60000}, {"percent", 10}, {"cost", 7}}})}};
        specials.LoadSpecialEventList(json::array({{{"type", CVornixSpecialEvents::KESHB_BR_SEASON},
                                                    {"start", now - 1000},
                                                    {"end", now + 3600000},
                                                    {"id", "S"},
                                                    {"rewards", json::array()},
                                                    {"metadata", {{"opens", json::array({open})}}}}}));
        schedule.UpdateFromSKU();
    }
    void TearDown() override
    {
        first.reset();
        second.reset();
        bag.Nullify();
        bag.m_pTournamentSeasonData = nullptr;
        bag.m_pBankData = nullptr;
        TournamentServicesFixture::TearDown();
    }

    // The index of the last request sent to the path.
    size_t LastSentTo(const std::string& path) const
    {
        size_t found = http.sent.size();
        for (size_t i = 0; i < http.sent.size(); ++i)
        {
            if (PathOf(i) == path)
                found = i;
        }
        return found;
    }
    size_t CountSentTo(const std::string& path) const
    {
        size_t count = 0;
        for (size_t i = 0; i < http.sent.size(); ++i)
            count += PathOf(i) == path;
        return count;
    }
    int64_t Tokens() const { return bank.GetValue(Bank::Wallets::Open, Tournament::Helpers::kOpenTokensCurrency); }
    // Both managers follow the open "O".
    void FollowTheOpen()
    {
        first = std::make_unique<CTournamentOpenManager>(&bag);
        second = std::make_unique<CTournamentOpenManager>(&bag);
        ASSERT_TRUE(first->SetActiveOpen("O"));
        ASSERT_TRUE(second->SetActiveOpen("O"));
    }

    CVornixSpecialEvents specials;
    CGameSystemPointers bag{IBasePointers()};
    CTournamentSeasonData schedule{nullptr};
    CBankData bank{false};
    std::unique_ptr<CTournamentOpenManager> first;
    std::unique_ptr<CTournamentOpenManager> second;
};

TEST_F(TournamentOpenManagerBusTest, TheViewOfTheOpenIsAskedForAndItsAnswerHeardOnTheBus)
{
    FollowTheOpen();
    ASSERT_EQ(CountSentTo("/tournament/season/open/view"), 2u) << "each manager asks for its open";
    const size_t view = LastSentTo("/tournament/season/open/view");
    EXPECT_EQ(Sent(view), (json{{"seasonID", "S"}, {"openID", "O"}}));
    const json answer = {
        {"open",
         {{"loaded", true},
          {"maximumPlayers", 8},
          {"stages", json::array({json::array({{{"id", "t1"},
                                                {"nextTournament", ""},
                                                {"startAt", kServerTime + 600000},
                                                {"completed", false},
                                                {"tournamentState", "Pending"},
                                                {"playerCount", 1}}})})},
          {"players",
           json::array(
               {{{"userID", "p1"}, {"score", 0}, {"isNew", false}, {"metadata", R"({"status":"joined"})"}}})}}}};
    ReplyData(view, answer.dump());
    for (CTournamentOpenManager* manager : {first.get(), second.get()})
    {
        EXPECT_TRUE(manager->IsOpenStateLoaded()) << "the answer names the open, which both follow";
        EXPECT_TRUE(manager->GetPlayerJoinedOpen("p1"));
        EXPECT_EQ(manager->GetStageStartTimes(), std::vector<uint64_t>{kServerTime + 600000});
    }

    // A refused view empties what was known, with the service's error in the log.
    first->Poll();
    CCaptureLog log;
    Refuse(LastSentTo("/tournament/season/open/view"), "ERR_GONE");
    EXPECT_FALSE(first->IsOpenStateLoaded());
    EXPECT_FALSE(first->GetPlayerJoinedOpen("p1"));
    EXPECT_TRUE(log.HasLineContaining("Error getting data for open O: Code: "));
    EXPECT_TRUE(log.HasLineContaining("Type: ERR_GONE"));
}

TEST_F(TournamentOpenManagerBusTest, AViewStillWaitingForItsAnswerIsNotAskedForAgainUntilItsDeadline)
{
    const std::string view = "/tournament/season/open/view";
    first = std::make_unique<CTournamentOpenManager>(&bag);
    ASSERT_TRUE(first->SetActiveOpen("O"));
    ASSERT_EQ(CountSentTo(view), 1u);

    // Polls every second (the shortest interval) while the first view is unanswered.
    for (int second = 0; second < 5; ++second)
    {
        clock.Advance(1.0);
        first->Poll();
    }
    EXPECT_EQ(CountSentTo(view), 1u) << "one view in flight";

    // Answered, the next poll asks again.
    ReplyData(LastSentTo(view), R"({"open":{"loaded":false}})");
    first->Poll();
    EXPECT_EQ(CountSentTo(view), 2u);

    // An answer that never comes holds the polls back only until its deadline.
    clock.Advance(CTournamentOpenManager::kViewAnswerDeadlineSeconds - 1.0);
    first->Poll();
    EXPECT_EQ(CountSentTo(view), 2u);
    clock.Advance(1.0);
    first->Poll();
    EXPECT_EQ(CountSentTo(view), 3u);

    // Another open taken up asks for its own view at once.
    ASSERT_FALSE(first->SetActiveOpen(std::string()));
    ASSERT_TRUE(first->SetActiveOpen("O"));
    EXPECT_EQ(CountSentTo(view), 4u);
}

TEST_F(TournamentOpenManagerBusTest, AFailedJoinIsRefundedOnceAndOnlyByTheManagerThatSentIt)
{
    FollowTheOpen();
    // The first manager's join is refused; the second manager on the same bus hears it too.
    Tournament::JoinOpen(&events, first->GetOpenState(), 0, 100, first->TagJoinRequest());
    const size_t join = LastSentTo("/tournament/season/open/join");
    ASSERT_LT(join, http.sent.size());
    EXPECT_EQ(Sent(join), (json{{"seasonID", "S"}, {"openID", "O"}, {"rank", 0}, {"maxPercentPlayers", 100}}));
    CCaptureLog log;
    Refuse(join, "ERR_OPEN_FULL");
    EXPECT_EQ(Tokens(), 7) << "the band in force, refunded once";
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& line)
                            {
                                return line.find("Refund. Failed to join Season S Open O. Error: Code: ") !=
                                           std::string::npos &&
                                       line.find("Type: ERR_OPEN_FULL") != std::string::npos;
                            }),
              1);

    // An untagged join is nobody's: nothing is refunded for it.
    Tournament::JoinOpen(&events, first->GetOpenState(), 0, 100, 0);
    Refuse(LastSentTo("/tournament/season/open/join"));
    EXPECT_EQ(Tokens(), 7);

    // The second manager's join succeeds: only it lists the player as pending.
    Tournament::JoinOpen(&events, second->GetOpenState(), 0, 100, second->TagJoinRequest());
    ReplyData(LastSentTo("/tournament/season/open/join"), R"({"success":true})");
    EXPECT_EQ(Tokens(), 7);
    ASSERT_TRUE(second->GetPlayerJoinedOpen("p1"));
    EXPECT_EQ(second->GetOpenState().playerDetails.at("p1").status, 1) << "pending";
    EXPECT_FALSE(first->GetPlayerJoinedOpen("p1"));

    // Leaving takes the player out again.
    Tournament::LeaveOpen(&events, second->GetOpenState());
    ReplyData(LastSentTo("/tournament/season/open/leave"), R"({"success":true,"currentState":"removed"})");
    EXPECT_FALSE(second->GetPlayerJoinedOpen("p1"));
    EXPECT_TRUE(second->GetOpenState().players.empty());
}
} // namespace
