// test-labels: threads
// Scores on their way to the online boards: which boards a room's result goes to, the keys of the
// region and clan boards, the clan boards' keys, and a failed submission sent again, against the
// services double, until it arrives or has failed too often.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Game/Factories/RoomDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/Leaderboards/ScoreSubmission.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/BankPurseDouble.h"

namespace
{
namespace EType = NLeaderboard::EType;

// A player profile reached through a bag, as the game passes it.
struct SPlayerBag
{
    SPlayerBag() { bag.m_pPlayerProfile = &profile; }
    ~SPlayerBag()
    {
        bag.Nullify();
        bag.m_pPlayerProfile = nullptr;
    }
    CPlayerProfileV1 profile;
    CGameSystemPointers bag{IBasePointers()};
};

// Board ids hold colons, which a query keeps only escaped.
std::string EncodeColons(const std::string& id)
{
    std::string encoded;
    for (const char c : id)
        encoded += c == ':' ? std::string("%3A") : std::string(1, c);
    return encoded;
}

std::vector<EType::Enum> BoardsOf(const NLeaderboard::SScoreSubmission& submission)
{
    std::vector<EType::Enum> types;
    for (const NLeaderboard::SLeaderboardInfo& board : submission.vLeaderboards)
        types.push_back(board.eType);
    return types;
}

TEST(ScoreSubmission, ARoomsResultGoesToTheWorldAndRegionBoardsAndToTheClanBoardsAgainstAnotherClan)
{
    const struct
    {
        const char* name;
        const char* clan;
        const char* opponentClan;
        const char* roomType;
        int gameMode;
        std::vector<EType::Enum> boards;
    } rows[] = {
        {"no clan", "", "their-clan", "", 2, {EType::WORLD, EType::REGION}},
        {"against the own clan", "my-clan", "my-clan", "", 2, {EType::WORLD, EType::REGION}},
        {"a standard room",
         "my-clan",
         "their-clan",
         "",
         2,
         {EType::WORLD, EType::REGION, EType::GUILD_OVERALL, EType::GUILD_STANDARD}},
        {"an opponent without a clan",
         "my-clan",
         "",
         "",
         0,
         {EType::WORLD, EType::REGION, EType::GUILD_OVERALL, EType::GUILD_STANDARD}},
        {"a card room",
         "my-clan",
         "their-clan",
         "",
         3,
         {EType::WORLD, EType::REGION, EType::GUILD_OVERALL, EType::GUILD_CARD}},
        {"a club room",
         "my-clan",
         "their-clan",
         "Club",
         3,
         {EType::WORLD, EType::REGION, EType::GUILD_OVERALL, EType::GUILD_CLUB}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        SPlayerBag player;
        if (*row.clan != '\0')
            player.profile.JoinGuild(row.clan, "Clan", false);
        RoomInfo room;
        room.name = "Arena_Bronze";
        room.gameMode = row.gameMode;
        if (*row.roomType != '\0')
            room.roomTypes.insert(row.roomType);
        NLeaderboard::PendingSubmissions().clear();
        NLeaderboard::SubmitScore(&player.bag, room, 45, NLeaderboard::INCREMENT, row.opponentClan);
        ASSERT_EQ(NLeaderboard::PendingSubmissions().size(), 1u);
        EXPECT_EQ(BoardsOf(NLeaderboard::PendingSubmissions().front()), row.boards);
    }
    NLeaderboard::PendingSubmissions().clear();
}

TEST(ScoreSubmission, RegionAndClanBoardsAreKeyedByTheCountryAndTheClanAndSkippedWithout)
{
    const struct
    {
        EType::Enum type;
        const char* extra;
        const char* key;
    } rows[] = {
        {EType::WORLD, "", "WeeklyMedallions:{{EPOCH_WEEK}}"},
        {EType::REGION, "GB", "WeeklyMedallions:{{EPOCH_WEEK}}:GB"},
        {EType::REGION, "", ""},
        {EType::GUILD_OVERALL, "c7", "guild:agg:raw:WeeklyMedallions:{{EPOCH_WEEK}}:c7"},
        {EType::GUILD_STANDARD, "c7", "guild:agg:raw:WeeklyMedallions:{{EPOCH_WEEK}}:Standard:c7"},
        {EType::GUILD_CARD, "c7", "guild:agg:raw:WeeklyMedallions:{{EPOCH_WEEK}}:Card:c7"},
        {EType::GUILD_CLUB, "c7", "guild:agg:raw:WeeklyMedallions:{{EPOCH_WEEK}}:Club:c7"},
        {EType::GUILD_WARCHEST_IAP_SPEND, "c7", "guild:agg:raw:WeeklyMedallions:{{EPOCH_WEEK}}:WarChest:Spend:c7"},
        {EType::GUILD_OVERALL, "", ""},
        {EType::FRIENDS, "c7", ""},
    };
    for (const auto& row : rows)
    {
        const NLeaderboard::SLeaderboardInfo board(row.type, NLeaderboard::CURRENT, "", "", false);
        EXPECT_EQ(NLeaderboard::GetLookupID(board, "", row.extra), row.key)
            << EType::FlagToString(row.type) << " with \"" << row.extra << "\"";
    }
}

TEST(ScoreSubmission, ClanBoardsCountKeysOfAtLeastOne)
{
    NGuild::SSettings::ResetToDefaults();
    const struct
    {
        EType::Enum type;
        uint64_t perKey;
        uint32_t score;
        uint32_t board;
    } rows[] = {
        {EType::GUILD_OVERALL, 100, 250, 2}, {EType::GUILD_STANDARD, 100, 40, 1}, {EType::GUILD_CLUB, 100, 0, 1},
        {EType::GUILD_CARD, 0, 7, 7},        {EType::WORLD, 100, 250, 250},       {EType::REGION, 100, 40, 40},
    };
    for (const auto& row : rows)
    {
        NGuild::SSettings::uiMedallionsPerKey = row.perKey;
        EXPECT_EQ(NLeaderboard::GetBoardScore(row.type, row.score), row.board)
            << EType::FlagToString(row.type) << " " << row.score << " at " << row.perKey << " a key";
    }
    NGuild::SSettings::ResetToDefaults();
}

class ScoreSubmissionDoubleTest : public PurseDouble::CBankPurseDouble
{
protected:
    void SetUp() override
    {
        PurseDouble::CBankPurseDouble::SetUp();
        NGuild::SSettings::ResetToDefaults();
        player = MakePlayer("Scorer", 1); // an account the bank knows
        BRManager::GetManager()->GetSessionModule()->StoreAccessToken(
            BRAccessToken(BRMessageSession{player.session, 4102444800000ull}));
        me.profile.LeaderboardCountryCode = "GB";
        me.profile.JoinGuild("clan-9", "Nine", false);
    }
    void TearDown() override
    {
        NLeaderboard::PendingSubmissions().clear();
        PurseDouble::CBankPurseDouble::TearDown();
    }
    // The account's score on a board of this week, or -1.
    int64_t Score(const std::string& suffix)
    {
        // The week is the double's; a run across the week's turn looks at both.
        const int64_t week = static_cast<int64_t>(std::time(nullptr)) / (7 * 24 * 3600);
        for (int64_t at : {week, week - 1, week + 1})
        {
            httplib::Client client("127.0.0.1", services.HttpPort());
            const std::string id = "WeeklyMedallions:" + std::to_string(at) + suffix;
            auto result = client.Get("/_double/leaderboard/board?leaderboardID=" + EncodeColons(id));
            if (!result || result->status != 200)
                continue;
            const nlohmann::json board = nlohmann::json::parse(result->body, nullptr, false);
            if (board.is_object() && board.contains(player.brapiID))
                return board[player.brapiID].get<int64_t>();
        }
        return -1;
    }
    void Fail(int requests)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result =
            client.Post("/_double/faults", nlohmann::json{{"httpStatus", 503}, {"httpStatusCount", requests}}.dump(),
                        "application/json");
        ASSERT_TRUE(result && result->status == 200);
    }
    void SubmitWin()
    {
        RoomInfo room;
        room.name = "Arena_Bronze";
        NLeaderboard::PendingSubmissions().clear();
        NLeaderboard::SubmitScore(&me.bag, room, 250, NLeaderboard::INCREMENT, "their-clan");
    }

    SPlayerBag me;
    PurseDouble::SPursePlayer player;
};

TEST_F(ScoreSubmissionDoubleTest, ARoomsResultArrivesOnTheWorldRegionAndClanBoards)
{
    SubmitWin();
    EXPECT_EQ(NLeaderboard::SendPendingSubmissions(&me.bag), 1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Score(""), 250);
    EXPECT_EQ(Score(":GB"), 250);
    // The clan boards live under their own keys; the double stores them as sent, with the week.
    httplib::Client client("127.0.0.1", services.HttpPort());
    const int64_t week = static_cast<int64_t>(std::time(nullptr)) / (7 * 24 * 3600);
    bool found = false;
    for (int64_t at : {week, week - 1, week + 1})
    {
        const std::string id = "guild:agg:raw:WeeklyMedallions:" + std::to_string(at) + ":Standard:clan-9";
        auto result = client.Get("/_double/leaderboard/board?leaderboardID=" + EncodeColons(id));
        const nlohmann::json board = result ? nlohmann::json::parse(result->body, nullptr, false) : nlohmann::json();
        if (board.is_object() && board.contains(player.brapiID))
        {
            EXPECT_EQ(board[player.brapiID], 2) << "250 medallions at 100 a key";
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(ScoreSubmissionDoubleTest, AFailedSubmissionIsSentAgainByTheRetryAndArrivesOnce)
{
    SubmitWin();
    Fail(1);
    EXPECT_EQ(NLeaderboard::SendPendingSubmissions(&me.bag), 1);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(NLeaderboard::PendingSubmissions().size(), 1u) << "the failed submission waits";
    EXPECT_EQ(NLeaderboard::PendingSubmissions().front().iNumFailures, 1);
    EXPECT_EQ(Score(""), -1);

    NLeaderboard::SScoreSubmission retried;
    ASSERT_TRUE(NLeaderboard::RetryScoreSubmission(&me.bag, retried));
    EXPECT_EQ(retried.iScoreToSubmit, 250);
    EXPECT_FALSE(NLeaderboard::RetryScoreSubmission(&me.bag, retried)) << "one at a time";
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(NLeaderboard::PendingSubmissions().empty());
    EXPECT_FALSE(NLeaderboard::RetryScoreSubmission(&me.bag, retried)) << "nothing waits";
    EXPECT_EQ(Score(""), 250);
    EXPECT_EQ(Score(":GB"), 250);
}

TEST_F(ScoreSubmissionDoubleTest, ASubmissionThatKeepsFailingIsDroppedAtTheLimit)
{
    SubmitWin();
    Fail(1000);
    EXPECT_EQ(NLeaderboard::SendPendingSubmissions(&me.bag), 1);
    ASSERT_TRUE(Settle());
    NLeaderboard::SScoreSubmission retried;
    int retries = 0;
    while (NLeaderboard::RetryScoreSubmission(&me.bag, retried) && retries < 100)
    {
        ++retries;
        ASSERT_TRUE(Settle());
    }
    EXPECT_EQ(retries, NLeaderboard::kMaxSubmissionFailures - 1);
    EXPECT_TRUE(NLeaderboard::PendingSubmissions().empty());
    Fail(0);
    EXPECT_EQ(Score(""), -1);
}
} // namespace
