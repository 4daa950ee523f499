// The services' reading of a tournament's bracket: seated as the clients seat it, carried
// through byes, empty seats and forfeits, and decided only when its final is.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Http/TournamentBracketOutcome.h"

namespace
{
using Outcome = CTournamentBracketOutcome;

// A bracket with nothing played yet.
Outcome::SInput Bracket(std::vector<std::string> players, uint64_t seed, int32_t maxPlayers)
{
    return {.players = std::move(players),
            .seed = seed,
            .maxPlayers = maxPlayers,
            .mapsPerGame = 1,
            .mapResults = {},
            .forfeits = {}};
}

// Two players, "a" before "b", in eight seats.
Outcome::SInput TwoInEight(uint64_t seed)
{
    return Bracket({"b", "a"}, seed, 8);
}
} // namespace

TEST(TournamentBracketOutcomeTest, SeatsTheSortedShuffledPlayersWithTheEmptySeatsLast)
{
    // With a seed of 9 the first half shuffles to [empty, empty, a, b]: both players share the
    // second semi-final.
    const std::vector<std::array<std::string, 2>> seats = Outcome::SeatFirstRound(TwoInEight(9));
    const std::vector<std::array<std::string, 2>> expected = {
        {"DUMMY", "DUMMY"}, {"DUMMY", "DUMMY"}, {"a", "DUMMY"}, {"b", "DUMMY"}};
    EXPECT_EQ(seats, expected);
    // With a seed of 1 they are kept apart, [a, empty, empty, b].
    const std::vector<std::array<std::string, 2>> apart = {
        {"a", "DUMMY"}, {"DUMMY", "DUMMY"}, {"DUMMY", "DUMMY"}, {"b", "DUMMY"}};
    EXPECT_EQ(Outcome::SeatFirstRound(TwoInEight(1)), apart);
    // The second round seats the byes' winners.
    EXPECT_EQ(Outcome::PlayerAt(TwoInEight(9), {1, 1, 0}), "a");
    EXPECT_EQ(Outcome::PlayerAt(TwoInEight(9), {1, 1, 1}), "b");
    EXPECT_EQ(Outcome::PlayerAt(TwoInEight(9), {1, 0, 0}), "DUMMY");
    EXPECT_EQ(Outcome::PlayerAt(TwoInEight(9), {2, 0, 1}), "") << "the final waits for its semi-final";
    EXPECT_EQ(Outcome::PlayerAt(TwoInEight(9), {3, 0, 0}), "") << "no such round";
}

TEST(TournamentBracketOutcomeTest, TheFinalIsDecidedByPlayOrByAByeAndNamesItsWinner)
{
    struct SCase
    {
        const char* name;
        Outcome::SInput input;
        bool decided;
        const char* winner = "";
    };
    const auto with = [](Outcome::SInput input, auto change)
    {
        change(input);
        return input;
    };
    const Outcome::SInput duel = Bracket({"a", "b"}, 5, 2);
    const Outcome::SInput four = Bracket({"a", "b"}, 5, 4);
    const std::vector<SCase> cases = {
        {"a final not yet played", duel, false},
        {"a final played",
         with(duel,
              [](auto& in) {
                  in.mapResults[{0, 0, 0}] = {0, 1};
              }),
         true, "b"},
        {"a best of three after one map",
         with(duel,
              [](auto& in)
              {
                  in.mapsPerGame = 3;
                  in.mapResults[{0, 0, 0}] = {1, 0};
              }),
         false},
        {"a best of three after two maps for one side",
         with(duel,
              [](auto& in)
              {
                  in.mapsPerGame = 3;
                  in.mapResults[{0, 0, 0}] = {1, 0};
                  in.mapResults[{0, 0, 2}] = {1, 0};
              }),
         true, "a"},
        {"the only semi-final played, the other one empty",
         with(TwoInEight(9),
              [](auto& in) {
                  in.mapResults[{1, 1, 0}] = {1, 0};
              }),
         true, "a"},
        {"a semi-final's map elsewhere decides nothing",
         with(TwoInEight(9),
              [](auto& in) {
                  in.mapResults[{1, 0, 0}] = {1, 0};
              }),
         false},
        {"both semi-finals byes, the final still to play", TwoInEight(1), false},
        {"both semi-finals byes, the final played",
         with(TwoInEight(1),
              [](auto& in) {
                  in.mapResults[{2, 0, 0}] = {0, 1};
              }),
         true, "b"},
        {"a finalist leaves", with(four, [](auto& in) { in.forfeits.emplace_back(1, 0, 1); }), true, "a"},
        {"both finalists forfeit",
         with(duel,
              [](auto& in) {
                  in.mapResults[{0, 0, 0}] = {Outcome::kForfeited, Outcome::kForfeited};
              }),
         true, ""},
        {"a leave in the first round of a full bracket",
         with(Bracket({"a", "b", "c", "d"}, 5, 4), [](auto& in) { in.forfeits.emplace_back(0, 0, 0); }), false},
        {"one seat", Bracket({"a"}, 5, 1), false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Outcome::IsFinalDecided(c.input), c.decided);
        EXPECT_EQ(Outcome::Winner(c.input), c.winner) << "nobody wins an undecided final, nor an empty seat";
    }
}

TEST(TournamentBracketOutcomeTest, ADoubleForfeitInASemiFinalGivesTheOtherFinalistABye)
{
    Outcome::SInput input = Bracket({"a", "b", "c", "d"}, 2, 4);
    input.mapResults[{0, 0, 0}] = {Outcome::kForfeited, Outcome::kForfeited};
    EXPECT_FALSE(Outcome::IsFinalDecided(input)) << "the other semi-final is still open";
    EXPECT_EQ(Outcome::PlayerAt(input, {1, 0, 0}), "DUMMY");
    input.mapResults[{0, 1, 0}] = {0, 1};
    EXPECT_TRUE(Outcome::IsFinalDecided(input)) << "the second semi-final's winner has a bye";
    EXPECT_EQ(Outcome::PlayerAt(input, {1, 0, 1}), Outcome::SeatFirstRound(input)[1][1]);
    EXPECT_EQ(Outcome::Winner(input), Outcome::SeatFirstRound(input)[1][1]);
}
