// The map editor in the real program, on an X server of its own: started with the editor's launch
// option, the game opens the "Editor" screen, which loads a shipped map side and draws its mask
// and paths in the window.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/EndToEnd/DesignLayout.h"
#include "tests/EndToEnd/Driver.h"

namespace
{
using namespace e2e;
using namespace std::chrono_literals;

// The screen pixels an area of design points covers on the whole screen, the editor's window.
int ScreenPixels(const SImage& image, float designArea)
{
    const std::optional<SWindowMapping> screen = SWindowMapping::ForWindow(0, 0, image.width, image.height);
    return screen ? screen->Pixels(designArea) : static_cast<int>(designArea);
}

// Pixels of the whole screen within 12 of the colour on every channel.
size_t CountNear(const SImage& image, const SRGB& colour)
{
    size_t count = 0;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
    {
        if (std::abs(image.rgba[i] - colour.r) <= 12 && std::abs(image.rgba[i + 1] - colour.g) <= 12 &&
            std::abs(image.rgba[i + 2] - colour.b) <= 12)
            ++count;
    }
    return count;
}

TEST(EditorScenario, TheEditorLaunchOptionOpensAShippedMapSideInTheRealProgram)
{
    CDisplay display;
    std::string error;
    ASSERT_TRUE(display.Start(kScreenWidth, kScreenHeight, &error)) << error;
    CScenario scenario(OutputFolder("editor"), &display);

    // A player's machine without services: the editor needs none.
    std::map<std::string, std::string> environment =
        PlayerEnvironment(scenario.Output() / "player", display.Name(), std::string());
    environment.erase("KESH5_SERVICES_URL");
    environment.erase("KESH5_SERVICES_LOCAL");
    environment["ALSOFT_DRIVERS"] = "null";
    CLogFile log(scenario.Output() / "editor.log");
    scenario.Watch("editor", &log);
    CProcess game;
    ASSERT_TRUE(game.Start({GameExecutable(), "+editor", "Meadow", "left"}, environment,
                           scenario.Output() / "editor.out", log.Path()))
        << GameExecutable();

    ASSERT_TRUE(scenario.Step(
        "the editor opens Meadow's left side", 30s,
        [&](std::string& why)
        {
            why = "no \"Editor: opened\" line for Meadow_left";
            return log.Find("Editor: opened Assets/JSON/LevelDefinitions/Meadow/Meadow_left (3 nodes, 2 links")
                .has_value();
        }));

    // The backdrop shows first; the side is drawn over it a frame or more later. A loaded machine
    // with software rendering can take many seconds for the first frames.
    const SRGB backdrop{16, 16, 24}, land{40, 40, 40}, blocked{220, 40, 40}, path{220, 200, 40}, lines{0, 255, 255};
    SImage shot;
    const bool drawn = scenario.Step(
        "the side is drawn over the editor's backdrop", 60s,
        [&](std::string& why)
        {
            if (!display.Capture(shot))
            {
                why = "no screenshot";
                return false;
            }
            why = "backdrop " + std::to_string(CountNear(shot, backdrop)) + ", land " +
                  std::to_string(CountNear(shot, land)) + ", lines " + std::to_string(CountNear(shot, lines));
            const auto area = [&](float designArea) { return static_cast<size_t>(ScreenPixels(shot, designArea)); };
            return CountNear(shot, backdrop) > area(2500.0f) && CountNear(shot, land) > area(2500.0f) &&
                   CountNear(shot, lines) > area(12.5f);
        });
    scenario.Screenshot("editor");

    // Told to end, it ends by itself.
    const std::optional<int> status = game.Terminate(30s);
    ASSERT_TRUE(drawn);
    // The mask's land, its blocked cells and its path (blocked to other towers too); the spawn
    // nodes' lines.
    EXPECT_GT(CountNear(shot, blocked), static_cast<size_t>(ScreenPixels(shot, 125.0f))) << "the side's blocked cells";
    EXPECT_GT(CountNear(shot, path), static_cast<size_t>(ScreenPixels(shot, 250.0f))) << "the side's path cells";
    ASSERT_TRUE(status.has_value()) << "the program did not end within 30 s of SIGTERM";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(log.Errors(log.Lines().size()).empty()) << log.Errors(log.Lines().size()).front();
}
} // namespace
