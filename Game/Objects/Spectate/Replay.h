#pragma once

#include <string>
#include <vector>

#include "Game/Screens/Generic/Game/GameScreenPacket.h"

namespace Replays
{
// A recorded match as downloaded: its raw bytes and what is known of it before it is read.
class CReplay
{
public:
    // The game screen's record of the match (named in full: this namespace has a record of the
    // same name for the match-maker's metadata).
    ::SMatchMetadata metadata;
    std::string mapName;
    std::string rulesIcon;
    std::vector<std::string> hostTowers; // the recorded player's loadout, tower type names
    std::string bytes;                   // the file as it came
};
} // namespace Replays
