#include "Http/TournamentBracketOutcome.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
const char* const kEmptySeat = "DUMMY";
// A map neither side needs any more, once one side holds the series.
constexpr int32_t kSkipped = 5;

bool IsWin(int32_t result)
{
    return result == CTournamentBracketOutcome::kWon || result == CTournamentBracketOutcome::kBye;
}

bool IsLoss(int32_t result)
{
    return result == CTournamentBracketOutcome::kLost || result == CTournamentBracketOutcome::kForfeited;
}

int32_t RoundCount(int32_t maxPlayers)
{
    return maxPlayers > 0 ? static_cast<int32_t>(std::floor(std::log2(maxPlayers))) : 0;
}
} // namespace

void CTournamentBracketOutcome::Shuffle(std::vector<std::string>& ids, uint64_t seed)
{
    for (size_t k = ids.size(); k >= 1; --k)
        std::swap(ids[k - 1], ids[static_cast<size_t>(seed % k)]);
}

std::vector<std::array<std::string, 2>> CTournamentBracketOutcome::SeatFirstRound(const SInput& input)
{
    const int32_t rounds = RoundCount(input.maxPlayers);
    if (rounds < 1)
        return {};
    std::vector<std::string> ids = input.players;
    std::sort(ids.begin(), ids.end());
    Shuffle(ids, input.seed);
    while (static_cast<int64_t>(ids.size()) < input.maxPlayers)
        ids.emplace_back(kEmptySeat);
    const auto middle = ids.begin() + static_cast<std::ptrdiff_t>(ids.size() / 2);
    std::vector<std::string> left(ids.begin(), middle);
    std::vector<std::string> right(middle, ids.end());
    Shuffle(left, input.seed);
    Shuffle(right, input.seed);

    std::vector<std::array<std::string, 2>> seats(size_t{1} << (rounds - 1));
    for (size_t k = 0; k < seats.size(); ++k)
        seats[k] = {k < left.size() ? left[k] : std::string(), k < right.size() ? right[k] : std::string()};
    return seats;
}

std::array<int32_t, 2> CTournamentBracketOutcome::OverallOf(const SMatchup& matchup)
{
    const int32_t needed = (static_cast<int32_t>(matchup.maps.size()) + 1) / 2;
    int32_t decided = 0;
    std::array<int32_t, 2> wins{}, byes{}, losses{}, forfeits{};
    for (const auto& map : matchup.maps)
    {
        if (map[0] != kPending || map[1] != kPending)
            ++decided;
        for (size_t side = 0; side < 2; ++side)
        {
            wins[side] += IsWin(map[side]) ? 1 : 0;
            byes[side] += map[side] == kBye ? 1 : 0;
            losses[side] += IsLoss(map[side]) ? 1 : 0;
            forfeits[side] += map[side] == kForfeited ? 1 : 0;
        }
    }
    std::array<int32_t, 2> overall{kPending, kPending};
    if (decided < needed)
        return overall;
    for (size_t side = 0; side < 2; ++side)
    {
        if (wins[side] >= needed)
            overall[side] = byes[side] < wins[side] - byes[side] ? kWon : kBye;
        else if (losses[side] >= needed)
            overall[side] = forfeits[side] < losses[side] - forfeits[side] ? kLost : kForfeited;
    }
    return overall;
}

std::string CTournamentBracketOutcome::GoesOn(const SMatchup& matchup)
{
    if (matchup.players[0].empty() || matchup.players[1].empty())
        return std::string();
    const std::array<int32_t, 2> overall = OverallOf(matchup);
    if (IsWin(overall[0]) && (IsLoss(overall[1]) || IsWin(overall[1])))
        return matchup.players[0];
    if (IsLoss(overall[0]) && IsWin(overall[1]))
        return matchup.players[1];
    if (overall[0] == overall[1] && IsLoss(overall[0]))
        return kEmptySeat;
    return std::string();
}

bool CTournamentBracketOutcome::IsDeadFeeder(const SMatchup& feeder)
{
    const std::array<int32_t, 2> overall = OverallOf(feeder);
    bool dead = true;
    for (size_t side = 0; side < 2; ++side)
        dead = dead && (overall[side] == kForfeited || feeder.players[side] == kEmptySeat);
    return dead;
}

