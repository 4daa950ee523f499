#include "Framework/NewFramework/Networking/BRAPI/BRLoginViaSteam.h"

#include <memory>

#include "Framework/NewFramework/Analytics/FrameworkAnalyticsEvent.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONText.h"
#include "Framework/NewFramework/Platform/Core.h"

A_BRLoginViaSteam::A_BRLoginViaSteam(CSteamInterface* steam, CEventManager* eventManager) : m_pSteam(steam)
{
    m_pEventManager = eventManager;
    m_pSteam->AddDelegate(this);
}

A_BRLoginViaSteam::~A_BRLoginViaSteam()
{
    m_pSteam->RemoveDelegate(this);
}

bool A_BRLoginViaSteam::IsUserAuthenticated() const
{
    return m_pSteam->GetUserAuthenticated();
}

void A_BRLoginViaSteam::AuthenticateUser(const eBRServiceAuthMethod& /*method*/)
{
    m_pSteam->AuthenticateUser(true);
}

std::string A_BRLoginViaSteam::SerialisedData_For(const eBRServiceAction& action) const
{
    const std::string identifier = GetUserIdentifier();
    // The local account proves it holds its secret; otherwise the digest of the account number's
    // decimal text, as the service checks it.
    const std::string confirmation =
        CSteamInterface::IsLocalAccountEnabled()
            ? CSteamInterface::LocalAccountProof(CCore::GetLocalAccountSecret(), identifier)
            : string_to_md5(identifier);
    switch (action)
    {
    case BRACTION_LOGIN:
        return BRJSON::Serialise(BRMessageUserLoginSteam{identifier, confirmation});
    case BRACTION_CREATE:
        return BRJSON::Serialise(BRMessageUserCreateSteam{GetUserDisplayName(), identifier, confirmation});
    case BRACTION_ZELK:
        return BRJSON::Serialise(BRMessageUserZelkSteamSession{identifier, confirmation});
    default:
        return std::string();
    }
}

std::string A_BRLoginViaSteam::UrlExtension_For(const eBRServiceAction& action) const
{
    switch (action)
    {
    case BRACTION_LOGIN:
        return BREndpoints::GetUserLoginSteam();
    case BRACTION_CREATE:
        return BREndpoints::GetUserCreateSteam();
    case BRACTION_ZELK:
        return BREndpoints::GetUserZelkSteamSession();
    default:
        return std::string();
    }
}

std::string A_BRLoginViaSteam::GetUserIdentifier() const
{
    return m_pSteam->GetLocalPlayerInfo().accountNumber;
}

std::string A_BRLoginViaSteam::GetUserDisplayName() const
{
    return m_pSteam->GetLocalPlayerInfo().personaName;
}

void A_BRLoginViaSteam::PlayerAuthenticated()
{
    // The record, alive until SendEvent returns.
    REZodedudadData record("connectToSteam");
    // The game sends it, or queues a copy while its analytics are not ready.
    if (m_pEventManager)
        m_pEventManager->SendEvent(std::make_unique<CFrameworkAnalyticsEvent>(&record, false, false));
    // The observers.
    NotifyObservers(BRLOGINRESULT_SUCCESS);
}

void A_BRLoginViaSteam::PlayerAuthenticationFailed(int /*code*/)
{
    NotifyObservers(BRLOGINRESULT_FAILED);
}
