#pragma once

#include <string>

#include "Framework/NewFramework/Networking/BRAPI/BRError.h"

// Hears what the login page asks of the program. Every operation does nothing unless a listener
// replaces it.
class I_BRLoginWebviewListener
{
public:
    virtual ~I_BRLoginWebviewListener() = default;

    // The page or the user closed the web view.
    virtual void WebView_ManualClose() {}
    virtual void WebView_DidLoad() {}
    virtual void WebView_DidHide() {}
    // The page reported a failed or malformed login request.
    virtual void WebView_LoginFailed() {}
    // The page signed the player in itself; the data is a signed reply envelope in base64.
    virtual void WebView_LoginSucceeded(const std::string& /*data*/, bool /*isNew*/, const std::string& /*url*/) {}
    // The data is a current-user reply in base64.
    virtual void WebView_UpdateUser(const std::string& /*data*/) {}
    // The page asks the program to run a provider action.
    virtual void WebView_ServiceActionRequested(const eBRLoginService& /*service*/, const eBRServiceAction& /*action*/)
    {
    }
};
