// A new player alone, through the real program's window: the first start with empty folders
// reaches the main menu through the splash and the start-up chain against the services double
// with no error logged; QUICK PLAY on a new profile saves the profile and starts the tutorial
// match with its HUD; the player reads every tip and does what each lesson points at, by clicks
// and drags: the towers built from the tower panel on the spots it marks, the upgrades bought
// from the towers' menus, the sends pressed on the send strip, through the lessons that wait for
// the rounds and the opponent's camo send, the tower and quib boosts fired from the HUD's power
// buttons, to the win and the last tip, which leads back to the menu with the tutorial's end saved
// in the profile and sends the new player on into the new-player room's lobby, whose CONFIRM and
// READY start the match against the recorded new player's ghost; the program ends cleanly; a
// second start on the same folders reaches the menu again as the same device, and its QUICK PLAY
// knows the tutorial is done.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/Utilities/JSON/LocalDataFormat.h"
#include "tests/EndToEnd/DesignLayout.h"
#include "tests/EndToEnd/Driver.h"
#include "tests/EndToEnd/PlayerMachine.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestPrograms.h"
#include "tests/services/ServicesDouble.h"

using namespace e2e;
using namespace std::chrono_literals;

namespace
{

// One player's machine: the program's own HOME, XDG and temporary folders, and its runs.
class CClient
{
public:
    CClient(std::string name, const std::filesystem::path& root, std::string display, std::string servicesUrl)
        : m_name(std::move(name)), m_root(root / m_name), m_display(std::move(display)),
          m_servicesUrl(std::move(servicesUrl))
    {
    }

    // Starts the program; its log is kept in the scenario's output folder, one file per run.
    bool Start(const std::filesystem::path& output)
    {
        ++m_run;
        const std::map<std::string, std::string> environment = PlayerEnvironment(m_root, m_display, m_servicesUrl);
        const std::string base = m_name + "-run-" + std::to_string(m_run);
        m_logs.push_back(std::make_unique<CLogFile>(output / (base + ".log")));
        return m_process.Start({GameExecutable()}, environment, output / (base + ".out"), Log().Path());
    }

    CProcess& Process() { return m_process; }
    // The log of the latest run.
    CLogFile& Log() { return *m_logs.back(); }
    std::filesystem::path DataFolder() const { return m_root / "data" / "kesh5"; }
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    std::filesystem::path m_root;
    std::string m_display;
    std::string m_servicesUrl;
    CProcess m_process;
    std::vector<std::unique_ptr<CLogFile>> m_logs;
    int m_run = 0;
};

// The device ids the double has seen in signed requests, oldest first.
std::vector<std::string> DevicesSeen(CServicesDouble& services)
{
    std::vector<std::string> devices;
    for (const nlohmann::json& request : services.Requests())
    {
        const nlohmann::json body = nlohmann::json::parse(request.value("body", std::string()), nullptr, false);
        if (body.is_object() && body.contains("auth") && body["auth"].is_object() &&
            body["auth"].value("device", std::string()).size() > 0)
            devices.push_back(body["auth"]["device"].get<std::string>());
    }
    return devices;
}

bool DoubleSaw(CServicesDouble& services, const std::string& path, size_t* count = nullptr)
{
    size_t seen = 0;
    for (const nlohmann::json& request : services.Requests())
    {
        if (request.value("path", std::string()) == path)
            ++seen;
    }
    if (count != nullptr)
        *count = seen;
    return seen > 0;
}

// The ground colours the map manifest paints a map with.
std::vector<SRGB> GroundColours(const std::string& map)
{
    std::ifstream in(std::string(KESH5_SOURCE_DIR) + "/content/maps.json");
    const nlohmann::json manifest = nlohmann::json::parse(in, nullptr, false);
    std::vector<SRGB> colours;
    if (manifest.is_discarded() || !manifest.contains("maps") || !manifest["maps"].contains(map))
        return colours;
    const nlohmann::json& look = manifest["maps"][map]["look"];
    for (const char* key : {"ground", "ground_light", "ground_dark"})
    {
        if (look.contains(key) && look[key].is_string())
        {
            if (const std::optional<SRGB> colour = ParseColour(look[key].get<std::string>()))
                colours.push_back(*colour);
        }
    }
    return colours;
}

// The step's condition: the line has been logged (at or after `from`), while the program runs.
bool Logged(CClient& client, const std::string& text, size_t from, std::string& why, size_t* at = nullptr)
{
    if (const std::optional<size_t> found = client.Log().Find(text, from))
    {
        if (at != nullptr)
            *at = *found;
        return true;
    }
    why = client.Process().Running() ? "waiting for the log line \"" + text + "\" from " + client.Name()
                                     : client.Name() + " ended before it logged \"" + text + "\"";
    return false;
}

// How many times the tips popup has been shown or hidden (the screen logs its name at both).
size_t TipsPopupLines(CClient& client)
{
    size_t count = 0;
    for (const std::string& line : client.Log().Lines())
    {
        if (line.find("(TipsPopup)") != std::string::npos)
            ++count;
    }
    return count;
}

// A screenshot of the display, or why there is none.
bool Capture(const CDisplay& display, SImage& frame, std::string& why)
{
    if (display.Capture(frame))
        return true;
    why = "no screenshot";
    return false;
}

// What the tutorial has told in the log: the tip on screen, the tips closed, the steps on, the
// rounds, and whether it has recorded its end. A milestone is a tip shown or closed, a round
// started or the end recorded: the match moves on by them.
struct STutorialLog
{
    int openTip = -1;
    std::set<int> closed;
    std::uint32_t steps = 0;
    bool finished = false;
    // The tower menu logs its screen's name when it opens and again when it closes.
    size_t menuLines = 0;
    size_t milestones = 0;
    std::string lastMilestone;

    bool On(int step) const { return (steps & (1u << step)) != 0; }
    bool MenuOpen() const { return menuLines % 2 == 1; }

