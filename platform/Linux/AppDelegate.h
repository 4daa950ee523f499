#pragma once

#include <string>

class CApp;
class NSGLView;

// The application delegate: turns what happens to the window and the program into the
// application's lifecycle notices, and ends the application when the program should terminate.
class AppDelegate
{
public:
    AppDelegate() = default;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // Registers the application and the view; the view then reports window events here.
    void Register(CApp* app, NSGLView* view);

    // The window was minimised: frames stop, then the application resigns.
    void WindowDidMiniaturize();
    // The window is back: the application becomes active, then frames resume.
    void WindowDidBecomeMain();
    // The program ends: the application hears it, leaves the view and is deleted (its render
    // thread stops first).
    void ApplicationShouldTerminate();

    // A link opened with the program: one of the game's scheme "lumo" (exact) goes to the
    // application; anything else, or text with no scheme, is ignored.
    void HandleGetURLEvent(const std::string& url);

    CApp* GetApp() const { return m_pApp; }

private:
    CApp* m_pApp = nullptr;
    NSGLView* m_pView = nullptr;
};
