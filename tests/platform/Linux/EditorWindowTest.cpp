// The map editor in the real program: started with the editor's launch option, the game opens
// the "Editor" screen, which loads a shipped map side and draws its mask and paths in the window.
// Setting KESH5_EDITOR_SCREENSHOT to a file name saves what the window showed there as a PNG.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/Support/ImageFiles.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestPrograms.h"

namespace
{
struct SEditorShot
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb; // width × height × 3
};

// The whole screen of the display, as RGB.
bool GrabScreen(SEditorShot& shot)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
    {
        XCloseDisplay(display);
        return false;
    }
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.rgb.resize(static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height) * 3);
    for (int y = 0; y < shot.height; ++y)
    {
        for (int x = 0; x < shot.width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            unsigned char* out = &shot.rgb[(static_cast<size_t>(y) * static_cast<size_t>(shot.width) + x) * 3];
            out[0] = static_cast<unsigned char>((pixel & image->red_mask) >> 16);
            out[1] = static_cast<unsigned char>((pixel & image->green_mask) >> 8);
            out[2] = static_cast<unsigned char>(pixel & image->blue_mask);
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return true;
}

// Pixels within a small tolerance of the colour.
size_t CountNear(const SEditorShot& shot, int r, int g, int b)
{
    size_t count = 0;
    for (size_t i = 0; i + 2 < shot.rgb.size(); i += 3)
    {
        if (std::abs(shot.rgb[i] - r) <= 12 && std::abs(shot.rgb[i + 1] - g) <= 12 &&
            std::abs(shot.rgb[i + 2] - b) <= 12)
            ++count;
    }
    return count;
}

void SaveShot(const SEditorShot& shot, const char* file)
{
    SPngImage png;
    png.width = shot.width;
    png.height = shot.height;
    png.colourType = PNG_COLOR_TYPE_RGB;
    png.rows = shot.rgb;
    std::ofstream(file, std::ios::binary) << EncodePng(png);
}

std::string ReadAll(const std::string& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Left out of the runs for now: it grabs the whole screen, and under ./test every window test
// shares one X server, so another test's window can stand over the editor's (it passes alone).
// It needs an X server of its own, as the end-to-end players have.
TEST(EditorWindowTest, DISABLED_TheEditorLaunchOptionOpensAShippedMapSideInTheRealProgram)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display";

    // The program in a home of its own, its output in a file. Everything the child needs is made
    // before the fork: the test process has threads, so the child only redirects and starts.
    CTempDir home;
    const std::string log = home / "game.log";
    const std::string root = home.Path().string();
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        if (name != "HOME" && name.rfind("XDG_", 0) != 0 && name != "KESH5_SERVICES_URL" && name != "ALSOFT_DRIVERS")
            environment.push_back(variable);
    }
    for (const std::string& variable :
         {"HOME=" + root, "XDG_DATA_HOME=" + root + "/data", "XDG_CACHE_HOME=" + root + "/cache",
          "XDG_CONFIG_HOME=" + root + "/config", std::string("ALSOFT_DRIVERS=null")})
        environment.push_back(variable);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = TestPrograms::Game();
    std::string option = "+editor", map = "Meadow", side = "left";
    char* argv[] = {program.data(), option.data(), map.data(), side.data(), nullptr};
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(out, 0);
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0)
    {
        dup2(out, 1);
        dup2(out, 2);
        execve(program.c_str(), argv, envp.data());
        _exit(127);
    }
    close(out);

    // The editor says what it opened; a frame or two later it is on screen.
    const std::string opened = "Editor: opened Assets/JSON/LevelDefinitions/Meadow/Meadow_left (3 nodes, 2 links";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(25);
    bool seen = false;
    while (!seen && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        seen = ReadAll(log).find(opened) != std::string::npos;
    }
    // The first frames follow within seconds; until the editor's backdrop shows, look again.
    SEditorShot shot;
    bool grabbed = false;
    // A loaded machine with software rendering can take well over 20 s to draw the first frames.
    const auto drawnBy = std::chrono::steady_clock::now() + std::chrono::seconds(50);
    while (seen && std::chrono::steady_clock::now() < drawnBy)
    {
        grabbed = GrabScreen(shot);
        // The backdrop shows first; the side is drawn over it a frame or more later.
        if (grabbed && CountNear(shot, 16, 16, 24) > 10000u && CountNear(shot, 40, 40, 40) > 10000u &&
            CountNear(shot, 0, 255, 255) > 50u)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }

    // Told to end, it ends by itself; one that hangs is killed and fails below.
    kill(game, SIGTERM);
    int status = 0;
    bool ended = false;
    const auto endBy = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ended && std::chrono::steady_clock::now() < endBy)
    {
        ended = waitpid(game, &status, WNOHANG) == game;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!ended)
    {
        kill(game, SIGKILL);
        waitpid(game, &status, 0);
    }

    ASSERT_TRUE(seen) << ReadAll(log);
    ASSERT_TRUE(grabbed);
    if (const char* file = std::getenv("KESH5_EDITOR_SCREENSHOT"))
        SaveShot(shot, file);
    // The editor's backdrop; the mask's land, its blocked cells and its path (blocked to other
    // towers too); the spawn nodes' lines.
    EXPECT_GT(CountNear(shot, 16, 16, 24), 10000u) << "the editor's backdrop";
    EXPECT_GT(CountNear(shot, 40, 40, 40), 10000u) << "the side's land cells";
    EXPECT_GT(CountNear(shot, 220, 40, 40), 500u) << "the side's blocked cells";
    EXPECT_GT(CountNear(shot, 220, 200, 40), 1000u) << "the side's path cells";
    EXPECT_GT(CountNear(shot, 0, 255, 255), 50u) << "the spawn nodes' lines";
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(log);
}
} // namespace
