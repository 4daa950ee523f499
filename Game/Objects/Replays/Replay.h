#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Objects/Replays/MatchMetadata.h"
#include "Game/Objects/Game/GameScreenPacket.h"

namespace Replays
{
// One match of the match index with, once downloaded, its recording.
class CReplay
{
public:
    std::string matchID;
    std::string state; // "running" while played, "finished" after
    // The record's "metadata": players, map, mode, versions, likes, duration.
    SMatchMetadata matchMetadata;
    uint64_t createdAt = 0; // milliseconds of server time
    uint64_t updatedAt = 0;
    uint32_t viewers = 0;
    std::vector<std::string> players;

    // The game screen's record of the match (named in full: this namespace has a record of the
    // same name for the match-maker's metadata).
    ::SMatchMetadata metadata;
    std::string mapName;
    std::string rulesIcon;
    std::vector<std::string> hostTowers; // the recorded player's loadout, tower type names
    std::string bytes;                   // the recording as it came
};
} // namespace Replays
