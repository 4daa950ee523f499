#pragma once
// The tournament service's notice of the player's next matchup, as the tests send it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "Game/Objects/Tournaments/TournamentEvents.h"

// A bracket of one matchup of two maps, the first played as relay match "M1", and the notice of
// the player on the side at the map, for the event manager to take over.
inline std::unique_ptr<Tournament::PendingMatchupEvent> MakePendingMatchupNotice(std::array<std::string, 2> players,
                                                                                 int32_t side, int32_t map)
{
    auto notice = std::make_unique<Tournament::PendingMatchupEvent>();
    Tournament::SBracketRound round;
    round.round = 0;
    Tournament::SMatchupData matchup;
    matchup.players = std::move(players);
    matchup.maps.resize(2);
    matchup.maps[0].matchId = "M1";
    round.matchups.push_back(matchup);
    notice->tournament.id = "T1";
    notice->tournament.bracket.rounds.push_back(round);
    notice->position.round = 0;
    notice->position.match = 0;
    notice->position.map = map;
    notice->position.side = side;
    return notice;
}