    // Reads the lines from `from` on; returns the count of lines read to.
    size_t Read(CLogFile& log, size_t from)
    {
        const std::vector<std::string>& lines = log.Lines();
        for (size_t i = from; i < lines.size(); ++i)
        {
            const std::string& line = lines[i];
            if (line.find("(TowerUpgradeScreen)") != std::string::npos)
                ++menuLines;
            int number = 0;
            char word[8] = {};
            if (const size_t at = line.find("TipsPopup: tip ");
                at != std::string::npos && std::sscanf(line.c_str() + at, "TipsPopup: tip %d %7s", &number, word) == 2)
            {
                if (std::string(word) == "shown")
                    openTip = number;
                else
                {
                    openTip = -1;
                    closed.insert(number);
                }
                Milestone("the tip " + std::to_string(number) + " " + word);
            }
            else if (const size_t step = line.find("Tutorial: step ");
                     step != std::string::npos &&
                     std::sscanf(line.c_str() + step, "Tutorial: step %d %7s", &number, word) == 2 && number >= 0 &&
                     number < 32)
            {
                if (std::string(word) == "on")
                {
                    steps |= 1u << number;
                    // The camo toggle ends its lesson without a line of its own: the pink sends'
                    // lesson follows it at once.
                    if (number == 19)
                        steps &= ~(1u << 18);
                }
                else
                    steps &= ~(1u << number);
            }
            else if (const size_t round = line.find("Tutorial: round ");
                     round != std::string::npos &&
                     std::sscanf(line.c_str() + round, "Tutorial: round %d", &number) == 1)
                Milestone("round " + std::to_string(number));
            else if (line.find("Tutorial: finished") != std::string::npos)
            {
                finished = true;
                Milestone("the tutorial's end");
            }
        }
        return lines.size();
    }

private:
    void Milestone(std::string what)
    {
        ++milestones;
        lastMilestone = std::move(what);
    }
};

// The tips a saved profile records as seen ("TipsSeen", wherever the record keeps it), read
// through the game's local data form: a checked header over the profile's JSON.
std::optional<int64_t> SavedTipsSeen(const std::filesystem::path& profile)
{
    std::string bytes = ReadWholeFile(profile.string());
    std::string text;
    const LocalDataFormat::eUnwrapResult form =
        LocalDataFormat::Unwrap(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text);
    if (form == LocalDataFormat::Unwrap_BadChecksum)
        return std::nullopt;
    if (form == LocalDataFormat::Unwrap_Plain)
        text = bytes;
    std::vector<nlohmann::json> open = {nlohmann::json::parse(text, nullptr, false)};
    while (!open.empty())
    {
        const nlohmann::json value = std::move(open.back());
        open.pop_back();
        if (value.is_object() && value.contains("TipsSeen") && value["TipsSeen"].is_number_integer())
            return value["TipsSeen"].get<int64_t>();
        if (value.is_structured())
        {
            for (const nlohmann::json& inner : value)
                open.push_back(inner);
        }
    }
    return std::nullopt;
}

// While a tip is open, Return is pressed again this long after the last press ended: its OK
// answers as soon as the tip's text has shown, and the match waits while the tip is up.
constexpr auto kTipKeyInterval = std::chrono::milliseconds(300);
// A lesson's action is repeated when the tutorial has not moved on this long after the last one
// ended: time for the program to take it and log its step done, so nothing is done twice.
constexpr auto kActionInterval = std::chrono::milliseconds(1000);

// The player's road from the first start to the second, in named steps that share what the road
// has found: the window's mapping, the art's colours, the spots the tutorial marks.
class FirstStart : public ::testing::Test
{
protected:
    void StartTheDisplayAndTheDouble();
    void FirstStartReachesTheMenu();
    void QuickPlayStartsTheTutorial();
    void PlaceTheFirstTower();
    void BuyTheFirstUpgrade();
    void PlaceTheBombTower();
    void PlayTheRestOfTheTutorial();
    void PlayTheNewPlayersGhostMatch();
    void EndTheProgramCleanly();
    void SecondStartKnowsTheTutorialIsDone();

    // Waits for the tip's box over the middle of the play area, then presses Return until the
    // tip closes (its OK button answers once the tip's text has shown).
    bool ReadTip(const std::string& name);
    static std::string Seconds(Clock::duration span)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%.0f s", std::chrono::duration<double>(span).count());
        return std::string(text);
    }

    const CDesignLayout layout{std::filesystem::path(KESH5_SOURCE_DIR) / "content", KESH5_RESOURCE_DIR};
    std::optional<SPoint> quickPlay;
    std::optional<std::string> buttonFill;
    // The screen: 4:3 at the window's own size, so the window shows the design area whole.
    CDisplay display;
    std::optional<CScenario> scenario;
    Clock::time_point scenarioStarted;
    std::string error;
    CTempDir world;
    CServicesDouble services;
    std::unique_ptr<CClient> player;
    std::vector<std::string> firstDevices;
    std::set<std::string> oneDevice;

    // The first start's window and its match.
    std::optional<SWindowMapping> mapping;
    int iconSpan = 0;
    std::filesystem::path profile;
    std::error_code noTime;
    std::filesystem::file_time_type savedInMatch;
    size_t started = 0;
    Clock::time_point matchStarted;

    // The tutorial's art, and where its tips box and first spot stand.
    SRGB panelColour{};
    SRGB placerColour{};
    SRGB iconColour{};
    int tipLeft = 0;
    int tipRight = 0;
    int tipTop = 0;
    int tipBottom = 0;
    SPoint spot{};
    int spotX = 0;
    int spotY = 0;
    // The tower menu's tier box, before and after a tier is bought.
    std::optional<SSize> tierBox;
    SRGB tierBoxColour{};
    SRGB boughtBoxColour{};
    STutorialLog tutorial;
    std::string vendor;
};

bool FirstStart::ReadTip(const std::string& name)
{
    if (!scenario->Step("the tip \"" + name + "\" on screen", kLongestStep,
                        [&](std::string& why)
                        {
                            SImage frame;
                            if (!Capture(display, frame, why))
                                return false;
                            const double share = ShareNear(frame, tipLeft, tipTop, tipRight, tipBottom, {panelColour});
                            why = "the tips box covers " + std::to_string(share) + " of the middle";
                            return share > 0.6;
                        }))
        return false;
    const size_t shown = TipsPopupLines(*player);
    Clock::time_point pressed{};
    return scenario->Step("the tip \"" + name + "\" closed", kLongestStep,
                          [&](std::string& why)
                          {
                              if (TipsPopupLines(*player) > shown)
                                  return true;
                              // Until its text has shown, the OK button does not answer: asked again.
                              if (Clock::now() - pressed > kTipKeyInterval)
                              {
                                  if (!PressKey(display.Name(), "Return", &why))
                                      return false;
                                  pressed = Clock::now();
                              }
                              why = "the tips popup is still open";
                              return false;
                          });
}
} // namespace

