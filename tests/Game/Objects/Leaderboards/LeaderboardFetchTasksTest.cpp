// Last week's results: the boards asked for, the band a rank earns and what the rewards task
// reports when it cannot reach the services.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageLeaderboard.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Objects/Profile/Ladder/LadderSettings.h"
#include "Game/Objects/Profile/Leaderboards/LeaderboardSettings.h"

#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardFetchTasks.h"
#include "Game/Objects/Leaderboards/LeaderboardRanks.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "tests/Framework/NewFramework/Networking/BRAPI/ScriptedHttp.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/ScopedClock.h"

using namespace NLeaderboard;

TEST(LeaderboardRewardBoards, EachTypeOfAWeekHasItsOwnBoardOrNone)
{
    struct SCase
    {
        EType::Enum type;
        const char* week;
        const char* extra;
        const char* board;
    };
    const SCase cases[] = {
        {EType::WORLD, "WeeklyMedallions:2917", "", "WeeklyMedallions:2917"},
        {EType::FRIENDS, "WeeklyMedallions:2917", "", "WeeklyMedallions:2917"},
        {EType::REGION, "WeeklyMedallions:2917", "GB", "WeeklyMedallions:2917:GB"},
        {EType::REGION, "WeeklyMedallions:2917", "", ""},
        {EType::REGION, "WeeklyMedallions:2917", "G/B", ""},
        {EType::REGION, "WeeklyMedallions:2917", "G:B", ""},
        {EType::GUILD_CARD, "WeeklyMedallions:2917", "clan7", "guild:compiled:WeeklyMedallions:2917:Card"},
        {EType::GUILD_OVERALL, "WeeklyMedallions:2917", "clan7", "guild:compiled:WeeklyMedallions:2917"},
        {EType::GUILD_STANDARD, "WeeklyMedallions:2917", "", ""},
        {EType::GUILD_WARCHEST_IAP_SPEND, "WeeklyMedallions:2917", "", ""},
        {EType::WORLD, "WeeklyMedallions", "", ""},
        {EType::WORLD, "WeeklyMedallions:x1", "", ""},
        {EType::WORLD, "WeeklyMedallions:{{EPOCH_WEEK}}", "", ""},
        {EType::WORLD, "Weekly/../Medallions:1", "", ""},
        {EType::LADDER_RATING, "season7", "", "ladder:season7:Rating"},
        {EType::LADDER_RATING, "ladder/../s7", "", ""},
        {EType::LADDER_RATING, "", "", ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(EType::FlagToString(c.type)) + " " + c.week + " " + c.extra);
        EXPECT_EQ(GetRewardBoardID(c.type, c.week, c.extra), c.board);
    }
    EXPECT_EQ(GetRewardWeekNumber("WeeklyMedallions:2917"), 2917);
    EXPECT_EQ(GetRewardWeekNumber("WeeklyMedallions:2917:GB"), -1) << "a region's key is no week id";
    EXPECT_EQ(GetRewardWeekNumber("WeeklyMedallions:"), -1);
    EXPECT_EQ(GetRewardWeekNumber(""), -1);
}

TEST(LeaderboardRewardBoards, OnlyARankedEntryWithAScoreReachesABand)
{
    CWeeklyAwardsDataList list;
    ASSERT_TRUE(list.LoadFromAwardString(R"([{"banding":0},{"banding":49}])"));
    struct SCase
    {
        int64_t score;
        int64_t rank;
        bool hasScore;
        int32_t band;
    };
    for (const SCase& c : {SCase{10, 0, true, 0}, SCase{10, 49, true, 1}, SCase{10, 50, true, -1},
                           SCase{-1, 0, true, -1}, SCase{10, -1, true, -1}, SCase{10, 0, false, -1}})
    {
        SEntry entry;
        entry.score = c.score;
        entry.rank = c.rank;
        entry.hasScore = c.hasScore;
        EXPECT_EQ(CalculateBanding(entry, list), c.band) << c.score << " " << c.rank << " " << c.hasScore;
    }
}

class LeaderboardRewardsTaskTest : public StartedGameTest
{
};

