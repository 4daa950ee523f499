#pragma once
// One player's machine in a scenario (an X server, the program's own HOME, XDG and temporary
// folders, its runs and their logs) and the roads every scenario's player takes through the real
// window: clicking a button once its art shows, leaving the tutorial a new profile starts in, and
// signing in with the menu's cloud button.
#include <sys/types.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tests/EndToEnd/DesignLayout.h"
#include "tests/EndToEnd/Driver.h"

class CServicesDouble;

namespace e2e
{
class CPlayerMachine
{
public:
    CPlayerMachine(std::string name, const std::filesystem::path& root, std::string servicesUrl);
    ~CPlayerMachine();

    bool StartDisplay(std::string* error) { return m_display.Start(kScreenWidth, kScreenHeight, error); }

    // Starts the program, with the links given on its command line as the desktop hands them
    // over; its log is kept in the scenario's output folder, one file per run.
    bool Start(const std::filesystem::path& output, const std::vector<std::string>& links = {});

    CProcess& Process() { return m_process; }
    CLogFile& Log() { return *m_logs.back(); }
    const CDisplay& Display() const { return m_display; }
    // The player's own folder: HOME, XDG and temporary folders are below it.
    const std::filesystem::path& Root() const { return m_root; }
    std::filesystem::path DataFolder() const { return m_root / "data" / "kesh5"; }
    const std::string& Name() const { return m_name; }

    // Design points to this machine's screen, once the program's window is up.
    const SWindowMapping* Mapping();
    bool ClickDesign(SPoint at, std::string* error);
    // As ClickDesign, the button held a tenth of a second, so that no frame sees the press and the
    // release at once (a button that counts its clicks would miss such a click).
    bool ClickDesignHeld(SPoint at, std::string* error);
    // Whether most of a design rectangle around the point shows one of the colours.
    std::optional<double> ShareAround(SPoint at, float halfWidth, float halfHeight, const std::vector<SRGB>& colours);

private:
    std::string m_name;
    std::filesystem::path m_root;
    std::string m_servicesUrl;
    CDisplay m_display;
    CProcess m_process;
    std::vector<std::unique_ptr<CLogFile>> m_logs;
    std::unique_ptr<SWindowMapping> m_pMapping;
    int m_run = 0;
};

// A cell's colour as the screen shows it (CDesignLayout::CellColour), read as a colour.
std::optional<SRGB> CellRGB(const CDesignLayout& layout, const std::string& sheet, const std::string& cell);

// The step's condition: the line has been logged (at or after `from`), while the program runs.
bool Logged(CPlayerMachine& player, const std::string& text, size_t from, std::string& why, size_t* at = nullptr);
// How many lines since `from` contain the text (a screen logs its name as it shows and as it hides).
size_t CountLogged(CPlayerMachine& player, const std::string& text, size_t from);
// Lines, each on its own indented line, for a failure's message.
std::string Join(const std::vector<std::string>& lines);

// The pack's server settings, changed by the edit (which may refuse with its error), written
// where the double reads them.
bool WritePackSettings(const std::filesystem::path& path,
                       const std::function<bool(nlohmann::json& settings, std::string* error)>& edit,
                       std::string* error);

// The player's profile file: the one in an account's own folder below the data folder when there
// is one, else the signed-out one at its root.
std::filesystem::path ProfilePath(CPlayerMachine& player);
// The signed-out profile's file, at the data folder's root.
inline std::filesystem::path RootProfilePath(CPlayerMachine& player)
{
    return player.DataFolder() / "Profile.save";
}
// A saved profile's JSON: the file is the game's local data form, a checked header over the text.
std::optional<std::string> SavedProfileText(const std::filesystem::path& file);
// The first number under the key anywhere in a saved profile.
std::optional<uint64_t> SavedCount(const std::filesystem::path& file, const char* key);
inline std::optional<uint64_t> SavedCount(CPlayerMachine& player, const char* key)
{
    return SavedCount(ProfilePath(player), key);
}

// A step of the scenario (its name, its deadline, its condition), as CScenario::Step runs one.
using StepFunction = std::function<bool(const std::string& name, std::chrono::seconds deadline,
                                        const std::function<bool(std::string& why)>& condition)>;

// The roads through the program's window that scenarios share.
class CPlayerRoads
{
public:
    CPlayerRoads(const CDesignLayout& layout, StepFunction step) : m_layout(layout), m_step(std::move(step)) {}

