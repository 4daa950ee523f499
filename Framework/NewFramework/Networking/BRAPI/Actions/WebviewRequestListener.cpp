#include "Framework/NewFramework/Networking/BRAPI/Actions/WebviewRequestListener.h"

#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"
#include "Framework/NewFramework/Networking/BRAPI/WebView/BRLoginWebView.h"

BA_WebviewRequestListener::~BA_WebviewRequestListener()
{
    if (m_pBlackboard && m_pBlackboard->webView)
        m_pBlackboard->webView->RemoveListener(this);
}

std::unique_ptr<BA_WebviewRequestListener> BA_WebviewRequestListener::Create()
{
    return std::make_unique<BA_WebviewRequestListener>();
}

void BA_WebviewRequestListener::Start(BehaviourTree::IBlackboard* blackboard)
{
    m_status = BehaviourTree::Running;
    m_pBlackboard = AsSessionBlackboard(blackboard);
    m_pBlackboard->LogMsg("Listening for webview app requests..");
    m_pBlackboard->currentServiceAction = BRACTION_INVALID;
    m_pBlackboard->currentLoginService = BRLOGIN_INVALID;
    if (m_pBlackboard->webView)
    {
        m_pBlackboard->webView->AddListener(this);
        return;
    }
    m_pBlackboard->m_error =
        BRError(BRERROR_NOT_SET_UP, "Webview Request Listener Error", std::string(), "No webview to listen to?", -1);
    m_pBlackboard->LogMsg("No webview to listen to?");
    m_status = BehaviourTree::Failure;
}

void BA_WebviewRequestListener::Stop(BehaviourTree::IBlackboard* blackboard)
{
    BehaviourTree::Leaf::Stop(blackboard);
    if (m_pBlackboard && m_pBlackboard->webView)
        m_pBlackboard->webView->RemoveListener(this);
}

std::unique_ptr<BehaviourTree::Action> BA_WebviewRequestListener::clone() const
{
    auto copy = std::make_unique<BA_WebviewRequestListener>();
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    copy->m_pBlackboard = m_pBlackboard;
    return copy;
}

void BA_WebviewRequestListener::WebView_ServiceActionRequested(const eBRLoginService& service,
                                                               const eBRServiceAction& action)
{
    if (m_status != BehaviourTree::Running)
        return;
    m_pBlackboard->LogMsg("Webview Listener: " + GetLoginServiceStringFromEnum(service) + " " +
                          GetServiceActionStringFromEnum(action) + " requested.");
    m_pBlackboard->currentServiceAction = action;
    m_pBlackboard->currentLoginService = service;
    m_status = BehaviourTree::Success;
}