void FirstStart::StartTheDisplayAndTheDouble()
{
    quickPlay = layout.MainMenuButton(0);
    ASSERT_TRUE(quickPlay.has_value()) << "the main menu's button art is not in the content sources";

    ASSERT_TRUE(display.Start(kScreenWidth, kScreenHeight, &error)) << error;
    scenario.emplace(OutputFolder("first-start"), &display);
    scenarioStarted = Clock::now();
    std::string xdotool;
    ASSERT_EQ(RunCommand("command -v xdotool", &xdotool), 0) << "xdotool is missing (tools/install-deps installs it)";

    // The double with its own data folder, publishing the pack's server settings.
    std::filesystem::create_directories(world / "services");
    {
        CScopedEnv key("KESH5_SERVICES_SIGNING_KEY", KESH5_SIGNING_KEY);
        ASSERT_TRUE(
            services.Start(world / "services",
                           {"--relay-port", "0", "--server-settings",
                            std::string(KESH5_SOURCE_DIR) + "/content/Assets/JSON/ServerSettings/DefaultSettings.json",
                            "--app-id", std::to_string(KESH5_APP_ID), "--sku-id", std::to_string(KESH5_SKU_ID)}))
            << "the services double did not start";
    }
    player = std::make_unique<CClient>("player", world.Path(), display.Name(), services.BaseUrl());
}

void FirstStart::FirstStartReachesTheMenu()
{
    // First start, with empty folders.
    ASSERT_TRUE(player->Start(scenario->Output())) << "the program could not be started: " << GameExecutable();
    scenario->Watch("the program (first start)", &player->Log());
    ASSERT_TRUE(scenario->Step("the splash", 60s,
                               [&](std::string& why)
                               { return Logged(*player, "Reached the first screen: TQSplashScreen", 0, why); }));
    size_t menuReady = 0;
    ASSERT_TRUE(scenario->Step("the main menu", 60s,
                               [&](std::string& why)
                               { return Logged(*player, "The main menu is ready", 0, why, &menuReady); }));
    EXPECT_TRUE(player->Log().Find("(MainMenuScreen)").has_value()) << "the menu came up without its screen's line";
    EXPECT_EQ(player->Log().Errors(menuReady + 1), std::vector<std::string>())
        << "errors were logged on the way to the menu:" << Join(player->Log().Errors(menuReady + 1));

    // The start-up chain looked for the local account at the double, as this device.
    ASSERT_TRUE(scenario->Step("the sign-in's account search at the double", 30s,
                               [&](std::string& why)
                               {
                                   why = "the double saw no user search";
                                   return DoubleSaw(services, "/user/search");
                               }));
    firstDevices = DevicesSeen(services);
    ASSERT_FALSE(firstDevices.empty());
    oneDevice = std::set<std::string>(firstDevices.begin(), firstDevices.end());
    EXPECT_EQ(oneDevice.size(), 1u) << "one program signed its requests as more than one device";

    // Figures: the program's CPU on the menu, its own threads apart from the software rasteriser
    // that stands in for a graphics card here (reported, not judged: speed goals live in the
    // benchmarks). Right after the first start the start-up's background work still runs; the
    // idle menu is measured after the tutorial.
    scenario->Figure("CPU on the menu right after the first start", CpuShareFigure(player->Process().Pid()));
}

void FirstStart::QuickPlayStartsTheTutorial()
{
    // QUICK PLAY on a new profile starts the tutorial.
    std::optional<SWindowGeometry> window;
    ASSERT_TRUE(scenario->Step("the program's window on the display", 30s,
                               [&](std::string& why)
                               {
                                   why = "no window of the program's on " + display.Name();
                                   window = FindWindow(display.Name(), player->Process().Pid());
                                   return window.has_value();
                               }));
    mapping = SWindowMapping::ForWindow(window->x, window->y, window->width, window->height);
    ASSERT_TRUE(mapping.has_value()) << "the window is " << window->width << "x" << window->height
                                     << ", not the design area's aspect";
    // The tower panel's icons are 28 points square: an icon is looked for one such band at a time.
    iconSpan = mapping->X(28.0f) - mapping->X(0.0f);
    // The button's art fills the spot the click is aimed at (the menu's buttons slide in).
    buttonFill = layout.CellColour("lobby_screen", "main_menu_button_left");
    ASSERT_TRUE(buttonFill.has_value() && ParseColour(*buttonFill).has_value())
        << "the menu button's colour is not in the sheet manifest";
    ASSERT_TRUE(scenario->Step("QUICK PLAY at its place", 30s,
                               [&](std::string& why)
                               {
                                   SImage frame;
                                   if (!display.Capture(frame))
                                   {
                                       why = "no screenshot";
                                       return false;
                                   }
                                   const double share =
                                       ShareNear(frame, mapping->X(quickPlay->x - 40.0f),
                                                 mapping->Y(quickPlay->y - 6.0f), mapping->X(quickPlay->x + 40.0f),
                                                 mapping->Y(quickPlay->y + 6.0f), {*ParseColour(*buttonFill)});
                                   why = "the button's colour covers " + std::to_string(share) + " of its centre";
                                   return share > 0.6;
                               }));
    const size_t beforeClick = player->Log().Lines().size();
    profile = player->DataFolder() / "Profile.save";
    const std::filesystem::file_time_type savedBefore = std::filesystem::last_write_time(profile, noTime);
    ASSERT_TRUE(Click(display.Name(), mapping->X(quickPlay->x), mapping->Y(quickPlay->y), &error)) << error;
    ASSERT_TRUE(
        scenario->Step("QUICK PLAY starts the tutorial", 60s,
                       [&](std::string& why)
                       { return Logged(*player, "Starting the local match in room Tutorial", beforeClick, why); }));
    ASSERT_TRUE(scenario->Step("the tutorial match with its HUD", 60s,
                               [&](std::string& why)
                               {
                                   return Logged(*player, "GameScreen: match started", beforeClick, why, &started) &&
                                          Logged(*player, "(GameHudScreen)", beforeClick, why);
                               }));
    matchStarted = Clock::now();
    // What the profile holds when the match starts; the tutorial's end writes it again.
    savedInMatch = std::filesystem::last_write_time(profile, noTime);

    // The tutorial's start saved the profile (its tutorial marks cleared).
    ASSERT_TRUE(scenario->Step("the profile saved by the tutorial's start", 30s,
                               [&](std::string& why)
                               {
                                   std::error_code missing;
                                   const auto now = std::filesystem::last_write_time(profile, missing);
                                   why = missing ? "no " + profile.string() : "the profile was not written again";
                                   return !missing && (noTime || now != savedBefore);
                               }));

    // The window shows both halves of the tutorial's map.
    const std::vector<SRGB> ground = GroundColours("park");
    ASSERT_FALSE(ground.empty()) << "the park map's look is not in the manifest";
    ASSERT_TRUE(scenario->Step(
        "the map on both halves of the window", 30s,
        [&](std::string& why)
        {
            SImage frame;
            if (!display.Capture(frame))
            {
                why = "no screenshot";
                return false;
            }
            const int middle = mapping->X(kDesignWidth / 2.0f);
            const int bottom = mapping->Y(kDesignHeight * 0.8f);
            const double left = ShareNear(frame, mapping->X(16.0f), mapping->Y(0.0f), middle, bottom, ground);
            const double right =
                ShareNear(frame, middle, mapping->Y(0.0f), mapping->X(kDesignWidth - 16.0f), bottom, ground);
            why = "ground on the left " + std::to_string(left) + ", right " + std::to_string(right);
            return left > 0.25 && right > 0.25;
        }));
    {
        char text[64];
        std::snprintf(text, sizeof(text), "%.0f MiB",
                      static_cast<double>(ResidentBytes(player->Process().Pid())) / (1024.0 * 1024.0));
        scenario->Figure("resident memory in the tutorial match", text);
    }
    scenario->Figure("CPU in the tutorial match", CpuShareFigure(player->Process().Pid()));
}

