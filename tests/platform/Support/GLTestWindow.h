#pragma once

#include <SDL.h>

#include <string>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "platform/Linux/NSGLView.h"

// A window with the game's view and an application that starts no render thread, so a test can
// drive a render layer on its own thread. Opening it needs a display: the test commands provide
// one, and a test without one fails rather than passing unseen.
class CGLTestWindow
{
public:
    class CIdleApp : public CApp
    {
    public:
        std::string GetGameId() const override { return "test"; }
    };

    CGLTestWindow() = default;
    ~CGLTestWindow()
    {
        if (CApp* app = view.GetAppClass())
        {
            view.SetAppClass(nullptr);
            app->ReleaseServices();
            delete app;
        }
        view.Close();
        // SDL's video stays up to the end of the process: closing it closes the display, which
        // unloads Mesa's driver, and the leak checker could no longer tell the driver's own
        // leftovers (which the suppression file names) from ours.
    }
    CGLTestWindow(const CGLTestWindow&) = delete;
    CGLTestWindow& operator=(const CGLTestWindow&) = delete;

    // Opens a window of that many pixels for a 512 × 384 design; the error text on failure.
    std::string Open(int width, int height)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return std::string("no display: ") + SDL_GetError();
        const bool awake = view.AwakeFromNib(
            width, height,
            [](NSGLView* glView) -> CApp*
            {
                glView->targetRes = CVec2(512.0f, 384.0f);
                glView->widestAspect = 16.0f / 9.0f;
                glView->contentScale = 2.0f;
                glView->inputScale = 2.0f;
                return new CIdleApp();
            },
            [](CApp*, NSGLView*) { return true; });
        return awake ? std::string() : std::string("no OpenGL window: ") + SDL_GetError();
    }

    NSGLView view;
};
