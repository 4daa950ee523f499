#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

// The services' reading of a player-made tournament's bracket, seated and carried forward as
// every client seats it: the players sorted and shuffled with the start time as the seed, the
// empty seats ("DUMMY") appended and each half shuffled again; an empty seat or a dead feeder
// gives the facing side a bye, a leave after the start forfeits the leaver's open maps. It
// answers whether the final is decided, which the services announce, since a final won by a bye
// has no match for the relay to judge. Pure computation over what it is given.
class CTournamentBracketOutcome
{
public:
    // A side's result on one map, with the values the channel's verdicts use.
    enum EMapResult : int32_t
    {
        kPending = -1,
        kLost = 0,
        kWon = 1,
        kForfeited = 2,
        kBye = 3,
    };
    using tPosition = std::tuple<int32_t, int32_t, int32_t>;    // round, matchup, map
    using tMatchupSide = std::tuple<int32_t, int32_t, int32_t>; // round, matchup, side

    struct SInput
    {
        std::vector<std::string> players; // in joining order
        uint64_t seed = 0;                // the start time
        int32_t maxPlayers = 0;
        int32_t mapsPerGame = 1;
        std::map<tPosition, std::array<int32_t, 2>> mapResults; // decided maps
        std::vector<tMatchupSide> forfeits;                     // leaves after the start
    };

    // Whether the final has a result for both its sides.
    static bool IsFinalDecided(const SInput& input);
    // The final's winner; empty while the final is undecided or when nobody won it.
    static std::string Winner(const SInput& input);
    // The player seated on the side of the matchup; empty while the seat waits for its feeder.
    static std::string PlayerAt(const SInput& input, const tMatchupSide& seat);
    // The ids seated in round 0, left then right side of each matchup.
    static std::vector<std::array<std::string, 2>> SeatFirstRound(const SInput& input);

private:
    struct SMatchup
    {
        std::array<std::string, 2> players;
        std::vector<std::array<int32_t, 2>> maps;
    };

    using tRound = std::vector<SMatchup>;

    // Every round as far as the input carries it.
    static std::vector<tRound> Replay(const SInput& input);
    static void Shuffle(std::vector<std::string>& ids, uint64_t seed);
    // Each side's overall result on the matchup: kPending while undecided.
    static std::array<int32_t, 2> OverallOf(const SMatchup& matchup);
    static bool IsDeadFeeder(const SMatchup& feeder);
    // Who goes on from the matchup: a player, an empty seat when neither side does, empty while
    // it is undecided or still waits for a player.
    static std::string GoesOn(const SMatchup& matchup);
    static void ApplyPlay(SMatchup& matchup, const SInput& input, int32_t round, int32_t index);
};
