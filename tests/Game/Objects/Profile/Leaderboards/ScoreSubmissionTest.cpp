// test-labels: threads
// Scores on their way to the online boards: which boards a room's result goes to, the request's
// keys, scores and fields, the clan boards' keys, why a submission fails at once, and a failed
// submission sent again, against the services double, until it arrives or has failed too often.
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Objects/Profile/Leaderboards/LeaderboardSettings.h"
#include "Game/Objects/Profile/Leaderboards/ScoreSubmission.h"
#include "Game/Objects/Leaderboards/LeaderboardInfo.h"
#include "Game/Objects/Leaderboards/LeaderboardRanks.h"
#include "Game/Objects/Leaderboards/LeaderboardUpdate.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUtility.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/BankPurseDouble.h"
#include "tests/Support/EventRecorder.h"
#include "tests/Support/ScopedClock.h"
#include "tests/Support/ScopedSignIn.h"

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
    for (const NLeaderboard::SLeaderboardInfo& board : submission.boards)
        types.push_back(board.type);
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
        NLeaderboard::ResetSubmissions();
        // The weekly record is not known yet, so the submission waits with its boards.
        NLeaderboard::SubmitScore(&player.bag, room, 45, NLeaderboard::INCREMENT, row.opponentClan);
        ASSERT_EQ(NLeaderboard::FailedSubmissions().size(), 1u);
        EXPECT_EQ(BoardsOf(NLeaderboard::FailedSubmissions().begin()->second), row.boards);
    }
    NLeaderboard::ResetSubmissions();
}

