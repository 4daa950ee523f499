#pragma once
// What the window tests share: the program started in a window whose frames can be read back,
// the tutorial packet the main menu builds, and looking at the pixels of a read-back frame.
// Setting KESH5_MATCH_SCREENSHOTS to a folder saves frames there as PNG files, to look at.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>
#include <nlohmann/json.hpp> // the room list holds JSON values

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureDecoderTable.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/RenderToTexture.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "Game/Screens/Screens.h"
#include "platform/Linux/AppDelegate.h"
#include "platform/Linux/AppEntry.h"
#include "platform/Linux/NSGLView.h"
#include "platform/Linux/SDLPlatformSystem.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/DecodedImageCache.h"
#include "tests/Support/ImageFiles.h"
#include "tests/Support/ScaledClock.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

namespace match_window
{
// The design the screens are laid out in, in points. The window is the design's size, one pixel a
// point, so that the software rasteriser fills a quarter of what a doubled window would ask.
constexpr int kDesignWidth = 512;
constexpr int kDesignHeight = 384;
// How long a frame may take to come before a wait counts the pass as one (a loaded machine draws
// some frames in more than a second).
constexpr int kFrameWaitSeconds = 5;

// Pixels a design point in a read-back frame: the window has the design's shape, so the frame's
// size says how many.
inline int FrameScale(const std::vector<unsigned char>& frame)
{
    const double design = static_cast<double>(kDesignWidth) * kDesignHeight * 4.0;
    return std::max(1, static_cast<int>(std::lround(std::sqrt(static_cast<double>(frame.size()) / design))));
}
inline int FrameWidth(const std::vector<unsigned char>& frame)
{
    return kDesignWidth * FrameScale(frame);
}
inline int FrameHeight(const std::vector<unsigned char>& frame)
{
    return kDesignHeight * FrameScale(frame);
}
// Where the pixel at (x, y), counted from the window's top left, starts in a frame.
inline size_t PixelOffset(const std::vector<unsigned char>& frame, int x, int y)
{
    return (static_cast<size_t>(y) * static_cast<size_t>(FrameWidth(frame)) + static_cast<size_t>(x)) * 4;
}
// The same for the pixel under a design point.
inline size_t PointOffset(const std::vector<unsigned char>& frame, float x, float y)
{
    const auto scale = static_cast<float>(FrameScale(frame));
    return PixelOffset(frame, static_cast<int>(x * scale), static_cast<int>(y * scale));
}

// How many pixels of a frame cover that many square design points: a count of pixels a check
// asks for, kept the same area however many pixels a point the window has.
inline int PixelsForArea(const std::vector<unsigned char>& frame, double squarePoints)
{
    const int scale = FrameScale(frame);
    return static_cast<int>(std::lround(squarePoints * scale * scale));
}

// How many pixels of a window rectangle (in design points) pass `match`, asked of each pixel's
// red, green and blue.
template <class F>
int CountPixels(const std::vector<unsigned char>& frame, float left, float top, float right, float bottom, F&& match)
{
    const auto scale = static_cast<float>(FrameScale(frame));
    const int firstY = std::max(0, static_cast<int>(top * scale));
    const int endY = std::min(FrameHeight(frame), static_cast<int>(bottom * scale));
    const int firstX = std::max(0, static_cast<int>(left * scale));
    const int endX = std::min(FrameWidth(frame), static_cast<int>(right * scale));
    int found = 0;
    for (int y = firstY; y < endY; ++y)
        for (int x = firstX; x < endX; ++x)
        {
            const size_t at = PixelOffset(frame, x, y);
            found += match(frame[at], frame[at + 1], frame[at + 2]) ? 1 : 0;
        }
    return found;
}

// The view with one more duty on the render thread: before a frame is presented, a frame that
// was asked for is read back from the window, rows from the top. Only such a frame is filled in:
// the others go through the whole drawing with the rasteriser discarding what they draw, as
// filling pixels nobody reads was most of a window test's CPU.
class CReadBackView : public NSGLView
{
public:
    void FlushDrawable() override
    {
        if (m_filling && m_asked.exchange(false))
        {
            int width = 0;
            int height = 0;
            SDL_GL_GetDrawableSize(GetWindow(), &width, &height);
            std::vector<unsigned char> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
            const size_t stride = static_cast<size_t>(width) * 4;
            std::lock_guard<std::mutex> lock(m_frameMutex);
            m_frame.resize(rows.size());
            for (int y = 0; y < height; ++y)
                std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * stride), stride,
                            m_frame.begin() + static_cast<std::ptrdiff_t>(y * stride));
            m_read = true;
        }
        NSGLView::FlushDrawable();
        // A frame asked for after this one began is filled in from the next.
        const bool fillNext = m_asked.load();
        if (fillNext == m_filling)
            return;
        m_filling = fillNext;
        if (!fillNext)
        {
            glEnable(GL_RASTERIZER_DISCARD);
            return;
        }
        glDisable(GL_RASTERIZER_DISCARD);
        ClearWholeBuffers();
    }

    void AskForFrame()
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        m_read = false;
        m_asked = true;
    }
    bool TakeFrame(std::vector<unsigned char>& frame)
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        if (!m_read)
            return false;
        frame = m_frame;
        return true;
    }

