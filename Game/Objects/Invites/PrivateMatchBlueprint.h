#pragma once

#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"

class CGameSystemPointers;

namespace Invites
{
// What matchmaking is told about the local player when it joins someone else's private match (by
// an invitation or by a battle code): no room and no game mode of its own (mode 6, one past the
// last), private, not the host, no bracket position; the player's name, statistics and looks
// from the profile.
CMatchmakingBlueprint BuildPrivateMatchmakingBlueprint(CGameSystemPointers* pointers);
} // namespace Invites
