#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/Platform/Steam/SteamworksAPI.h"

class C_SteamWebview_Observer;
class CInput;
class CTextureManager;

namespace STUFF_TO_REFACTOR
{
// The services the web view draws and takes input through; set once by content loading.
extern CTextureManager* s_TextureManager;
extern CInput* s_InputManager;
} // namespace STUFF_TO_REFACTOR

// Set the web view's texture manager and input store (not owned); null forgets them.
void br_set_texture_interface(CTextureManager* textureManager);
void br_set_input_interface(CInput* input);

// A web page drawn in the game's window by the Steam client's browser (the layer's HTML surface).
// Without that surface, as on this platform, the page cannot be shown, so the view reports itself
// closed at its first update, and a hide ends at the next update. One page is played instead of shown: while the
// local account stands in for the Steam user, the local services double's login page offers that
// account alone, so the view loads it and asks for the Steam login at once, as a player pressing
// its one button would. Main thread only.
class C_SteamWebview
{
public:
    static constexpr float kLoadTimeout = 15.0f;

    C_SteamWebview();
    ~C_SteamWebview();
    C_SteamWebview(const C_SteamWebview&) = delete;
    C_SteamWebview& operator=(const C_SteamWebview&) = delete;

    // Not owned; null forgets it.
    void SetObserver(C_SteamWebview_Observer* observer) { m_pObserver = observer; }
    // Asks for the page; only the width and height would size the surface. Answers true.
    bool ShowWithURL(const std::string& url, unsigned x, unsigned y, unsigned width, unsigned height);
    void Show();
    void Hide();
    // The per-frame work: here, the close and hide notices that are due.
    void Update(const float& frameTime);
    // Nothing runs: there is no page. The played login page takes an error shown on it as its
    // end, having nothing else to offer.
    void InvokeJavascript(const std::string& script);

    // Whether the address is the login page of a configured server cluster.
    static bool IsLoginPage(const std::string& url);

    // --- Input, passed to the browser (only with one) ---
    void FirstTouch(int index);
    void TouchReleased(int index);
    void ContinuedTouch(float x, float y);
    void Scrolling(float delta);
    // Special keys are 256 and above; the modifier is the first held of shift (4), alt (1),
    // control (2).
    void KeyPressed(unsigned key, int modifier = 0);
    void KeyReleased(unsigned key, int modifier = 0);
    // The close button's press.
    void ClosePressed();

    // --- State ---
    HHTMLBrowser GetBrowser() const { return m_hBrowser; }
    float GetLoadTimer() const { return m_fLoadTimer; }
    unsigned GetPageWidth() const { return m_uWidth; }
    unsigned GetPageHeight() const { return m_uHeight; }
    // The macOS virtual key the browser takes for a special key; false when it has none.
    static bool NativeKeyCode(unsigned key, uint32_t& code);

private:
    void OnBrowserReady(const HTML_BrowserReady_t& payload, bool ioFailure);
    void OnStartRequest(const HTML_StartRequest_t& payload);
    void OnFinishedRequest(const HTML_FinishedRequest_t& payload);
    void OnCloseBrowser(const HTML_CloseBrowser_t& payload);
    void RequestClose();

    C_SteamWebview_Observer* m_pObserver = nullptr;
    bool m_bCloseDue = false;
    bool m_bHideDue = false;
    std::string m_sLocalPage; // the played login page until it has asked for the login
    bool m_bLocalPageAsked = false;

    HHTMLBrowser m_hBrowser = 0; // 0: none
    SteamAsyncTaskFunctor<HTML_BrowserReady_t> m_browserReady;
    std::unique_ptr<SteamCallbackFunctor<HTML_StartRequest_t>> m_pStartRequest;
    std::unique_ptr<SteamCallbackFunctor<HTML_FinishedRequest_t>> m_pFinishedRequest;
    std::unique_ptr<SteamCallbackFunctor<HTML_CloseBrowser_t>> m_pCloseBrowser;
    std::string m_sPendingUrl;
    float m_fLoadTimer = -1.0f; // seconds left for the navigation under way; -1: none
    unsigned m_uWidth = 0;
    unsigned m_uHeight = 0;
};
