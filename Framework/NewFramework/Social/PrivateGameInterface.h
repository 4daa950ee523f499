#pragma once

#include <map>

// The kinds of private-game interface: the social and platform services.
enum ePrivateGameInterface : int
{
    PRIVATE_GAME_GAME_CENTER = 1,
    PRIVATE_GAME_FACEBOOK = 2,
    PRIVATE_GAME_GOOGLE_PLAY = 4,
    PRIVATE_GAME_STEAM = 5
};

// A platform interface for private games and invitations.
class CPrivateGameInterface
{
public:
    CPrivateGameInterface() = default;
    virtual ~CPrivateGameInterface() = default;
    CPrivateGameInterface(const CPrivateGameInterface&) = delete;
    CPrivateGameInterface& operator=(const CPrivateGameInterface&) = delete;
};

// The private-game interfaces by kind; the platform start-up code enters Steam under key 5.
using CPrivateGameManager = std::map<ePrivateGameInterface, CPrivateGameInterface*>;
