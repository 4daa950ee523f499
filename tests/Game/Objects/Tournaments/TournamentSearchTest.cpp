// Finding tournaments: the filter's query text, the sort, the replies and cancelling.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentSearch.h"
#include "tests/Game/Objects/Tournaments/TournamentServicesFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using namespace Tournament;
using tSummaries = std::vector<std::shared_ptr<STournamentPublicData>>;

// The server's time rounded down to its minute.
constexpr uint64_t kSearchMinute = 1699999980000ull;

class TournamentSearchTest : public TournamentServicesFixture
{
protected:
    void SetUp() override
    {
        TournamentServicesFixture::SetUp();
        SignIn();
        search = std::make_unique<CTournamentSearch>();
    }
    void TearDown() override
    {
        search.reset();
        TournamentServicesFixture::TearDown();
    }

    // The default filter's clauses, with extra ones placed where the query puts them.
    static std::string DefaultQuery(const std::string& afterVersions = "", const std::string& afterAge = "")
    {
        return "((NOT _exists_:cancelled) OR cancelled:false) AND tournamentVersion:1.4 AND matchmakingVersion:" +
               LegacyNet::GetMatchmakingVersionString() + afterVersions + " AND isPublic:true AND createdAt:>" +
               std::to_string(kSearchMinute - 2419200000ull) + afterAge + " AND (open.openId:\"\")";
    }

    static nlohmann::json Document(const std::string& id)
    {
        STournamentPublicData summary(id);
        summary.creator = "c-" + id;
        summary.likes = 4;
        jsoncpp_archive archive;
        std::string text;
        archive.Serialize(summary, text, false);
        return nlohmann::json::parse(text);
    }

    std::unique_ptr<CTournamentSearch> search;
};
} // namespace

TEST_F(TournamentSearchTest, TheDefaultFilterGivesItsClausesInOrderAndTheSameTextWithinAMinute)
{
    STournamentSearchFilter filter;
    search->SearchTournaments(filter, nullptr, 30, 0, "TournamentSearchSpecific");
    clock.Advance(15.0);
    search->SearchTournaments(filter, nullptr, 30, 30, "TournamentSearchSpecific");
    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(PathOf(0), "/utility/es/search");
    const nlohmann::json first = Sent(0);
    EXPECT_EQ(first["index"], "tournaments");
    EXPECT_EQ(first["hint"], "TournamentSearchSpecific");
    EXPECT_EQ(first["limit"], 30);
    EXPECT_EQ(first["offset"], 0);
    EXPECT_EQ(first["query"], DefaultQuery());
    EXPECT_TRUE(first["options"].empty());
    EXPECT_EQ(Sent(1)["query"], first["query"]);
    EXPECT_EQ(Sent(1)["offset"], 30);
}

