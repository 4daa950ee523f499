#pragma once

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreDelegate.h"
#include "Game/Objects/Profile/Friends/FriendService.h"

class CEventManager;
class CSteamInterface;

// The Steam client's friends. Signing in goes through the Steam interface, which answers through
// the delegate calls before AuthenticateUser returns.
class CFriendServiceSteam : public IFriendService, public CAchievementScoreDelegate
{
public:
    CFriendServiceSteam(CSteamInterface* steam, CEventManager* events);
    ~CFriendServiceSteam() override;
    CFriendServiceSteam(const CFriendServiceSteam&) = delete;
    CFriendServiceSteam& operator=(const CFriendServiceSteam&) = delete;

    bool IsUserAuthenticated() const override;
    void AuthenticateUser() override;
    std::string GetUserIdentifier() const override;
    bool CanInviteFriends() const override { return false; }
    void InviteFriends(const std::string& /*text*/) override {}
    // Steam keeps its friends at hand: nothing to ask for.
    void RefreshFriendInfo() const override {}
    bool IsFriendDataReady() const override { return true; }
    std::vector<std::string> Friends() const override;
    BRFriendInfo GetFriendInfo(const std::string& id) const override;

    void PlayerAuthenticated() override;
    void PlayerAuthenticationFailed(int code) override;

private:
    CSteamInterface* m_pSteam = nullptr;
    CEventManager* m_pEvents = nullptr;
};
