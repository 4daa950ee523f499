// The tournament browser's search rules: the query a mode, filter and category ask for, the
// filter button's cycle, and the summaries the join list leaves out.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/Objects/Replays/SearchFilter.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentEnums.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSearchRules.h"
#include "Game/Settings/ReplaySettings.h"
#include "Game/Settings/TournamentSession.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using Tournament::BuildSearchFilter;
using Tournament::SSearchContext;
using Tournament::STournamentSearch;
using Tournament::STournamentSearchFilter;

class TournamentSearchRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Tournament::Settings::ResetToDefaults();
        Tournament::Session::LastSearchParameters = STournamentSearch();
        m_bShowOpens = Replays::Settings::bShowOpenTournamentsInLMO;
    }
    void TearDown() override
    {
        Replays::Settings::bShowOpenTournamentsInLMO = m_bShowOpens;
        Tournament::Session::LastSearchParameters = STournamentSearch();
    }
    static STournamentSearch Search(int32_t filter, int32_t category, const std::string& text = std::string())
    {
        STournamentSearch search;
        search.filter = filter;
        search.category = category;
        search.text = text;
        return search;
    }
    static SSearchContext Mode(bool view)
    {
        SSearchContext context;
        context.view = view;
        return context;
    }
    static std::vector<std::string> Sort(const STournamentSearchFilter& filter)
    {
        std::vector<std::string> fields;
        for (const auto& field : filter.sortFields)
            fields.push_back(field.field + (field.descending ? " desc" : " asc"));
        return fields;
    }

private:
    bool m_bShowOpens = true;
};

TEST_F(TournamentSearchRulesTest, JoinModeClubAsksForPublicOpenNotFullClubTournamentsNewestFirst)
{
    SSearchContext context;
    context.view = false;
    context.activeTournamentID = "mine";
    const STournamentSearchFilter filter =
        BuildSearchFilter(Search(Tournament::TSF_Club, Replays::eReplayCategory_Live, "Bob"), context);
    EXPECT_TRUE(filter.clubOnly);
    EXPECT_TRUE(filter.gameMode.empty());
    EXPECT_EQ(filter.startState, 2);
    EXPECT_EQ(filter.completedState, 2);
    EXPECT_FALSE(filter.includePrivate);
    EXPECT_FALSE(filter.includeFull);
    EXPECT_FALSE(filter.includeOpens);
    EXPECT_TRUE(filter.includeEmpty);
    EXPECT_EQ(filter.maxAgeMS, 0u);
    EXPECT_TRUE(filter.playerName.empty()) << "the join field holds a code, never a player name";
    EXPECT_TRUE(filter.excludedIds.empty());
    EXPECT_EQ(Sort(filter), std::vector<std::string>{"createdAt desc"});
    EXPECT_EQ(filter.tournamentVersion, Tournament::Settings::GetTournamentVersion());
}

TEST_F(TournamentSearchRulesTest, EachModeFilterNarrowsTheGameModeOrClub)
{
    const struct
    {
        int32_t filter;
        std::string gameMode;
        bool clubOnly;
    } rows[] = {
        {Tournament::TSF_Any, "", false},
        {Tournament::TSF_Assault, "Assault", false},
        {Tournament::TSF_Defense, "Defense", false},
        {Tournament::TSF_Cards, "CardBattle", false},
        {Tournament::TSF_Club, "", true},
    };
    for (const auto& row : rows)
    {
        const STournamentSearchFilter filter =
            BuildSearchFilter(Search(row.filter, Replays::eReplayCategory_Live), Mode(true));
        EXPECT_EQ(filter.gameMode, row.gameMode) << row.filter;
        EXPECT_EQ(filter.clubOnly, row.clubOnly) << row.filter;
    }
}

TEST_F(TournamentSearchRulesTest, AnUnknownFilterIsReportedAndSetsNothing)
{
    CCaptureLog log;
    const STournamentSearchFilter filter =
        BuildSearchFilter(Search(Tournament::TSF_COUNT, Replays::eReplayCategory_Live), Mode(false));
    EXPECT_TRUE(log.HasLineContaining("Unhandled tournament search filter."));
    EXPECT_TRUE(filter.gameMode.empty());
    EXPECT_FALSE(filter.clubOnly);
}

