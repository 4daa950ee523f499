#include "tests/EndToEnd/PlayerMachine.h"

#include "BuildInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Utilities/JSON/LocalDataFormat.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestPrograms.h"
#include "tests/services/ServicesDouble.h"

using namespace std::chrono_literals;

namespace e2e
{
CPlayerMachine::CPlayerMachine(std::string name, const std::filesystem::path& root, std::string servicesUrl)
    : m_name(std::move(name)), m_root(root / m_name), m_servicesUrl(std::move(servicesUrl))
{
}

CPlayerMachine::~CPlayerMachine() = default;

bool CPlayerMachine::Start(const std::filesystem::path& output, const std::vector<std::string>& links)
{
    ++m_run;
    const std::map<std::string, std::string> environment = PlayerEnvironment(m_root, m_display.Name(), m_servicesUrl);
    const std::string base = m_name + "-run-" + std::to_string(m_run);
    m_logs.push_back(std::make_unique<CLogFile>(output / (base + ".log")));
    m_pMapping.reset();
    std::vector<std::string> arguments = {GameExecutable()};
    arguments.insert(arguments.end(), links.begin(), links.end());
    return m_process.Start(arguments, environment, output / (base + ".out"), Log().Path());
}

const SWindowMapping* CPlayerMachine::Mapping()
{
    if (m_pMapping)
        return m_pMapping.get();
    const std::optional<SWindowGeometry> window = FindWindow(m_display.Name(), m_process.Pid());
    if (!window)
        return nullptr;
    if (const std::optional<SWindowMapping> mapping =
            SWindowMapping::ForWindow(window->x, window->y, window->width, window->height))
        m_pMapping = std::make_unique<SWindowMapping>(*mapping);
    return m_pMapping.get();
}

bool CPlayerMachine::ClickDesign(SPoint at, std::string* error)
{
    const SWindowMapping* mapping = Mapping();
    if (mapping == nullptr)
    {
        *error = "no window of " + m_name + "'s program on " + m_display.Name();
        return false;
    }
    return Click(m_display.Name(), mapping->X(at.x), mapping->Y(at.y), error);
}

bool CPlayerMachine::ClickDesignHeld(SPoint at, std::string* error)
{
    const SWindowMapping* mapping = Mapping();
    if (mapping == nullptr)
    {
        *error = "no window of " + m_name + "'s program on " + m_display.Name();
        return false;
    }
    return ClickHeld(m_display.Name(), mapping->X(at.x), mapping->Y(at.y), error);
}

std::optional<double> CPlayerMachine::ShareAround(SPoint at, float halfWidth, float halfHeight,
                                                  const std::vector<SRGB>& colours)
{
    const SWindowMapping* mapping = Mapping();
    SImage frame;
    if (mapping == nullptr || !m_display.Capture(frame))
        return std::nullopt;
    return ShareNear(frame, mapping->X(at.x - halfWidth), mapping->Y(at.y - halfHeight), mapping->X(at.x + halfWidth),
                     mapping->Y(at.y + halfHeight), colours);
}

bool Logged(CPlayerMachine& player, const std::string& text, size_t from, std::string& why, size_t* at)
{
    if (const std::optional<size_t> found = player.Log().Find(text, from))
    {
        if (at != nullptr)
            *at = *found;
        return true;
    }
    why = player.Process().Running() ? "waiting for the log line \"" + text + "\" from " + player.Name()
                                     : player.Name() + " ended before it logged \"" + text + "\"";
    return false;
}

size_t CountLogged(CPlayerMachine& player, const std::string& text, size_t from)
{
    size_t count = 0;
    const std::vector<std::string>& lines = player.Log().Lines();
    for (size_t i = from; i < lines.size(); ++i)
        count += lines[i].find(text) != std::string::npos ? 1 : 0;
    return count;
}

std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

std::optional<SRGB> CellRGB(const CDesignLayout& layout, const std::string& sheet, const std::string& cell)
{
    const std::optional<std::string> fill = layout.CellColour(sheet, cell);
    return fill ? ParseColour(*fill) : std::nullopt;
}

bool WritePackSettings(const std::filesystem::path& path,
                       const std::function<bool(nlohmann::json& settings, std::string* error)>& edit,
                       std::string* error)
{
    std::ifstream in(std::string(KESH5_SOURCE_DIR) + "/content/Assets/JSON/ServerSettings/DefaultSettings.json");
    nlohmann::json pack = nlohmann::json::parse(in, nullptr, false);
    if (pack.is_discarded() || !pack.contains("settings") || !pack["settings"].is_object())
    {
        *error = "the pack's server settings do not read";
        return false;
    }
    if (!edit(pack["settings"], error))
        return false;
    std::ofstream out(path);
    out << pack.dump(2);
    return static_cast<bool>(out);
}

namespace
{
// A save rotates its folder's files: "Profile.save" becomes "OldProfile.save", then
// "TempProfile.save" becomes "Profile.save". Between the two renames only the other two are there.
bool HoldsProfile(const std::filesystem::path& folder)
{
    std::error_code error;
    for (const char* name : {"Profile.save", "OldProfile.save", "TempProfile.save"})
    {
        if (std::filesystem::exists(folder / name, error))
            return true;
    }
    return false;
}

// The file, once a save that has renamed it away has put the new one in its place.
bool WaitForRotation(const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::path old = file.parent_path() / ("Old" + file.filename().string());
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!std::filesystem::exists(file, error))
    {
        if (!std::filesystem::exists(old, error) || std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}
} // namespace

std::filesystem::path ProfilePath(CPlayerMachine& player)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(player.DataFolder(), error))
    {
        if (entry.is_directory(error) && HoldsProfile(entry.path()))
            return entry.path() / "Profile.save";
    }
    return RootProfilePath(player);
}

