#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Platform/Steam/SteamWebviewObserver.h"
#include "Framework/NewFramework/Platform/WebPopupInterface.h"

class C_SteamWebview;

// The web popup on Steam: one Steam web view at a time, sized to 0.8 of the window. Pages may go
// only to https addresses of the allowed sites. Without the client's browser surface, as on this
// platform, an allowed page opens in the system browser instead, and the popup closes at once.
// Main thread only.
class C_SteamWebPopup : public C_WebPopupInterface, public C_SteamWebview_Observer
{
public:
    C_SteamWebPopup();
    ~C_SteamWebPopup() override;

    // Replaces any page shown by a new web view of the address.
    bool ShowWebPopup(const std::string& url, float x, float y) override;
    bool IsVisible() const override { return m_pWebview != nullptr; }
    void Update(float seconds) override;
    C_SteamWebview* GetWebview() const { return m_pWebview.get(); }

    // The page size for the window: 0.8 of its points in each direction, times its content scale.
    static void PageSize(int screenWidth, int screenHeight, float contentScale, int& width, int& height);
    // The hosts pages may go to (https only); empty goes back to the default, the configured
    // services' hosts.
    static void SetAllowedSites(std::vector<std::string> hosts);
    static std::vector<std::string> GetAllowedSites();
    // Whether the address is https on an allowed host.
    static bool IsAllowedUrl(const std::string& url);

    // --- As the web view's observer ---
    bool CanNavigateToUrl(const std::string& url) override { return IsAllowedUrl(url); }
    void OnCloseRequested() override;
    void FinishedShowing() override {}
    void FinishedHiding() override;

private:
    std::unique_ptr<C_SteamWebview> m_pWebview;
    bool m_bDestroyDue = false; // the view asked to go while it was being updated
};
