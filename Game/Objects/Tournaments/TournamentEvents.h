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
// The player's next matchup of a tournament: waiting for the opponent, or live. The bracket is not
// kept yet, so the event carries the two players' ids of the matchup at the position.
class PendingMatchupEvent : public IEvent
{
public:
    STournamentData tournament;
    SBracketPosition position;
    // The slot, 0 or 1, of the matchup's player the notice names.
    int32_t slot = 0;
    std::array<std::string, 2> matchupPlayerIDs;
    bool waiting = false;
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
