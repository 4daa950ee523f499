#include "Framework/NewFramework/Networking/BRAPI/Actions/WebViewJSInjection.h"

#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"
#include "Framework/NewFramework/Networking/BRAPI/WebView/BRLoginWebView.h"

void BA_WebViewJSInjection::Start(BehaviourTree::IBlackboard* blackboard)
{
    m_status = BehaviourTree::Running;
    BRSessionBlackboard* board = AsSessionBlackboard(blackboard);
    board->LogMsg("Injecting Webview with JavaScript: " + m_sScript);
    if (board->webView)
    {
        board->webView->InjectJavascript(m_sScript);
        m_status = BehaviourTree::Success;
        return;
    }
    board->m_error = BRError(BRERROR_NOT_SET_UP, "Webview Javascript Inject Error", std::string(),
                             "No webview to inject JavaScript into?", -1);
    board->LogMsg("No webview to inject JavaScript into?");
    m_status = BehaviourTree::Failure;
}

std::unique_ptr<BehaviourTree::Action> BA_WebViewJSInjection::clone() const
{
    auto copy = std::make_unique<BA_WebViewJSInjection>(m_sScript);
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    return copy;
}
