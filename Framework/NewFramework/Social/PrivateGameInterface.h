#pragma once

#include <cstdint>
#include <map>
#include <string>

class CBaseFileIO;
class CSprite;
class CTextureManager;

// The kinds of private-game interface: the social and platform services.
enum ePrivateGameInterface : int
{
    PRIVATE_GAME_GAME_CENTER = 1,
    PRIVATE_GAME_FACEBOOK = 2,
    PRIVATE_GAME_GOOGLE_PLAY = 4,
    PRIVATE_GAME_STEAM = 5
};

// A platform interface for private games and invitations. The base has no service behind it:
// nobody is signed in and it has no pictures.
class CPrivateGameInterface
{
public:
    CPrivateGameInterface() = default;
    virtual ~CPrivateGameInterface() = default;
    CPrivateGameInterface(const CPrivateGameInterface&) = delete;
    CPrivateGameInterface& operator=(const CPrivateGameInterface&) = delete;

    // Whether the service's player is signed in.
    virtual bool IsLoggedIn() const { return false; }
    // The service's kind (an ePrivateGameInterface value); 0 for none.
    virtual int32_t GetInterfaceType() const { return 0; }
    // The prefix of the player ids the service hands out ("steam_", "fb_"); empty for none.
    virtual std::string GetInterfaceTag() const { return std::string(); }
    // The signed-in player's id on the service, without the tag; empty when nobody is signed in.
    virtual std::string GetLocalPlayerId() const { return std::string(); }
    // A new sprite of the avatar of the service's user with the id, owned by the caller; null
    // when the service has none.
    virtual CSprite* GetAvatarSprite(const std::string& /*id*/, unsigned int /*size*/, CBaseFileIO* /*fileIO*/,
                                     CTextureManager* /*textures*/)
    {
        return nullptr;
    }
};

// The private-game interfaces by kind; the platform start-up code enters Steam under key 5.
using CPrivateGameManager = std::map<ePrivateGameInterface, CPrivateGameInterface*>;