void FirstStart::PlaceTheFirstTower()
{
    // The tutorial, as its tips and pointers ask: every tip is read and closed (its OK button
    // answers Return once its text has shown), the first tower is taken from the tower panel to
    // the glowing spot, and the match goes on until the next lessons come.
    const std::optional<std::string> panelFill = layout.CellColour("in_game_pop_ups", "tutorial_panel");
    const std::optional<std::string> placerFill = layout.CellColour("in_game_pop_ups", "tutorial_placer");
    const std::optional<std::string> towerIcon = layout.TowerIcon("RodoDiridi");
    const std::optional<std::string> iconFill =
        towerIcon ? layout.CellColour("in_game_hud", *towerIcon) : std::optional<std::string>();
    ASSERT_TRUE(panelFill && placerFill && iconFill && ParseColour(*panelFill) && ParseColour(*placerFill) &&
                ParseColour(*iconFill))
        << "the tutorial's panel, its placer or the RodoDiridi's icon is not in the sheet manifests";
    panelColour = *ParseColour(*panelFill);
    placerColour = *ParseColour(*placerFill);
    iconColour = *ParseColour(*iconFill);
    // Where the tips box stands: over the middle of the play area.
    tipLeft = mapping->X(kDesignWidth / 2.0f - 80.0f);
    tipRight = mapping->X(kDesignWidth / 2.0f + 80.0f);
    tipTop = mapping->Y(kDesignHeight / 2.0f - 40.0f);
    tipBottom = mapping->Y(kDesignHeight / 2.0f + 20.0f);
    ASSERT_TRUE(ReadTip("Welcome"));
    ASSERT_TRUE(ReadTip("Placing towers"));

    // The first tower: dragged from the tower panel onto the spot the tutorial marks, an offset
    // of (35, 60) from the centre of the player's map.
    spot = layout.TutorialSpot(35.0f, 60.0f);
    spotX = mapping->X(spot.x);
    spotY = mapping->Y(spot.y);
    ASSERT_TRUE(scenario->Step("the glowing spot of the first tower", kLongestStep,
                               [&](std::string& why)
                               {
                                   SImage frame;
                                   if (!Capture(display, frame, why))
                                       return false;
                                   const int reach = mapping->X(8.0f) - mapping->X(0.0f);
                                   const double share = ShareNear(frame, spotX - reach, spotY - reach, spotX + reach,
                                                                  spotY + reach, {placerColour});
                                   why = "the placer's colour covers " + std::to_string(share) + " of the spot";
                                   return share > 0.3;
                               }));
    std::optional<SPixel> icon;
    ASSERT_TRUE(scenario->Step("the RodoDiridi on the tower panel", kLongestStep,
                               [&](std::string& why)
                               {
                                   SImage frame;
                                   if (!Capture(display, frame, why))
                                       return false;
                                   icon = CentreOfColourBand(frame, mapping->X(0.0f), mapping->Y(kDesignHeight - 90.0f),
                                                             mapping->X(kDesignWidth / 2.0f), mapping->Y(kDesignHeight),
                                                             iconColour, iconSpan, mapping->Pixels(10.0f));
                                   why = "no RodoDiridi icon in the bottom left of the screen";
                                   return icon.has_value();
                               }));
    // The tower stands: the tutorial takes its marker away. A drag that a slow frame missed is
    // made again, as a player would.
    Clock::time_point dragged{};
    ASSERT_TRUE(scenario->Step("the first tower built on its spot", kLongestStep,
                               [&](std::string& why)
                               {
                                   if (Clock::now() - dragged > 5s)
                                   {
                                       if (!Drag(display.Name(), icon->x, icon->y, spotX, spotY, &why))
                                           return false;
                                       dragged = Clock::now();
                                   }
                                   SImage frame;
                                   if (!Capture(display, frame, why))
                                       return false;
                                   const int reach = mapping->X(8.0f) - mapping->X(0.0f);
                                   const double share = ShareNear(frame, spotX - reach, spotY - reach, spotX + reach,
                                                                  spotY + reach, {placerColour});
                                   why = "the placer still covers " + std::to_string(share) + " of the spot";
                                   return share < 0.05;
                               }));
    // The tower pops the first quibs of the first round: the tutorial's next lesson is about that.
    ASSERT_TRUE(scenario->Step("the first round", kLongestStep,
                               [&](std::string& why)
                               { return Logged(*player, "Tutorial: round 1 started", started, why); }));
    // The first Reds walk some 35 s of match time to the tower, which a loaded machine plays
    // slower than the clock: the second round, which starts on their way, is waited for first.
    ASSERT_TRUE(scenario->Step("the second round, or the first pop before it", kLongestStep,
                               [&](std::string& why)
                               {
                                   return player->Log().Find("TipsPopup: tip 2 shown", started).has_value() ||
                                          Logged(*player, "Tutorial: round 2 started", started, why);
                               }));
}

