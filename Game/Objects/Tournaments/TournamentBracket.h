#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Objects/Tournaments/TournamentData.h"

// Every client rebuilds the same single-elimination bracket from the record, its queued
// messages and a time: nothing here reads a clock, a random source or an unordered container.
namespace Tournament
{
// The empty bracket of data's rules, players seated by a shuffle of the seed. Rules that are not
// valid build nothing.
SBracketData BuildBracket(STournamentData& data, uint64_t seed);
// A rebuilt copy of round, with the messages of its maps applied up to time.
SBracketRound UpdateRound(STournamentData& data, const SBracketRound* round, const SBracketRound* previous,
                          STournamentData::tRoundMessages& messages, uint64_t time);
// Applies the pending messages and replays the bracket up to time, in place; returns a copy.
STournamentData UpdateTournament(STournamentData& data, uint64_t time);

// The Fisher-Yates walk every client shares: for k = n down to 1, swap k-1 and seed mod k.
void ShuffleWithSeed(std::vector<std::string>& ids, uint64_t seed);
// a + b, or the largest value when the sum would not fit.
uint64_t SaturatingAdd(uint64_t a, uint64_t b);
} // namespace Tournament