TEST(ScoreSubmission, TheRequestCarriesKeysScoresNameAndTwoWeeksOfLifeForTheSessionsOwnPlayer)
{
    NGuild::SSettings::ResetToDefaults();
    NLeaderboard::SSettings::ResetToDefaults();
    const struct
    {
        const char* name;
        const char* country;
        const char* clan;
        uint32_t score;
        std::vector<std::pair<std::string, uint64_t>> sent;
    } rows[] = {
        {"country and clan",
         "GB",
         "c7",
         250,
         {{"WeeklyMedallions:{{EPOCH_WEEK}}", 250},
          {"WeeklyMedallions:{{EPOCH_WEEK}}:GB", 250},
          {"guild:agg:raw:WeeklyMedallions:{{EPOCH_WEEK}}:c7", 2},
          {"guild:agg:raw:WeeklyMedallions:{{EPOCH_WEEK}}:Standard:c7", 2},
          {"guild:agg:raw:WeeklyMedallions:{{EPOCH_WEEK}}:WarChest:Spend:c7", 250}}},
        {"99 medallions are one key",
         "GB",
         "c7",
         99,
         {{"WeeklyMedallions:{{EPOCH_WEEK}}", 99},
          {"WeeklyMedallions:{{EPOCH_WEEK}}:GB", 99},
          {"guild:agg:raw:WeeklyMedallions:{{EPOCH_WEEK}}:c7", 1},
          {"guild:agg:raw:WeeklyMedallions:{{EPOCH_WEEK}}:Standard:c7", 1},
          {"guild:agg:raw:WeeklyMedallions:{{EPOCH_WEEK}}:WarChest:Spend:c7", 99}}},
        {"no medallions are no key",
         "GB",
         "c7",
         0,
         {{"WeeklyMedallions:{{EPOCH_WEEK}}", 0},
          {"WeeklyMedallions:{{EPOCH_WEEK}}:GB", 0},
          {"guild:agg:raw:WeeklyMedallions:{{EPOCH_WEEK}}:WarChest:Spend:c7", 0}}},
        {"no country, no clan", "", "", 250, {{"WeeklyMedallions:{{EPOCH_WEEK}}", 250}}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        SPlayerBag player;
        player.profile.LeaderboardCountryCode = row.country;
        if (*row.clan != '\0')
            player.profile.JoinGuild(row.clan, "Clan", false);
        NLeaderboard::SScoreSubmission submission;
        submission.score = row.score;
        submission.boardID = NLeaderboard::SSettings::sTemplateID;
        for (const EType::Enum type : {EType::FRIENDS, EType::WORLD, EType::REGION, EType::GUILD_OVERALL,
                                       EType::GUILD_STANDARD, EType::GUILD_WARCHEST_IAP_SPEND})
            submission.boards.emplace_back(type, NLeaderboard::CURRENT, "", "", false);
        const BRMessageLeaderboardSetMulti message = NLeaderboard::BuildSubmissionRequest(&player.bag, submission);
        std::vector<std::pair<std::string, uint64_t>> sent;
        for (const BRMessageLeaderboardSetMultiScore& score : message.scores)
        {
            sent.emplace_back(score.leaderboardID, score.score);
            EXPECT_EQ(score.setModifier, "INCREMENT");
            EXPECT_EQ(score.metadata, player.profile.GetName());
            EXPECT_EQ(score.expiresIn, 1209600000u);
            EXPECT_EQ(score.userID, "") << "the service takes the session's own player";
        }
        EXPECT_EQ(sent, row.sent);
    }
}

TEST(ScoreSubmission, ClanBoardsCountKeysOfAtLeastOneForAnyMedallions)
{
    NGuild::SSettings::ResetToDefaults();
    const struct
    {
        EType::Enum type;
        uint64_t perKey;
        uint32_t score;
        uint32_t board;
    } rows[] = {
        {EType::GUILD_OVERALL, 100, 250, 2},
        {EType::GUILD_STANDARD, 100, 40, 1},
        {EType::GUILD_CLUB, 100, 0, 0},
        {EType::GUILD_CARD, 0, 250, 2},
        {EType::WORLD, 100, 250, 250},
        {EType::REGION, 100, 40, 40},
        {EType::GUILD_WARCHEST_IAP_SPEND, 100, 40, 40},
    };
    for (const auto& row : rows)
    {
        NGuild::SSettings::uiMedallionsPerKey = row.perKey;
        EXPECT_EQ(NLeaderboard::GetBoardScore(row.type, row.score), row.board)
            << EType::FlagToString(row.type) << " " << row.score << " at " << row.perKey << " a key";
    }
    NGuild::SSettings::ResetToDefaults();
}

TEST(ScoreSubmission, RetriesBackOffFromASecondToAMinute)
{
    const struct
    {
        int32_t failures;
        double delay;
    } rows[] = {{0, 0.0}, {1, 1.0}, {2, 2.0}, {4, 8.0}, {7, 60.0}, {100, 60.0}};
    for (const auto& row : rows)
        EXPECT_DOUBLE_EQ(NLeaderboard::GetRetryDelaySeconds(row.failures), row.delay) << row.failures;
}

// An application whose network is reachable or not, as a test says.
class CScoreReachableApp : public CApp
{
public:
    std::string GetGameId() const override { return "kesh5-test"; }
    eREACH_Availability GetGoogleReachable() override { return reachable ? REACH_REACHABLE : REACH_NOT_REACHABLE; }
    bool reachable = true;
};

// Every submission outcome announced.
struct SOutcomes : public CObserver<NLeaderboard::CLeaderboardScoreSubmittedEvent>
{
    void HandleEvent(NLeaderboard::CLeaderboardScoreSubmittedEvent* event) override
    {
        seen.push_back({event->m_bSuccess, event->m_iError, event->m_sMessage});
    }
    struct SOutcome
    {
        bool success;
        int error;
        std::string text;
        bool operator==(const SOutcome&) const = default;
        friend void PrintTo(const SOutcome& outcome, std::ostream* out)
        {
            *out << "{" << outcome.success << ", " << outcome.error << ", \"" << outcome.text << "\"}";
        }
    };
    std::vector<SOutcome> seen;
};

class ScoreSubmissionDoubleTest : public PurseDouble::CBankPurseDouble
{
protected:
    void SetUp() override
    {
        PurseDouble::CBankPurseDouble::SetUp();
        NGuild::SSettings::ResetToDefaults();
        NLeaderboard::SSettings::ResetToDefaults();
        NLeaderboard::SSettings::bSettingsInitialised = true;
        NLeaderboard::ResetSubmissions();
        player = MakePlayer("Scorer", 1); // an account the bank knows
        signIn.emplace(player.session);
        me.profile.LeaderboardCountryCode = "GB";
        me.profile.JoinGuild("clan-9", "Nine", false);
        me.bag.m_pApp = &app;
        me.bag.m_pEventManager = &events;
        outcomes.Subscribe(&events);
        // A week the client knows, in the template's own form, ends far ahead.
        const int64_t now = static_cast<int64_t>(std::time(nullptr)) * 1000;
        BRManager::GetManager()->StoreServerTime(now);
        NLeaderboard::CCurrentLeaderboardIDEvent record(true, 0, "", "WeeklyMedallions:" + std::to_string(Week()));
        record.m_uUpdatedAtMS = static_cast<uint64_t>(BRManager::GetTimeMS());
        record.m_uRemainingMS = 3600000;
        me.profile.CurrentLeaderboard = record;
    }
    void TearDown() override
    {
        signIn.reset();
        outcomes.Subscribe(nullptr);
        me.bag.m_pEventManager = nullptr;
        me.bag.m_pApp = nullptr;
        NLeaderboard::ResetSubmissions();
        NLeaderboard::SSettings::ResetToDefaults();
        PurseDouble::CBankPurseDouble::TearDown();
    }
    static int64_t Week() { return static_cast<int64_t>(std::time(nullptr)) / (7 * 24 * 3600); }
    // The account's score on a board of this week, or -1.
    int64_t Score(const std::string& suffix)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        const std::string id = "WeeklyMedallions:" + std::to_string(Week()) + suffix;
        auto result = client.Get("/_double/leaderboard/board?leaderboardID=" + EncodeColons(id));
        if (!result || result->status != 200)
            return -1;
        const nlohmann::json board = nlohmann::json::parse(result->body, nullptr, false);
        return board.is_object() && board.contains(player.brapiID) ? board[player.brapiID].get<int64_t>() : -1;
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
        NLeaderboard::SubmitScore(&me.bag, room, 250, NLeaderboard::INCREMENT, "their-clan");
    }
    // Past the longest back-off.
    void WaitOut() { clock.Advance(61.0); }

    // The double checks each request's nonce against its own clock: the calendar runs from now.
    CManualClock clock{1000.0, std::time(nullptr)};
    CScopedClock scopedClock{clock};
    CScoreReachableApp app;
    CEventManager events;
    SOutcomes outcomes;
    SPlayerBag me;
    PurseDouble::SPursePlayer player;
    // The player signed in: cleared in TearDown, before the services session goes.
    std::optional<CScopedSignIn> signIn;
};

