#pragma once

#include <array>
#include <string>
#include <utility>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Event.h"
#include "Game/Objects/Tournaments/BracketPosition.h"
#include "Game/Objects/Tournaments/TournamentData.h"

namespace Tournament
{
// The player's next matchup of a tournament: told early (before its start) or live.
class PendingMatchupEvent : public IEvent
{
public:
    STournamentData tournament;
    SBracketPosition position;
    // The slot, 0 or 1, of the matchup's player the notice names: the opponent.
    int32_t slot = 0;
    std::array<std::string, 2> matchupPlayerIDs;
    bool waiting = false;
    // The notice before the start.
    bool early = false;
    // The opponent's display name when it is known, else "Player".
    std::string opponentName = "Player";
};

// Asks the main menu to open a tournament.
class GoToTournamentEvent : public IEvent
{
public:
    explicit GoToTournamentEvent(STournamentPublicData data) : tournament(std::move(data)) {}
    STournamentPublicData tournament;
};

// What the tournament screen opens with.
struct STournamentScreenData : public IScreenData
{
    std::string returnScreen;
    STournamentPublicData tournament;
};
} // namespace Tournament
