#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Objects/Profile/PlayerStats.h"

// One player's part of a match: who plays, the loadout a side is built with and the look of
// what it sends.
struct SPlayerPacket
{
    SPlayerStats stats{""};          // name and ids, wins, losses and battle score
    std::vector<std::string> towers; // tower names, in loadout order
    std::vector<std::string> powers; // power names, in loadout order
    std::vector<int32_t> cards;      // card indices, in a card match
    std::string decal;
    std::string profileSkin;
    std::string projectileSkin;
    std::vector<std::string> skinParts;
    std::string analyticsId;
    uint32_t razeviFarmers = 0; // inventory farmer towers the player brings
    uint32_t dodaRerozos = 0;
};