void FirstStart::BuyTheFirstUpgrade()
{
    ASSERT_TRUE(ReadTip("Popping quibs"));
    ASSERT_TRUE(ReadTip("Your cash"));
    ASSERT_TRUE(ReadTip("Your income"));
    ASSERT_TRUE(ReadTip("Upgrades"));

    // The upgrade lesson: a click on the tower opens its menu along the bottom edge, where the
    // second path's upgrade stands right of that path's current-tier box (the grey box of its art
    // nearest the right edge); buying it closes the menu and the next tip tells what it did.
    const size_t beforeMenu = player->Log().Lines().size();
    Clock::time_point towerClicked{};
    ASSERT_TRUE(scenario->Step("a click on the tower opens its menu", kLongestStep,
                               [&](std::string& why)
                               {
                                   if (Logged(*player, "(TowerUpgradeScreen)", beforeMenu, why))
                                       return true;
                                   if (Clock::now() - towerClicked > 10s)
                                   {
                                       if (!ClickHeld(display.Name(), spotX, spotY, &why))
                                           return false;
                                       towerClicked = Clock::now();
                                   }
                                   return false;
                               }));
    const std::optional<std::string> tierBoxFill = layout.CellColour("in_game_hud", "upgrade_box_greyscale");
    tierBox = layout.CellSize("in_game_hud", "upgrade_box_greyscale");
    ASSERT_TRUE(tierBoxFill && tierBox && ParseColour(*tierBoxFill))
        << "the tower menu's tier box is not in the sheet manifest";
    // The menu draws a path's box tinted grey (175 of 255) until the path is upgraded.
    const SRGB tierBoxArt = *ParseColour(*tierBoxFill);
    const auto tinted = [](int channel) { return channel * 175 / 255; };
    tierBoxColour = SRGB{tinted(tierBoxArt.r), tinted(tierBoxArt.g), tinted(tierBoxArt.b)};
    // Once a tier is bought the box is tinted the menu's green (0, 221, 0) and reads "BOUGHT".
    boughtBoxColour = SRGB{0, tierBoxArt.g * 221 / 255, 0};
    Clock::time_point upgradeClicked{};
    ASSERT_TRUE(scenario->Step("the second path's upgrade bought", kLongestStep,
                               [&](std::string& why)
                               {
                                   SImage frame;
                                   if (!Capture(display, frame, why))
                                       return false;
                                   if (ShareNear(frame, tipLeft, tipTop, tipRight, tipBottom, {panelColour}) > 0.6)
                                       return true;
                                   if (Clock::now() - upgradeClicked < 5s)
                                   {
                                       why = "waiting for the tip after the upgrade";
                                       return false;
                                   }
                                   // Short of the button itself, whose tier icon is pale too.
                                   const std::optional<SPixel> box =
                                       CentreOfColour(frame, mapping->X(kDesignWidth * 0.78f),
                                                      mapping->Y(kDesignHeight * 0.8f), mapping->X(kDesignWidth * 0.9f),
                                                      mapping->Y(kDesignHeight), tierBoxColour, mapping->Pixels(10.0f));
                                   if (!box)
                                   {
                                       why = "no tier box of the second path in the lower right of the screen";
                                       return false;
                                   }
                                   const int across = mapping->X(tierBox->w) - mapping->X(0.0f);
                                   if (!ClickHeld(display.Name(), box->x + across, box->y, &why))
                                       return false;
                                   upgradeClicked = Clock::now();
                                   why = "clicked the upgrade at (" + std::to_string(box->x + across) + ", " +
                                         std::to_string(box->y) + ")";
                                   return false;
                               }));
    ASSERT_TRUE(ReadTip("Upgraded"));
}

void FirstStart::PlaceTheBombTower()
{
    // The second tower, once the cash allows it: a BombTower dragged onto the spot the tutorial
    // marks, (-38, 0) from the map's centre.
    ASSERT_TRUE(ReadTip("A second tower"));
    const SPoint bombSpot = layout.TutorialSpot(-38.0f, 0.0f);
    const int bombX = mapping->X(bombSpot.x);
    const int bombY = mapping->Y(bombSpot.y);
    const std::optional<std::string> bombIcon = layout.TowerIcon("BombTower");
    const std::optional<std::string> bombFill =
        bombIcon ? layout.CellColour("in_game_hud", *bombIcon) : std::optional<std::string>();
    ASSERT_TRUE(bombFill && ParseColour(*bombFill)) << "the BombTower's icon is not in the sheet manifest";
    std::optional<SPixel> bombAt;
    ASSERT_TRUE(scenario->Step("the BombTower on the tower panel", kLongestStep,
                               [&](std::string& why)
                               {
                                   SImage frame;
                                   if (!Capture(display, frame, why))
                                       return false;
                                   bombAt =
                                       CentreOfColourBand(frame, mapping->X(0.0f), mapping->Y(kDesignHeight - 90.0f),
                                                          mapping->X(kDesignWidth / 2.0f), mapping->Y(kDesignHeight),
                                                          *ParseColour(*bombFill), iconSpan, mapping->Pixels(10.0f));
                                   why = "no BombTower icon in the bottom left of the screen";
                                   return bombAt.has_value();
                               }));
    Clock::time_point bombDragged{};
    ASSERT_TRUE(scenario->Step("the BombTower built on its spot", kLongestStep,
                               [&](std::string& why)
                               {
                                   if (Clock::now() - bombDragged > 5s)
                                   {
                                       if (!Drag(display.Name(), bombAt->x, bombAt->y, bombX, bombY, &why))
                                           return false;
                                       bombDragged = Clock::now();
                                   }
                                   SImage frame;
                                   if (!Capture(display, frame, why))
                                       return false;
                                   if (ShareNear(frame, tipLeft, tipTop, tipRight, tipBottom, {panelColour}) > 0.6)
                                       return true;
                                   why = "the tip after the BombTower has not come";
                                   return false;
                               }));
    ASSERT_TRUE(ReadTip("Bombs away"));
}

