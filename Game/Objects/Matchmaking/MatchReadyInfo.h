#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Objects/Game/GameScreenPacket.h"

// What matchmaking knows of a match that is ready: the match itself and the opponent's identity
// and look, as the match record gives them. The matchmade builder turns it into lobby data.
struct SMatchReadyInfo
{
    SMatchData matchData;
    std::string matchCode; // a private match's code
    bool isHost = false;
    bool isPrivate = false;
    std::string map;
    std::string opponentID;
    std::string opponentName;
    std::string opponentDecal;
    std::string opponentProfileSkin;
    std::string opponentProjectileSkin;
    std::vector<std::string> opponentTowerSkins;
    std::string opponentClanID;
    std::string opponentAnalyticsID;
    uint32_t wins = 0, winsCard = 0, winsStandard = 0;
    uint32_t losses = 0, lossesCard = 0, lossesStandard = 0;
    uint32_t battleScore = 0, medallions = 0;
};
