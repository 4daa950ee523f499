#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Game/GameScreenPacket.h"

// What opens the lobby screen: the match, the players and where the lobby stands. The lobby's
// builders fill it before a match and the in-game screen after one; the lobby screen owns it.
struct SLobbyScreenData : public IScreenData
{
    SMatchData matchData;
    std::string matchCode; // a private match's code
    bool isHost = false;
    uint8_t opponentIndex = 1; // the host is player 0; without a live opponent the opponent is 1
    bool isPrivate = false;
    bool watchedAd = false;
    bool usedEntryTicket = false;
    Tournament::STournamentData tournament;
    bool opponentConnected = false;
    bool returningFromGame = false;
    int32_t winnerIndex = -1;
    std::string mapName;
    std::array<SPlayerPacket, 2> players;
    uint32_t lastGameMedallions = 0;
    uint32_t lastGameKeys = 0;
    int32_t gameMode = 0;
    uint32_t roomIndex = 0;
    std::string extraText;      // the caller's own text (the screen it returns to); not read by the lobby
    bool powersChanged = false; // the rules changed the local player's chosen powers
};
