#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <utility>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "platform/Linux/NSGLView.h"

// A window with the game's view and an application that starts no render thread, so a test can
// drive a render layer on its own thread. Opening it needs a display: the test commands provide
// one, and a test without one fails rather than passing unseen.
//
// Each test gets a fresh view and application, but the window and its OpenGL context are made
// once per process and size and handed from test to test: making a context costs far more than
// most GL tests do.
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
        if (m_size.first > 0)
        {
            // The next test of this size takes the window over with the context released, as a
            // freshly made one is.
            view.ReleaseContext();
            Pool().emplace(m_size, view.ReleaseWindow());
        }
        view.Close();
    }
    CGLTestWindow(const CGLTestWindow&) = delete;
    CGLTestWindow& operator=(const CGLTestWindow&) = delete;

    // Opens a window of that many pixels for a 512 × 384 design; the error text on failure.
    std::string Open(int width, int height)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return std::string("no display: ") + SDL_GetError();
        const auto createApp = [](NSGLView* glView) -> CApp*
        {
            glView->targetRes = CVec2(512.0f, 384.0f);
            glView->widestAspect = 16.0f / 9.0f;
            glView->contentScale = 2.0f;
            glView->inputScale = 2.0f;
            return new CIdleApp();
        };
        const auto initApp = [](CApp*, NSGLView*) { return true; };

        const std::pair<int, int> size{width, height};
        bool awake = false;
        if (auto pooled = Pool().extract(size))
            awake = view.AwakeFromNib(pooled.mapped(), createApp, initApp);
        else
            awake = view.AwakeFromNib(width, height, createApp, initApp);
        if (!awake)
            return std::string("no OpenGL window: ") + SDL_GetError();
        m_size = size;
        return std::string();
    }

    NSGLView view;

private:
    // Windows between tests, by size, closed at the end of the process. SDL's video itself stays
    // up: closing it closes the display, which unloads Mesa's driver, and the leak checker could
    // no longer tell the driver's own leftovers (which the suppression file names) from ours.
    struct SPool : std::multimap<std::pair<int, int>, NSGLView::SWindowAndContext>
    {
        ~SPool()
        {
            for (auto& [size, made] : *this)
            {
                SDL_GL_DeleteContext(static_cast<SDL_GLContext>(made.context));
                SDL_DestroyWindow(made.window);
            }
        }
    };
    static SPool& Pool()
    {
        static SPool pool;
        return pool;
    }

    std::pair<int, int> m_size{0, 0};
};