std::optional<std::string> SavedProfileText(const std::filesystem::path& file)
{
    // A save may rename the file away between the look and the read, which then reads nothing:
    // look again. An empty file that is still there is what it holds.
    std::string bytes;
    for (int attempt = 0; attempt < 4 && bytes.empty(); ++attempt)
    {
        if (!WaitForRotation(file))
            return std::nullopt;
        bytes = ReadWholeFile(file.string());
        std::error_code error;
        if (std::filesystem::exists(file, error))
            break;
    }
    std::string text;
    if (LocalDataFormat::Unwrap(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text) !=
        LocalDataFormat::Unwrap_Valid)
        text = bytes;
    return text;
}

namespace
{
std::optional<uint64_t> FindCount(const nlohmann::json& value, const std::string& key)
{
    if (value.is_object())
    {
        if (value.contains(key) && value[key].is_number_unsigned())
            return value[key].get<uint64_t>();
        for (const auto& [name, inner] : value.items())
        {
            if (const std::optional<uint64_t> found = FindCount(inner, key))
                return found;
        }
    }
    if (value.is_array())
    {
        for (const nlohmann::json& inner : value)
        {
            if (const std::optional<uint64_t> found = FindCount(inner, key))
                return found;
        }
    }
    return std::nullopt;
}
} // namespace

std::optional<uint64_t> SavedCount(const std::filesystem::path& file, const char* key)
{
    const std::optional<std::string> text = SavedProfileText(file);
    if (!text)
        return std::nullopt;
    const nlohmann::json saved = nlohmann::json::parse(*text, nullptr, false);
    return saved.is_discarded() ? std::nullopt : FindCount(saved, key);
}