protected:
    // The tests' display refreshes 15 times a second of the game's clock, which runs faster than
    // the wall's (kTestClockRate, kStartClockRate). The game paces its frames to it as to any
    // display and every wait here runs on the game's clock, a count of frames or a deadline, so
    // the software rasteriser draws a quarter of the frames a 60-Hz display would ask for, for the
    // same checks. At the game's own pace 15 Hz saved little: a menu test took 9 % less CPU and
    // ran 40 % longer, its screens' openings waiting on frames more than on the clock; with the
    // clock at twice the pace the frames come as often as at 30 Hz before.
    int GetRefreshRate() const override { return kTestRefreshRate; }

public:
    static constexpr int kTestRefreshRate = 15;

private:
    // The discarded frames' clears were discarded too, and the next frame clears only what the one
    // before it drew into: every buffer starts clean, as in a frame after a filled one.
    static void ClearWholeBuffers()
    {
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        GLboolean colourMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
        GLboolean depthMask = GL_TRUE;
        GLint stencilMask = -1;
        glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glStencilMask(~0u);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
        glDepthMask(depthMask);
        glStencilMask(static_cast<GLuint>(stencilMask));
        if (scissor)
            glEnable(GL_SCISSOR_TEST);
    }

    std::atomic<bool> m_asked{false};
    bool m_filling = true; // render thread only: whether this frame's pixels are filled in
    std::mutex m_frameMutex;
    std::vector<unsigned char> m_frame;
    bool m_read = false;
};

struct SMatchRGB
{
    int r = 0;
    int g = 0;
    int b = 0;
};

// The share of the pixels of a window rectangle (in design points) near one of the colours.
inline double ShareNear(const std::vector<unsigned char>& frame, float left, float right, float top, float bottom,
                        const std::vector<SMatchRGB>& colours)
{
    // Only what lies inside the window is looked at; a rectangle reaching past its edge is cut.
    // One pixel a point is looked at, however many the window has.
    const int scale = FrameScale(frame);
    const auto pixels = static_cast<float>(scale);
    const int firstY = std::max(0, static_cast<int>(top * pixels));
    const int endY = std::min(FrameHeight(frame), static_cast<int>(bottom * pixels));
    const int firstX = std::max(0, static_cast<int>(left * pixels));
    const int endX = std::min(FrameWidth(frame), static_cast<int>(right * pixels));
    size_t near = 0;
    size_t all = 0;
    for (int y = firstY; y < endY; y += scale)
    {
        for (int x = firstX; x < endX; x += scale)
        {
            const size_t at = PixelOffset(frame, x, y);
            ++all;
            for (const SMatchRGB& colour : colours)
            {
                if (std::abs(frame[at] - colour.r) <= 12 && std::abs(frame[at + 1] - colour.g) <= 12 &&
                    std::abs(frame[at + 2] - colour.b) <= 12)
                {
                    ++near;
                    break;
                }
            }
        }
    }
    return all == 0 ? 0.0 : static_cast<double>(near) / static_cast<double>(all);
}

