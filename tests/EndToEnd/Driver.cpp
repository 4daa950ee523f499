#include "tests/EndToEnd/Driver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/Support/ImageFiles.h"
#include "tests/Support/TestDeadline.h"
#include "tests/Support/TestPrograms.h"

// Last: Xlib defines short macro names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

extern char** environ;

namespace e2e
{
namespace
{
constexpr auto kPollInterval = std::chrono::milliseconds(100);
constexpr size_t kReportedLogLines = 25;

std::string SafeFileName(const std::string& text)
{
    std::string name;
    for (const char c : text)
        name += (std::isalnum(static_cast<unsigned char>(c)) != 0) ? c : '-';
    return name;
}
} // namespace

// --- CProcess ---

CProcess::~CProcess()
{
    Kill();
}

bool CProcess::Start(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                     const std::filesystem::path& outFile, const std::filesystem::path& errFile)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> pairs;
    for (const auto& [name, value] : environment)
        pairs.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& pair : pairs)
        envp.push_back(pair.data());
    envp.push_back(nullptr);
    const int spawned = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
    {
        m_pid = -1;
        return false;
    }
    TestDeadline::KillOnDeadline(m_pid);
    m_status.reset();
    return true;
}

bool CProcess::Running()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    const pid_t done = waitpid(m_pid, &status, WNOHANG);
    if (done == 0)
        return true;
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    TestDeadline::ForgetChild(m_pid);
    m_pid = -1;
    return false;
}