TEST_F(TournamentSearchRulesTest, ViewModeCategoriesSetSortAgeOpensAndPlayers)
{
    Replays::Settings::bShowOpenTournamentsInLMO = false;
    SSearchContext context;
    context.view = true;
    context.followedIDs = {"f1", "f2"};
    context.userID = "me";
    const struct
    {
        int32_t category;
        std::vector<std::string> sort;
        int32_t completed;
        uint64_t maxAge;
        bool opens;
        std::vector<std::string> players;
    } rows[] = {
        {Replays::eReplayCategory_Live, {"createdAt desc"}, 2, 86400000, false, {}},
        {Replays::eReplayCategory_Trending, {"likes desc", "createdAt desc"}, 0, 86400000, true, {}},
        {Replays::eReplayCategory_Popular, {"likes desc", "createdAt desc"}, 0, 604800000, true, {}},
        {Replays::eReplayCategory_Followed, {"createdAt desc"}, 0, 604800000, true, {"f1", "f2"}},
        {Replays::eReplayCategory_MyReplays, {"createdAt desc"}, 0, 604800000, true, {"me"}},
        {Replays::eReplayCategory_UserSearch, {}, 0, 0, false, {}},
    };
    for (const auto& row : rows)
    {
        const STournamentSearchFilter filter = BuildSearchFilter(Search(Tournament::TSF_Any, row.category), context);
        EXPECT_EQ(filter.startState, 1) << row.category;
        EXPECT_TRUE(filter.includePrivate) << row.category;
        EXPECT_TRUE(filter.includeFull) << row.category;
        EXPECT_FALSE(filter.includeEmpty) << row.category;
        EXPECT_EQ(Sort(filter), row.sort) << row.category;
        EXPECT_EQ(filter.completedState, row.completed) << row.category;
        EXPECT_EQ(filter.maxAgeMS, row.maxAge) << row.category;
        EXPECT_EQ(filter.includeOpens, row.opens) << row.category;
        EXPECT_EQ(filter.playerIds, row.players) << row.category;
    }
}

TEST_F(TournamentSearchRulesTest, ViewModeLiveWithANameLeavesOutThePlayersOwnTournaments)
{
    SSearchContext context;
    context.view = true;
    context.activeTournamentID = "regular";
    context.activeOpenTournamentID = "open";
    const STournamentSearchFilter filter =
        BuildSearchFilter(Search(Tournament::TSF_Any, Replays::eReplayCategory_Live, "Alice"), context);
    EXPECT_EQ(filter.playerName, "Alice");
    EXPECT_EQ(filter.excludedIds, (std::vector<std::string>{"regular", "open"}));
    EXPECT_EQ(filter.maxAgeMS, 86400000u);
    EXPECT_TRUE(filter.includeOpens) << "opens follow the replay setting, on by default";
}

TEST_F(TournamentSearchRulesTest, FollowedWithNobodyFollowedAddsNoPlayerCondition)
{
    const STournamentSearchFilter filter =
        BuildSearchFilter(Search(Tournament::TSF_Any, Replays::eReplayCategory_Followed), Mode(true));
    EXPECT_TRUE(filter.playerIds.empty());
}

TEST_F(TournamentSearchRulesTest, AgesAreReadWhenTheFilterIsBuilt)
{
    Tournament::Settings::uMaxAgePopularMS = 1234;
    const STournamentSearchFilter filter =
        BuildSearchFilter(Search(Tournament::TSF_Any, Replays::eReplayCategory_Popular), Mode(true));
    EXPECT_EQ(filter.maxAgeMS, 1234u);
}

TEST_F(TournamentSearchRulesTest, EveryBuiltFilterIsRememberedInEitherMode)
{
    for (bool view : {false, true})
    {
        Tournament::Session::LastSearchParameters = STournamentSearch();
        BuildSearchFilter(Search(Tournament::TSF_Defense, Replays::eReplayCategory_Popular, "x"), Mode(view));
        EXPECT_EQ(Tournament::Session::LastSearchParameters.filter, Tournament::TSF_Defense) << view;
        EXPECT_EQ(Tournament::Session::LastSearchParameters.category, Replays::eReplayCategory_Popular) << view;
        EXPECT_EQ(Tournament::Session::LastSearchParameters.text, "x") << view;
    }
}

TEST_F(TournamentSearchRulesTest, SixPressesOfTheFilterButtonCycleBackToAny)
{
    std::vector<int32_t> seen;
    int32_t filter = Tournament::TSF_Any;
    for (int press = 0; press < 6; ++press)
    {
        filter = Tournament::NextSearchFilter(filter);
        seen.push_back(filter);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{2, 3, 4, 5, 1, 2}));
    EXPECT_EQ(Tournament::NextSearchFilter(Tournament::TSF_NULL), Tournament::TSF_Any);
}

TEST_F(TournamentSearchRulesTest, JoinListDropsStartedAndFullSummariesKeepingOrder)
{
    auto summary = [](const std::string& id, uint64_t startAt, int32_t players, int32_t max)
    {
        auto data = std::make_shared<Tournament::STournamentPublicData>(id);
        data->startAt = startAt;
        data->playerCount = players;
        data->maxPlayerCount = max;
        return data;
    };
    Tournament::tSummaries results = {summary("a", 2000, 1, 8),
                                      summary("unset", 0, 1, 8),
                                      summary("b", 5000, 8, 8),
                                      summary("now", 1000, 1, 8),
                                      nullptr,
                                      summary("c", 9000, 3, 4)};
    Tournament::RemoveStartedItems(results, 1000);
    std::vector<std::string> ids;
    for (const auto& data : results)
        ids.push_back(data->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c"}));
    Tournament::RemoveFullItems(results);
    ids.clear();
    for (const auto& data : results)
        ids.push_back(data->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "c"}));
}
} // namespace