// The rectangle an object is drawn in, in design points: its aligned box, scaled, turned
// about its anchor by 0 or 180 degrees (the only turns these layouts use).
struct SDrawnBox
{
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};
// Two drawn boxes share more than `slack` points each way (edges that touch do not overlap).
inline bool Overlap(const SDrawnBox& a, const SDrawnBox& b, float slack = 0.0f)
{
    return a.left < b.right - slack && b.left < a.right - slack && a.top < b.bottom - slack && b.top < a.bottom - slack;
}
inline SDrawnBox DrawnBox(CBasePositionableObject& object)
{
    const CVec2 at = object.GetXYConcat();
    CVec2 scale = object.GetScaleConcat();
    // A text's laid-out size already carries its own scale.
    if (auto* text = dynamic_cast<CTextObject*>(&object))
    {
        text->RefreshVertices();
        scale = CVec2(scale.x / text->GetScale().x, scale.y / text->GetScale().y);
    }
    const float w = object.GetW() * std::abs(scale.x);
    const float h = object.GetH() * std::abs(scale.y);
    SDrawnBox box;
    box.left = object.GetAlignmentX() == SPRITE_ALIGNMENT_LEFT    ? at.x
               : object.GetAlignmentX() == SPRITE_ALIGNMENT_RIGHT ? at.x - w
                                                                  : at.x - w * 0.5f;
    box.top = object.GetAlignmentY() == SPRITE_ALIGNMENT_TOP      ? at.y
              : object.GetAlignmentY() == SPRITE_ALIGNMENT_BOTTOM ? at.y - h
                                                                  : at.y - h * 0.5f;
    box.right = box.left + w;
    box.bottom = box.top + h;
    const float turn = std::fmod(std::abs(object.GetRotConcat()), 360.0f);
    EXPECT_TRUE(turn < 0.5f || std::abs(turn - 180.0f) < 0.5f) << "a turn of " << turn << " degrees";
    if (std::abs(turn - 180.0f) < 0.5f)
        box = {2.0f * at.x - box.right, 2.0f * at.x - box.left, 2.0f * at.y - box.bottom, 2.0f * at.y - box.top};
    return box;
}
// Whether a log line is an error the test must answer for. The window tests run with no services
// address: a request the game makes in the background is refused at once and logged, and on a
// loaded machine it comes after the moment a test starts watching; it says nothing of the screens.
inline bool IsErrorLine(const std::string& line)
{
    return line.rfind(">> ", 0) == 0 && line.find("HTTP Error: no services address") == std::string::npos;
}

inline void SaveScreenshot(const std::vector<unsigned char>& frame, const std::string& name)
{
    const char* folder = std::getenv("KESH5_MATCH_SCREENSHOTS");
    if (folder == nullptr || *folder == '\0')
        return;
    SPngImage image;
    image.width = FrameWidth(frame);
    image.height = FrameHeight(frame);
    image.rows = frame;
    for (size_t i = 3; i < image.rows.size(); i += 4)
        image.rows[i] = 255;
    std::ofstream out(std::filesystem::path(folder) / (name + ".png"), std::ios::binary);
    out << EncodePng(image);
}

// The packet the main menu's tutorial start builds: the starter loadout on both sides, the
// tutorial opponent on side 1, offline.
inline SGameScreenPacket TutorialPacket()
{
    SGameScreenPacket packet;
    packet.gameDifficulty = GD_Medium;
    packet.gameModeNames = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode"};
    packet.mapName = "park";
    packet.playerIndex = 0;
    packet.networked = false;
    packet.privateMatch = true;
    for (SPlayerPacket& player : packet.players)
    {
        player.towers = {"RodoDiridi", "TackTower", "BombTower"};
        player.powers = {"TrackPower_RedHotSpikes", "TowerPower_Boost", "QuibPower_Boost"};
    }
    SPlayerStats& opponent = packet.players[1].stats;
    opponent.Name = "Brannock";
    opponent.Wins = 86;
    opponent.Losses = 0;
    opponent.Battlescore = 860;
    packet.players[1].decal = "brannock";
    return packet;
}