TEST_F(LeaderboardRewardsTaskTest, WithoutAConnectionEveryTypeFailsAndNothingSucceedsOverall)
{
    CStartedGame* started = Start();
    started->ConnectivityChanged(REACH_NOT_REACHABLE);
    CLeaderboardFetchRewardsTask task(started->GetGamePointers(), "WeeklyMedallions:2917");
    task.Start();
    EXPECT_TRUE(task.Update()) << "every result task finishes at its start";
    for (const EType::Enum type : CLeaderboardFetchRewardsTask::kRewardedTypes)
    {
        SCOPED_TRACE(EType::FlagToString(type));
        EXPECT_EQ(task.GetErrorForType(type), EError::NO_CONNECTION);
        EXPECT_FALSE(task.GetSuccessForType(type));
        EXPECT_EQ(task.GetAwardForType(type), nullptr);
    }
    EXPECT_FALSE(task.GetOverallSuccess());
    EXPECT_FALSE(task.HasAnyAward());
    EXPECT_FALSE(task.Eligible(EType::WORLD));
    EXPECT_FALSE(task.GetSuccessForType(10));
    EXPECT_EQ(task.GetErrorForType(10), EError::NONE);
}

TEST_F(LeaderboardRewardsTaskTest, SignedOutTheTypesReportIt)
{
    CStartedGame* started = Start();
    started->ConnectivityChanged(REACH_REACHABLE);
    CLeaderboardFetchRewardsTask task(started->GetGamePointers(), "WeeklyMedallions:2917");
    task.Start();
    EXPECT_TRUE(task.Update());
    EXPECT_EQ(task.GetErrorForType(EType::WORLD), EError::NOT_SIGNED_IN);
    EXPECT_FALSE(task.GetOverallSuccess());
}

namespace
{
BRResponseLeaderboardScore Row(const std::string& user, uint64_t score)
{
    BRResponseLeaderboardScore row;
    row.userID = user;
    row.score = score;
    row.metadata = "name of " + user;
    return row;
}

// Loads bands ending at the ranks into the list.
void LoadBandsEndingAt(CWeeklyAwardsDataList& list, const std::vector<int64_t>& lastRanks)
{
    std::string text = "[";
    for (const int64_t rank : lastRanks)
        text += (text.size() > 1 ? "," : "") + std::string("{\"banding\":") + std::to_string(rank) + "}";
    ASSERT_TRUE(list.LoadFromAwardString(text + "]"));
}
} // namespace

TEST(LeaderboardRewardEligibility, WorldAndLadderScoresMustPassTheirMinimums)
{
    const struct
    {
        const char* what;
        EType::Enum type;
        int64_t score;
        uint64_t boardMinimum;
        bool eligible;
    } cases[] = {
        {"a world score of 0, even with no minimum", EType::WORLD, 0, 0, false},
        {"a world score at the minimum", EType::WORLD, 5, 5, true},
        {"a world score under the minimum", EType::WORLD, 4, 5, false},
        {"a ladder rating exactly the minimum times the multiplier", EType::LADDER_RATING, 10, 1, false},
        {"a ladder rating above it", EType::LADDER_RATING, 11, 1, true},
        {"an unranked ladder entry", EType::LADDER_RATING, -1, 1, false},
        {"a region score never pays through this check", EType::REGION, 500, 1, false},
    };
    NLadder::SSettings::ResetToDefaults(); // minimum 1, multiplier 10
    for (const auto& c : cases)
    {
        NLeaderboard::SSettings::uiLeaderboardMinimumScore = c.boardMinimum;
        SEntry entry("me");
        entry.score = c.score;
        EXPECT_EQ(CLeaderboardFetchRewardsTask::IsEligibleEntry(c.type, entry), c.eligible) << c.what;
    }
    NLeaderboard::SSettings::uiLeaderboardMinimumScore = 1;
}

TEST(LeaderboardTopScores, AFileOf150RowsGives101RankedInScoreOrder)
{
    std::vector<BRResponseLeaderboardScore> rows;
    for (uint64_t i = 0; i < 150; ++i)
        rows.push_back(Row("u" + std::to_string(i), 1000 + i)); // rising: the file is not in order
    SLeaderboardInfo board;
    FillTopScores(board, rows);
    ASSERT_EQ(board.entries.size(), 101u);
    EXPECT_EQ(board.entries.front().userID, "u100") << "the best of the rows that were kept";
    EXPECT_EQ(board.entries.front().displayName, "name of u100");
    for (size_t i = 0; i < board.entries.size(); ++i)
        EXPECT_EQ(board.entries[i].rank, static_cast<int64_t>(i));
    EXPECT_EQ(board.entries.back().userID, "u0");
}

