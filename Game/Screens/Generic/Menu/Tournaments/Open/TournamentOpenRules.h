#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Objects/Tournaments/SeasonData.h"
#include "Game/Objects/Tournaments/TournamentData.h"

class CLoc;

// The rules the open tournament screen and its pages draw by: which page an open shows, how its
// places fill columns, when JOIN is offered, where the stage map puts its buttons, and the texts
// of stage times and of the player's next game. Free of widgets so that each can be checked alone.
namespace TournamentOpen
{
inline constexpr char kStagingPage[] = "TournamentOpenSubScreen_StagingArea";
inline constexpr char kLivePage[] = "TournamentOpenSubScreen_LiveArea";
// Rows of one player column.
inline constexpr uint32_t kRowsPerColumn = 10;

// The page for the open's state: live once entry has closed with nobody pending (and somebody
// listed), or once the first qualifier runs; staging otherwise.
std::string ChoosePage(const TournamentSeason::COpenData& open, const Tournament::SOpenData& state, uint64_t now);

// The open's places: the product of its stages' sizes (a stage of 0 counts as a factor of 1 when
// it comes first), 0 without stages.
uint32_t Capacity(const std::vector<TournamentSeason::CStageData>& stages);
// Columns of ten places for the capacity; never more than the cap.
uint32_t ColumnCount(uint32_t capacity);
// The most columns the staging page builds, so an absurd schedule cannot build millions of rows.
inline constexpr uint32_t kMaxColumns = 1000;
// Whether a spacer item follows the columns so that the list holds an odd number of items.
bool NeedsSpacer(uint32_t columns);

// JOIN is offered while fewer than the band's share of the open's players have entered.
bool JoinShown(uint64_t entrants, uint64_t maximumPlayers, const TournamentSeason::CStagedEntry& band);
// The rank a join asks for: the places left, 0 when more are listed than there are places.
uint64_t JoinRank(uint64_t maximumPlayers, uint64_t listed);

// The stage map's counts from the schedule's stage sizes; every division by a stage size of 0
// gives 0 instead.
struct SStageMapCounts
{
    uint32_t players = 0;
    uint32_t qualifiers = 0;
    uint32_t groups = 0;
    uint32_t qualifiersPerGroup = 0;
    uint32_t half = 0;
};
SStageMapCounts StageMapCounts(const std::vector<TournamentSeason::CStageData>& stages);
// The most groups the map lays out, whatever the schedule says.
inline constexpr uint32_t kMaxGroups = 64;
// The most qualifiers a group lists.
inline constexpr uint32_t kMaxQualifiersPerGroup = 64;
// Row pitch of the map's columns.
inline constexpr float kMapRow = 26.0f;
// Semi-final i: its column by the half, its row by its place in the column.
CVec2 SemiFinalPosition(uint32_t index, uint32_t half);
CVec2 GroupPosition(uint32_t index, uint32_t half);
// Qualifier k of an expanded group, under the group's header.
CVec2 QualifierPosition(uint32_t position);
// The y an expanded group's button moves to: one row above the column's first group.
float ExpandedGroupY(uint32_t half);

// One stage's time on the map: "[COMPLETE]" or "[LIVE]" once started, else its date. A stage
// the service did not report counts as not complete.
std::string StageStateText(uint64_t stageStart, uint64_t now, const Tournament::SOpenStage* reported);
// The i-th of the times, 0 past their end.
uint64_t TimeAt(const std::vector<uint64_t>& times, size_t index);

// The player's match in the open tournament the service follows, for the next-game line.
struct SNextMatch
{
    bool live = false; // the player is still in play
    bool hasMatchup = false;
    int32_t mapState = 0;     // Tournament::EMatchupState
    uint64_t startAt = 0;     // ms
    uint64_t matchWindow = 0; // ms
};

// What the next-game line says and whether the player may join the match now.
struct SNextGameLine
{
    std::string text;      // the whole line, "" for none
    bool joinable = false; // "Join now!": the pending-match prompt is due
};

// The next-game line: the match's countdown or state when there is one, else the walk of the
// stages from the last to the first. Reported stages and recorded indices are bounded by the
// schedule and the report before anything is read.
SNextGameLine NextGameLine(CLoc* loc, const SNextMatch& match,
                           const std::vector<TournamentSeason::CStageData>& schedule,
                           const Tournament::SOpenData& reported, std::map<int32_t, int32_t>& playerStageIndex,
                           uint64_t now, uint64_t countdownSeconds);

// What a joinable match does to the live page: nothing once done, else the prompt while the page
// is young, or straight to the tournament once it has been up for the prompt's seconds.
enum class EPendingMatchAction
{
    None,
    Prompt,
    Open
};
inline constexpr double kPendingPromptSeconds = 5.0;
EPendingMatchAction PendingMatchAction(bool joinable, bool done, double secondsOnPage);
} // namespace TournamentOpen
