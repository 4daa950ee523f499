#pragma once

#include <string>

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

// A web page drawn in the game's window by the Steam client's browser. No Steam browser exists on
// this platform: the page cannot be shown, so the view reports itself closed at its first
// update, and a hide ends at the next update. One page is played instead of shown: while the
// local account stands in for the Steam user, the local services double's login page offers that
// account alone, so the view loads it and asks for the Steam login at once, as a player pressing
// its one button would. Main thread only.
class C_SteamWebview
{
public:
    C_SteamWebview() = default;
    ~C_SteamWebview() = default;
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

private:
    C_SteamWebview_Observer* m_pObserver = nullptr;
    bool m_bCloseDue = false;
    bool m_bHideDue = false;
    std::string m_sLocalPage; // the played login page until it has asked for the login
    bool m_bLocalPageAsked = false;
};