// Starts the program in a window of its own, with its folders in a temporary home.
class CMatchWindowFixture : public ::testing::Test
{
protected:
    // A left-button event at a point of the design, as the window reports it (held: a motion with
    // the button down); scale is the window's pixels per design unit.
    static SDL_Event PointerEvent(Uint32 type, const CVec2& at, bool held, float scale)
    {
        SDL_Event event{};
        event.type = type;
        const auto x = static_cast<Sint32>(at.x * scale);
        const auto y = static_cast<Sint32>(at.y * scale);
        if (type == SDL_MOUSEMOTION)
        {
            event.motion.x = x;
            event.motion.y = y;
            event.motion.state = held ? SDL_BUTTON_LMASK : 0;
        }
        else
        {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
        }
        return event;
    }

    // The window tests share one display and its one pointer: another test's window opening under
    // that pointer sends this window a crossing, and SDL a motion to wherever the pointer stands.
    // The pointer's events a test pushes name no window; the display's are dropped.
    static int OnlyTheTestsPointer(void* /*unused*/, SDL_Event* event)
    {
        switch (event->type)
        {
        case SDL_MOUSEMOTION:
            return event->motion.windowID == 0 ? 1 : 0;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return event->button.windowID == 0 ? 1 : 0;
        case SDL_MOUSEWHEEL:
            return event->wheel.windowID == 0 ? 1 : 0;
        default:
            return 1;
        }
    }

    // The same event put on SDL's queue, in the window's pixels as the view's scale has them.
    static void PushPointer(Uint32 type, const CVec2& at, bool held = false)
    {
        SDL_Event event = PointerEvent(type, at, held, CGlobalVariables::Instance()->viewScale);
        SDL_PushEvent(&event);
    }

    CMatchWindowFixture()
        : dataHome("XDG_DATA_HOME", (home / "data").c_str()), cacheHome("XDG_CACHE_HOME", (home / "cache").c_str()),
          configHome("XDG_CONFIG_HOME", (home / "config").c_str())
    {
    }

    void SetUp() override
    {
        CCore::ResetForTests();
        // Each test's game is a new run: a notice left due by an earlier test's sign-in must not
        // stand over this one's menu.
        CMainMenuScreen::ResetRunFlags();
        CCore::SetPlatformSystem(&platform);
        // Every test's game loads the same sheets: the process decodes each once.
        CDecodedImageCache::Install();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << "no display: " << SDL_GetError();
        SDL_SetEventFilter(OnlyTheTestsPointer, nullptr);
        StartClock().SetRate(kStartClockRate);
        m_startPaced = true;
        const bool awake =
            view.AwakeFromNib(kDesignWidth * m_windowScale, kDesignHeight * m_windowScale, CreateApp,
                              [this](CApp* app, NSGLView* glView) { return InitApp(appDelegate, app, glView, {}); });
        ASSERT_TRUE(awake) << "the game did not start";
        view.PrepareOpenGL();
    }
    void TearDown() override
    {
        if (m_startPaced)
            EndStartPacing();
        if (!view.IsTerminated())
        {
            view.RequestTerminate();
            while (view.RunLoopOnce())
            {
            }
        }
        view.Close();
        CRenderQueue::DestroySingleton();
        CRenderManager::DestroySingleton();
        CRenderToTexture::DestroyInstance();
        CGlobalVariables::DestroyInstance();
        CCore::ResetForTests();
        CCore::SetPlatformSystem(nullptr);
        STextureDecoderTable::Reset();
        SDL_SetEventFilter(nullptr, nullptr);
        // The tests after this one that read the clock find it at its pace.
        StartClock().SetRate(1.0);
    }

