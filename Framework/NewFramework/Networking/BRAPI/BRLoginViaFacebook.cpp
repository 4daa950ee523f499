#include "Framework/NewFramework/Networking/BRAPI/BRLoginViaFacebook.h"

#include <memory>

#include "Framework/NewFramework/Analytics/FrameworkAnalyticsEvent.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Social/FacebookInterface.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONText.h"

A_BRLoginViaFacebook::A_BRLoginViaFacebook(CFacebookInterface* network, CEventManager* eventManager)
    : m_pNetwork(network)
{
    m_pEventManager = eventManager;
}

bool A_BRLoginViaFacebook::IsUserAuthenticated() const
{
    return m_pNetwork->GetIsSessionOpen();
}

void A_BRLoginViaFacebook::AuthenticateUser(const eBRServiceAuthMethod& method)
{
    m_pNetwork->Login(method == BRAUTH_WITH_UI, [this](int code) { FacebookLoginCallback(code); });
}

std::string A_BRLoginViaFacebook::SerialisedData_For(const eBRServiceAction& action) const
{
    const std::string token = m_pNetwork->GetAccessToken();
    switch (action)
    {
    case BRACTION_LOGIN:
        return BRJSON::Serialise(BRMessageUserLoginFacebook{token});
    case BRACTION_CREATE:
        return BRJSON::Serialise(BRMessageUserCreateFacebook{token, GetUserDisplayName()});
    case BRACTION_ZELK:
        return BRJSON::Serialise(BRMessageUserZelkFacebookSession{token});
    default:
        return std::string();
    }
}

std::string A_BRLoginViaFacebook::UrlExtension_For(const eBRServiceAction& action) const
{
    switch (action)
    {
    case BRACTION_LOGIN:
        return BREndpoints::GetUserLoginFacebook();
    case BRACTION_CREATE:
        return BREndpoints::GetUserCreateFacebook();
    case BRACTION_ZELK:
        return BREndpoints::GetUserZelkFacebookSession();
    default:
        return std::string();
    }
}

std::string A_BRLoginViaFacebook::GetUserIdentifier() const
{
    return m_pNetwork->GetLocalPlayerId();
}

std::string A_BRLoginViaFacebook::GetUserDisplayName() const
{
    return m_pNetwork->GetLocalPlayerData().firstName + " " + m_pNetwork->GetLocalPlayerData().lastName;
}

void A_BRLoginViaFacebook::FacebookLoginCallback(int code)
{
    REZodedudadData record("connectToFacebook");
    if (m_pEventManager)
        m_pEventManager->SendEvent(std::make_unique<CFrameworkAnalyticsEvent>(&record, false, false));
    NotifyObservers(code == 0 ? BRLOGINRESULT_SUCCESS : BRLOGINRESULT_FAILED);
}
