#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"

class C_BRLoginQuery;
class I_BRLoginWebviewListener;

// The bridge between the account service's login and profile pages and the session: it shows a
// page, hands it the application's identity and the current session, and turns the page's
// pseudo-address messages ("http://login?provider=steam" and the others) into notices for its
// listeners. Abstract over the platform's web view. Main thread only.
class C_BRLoginWebView
{
public:
    C_BRLoginWebView(int appID, int skuID, std::string privateKey, BRAccessToken accessToken, BRResponseUser user,
                     std::vector<std::string> currentProviders);
    virtual ~C_BRLoginWebView();
    C_BRLoginWebView(const C_BRLoginWebView&) = delete;
    C_BRLoginWebView& operator=(const C_BRLoginWebView&) = delete;

    // --- The platform's web view ---
    virtual bool ShowWithQuery(const C_BRLoginQuery& query, uint16_t x, uint16_t y, uint16_t width,
                               uint16_t height) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Update(const float& /*frameTime*/) {}
    virtual void InjectJavascript(const std::string& script) = 0;
    // The scheme and separator before the path of every message: "http:/".
    virtual std::string WebviewRedirectDomain() const { return "http:/"; }

    // --- Listeners (not owned); changes during a notice take effect when it ends ---
    void AddListener(I_BRLoginWebviewListener* listener);
    void RemoveListener(I_BRLoginWebviewListener* listener);
    size_t GetListenerCount() const { return m_listeners.size(); }

    // --- Notices to every listener ---
    void ManualClose();
    void LoginFailed();
    void LoginSucceeded(const std::string& data, bool isNew, const std::string& url);
    void UpdateUser(const std::string& data);
    void ServiceActionRequested(eBRLoginService service, eBRServiceAction action);
    void DidLoad();
    void DidHide();

    // --- The page's messages ---
    // True when the URL is the message of the path: the redirect domain and the path, with the
    // URL's scheme, host and path compared after parsing.
    bool UrlMatchesRedirect(const std::string& url, const std::string& path) const;
    // True: the web view may load the URL; false: the bridge took it as a message.
    bool UrlRequested(const std::string& url);
    // Whether the URL is a page of the configured login site (its host, under "/sdk/").
    static bool IsLoginSitePage(const std::string& url);
    // Whether the configured login site of the URL's host is served over HTTPS: only such a page
    // is handed the application's key.
    static bool IsSecureLoginSitePage(const std::string& url);
    // The scripts that set the page up once it has loaded, in order.
    std::vector<std::string> PageSetUpScripts() const;
    // The last address the web view was told to load, the page whose messages arrive.
    const std::string& GetPageUrl() const { return m_sPageUrl; }

    void StartIteratingListeners();
    void FinishIteratingListeners();

protected:
    std::string m_sPageUrl;

private:
    template <class Notice> void Notify(Notice notice);

    std::vector<I_BRLoginWebviewListener*> m_listeners;
    std::vector<I_BRLoginWebviewListener*> m_pendingAdditions;
    std::vector<I_BRLoginWebviewListener*> m_pendingRemovals;
    bool m_bIterating = false;
    int m_iAppID;
    int m_iSkuID;
    std::string m_sPrivateKey; // a secret: only a page of the HTTPS login site receives it
    std::vector<std::string> m_currentProviders;
    BRAccessToken m_accessToken;
    BRResponseUser m_user;
};

// The platform's bridge (the Steam web view's); the caller owns it.
C_BRLoginWebView* Create_BRLoginWebview(int appID, int skuID, const std::string& privateKey,
                                        const BRAccessToken& accessToken, const BRResponseUser& user,
                                        const std::vector<std::string>& currentProviders);