TEST_F(ScoreSubmissionDoubleTest, ARoomsResultArrivesOnTheWorldRegionAndClanBoardsOfItsWeek)
{
    // The double takes a clan board's entry only from a full member: the player makes the clan.
    auto [made, guild] =
        Post("/guild/create", {{"name", "Nine"}, {"status", "OPEN"}, {"tagline", "t"}, {"maximumMembers", 20}},
             player.session);
    ASSERT_EQ(made, 200) << guild.dump();
    const std::string clan = guild["guild"]["guildID"].get<std::string>();
    me.profile.JoinGuild(clan, "Nine", false);
    SubmitWin();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(outcomes.seen, (std::vector<SOutcomes::SOutcome>{{true, 0, "ERROR NOT AVAILABLE"}}));
    EXPECT_TRUE(NLeaderboard::FailedSubmissions().empty());
    EXPECT_EQ(Score(""), 250);
    EXPECT_EQ(Score(":GB"), 250);
    httplib::Client client("127.0.0.1", services.HttpPort());
    const std::string id = "guild:agg:raw:WeeklyMedallions:" + std::to_string(Week()) + ":Standard:" + clan;
    auto result = client.Get("/_double/leaderboard/board?leaderboardID=" + EncodeColons(id));
    const nlohmann::json board = result ? nlohmann::json::parse(result->body, nullptr, false) : nlohmann::json();
    ASSERT_TRUE(board.is_object() && board.contains(player.brapiID)) << id;
    EXPECT_EQ(board[player.brapiID], 2) << "250 medallions at 100 a key";
    EXPECT_EQ(me.profile.MedallionWinsWeekly, 250u) << "the weekly total follows the world board";
}

