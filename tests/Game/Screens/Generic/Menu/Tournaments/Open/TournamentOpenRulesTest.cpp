// The open screens' rules: the page an open's state shows, columns of places, when JOIN is
// offered, the join's rank, the stage map's counts and places, stage texts and the next game.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Utilities/TimeHelper.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenRules.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentTexts.h"
#include "tests/Game/Screens/Generic/Menu/Tournaments/TournamentScreenFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using Tournament::ETournamentState;
using TournamentSeason::CStageData;
using TournamentSeason::CStagedEntry;

constexpr uint64_t kRulesNow = 1'800'000'000'000;

Tournament::SOpenTournamentDetails OpenDetails(ETournamentState::Enum state, uint64_t players = 8,
                                               bool completed = false)
{
    Tournament::SOpenTournamentDetails details;
    details.state = state;
    details.playerCount = players;
    details.completed = completed;
    return details;
}

TEST(TournamentOpenPageChoice, TheStateOfEntryAndOfTheFirstQualifierChooseThePage)
{
    struct SCase
    {
        const char* name;
        bool entryClosed;
        std::vector<int32_t> statuses;
        ETournamentState::Enum firstQualifier;
        bool reportsStages;
        const char* page;
    };
    const SCase cases[] = {
        {"closed, one pending, first not active",
         true,
         {2, 1},
         ETournamentState::Pending,
         true,
         TournamentOpen::kStagingPage},
        {"open, first qualifier active", false, {2}, ETournamentState::Active, true, TournamentOpen::kLivePage},
        {"closed, nobody pending", true, {2, 3}, ETournamentState::Pending, true, TournamentOpen::kLivePage},
        {"closed, nobody entered", true, {}, ETournamentState::Pending, true, TournamentOpen::kStagingPage},
        {"closed, nobody entered, first done", true, {}, ETournamentState::Done, true, TournamentOpen::kLivePage},
        {"open, no stages reported", false, {2}, ETournamentState::Active, false, TournamentOpen::kStagingPage},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TournamentSeason::COpenData open;
        open.stagedEntries.push_back({0, c.entryClosed ? kRulesNow - 1 : kRulesNow + 1, 100, 5});
        Tournament::SOpenData state;
        int n = 0;
        for (const int32_t status : c.statuses)
        {
            const std::string id = "p" + std::to_string(++n);
            state.players.push_back(id);
            state.playerDetails[id] = {status, id, id, 0};
        }
        if (c.reportsStages)
            state.stages.push_back({{OpenDetails(c.firstQualifier)}});
        EXPECT_EQ(TournamentOpen::ChoosePage(open, state, kRulesNow), c.page);
    }
}

TEST(TournamentOpenPlaces, PlacesFillColumnsOfTenWithASpacerForAnEvenCount)
{
    struct SCase
    {
        std::vector<uint32_t> stages;
        uint32_t capacity;
        uint32_t columns;
        bool spacer;
    };
    const SCase cases[] = {
        {{5, 5}, 25, 3, false}, {{8, 5}, 40, 4, true},          {{}, 0, 0, true},
        {{0}, 0, 0, true},      {{64, 8, 2}, 1024, 103, false},
    };
    for (const SCase& c : cases)
    {
        std::vector<CStageData> stages;
        for (const uint32_t size : c.stages)
            stages.push_back({0, size});
        SCOPED_TRACE(c.capacity);
        EXPECT_EQ(TournamentOpen::Capacity(stages), c.capacity);
        EXPECT_EQ(TournamentOpen::ColumnCount(c.capacity), c.columns);
        EXPECT_EQ(TournamentOpen::NeedsSpacer(c.columns), c.spacer);
    }
}