bool CPlayerRoads::ClickCloudButtonUntilSignedIn(CPlayerMachine& player)
{
    const std::optional<SPoint> cloud = m_layout.CloudButton();
    const std::optional<SSize> art = m_layout.CellSize("shared_sheet", "link_button");
    const std::optional<std::string> fill = m_layout.CellColour("shared_sheet", "link_button");
    if (!cloud || !art || !fill || !ParseColour(*fill))
    {
        ADD_FAILURE() << "the menu's cloud button art is not in the sheet manifest";
        return false;
    }
    const SRGB colour = *ParseColour(*fill);
    const std::filesystem::path root = player.Root();
    Clock::time_point clicked{};
    std::optional<Clock::time_point> seenSince;
    return m_step(player.Name() + ": the cloud button signs in", kLongestStep,
                  [&](std::string& why)
                  {
                      if (!SessionTokenFiles(root).empty())
                          return true;
                      why = "no session token below " + root.string();
                      if (Clock::now() - clicked < 10s)
                          return false;
                      const SWindowMapping* mapping = player.Mapping();
                      SImage frame;
                      if (mapping == nullptr || !player.Display().Capture(frame))
                          return false;
                      // The button carries an icon and a label: most of it, not all, is its colour.
                      const float inX = art->w / 2.0f - 3.0f;
                      const float inY = art->h / 2.0f - 3.0f;
                      const double share = ShareNear(frame, mapping->X(cloud->x - inX), mapping->Y(cloud->y - inY),
                                                     mapping->X(cloud->x + inX), mapping->Y(cloud->y + inY), {colour});
                      if (share < 0.4)
                      {
                          seenSince.reset();
                          why += "; the cloud button's colour covers " + std::to_string(share) + " of it";
                          return false;
                      }
                      if (!seenSince)
                          seenSince = Clock::now();
                      if (Clock::now() - *seenSince < 600ms)
                          return false;
                      seenSince.reset();
                      player.ClickDesign(*cloud, &why);
                      clicked = Clock::now();
                      return false;
                  });
}

bool CPlayerRoads::SignIn(CPlayerMachine& player)
{
    const size_t before = player.Log().Lines().size();
    if (!ClickCloudButtonUntilSignedIn(player))
        return false;
    if (!m_step(player.Name() + ": the menu again, for the new account", kLongestStep,
                [&](std::string& why) { return Logged(player, "The main menu is ready", before, why); }))
        return false;
    // Once the new account's data is backed up, the idle menu says so: the player reads the
    // notice and closes it. On a loaded machine the notice can come while the menu still starts
    // again, which takes it away unread: an alert logged before the menu's last ready line is gone.
    Clock::time_point pressed{};
    return m_step(player.Name() + ": the backup notice is read and closed", kLongestStep,
                  [&](std::string& why)
                  {
                      size_t alerts = 0;
                      size_t lastAlert = 0;
                      size_t lastReady = 0;
                      const std::vector<std::string>& lines = player.Log().Lines();
                      for (size_t i = before; i < lines.size(); ++i)
                      {
                          if (lines[i].find("(AlertScreen)") != std::string::npos)
                          {
                              ++alerts;
                              lastAlert = i;
                          }
                          if (lines[i].find("The main menu is ready") != std::string::npos)
                              lastReady = i;
                      }
                      if (alerts >= 2 || (alerts == 1 && lastAlert < lastReady))
                          return true;
                      why = "the alert logged " + std::to_string(alerts) + " times";
                      if (alerts == 1 && Clock::now() - pressed >= 2s)
                      {
                          pressed = Clock::now();
                          PressKey(player.Display().Name(), "Escape", &why);
                      }
                      return false;
                  });
}

bool CPlayerRoads::SignInToItsAccount(CPlayerMachine& player, size_t* at)
{
    const size_t before = player.Log().Lines().size();
    if (!ClickCloudButtonUntilSignedIn(player))
        return false;
    return m_step(player.Name() + ": the login is reported", kLongestStep,
                  [&](std::string& why) { return Logged(player, "Login: BRSessionState", before, why, at); });
}

bool CPlayerRoads::CloseAlert(CPlayerMachine& player, const std::string& step, size_t from)
{
    // The alert logs its name as it shows and as it hides, so the key is pressed only while it
    // stands.
    Clock::time_point pressed{};
    return m_step(step, kLongestStep,
                  [&](std::string& why)
                  {
                      const size_t lines = CountLogged(player, "(AlertScreen)", from);
                      if (lines >= 2)
                          return true;
                      why = "the alert logged " + std::to_string(lines) + " times";
                      if (lines == 1 && Clock::now() - pressed >= 2s)
                      {
                          pressed = Clock::now();
                          PressKey(player.Display().Name(), "Escape", &why);
                      }
                      return false;
                  });
}