TEST_F(TournamentSearchTest, EachFieldAddsItsClauseInItsPlace)
{
    const std::string minute = std::to_string(kSearchMinute);
    const struct
    {
        const char* name;
        void (*set)(STournamentSearchFilter&);
        std::string afterVersions;
        std::string afterAge;
    } cases[] = {
        {"started", [](STournamentSearchFilter& f) { f.startState = 1; },
         " AND (startAt:>0 AND startAt:<" + minute + ")", ""},
        {"not started", [](STournamentSearchFilter& f) { f.startState = 2; }, " AND (startAt:>" + minute + ")", ""},
        {"player ids",
         [](STournamentSearchFilter& f) {
             f.playerIds = {"a", "", "b"};
         },
         "", " AND (playerIds: (a OR b) OR creator: (a OR b))"},
        {"only an empty id", [](STournamentSearchFilter& f) { f.playerIds = {""}; }, "", ""},
        {"required fields",
         [](STournamentSearchFilter& f) {
             f.requiredFields = {"x", "", "y"};
         },
         " AND _exists_: (x AND y)", ""},
        {"club and completed", [](STournamentSearchFilter& f) { f.clubOnly = true, f.completedState = 2; },
         " AND isClubOnly:true AND (completed:false OR (NOT _exists_:completed))", ""},
        {"game mode and full", [](STournamentSearchFilter& f) { f.gameMode = "Defense", f.includeFull = false; }, "",
         " AND gameMode:Defense AND (isFull:false OR (NOT _exists_:isFull))"},
        {"empty ones left out", [](STournamentSearchFilter& f) { f.includeEmpty = false; }, "",
         " AND (playerCount:>0)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        STournamentSearchFilter filter;
        c.set(filter);
        EXPECT_EQ(CTournamentSearch::BuildQuery(filter, kServerTime), DefaultQuery(c.afterVersions, c.afterAge));
    }
    STournamentSearchFilter excluded;
    excluded.excludedIds = {"T1", "", "T2"};
    excluded.includePrivate = true;
    excluded.includeOpens = true;
    excluded.maxAgeMS = 1000;
    EXPECT_EQ(CTournamentSearch::BuildQuery(excluded, kServerTime),
              "((NOT _exists_:cancelled) OR cancelled:false) AND tournamentVersion:1.4 AND matchmakingVersion:" +
                  LegacyNet::GetMatchmakingVersionString() + " AND (NOT id:T1) AND (NOT id:T2) AND createdAt:>" +
                  std::to_string(kSearchMinute - 1000));
}

TEST_F(TournamentSearchTest, PlayerTextCannotChangeTheQuery)
{
    const struct
    {
        const char* text;
        const char* term;
    } cases[] = {
        {"Ann", "Ann"},
        {"Ann OR isPublic:false", R"("Ann OR isPublic:false")"},
        {R"(a") OR (x:"y)", R"("a\") OR (x:\"y")"},
        {R"(back\slash)", R"("back\\slash")"},
        {"*", R"("*")"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CTournamentSearch::EscapeTerm(c.text), c.term);
        STournamentSearchFilter filter;
        filter.playerName = c.text;
        EXPECT_EQ(
            CTournamentSearch::BuildQuery(filter, kServerTime),
            DefaultQuery("", std::string(" AND (playerNames: (") + c.term + ") OR creatorName: (" + c.term + "))"));
    }
    search->SearchTournamentByID("T1 OR isPublic:true", nullptr, "hint");
    EXPECT_EQ(Sent(0)["query"], "id:\"T1 OR isPublic:true\"");
}

TEST_F(TournamentSearchTest, SortFieldsBecomeTheSortOption)
{
    STournamentSearchFilter filter;
    filter.sortFields = {{"likes", true}, {"", true}, {"createdAt", true}};
    EXPECT_EQ(CTournamentSearch::BuildSort(filter), "likes:desc,createdAt:desc");
    filter.sortFields = {{"startAt", false}};
    search->SearchTournaments(filter, nullptr, 10, 0, "h");
    EXPECT_EQ(Sent(0)["options"], (nlohmann::json{{"sort", "startAt:asc"}}));
}

TEST_F(TournamentSearchTest, RepliesBecomeSummariesAndAnErrorAnEmptyList)
{
    std::vector<tSummaries> answers;
    const auto keep = [&answers](tSummaries summaries) { answers.push_back(std::move(summaries)); };
    search->SearchTournaments(STournamentSearchFilter(), keep, 10, 0, "h");
    search->SearchTournaments(STournamentSearchFilter(), keep, 10, 0, "h");
    const nlohmann::json reply = {{"total", 2}, {"next", 2}, {"found", 2}, {"results", {Document("T1"), {{"id", 7}}}}};
    ReplyData(0, reply.dump());
    CCaptureLog log;
    Refuse(1);
    ASSERT_EQ(answers.size(), 2u);
    ASSERT_EQ(answers[0].size(), 2u) << "every result gives a summary";
    EXPECT_EQ(answers[0][0]->id, "T1");
    EXPECT_EQ(answers[0][0]->creator, "c-T1");
    EXPECT_EQ(answers[0][0]->likes, 4u);
    EXPECT_TRUE(answers[0][1]->id.empty());
    EXPECT_TRUE(answers[1].empty());
    EXPECT_TRUE(log.HasLineContaining("Error getting tournaments"));
}

TEST_F(TournamentSearchTest, AfterCancelRequestsOnlyTheLaterSearchCallsBack)
{
    std::vector<int> called;
    search->SearchTournaments(
        STournamentSearchFilter(), [&called](tSummaries) { called.push_back(1); }, 10, 0, "h");
    search->SearchTournaments(
        STournamentSearchFilter(), [&called](tSummaries) { called.push_back(2); }, 10, 0, "h");
    EXPECT_TRUE(search->GetRequestIsPending(1));
    search->CancelRequests();
    EXPECT_FALSE(search->GetRequestIsPending(1));
    search->SearchTournaments(
        STournamentSearchFilter(), [&called](tSummaries) { called.push_back(3); }, 10, 0, "h");
    const std::string empty = R"({"total":0,"next":0,"found":0,"results":[]})";
    ReplyData(0, empty);
    ReplyData(1, empty);
    ReplyData(2, empty);
    EXPECT_EQ(called, (std::vector<int>{3}));
    EXPECT_TRUE(search->GetRequestIsPending(3)) << "an answered request stays live until cancelled";
}

TEST_F(TournamentSearchTest, SearchByIdGivesTheFirstResultOrNull)
{
    std::vector<std::shared_ptr<STournamentPublicData>> answers;
    const auto keep = [&answers](std::shared_ptr<STournamentPublicData> s) { answers.push_back(std::move(s)); };
    search->SearchTournamentByID("T1", keep, "Next Open tournament grab");
    search->SearchTournamentByID("T2", keep, "h");
    search->SearchTournamentByID("T3", keep, "h");
    const nlohmann::json first = Sent(0);
    EXPECT_EQ(first["query"], "id:T1");
    EXPECT_EQ(first["limit"], 1);
    EXPECT_EQ(first["offset"], 0);
    EXPECT_TRUE(first["options"].empty());
    ReplyData(
        0,
        nlohmann::json{{"total", 2}, {"next", 2}, {"found", 2}, {"results", {Document("T1"), Document("T9")}}}.dump());
    ReplyData(1, R"({"total":0,"next":0,"found":0,"results":[]})");
    Refuse(2);
    ASSERT_EQ(answers.size(), 3u);
    ASSERT_NE(answers[0], nullptr);
    EXPECT_EQ(answers[0]->id, "T1");
    EXPECT_EQ(answers[1], nullptr);
    EXPECT_EQ(answers[2], nullptr);
}

TEST_F(TournamentSearchTest, RepliesAfterTheClientIsGoneAreDropped)
{
    int calls = 0;
    search->SearchTournamentByID(
        "T1", [&calls](std::shared_ptr<STournamentPublicData>) { ++calls; }, "h");
    search.reset();
    ReplyData(0, R"({"results":[]})");
    EXPECT_EQ(calls, 0);
}