TEST(TournamentOpenPlaces, AnAbsurdCapacityBuildsNoMoreThanTheCapOfColumns)
{
    CCaptureLog log;
    EXPECT_EQ(TournamentOpen::ColumnCount(4'000'000'000u), TournamentOpen::kMaxColumns);
    EXPECT_TRUE(log.HasLineContaining("player columns"));
}

TEST(TournamentOpenJoin, JoinIsOfferedOnlyBelowTheBandsShareOfThePlaces)
{
    const CStagedEntry half{0, 1, 50, 5};
    EXPECT_TRUE(TournamentOpen::JoinShown(49, 100, half));
    EXPECT_FALSE(TournamentOpen::JoinShown(50, 100, half));
    EXPECT_FALSE(TournamentOpen::JoinShown(0, 100, CStagedEntry()));
    EXPECT_FALSE(TournamentOpen::JoinShown(100, 100, CStagedEntry{0, 1, 200, 5}));
}

TEST(TournamentOpenJoin, TheRankIsThePlacesLeftAndNeverWraps)
{
    EXPECT_EQ(TournamentOpen::JoinRank(64, 10), 54u);
    EXPECT_EQ(TournamentOpen::JoinRank(64, 64), 0u);
    EXPECT_EQ(TournamentOpen::JoinRank(64, 70), 0u);
}

TEST(TournamentOpenStageMap, ThreeStagesOfEightPlayersLayOutSixtyFourQualifiersInEightGroups)
{
    const TournamentOpen::SStageMapCounts counts = TournamentOpen::StageMapCounts({{0, 8}, {0, 8}, {0, 8}});
    EXPECT_EQ(counts.players, 512u);
    EXPECT_EQ(counts.qualifiers, 64u);
    EXPECT_EQ(counts.groups, 8u);
    EXPECT_EQ(counts.qualifiersPerGroup, 8u);
    EXPECT_EQ(counts.half, 4u);
    const float rows[] = {-39.0f, -13.0f, 13.0f, 39.0f};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(TournamentOpen::SemiFinalPosition(i, 4).y, rows[i]);
    EXPECT_FLOAT_EQ(TournamentOpen::SemiFinalPosition(0, 4).x, -90.0f);
    EXPECT_FLOAT_EQ(TournamentOpen::SemiFinalPosition(3, 4).y, 39.0f);
    EXPECT_FLOAT_EQ(TournamentOpen::SemiFinalPosition(4, 4).x, 90.0f);
    EXPECT_FLOAT_EQ(TournamentOpen::SemiFinalPosition(4, 4).y, -39.0f);
    EXPECT_FLOAT_EQ(TournamentOpen::GroupPosition(5, 4).x, 180.0f);
    EXPECT_FLOAT_EQ(TournamentOpen::GroupPosition(5, 4).y, -13.0f);
    EXPECT_FLOAT_EQ(TournamentOpen::QualifierPosition(5).x, 19.5f);
    EXPECT_FLOAT_EQ(TournamentOpen::QualifierPosition(5).y, 78.0f);
    EXPECT_FLOAT_EQ(TournamentOpen::ExpandedGroupY(4), -65.0f);
}

TEST(TournamentOpenStageMap, AStageOfSizeZeroDividesByNothing)
{
    for (const std::vector<CStageData>& stages :
         {std::vector<CStageData>{{0, 0}, {0, 8}, {0, 2}}, std::vector<CStageData>{{0, 8}, {0, 0}, {0, 8}},
          std::vector<CStageData>{{0, 8}}, std::vector<CStageData>{}})
    {
        const TournamentOpen::SStageMapCounts counts = TournamentOpen::StageMapCounts(stages);
        EXPECT_EQ(counts.groups, 0u);
        EXPECT_EQ(counts.qualifiersPerGroup, 0u);
        EXPECT_EQ(counts.half, 0u);
    }
    EXPECT_FLOAT_EQ(TournamentOpen::SemiFinalPosition(0, 0).y, 0.0f);
}

TEST(TournamentOpenStageMap, GroupsBeyondTheCapAreClamped)
{
    CCaptureLog log;
    const TournamentOpen::SStageMapCounts counts = TournamentOpen::StageMapCounts({{0, 2}, {0, 2}, {0, 1000}});
    EXPECT_EQ(counts.groups, TournamentOpen::kMaxGroups);
    EXPECT_LE(counts.qualifiersPerGroup, TournamentOpen::kMaxQualifiersPerGroup);
}

TEST(TournamentOpenStageMap, AStartedStageIsLiveUntilEveryTournamentIsCompleteOrDone)
{
    Tournament::SOpenStage stage{{OpenDetails(ETournamentState::Complete), OpenDetails(ETournamentState::Active)}};
    EXPECT_EQ(TournamentOpen::StageStateText(kRulesNow - 1, kRulesNow, &stage), "[LIVE]");
    stage.tournaments[1].state = ETournamentState::Done;
    EXPECT_EQ(TournamentOpen::StageStateText(kRulesNow - 1, kRulesNow, &stage), "[COMPLETE]");
    EXPECT_EQ(TournamentOpen::StageStateText(kRulesNow - 1, kRulesNow, nullptr), "[LIVE]");
    EXPECT_EQ(TournamentOpen::StageStateText(kRulesNow + 60000, kRulesNow, &stage),
              TimeHelper::CreateDateTimeString(static_cast<long>((kRulesNow + 60000) / 1000), "%b %d %H:%M %Z"));
    EXPECT_EQ(TournamentOpen::TimeAt({5, 6}, 1), 6u);
    EXPECT_EQ(TournamentOpen::TimeAt({5, 6}, 2), 0u);
}

TEST(TournamentOpenPendingMatch, AJoinableMatchPromptsWhileThePageIsYoungAndOpensLaterOnlyOnce)
{
    EXPECT_EQ(TournamentOpen::PendingMatchAction(true, false, 2.0), TournamentOpen::EPendingMatchAction::Prompt);
    EXPECT_EQ(TournamentOpen::PendingMatchAction(true, false, 10.0), TournamentOpen::EPendingMatchAction::Open);
    EXPECT_EQ(TournamentOpen::PendingMatchAction(true, true, 10.0), TournamentOpen::EPendingMatchAction::None);
    EXPECT_EQ(TournamentOpen::PendingMatchAction(false, false, 10.0), TournamentOpen::EPendingMatchAction::None);
}

class TournamentOpenNextGameTest : public TournamentScreenFixture
{
protected:
    // Three stages: qualifiers at +1 h, semi-finals at +2 h, the final at +3 h from now.
    std::vector<CStageData> Schedule(uint64_t now, int64_t startedStages) const
    {
        std::vector<CStageData> stages;
        for (int64_t i = 0; i < 3; ++i)
        {
            const int64_t offsetHours = i < startedStages ? -(3 - i) : i + 1;
            stages.push_back({static_cast<uint64_t>(static_cast<int64_t>(now) + offsetHours * 3600000), 8});
        }
        return stages;
    }
    static Tournament::SOpenData Reported(std::vector<bool> completed)
    {
        Tournament::SOpenData state;
        for (const bool done : completed)
            state.stages.push_back({{OpenDetails(ETournamentState::Active, 8, done)}});
        return state;
    }
    std::string Countdown(uint64_t start, uint64_t now)
    {
        return TimeHelper::CreateDateOrCountDownString(loc.get(), start, now, 21600, "%b %d %H:%M %Z", true);
    }
    TournamentOpen::SNextGameLine Line(const TournamentOpen::SNextMatch& match, const std::vector<CStageData>& schedule,
                                       const Tournament::SOpenData& reported, uint64_t now)
    {
        std::map<int32_t, int32_t> index;
        return TournamentOpen::NextGameLine(loc.get(), match, schedule, reported, index, now, 21600);
    }
};

TEST_F(TournamentOpenNextGameTest, TheWalkNamesTheStageBeingPlayedTheNextOneOrNothingAfterTheFinal)
{
    const uint64_t now = NowMS();
    const TournamentOpen::SNextMatch none;
    // Nothing started: the qualifiers with their countdown.
    std::vector<CStageData> schedule = Schedule(now, 0);
    EXPECT_EQ(Line(none, schedule, Reported({false, false, false}), now).text,
              "Your Next Game:\nQUALIFIERS: " + Countdown(schedule[0].startTime, now));
    // The qualifiers under way and the player's not completed.
    schedule = Schedule(now, 1);
    EXPECT_EQ(Line(none, schedule, Reported({false, false, false}), now).text, "Your Next Game:\nQUALIFIERS");
    // The qualifier completed, the semi-finals still to come.
    EXPECT_EQ(Line(none, schedule, Reported({true, false, false}), now).text,
              "Your Next Game:\nSEMI-FINALS: " + Countdown(schedule[1].startTime, now));
    // The final completed.
    schedule = Schedule(now, 3);
    EXPECT_EQ(Line(none, schedule, Reported({true, true, true}), now).text, "");
}

TEST_F(TournamentOpenNextGameTest, IndicesOutsideTheScheduleOrTheReportReadNothing)
{
    const uint64_t now = NowMS();
    // A recorded qualifier beyond the reported ones counts as still being played.
    std::map<int32_t, int32_t> index{{0, 7}};
    EXPECT_EQ(TournamentOpen::NextGameLine(loc.get(), TournamentOpen::SNextMatch(), Schedule(now, 1),
                                           Reported({true, false, false}), index, now, 21600)
                  .text,
              "Your Next Game:\nQUALIFIERS");
    // A schedule of two stages: the walk starts at the final, which it has not, and logs it.
    CCaptureLog log;
    std::vector<CStageData> schedule = Schedule(now, 1);
    schedule.pop_back();
    index = {{0, 0}};
    EXPECT_EQ(TournamentOpen::NextGameLine(loc.get(), TournamentOpen::SNextMatch(), schedule, Reported({true}), index,
                                           now, 21600)
                  .text,
              "");
    EXPECT_TRUE(log.HasLineContaining("invaid stage index!: 2"));
}

TEST_F(TournamentOpenNextGameTest, ThePlayersOwnMatchTellsItsCountdownJoinWindowAndState)
{
    const uint64_t now = NowMS();
    const std::vector<CStageData> schedule = Schedule(now, 1);
    const Tournament::SOpenData reported = Reported({false, false, false});
    TournamentOpen::SNextMatch match{true, true, 0, now + 90000, 300000};
    EXPECT_EQ(Line(match, schedule, reported, now).text,
              "Your Next Game:\nStarts in " + loc->GetDurationDisplayFull(90, true, 100));
    match.startAt = now - 2000;
    const TournamentOpen::SNextGameLine joinable = Line(match, schedule, reported, now);
    EXPECT_EQ(joinable.text, "Your Next Game:\nJoin now!");
    EXPECT_TRUE(joinable.joinable);
    match.startAt = now - 400000;
    EXPECT_EQ(Line(match, schedule, reported, now).text, "Your Next Game:\n" + Text(306));
    match = {false, true, 4, 0, 0};
    EXPECT_EQ(Line(match, schedule, reported, now).text, "Your Next Game:\n" + Text(307));
    match.mapState = 3;
    EXPECT_EQ(Line(match, schedule, reported, now).text, "Your Next Game:\n" + Text(306));
}
} // namespace