bool CPlayerRoads::LeaveTheTutorial(CPlayerMachine& player)
{
    const std::optional<SPoint> quickPlay = m_layout.MainMenuButton(0);
    const std::optional<std::string> buttonFill = m_layout.CellColour("lobby_screen", "main_menu_button_left");
    if (!quickPlay || !buttonFill || !ParseColour(*buttonFill))
    {
        ADD_FAILURE() << "the main menu's button art is not in the content sources";
        return false;
    }
    const size_t before = player.Log().Lines().size();
    if (!ClickWhenShown(player, player.Name() + ": QUICK PLAY starts the tutorial", *quickPlay,
                        *ParseColour(*buttonFill), "Starting the local match in room Tutorial", before))
        return false;
    if (!m_step(player.Name() + ": the tutorial's HUD", kLongestStep,
                [&](std::string& why) { return Logged(player, "(GameHudScreen)", before, why); }))
        return false;

    // Its tips are closed with Return as they come; the quit button is pressed until the
    // question shows.
    const std::optional<SPoint> quit = m_layout.HudQuitButton();
    const std::optional<std::string> panelFill = m_layout.CellColour("in_game_pop_ups", "tutorial_panel");
    const std::optional<std::string> yesFill = m_layout.CellColour("in_game_pop_ups", "ingame_button_ok");
    if (!quit || !panelFill || !ParseColour(*panelFill) || !yesFill || !ParseColour(*yesFill))
    {
        ADD_FAILURE() << "the HUD's quit button, the tips box or YES is not in the sheet manifests";
        return false;
    }
    const SRGB panelColour = *ParseColour(*panelFill);
    Clock::time_point acted{};
    // The first two tips come one after the other and hold the match: read and closed first.
    const auto tipLines = [&player, before]
    {
        size_t count = 0;
        const std::vector<std::string>& lines = player.Log().Lines();
        for (size_t i = before; i < lines.size(); ++i)
            count += lines[i].find("(TipsPopup)") != std::string::npos ? 1 : 0;
        return count;
    };
    Clock::time_point returned{};
    if (!m_step(player.Name() + ": the tutorial's first tips read and closed", kLongestStep,
                [&](std::string& why)
                {
                    // The popup logs its name as it shows and as it hides.
                    if (tipLines() >= 4)
                        return true;
                    why = "the tips popup logged " + std::to_string(tipLines()) + " times";
                    if (Clock::now() - returned < 2s)
                        return false;
                    const SWindowMapping* mapping = player.Mapping();
                    SImage frame;
                    if (mapping == nullptr || !player.Display().Capture(frame))
                        return false;
                    // Return answers the tip's OK once its box is up.
                    if (ShareNear(frame, mapping->X(kDesignWidth / 2.0f - 80.0f),
                                  mapping->Y(kDesignHeight / 2.0f - 40.0f), mapping->X(kDesignWidth / 2.0f + 80.0f),
                                  mapping->Y(kDesignHeight / 2.0f + 20.0f), {panelColour}) > 0.6)
                    {
                        returned = Clock::now();
                        PressKey(player.Display().Name(), "Return", &why);
                    }
                    return false;
                }))
        return false;
    if (!m_step(player.Name() + ": the tutorial's quit question", kLongestStep,
                [&](std::string& why)
                {
                    if (Logged(player, "(TutorialQuitConfirmationScreen)", before, why))
                        return true;
                    if (Clock::now() - acted < 2s)
                        return false;
                    const SWindowMapping* mapping = player.Mapping();
                    SImage frame;
                    if (mapping == nullptr || !player.Display().Capture(frame))
                    {
                        why = "no window or no screenshot";
                        return false;
                    }
                    acted = Clock::now();
                    // The question may be up before its screen's line is logged: YES's art
                    // in the lower right, a large patch (the HUD's labels there are thin).
                    if (CentreOfColour(frame, mapping->X(kDesignWidth * 0.75f), mapping->Y(kDesignHeight * 0.6f),
                                       mapping->X(kDesignWidth), mapping->Y(kDesignHeight), *ParseColour(*yesFill),
                                       mapping->Pixels(375.0f)))
                        return true;
                    const double tip =
                        ShareNear(frame, mapping->X(kDesignWidth / 2.0f - 80.0f),
                                  mapping->Y(kDesignHeight / 2.0f - 40.0f), mapping->X(kDesignWidth / 2.0f + 80.0f),
                                  mapping->Y(kDesignHeight / 2.0f + 20.0f), {panelColour});
                    // A tip is closed first; the quit button answers under the tutorial's lock.
                    if (tip > 0.6)
                        PressKey(player.Display().Name(), "Return", &why);
                    player.ClickDesign(*quit, &why);
                    return false;
                }))
        return false;
    const SRGB yesColour = *ParseColour(*yesFill);
    Clock::time_point confirmed{};
    return m_step(player.Name() + ": YES leaves the tutorial for the menu", kLongestStep,
                  [&](std::string& why)
                  {
                      if (Logged(player, "The main menu is ready", before, why))
                          return true;
                      // Once the question has gone (its screen logged as it showed and as it hid)
                      // nothing more is clicked: the menu sliding in has a green STORE button
                      // where YES stood.
                      if (CountLogged(player, "(TutorialQuitConfirmationScreen)", before) >= 2)
                      {
                          why += "; the quit question answered";
                          return false;
                      }
                      if (Clock::now() - confirmed < 3s)
                          return false;
                      const SWindowMapping* mapping = player.Mapping();
                      SImage frame;
                      if (mapping == nullptr || !player.Display().Capture(frame))
                          return false;
                      const std::optional<SPixel> yes = CentreOfColour(
                          frame, mapping->X(kDesignWidth * 0.75f), mapping->Y(kDesignHeight * 0.6f),
                          mapping->X(kDesignWidth), mapping->Y(kDesignHeight), yesColour, mapping->Pixels(10.0f));
                      if (!yes)
                      {
                          why = "no YES button in the lower right of " + player.Name() + "'s screen";
                          return false;
                      }
                      Click(player.Display().Name(), yes->x, yes->y, &why);
                      confirmed = Clock::now();
                      return false;
                  });
}

