#include "Game/Objects/Tournaments/TournamentBracket.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Objects/Tournaments/BracketMessageEffects.h"
#include "Game/Objects/Tournaments/TournamentPubSub.h"

namespace Tournament
{
namespace
{
using Result = EResult::Enum;

void SetResults(SMatchupMapData& map, Result left, Result right)
{
    map.result = {left, right};
}

// The id a finished feeder sends on; the slot stays when the feeder is still open.
void SeatFromFeeder(const SMatchupData& feeder, std::string& slot)
{
    if (feeder.players[0].empty() || feeder.players[1].empty())
        return;
    const auto [left, right] = feeder.GetMatchupResults().GetOverallResult();
    if (IsWinOrBye(left) && IsLossOrForfeit(right))
        slot = feeder.players[0];
    else if (IsLossOrForfeit(left) && IsWinOrBye(right))
        slot = feeder.players[1];
    else if (left == EResult::TR_FORFEIT && right == EResult::TR_FORFEIT)
        slot = kDummyPlayerId;
    else if (left == EResult::TR_LOSS && right == EResult::TR_LOSS)
        slot = kDummyPlayerId;
    else if (IsWinOrBye(left) && IsWinOrBye(right))
        slot = feeder.players[0];
}

// Nobody comes out of a feeder whose both sides forfeited or were empty.
bool IsDeadFeeder(const SMatchupData& feeder)
{
    const auto [left, right] = feeder.GetMatchupResults().GetOverallResult();
    return (left == EResult::TR_FORFEIT || feeder.players[0] == kDummyPlayerId) &&
           (right == EResult::TR_FORFEIT || feeder.players[1] == kDummyPlayerId);
}

uint64_t LatestEnd(const SMatchupData& matchup)
{
    uint64_t latest = 0;
    for (const SMatchupMapData& map : matchup.maps)
        latest = std::max(latest, map.endAt);
    return latest;
}

void SeatLaterRound(const STournamentData& data, SMatchupData& matchup, const SBracketRound& previous, size_t k)
{
    const SMatchupData* feeders[2] = {nullptr, nullptr};
    for (size_t side = 0; side < 2; ++side)
    {
        const size_t index = 2 * k + side;
        if (index < previous.matchups.size())
        {
            feeders[side] = &previous.matchups[index];
            SeatFromFeeder(*feeders[side], matchup.players[side]);
        }
    }
    if (matchup.players[0].empty() || matchup.players[1].empty() || matchup.maps.empty())
        return;

    uint64_t latestEnd = 0;
    for (const SMatchupData* feeder : feeders)
        if (feeder != nullptr)
            latestEnd = std::max(latestEnd, LatestEnd(*feeder));
    SMatchupMapData& first = matchup.maps.front();
    first.startAt = std::max(first.startAt, SaturatingAdd(latestEnd, data.rules.matchDelay));

    const bool deadA = feeders[0] != nullptr && IsDeadFeeder(*feeders[0]);
    const bool deadB = feeders[1] != nullptr && IsDeadFeeder(*feeders[1]);
    if (!deadA && !deadB)
        return;
    const uint64_t startAt = first.startAt;
    for (SMatchupMapData& map : matchup.maps)
    {
        SetResults(map, deadA ? EResult::TR_FORFEIT : EResult::TR_BYE, deadB ? EResult::TR_FORFEIT : EResult::TR_BYE);
        map.startAt = startAt;
        map.endAt = startAt;
    }
}

void SeatFirstRound(const STournamentData& data, SMatchupData& matchup, size_t k)
{
    static const char* const kSides[2] = {"left", "right"};
    bool dead[2] = {false, false};
    for (size_t side = 0; side < 2; ++side)
    {
        if (matchup.players[side].empty())
            BR_ASSERT(false, StringHelper::Format("Missing player id for %s side of matchup %d in tournament %s",
                                                  kSides[side], static_cast<int>(k), data.id.c_str())
                                 .c_str());
        dead[side] = matchup.players[side].empty() || matchup.players[side] == kDummyPlayerId;
    }
    if (!dead[0] && !dead[1])
        return;
    for (SMatchupMapData& map : matchup.maps)
    {
        SetResults(map, dead[0] ? EResult::TR_FORFEIT : EResult::TR_BYE,
                   dead[1] ? EResult::TR_FORFEIT : EResult::TR_BYE);
        map.startAt = data.state.startAt;
        map.endAt = data.state.startAt;
    }
}

void ApplyMapMessages(STournamentData& data, SBracketRound& round, size_t k, size_t j,
                      STournamentData::SMapSpecificMessages& entry, uint64_t time)
{
    std::vector<BRResponsePubsubUserReadChannelMessage> messages = entry.messages;
    for (size_t i = 1; i < messages.size(); ++i)
    {
        if (messages[i].createdAt < messages[i - 1].createdAt)
        {
            BR_ASSERT(false, "Messages are not sorted!");
            std::stable_sort(messages.begin(), messages.end(),
                             [](const auto& a, const auto& b) { return a.createdAt < b.createdAt; });
            break;
        }
    }
    for (const BRResponsePubsubUserReadChannelMessage& message : messages)
    {
        if (message.createdAt > time || message.createdAt <= entry.lastUpdated)
            continue;
        // Applied once, also when a check refuses it.
        entry.lastUpdated = message.createdAt;
        ApplyBracketMessage(data, round, static_cast<int32_t>(k), static_cast<int32_t>(j), message);
    }
}

void UpdateMap(STournamentData& data, SBracketRound& round, size_t k, size_t j,
               STournamentData::tRoundMessages& messages, uint64_t time)
{
    std::vector<SMatchupMapData>& maps = round.matchups[k].maps;
    const uint64_t delay = data.rules.matchDelay;
    SMatchupMapData& map = maps[j];

    // 1. Look-ahead: a double forfeit that has ended gives the next map its start.
    if (j + 1 < maps.size() && map.result[0] == EResult::TR_FORFEIT && map.result[1] == EResult::TR_FORFEIT &&
        map.endAt < time && maps[j + 1].startAt == 0)
        maps[j + 1].startAt = SaturatingAdd(map.endAt, delay);

    // 2. Carry-over from the map before.
    if (j > 0)
    {
        const SMatchupMapData& before = maps[j - 1];
        const auto& previous = before.result;
        if (previous[0] == EResult::TR_FORFEIT && previous[1] == EResult::TR_FORFEIT)
            SetResults(map, EResult::TR_FORFEIT, EResult::TR_FORFEIT);
        else if (previous[0] == EResult::TR_FORFEIT)
            SetResults(map, EResult::TR_FORFEIT, EResult::TR_BYE);
        else if (previous[1] == EResult::TR_FORFEIT)
            SetResults(map, EResult::TR_BYE, EResult::TR_FORFEIT);

        if (previous[0] != EResult::TR_TBD && previous[1] != EResult::TR_TBD && before.endAt != 0)
        {
            if (previous[0] == EResult::TR_FORFEIT || previous[1] == EResult::TR_FORFEIT)
            {
                map.startAt = before.endAt;
                map.endAt = before.endAt;
            }
            else
            {
                map.startAt = std::max(map.startAt, SaturatingAdd(before.endAt, delay));
            }
        }
    }

    // 3. Skip a map nobody needs: one side already holds the matchup.
    int32_t held[2] = {0, 0};
    for (size_t i = 0; i < j; ++i)
        for (size_t side = 0; side < 2; ++side)
            if (IsWinOrBye(maps[i].result[side]))
                ++held[side];
    const int32_t needed = (data.rules.mapsPerGame + 1) / 2;
    if (held[0] >= needed || held[1] >= needed)
    {
        SetResults(map, EResult::TR_SKIP, EResult::TR_SKIP);
        map.endAt = map.startAt;
    }

    // 4. The map's own messages.
    ApplyMapMessages(data, round, k, j, messages[static_cast<int32_t>(k)][static_cast<int32_t>(j)], time);
}
} // namespace

uint64_t SaturatingAdd(uint64_t a, uint64_t b)
{
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

void ShuffleWithSeed(std::vector<std::string>& ids, uint64_t seed)
{
    for (size_t k = ids.size(); k >= 1; --k)
    {
        const size_t j = static_cast<size_t>(seed % k);
        std::swap(ids[k - 1], ids[j]);
    }
}

SBracketData BuildBracket(STournamentData& data, uint64_t seed)
{
    SBracketData bracket;
    const STournamentRules& rules = data.rules;
    // The bound keeps a record off the channel from asking for an unbounded bracket.
    if (!rules.IsValid())
    {
        LOG_ERROR("Tournament %s: rules that are not valid build no bracket (%d players, %d maps)", data.id.c_str(),
                  rules.maxPlayers, rules.mapsPerGame);
        return bracket;
    }

    // 1. floor(log2(maxPlayers)) rounds, halving.
    int32_t roundCount = 0;
    while ((int64_t{2} << roundCount) <= rules.maxPlayers)
        ++roundCount;
    for (int32_t r = 0; r < roundCount; ++r)
    {
        SBracketRound round;
        round.round = r;
        const size_t matchups = (size_t{1} << (roundCount - r)) / 2;
        round.matchups.resize(matchups);
        for (SMatchupData& matchup : round.matchups)
            matchup.maps.resize(static_cast<size_t>(rules.mapsPerGame));
        bracket.rounds.push_back(std::move(round));
    }
    // 2. Too small a bracket still plays.
    if (roundCount < 2)
        BR_ASSERT(false, "[Tournaments] Not enough rounds in tournament");

    // 3. Seating: sorted, shuffled, empty seats appended, each half shuffled again.
    std::vector<std::string> seats = data.players;
    std::sort(seats.begin(), seats.end());
    ShuffleWithSeed(seats, seed);
    while (seats.size() < static_cast<size_t>(rules.maxPlayers))
        seats.emplace_back(kDummyPlayerId);
    const size_t half = seats.size() / 2;
    std::vector<std::string> first(seats.begin(), seats.begin() + static_cast<std::ptrdiff_t>(half));
    std::vector<std::string> second(seats.begin() + static_cast<std::ptrdiff_t>(half), seats.end());
    ShuffleWithSeed(first, seed);
    ShuffleWithSeed(second, seed);
    if (bracket.rounds.empty())
        return bracket;

    // 5. Byes in the first round.
    const uint64_t firstStart = SaturatingAdd(data.state.startAt, rules.matchDelay);
    std::vector<SMatchupData>& matchups = bracket.rounds.front().matchups;
    for (size_t k = 0; k < matchups.size(); ++k)
    {
        SMatchupData& matchup = matchups[k];
        if (k < first.size())
            matchup.players[0] = first[k];
        if (k < second.size())
            matchup.players[1] = second[k];
        const bool leftEmpty = matchup.players[0] == kDummyPlayerId;
        const bool rightEmpty = matchup.players[1] == kDummyPlayerId;
        if (leftEmpty || rightEmpty)
        {
            for (SMatchupMapData& map : matchup.maps)
            {
                SetResults(map, leftEmpty ? EResult::TR_FORFEIT : EResult::TR_BYE,
                           rightEmpty ? EResult::TR_FORFEIT : EResult::TR_BYE);
                map.endAt = firstStart;
            }
        }
        if (!matchup.maps.empty())
            matchup.maps.front().startAt = firstStart;
    }
    return bracket;
}

SBracketRound UpdateRound(STournamentData& data, const SBracketRound* round, const SBracketRound* previous,
                          STournamentData::tRoundMessages& messages, uint64_t time)
{
    // 1. No round.
    if (round == nullptr)
    {
        BR_ASSERT(false, "Current round not set, bailing");
        return {};
    }
    // 2. A later round needs the one before it.
    SBracketRound copy = *round;
    if (previous == nullptr && copy.round != 0)
    {
        BR_ASSERT(false, "Previous round not set, but we are not the first round");
        return copy;
    }
    // 3. Each matchup: seat and pre-decide, then its maps in order.
    for (size_t k = 0; k < copy.matchups.size(); ++k)
    {
        if (copy.round != 0)
            SeatLaterRound(data, copy.matchups[k], *previous, k);
        else
            SeatFirstRound(data, copy.matchups[k], k);
        for (size_t j = 0; j < copy.matchups[k].maps.size(); ++j)
            UpdateMap(data, copy, k, j, messages, time);
    }
    return copy;
}

STournamentData UpdateTournament(STournamentData& data, uint64_t time)
{
    // 1. The pending messages up to the time, in queue order.
    for (size_t i = 0; i < data.pendingMessages.size(); ++i)
    {
        if (data.pendingMessages[i].createdAt <= time)
        {
            BRResponsePubsubUserReadChannelMessage message = data.pendingMessages[i];
            Tournament_PubSub::ParseMessageData(message, data);
        }
    }
    // 2. Started: the start time is set and reached.
    const bool started = data.state.startAt - 1 < time;
    const size_t registered = data.players.size();
    const bool enoughPlayers = static_cast<int64_t>(registered) >= static_cast<int64_t>(data.rules.minPlayers);
    // 3. Too few players when it starts.
    if (started && !enoughPlayers)
        data.state.completed = true;
    // 4. The bracket is built once, at the start.
    if (started && data.bracket.rounds.empty())
    {
        data.bracket = BuildBracket(data, data.state.startAt);
        if (data.state.state == ETournamentState::WaitingForStartTime || data.state.state == ETournamentState::Pending)
            data.state.state = ETournamentState::Active;
    }
    // 5. Every round, one pass per map so that later passes see what earlier ones decided. Rules
    // beyond the bounds are never replayed.
    if (enoughPlayers && data.rules.IsValid())
    {
        for (size_t i = 0; i < data.bracket.rounds.size(); ++i)
        {
            STournamentData::tRoundMessages& messages = data.mapMessages[static_cast<int32_t>(i)];
            for (int32_t pass = 0; pass < data.rules.mapsPerGame; ++pass)
            {
                const SBracketRound* previous = i > 0 ? &data.bracket.rounds[i - 1] : nullptr;
                SBracketRound rebuilt = UpdateRound(data, &data.bracket.rounds[i], previous, messages, time);
                data.bracket.rounds[i] = std::move(rebuilt);
            }
        }
    }
    // 6. A copy.
    return data;
}
} // namespace Tournament
