#pragma once

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreDelegate.h"
#include "Framework/NewFramework/Networking/BRAPI/BRLoginService.h"

class CSteamInterface;

// The login adaptor of Steam, the platform's login: the Steam account number is the identifier
// and its MD5 the confirmation. Registered with the Steam interface for its sign-in notices.
class A_BRLoginViaSteam : public I_BRLoginService, public CAchievementScoreDelegate
{
public:
    // Neither is owned; the Steam interface is never null.
    A_BRLoginViaSteam(CSteamInterface* steam, CEventManager* eventManager);
    ~A_BRLoginViaSteam() override;

    bool IsUserAuthenticated() const override;
    void AuthenticateUser(const eBRServiceAuthMethod& method) override;
    eBRLoginService GetServiceType() const override { return BRLOGIN_STEAM; }
    std::string SerialisedData_For(const eBRServiceAction& action) const override;
    std::string UrlExtension_For(const eBRServiceAction& action) const override;
    std::string GetUserIdentifier() const override;
    std::string GetUserDisplayName() const override;
    std::string GetProviderString() const override { return "steam"; }

    // Announces "connectToSteam" and tells the observers of the success.
    void PlayerAuthenticated() override;
    void PlayerAuthenticationFailed(int code) override;

private:
    CSteamInterface* m_pSteam;
};