std::optional<int> CProcess::Terminate(std::chrono::seconds deadline)
{
    if (m_pid <= 0)
        return m_status;
    kill(m_pid, SIGTERM);
    const auto until = Clock::now() + deadline;
    while (Running())
    {
        if (Clock::now() >= until)
        {
            Kill();
            return std::nullopt;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return m_status;
}

void CProcess::Kill()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
    TestDeadline::ForgetChild(m_pid);
    m_status = 128 + SIGKILL;
    m_pid = -1;
}

std::map<std::string, std::string> CurrentEnvironment()
{
    std::map<std::string, std::string> values;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
    {
        const std::string pair(*entry);
        const size_t equals = pair.find('=');
        if (equals != std::string::npos)
            values[pair.substr(0, equals)] = pair.substr(equals + 1);
    }
    return values;
}

std::string GameExecutable()
{
    const char* named = std::getenv("KESH5_E2E_GAME");
    return named != nullptr && *named != '\0' ? named : TestPrograms::Game();
}

std::filesystem::path OutputFolder(const std::string& scenario)
{
    const char* named = std::getenv("KESH5_E2E_OUTPUT");
    const std::filesystem::path root = named != nullptr && *named != '\0' ? named : TestPrograms::EndToEndOutputRoot();
    return root / scenario;
}

std::map<std::string, std::string> PlayerEnvironment(const std::filesystem::path& root, const std::string& display,
                                                     const std::string& servicesUrl)
{
    for (const char* folder : {"home", "data", "cache", "config", "tmp"})
        std::filesystem::create_directories(root / folder);
    std::map<std::string, std::string> environment = CurrentEnvironment();
    environment["DISPLAY"] = display;
    environment["HOME"] = (root / "home").string();
    environment["XDG_DATA_HOME"] = (root / "data").string();
    environment["XDG_CACHE_HOME"] = (root / "cache").string();
    environment["XDG_CONFIG_HOME"] = (root / "config").string();
    environment["TMPDIR"] = (root / "tmp").string();
    environment["KESH5_SERVICES_URL"] = servicesUrl;
    environment["KESH5_SERVICES_LOCAL"] = "1";
    // The program finds its content beside itself, as a player's does.
    environment.erase("KESH5_RESOURCES");
    return environment;
}

std::vector<std::filesystem::path> SessionTokenFiles(const std::filesystem::path& root)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(
             root, std::filesystem::directory_options::skip_permission_denied, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
    {
        if (entry->path().filename() == "current.session" && entry->is_regular_file(error))
            files.push_back(entry->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

int RunCommand(const std::string& command, std::string* output)
{
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return -1;
    std::array<char, 512> buffer{};
    std::string text;
    size_t got = 0;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        text.append(buffer.data(), got);
    const int status = pclose(pipe);
    if (output != nullptr)
        *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// --- CLogFile ---

const std::vector<std::string>& CLogFile::Lines()
{
    std::ifstream in(m_path, std::ios::binary);
    if (!in)
        return m_lines;
    in.seekg(static_cast<std::streamoff>(m_read));
    std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    m_read += chunk.size();
    m_partial += chunk;
    size_t start = 0;
    for (size_t end = m_partial.find('\n'); end != std::string::npos; end = m_partial.find('\n', start))
    {
        m_lines.push_back(m_partial.substr(start, end - start));
        start = end + 1;
    }
    m_partial.erase(0, start);
    return m_lines;
}

std::optional<size_t> CLogFile::Find(const std::string& text, size_t from)
{
    const std::vector<std::string>& lines = Lines();
    for (size_t i = from; i < lines.size(); ++i)
    {
        if (lines[i].find(text) != std::string::npos)
            return i;
    }
    return std::nullopt;
}

bool IsErrorLine(const std::string& line)
{
    // The program's own errors start with ">> " (file, line, function, message); the sanitizers
    // report with their own headings.
    return line.rfind(">> ", 0) == 0 || line.find("ERROR: AddressSanitizer") != std::string::npos ||
           line.find("ERROR: LeakSanitizer") != std::string::npos || line.find("runtime error:") != std::string::npos;
}

std::vector<std::string> CLogFile::Errors(size_t upTo)
{
    const std::vector<std::string>& lines = Lines();
    std::vector<std::string> errors;
    for (size_t i = 0; i < std::min(upTo, lines.size()); ++i)
    {
        if (IsErrorLine(lines[i]))
            errors.push_back(lines[i]);
    }
    return errors;
}

std::vector<std::string> CLogFile::LastLines(size_t count)
{
    const std::vector<std::string>& lines = Lines();
    const size_t first = lines.size() > count ? lines.size() - count : 0;
    std::vector<std::string> last(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end());
    if (!m_partial.empty())
        last.push_back(m_partial);
    return last;
}

// --- Pixels ---

std::optional<SRGB> ParseColour(const std::string& text)
{
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#' ||
        text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        return std::nullopt;
    const unsigned long value = std::strtoul(text.substr(1, 6).c_str(), nullptr, 16);
    return SRGB{static_cast<int>((value >> 16) & 0xff), static_cast<int>((value >> 8) & 0xff),
                static_cast<int>(value & 0xff)};
}

double ShareNear(const SImage& image, int left, int top, int right, int bottom, const std::vector<SRGB>& colours)
{
    size_t near = 0;
    size_t all = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height); y += 2)
    {
        for (int x = std::max(left, 0); x < std::min(right, image.width); x += 2)
        {
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
            ++all;
            for (const SRGB& colour : colours)
            {
                if (std::abs(image.rgba[at] - colour.r) <= 12 && std::abs(image.rgba[at + 1] - colour.g) <= 12 &&
                    std::abs(image.rgba[at + 2] - colour.b) <= 12)
                {
                    ++near;
                    break;
                }
            }
        }
    }
    return all == 0 ? 0.0 : static_cast<double>(near) / static_cast<double>(all);
}

std::optional<SPixel> CentreOfColour(const SImage& image, int left, int top, int right, int bottom, const SRGB& colour,
                                     int minimumPixels)
{
    long long sumX = 0;
    long long sumY = 0;
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height); ++y)
    {
        for (int x = std::max(left, 0); x < std::min(right, image.width); ++x)
        {
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
            if (std::abs(image.rgba[at] - colour.r) <= 12 && std::abs(image.rgba[at + 1] - colour.g) <= 12 &&
                std::abs(image.rgba[at + 2] - colour.b) <= 12)
            {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    if (count < std::max(1, minimumPixels))
        return std::nullopt;
    return SPixel{static_cast<int>(sumX / count), static_cast<int>(sumY / count)};
}

std::optional<SPixel> CentreOfColourBand(const SImage& image, int left, int top, int right, int bottom,
                                         const SRGB& colour, int bandWidth, int minimumPixels)
{
    left = std::max(left, 0);
    right = std::min(right, image.width);
    if (right <= left || bandWidth <= 0)
        return std::nullopt;
    std::vector<int> columns(static_cast<size_t>(right - left), 0);
    for (int y = std::max(top, 0); y < std::min(bottom, image.height); ++y)
    {
        for (int x = left; x < right; ++x)
        {
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
            if (std::abs(image.rgba[at] - colour.r) <= 12 && std::abs(image.rgba[at + 1] - colour.g) <= 12 &&
                std::abs(image.rgba[at + 2] - colour.b) <= 12)
                ++columns[static_cast<size_t>(x - left)];
        }
    }
    // The band of columns that holds the most of the colour.
    const int width = std::min(bandWidth, right - left);
    int inBand = 0;
    for (int x = 0; x < width; ++x)
        inBand += columns[static_cast<size_t>(x)];
    int best = inBand;
    int bestLeft = 0;
    for (int x = width; x < right - left; ++x)
    {
        inBand += columns[static_cast<size_t>(x)] - columns[static_cast<size_t>(x - width)];
        if (inBand > best)
        {
            best = inBand;
            bestLeft = x - width + 1;
        }
    }
    return CentreOfColour(image, left + bestLeft, top, left + bestLeft + width, bottom, colour, minimumPixels);
}

// --- CDisplay ---

namespace
{
// Xvfb's screen has a mode without timings, which a program reads as an unknown refresh rate (and
// the game paces itself at 60 frames a second). The screen is given a mode of its own size with
// timings of the refresh rate asked for, kept by the server after this connection closes.
bool SetScreenRefreshRate(const std::string& display, int width, int height, int refreshRate, std::string* error)
{
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr)
    {
        *error = "could not connect to " + display;
        return false;
    }
    XSetCloseDownMode(connection, RetainPermanent);
    const Window root = DefaultRootWindow(connection);
    int eventBase = 0;
    int errorBase = 0;
    XRRScreenResources* resources =
        XRRQueryExtension(connection, &eventBase, &errorBase) ? XRRGetScreenResources(connection, root) : nullptr;
    bool set = false;
    if (resources != nullptr && resources->noutput > 0 && resources->ncrtc > 0)
    {
        std::string name = std::to_string(width) + "x" + std::to_string(height) + "@" + std::to_string(refreshRate);
        XRRModeInfo mode{};
        mode.width = static_cast<unsigned>(width);
        mode.height = static_cast<unsigned>(height);
        // A blanking interval of a few lines and columns, as a display's own timings have.
        mode.hSyncStart = mode.width + 8;
        mode.hSyncEnd = mode.width + 16;
        mode.hTotal = mode.width + 32;
        mode.vSyncStart = mode.height + 2;
        mode.vSyncEnd = mode.height + 4;
        mode.vTotal = mode.height + 8;
        mode.dotClock = static_cast<unsigned long>(mode.hTotal) * mode.vTotal * static_cast<unsigned long>(refreshRate);
        mode.name = name.data();
        mode.nameLength = static_cast<unsigned>(name.size());
        const RRMode id = XRRCreateMode(connection, root, &mode);
        XRRAddOutputMode(connection, resources->outputs[0], id);
        set = XRRSetCrtcConfig(connection, resources, resources->crtcs[0], CurrentTime, 0, 0, id, RR_Rotate_0,
                               resources->outputs, 1) == RRSetConfigSuccess;
    }
    if (resources != nullptr)
        XRRFreeScreenResources(resources);
    XSync(connection, False);
    XCloseDisplay(connection);
    if (!set)
        *error = "the screen of " + display + " took no mode of " + std::to_string(refreshRate) + " Hz";
    return set;
}
} // namespace

CDisplay::~CDisplay()
{
    if (m_pConnection != nullptr)
        XCloseDisplay(m_pConnection);
    if (m_serverPid > 0)
    {
        kill(m_serverPid, SIGTERM);
        waitpid(m_serverPid, nullptr, 0);
        TestDeadline::ForgetChild(m_serverPid);
    }
}

bool CDisplay::Start(int width, int height, std::string* error)
{
    // A display of the developer's, to watch the scenario on.
    if (const char* watched = std::getenv("KESH5_E2E_DISPLAY"); watched != nullptr && *watched != '\0')
    {
        m_name = watched;
        return true;
    }

    // Xvfb tells its display number on a descriptor once it takes connections.
    int ends[2];
    if (pipe(ends) != 0)
    {
        *error = "no pipe for Xvfb";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The read end is closed first: it may be descriptor 3 itself.
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<const char*> argv = {"Xvfb",         "-displayfd", "3",   "-screen", "0",
                                     screen.c_str(), "-nolisten",  "tcp", nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (spawned != 0)
    {
        close(ends[0]);
        *error = "Xvfb could not be started (is it installed?)";
        return false;
    }
    std::string number;
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (number.find('\n') == std::string::npos)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd ready{ends[0], POLLIN, 0};
        if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) <= 0)
            break;
        char buffer[32];
        const ssize_t got = read(ends[0], buffer, sizeof(buffer));
        if (got <= 0)
            break;
        number.append(buffer, static_cast<size_t>(got));
    }
    close(ends[0]);
    if (number.find('\n') == std::string::npos)
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        *error = "Xvfb did not tell its display within 30 s";
        return false;
    }
    m_name = ":" + number.substr(0, number.find('\n'));
    m_serverPid = pid;
    TestDeadline::KillOnDeadline(pid);
    // Without it the programs draw at 60 frames a second; the scenario still runs, at more CPU.
    std::string why;
    if (!SetScreenRefreshRate(m_name, width, height, kScreenRefreshRate, &why))
        std::fprintf(stderr, "[e2e] %s: the programs pace themselves at their own default\n", why.c_str());
    return true;
}

void CopyImagePixels(const XImage& image, SImage& out)
{
    out.width = image.width;
    out.height = image.height;
    out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    const auto shift = [](unsigned long mask)
    {
        int bits = 0;
        while (mask != 0 && (mask & 1UL) == 0)
        {
            mask >>= 1;
            ++bits;
        }
        return bits;
    };
    const int red = shift(image.red_mask);
    const int green = shift(image.green_mask);
    const int blue = shift(image.blue_mask);
    const auto store = [&](unsigned long pixel, unsigned char* at)
    {
        at[0] = static_cast<unsigned char>((pixel & image.red_mask) >> red);
        at[1] = static_cast<unsigned char>((pixel & image.green_mask) >> green);
        at[2] = static_cast<unsigned char>((pixel & image.blue_mask) >> blue);
        at[3] = 255;
    };
    // A screen of 32-bit pixels whose channels are whole bytes (what Xvfb gives at depth 24) is read
    // byte by byte from its rows, not through a call per pixel: the scenarios read the whole screen
    // at every poll of a step that looks at it, and the driver is a debug build, where the call per
    // pixel made this copy seven tenths of its CPU in the tutorial.
    const auto byteOf = [&](int bits) { return image.byte_order == LSBFirst ? bits / 8 : 3 - bits / 8; };
    const auto wholeByte = [](unsigned long mask, int bits) { return mask == 0xffUL << bits && bits % 8 == 0; };
    if (image.bits_per_pixel == 32 && image.data != nullptr && wholeByte(image.red_mask, red) &&
        wholeByte(image.green_mask, green) && wholeByte(image.blue_mask, blue))
    {
        const int redByte = byteOf(red);
        const int greenByte = byteOf(green);
        const int blueByte = byteOf(blue);
        for (int y = 0; y < out.height; ++y)
        {
            const unsigned char* from = reinterpret_cast<const unsigned char*>(image.data) +
                                        static_cast<size_t>(y) * static_cast<size_t>(image.bytes_per_line);
            const unsigned char* const end = from + static_cast<size_t>(out.width) * 4;
            unsigned char* to = &out.rgba[static_cast<size_t>(y) * static_cast<size_t>(out.width) * 4];
            for (; from != end; from += 4, to += 4)
            {
                to[0] = from[redByte];
                to[1] = from[greenByte];
                to[2] = from[blueByte];
                to[3] = 255;
            }
        }
        return;
    }
    for (int y = 0; y < out.height; ++y)
    {
        unsigned char* row = &out.rgba[static_cast<size_t>(y) * static_cast<size_t>(out.width) * 4];
        for (int x = 0; x < out.width; ++x)
            store(XGetPixel(const_cast<XImage*>(&image), x, y), row + static_cast<size_t>(x) * 4);
    }
}

bool CDisplay::Capture(SImage& out) const
{
    if (m_pConnection == nullptr)
        m_pConnection = XOpenDisplay(m_name.c_str());
    if (m_pConnection == nullptr)
        return false;
    const Window root = DefaultRootWindow(m_pConnection);
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_pConnection, root, &attributes);
    XImage* image = XGetImage(m_pConnection, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
    {
        // Opened again for the next screenshot.
        XCloseDisplay(m_pConnection);
        m_pConnection = nullptr;
        return false;
    }
    CopyImagePixels(*image, out);
    XDestroyImage(image);
    return true;
}

std::string CDisplay::ScreenshotPng() const
{
    SImage image;
    if (!Capture(image))
        return std::string();
    SPngImage png;
    png.width = image.width;
    png.height = image.height;
    png.rows = std::move(image.rgba);
    return EncodePng(png);
}

// --- Windows and input ---

std::optional<SWindowGeometry> FindWindow(const std::string& display, pid_t pid)
{
    std::string ids;
    if (RunCommand("DISPLAY=" + display + " xdotool search --onlyvisible --pid " + std::to_string(pid), &ids) != 0)
        return std::nullopt;
    // Each window answers with "Position: X,Y (screen: N)" and "Geometry: WxH".
    std::optional<SWindowGeometry> largest;
    std::istringstream list(ids);
    std::string id;
    while (list >> id)
    {
        if (id.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string text;
        if (RunCommand("DISPLAY=" + display + " xdotool getwindowgeometry " + id, &text) != 0)
            continue;
        SWindowGeometry geometry;
        const size_t position = text.find("Position: ");
        const size_t size = text.find("Geometry: ");
        if (position == std::string::npos || size == std::string::npos ||
            std::sscanf(text.c_str() + position, "Position: %d,%d", &geometry.x, &geometry.y) != 2 ||
            std::sscanf(text.c_str() + size, "Geometry: %dx%d", &geometry.width, &geometry.height) != 2)
            continue;
        if (geometry.width > 1 && geometry.height > 1 &&
            (!largest || geometry.width * geometry.height > largest->width * largest->height))
            largest = geometry;
    }
    return largest;
}

bool Click(const std::string& display, int x, int y, std::string* error)
{
    std::string output;
    const int status = RunCommand("DISPLAY=" + display + " xdotool mousemove --sync " + std::to_string(x) + " " +
                                      std::to_string(y) + " click 1",
                                  &output);
    if (status != 0 && error != nullptr)
        *error = "xdotool failed (" + std::to_string(status) + "): " + output;
    return status == 0;
}

bool ClickHeld(const std::string& display, int x, int y, std::string* error)
{
    std::string output;
    const int status = RunCommand("DISPLAY=" + display + " xdotool mousemove " + std::to_string(x) + " " +
                                      std::to_string(y) + " mousedown 1 sleep 0.15 mouseup 1",
                                  &output);
    if (status != 0 && error != nullptr)
        *error = "xdotool failed (" + std::to_string(status) + "): " + output;
    return status == 0;
}

bool Drag(const std::string& display, int fromX, int fromY, int toX, int toY, std::string* error)
{
    // The game reads the pointer once a frame: the button is held across a few frames at the
    // start, on the way and at the end, as a hand does, so no frame sees a press and its release
    // at once.
    std::string command = "DISPLAY=" + display + " xdotool mousemove --sync " + std::to_string(fromX) + " " +
                          std::to_string(fromY) + " mousedown 1 sleep 0.3";
    constexpr int kLegs = 6;
    for (int leg = 1; leg <= kLegs; ++leg)
    {
        const int x = fromX + (toX - fromX) * leg / kLegs;
        const int y = fromY + (toY - fromY) * leg / kLegs;
        command += " mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.1";
    }
    command += " sleep 0.3 mouseup 1";
    std::string output;
    const int status = RunCommand(command, &output);
    if (status != 0 && error != nullptr)
        *error = "xdotool failed (" + std::to_string(status) + "): " + output;
    return status == 0;
}

bool PressKey(const std::string& display, const std::string& key, std::string* error)
{
    std::string output;
    // Held for a moment, so a frame sees it down.
    const int status =
        RunCommand("DISPLAY=" + display + " xdotool keydown " + key + " sleep 0.15 keyup " + key, &output);
    if (status != 0 && error != nullptr)
        *error = "xdotool failed (" + std::to_string(status) + "): " + output;
    return status == 0;
}

bool TypeText(const std::string& display, const std::string& text, std::string* error)
{
    // Only letters, digits and spaces: the text goes through the shell.
    for (const char c : text)
    {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ')
        {
            if (error != nullptr)
                *error = "not typed, not only letters, digits and spaces: " + text;
            return false;
        }
    }
    std::string output;
    // A key a fifth of a second, held for a while, so every frame sees each one down.
    const int status = RunCommand("DISPLAY=" + display + " xdotool type --delay 200 '" + text + "'", &output);
    if (status != 0 && error != nullptr)
        *error = "xdotool failed (" + std::to_string(status) + "): " + output;
    return status == 0;
}

namespace
{
// utime + stime of a /proc stat file, in clock ticks.
unsigned long long StatTicks(const std::string& path)
{
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may hold spaces: the fields count from after its closing parenthesis.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    // Fields 3 onwards; utime and stime are fields 14 and 15.
    for (int index = 3; index <= 15 && fields >> field; ++index)
    {
        if (index == 14)
            user = std::stoull(field);
        else if (index == 15)
            system = std::stoull(field);
    }
    return user + system;
}
} // namespace

double CpuSeconds(pid_t pid)
{
    return static_cast<double>(StatTicks("/proc/" + std::to_string(pid) + "/stat")) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

double SoftwareRasteriserCpuSeconds(pid_t pid)
{
    unsigned long long ticks = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
    {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("llvmpipe", 0) == 0)
            ticks += StatTicks((task.path() / "stat").string());
    }
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::map<pid_t, SThreadTicks> ThreadTicks(pid_t pid)
{
    std::map<pid_t, SThreadTicks> threads;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
    {
        const std::string id = task.path().filename().string();
        if (id.empty() || !std::all_of(id.begin(), id.end(), [](char c) { return std::isdigit(c) != 0; }))
            continue;
        SThreadTicks thread;
        std::ifstream comm(task.path() / "comm");
        std::getline(comm, thread.name);
        thread.ticks = StatTicks((task.path() / "stat").string());
        threads[static_cast<pid_t>(std::stol(id))] = thread;
    }
    return threads;
}

std::string ThreadSharesText(const std::map<pid_t, SThreadTicks>& before, const std::map<pid_t, SThreadTicks>& after,
                             double seconds, double ticksPerSecond)
{
    if (!(seconds > 0.0) || !(ticksPerSecond > 0.0))
        return "no window measured";
    // A pool's threads differ only in their number; they are one figure.
    struct SGroup
    {
        unsigned long long ticks = 0;
        int threads = 0;
    };
    std::map<std::string, SGroup> groups;
    for (const auto& [id, thread] : after)
    {
        std::string name = thread.name;
        const size_t dash = name.rfind('-');
        if (dash != std::string::npos && dash + 1 < name.size() &&
            std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dash) + 1, name.end(),
                        [](char c) { return std::isdigit(c) != 0; }))
            name.erase(dash);
        const auto earlier = before.find(id);
        const unsigned long long from = earlier != before.end() ? earlier->second.ticks : 0;
        SGroup& group = groups[name];
        group.ticks += thread.ticks > from ? thread.ticks - from : 0;
        ++group.threads;
    }
    std::vector<std::pair<double, std::string>> shares;
    int small = 0;
    for (const auto& [name, group] : groups)
    {
        const double share = static_cast<double>(group.ticks) / ticksPerSecond / seconds;
        if (share < 0.005)
        {
            small += group.threads;
            continue;
        }
        char text[96];
        if (group.threads > 1)
            std::snprintf(text, sizeof(text), "%s x %d %.2f", name.c_str(), group.threads, share);
        else
            std::snprintf(text, sizeof(text), "%s %.2f", name.c_str(), share);
        shares.emplace_back(share, text);
    }
    std::stable_sort(shares.begin(), shares.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string text;
    for (const auto& [share, part] : shares)
        text += (text.empty() ? "" : ", ") + part;
    if (small > 0)
        text += (text.empty() ? "" : ", ") + std::to_string(small) + " under 0.005";
    return text;
}

std::string CpuShareFigure(pid_t pid)
{
    const double before = CpuSeconds(pid);
    const double rasterBefore = SoftwareRasteriserCpuSeconds(pid);
    const std::map<pid_t, SThreadTicks> threadsBefore = ThreadTicks(pid);
    const auto from = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    const std::map<pid_t, SThreadTicks> threadsAfter = ThreadTicks(pid);
    const double raster = (SoftwareRasteriserCpuSeconds(pid) - rasterBefore) / seconds;
    const double own = (CpuSeconds(pid) - before) / seconds - raster;
    char text[96];
    std::snprintf(text, sizeof(text), "%.2f cores (and %.2f in the software rasteriser); by thread: ", own, raster);
    return text + ThreadSharesText(threadsBefore, threadsAfter, seconds, static_cast<double>(sysconf(_SC_CLK_TCK)));
}

std::uint64_t ResidentBytes(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    in >> size >> resident;
    return resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// --- CScenario ---

CScenario::CScenario(std::filesystem::path outputFolder, const CDisplay* display)
    : m_output(std::move(outputFolder)), m_pDisplay(display)
{
    std::error_code ignored;
    std::filesystem::remove_all(m_output, ignored);
    std::filesystem::create_directories(m_output);
}

bool CScenario::Step(const std::string& name, std::chrono::seconds deadline,
                     const std::function<bool(std::string& why)>& condition)
{
    const auto started = Clock::now();
    const auto until = started + std::min(deadline, kLongestStep);
    std::string why;
    for (;;)
    {
        why.clear();
        if (condition(why))
        {
            const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
            std::printf("[e2e] step \"%s\" passed in %.1f s\n", name.c_str(),
                        static_cast<double>(took.count()) / 1000.0);
            Screenshot(name);
            return true;
        }
        if (Clock::now() >= until)
            break;
        std::this_thread::sleep_for(kPollInterval);
    }
    const std::filesystem::path shot = Screenshot(name + "-FAILED");
    std::ostringstream report;
    report << "step \"" << name << "\" did not pass within its deadline of " << std::min(deadline, kLongestStep).count()
           << " s";
    if (!why.empty())
        report << ": " << why;
    report << "\nscreenshot: " << shot.string();
    for (auto& [logName, log] : m_logs)
    {
        report << "\n--- last lines of " << logName << " (" << log->Path().string() << ") ---";
        for (const std::string& line : log->LastLines(kReportedLogLines))
            report << "\n" << line;
    }
    ADD_FAILURE() << report.str();
    return false;
}

std::filesystem::path CScenario::Screenshot(const std::string& name)
{
    char number[8];
    std::snprintf(number, sizeof(number), "%02d-", ++m_step);
    const std::filesystem::path path = m_output / (number + SafeFileName(name) + ".png");
    const std::string png = m_pDisplay != nullptr ? m_pDisplay->ScreenshotPng() : std::string();
    if (png.empty())
        return std::filesystem::path("(no screenshot could be taken)");
    std::ofstream(path, std::ios::binary) << png;
    return path;
}

void CScenario::Figure(const std::string& name, const std::string& value)
{
    std::printf("[e2e] figure: %s = %s\n", name.c_str(), value.c_str());
    std::ofstream(m_output / "figures.txt", std::ios::app) << name << " = " << value << "\n";
    ::testing::Test::RecordProperty(SafeFileName(name), value);
}
} // namespace e2e
