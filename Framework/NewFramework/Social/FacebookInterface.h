#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Framework/NewFramework/Social/PrivateGameInterface.h"

class CBaseFileIO;
class CTextureManager;
class IHttpRequestManager;

// The signed-in player of the social network.
struct SSocialPlayerData
{
    std::string firstName;
    std::string lastName;
    std::string id;
    std::string picture;
};

// The social-network interface. This platform has no social network: it reports no support and no
// session, signs nobody in (the callback is never called) and answers empty texts.
class CFacebookInterface : public CPrivateGameInterface
{
public:
    CFacebookInterface() : CPrivateGameInterface(PRIVATE_GAME_FACEBOOK, "fb_") {}
    ~CFacebookInterface() override = default;
    CFacebookInterface(const CFacebookInterface&) = delete;
    CFacebookInterface& operator=(const CFacebookInterface&) = delete;

    // Does nothing on this platform.
    virtual void ApplicationDidBecomeActive() {}
    virtual bool FacebookSupported() const { return false; }
    virtual void Init(IHttpRequestManager* /*http*/, CBaseFileIO* /*fileIO*/, CTextureManager* /*textures*/) {}
    // Opens the network's session for the application id; the callback hears the result.
    virtual void CreateSession(const std::string& /*applicationId*/, std::function<void(int)> /*callback*/) {}

    float m_fPictureSize = 64.0f; // side of the profile pictures asked for, in pixels

    virtual bool GetIsSessionOpen() const { return false; }
    // Signs the player in, with the network's own interface when allowed; the callback hears the
    // network's result code (0 success).
    virtual void Login(bool /*allowInterface*/, std::function<void(int)> /*callback*/) {}
    virtual std::string GetAccessToken() const { return std::string(); }
    virtual SSocialPlayerData GetLocalPlayerData() const { return SSocialPlayerData(); }
    virtual void CloseSession() {}
    virtual void Logout() {}
    virtual void AppLaunchedWithURL(const std::string& /*url*/) {}
    virtual void RequestPlayerData(std::function<void(int)> /*callback*/) {}
    virtual void RequestFriendsList(int /*count*/) {}
    virtual void InviteFriends(const std::string& /*message*/) {}
    virtual bool IsFriendDataReady() const { return false; }
    virtual std::vector<SSocialPlayerData> GetFriendData() const { return {}; }
    virtual SSocialPlayerData GetFriendInfo(const std::string& /*id*/) const { return SSocialPlayerData(); }
    virtual void SetShouldUseWebview(bool /*useWebview*/) {}

    // --- As a private-game interface: nobody is ever signed in here ---
    bool IsLoggedIn() const override { return GetIsSessionOpen(); }
    std::string GetLocalPlayerId() const override { return GetLocalPlayerData().id; }
    // First name, one blank, last name.
    std::string GetPublicPlayerName() const override;
    // The friend named by the id without its tag; an id shorter than the tag names nobody.
    SPrivateGameReqData GetPlayerDetails(const std::string& id) const override;
};

CFacebookInterface* CreateSocialInterface();
