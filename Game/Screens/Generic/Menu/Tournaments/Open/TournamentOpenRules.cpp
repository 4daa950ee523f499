#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenRules.h"

#include <algorithm>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Utilities/TimeHelper.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentTexts.h"

namespace TournamentOpen
{
std::string ChoosePage(const TournamentSeason::COpenData& open, const Tournament::SOpenData& state, uint64_t now)
{
    // (a) Entry over, somebody listed and nobody still pending.
    bool entryClosed =
        !open.stagedEntries.empty() && open.stagedEntries.back().endTime < now && !state.playerDetails.empty();
    if (entryClosed)
    {
        for (const auto& [id, player] : state.playerDetails)
        {
            if (player.status == 1)
            {
                entryClosed = false;
                break;
            }
        }
    }
    // (b) The first qualifier has started; a report without one has not.
    const bool started = !state.stages.empty() && !state.stages.front().tournaments.empty() &&
                         state.stages.front().tournaments.front().state >= Tournament::ETournamentState::Active;
    return entryClosed || started ? kLivePage : kStagingPage;
}

uint32_t Capacity(const std::vector<TournamentSeason::CStageData>& stages)
{
    uint32_t places = 0;
    for (const TournamentSeason::CStageData& stage : stages)
        places = (places == 0 ? 1u : places) * stage.maxPlayerCount;
    return places;
}

uint32_t ColumnCount(uint32_t capacity)
{
    const uint64_t columns = (static_cast<uint64_t>(capacity) + kRowsPerColumn - 1) / kRowsPerColumn;
    if (columns > kMaxColumns)
    {
        LOG_ERROR("Open of %u places would need %llu player columns; %u are shown", capacity,
                  static_cast<unsigned long long>(columns), kMaxColumns);
        return kMaxColumns;
    }
    return static_cast<uint32_t>(columns);
}

bool NeedsSpacer(uint32_t columns)
{
    return columns % 2 == 0;
}

bool JoinShown(uint64_t entrants, uint64_t maximumPlayers, const TournamentSeason::CStagedEntry& band)
{
    if (entrants >= maximumPlayers)
        return false;
    return entrants < static_cast<uint64_t>(band.percent) * maximumPlayers / 100;
}

uint64_t JoinRank(uint64_t maximumPlayers, uint64_t listed)
{
    return listed > maximumPlayers ? 0 : maximumPlayers - listed;
}

SStageMapCounts StageMapCounts(const std::vector<TournamentSeason::CStageData>& stages)
{
    SStageMapCounts counts;
    if (stages.empty())
        return counts;
    uint64_t players = 1;
    for (const TournamentSeason::CStageData& stage : stages)
        players = std::min<uint64_t>(players * stage.maxPlayerCount, UINT32_MAX);
    counts.players = static_cast<uint32_t>(players);
    const uint32_t first = stages[0].maxPlayerCount;
    const uint32_t second = stages.size() > 1 ? stages[1].maxPlayerCount : 0;
    counts.qualifiers = first != 0 ? counts.players / first : 0;
    counts.groups = second != 0 ? counts.qualifiers / second : 0;
    if (counts.groups > kMaxGroups)
    {
        LOG_ERROR("Open stage map of %u groups drawn with %u", counts.groups, kMaxGroups);
        counts.groups = kMaxGroups;
    }
    counts.qualifiersPerGroup = counts.groups != 0 ? counts.qualifiers / counts.groups : 0;
    counts.qualifiersPerGroup = std::min(counts.qualifiersPerGroup, kMaxQualifiersPerGroup);
    counts.half = counts.groups / 2;
    return counts;
}

namespace
{
float RowY(uint32_t index, uint32_t half)
{
    if (half == 0)
        return 0.0f;
    const float centre = (static_cast<float>(half) - 1.0f) / 2.0f;
    return (static_cast<float>(index % half) - centre) * kMapRow;
}
} // namespace

CVec2 SemiFinalPosition(uint32_t index, uint32_t half)
{
    return CVec2(index < half ? -90.0f : 90.0f, RowY(index, half));
}

CVec2 GroupPosition(uint32_t index, uint32_t half)
{
    return CVec2(index < half ? -180.0f : 180.0f, RowY(index, half));
}

CVec2 QualifierPosition(uint32_t position)
{
    return CVec2((static_cast<float>(position & 1u) - 0.5f) * 39.0f, static_cast<float>(position / 2 + 1) * kMapRow);
}

float ExpandedGroupY(uint32_t half)
{
    return (-(static_cast<float>(half) - 1.0f) * 0.5f - 1.0f) * kMapRow;
}

std::string StageStateText(uint64_t stageStart, uint64_t now, const Tournament::SOpenStage* reported)
{
    if (stageStart >= now)
        return TimeHelper::CreateDateTimeString(static_cast<long>(stageStart / 1000), "%b %d %H:%M %Z");
    if (reported == nullptr)
        return "[LIVE]";
    size_t finished = 0;
    for (const Tournament::SOpenTournamentDetails& tournament : reported->tournaments)
    {
        if (tournament.state == Tournament::ETournamentState::Complete ||
            tournament.state == Tournament::ETournamentState::Done)
            ++finished;
    }
    return finished == reported->tournaments.size() ? "[COMPLETE]" : "[LIVE]";
}

uint64_t TimeAt(const std::vector<uint64_t>& times, size_t index)
{
    return index < times.size() ? times[index] : 0;
}

SNextGameLine NextGameLine(CLoc* loc, const SNextMatch& match,
                           const std::vector<TournamentSeason::CStageData>& schedule,
                           const Tournament::SOpenData& reported, std::map<int32_t, int32_t>& playerStageIndex,
                           uint64_t now, uint64_t countdownSeconds)
{
    static constexpr char kPrefix[] = "Your Next Game:\n";
    SNextGameLine line;
    // 1. The player's own match.
    std::string text;
    if (match.live && match.hasMatchup && match.mapState < 2)
    {
        if (match.startAt > now)
        {
            const auto seconds = static_cast<int>(std::min<uint64_t>((match.startAt - now) / 1000, INT32_MAX));
            text = "Starts in " + (loc != nullptr ? loc->GetDurationDisplayFull(seconds, true, 100) : std::string());
        }
        else if (now < match.startAt + match.matchWindow)
        {
            text = "Join now!";
            line.joinable = true;
        }
        else
            text = Tournament::ScreenText(loc, 306);
    }
    else if (match.hasMatchup && match.mapState == 4)
        text = Tournament::ScreenText(loc, 307);
    else if (match.hasMatchup && match.mapState == 3)
        text = Tournament::ScreenText(loc, 306);
    if (!text.empty())
    {
        line.text = kPrefix + text;
        return line;
    }
    // 2. The walk over the stages, last first.
    static const char* const kNames[] = {"QUALIFIERS", "SEMI-FINALS", "FINALS"};
    const auto stages = static_cast<int32_t>(schedule.size());
    int32_t stepsDown = 0;
    for (int32_t step = 0; step < stages; ++step)
    {
        int32_t s = 2 - stepsDown;
        if (s < 0 || s >= stages)
        {
            LOG_ERROR("invaid stage index!: %d", s);
            continue;
        }
        const int32_t e = playerStageIndex[s];
        bool moved = false;
        if (schedule[static_cast<size_t>(s)].startTime < now)
        {
            const bool sameCount = reported.stages.size() == schedule.size();
            const std::vector<Tournament::SOpenTournamentDetails>* tournaments =
                sameCount ? &reported.stages[static_cast<size_t>(s)].tournaments : nullptr;
            // A recorded index the report has no tournament for counts as still being played.
            const bool completed = tournaments != nullptr && e >= 0 && static_cast<size_t>(e) < tournaments->size() &&
                                   (*tournaments)[static_cast<size_t>(e)].completed;
            if (!completed)
            {
                line.text = std::string(kPrefix) + kNames[s];
                return line;
            }
            ++s;
            moved = true;
        }
        if (s > 2)
        {
            line.text.clear();
            return line;
        }
        const uint64_t start =
            static_cast<size_t>(s) < schedule.size() ? schedule[static_cast<size_t>(s)].startTime : 0;
        line.text = std::string(kPrefix) + kNames[s] + ": " +
                    TimeHelper::CreateDateOrCountDownString(loc, start, now, countdownSeconds, "%b %d %H:%M %Z", true);
        if (moved)
            return line;
        ++stepsDown;
    }
    return line;
}

EPendingMatchAction PendingMatchAction(bool joinable, bool done, double secondsOnPage)
{
    if (!joinable || done)
        return EPendingMatchAction::None;
    return secondsOnPage >= kPendingPromptSeconds ? EPendingMatchAction::Open : EPendingMatchAction::Prompt;
}
} // namespace TournamentOpen