TEST_F(ScoreSubmissionDoubleTest, OfflineItWaitsAndWithoutAnAccountItIsDropped)
{
    app.reachable = false;
    SubmitWin();
    EXPECT_EQ(NLeaderboard::FailedSubmissions().size(), 1u);

    BRManager::GetManager()->GetSessionModule()->Close(false);
    SubmitWin();
    EXPECT_EQ(NLeaderboard::FailedSubmissions().size(), 1u) << "a score nobody is signed in for is dropped";
    EXPECT_EQ(outcomes.seen, (std::vector<SOutcomes::SOutcome>{{false, 1, "OFFLINE"}, {false, 2, "NO_ZELK"}}));
}

TEST_F(ScoreSubmissionDoubleTest, AFailedSubmissionIsSentAgainAfterItsBackOffAndArrivesOnce)
{
    Fail(1);
    SubmitWin();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(NLeaderboard::FailedSubmissions().size(), 1u) << "the failed submission waits";
    EXPECT_EQ(NLeaderboard::FailedSubmissions().begin()->second.numFailures, 1);
    ASSERT_EQ(outcomes.seen.size(), 1u);
    EXPECT_EQ(outcomes.seen[0].error, 4);
    EXPECT_EQ(outcomes.seen[0].text.rfind("Code: ", 0), 0u);
    EXPECT_EQ(Score(""), -1);

    NLeaderboard::SScoreSubmission retried;
    EXPECT_FALSE(NLeaderboard::RetryScoreSubmission(&me.bag, retried)) << "its back-off is not over";
    clock.Advance(1.0);
    ASSERT_TRUE(NLeaderboard::RetryScoreSubmission(&me.bag, retried));
    EXPECT_EQ(retried.score, 250u);
    EXPECT_EQ(retried.boardID, "WeeklyMedallions:" + std::to_string(Week())) << "its week was fixed when made";
    EXPECT_FALSE(NLeaderboard::RetryScoreSubmission(&me.bag, retried)) << "one at a time";
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(NLeaderboard::FailedSubmissions().empty());
    EXPECT_FALSE(NLeaderboard::RetryScoreSubmission(&me.bag, retried)) << "nothing waits";
    EXPECT_EQ(Score(""), 250);
    EXPECT_EQ(Score(":GB"), 250);
}

TEST_F(ScoreSubmissionDoubleTest, AnErrorReplyReportsTheBoardsCodesScoreAndErrorText)
{
    CProfileAnalytics analytics;
    Fail(1);
    SubmitWin();
    ASSERT_TRUE(Settle());
    const std::vector<CProfileAnalytics::SEvent> failed = analytics.Named("leaderboardSubmissionFailed");
    ASSERT_EQ(failed.size(), 1u);
    const std::string week = "WeeklyMedallions:" + std::to_string(Week());
    // World, region, the clans' overall and standard boards, by the keys the request carried:
    // each key and each extra id ends in ";".
    EXPECT_EQ(failed[0].pairs.at("leaderboards"),
              week + ";" + week + ":GB;guild:agg:raw:" + week + ":clan-9;guild:agg:raw:" + week + ":Standard:clan-9;");
    EXPECT_EQ(failed[0].pairs.at("specificCodes"), ";GB;clan-9;clan-9;");
    EXPECT_EQ(failed[0].pairs.at("score"), "250");
    EXPECT_EQ(failed[0].pairs.at("error").rfind("Code: ", 0), 0u);
    EXPECT_NE(failed[0].pairs.at("error").find("\nType: "), std::string::npos);
    EXPECT_NE(failed[0].pairs.at("error").find("\nReason: "), std::string::npos);
    EXPECT_NE(failed[0].pairs.at("error").find("\nFix: "), std::string::npos);
}