void CTournamentBracketOutcome::ApplyPlay(SMatchup& matchup, const SInput& input, int32_t round, int32_t index)
{
    // 1. What the relay and the decisions said of each map.
    for (size_t map = 0; map < matchup.maps.size(); ++map)
        if (auto found = input.mapResults.find({round, index, static_cast<int32_t>(map)});
            found != input.mapResults.end())
            matchup.maps[map] = found->second;
    // 2. A leaver forfeits the maps still open.
    for (const auto& [forfeitRound, forfeitMatchup, side] : input.forfeits)
    {
        if (forfeitRound != round || forfeitMatchup != index || (side != 0 && side != 1))
            continue;
        for (auto& map : matchup.maps)
            if (map[0] == kPending && map[1] == kPending)
                map = side == 0 ? std::array<int32_t, 2>{kForfeited, kBye} : std::array<int32_t, 2>{kBye, kForfeited};
    }
    // 3. A forfeit carries over to the next map, and a held series skips the rest.
    const int32_t needed = (input.mapsPerGame + 1) / 2;
    std::array<int32_t, 2> held{};
    for (size_t map = 0; map < matchup.maps.size(); ++map)
    {
        if (map > 0)
        {
            const auto& previous = matchup.maps[map - 1];
            if (previous[0] == kForfeited && previous[1] == kForfeited)
                matchup.maps[map] = {kForfeited, kForfeited};
            else if (previous[0] == kForfeited)
                matchup.maps[map] = {kForfeited, kBye};
            else if (previous[1] == kForfeited)
                matchup.maps[map] = {kBye, kForfeited};
        }
        if (held[0] >= needed || held[1] >= needed)
            matchup.maps[map] = {kSkipped, kSkipped};
        for (size_t side = 0; side < 2; ++side)
            held[side] += IsWin(matchup.maps[map][side]) ? 1 : 0;
    }
}

std::vector<CTournamentBracketOutcome::tRound> CTournamentBracketOutcome::Replay(const SInput& input)
{
    const int32_t rounds = RoundCount(input.maxPlayers);
    std::vector<tRound> replayed;
    if (rounds < 1)
        return replayed;
    const size_t mapCount = static_cast<size_t>(std::max(input.mapsPerGame, 1));
    const std::array<int32_t, 2> pending{kPending, kPending};
    for (int32_t round = 0; round < rounds; ++round)
    {
        const tRound* previousRound = replayed.empty() ? nullptr : &replayed.back();
        tRound current(size_t{1} << (rounds - 1 - round));
        const std::vector<std::array<std::string, 2>> seats =
            round == 0 ? SeatFirstRound(input) : std::vector<std::array<std::string, 2>>();
        for (size_t k = 0; k < current.size(); ++k)
        {
            SMatchup& matchup = current[k];
            matchup.maps.assign(mapCount, pending);
            std::array<bool, 2> dead{false, false};
            if (round == 0)
            {
                matchup.players = seats[k];
                for (size_t side = 0; side < 2; ++side)
                    dead[side] = matchup.players[side].empty() || matchup.players[side] == kEmptySeat;
            }
            else
            {
                // Each slot takes its feeder's winner, or an empty seat when neither side goes on.
                for (size_t side = 0; side < 2; ++side)
                    matchup.players[side] = GoesOn((*previousRound)[2 * k + side]);
                if (matchup.players[0].empty() || matchup.players[1].empty())
                    continue;
                for (size_t side = 0; side < 2; ++side)
                    dead[side] = IsDeadFeeder((*previousRound)[2 * k + side]);
            }
            if (dead[0] || dead[1])
                matchup.maps.assign(mapCount, {dead[0] ? kForfeited : kBye, dead[1] ? kForfeited : kBye});
            else
                ApplyPlay(matchup, input, round, static_cast<int32_t>(k));
        }
        replayed.push_back(std::move(current));
    }
    return replayed;
}

bool CTournamentBracketOutcome::IsFinalDecided(const SInput& input)
{
    const std::vector<tRound> rounds = Replay(input);
    if (rounds.empty())
        return false;
    const std::array<int32_t, 2> final = OverallOf(rounds.back().front());
    return final[0] != kPending && final[1] != kPending;
}

std::string CTournamentBracketOutcome::PlayerAt(const SInput& input, const tMatchupSide& seat)
{
    const auto [round, matchup, side] = seat;
    const std::vector<tRound> rounds = Replay(input);
    if (round < 0 || round >= static_cast<int32_t>(rounds.size()) || matchup < 0 ||
        matchup >= static_cast<int32_t>(rounds[static_cast<size_t>(round)].size()) || (side != 0 && side != 1))
        return std::string();
    return rounds[static_cast<size_t>(round)][static_cast<size_t>(matchup)].players[static_cast<size_t>(side)];
}

std::string CTournamentBracketOutcome::Winner(const SInput& input)
{
    const std::vector<tRound> rounds = Replay(input);
    if (rounds.empty())
        return std::string();
    const std::string winner = GoesOn(rounds.back().front());
    return winner == kEmptySeat ? std::string() : winner;
}