void FirstStart::PlayTheRestOfTheTutorial()
{
    // The rest of the tutorial, as a player who does what the tips and pointers ask, in whatever
    // order the match brings them (the round and the opponent's sends decide when some lessons
    // come). What the tutorial asks is read from its log: the tip on screen, the steps on and the
    // rounds; the clicks go where the HUD, the send strip and the tower menu draw their buttons.
    const SPoint secondSpot = layout.TutorialSpot(30.0f, 40.0f);
    const SPoint tackSpot = layout.TutorialSpot(-5.0f, -110.0f);
    const std::optional<std::string> tackIcon = layout.TowerIcon("TackTower");
    const std::optional<std::string> tackFill =
        tackIcon ? layout.CellColour("in_game_hud", *tackIcon) : std::optional<std::string>();
    ASSERT_TRUE(tackFill && ParseColour(*tackFill)) << "the TackTower's icon is not in the sheet manifest";
    const SRGB tackColour = *ParseColour(*tackFill);
    std::map<std::string, SPoint> sendButtons;
    for (const char* set : {"RedGroup1", "BlackSpaced1", "PinkSpaced1"})
    {
        const std::optional<SPoint> at = layout.SendButton(set);
        ASSERT_TRUE(at.has_value()) << set << " is not on the send strip's list";
        sendButtons[set] = *at;
    }
    const std::optional<SPoint> camo = layout.CamoToggle();
    ASSERT_TRUE(camo.has_value()) << "the send strip's toggle art is not in the sheet manifest";

    Clock::time_point acted{};
    // What the player did and what the tutorial told, with the seconds since the match started:
    // kept beside the screenshots, to read where a run spent its time.
    std::ofstream actions(scenario->Output() / "player-actions.txt");
    const auto note = [&](const std::string& what)
    {
        char seconds[32];
        std::snprintf(seconds, sizeof(seconds), "%7.1f s  ",
                      std::chrono::duration<double>(Clock::now() - matchStarted).count());
        actions << seconds << what << std::endl;
    };
    // Drags a tower from the panel onto its spot.
    const auto build = [&](const SRGB& colour, const SPoint& at, std::string& why)
    {
        SImage frame;
        if (!Capture(display, frame, why))
            return;
        const std::optional<SPixel> from = CentreOfColourBand(
            frame, mapping->X(0.0f), mapping->Y(kDesignHeight - 90.0f), mapping->X(kDesignWidth / 2.0f),
            mapping->Y(kDesignHeight), colour, iconSpan, mapping->Pixels(10.0f));
        if (!from)
        {
            why = "no tower icon of the lesson's in the bottom left of the screen";
            return;
        }
        if (Drag(display.Name(), from->x, from->y, mapping->X(at.x), mapping->Y(at.y), &why))
            why = "dragged a tower to (" + std::to_string(mapping->X(at.x)) + ", " + std::to_string(mapping->Y(at.y)) +
                  ")";
    };
    // Buys the next tier on a path from the open tower menu, or opens the menu of the first tower
    // whose spot is marked.
    bool menuWithoutBoxKept = false;
    const auto upgrade = [&](int path, const std::vector<SPoint>& towers, std::string& why)
    {
        SImage frame;
        if (!Capture(display, frame, why))
            return;
        // A path's current-tier box, short of its upgrade button (the box is 50 points wide).
        const float from = path == 0 ? 0.574f : 0.78f;
        const float to = path == 0 ? 0.68f : 0.9f;
        std::optional<SPixel> box;
        for (const SRGB& colour : {tierBoxColour, boughtBoxColour})
            if (tutorial.MenuOpen() && !box)
                box = CentreOfColour(frame, mapping->X(kDesignWidth * from), mapping->Y(kDesignHeight * 0.8f),
                                     mapping->X(kDesignWidth * to), mapping->Y(kDesignHeight), colour,
                                     mapping->Pixels(10.0f));
        // Kept once, to read what the menu showed when a run spends its time clicking the tower.
        if (tutorial.MenuOpen() && !box && !menuWithoutBoxKept)
        {
            scenario->Screenshot("the tower menu without a box of path " + std::to_string(path));
            menuWithoutBoxKept = true;
        }
        if (box)
        {
            const int across = mapping->X(tierBox->w) - mapping->X(0.0f);
            if (ClickHeld(display.Name(), box->x + across, box->y, &why))
                why = "clicked the upgrade of path " + std::to_string(path);
            return;
        }
        for (const SPoint& tower : towers)
        {
            const int x = mapping->X(tower.x);
            const int y = mapping->Y(tower.y);
            const int reach = mapping->X(8.0f) - mapping->X(0.0f);
            if (towers.size() > 1 && ShareNear(frame, x - reach, y - reach, x + reach, y + reach, {placerColour}) < 0.1)
                continue;
            if (ClickHeld(display.Name(), x, y, &why))
                why = "clicked the tower at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            return;
        }
        why = "no marked tower";
    };
    // One thing the tutorial asks for, again only when the tutorial has not moved on a while after
    // the last one ended; Return every few tenths of a second while a tip is open (its OK answers
    // only once its text has shown). Many lessons pause the match until they are done, so the
    // player's pace is the scenario's there.
    const auto act = [&](std::string& why)
    {
        const auto since = Clock::now() - acted;
        if (tutorial.openTip >= 0)
        {
            why = "the tip " + std::to_string(tutorial.openTip) + " is open";
            if (since < kTipKeyInterval)
                return;
            if (PressKey(display.Name(), "Return", &why))
                note("Return on the tip " + std::to_string(tutorial.openTip));
            acted = Clock::now();
            return;
        }
        if (since < kActionInterval)
            return;
        const auto click = [&](const SPoint& at, const std::string& what)
        {
            if (ClickHeld(display.Name(), mapping->X(at.x), mapping->Y(at.y), &why))
                why = "clicked " + what;
        };
        if (tutorial.On(10))
            build(iconColour, secondSpot, why);
        else if (tutorial.On(14))
            build(tackColour, tackSpot, why);
        else if (tutorial.On(9))
            click(sendButtons["RedGroup1"], "the RedGroup1 send");
        else if (tutorial.On(12))
            click(sendButtons["BlackSpaced1"], "the BlackSpaced1 send");
        else if (tutorial.On(18))
            click(*camo, "the camo toggle");
        else if (tutorial.On(19))
            click(sendButtons["PinkSpaced1"], "the PinkSpaced1 send");
        else if (tutorial.On(17))
            // The arrow points at the loadout's tower boost, the second of the HUD's powers.
            click(layout.HudPowerButton(1), "the tower boost");
        else if (tutorial.On(20))
            click(layout.HudPowerButton(2), "the quib boost");
        else if (tutorial.On(5))
            upgrade(0, {spot, secondSpot}, why);
        else if (tutorial.On(11))
            upgrade(1, {spot, secondSpot}, why);
        else if (tutorial.On(16))
            // The spot meets the edge of the HUD's top bar: the tower is clicked where it shows.
            upgrade(0, {SPoint{tackSpot.x - 5.0f, tackSpot.y + 3.0f}}, why);
        else
        {
            why = "waiting for the match to bring the next lesson";
            return;
        }
        // Counted from the action's end: a drag holds the button for over a second.
        acted = Clock::now();
        note(why);
    };
    size_t seen = tutorial.Read(player->Log(), started);
    std::string last = "the BombTower lesson";
    while (!tutorial.finished || tutorial.closed.count(25) == 0)
    {
        ASSERT_TRUE(scenario->Step("the tutorial goes on after " + last, kLongestStep,
                                   [&](std::string& why)
                                   {
                                       if (!player->Process().Running())
                                       {
                                           why = "the program ended";
                                           return false;
                                       }
                                       const size_t before = tutorial.milestones;
                                       // Counted by the read itself: lines logged after it are
                                       // read next time, never skipped.
                                       seen = tutorial.Read(player->Log(), seen);
                                       if (tutorial.milestones > before)
                                       {
                                           note("-- " + tutorial.lastMilestone);
                                           return true;
                                       }
                                       act(why);
                                       return false;
                                   }));
        last = tutorial.lastMilestone;
    }
    for (int tip : {10, 11, 12, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25})
        EXPECT_EQ(tutorial.closed.count(tip), 1u) << "tip " << tip << " was not shown and read once";

    // Where the scenario's time goes (reported, not judged: the tutorial's lessons wait for
    // rounds and for the opponent's sends, whose pace the tutorial's content sets).
    scenario->Figure("from the first start to the tutorial's match", Seconds(matchStarted - scenarioStarted));
    scenario->Figure("the tutorial's match, to its last tip read", Seconds(Clock::now() - matchStarted));
}

