#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Objects/Matchmaking/PrivateMatchInvite.h"

// What the received-invite screen shows: the invitation, its match and the room's place in the
// room list, as a bar over whatever shows or as a card in the menu's popups.
struct SPrivateGameInviteReceivedData : public IScreenData
{
    CPrivateMatchInvite invite;
    std::string matchID;
    std::string extra; // kept, not read
    uint32_t roomIndex = 0;
    bool notificationBar = false;
};
