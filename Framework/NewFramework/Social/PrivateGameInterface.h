#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

// A request to play that reached the player through a private-game interface.
struct SPrivateGameReqData
{
    std::string playerId; // tagged with the interface's tag
    std::string playerName;
    int32_t interfaceType = 0;
    bool joinedAtStartup = false;
};

// Hears the tagged ids of the players invited or joined; empty when nothing could be done.
using PrivateGameInviteCallback = std::function<void(const std::vector<std::string>&)>;

// A platform interface for private games and invitations. The base has no service behind it:
// nobody is signed in, invitations answer nothing and it has no pictures. Player ids that leave
// an interface carry its tag in front.
class CPrivateGameInterface
{
public:
    CPrivateGameInterface() = default;
    CPrivateGameInterface(int32_t type, std::string tag) : m_iInterfaceType(type), m_sInterfaceTag(std::move(tag)) {}
    virtual ~CPrivateGameInterface() = default;
    CPrivateGameInterface(const CPrivateGameInterface&) = delete;
    CPrivateGameInterface& operator=(const CPrivateGameInterface&) = delete;

    // Opens the service's invitation dialog; the callback hears who was invited.
    virtual void ShowInviteInterface(const std::string& /*text*/, PrivateGameInviteCallback /*callback*/,
                                     unsigned int /*number*/)
    {
    }
    // Invites the listed (tagged) players; the callback hears who was invited.
    virtual void SendSocialGameInvite(const std::string& /*text*/, const std::vector<std::string>& /*playerIds*/,
                                      PrivateGameInviteCallback /*callback*/)
    {
    }
    // Whether the service's player is signed in.
    virtual bool IsLoggedIn() const { return false; }
    virtual void Disconnect() {}
    virtual void ClosePanel() {}
    // The tagged id of the local player.
    virtual std::string GetPrivateGameID() const { return m_sInterfaceTag + GetLocalPlayerId(); }
    // True when the id begins with the tag (an empty tag accepts every id).
    virtual bool IsPlayerIDValid(const std::string& id) const
    {
        return id.size() >= m_sInterfaceTag.size() && id.compare(0, m_sInterfaceTag.size(), m_sInterfaceTag) == 0;
    }
    virtual SPrivateGameReqData GetPlayerDetails(const std::string& /*id*/) const { return SPrivateGameReqData(); }
    virtual std::string GetPublicPlayerName() const { return std::string(); }
    // The signed-in player's id on the service, without the tag; empty when nobody is signed in.
    virtual std::string GetLocalPlayerId() const { return std::string(); }
    // A new sprite of the avatar of the service's user with the id, owned by the caller; null
    // when the service has none.
    virtual CSprite* GetAvatarSprite(const std::string& /*id*/, unsigned int /*size*/, CBaseFileIO* /*fileIO*/,
                                     CTextureManager* /*textures*/)
    {
        return nullptr;
    }
    virtual void ClearAllRequestData() { m_requests.clear(); }
    // The service's kind (an ePrivateGameInterface value); 0 for none.
    virtual int32_t GetInterfaceType() const { return m_iInterfaceType; }
    // The prefix of the player ids the service hands out ("steam_", "fb_"); empty for none.
    virtual std::string GetInterfaceTag() const { return m_sInterfaceTag; }

    // The incoming requests to play, oldest first.
    bool HasInviteRequests() const { return !m_requests.empty(); }
    size_t GetInviteRequestCount() const { return m_requests.size(); }
    // Removes and answers the oldest request; an empty queue answers an empty record.
    SPrivateGameReqData PopInviteRequestData()
    {
        if (m_requests.empty())
            return SPrivateGameReqData();
        SPrivateGameReqData request = std::move(m_requests.front());
        m_requests.pop_front();
        return request;
    }

protected:
    std::deque<SPrivateGameReqData> m_requests;
    int32_t m_iInterfaceType = 0;
    std::string m_sInterfaceTag;
};

// The private-game interfaces by kind; the platform start-up code enters Steam under key 5.
using CPrivateGameManager = std::map<ePrivateGameInterface, CPrivateGameInterface*>;