void FirstStart::PlayTheNewPlayersGhostMatch()
{
    // The win is the tutorial's end: its last tip read, the new player (no battle score, no match
    // played) is sent on into matchmaking for the new-player room, whose lobby the program builds
    // itself: no search, and the recorded new player's ghost as the opponent.
    EXPECT_TRUE(tutorial.finished) << "the tutorial never logged its end";
    size_t intoMatchmaking = 0;
    ASSERT_TRUE(scenario->Step("into matchmaking for the new-player room after the last tip", kLongestStep,
                               [&](std::string& why)
                               { return Logged(*player, "(ZelkMatchmakingScreen)", started, why, &intoMatchmaking); }));
    ASSERT_TRUE(scenario->Step("the profile saved with the tutorial done", 30s,
                               [&](std::string& why)
                               {
                                   std::error_code missing;
                                   const auto now = std::filesystem::last_write_time(profile, missing);
                                   why = missing ? "no " + profile.string() : "the profile was not written again";
                                   return !missing && now != savedInMatch;
                               }));
    // The lobby: CONFIRM for the map, then READY, both the green button in its lower right corner;
    // READY stays grey while the loadout is empty, and RANDOMIZE TOWERS, right of the loadout,
    // fills it.
    const std::optional<std::string> readyFill = layout.CellColour("shared_sheet", "button_green");
    ASSERT_TRUE(readyFill && ParseColour(*readyFill)) << "the lobby's READY art is not in the sheet manifest";
    const std::optional<std::string> diceFill = layout.CellColour("lobby_screen", "small_round_button");
    ASSERT_TRUE(diceFill && ParseColour(*diceFill)) << "the lobby's RANDOMIZE TOWERS art is not in the manifest";
    Clock::time_point pressed{};
    Clock::time_point randomised{};
    size_t lobbyStarted = 0;
    ASSERT_TRUE(
        scenario->Step("the new player's lobby: CONFIRM and READY start the match", kLongestStep,
                       [&](std::string& why)
                       {
                           if (Logged(*player, "Lobby: starting the match", intoMatchmaking, why, &lobbyStarted))
                               return true;
                           if (Clock::now() - pressed < 3s)
                               return false;
                           SImage frame;
                           if (!Capture(display, frame, why))
                               return false;
                           const std::optional<SPixel> button =
                               CentreOfColour(frame, mapping->X(kDesignWidth * 0.7f), mapping->Y(kDesignHeight * 0.8f),
                                              mapping->X(kDesignWidth), mapping->Y(kDesignHeight),
                                              *ParseColour(*readyFill), mapping->Pixels(10.0f));
                           if (button)
                           {
                               Click(display.Name(), button->x, button->y, &why);
                               pressed = Clock::now();
                               why = "CONFIRM or READY pressed";
                               return false;
                           }
                           const std::optional<SPixel> dice =
                               CentreOfColour(frame, mapping->X(kDesignWidth * 0.85f), mapping->Y(kDesignHeight * 0.7f),
                                              mapping->X(kDesignWidth), mapping->Y(kDesignHeight * 0.87f),
                                              *ParseColour(*diceFill), mapping->Pixels(10.0f));
                           if (dice && Clock::now() - randomised >= 3s)
                           {
                               Click(display.Name(), dice->x, dice->y, &why);
                               randomised = Clock::now();
                           }
                           why = std::string("no CONFIRM or READY in the lobby's lower right") +
                                 (dice ? " after RANDOMIZE TOWERS" : "");
                           return false;
                       }));
    // The match is the new-player room's, against the recorded ghost.
    ASSERT_TRUE(scenario->Step("the match against the new player's ghost starts", 60s,
                               [&](std::string& why)
                               {
                                   return Logged(*player, "Ruleset: NewPlayer", lobbyStarted, why) &&
                                          Logged(*player, "GameScreen: match started", lobbyStarted, why);
                               }));
    ASSERT_TRUE(scenario->Step("the ghost match's HUD", 60s,
                               [&](std::string& why)
                               { return Logged(*player, "(GameHudScreen)", lobbyStarted, why); }));
    // CPU while the ghost match plays, the settled figure after the match's first seconds.
    scenario->Figure("CPU in the new player's ghost match, its first 3 s", CpuShareFigure(player->Process().Pid()));
    scenario->Figure("CPU in the new player's ghost match, the 3 s after those",
                     CpuShareFigure(player->Process().Pid()));
    scenario->Screenshot("the new player's ghost match after the tutorial");
    // The tutorial's end is the record's bit 27 among the tips seen.
    const std::optional<int64_t> tipsSeen = SavedTipsSeen(profile);
    ASSERT_TRUE(tipsSeen.has_value()) << "the saved profile holds no tips seen";
    EXPECT_NE(*tipsSeen & (int64_t{1} << 27), 0)
        << "the saved profile does not record the tutorial as done (tips seen " << *tipsSeen << ")";
}