    // Runs frames until the condition holds or too many have gone by.
    template <class F> bool RunUntil(F condition, int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            if (condition())
                return true;
            if (!RunOneFrame())
                return condition();
        }
        return condition();
    }

    // Runs the loop until the game has drawn one more frame, or the program ends. A pass of the
    // loop returns at once for an event on the queue, with no frame when none is due yet: a test
    // that pushed a click and counted passes would leave the game no frame to see it in. A view
    // that draws nothing (stopped, or a frame that never comes) counts a pass as before.
    bool RunOneFrame()
    {
        const CApp* app = view.GetAppClass();
        if (app == nullptr || !view.animating)
            return view.RunLoopOnce();
        const uint32_t drawn = app->m_uFrameCount;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(kFrameWaitSeconds);
        do
        {
            if (!view.RunLoopOnce())
                return false;
        } while (app->m_uFrameCount == drawn && std::chrono::steady_clock::now() < giveUp);
        if (m_startPaced && !m_holdStartPacing && SplashHandedOver())
            EndStartPacing();
        return true;
    }

    // The splash is gone and the menu it opened is there.
    bool SplashHandedOver()
    {
        return Screens() != nullptr && Screens()->GetScreenRecursive("TQSplashScreen") == nullptr &&
               Screens()->GetScreenRecursive("MainMenuScreen") != nullptr;
    }
    // The one clock of the process's games, never taken back, so that its time never steps back
    // between tests.
    static CScaledClock& StartClock()
    {
        static CScaledClock* clock = []
        {
            auto* made = new CScaledClock();
            SetClock(made);
            return made;
        }();
        return *clock;
    }
    // The clock at the tests' own pace, for whatever the test does next.
    void EndStartPacing()
    {
        StartClock().SetRate(kTestClockRate);
        m_startPaced = false;
        m_holdStartPacing = false;
    }
    // Keeps the start's pace past the splash, through the menu's own start, until the guard goes.
    class CStartPacingHold
    {
    public:
        explicit CStartPacingHold(CMatchWindowFixture& fixture) : m_fixture(fixture)
        {
            m_fixture.m_holdStartPacing = m_fixture.m_startPaced;
        }
        ~CStartPacingHold()
        {
            if (m_fixture.m_startPaced)
                m_fixture.EndStartPacing();
        }
        CStartPacingHold(const CStartPacingHold&) = delete;
        CStartPacingHold& operator=(const CStartPacingHold&) = delete;

    private:
        CMatchWindowFixture& m_fixture;
    };

    // Runs frames until the condition holds or `seconds` have gone by on the clock: for what another
    // process answers (the services double, the relay), which a loaded machine delays however few
    // frames it draws meanwhile.
    template <class F> bool RunUntilAnswered(F condition, double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() >= deadline || !view.RunLoopOnce())
                return condition();
        }
        return true;
    }

    // Runs frames until the game's clock has moved on by `seconds`, or too many have gone by. What
    // plays in frame time (a screen's entrance, a layout's animation, a watched match) is then as
    // far on however fast the frames come, where a count of frames takes the longer the more
    // loaded the machine is.
    bool RunForGameSeconds(double seconds, int frames)
    {
        const double until = CApp::m_gameTime.dTotalTime + seconds;
        return RunUntil([until] { return CApp::m_gameTime.dTotalTime >= until; }, frames);
    }

    // Runs frames until the node's drawn place has stayed put for a few frames (a row still easing
    // into place moves a button between a click's press and release), or too many have gone by.
    bool RunUntilStill(const CBasePositionableObject& node, int frames)
    {
        CVec2 last = node.GetXYConcat();
        int still = 0;
        return RunUntil(
            [&]
            {
                const CVec2 now = node.GetXYConcat();
                still = std::fabs(now.x - last.x) < 0.5f && std::fabs(now.y - last.y) < 0.5f ? still + 1 : 0;
                last = now;
                return still >= 4;
            },
            frames);
    }

    // A key, down and up a few frames apart, as the keyboard sends it; with `text`, the text it
    // types in between.
    void PressKey(SDL_Keycode key, SDL_Scancode scancode, const char* text = nullptr)
    {
        SDL_Event down{};
        down.type = SDL_KEYDOWN;
        down.key.state = SDL_PRESSED;
        down.key.keysym.sym = key;
        down.key.keysym.scancode = scancode;
        view.HandleEvent(down);
        if (text != nullptr)
        {
            SDL_Event typed{};
            typed.type = SDL_TEXTINPUT;
            std::snprintf(typed.text.text, sizeof(typed.text.text), "%s", text);
            view.HandleEvent(typed);
        }
        RunUntil([] { return false; }, 2);
        SDL_Event up = down;
        up.type = SDL_KEYUP;
        up.key.state = SDL_RELEASED;
        view.HandleEvent(up);
        RunUntil([] { return false; }, 2);
    }
    void PressEscape() { PressKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE); }

    // The splash hands over to the menu, replacing every screen beside it, so a match is opened
    // only once the menu is up and the towers' cache is built.
    bool ReadyForAMatch()
    {
        if (Screens() == nullptr || Screens()->GetScreenRecursive("MainMenuScreen") == nullptr ||
            Screens()->GetScreenRecursive("TQSplashScreen") != nullptr)
            return false;
        CTowerFactory* towers = Game()->GetGamePointers()->m_pTowerFactory;
        return towers->HasCacheBuild() && !towers->IsCacheThreadRunning();
    }

    // The match is open and the loading screen in front of it is gone. That screen calls itself
    // "LoadingScreen" (the registry makes it under "TransitionScreen"), keeps every touch from the
    // screens below it, and plays its closing in frame time: a click pushed while it is still up
    // is lost, later under a loaded machine than on an idle one.
    bool MatchTakesInput() { return Match() != nullptr && Screens()->GetScreenRecursive("LoadingScreen") == nullptr; }

    // The match of the packet behind the transition screen, as the main menu opens one, until it
    // takes input.
    void OpenMatch(const SGameScreenPacket& packet)
    {
        CGameSystemPointers* bag = Game()->GetGamePointers();
        ASSERT_NE(bag, nullptr);
        const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
        CQuibsBaseScreen* transition = GetScreenForParadigm("TransitionScreen", paradigm, bag);
        ASSERT_NE(transition, nullptr);
        STransitionScreenData data;
        data.m_pNextScreen = GetScreenForParadigm("GameScreen", paradigm, bag);
        data.m_pNextScreenData = new SGameScreenPacket(packet);
        Screens()->Load(transition, &data, -20.0f, {});
        ASSERT_TRUE(RunUntil([this] { return MatchTakesInput(); }, 3000)) << "the match never opened";
    }

    // A private lobby on the room, the player against "Trainer", loaded over the menu as the
    // new-player road loads it.
    void LoadPrivateLobby(CBaseScreen& menu, const RoomInfo& room, const std::string& hostName = "Player",
                          const std::string& guestName = "Trainer")
    {
        CGameSystemPointers* bag = Game()->GetGamePointers();
        auto* data = new SLobbyScreenData();
        data->roomIndex = room.index;
        data->gameMode = room.gameMode;
        data->isPrivate = true;
        data->opponentIndex = 1;
        data->players[0].stats.Name = hostName;
        data->players[1].stats.Name = guestName;
        menu.Load(GetScreenForParadigm("LobbyScreen", CGlobalVariables::Instance()->uiParadigm, bag), data, -5.0f, {});
    }

    CKesh5Game* Game() { return dynamic_cast<CKesh5Game*>(view.GetAppClass()); }
    CScreenManager* Screens() { return Game() != nullptr ? Game()->m_pScreenManager : nullptr; }
    CGameScreen* Match()
    {
        return Screens() != nullptr ? Screens()->GetScreenRecursive<CGameScreen>("GameScreen") : nullptr;
    }

    // Pixels a design point in the window. A test that looks at detail a frame of one pixel a point
    // cannot show (a thin line, small text's strokes) sets 2 in its constructor.
    int m_windowScale = 1;
    // While the game plays its own start (the maker's splash, the menu's start-up and title) it
    // runs on its clock alone, and a window test waited through seven seconds and 210 frames of it
    // before it looked at anything. The clock runs four times as fast then: the same start in
    // under three seconds and 100 frames of about a ninth of a second each. The clock is at the
    // tests' pace once the splash has handed over (or a hold ends), before the test looks at or
    // does anything.
    static constexpr double kStartClockRate = 4.0;
    // The rest of the test runs the clock at twice the wall's pace: what plays in the game's time
    // (a screen's entrance, a fade, a watched match) takes half the wall time and half the frames
    // it took at the game's pace on a 30-Hz display, and a match steps four times a frame of the
    // six a frame may take. Four times, as in the start, took a fifth less CPU again but left half
    // the wall time again for what loads beside the game's clock (the texture loader's thread, the
    // double's answers): at four jobs a core two tests looked at screens not yet in.
    static constexpr double kTestClockRate = 2.0;
    bool m_startPaced = false;
    bool m_holdStartPacing = false;
    CTempDir home;
    CScopedEnv dataHome;
    CScopedEnv cacheHome;
    CScopedEnv configHome;
    CSDLPlatformSystem platform;
    AppDelegate appDelegate;
    CReadBackView view;
};
} // namespace match_window