bool CPlayerRoads::Shown(CPlayerMachine& player, SPoint at, const SRGB& colour, std::string& why)
{
    const SWindowMapping* mapping = player.Mapping();
    SImage frame;
    if (mapping == nullptr || !player.Display().Capture(frame))
    {
        why = "no window of " + player.Name() + "'s program, or no screenshot";
        return false;
    }
    const double share = ShareNear(frame, mapping->X(at.x - 6.0f), mapping->Y(at.y - 4.0f), mapping->X(at.x + 6.0f),
                                   mapping->Y(at.y + 4.0f), {colour});
    why = player.Name() + ": the button's colour covers " + std::to_string(share) + " of its centre";
    return share > 0.6;
}

bool CPlayerRoads::ClickWhenShown(CPlayerMachine& player, const std::string& step, SPoint at, const SRGB& colour,
                                  const std::string& line, size_t from)
{
    Clock::time_point clicked{};
    std::optional<Clock::time_point> seenSince;
    return m_step(step, kLongestStep,
                  [&](std::string& why)
                  {
                      if (Logged(player, line, from, why))
                          return true;
                      if (Clock::now() - clicked < 4s)
                          return false;
                      std::string shown;
                      if (!Shown(player, at, colour, shown))
                      {
                          seenSince.reset();
                          why += " (" + shown + ")";
                          return false;
                      }
                      // A menu's buttons slide in: another button can pass over the
                      // spot, so the button must stay put for a moment first.
                      if (!seenSince)
                          seenSince = Clock::now();
                      if (Clock::now() - *seenSince < 600ms)
                          return false;
                      seenSince.reset();
                      player.ClickDesign(at, &why);
                      clicked = Clock::now();
                      return false;
                  });
}

