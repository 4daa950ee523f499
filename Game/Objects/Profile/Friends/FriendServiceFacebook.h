#pragma once

#include "Game/Objects/Profile/Friends/FriendService.h"

class CEventManager;
class CFacebookInterface;

// The social network's friends. On this platform the network is a stub that signs nobody in.
class CFriendServiceFacebook : public IFriendService
{
public:
    CFriendServiceFacebook(CFacebookInterface* network, CEventManager* events);

    bool IsUserAuthenticated() const override;
    void AuthenticateUser() override;
    std::string GetUserIdentifier() const override;
    bool CanInviteFriends() const override { return true; }
    void InviteFriends(const std::string& text) override;
    void RefreshFriendInfo() const override;
    bool IsFriendDataReady() const override;
    std::vector<std::string> Friends() const override;
    BRFriendInfo GetFriendInfo(const std::string& id) const override;

private:
    CFacebookInterface* m_pNetwork = nullptr;
    CEventManager* m_pEvents = nullptr;
};
