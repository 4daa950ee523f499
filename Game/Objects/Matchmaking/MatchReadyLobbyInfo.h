#pragma once

#include "Game/Objects/Matchmaking/MatchReadyInfo.h"

namespace MatchmakingEvents
{
class CMatchReadyEvent;
}

// What the lobby builders take of a ready match: the match, its map and the opponent as the
// handshake heard of them.
SMatchReadyInfo MatchReadyInfoFromEvent(const MatchmakingEvents::CMatchReadyEvent& event);
