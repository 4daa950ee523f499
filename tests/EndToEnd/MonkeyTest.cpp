// A monkey in the real program's window: for a bounded time it clicks where buttons are drawn
// (places computed from the same layout and sheet manifests the other scenarios use) and at random
// points, presses keys and drags, from the menu into whatever road it finds, offline and against
// the services double. It fails on a crash, a sanitizer report or an assertion in the log, a frame
// loop that stops answering the window-manager ping, or a window Escape cannot lead out of. The
// walk comes from its seed alone (KESH5_MONKEY_SEED, else the clock), which is printed: the same
// seed replays the same actions.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BuildInfo.h"
#include "tests/EndToEnd/DesignLayout.h"
#include "tests/EndToEnd/Driver.h"
#include "tests/EndToEnd/PlayerMachine.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/services/ServicesDouble.h"

// Last: Xlib's macros (Success, None) would change the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace e2e;
using namespace std::chrono_literals;

namespace
{
// How long the frame loop may leave the ping unanswered. Under the sanitizers and software
// rendering a screen's first frame can take a second or two, and on two cores shared with the
// other scenarios' games it has taken over eight; a loop that stops is silent for good.
constexpr std::chrono::seconds kPingDeadline{30};
// Log lines that are faults wherever they appear, beside the driver's own error test.
constexpr const char* kFaultTexts[] = {
    "Assertion", "assertion failed", "_BRAssert(", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"};
// Known faults the walk meets on the tree as it is, kept so that a new one still fails: a part of
// the line, and why it is let pass.
constexpr const char* kAllowed[] = {
    // A new player's start may open only a cached session, and a new machine has no token file: the
    // login fails with no error set, which the menu's login handler reports and goes on from.
    "State is BRSessionStateClosedLoginFailed but no error reported",
};

bool IsFault(const std::string& line)
{
    for (const char* allowed : kAllowed)
    {
        if (*allowed != '\0' && line.find(allowed) != std::string::npos)
            return false;
    }
    for (const char* text : kFaultTexts)
    {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// The seed of the walk: KESH5_MONKEY_SEED when set, else the clock.
std::uint32_t MonkeySeed()
{
    if (const char* text = std::getenv("KESH5_MONKEY_SEED"); text != nullptr && *text != '\0')
        return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
    return static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// The seconds of monkey time of one run: KESH5_MONKEY_SECONDS when set.
std::chrono::seconds MonkeyTime()
{
    if (const char* text = std::getenv("KESH5_MONKEY_SECONDS"); text != nullptr && *text != '\0')
        return std::chrono::seconds(std::strtol(text, nullptr, 10));
    return 60s;
}

// Asks the program's window the window manager's ping, which SDL answers from its event pump: the
// frame loop that pumps the events is alive while the answers come.
class CPinger
{
public:
    ~CPinger()
    {
        if (m_pDisplay != nullptr)
            XCloseDisplay(m_pDisplay);
    }

    bool Open(const std::string& display)
    {
        m_pDisplay = XOpenDisplay(display.c_str());
        if (m_pDisplay == nullptr)
            return false;
        m_root = DefaultRootWindow(m_pDisplay);
        m_protocols = XInternAtom(m_pDisplay, "WM_PROTOCOLS", False);
        m_ping = XInternAtom(m_pDisplay, "_NET_WM_PING", False);
        m_pidAtom = XInternAtom(m_pDisplay, "_NET_WM_PID", False);
        // The answer is sent to the root window for its substructure's listeners.
        XSelectInput(m_pDisplay, m_root, SubstructureNotifyMask);
        return true;
    }

    // The top-level window the process has mapped.
    std::optional<Window> WindowOf(pid_t pid)
    {
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        std::optional<Window> found;
        if (XQueryTree(m_pDisplay, m_root, &rootReturn, &parent, &children, &count) == 0)
            return found;
        for (unsigned int i = 0; i < count && !found; ++i)
        {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(m_pDisplay, children[i], m_pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &after, &data) == Success &&
                data != nullptr)
            {
                if (format == 32 && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid)
                    found = children[i];
                XFree(data);
            }
        }
        if (children != nullptr)
            XFree(children);
        return found;
    }

    // How long the window took to answer, or nothing when it did not within the deadline.
    std::optional<std::chrono::milliseconds> Ping(Window window, std::chrono::milliseconds deadline)
    {
        const long stamp = ++m_stamp;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = m_protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(m_ping);
        event.xclient.data.l[1] = stamp;
        event.xclient.data.l[2] = static_cast<long>(window);
        const Clock::time_point sent = Clock::now();
        XSendEvent(m_pDisplay, window, False, NoEventMask, &event);
        XFlush(m_pDisplay);
        while (Clock::now() - sent < deadline)
        {
            while (XPending(m_pDisplay) > 0)
            {
                XEvent answer{};
                XNextEvent(m_pDisplay, &answer);
                if (answer.type == ClientMessage && answer.xclient.message_type == m_protocols &&
                    static_cast<Atom>(answer.xclient.data.l[0]) == m_ping && answer.xclient.data.l[1] == stamp)
                    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

private:
    ::Display* m_pDisplay = nullptr;
    Window m_root = 0;
    Atom m_protocols = 0;
    Atom m_ping = 0;
    Atom m_pidAtom = 0;
    long m_stamp = 0;
};

// One action of the walk, drawn from the seed alone so that a seed replays the same walk.
struct SAction
{
    enum EKind
    {
        Click,
        Key,
        Drag
    } kind = Click;
    std::string what; // the target's or key's name
    SPoint at;
    SPoint to;
};

class CWalk
{
public:
    CWalk(const CDesignLayout& layout, std::uint32_t seed) : m_random(seed)
    {
        for (int row = 0; row < 6; ++row)
        {
            if (const std::optional<SPoint> button = layout.MainMenuButton(row))
                m_targets.emplace_back("menu row " + std::to_string(row), *button);
        }
        if (const std::optional<SPoint> cloud = layout.CloudButton())
            m_targets.emplace_back("cloud button", *cloud);
        if (const std::optional<SPoint> quit = layout.HudQuitButton())
            m_targets.emplace_back("HUD quit", *quit);
        for (int power = 0; power < 3; ++power)
            m_targets.emplace_back("HUD power " + std::to_string(power), layout.HudPowerButton(power));
        if (const std::optional<SPoint> camo = layout.CamoToggle())
            m_targets.emplace_back("camo toggle", *camo);
        m_targets.emplace_back("spectator speed", layout.SpectatorSpeedButton());
        // The screens' usual places of a popup's OK and a screen's back button.
        m_targets.emplace_back("middle", SPoint{kDesignWidth / 2.0f, kDesignHeight / 2.0f});
        m_targets.emplace_back("lower right", SPoint{kDesignWidth * 0.85f, kDesignHeight * 0.85f});
        m_targets.emplace_back("top left", SPoint{20.0f, 20.0f});
    }

    SAction Next()
    {
        SAction action;
        const std::uint32_t roll = m_random() % 100;
        if (roll < 45)
        {
            const auto& target = m_targets[m_random() % m_targets.size()];
            action.what = target.first;
            action.at = target.second;
        }
        else if (roll < 70)
        {
            action.what = "a random point";
            action.at = RandomPoint();
        }
        else if (roll < 88)
        {
            static const char* const keys[] = {"Escape", "Return", "space", "BackSpace", "Tab", "Left",
                                               "Right",  "Up",     "Down",  "a",         "1"};
            action.kind = SAction::Key;
            action.what = keys[m_random() % (sizeof(keys) / sizeof(keys[0]))];
        }
        else
        {
            action.kind = SAction::Drag;
            action.what = "a drag";
            action.at = RandomPoint();
            action.to = RandomPoint();
        }
        return action;
    }

private:
    SPoint RandomPoint()
    {
        const float x = static_cast<float>(m_random() % 1000) / 1000.0f * kDesignWidth;
        const float y = static_cast<float>(m_random() % 1000) / 1000.0f * kDesignHeight;
        return SPoint{x, y};
    }

    std::mt19937 m_random;
    std::vector<std::pair<std::string, SPoint>> m_targets;
};

std::string Describe(const SAction& action)
{
    char text[160];
    if (action.kind == SAction::Key)
        std::snprintf(text, sizeof(text), "key %s", action.what.c_str());
    else if (action.kind == SAction::Drag)
        std::snprintf(text, sizeof(text), "drag (%.0f,%.0f) to (%.0f,%.0f)", action.at.x, action.at.y, action.to.x,
                      action.to.y);
    else
        std::snprintf(text, sizeof(text), "click %s at (%.0f,%.0f)", action.what.c_str(), action.at.x, action.at.y);
    return text;
}

// The screens shown now: a screen logs its name, "> (Name)", as it shows and as it hides.
std::set<std::string> ShownScreens(CPlayerMachine& player)
{
    std::set<std::string> shown;
    for (const std::string& line : player.Log().Lines())
    {
        const size_t open = line.find(" > (");
        if (open == std::string::npos || line.empty() || line.back() != ')' ||
            line.find(' ', open + 4) != std::string::npos)
            continue;
        const std::string name = line.substr(open + 4, line.size() - open - 5);
        if (!shown.erase(name))
            shown.insert(name);
    }
    return shown;
}

// On the main menu (under its overlays only), or at a quit question.
bool AtTheMenuOrAQuitQuestion(CPlayerMachine& player, std::string& why)
{
    const std::set<std::string> shown = ShownScreens(player);
    bool menu = false;
    bool other = false;
    why = "screens shown:";
    for (const std::string& name : shown)
    {
        why += " " + name;
        // The quit questions: the match's, the tutorial's, and the menu's own question.
        if (name.find("Quit") != std::string::npos || name == "ConfirmationScreen")
            return true;
        menu = menu || name == "MainMenuScreen";
        other = other || (name != "MainMenuScreen" && name.find("OverlayScreen") == std::string::npos);
    }
    return menu && !other;
}

class Monkey : public ::testing::Test
{
protected:
    // The walk on one machine; servicesUrl is the double's, or a port nothing listens on.
    void Walk(const std::string& scenario, const std::string& servicesUrl, bool online)
    {
        std::string error;
        std::string xdotool;
        ASSERT_EQ(RunCommand("command -v xdotool", &xdotool), 0) << "xdotool is missing (tools/install-deps)";
        const std::filesystem::path output = OutputFolder(scenario);
        CTempDir machine;
        CPlayerMachine player("monkey", machine.Path(), servicesUrl);
        ASSERT_TRUE(player.StartDisplay(&error)) << error;
        CScenario steps(output, &player.Display());
        CPlayerRoads roads(m_Layout, [&steps](const std::string& name, std::chrono::seconds deadline,
                                              const std::function<bool(std::string&)>& condition)
                           { return steps.Step(name, deadline, condition); });
        int runs = 0;
        const auto start = [&]
        {
            if (!player.Start(output))
                return false;
            steps.Watch("monkey (run " + std::to_string(++runs) + ")", &player.Log());
            // Offline the menu shows and waits for the server, which never answers.
            return steps.Step("the main menu", kLongestStep,
                              [&](std::string& why) {
                                  return Logged(player, online ? "The main menu is ready" : "(MainMenuScreen)", 0, why);
                              });
        };
        ASSERT_TRUE(start()) << GameExecutable();
        // A new profile's QUICK PLAY is the tutorial, which holds the rest: left first, as the
        // other scenarios' players do, so that the walk reaches the other roads.
        if (online)
        {
            ASSERT_TRUE(roads.LeaveTheTutorial(player));
        }

        CPinger pinger;
        ASSERT_TRUE(pinger.Open(player.Display().Name())) << "cannot open " << player.Display().Name();
        const std::uint32_t seed = MonkeySeed();
        std::printf("[monkey] %s: seed %u (KESH5_MONKEY_SEED=%u replays this walk)\n", scenario.c_str(), seed, seed);
        std::fflush(stdout);
        std::ofstream actions(output / "monkey-actions.txt");
        actions << "seed " << seed << "\n";
        CWalk walk(m_Layout, seed);
        std::deque<std::string> recent;
        std::chrono::milliseconds slowest{0};
        std::string failure;
        int done = 0;
        const Clock::time_point began = Clock::now();
        const auto note = [&](const std::string& line)
        {
            char stamp[32];
            std::snprintf(stamp, sizeof(stamp), "%6.1f s ",
                          std::chrono::duration<double>(Clock::now() - began).count());
            actions << stamp << line << "\n" << std::flush;
            recent.push_back(stamp + line);
            if (recent.size() > 20)
                recent.pop_front();
        };
        while (failure.empty() && Clock::now() - began < MonkeyTime())
        {
            const SAction action = walk.Next();
            ++done;
            const std::string described = Describe(action);
            note(std::to_string(done) + ": " + described);
            if (done <= 30)
            {
                std::printf("[monkey] %d: %s\n", done, described.c_str());
                std::fflush(stdout);
            }
            const SWindowMapping* mapping = player.Mapping();
            std::string why;
            if (mapping != nullptr)
            {
                if (action.kind == SAction::Key)
                    PressKey(player.Display().Name(), action.what, &why);
                else if (action.kind == SAction::Drag)
                    Drag(player.Display().Name(), mapping->X(action.at.x), mapping->Y(action.at.y),
                         mapping->X(action.to.x), mapping->Y(action.to.y), &why);
                else
                    player.ClickDesignHeld(action.at, &why);
            }
            std::this_thread::sleep_for(300ms);

            for (const std::string& line : player.Log().Lines())
            {
                if (IsFault(line))
                {
                    failure = "a fault in the log: " + line;
                    break;
                }
            }
            if (!failure.empty())
                break;
            std::optional<Window> window = pinger.WindowOf(player.Process().Pid());
            if (!window)
            {
                // The game hides its window as soon as it starts to end, so a quit finishes its
                // teardown with no window: it must then end within the ping's deadline.
                const Clock::time_point gone = Clock::now();
                while (player.Process().Running() && Clock::now() - gone < kPingDeadline)
                    std::this_thread::sleep_for(100ms);
                window = pinger.WindowOf(player.Process().Pid());
            }
            if (!player.Process().Running())
            {
                // The quit question's YES ends the program cleanly: a road like any other, taken
                // again from a fresh start. Any other end is a crash.
                const std::optional<int> status = player.Process().Terminate(5s);
                if (!status || *status != 0)
                {
                    failure = "the program ended with " +
                              (status ? "status " + std::to_string(*status) : std::string("a signal"));
                    break;
                }
                note("the program ended with status 0 (quit); started again");
                if (!start())
                {
                    failure = "the program did not come back to the menu after it quit";
                    break;
                }
                continue;
            }
            if (!window)
            {
                failure = "the program's window is gone while it runs";
                break;
            }
            const std::optional<std::chrono::milliseconds> answered = pinger.Ping(*window, kPingDeadline);
            if (!answered)
            {
                failure = "the frame loop did not answer the ping for " + std::to_string(kPingDeadline.count()) + " s";
                break;
            }
            slowest = std::max(slowest, *answered);
        }
        steps.Figure(scenario + " actions", std::to_string(done));
        steps.Figure(scenario + " slowest ping answer", std::to_string(slowest.count()) + " ms");

        // A way back: a few presses of Escape bring the menu or a quit question, or end the
        // program cleanly through one.
        int escapes = 0;
        const std::optional<SPoint> hudQuit = m_Layout.HudQuitButton();
        if (failure.empty())
        {
            Clock::time_point pressed{};
            const bool back =
                steps.Step("Escape and the quit button lead back to the menu or a quit question", kLongestStep,
                           [&](std::string& why)
                           {
                               if (!player.Process().Running())
                                   return true; // judged below by its status
                               if (AtTheMenuOrAQuitQuestion(player, why))
                                   return true;
                               if (Clock::now() - pressed < 3s)
                                   return false;
                               if (escapes >= 9)
                               {
                                   why = "still not on the menu after 9 presses of Escape and the "
                                         "HUD's quit button";
                                   return false;
                               }
                               pressed = Clock::now();
                               // A match is left by its HUD's quit button, the others
                               // by the back key.
                               if (escapes++ % 3 == 1 && hudQuit)
                                   player.ClickDesignHeld(*hudQuit, &why);
                               else
                                   PressKey(player.Display().Name(), "Escape", &why);
                               return false;
                           });
            if (!back)
                failure = "Escape did not lead back to the menu or a quit question";
            else if (!player.Process().Running())
            {
                const std::optional<int> status = player.Process().Terminate(5s);
                if (!status || *status != 0)
                    failure = "the program ended on the way back";
            }
            for (const std::string& line : player.Log().Lines())
            {
                if (failure.empty() && IsFault(line))
                    failure = "a fault in the log: " + line;
            }
        }
        steps.Figure(scenario + " presses of Escape to leave", std::to_string(escapes));
        if (!failure.empty())
        {
            steps.Screenshot("monkey-FAILED");
            std::ofstream last(output / "monkey-last-steps.txt");
            for (const std::string& line : recent)
                last << line << "\n";
            last << "--- the log's last lines\n";
            for (const std::string& line : player.Log().LastLines(40))
                last << line << "\n";
        }
        else
        {
            steps.Screenshot("monkey-end");
        }
        EXPECT_TRUE(failure.empty()) << failure << "\n  seed " << seed << " (KESH5_MONKEY_SEED=" << seed
                                     << " replays the walk); the last steps and log lines are in "
                                     << (output / "monkey-last-steps.txt").string();
        if (player.Process().Running())
        {
            const std::optional<int> status = player.Process().Terminate(kSanitizedExit);
            EXPECT_TRUE(status.has_value() && *status == 0) << "the program did not end cleanly on SIGTERM";
        }
    }

    CDesignLayout m_Layout{std::filesystem::path(KESH5_SOURCE_DIR) / "content", KESH5_RESOURCE_DIR};
};

TEST_F(Monkey, WalksTheProgramOffline)
{
    // Services on a port nothing listens on: the program is offline.
    Walk("monkey-offline", "http://127.0.0.1:9", false);
}

TEST_F(Monkey, WalksTheProgramAgainstTheDouble)
{
    CTempDir world;
    CServicesDouble services;
    {
        CScopedEnv key("KESH5_SERVICES_SIGNING_KEY", KESH5_SIGNING_KEY);
        ASSERT_TRUE(services.Start(
            world.Path().string(),
            {"--relay-port", "0", "--server-settings",
             (std::filesystem::path(KESH5_SOURCE_DIR) / "content/Assets/JSON/ServerSettings/DefaultSettings.json")
                 .string(),
             "--app-id", std::to_string(KESH5_APP_ID), "--sku-id", std::to_string(KESH5_SKU_ID)}))
            << "the services double did not start";
    }
    Walk("monkey-double", services.BaseUrl(), true);
}
} // namespace
