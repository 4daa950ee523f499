#pragma once

#include <string>

#include "Game/Objects/Tournaments/TournamentData.h"

class CEventManager;

namespace Tournament
{
// The states of a matchup's map on the tournament's channel.
enum eMapState : int
{
    eMapState_None = 0,
    eMapState_MatchReady = 4,
};

// Posts the map state with the match id on the tournament's channel (the tournament's own
// match-ready request); the outcome arrives later as MapStateResultEvent. False, and nothing
// posted, without an online session or the server time, or for a state other than match ready.
bool NotifyMatchReady(CEventManager* events, int mapState, STournamentData tournament, const std::string& matchId);
} // namespace Tournament