TEST_F(ScoreSubmissionDoubleTest, ASubmissionThatKeepsFailingIsDroppedAtTheLimit)
{
    Fail(1000);
    SubmitWin();
    ASSERT_TRUE(Settle());
    NLeaderboard::SScoreSubmission retried;
    int retries = 0;
    while (retries < 100)
    {
        WaitOut();
        if (!NLeaderboard::RetryScoreSubmission(&me.bag, retried))
            break;
        ++retries;
        ASSERT_TRUE(Settle());
    }
    EXPECT_EQ(retries, NLeaderboard::kMaxSubmissionFailures - 1);
    EXPECT_TRUE(NLeaderboard::FailedSubmissions().empty());
    Fail(0);
    EXPECT_EQ(Score(""), -1);
}

TEST_F(ScoreSubmissionDoubleTest, ARequestWhoseAnswerNeverComesStopsBlockingRetriesAtItsDeadline)
{
    app.reachable = false;
    SubmitWin(); // waits
    app.reachable = true;
    // A request that was sent but whose answer was discarded.
    NLeaderboard::SScoreSubmission lost;
    lost.index = 99;
    lost.score = 7;
    lost.boards.emplace_back(EType::WORLD, NLeaderboard::CURRENT, "", "", false);
    lost.boardID = "WeeklyMedallions:{{EPOCH_WEEK}}";
    lost.sentAtSeconds = clock.GetMonotonicSeconds();
    lost.attempt = 1;
    NLeaderboard::InProgressSubmissions()[lost.index] = lost;

    NLeaderboard::SScoreSubmission retried;
    EXPECT_FALSE(NLeaderboard::RetryScoreSubmission(&me.bag, retried)) << "a request is out";
    clock.Advance(NLeaderboard::kSubmissionRequestDeadlineSeconds + 1.0);
    ASSERT_TRUE(NLeaderboard::RetryScoreSubmission(&me.bag, retried));
    EXPECT_EQ(retried.score, 250u) << "the oldest goes first";
    EXPECT_EQ(NLeaderboard::FailedSubmissions().count(99), 1u) << "the lost one waits for its own retry";
    // Its late answer changes nothing.
    NLeaderboard::ScoreSubmittedCallback(&me.bag, lost, nullptr, BRResponseLeaderboardSetMulti());
    EXPECT_EQ(NLeaderboard::FailedSubmissions().count(99), 1u);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Score(""), 250);
}
TEST_F(ScoreSubmissionDoubleTest, AFriendsBoardAmongRankRequestsSendsOneErrorAndNoRequest)
{
    CEventRecorder<NLeaderboard::CRanksReceivedEvent, int> answers{[](const NLeaderboard::CRanksReceivedEvent& event)
                                                                   { return event.m_iError; }};
    answers.Subscribe(&events);
    const std::vector<NLeaderboard::SLeaderboardInfo> boards = {
        {EType::WORLD, NLeaderboard::CURRENT, "", "", false},
        {EType::FRIENDS, NLeaderboard::CURRENT, "", "", false},
    };
    NLeaderboard::GetRanks(&me.bag, boards);
    EXPECT_EQ(answers.seen, (std::vector<int>{3}));
    EXPECT_EQ(BRManager::GetManager()->GetModules()->Leaderboard()->GetActiveRequestCount(), 0u);
    answers.Subscribe(nullptr);
}
} // namespace

namespace
{
// Every ranks answer, by board key.
struct SRanks : public CObserver<NLeaderboard::CRanksReceivedEvent>
{
    void HandleEvent(NLeaderboard::CRanksReceivedEvent* event) override
    {
        success = event->m_bSuccess;
        boards = event->boards;
        ++seen;
    }
    bool success = false;
    int seen = 0;
    std::map<std::string, NLeaderboard::SLeaderboardInfo> boards;
};
} // namespace

