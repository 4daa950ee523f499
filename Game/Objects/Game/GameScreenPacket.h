#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Math/Types/RectStruct.h"
#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include "Game/Objects/Game/MatchData.h"
#include "Game/Objects/Game/MatchMetadata.h"
#include "Game/Objects/Game/PlayerPacket.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Tournaments/TournamentData.h"

namespace Replays
{
class CSpectateClient;
}

// What the in-game screen is opened with. The screen copies it and makes one working copy per
// side, each with its own index. A copy copies everything, the shared feeds included.
struct SGameScreenPacket : public IScreenData
{
    int32_t playerIndex = 0; // the local side (0 or 1), -1 when spectating; a side's copy: that side
    uint32_t challengeTargetRound = 0;
    uint32_t opponentStartingLives = 150;
    uint32_t playerStartingLives = 150;
    uint32_t challengeReward = 0;
    bool globalPowerCooldown = true; // in a challenge, powers share a 4 s cooldown
    bool mayStartRoundsEarly = false;
    eGameDifficulty gameDifficulty = GD_Medium;
    eGameModes gameMode = GM_Assault;
    uint32_t roomIndex = 0;
    std::string roomName; // the room's name in the room list; empty when the room is unknown
    eGameType gameType = GT_Standard;
    std::string missionId;                  // the match label handed to the side's game profile
    Tournament::STournamentData tournament; // valid only in tournament matches
    std::vector<std::string> gameModeNames; // layered in order; the last is the match's mode
    std::string ruleSetName;
    std::string roomIcon;
    std::string mapName;
    std::string mapDisplayName;
    RectStruct playArea;
    uint64_t lotteryTower = 0; // the random tower of the lobby, 0 for none
    bool hostSide = false;     // set in the side copies: side 0 hosts
    bool privateMatch = false;
    bool spyUsed = false;
    bool randomLoadout = false;
    int32_t towerRerolls = 0;
    uint32_t mapRerolls = 0;
    bool networked = true;          // a live opponent: the match waits for it to load
    bool synchronisedRounds = true; // the opponent side has a round flow of its own
    bool recordingAllowed = false;
    bool forbiddenAreaOverlay = true; // false draws the overlay over the opponent's half
    bool secondSendQueue = false;
    // Both players see what the other has left; no maker of a match turns it off.
    bool showOpponentLives = true;
    int32_t hudPowerListPlayer = 0; // whose powers the HUD lists
    uint32_t rematchWins = 0;
    uint32_t rematchLosses = 0;
    std::string analyticsId;
    SMatchData matchData;
    int32_t purseGame = -1; // the lobby's game whose purse the bank holds the local entry fee in; -1 none
    std::array<SPlayerPacket, 2> players;
    JSONObject additionalRules; // when not empty it replaces the mode's rules
    std::shared_ptr<std::array<Replays::CSpectateClient, 2>> spectateClients;
    SMatchMetadata matchMetadata;
};
