#include "Framework/NewFramework/Networking/BRAPI/Actions/ServiceAction.h"

#include <stdexcept>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRLoginService.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONText.h"

std::unique_ptr<BA_ServiceAction> BA_ServiceAction::Create(eBRLoginService service, eBRServiceAction action)
{
    return std::make_unique<BA_ServiceAction>(service, action);
}

void BA_ServiceAction::Start(BehaviourTree::IBlackboard* blackboard)
{
    // Running, with the blackboard.
    BA_HttpRequestAction::Start(blackboard);

    // The adaptor.
    const std::string serviceName = GetLoginServiceStringFromEnum(GetService());
    m_pAdaptor = m_pBlackboard->session ? m_pBlackboard->session->GetLoginService(GetService()) : nullptr;

    // What is tried.
    m_pBlackboard->LogMsg("Trying to " + GetServiceActionStringFromEnum(GetAction()) + " " + serviceName +
                          " account..");

    // No adaptor: the application is not set up for the service.
    if (!m_pAdaptor)
    {
        m_pBlackboard->m_error = BRError(BRERROR_NOT_SET_UP, "Developer Error", std::string(),
                                         "The App isn't set up to use " + serviceName, -1);
        m_status = BehaviourTree::Failure;
        return;
    }

    // Sent while the provider has a signed-in user.
    if (m_pAdaptor->IsUserAuthenticated())
    {
        SendHttpRequest();
        return;
    }

    // Nobody to send for.
    m_pBlackboard->LogMsg("Couldn't proceed, user is not logged in to " + serviceName);
    m_status = BehaviourTree::Failure;
}

std::unique_ptr<BehaviourTree::Action> BA_ServiceAction::clone() const
{
    auto copy = std::make_unique<BA_ServiceAction>(m_service, m_action);
    CopyRequestStateTo(*copy);
    copy->m_pAdaptor = m_pAdaptor;
    return copy;
}

std::string BA_ServiceAction::DebugString() const
{
    return GetLoginServiceStringFromEnum(m_service) + " : " + GetServiceActionStringFromEnum(m_action);
}

eBRServiceAction BA_ServiceAction::GetAction() const
{
    if (m_action == BRACTION_IN_BLACKBOARD && m_pBlackboard)
        return m_pBlackboard->currentServiceAction;
    return m_action;
}

eBRLoginService BA_ServiceAction::GetService() const
{
    if (m_service == BRLOGIN_IN_BLACKBOARD && m_pBlackboard)
        return m_pBlackboard->currentLoginService;
    return m_service;
}

std::string BA_ServiceAction::HttpCallbackKey() const
{
    const eBRLoginService service = m_pAdaptor ? m_pAdaptor->GetServiceType() : GetService();
    return "BR-" + GetServiceActionStringFromEnum(GetAction()) + "-" + GetLoginServiceStringFromEnum(service);
}

BRMessage BA_ServiceAction::ConstructMessage()
{
    return BuildEnvelope(m_pAdaptor->SerialisedData_For(GetAction()));
}

std::string BA_ServiceAction::ConstructUrl()
{
    return BREndpoints::GetBase(m_pBlackboard->serverCluster) + m_pAdaptor->UrlExtension_For(GetAction());
}

void BA_ServiceAction::ParseResponse(const BRMessageResponse& response)
{
    const eBRServiceAction action = GetAction();
    const std::string serviceName = GetLoginServiceStringFromEnum(GetService());
    switch (action)
    {
    case BRACTION_LOGIN:
    {
        BRResponseLogin login;
        if (!BRJSON::TryParse(login, response.data))
            throw std::runtime_error("Failed to parse BRResponseLogin");
        m_pBlackboard->accessToken = BRAccessToken(login.session);
        m_pBlackboard->user = login.user;
        m_pBlackboard->sessionLoginService = GetService();
        break;
    }
    case BRACTION_CREATE:
    {
        BRResponseCreate created;
        if (!BRJSON::TryParse(created, response.data))
            throw std::runtime_error("Failed to parse BRResponseCreate");
        m_pBlackboard->user = created.user;
        m_pBlackboard->newUser = true;
        break;
    }
    case BRACTION_ZELK:
    {
        BRResponseZelk zelked;
        if (!BRJSON::TryParse(zelked, response.data))
            throw std::runtime_error("Failed to parse BRResponseZelk");
        REZodedudadData data("BRAccountZelked");
        data.AddPair("loginService", serviceName);
        REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Framework, 2);
        break;
    }
    default:
        break;
    }
    m_pBlackboard->LogMsg(serviceName + " " + GetServiceActionStringFromEnum(action) + " succeeded.");
}