TEST(LeaderboardTopScores, RowsTheFileGotWrongKeepNoScore)
{
    SLeaderboardInfo board;
    FillTopScores(board, {Row("", 900), Row("huge", UINT64_MAX), Row("fine", 5)});
    ASSERT_EQ(board.entries.size(), 3u);
    EXPECT_EQ(board.entries[0].userID, "fine");
    EXPECT_EQ(board.entries[0].score, 5);
    for (size_t i = 1; i < 3; ++i)
    {
        EXPECT_EQ(board.entries[i].score, -1) << board.entries[i].userID;
        EXPECT_FALSE(board.entries[i].hasScore) << board.entries[i].userID;
    }
}

TEST(LeaderboardBanding, ThreeRowsAndFiveBoundariesGiveFiveBandsTheEmptyOnesLast)
{
    CWeeklyAwardsDataList list;
    LoadBandsEndingAt(list, {0, 9, 24, 49, 99});
    SLeaderboardInfo board;
    FillBanding(board, {Row("a", 300), Row("b", 200), Row("c", 100)}, {0, 9, 24, 49, 99}, 1);
    ASSERT_EQ(board.entries.size(), 5u);
    EXPECT_EQ(board.entries[2].rank, 24) << "rows take the boundaries in file order";
    EXPECT_EQ(board.entries[4].rank, 99);
    EXPECT_EQ(board.entries[4].userID, "") << "the rest are new empty rows";

    ProcessBanding(board, &list);
    ASSERT_EQ(board.entries.size(), 5u);
    const char* users[] = {"a", "b", "c", "", ""};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(board.entries[i].banding, static_cast<int64_t>(i));
        EXPECT_EQ(board.entries[i].userID, users[i]);
    }
    EXPECT_EQ(board.entries[3].score, -1);
}

TEST(LeaderboardBanding, RowsOffABoundaryGoAndEachBandLeftOverGetsAnEmptyRow)
{
    CWeeklyAwardsDataList list;
    LoadBandsEndingAt(list, {0, 9, 24});
    SLeaderboardInfo board;
    // The second boundary is no band's last rank.
    FillBanding(board, {Row("a", 300), Row("low", 0), Row("c", 100)}, {0, 7, 24}, 50);
    EXPECT_EQ(board.entries[1].score, 50) << "under the minimum: shown with the minimum";
    EXPECT_FALSE(board.entries[1].hasScore);

    ProcessBanding(board, &list);
    ASSERT_EQ(board.entries.size(), 3u);
    EXPECT_EQ(board.entries[0].userID, "a");
    EXPECT_EQ(board.entries[1].userID, "c");
    EXPECT_EQ(board.entries[1].banding, 1);
    EXPECT_EQ(board.entries[2].userID, "");
    EXPECT_EQ(board.entries[2].banding, 2);
    EXPECT_EQ(board.entries[2].rank, -1);

    SLeaderboardInfo noList;
    FillBanding(noList, {Row("a", 300)}, {0}, 1);
    ProcessBanding(noList, nullptr);
    EXPECT_TRUE(noList.entries.empty()) << "without award bands no row is on a band";
}

namespace
{
// Online, signed in as "me" through a client that keeps every request unanswered, with the game's
// clock in the test's hands: one board's result task over the profile's award text.
class LeaderboardResultTaskTest : public ::testing::Test
{
protected:
    class CReachableApp : public CApp
    {
    public:
        std::string GetGameId() const override { return "kesh5-test"; }
        eREACH_Availability GetGoogleReachable() override { return REACH_REACHABLE; }
    };

