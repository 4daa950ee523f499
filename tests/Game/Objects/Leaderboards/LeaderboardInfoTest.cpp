// The weekly boards' vocabulary: keys of every kind of board, the week before and after, the
// week's clock with its start delay, the order of rows and the settings read from the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Objects/Leaderboards/LeaderboardInfo.h"
#include "Game/Objects/Leaderboards/LeaderboardRanks.h"
#include "Game/Objects/Leaderboards/LeaderboardRecords.h"
#include "Game/Objects/Profile/Leaderboards/LeaderboardSettings.h"

namespace
{
using namespace NLeaderboard;

class LeaderboardInfoTest : public ::testing::Test
{
protected:
    void SetUp() override { SSettings::ResetToDefaults(); }
    void TearDown() override { SSettings::ResetToDefaults(); }

    static CCurrentLeaderboardIDEvent Record(const std::string& id, bool success = true)
    {
        return CCurrentLeaderboardIDEvent(success, 0, "", id);
    }
};

TEST_F(LeaderboardInfoTest, PreviousAndNextWeeksFollowTheStoredWeekNumber)
{
    const struct
    {
        const char* stored;
        bool success;
        const char* previous;
        const char* next;
    } rows[] = {
        {"WeeklyMedallions:2345", true, "WeeklyMedallions:2344", "WeeklyMedallions:2346"},
        {"WeeklyMedallions:0", true, "WeeklyMedallions:0", "WeeklyMedallions:0"},
        {"WeeklyMedallions", true, "WeeklyMedallions:0", "WeeklyMedallions:0"},
        {"WeeklyMedallions:-4", true, "WeeklyMedallions:-4", "WeeklyMedallions:-4"},
        // An invalid record falls back to the board id given.
        {"WeeklyMedallions:2345", false, "given", "given"},
    };
    for (const auto& row : rows)
    {
        const CCurrentLeaderboardIDEvent current = Record(row.stored, row.success);
        EXPECT_EQ(GetGlobalIDForSession(current, PREVIOUS, "given"), row.previous) << row.stored;
        EXPECT_EQ(GetGlobalIDForSession(current, NEXT, "given"), row.next) << row.stored;
    }
    EXPECT_EQ(GetGlobalIDForSession(Record("WeeklyMedallions:2345"), CURRENT, "given"),
              "WeeklyMedallions:{{EPOCH_WEEK}}");
    EXPECT_EQ(GetGlobalIDForSession(Record("WeeklyMedallions:2345"), SPECIFIED, "given"), "given");
}

TEST_F(LeaderboardInfoTest, EveryKindOfBoardHasItsKey)
{
    const std::string id = "WeeklyMedallions:2345";
    const struct
    {
        int32_t type;
        const char* id;
        const char* extra;
        bool compiled;
        const char* key;
    } rows[] = {
        {EType::FRIENDS, "WeeklyMedallions:2345", "x", false, "WeeklyMedallions:2345"},
        {EType::WORLD, "WeeklyMedallions:2345", "x", false, "WeeklyMedallions:2345"},
        {EType::REGION, "WeeklyMedallions:{{EPOCH_WEEK}}", "GB", false, "WeeklyMedallions:{{EPOCH_WEEK}}:GB"},
        {EType::REGION, "WeeklyMedallions:2345", "GB", true, "WeeklyMedallions:2345"},
        {EType::LADDER_RATING, "S7", "", false, "ladder:S7:Rating"},
        {EType::GUILD_WARCHEST_IAP_SPEND, "WeeklyMedallions:2345", "c1", false,
         "guild:agg:raw:WeeklyMedallions:2345:WarChest:Spend:c1"},
        {EType::GUILD_OVERALL, "WeeklyMedallions:2345", "c1", true, "guild:compiled:WeeklyMedallions:2345"},
        {EType::GUILD_STANDARD, "WeeklyMedallions:2345", "c1", false,
         "guild:agg:raw:WeeklyMedallions:2345:Standard:c1"},
        {EType::GUILD_CARD, "WeeklyMedallions:2345", "c1", true, "guild:compiled:WeeklyMedallions:2345:Card"},
        {EType::GUILD_CLUB, "WeeklyMedallions:2345", "c1", false, "guild:agg:raw:WeeklyMedallions:2345:Club:c1"},
        {EType::OPEN_STAGE, "S", "O", true, "season:S:open:O:Points"},
        {EType::OPEN_STAGE, "S", "O", false, "season:S:open:O:Points"},
        {10, "WeeklyMedallions:2345", "c1", false, ""},
        {-1, "WeeklyMedallions:2345", "c1", false, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(GetLookupID(row.id, static_cast<EType::Enum>(row.type), row.extra, row.compiled), row.key)
            << EType::FlagToString(row.type) << " compiled " << row.compiled;
}

TEST_F(LeaderboardInfoTest, AbsoluteKeysTakeTheCurrentWeekAndTheWeekNumberIsReadAfterTheColon)
{
    // Without a profile the stored record is invalid, so CURRENT keeps the placeholder.
    const SLeaderboardInfo region(EType::REGION, CURRENT, "", "GB", false);
    EXPECT_EQ(GetLookupID(nullptr, region), "WeeklyMedallions:{{EPOCH_WEEK}}:GB");
    EXPECT_EQ(GetAbsoluteLookupID(nullptr, region, Record("WeeklyMedallions:2345")), "WeeklyMedallions:2345:GB");
    const SLeaderboardInfo ladder(EType::LADDER_RATING, SPECIFIED, "S7", "", false);
    EXPECT_EQ(GetAbsoluteLookupID(nullptr, ladder, Record("WeeklyMedallions:2345")), "ladder:S7:Rating");

    EXPECT_EQ(GetWeeklyTimestamp("WeeklyMedallions:2345"), 2345);
    EXPECT_EQ(GetWeeklyTimestamp("WeeklyMedallions"), 0);
    EXPECT_EQ(GetWeeklyTimestamp("WeeklyMedallions:99999999999"), 0) << "out of range is no week";
}

TEST_F(LeaderboardInfoTest, TheWeeksClockCountsTheStartDelayAndClampsAnEndedWeek)
{
    const struct
    {
        const char* name;
        uint64_t delay;
        uint64_t elapsed;
        uint64_t remaining;
        uint64_t updatedAt;
        uint64_t now;
        bool expired;
        bool delayed;
        uint64_t countdown;
        const char* format;
    } rows[] = {
        {"running", 0, 1000, 5000, 100, 600, false, false, 4500, "Ends in %s"},
        {"start delay running", 3600000, 1000000, 9000000, 0, 0, false, true, 2600000, "Starts in %s"},
        {"ended: remaining time clamped", 0, 1000, 1000, 0, 1500, true, false, 0, "Ends in %s"},
        // A clock behind the answer counts as no time passed, never as a wrapped one.
        {"clock behind the answer", 0, 1000, 5000, 10000, 4000, false, false, 5000, "Ends in %s"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        SSettings::uiCompetitionStartDelay = row.delay;
        CCurrentLeaderboardIDEvent stored = Record("WeeklyMedallions:2345");
        stored.m_uElapsedMS = row.elapsed;
        stored.m_uRemainingMS = row.remaining;
        stored.m_uUpdatedAtMS = row.updatedAt;
        const CCurrentLeaderboardIDEvent info = AdvanceLeaderboardClock(stored, row.now);
        EXPECT_EQ(info.m_bExpired, row.expired);
        EXPECT_EQ(info.m_bDelayed, row.delayed);
        EXPECT_EQ(info.m_uCountdownMS, row.countdown);
        EXPECT_EQ(info.m_sDisplayFormat, row.format);
        EXPECT_LE(info.m_uRemainingMS, row.remaining);
    }
    SSettings::uiCompetitionStartDelay = 3600000;
    CCurrentLeaderboardIDEvent stored = Record("WeeklyMedallions:2345");
    stored.m_uElapsedMS = 1000000;
    const CCurrentLeaderboardIDEvent info = AdvanceLeaderboardClock(stored, 0);
    EXPECT_EQ(info.m_uUntilStartMS, 2600000u);
    EXPECT_EQ(info.m_uActiveMS, 0u);
    EXPECT_EQ(info.m_sDisplayFormatShort, "Starts: %s");
    EXPECT_EQ(info.m_sDisplayFormatScreen, "Leaderboard starts in %s");
}

TEST_F(LeaderboardInfoTest, TiedRowsPutTheSignedInPlayerFirstAndOthersByName)
{
    SEntry me("me");
    me.displayName = "Zed";
    me.score = 50;
    SEntry ann("ann");
    ann.displayName = "Ann";
    ann.score = 50;
    SEntry bob("bob");
    bob.displayName = "Bob";
    bob.score = 50;
    SEntry top("top");
    top.displayName = "Top";
    top.score = 90;
    std::vector<SEntry> rows = {bob, me, ann, top};
    std::sort(rows.begin(), rows.end(),
              [](const SEntry& a, const SEntry& b) { return SortByScoreDescending(a, b, "me"); });
    std::vector<std::string> order;
    for (const SEntry& row : rows)
        order.push_back(row.userID);
    EXPECT_EQ(order, (std::vector<std::string>{"top", "me", "ann", "bob"}));
    EXPECT_FALSE(SortByScoreDescending(me, me, "me"));
}

TEST_F(LeaderboardInfoTest, SettingsReadHoursAsMillisecondsAndRefuseFormatsThatAreNotOneString)
{
    const nlohmann::json block = {
        {"minimum_score", 5},
        {"start_delay_hours", 1},
        {"leaderboard_template", "Weekly:{{EPOCH_WEEK}}"},
        {"string_format_default_button", "Closes in %s"},
        {"string_format_delay_button", "Opens %s in %s"},
        {"string_format_delay_screen", "%d left"},
        {"string_format_default_button_short", "100%% in %s"},
        {"string_format_delay_button_short", 7},
    };
    EXPECT_TRUE(SSettings::ReadFromSKU(block));
    EXPECT_TRUE(SSettings::bSettingsInitialised);
    EXPECT_EQ(SSettings::uiLeaderboardMinimumScore, 5u);
    EXPECT_EQ(SSettings::uiCompetitionStartDelay, 3600000u);
    EXPECT_EQ(SSettings::sTemplateID, "Weekly:{{EPOCH_WEEK}}");
    EXPECT_EQ(SSettings::sDisplayFormatDefault, "Closes in %s");
    EXPECT_EQ(SSettings::sDisplayFormatDelayed, "Starts in %s") << "two strings";
    EXPECT_EQ(SSettings::sDisplayFormatDelayedScreen, "Leaderboard starts in %s") << "a number";
    EXPECT_EQ(SSettings::sDisplayFormatDefaultShort, "100%% in %s");
    EXPECT_EQ(SSettings::sDisplayFormatDelayedShort, "Starts: %s") << "the wrong kind";
    EXPECT_FALSE(SSettings::ReadFromSKU(block)) << "nothing changed";

    const struct
    {
        const char* format;
        bool single;
    } formats[] = {{"%s", true},    {"Ends in %s", true}, {"", false},    {"%s%s", false},
                   {"%n%s", false}, {"50%", false},       {"%%s", false}, {"%%%s", true}};
    for (const auto& row : formats)
        EXPECT_EQ(IsSingleStringFormat(row.format), row.single) << row.format;
}

TEST_F(LeaderboardInfoTest, NamesOfKindsSessionsAndModifiers)
{
    EXPECT_EQ(EType::FlagToString(EType::OPEN_STAGE), "OPEN_STAGE");
    EXPECT_EQ(EType::FlagToString(10), "INVALID");
    EXPECT_EQ(EType::StringToFlag("GUILD_CARD"), EType::GUILD_CARD);
    EXPECT_EQ(EType::StringToFlag("guild_card"), -1);
    EXPECT_STREQ(FlagToString(NEXT), "NEXT");
    EXPECT_STREQ(FlagToString(static_cast<ESession>(4)), "INVALID");
    EXPECT_STREQ(FlagToString(DECREMENT), "DECREMENT");
    EXPECT_STREQ(FlagToString(static_cast<EModifier>(4)), "INVALID");
}
TEST_F(LeaderboardInfoTest, ARowsBandIsTheFirstWhoseLastRankReachesIt)
{
    CWeeklyAwardsDataList list;
    ASSERT_TRUE(list.LoadFromAwardString(R"([{"banding":1},{"banding":10},{"banding":100}])"));
    const struct
    {
        int64_t rank;
        int64_t score;
        int64_t banding;
    } rows[] = {{0, 5, 0}, {10, 5, 1}, {100, 5, 2}, {150, 5, 7}, {-1, 5, -1}, {3, -1, -1}};
    for (const auto& row : rows)
    {
        SLeaderboardInfo board(EType::WORLD, CURRENT, "", "", false);
        board.AddEntryLookup("p");
        board.entries[0].rank = row.rank;
        board.entries[0].score = row.score;
        board.entries[0].banding = 7; // a rank past every band leaves it as it was
        CalculateBanding(board, &list);
        EXPECT_EQ(board.entries[0].banding, row.banding) << row.rank;
    }
}
} // namespace
