#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Objects/Tournaments/BracketPosition.h"
#include "Game/Objects/Tournaments/TournamentData.h"

class CPlayerProfileV1;

// What one matchmaking is asked to find: the room, the player, the mode and the kind of match. A
// plain value; the matchmaking manager keeps one copy and every state reads it through a pointer.
struct CMatchmakingBlueprint
{
    uint32_t roomCRC = 0;
    uint64_t roomIndex = 0;
    std::string roomName;
    std::string roomIcon;
    int32_t gameMode = 0; // an eGameModes value
    bool privateMatch = false;
    bool creator = false; // the local player created the private or tournament match
    bool rematch = false;
    int32_t networkType = 0;
    std::string playerName;
    std::string accountID;
    int32_t avatar = 0;
    std::string decal;
    std::string profileSkin;
    std::string projectileSkin;
    std::vector<std::string> towerSkins;
    std::string clanID; // the excluded value of the search
    Tournament::STournamentData tournament;
    Tournament::SBracketPosition bracketPosition;
    uint32_t battleScore = 0;
    uint32_t medallions = 0;
    uint32_t wins = 0;
    uint32_t cardBattleWins = 0;
    uint32_t standardWins = 0;
    uint32_t losses = 0;
    uint32_t cardBattleLosses = 0;
    uint32_t standardLosses = 0;
    float winLossRatio = 0.0f;
    std::string chosenMap;
    std::string analyticsUserID;
};

// Fills the local player's fields (name, account, avatar, clan, medallions, the win and loss
// counts, the analytics id) from the profile, as every road into matchmaking sends them; without
// a profile only the analytics id.
void FillBlueprintPlayer(CMatchmakingBlueprint& blueprint, const CPlayerProfileV1* profile);
