#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Tournaments/TournamentData.h"

// The play-mode selection's record.
struct SSelectPlayScreenData : public IScreenData
{
    bool bPrivateMatch = false; // list rooms for private matches
};

// The room and the kind of match to search for, and where to go back when none is played. The
// room-select screen and the custom club keep a copy and pass it on with their own changes.
struct SMatchMakingScreenData : public IScreenData
{
    eGameModes eGameMode = GM_Assault;
    bool bNewPlayerGame = false;    // the lobby is built offline for a new player's room
    bool bPrivateMatch = false;     // training and sandbox matches are private too
    bool bJoinPrivateMatch = false; // join someone else's private match instead of hosting one
    bool bWaitForInvite = false;
    std::string sPrivateMatchID; // carried along for the menus; the matchmaking screen does not read it
    bool bEnteredWithAd = false;
    bool bEnteredWithTicket = false;
    std::string sReturnScreen = "MainMenuScreen";
    uint32_t uRoomIndex = 0;
    std::string sRoomName; // a room to show; read by the room-select screen and the custom club
    SPlayerStats opponentStats{std::string()};
    std::string sJoinMatchID; // a match code the matchmaking screen joins itself
    Tournament::STournamentData tournamentData;
};

// What the lobby hands the room-select screen when it sends the player back there.
struct SRoomSelectScreenData : public IScreenData
{
    bool bReturningFromGame = false;
    SMatchMakingScreenData matchmaking;
    // Offer the tower shop ("Upgrades") when the player has new towers to look at.
    bool bShowNewTowers = false;
};
