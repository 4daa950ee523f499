#pragma once

#include "Framework/NewFramework/Networking/BRAPI/BRLoginService.h"

class CFacebookInterface;

// The login adaptor of the social network: its access token backs every request. Registered
// only where the social-network interface reports support (not on this platform).
class A_BRLoginViaFacebook : public I_BRLoginService
{
public:
    // Neither is owned.
    A_BRLoginViaFacebook(CFacebookInterface* network, CEventManager* eventManager);

    bool IsUserAuthenticated() const override;
    void AuthenticateUser(const eBRServiceAuthMethod& method) override;
    eBRLoginService GetServiceType() const override { return BRLOGIN_FACEBOOK; }
    std::string SerialisedData_For(const eBRServiceAction& action) const override;
    std::string UrlExtension_For(const eBRServiceAction& action) const override;
    std::string GetUserIdentifier() const override;
    std::string GetUserDisplayName() const override;
    std::string GetProviderString() const override { return "fb"; }

    // Announces "connectToFacebook" (failures too) and tells the observers; any code but 0 failed.
    void FacebookLoginCallback(int code);

private:
    CFacebookInterface* m_pNetwork;
};
