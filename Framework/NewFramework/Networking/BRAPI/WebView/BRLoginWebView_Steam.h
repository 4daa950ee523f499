#pragma once

#include <memory>

#include "Framework/NewFramework/Networking/BRAPI/WebView/BRLoginWebView.h"
#include "Framework/NewFramework/Platform/Steam/SteamWebviewObserver.h"

class C_SteamWebview;

// The login bridge over the Steam web view. Pages of the login site load in it; the page's
// messages are taken by the bridge; other web links open in the system's browser.
class C_BRLoginWebView_Steam : public C_BRLoginWebView, public C_SteamWebview_Observer
{
public:
    C_BRLoginWebView_Steam(int appID, int skuID, std::string privateKey, BRAccessToken accessToken, BRResponseUser user,
                           std::vector<std::string> currentProviders);
    ~C_BRLoginWebView_Steam() override;

    // A new Steam web view (the previous one goes) showing the query's address.
    bool ShowWithQuery(const C_BRLoginQuery& query, uint16_t x, uint16_t y, uint16_t width, uint16_t height) override;
    void Show() override;
    void Hide() override;
    void Update(const float& frameTime) override;
    void InjectJavascript(const std::string& script) override;

    bool CanNavigateToUrl(const std::string& url) override;
    void OnCloseRequested() override { ManualClose(); }
    void FinishedShowing() override {}
    void FinishedHiding() override { DidHide(); }

    // Whether the address may leave the game for the system's browser: web links only.
    static bool IsBrowserLink(const std::string& url);

private:
    std::unique_ptr<C_SteamWebview> m_pWebview;
};
