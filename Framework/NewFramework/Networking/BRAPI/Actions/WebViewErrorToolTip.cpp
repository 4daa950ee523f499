#include "Framework/NewFramework/Networking/BRAPI/Actions/WebViewErrorToolTip.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"
#include "Framework/NewFramework/Networking/BRAPI/WebView/BRLoginWebView.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
// A JavaScript string literal, so the texts cannot end it early.
std::string ToolTipScriptString(const std::string& text)
{
    return nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}
} // namespace

std::unique_ptr<BA_WebViewErrorToolTip> BA_WebViewErrorToolTip::Create()
{
    return std::make_unique<BA_WebViewErrorToolTip>();
}

void BA_WebViewErrorToolTip::Start(BehaviourTree::IBlackboard* blackboard)
{
    m_status = BehaviourTree::Running;
    BRSessionBlackboard* board = AsSessionBlackboard(blackboard);
    const std::string script = StringHelper::Format(
        "$.api.user.login.showToolTipWithText(%s, %s, %s);",
        ToolTipScriptString("#" + ElementIdFor(board->currentLoginService)).c_str(),
        ToolTipScriptString(board->m_error.m_sReason).c_str(), ToolTipScriptString(board->m_error.m_sFix).c_str());
    board->LogMsg("Showing tooltip using JavaScript: " + script);
    if (board->webView)
    {
        board->webView->InjectJavascript(script);
        m_status = BehaviourTree::Success;
        return;
    }
    board->m_error = BRError(BRERROR_NOT_SET_UP, "Webview Javascript Inject Error", std::string(),
                             "No webview to inject JavaScript into?", -1);
    board->LogMsg("No webview to inject JavaScript into?");
    m_status = BehaviourTree::Failure;
}

std::unique_ptr<BehaviourTree::Action> BA_WebViewErrorToolTip::clone() const
{
    auto copy = std::make_unique<BA_WebViewErrorToolTip>();
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    return copy;
}

std::string BA_WebViewErrorToolTip::ElementIdFor(eBRLoginService service)
{
    switch (service)
    {
    case BRLOGIN_GAMECENTER:
        return "optional_login_ios";
    case BRLOGIN_FACEBOOK:
        return "login_facebook";
    case BRLOGIN_GOOGLEPLAY:
        return "optional_login_android_with_gp";
    case BRLOGIN_GAMECIRCLE:
        return "optional_login_amazon";
    case BRLOGIN_STEAM:
        return "optional_login_steam";
    case BRLOGIN_APPLE:
        return "optional_login_apple";
    default:
        return std::string();
    }
}