bool CPlayerRoads::TypeInto(CPlayerMachine& player, const std::string& step, SPoint field, const std::string& text,
                            size_t erase)
{
    const size_t before = player.Log().Lines().size();
    Clock::time_point clicked{};
    bool typed = false;
    return m_step(step, kLongestStep,
                  [&](std::string& why)
                  {
                      const size_t lines = CountLogged(player, "(TextInputScreen)", before);
                      if (lines >= 2)
                          return true;
                      why = "the keyboard's band logged " + std::to_string(lines) + " times";
                      if (lines == 0 && Clock::now() - clicked > 4s)
                      {
                          player.ClickDesign(field, &why);
                          clicked = Clock::now();
                      }
                      else if (lines == 1 && !typed)
                      {
                          for (size_t i = 0; i < erase; ++i)
                              PressKey(player.Display().Name(), "BackSpace", &why);
                          typed = TypeText(player.Display().Name(), text, &why) &&
                                  PressKey(player.Display().Name(), "Return", &why);
                      }
                      return false;
                  });
}

bool CPlayerRoads::ClickColourIn(CPlayerMachine& player, const std::string& step, SPoint topLeft, SPoint bottomRight,
                                 const SRGB& colour, float minimumArea, const std::string& line, size_t from)
{
    Clock::time_point clicked{};
    return m_step(step, kLongestStep,
                  [&](std::string& why)
                  {
                      if (Logged(player, line, from, why))
                          return true;
                      if (Clock::now() - clicked < 4s)
                          return false;
                      const SWindowMapping* mapping = player.Mapping();
                      SImage frame;
                      if (mapping == nullptr || !player.Display().Capture(frame))
                          return false;
                      const std::optional<SPixel> centre =
                          CentreOfColour(frame, mapping->X(topLeft.x), mapping->Y(topLeft.y), mapping->X(bottomRight.x),
                                         mapping->Y(bottomRight.y), colour, mapping->Pixels(minimumArea));
                      if (!centre)
                      {
                          why += "; the button's colour is not in its part of " + player.Name() + "'s screen";
                          return false;
                      }
                      Click(player.Display().Name(), centre->x, centre->y, &why);
                      clicked = Clock::now();
                      return false;
                  });
}

bool StartTwoPlayerWorld(const std::filesystem::path& folder, const std::filesystem::path& settings,
                         const std::string& scenario, CServicesDouble& services, const CDesignLayout& layout,
                         std::unique_ptr<CTwoPlayers>& players, std::unique_ptr<CPlayerRoads>& roads)
{
    std::string error;
    std::string xdotool;
    EXPECT_EQ(RunCommand("command -v xdotool", &xdotool), 0) << "xdotool is missing (tools/install-deps)";
    std::filesystem::create_directories(folder / "services");
    {
        CScopedEnv key("KESH5_SERVICES_SIGNING_KEY", KESH5_SIGNING_KEY);
        const bool started = services.Start((folder / "services").string(),
                                            {"--relay-port", "0", "--server-settings", settings.string(), "--app-id",
                                             std::to_string(KESH5_APP_ID), "--sku-id", std::to_string(KESH5_SKU_ID),
                                             "--store-catalogue", TestPrograms::StoreCatalogue()});
        EXPECT_TRUE(started) << "the services double did not start";
        if (!started)
            return false;
    }
    players = std::make_unique<CTwoPlayers>(scenario, folder, services.BaseUrl());
    roads = std::make_unique<CPlayerRoads>(
        layout, [both = players.get()](const std::string& name, std::chrono::seconds deadline,
                                       const std::function<bool(std::string&)>& condition)
        { return both->Step(name, deadline, condition); });
    if (!players->StartDisplays(&error))
    {
        ADD_FAILURE() << error;
        return false;
    }
    for (CPlayerMachine* player : {&players->ann, &players->bob})
    {
        if (!players->Start(*player))
        {
            ADD_FAILURE() << "the program could not be started: " << GameExecutable();
            return false;
        }
    }
    return players->BothStep("both on the main menu", kLongestStep,
                             [&](CPlayerMachine& player, std::string& why)
                             { return Logged(player, "The main menu is ready", 0, why); });
}
} // namespace e2e