void FirstStart::EndTheProgramCleanly()
{
    // The player ends the program; it ends cleanly, its profile and device id on disk. After a
    // match the sanitizers' leak check makes the exit long.
    const Clock::time_point askedToEnd = Clock::now();
    const std::optional<int> status = player->Process().Terminate(kSanitizedExit);
    ASSERT_TRUE(status.has_value()) << "the program did not end within " << kSanitizedExit.count() << " s of SIGTERM"
                                    << Join(player->Log().LastLines(25));
    EXPECT_EQ(*status, 0) << "the program ended with status " << *status << Join(player->Log().LastLines(25));
    scenario->Figure("SIGTERM to the end of the program that played the tutorial", Seconds(Clock::now() - askedToEnd));
    // What the match logged as errors is shown, not judged: the match's screens and content are
    // still being filled in.
    if (const std::vector<std::string> errors = player->Log().Errors(player->Log().Lines().size()); !errors.empty())
        std::printf("[e2e] errors the first start logged after the menu:%s\n", Join(errors).c_str());
    ASSERT_TRUE(std::filesystem::exists(player->DataFolder() / "Profile.save")) << "no profile was saved";
    ASSERT_TRUE(std::filesystem::exists(player->DataFolder() / "vendor.id")) << "no device id was stored";
    vendor = ReadWholeFile((player->DataFolder() / "vendor.id").string());
}

void FirstStart::SecondStartKnowsTheTutorialIsDone()
{
    // Second start on the same folders: the menu again, as the same device, the profile read.
    const size_t requestsBefore = firstDevices.size();
    ASSERT_TRUE(player->Start(scenario->Output())) << "the program could not be started again";
    scenario->Watch("the program (second start)", &player->Log());
    size_t menuReady = 0;
    ASSERT_TRUE(scenario->Step("the main menu on the second start", 60s,
                               [&](std::string& why)
                               { return Logged(*player, "The main menu is ready", 0, why, &menuReady); }));
    EXPECT_EQ(player->Log().Errors(menuReady + 1), std::vector<std::string>())
        << "errors were logged on the way to the menu:" << Join(player->Log().Errors(menuReady + 1));
    EXPECT_EQ(ReadWholeFile((player->DataFolder() / "vendor.id").string()), vendor) << "the device id changed";
    for (const auto& entry : std::filesystem::directory_iterator(player->DataFolder()))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos)
            << "the saved profile was put aside: " << entry.path();
    ASSERT_TRUE(scenario->Step("the second start's requests at the double", 30s,
                               [&](std::string& why)
                               {
                                   why = "the double saw no request of the second start";
                                   return DevicesSeen(services).size() > requestsBefore;
                               }));
    const std::vector<std::string> allDevices = DevicesSeen(services);
    EXPECT_EQ(std::set<std::string>(allDevices.begin(), allDevices.end()), oneDevice)
        << "the second start signed its requests as another device";

    // The tutorial is done: QUICK PLAY now takes a player who has played it to the choice of
    // play modes, not into the tutorial again.
    std::optional<SWindowGeometry> secondWindow;
    ASSERT_TRUE(scenario->Step("the program's window on the second start", 30s,
                               [&](std::string& why)
                               {
                                   why = "no window of the program's on " + display.Name();
                                   secondWindow = FindWindow(display.Name(), player->Process().Pid());
                                   return secondWindow.has_value();
                               }));
    const std::optional<SWindowMapping> secondMapping =
        SWindowMapping::ForWindow(secondWindow->x, secondWindow->y, secondWindow->width, secondWindow->height);
    ASSERT_TRUE(secondMapping.has_value());
    ASSERT_TRUE(scenario->Step("QUICK PLAY at its place on the second start", 30s,
                               [&](std::string& why)
                               {
                                   SImage frame;
                                   if (!Capture(display, frame, why))
                                       return false;
                                   const double share = ShareNear(
                                       frame, secondMapping->X(quickPlay->x - 40.0f),
                                       secondMapping->Y(quickPlay->y - 6.0f), secondMapping->X(quickPlay->x + 40.0f),
                                       secondMapping->Y(quickPlay->y + 6.0f), {*ParseColour(*buttonFill)});
                                   why = "the button's colour covers " + std::to_string(share) + " of its centre";
                                   return share > 0.6;
                               }));
    const size_t beforeSecondClick = player->Log().Lines().size();
    ASSERT_TRUE(Click(display.Name(), secondMapping->X(quickPlay->x), secondMapping->Y(quickPlay->y), &error)) << error;
    ASSERT_TRUE(scenario->Step("QUICK PLAY asks for the play modes", kLongestStep,
                               [&](std::string& why)
                               { return Logged(*player, "SelectPlayScreen", beforeSecondClick, why); }));
    EXPECT_FALSE(player->Log().Find("Starting the local match in room Tutorial", beforeSecondClick).has_value())
        << "the tutorial started again: its end was not kept";

    const std::optional<int> second = player->Process().Terminate(kSanitizedExit);
    ASSERT_TRUE(second.has_value()) << "the program did not end within " << kSanitizedExit.count() << " s of SIGTERM";
    EXPECT_EQ(*second, 0) << "the second start ended with status " << *second;
    scenario->Figure("the whole scenario", Seconds(Clock::now() - scenarioStarted));
}

TEST_F(FirstStart, ANewPlayerPlaysTheTutorialToItsEndAndTheNextStartKnowsItIsDone)
{
    ASSERT_NO_FATAL_FAILURE(StartTheDisplayAndTheDouble());
    ASSERT_NO_FATAL_FAILURE(FirstStartReachesTheMenu());
    ASSERT_NO_FATAL_FAILURE(QuickPlayStartsTheTutorial());
    ASSERT_NO_FATAL_FAILURE(PlaceTheFirstTower());
    ASSERT_NO_FATAL_FAILURE(BuyTheFirstUpgrade());
    ASSERT_NO_FATAL_FAILURE(PlaceTheBombTower());
    ASSERT_NO_FATAL_FAILURE(PlayTheRestOfTheTutorial());
    ASSERT_NO_FATAL_FAILURE(PlayTheNewPlayersGhostMatch());
    ASSERT_NO_FATAL_FAILURE(EndTheProgramCleanly());
    ASSERT_NO_FATAL_FAILURE(SecondStartKnowsTheTutorialIsDone());
}
