#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Objects/Profile/GameProfile.h"

// The play-mode selection's record.
struct SSelectPlayScreenData : public IScreenData
{
    bool bPrivateMatch = false; // list rooms for private matches
};

// What the matchmaking and room screens are opened with.
struct SMatchMakingScreenData : public IScreenData
{
    eGameModes eGameMode = GM_Assault;
    std::string sReturnScreen;
    bool bPractice = false;
    bool bInvite = false;
    std::string sRoomName;
    int32_t iRoomIndex = -1;
};