    // Whether the art's colour covers the middle of a spot on the player's screen.
    bool Shown(CPlayerMachine& player, SPoint at, const SRGB& colour, std::string& why);
    // Clicks a button once its art shows at its place, again every few seconds, until the line.
    bool ClickWhenShown(CPlayerMachine& player, const std::string& step, SPoint at, const SRGB& colour,
                        const std::string& line, size_t from);
    // A new profile's QUICK PLAY starts the tutorial; the player leaves it at once through the
    // HUD's quit button and the tutorial's own question, which books the tutorial as played.
    bool LeaveTheTutorial(CPlayerMachine& player);
    // The player signs in as a player does, with the menu's cloud button: it opens the login page,
    // which the local account answers. The session's token file is written, the menu, told of a
    // new account, starts again, and the backup notice it then shows is read and closed.
    bool SignIn(CPlayerMachine& player);
    // The player signs in with the cloud button into the account the device already has: no new
    // account, so the menu does not start again; the step passes on the login's own log line
    // ("Login: <state>, the profile in ..."), whose place in the log `at` gets.
    bool SignInToItsAccount(CPlayerMachine& player, size_t* at);
    // An alert (one "(AlertScreen)" line since `from`) is closed with the back key, as a player
    // reads it and sends it away.
    bool CloseAlert(CPlayerMachine& player, const std::string& step, size_t from);
    // A text field is clicked, the characters it held erased, the text typed and Return pressed:
    // the keyboard's band ("(TextInputScreen)") opens and closes again.
    bool TypeInto(CPlayerMachine& player, const std::string& step, SPoint field, const std::string& text,
                  size_t erase = 0);
    // Clicks the middle of the colour's patch (at least `minimumArea` design points of it) within
    // a design rectangle, again every few seconds, until the line: for a button whose place its
    // screen computes from the window's edges.
    bool ClickColourIn(CPlayerMachine& player, const std::string& step, SPoint topLeft, SPoint bottomRight,
                       const SRGB& colour, float minimumArea, const std::string& line, size_t from);

private:
    // Clicks the menu's cloud button until the session's token file is written.
    bool ClickCloudButtonUntilSignedIn(CPlayerMachine& player);

    const CDesignLayout& m_layout;
    StepFunction m_step;
};
// Both players' scenario: the steps, each with a deadline, report both programs' last log lines;
// the second player's screen is kept beside the first's at every step.
class CTwoPlayers
{
public:
    CTwoPlayers(const std::string& scenario, const std::filesystem::path& root, const std::string& servicesUrl)
        : ann("ann", root, servicesUrl), bob("bob", root, servicesUrl), m_output(OutputFolder(scenario))
    {
    }

    bool StartDisplays(std::string* error)
    {
        if (!ann.StartDisplay(error) || !bob.StartDisplay(error))
            return false;
        m_pScenario = std::make_unique<CScenario>(m_output, &ann.Display());
        return true;
    }

    CScenario& Scenario() { return *m_pScenario; }
    const std::filesystem::path& Output() const { return m_output; }

    bool Start(CPlayerMachine& player, const std::vector<std::string>& links = {})
    {
        if (!player.Start(m_output, links))
            return false;
        m_pScenario->Watch(player.Name() + " (run " + std::to_string(++m_runs[&player == &ann ? 0 : 1]) + ")",
                           &player.Log());
        return true;
    }

    // A step; the screen it names is ann's, bob's is kept beside it.
    bool Step(const std::string& name, std::chrono::seconds deadline,
              const std::function<bool(std::string& why)>& condition)
    {
        const bool passed = m_pScenario->Step(name, deadline, condition);
        const std::string png = bob.Display().ScreenshotPng();
        if (!png.empty())
        {
            char file[160];
            std::snprintf(file, sizeof(file), "bob-%02d-%s%s.png", ++m_bobShots, Slug(name).c_str(),
                          passed ? "" : "-FAILED");
            std::ofstream(m_output / file, std::ios::binary) << png;
            if (!passed)
                std::printf("[e2e] bob's screen: %s\n", (m_output / file).c_str());
        }
        return passed;
    }

    // Both players' step, asked of each in turn until both hold.
    bool BothStep(const std::string& name, std::chrono::seconds deadline,
                  const std::function<bool(CPlayerMachine& player, std::string& why)>& condition)
    {
        bool annDone = false;
        bool bobDone = false;
        return Step(name, deadline,
                    [&](std::string& why)
                    {
                        std::string annWhy;
                        std::string bobWhy;
                        annDone = annDone || condition(ann, annWhy);
                        bobDone = bobDone || condition(bob, bobWhy);
                        why = annDone ? "bob: " + bobWhy : (bobDone ? "ann: " + annWhy : annWhy + "; " + bobWhy);
                        return annDone && bobDone;
                    });
    }

    CPlayerMachine ann;
    CPlayerMachine bob;

private:
    static std::string Slug(const std::string& name)
    {
        std::string slug;
        for (char c : name)
            slug += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
        return slug.substr(0, 60);
    }

    std::filesystem::path m_output;
    std::unique_ptr<CScenario> m_pScenario;
    int m_runs[2] = {0, 0};
    int m_bobShots = 0;
};

// The world of a two-player scenario: the double started in the folder's "services" folder on the
// settings file (with the build's ids and signing key), both players' X servers and programs, the
// roads over the players' steps; true once both menus are ready.
bool StartTwoPlayerWorld(const std::filesystem::path& folder, const std::filesystem::path& settings,
                         const std::string& scenario, CServicesDouble& services, const CDesignLayout& layout,
                         std::unique_ptr<CTwoPlayers>& players, std::unique_ptr<CPlayerRoads>& roads);
} // namespace e2e
