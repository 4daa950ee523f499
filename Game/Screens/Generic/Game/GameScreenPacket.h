#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/Math/Types/RectStruct.h"
#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Tournaments/TournamentData.h"

// One player's part of a match: the loadout a side is built with and the decal its quibs carry.
struct SPlayerPacket
{
    std::vector<std::string> towers; // tower names, in loadout order
    std::vector<std::string> powers; // power names, in loadout order
    std::string decal;
};

// What the in-game screen is opened with; each side keeps its own copy, with its own index.
struct SGameScreenPacket
{
    int32_t playerIndex = 0; // 0 for the first side, 1 for the second
    eGameType gameType = GT_Standard;
    eGameDifficulty gameDifficulty = GD_Medium;
    eGameModes gameMode = GM_Assault;
    std::string missionId;
    Tournament::STournamentData tournament; // valid only in tournament matches
    std::vector<std::string> gameModeNames; // layered in order; the last is the match's mode
    std::string mapName;
    RectStruct playArea;
    uint64_t lotteryTower = 0;
    JSONObject additionalRules; // when not empty it replaces the mode's rules
    SPlayerPacket players[2];
};