TEST_F(ScoreSubmissionDoubleTest, ANewWeekAsksTheCountryAndTheRegionBoardTakesAndRanksTheScore)
{
    // Last week's board is what the profile knows; the double plays from nowhere it names.
    me.profile.LeaderboardCountryCode.clear();
    NLeaderboard::CCurrentLeaderboardIDEvent lastWeek(true, 0, "", "WeeklyMedallions:" + std::to_string(Week() - 1));
    lastWeek.m_uUpdatedAtMS = static_cast<uint64_t>(BRManager::GetTimeMS());
    lastWeek.m_uRemainingMS = 3600000;
    me.profile.CurrentLeaderboard = lastWeek;
    NLeaderboard::UpdateCurrentID(&me.bag);
    ASSERT_TRUE(Settle());
    BRModules* modules = BRManager::GetManager()->GetModules();
    ASSERT_TRUE(StepUntil([this] { http->Process(); },
                          [modules] { return modules->Utilities()->GetActiveRequestCount() == 0; }));
    EXPECT_EQ(NLeaderboard::GetLeaderboardInfo(&me.bag).GetBoardID(), "WeeklyMedallions:" + std::to_string(Week()));
    EXPECT_EQ(me.profile.LeaderboardCountryCode, "ZZ") << "the double's unknown country";
    EXPECT_TRUE(me.profile.PublicStatsChanged);

    SubmitWin();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Score(":ZZ"), 250) << "the region board of the fetched country";

    SRanks ranks;
    ranks.Subscribe(&events);
    NLeaderboard::SLeaderboardInfo region(EType::REGION, NLeaderboard::CURRENT, "", "ZZ", false);
    region.AddEntryLookup(player.brapiID);
    NLeaderboard::GetRanks(&me.bag, region);
    ASSERT_TRUE(StepUntil([this] { http->Process(); }, [&ranks] { return ranks.seen > 0; }));
    ranks.Subscribe(nullptr);
    EXPECT_TRUE(ranks.success);
    const std::string key = NLeaderboard::GetLookupID(&me.bag, region);
    EXPECT_EQ(key.substr(key.size() - 3), ":ZZ");
    ASSERT_EQ(ranks.boards.count(key), 1u) << key;
    ASSERT_EQ(ranks.boards[key].entries.size(), 1u);
    EXPECT_EQ(ranks.boards[key].entries[0].rank, 0);
    EXPECT_EQ(ranks.boards[key].entries[0].score, 250);

    // The same week again asks no country: a country set since stays.
    me.profile.LeaderboardCountryCode = "GB";
    NLeaderboard::UpdateCurrentID(&me.bag);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(modules->Utilities()->GetActiveRequestCount(), 0);
    EXPECT_EQ(me.profile.LeaderboardCountryCode, "GB");
}

TEST_F(ScoreSubmissionDoubleTest, TheWeeklyBoardIsNotAskedForBeforeTheLeaderboardSettingsArrive)
{
    NLeaderboard::SSettings::bSettingsInitialised = false;
    NLeaderboard::UpdateCurrentID(&me.bag);
    EXPECT_FALSE(NLeaderboard::IsUpdateInProgress(&me.bag));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(NLeaderboard::GetLeaderboardInfo(&me.bag).GetBoardID(), "WeeklyMedallions:" + std::to_string(Week()))
        << "the stored record is kept";
}

TEST_F(ScoreSubmissionDoubleTest, AWeeklyBoardRequestCutShortStopsHoldingTheNextOneBackAfterAMinute)
{
    NLeaderboard::CCurrentLeaderboardIDEvent lastWeek(true, 0, "", "WeeklyMedallions:" + std::to_string(Week() - 1));
    lastWeek.m_uUpdatedAtMS = static_cast<uint64_t>(BRManager::GetTimeMS());
    lastWeek.m_uRemainingMS = 3600000;
    me.profile.CurrentLeaderboard = lastWeek;
    NLeaderboard::UpdateCurrentID(&me.bag);
    ASSERT_TRUE(NLeaderboard::IsUpdateInProgress(&me.bag));
    // A screen opening discards the module's requests: the answer never comes.
    NLeaderboard::ClearActiveRequests();
    ASSERT_TRUE(Settle());
    clock.Advance(59.0);
    EXPECT_TRUE(NLeaderboard::IsUpdateInProgress(&me.bag)) << "still waited for within the minute";
    clock.Advance(2.0);
    EXPECT_FALSE(NLeaderboard::IsUpdateInProgress(&me.bag));
    NLeaderboard::UpdateCurrentID(&me.bag);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(NLeaderboard::GetLeaderboardInfo(&me.bag).GetBoardID(), "WeeklyMedallions:" + std::to_string(Week()))
        << "the week rolled over without a restart";
}