    void SetUp() override
    {
        BRManager::ResetForTests();
        SBREndpointSettings endpoints;
        endpoints.apiBase[BRCLUSTER_LIVE] = "https://api.test";
        BREndpoints::SetSettings(endpoints);
        br_set_http_interface(&http);
        BRManager::GetManager()->Initialise(2, 43, "0123456789ABCDEF", BRCLUSTER_LIVE, nullptr, nullptr, nullptr, "osx",
                                            {});
        BRManager::GetManager()->GetSessionModule()->StoreAccessToken(
            BRAccessToken(BRMessageSession{"session-me", 4102444800000ull}));
        BRManager::GetManager()->GetSessionModule()->SetUserDetails(BRResponseUser{"me"});
        IBasePointers base;
        base.m_pApp = &app;
        bag = std::make_unique<CGameSystemPointers>(base);
        bag->Own(bag->m_OwnedEventManager, std::make_unique<CEventManager>()); // the bag owns it
        bag->m_pPlayerProfile = &profile;
    }
    void TearDown() override
    {
        // Whatever is still out fails, so nothing waits past the test.
        for (size_t i = 0; i < http.sent.size(); ++i)
            http.Fail(i, 6, "test over");
        bag->m_pPlayerProfile = nullptr;
        bag.reset();
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        BREndpoints::SetSettings(SBREndpointSettings());
    }

    CManualClock clock{100.0};
    CScopedClock scopedClock{clock};
    CScriptedHttp http;
    CReachableApp app;
    CPlayerProfileV1 profile;
    std::unique_ptr<CGameSystemPointers> bag;
    std::unique_ptr<SWeeklyAwardInfo> award;
    EError::Enum error = EError::NONE;
    SEntry entry;
};
} // namespace

TEST_F(LeaderboardResultTaskTest, AnEmptyAwardArrayFinishesWithNoErrorAndNoAward)
{
    profile.PreviousWeeklyRewards[EType::WORLD] = "[]";
    CFetchLeaderboardResultTask task(bag.get(), "WeeklyMedallions:2917", EType::WORLD, &award, &error, &entry);
    task.Start();
    EXPECT_TRUE(task.Update()) << "no band to earn: nothing to ask";
    EXPECT_EQ(error, EError::NONE);
    EXPECT_EQ(award, nullptr);
    EXPECT_TRUE(http.sent.empty());
}

TEST_F(LeaderboardResultTaskTest, AnUnansweredRankEndsAtTheDeadlineWithNoConnection)
{
    profile.PreviousWeeklyRewards[EType::WORLD] = R"([{"banding":0,"medallions":500}])";
    CFetchLeaderboardResultTask task(bag.get(), "WeeklyMedallions:2917", EType::WORLD, &award, &error, &entry);
    task.Start();
    ASSERT_EQ(http.sent.size(), 1u) << "the player's rank on last week's board is asked for";
    EXPECT_FALSE(task.Update());
    clock.Advance(kFetchTaskDeadlineSeconds - 1.0);
    EXPECT_FALSE(task.Update()) << "still within the deadline";
    EXPECT_EQ(error, EError::NONE);
    clock.Advance(2.0);
    EXPECT_TRUE(task.Update());
    EXPECT_EQ(error, EError::NO_CONNECTION);
    EXPECT_EQ(award, nullptr);

    // The answer that comes after all changes nothing.
    http.Fail(0, 6, "late");
    http.sent.clear();
    EXPECT_EQ(error, EError::NO_CONNECTION);
    EXPECT_EQ(award, nullptr);
}

TEST_F(LeaderboardResultTaskTest, ARankRequestClearedBeforeItsAnswerDeliversNothing)
{
    profile.PreviousWeeklyRewards[EType::WORLD] = R"([{"banding":0,"medallions":500}])";
    CFetchLeaderboardResultTask task(bag.get(), "WeeklyMedallions:2917", EType::WORLD, &award, &error, &entry);
    task.Start();
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(ClearActiveRequests(), 1);
    EXPECT_EQ(ClearActiveRequests(), 0) << "nothing is left to discard";

    // The failure that comes back reaches no callback: the task only ends at its deadline.
    http.Fail(0, 6, "discarded");
    http.sent.clear();
    EXPECT_FALSE(task.Update());
    EXPECT_EQ(error, EError::NONE);
    clock.Advance(kFetchTaskDeadlineSeconds + 1.0);
    EXPECT_TRUE(task.Update());
    EXPECT_EQ(error, EError::NO_CONNECTION);
}
