#pragma once
// What the end-to-end scenarios drive the real program with: an X server of their own, the
// program started as a player starts it (own HOME and XDG folders), pointer events through
// xdotool, progress read from the program's log and from screenshots, and steps that each run
// against a deadline and say what they waited for when they fail.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;
struct _XImage;

namespace e2e
{
using Clock = std::chrono::steady_clock;

// A program started with its output in files, ended by the test.
class CProcess
{
public:
    CProcess() = default;
    ~CProcess();
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;

    // Starts the program with the environment given (the whole of it), standard output and
    // error appended to the files.
    bool Start(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
               const std::filesystem::path& outFile, const std::filesystem::path& errFile);
    bool Running();
    pid_t Pid() const { return m_pid; }
    // SIGTERM, then waits up to the deadline; the exit status, or nothing when it had to be killed.
    std::optional<int> Terminate(std::chrono::seconds deadline);
    void Kill();

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

// The environment of this process as a map, to start children with a few values changed.
std::map<std::string, std::string> CurrentEnvironment();

// The program the scenarios start, or the one a developer names in KESH5_E2E_GAME (an optimised
// build, to measure).
std::string GameExecutable();
// A scenario's output folder, under KESH5_E2E_OUTPUT when it is set.
std::filesystem::path OutputFolder(const std::string& scenario);
// One player's machine below root: its own HOME, XDG and temporary folders (made here), on the
// display, against the services at servicesUrl. Names the program's first environment.
std::map<std::string, std::string> PlayerEnvironment(const std::filesystem::path& root, const std::string& display,
                                                     const std::string& servicesUrl);

// The online session's token files ("current.session") a player's program has written below the
// player's root (the folder given to PlayerEnvironment): one once the player has signed in, and
// the one a later start opens the session from without a new login.
std::vector<std::filesystem::path> SessionTokenFiles(const std::filesystem::path& root);

// Runs a command line through the shell and returns what it printed, with its exit status.
int RunCommand(const std::string& command, std::string* output);

// The lines a program has written to its log file so far, read as it grows.
class CLogFile
{
public:
    explicit CLogFile(std::filesystem::path path) : m_path(std::move(path)) {}
    const std::vector<std::string>& Lines();
    // The index of the first line at or after `from` that contains the text.
    std::optional<size_t> Find(const std::string& text, size_t from = 0);
    // The program's logged errors (and sanitizer reports) among the lines before `upTo`.
    std::vector<std::string> Errors(size_t upTo);
    std::vector<std::string> LastLines(size_t count);
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::string m_partial;
    std::vector<std::string> m_lines;
    std::uintmax_t m_read = 0;
};

// Whether a log line is one the program logs as an error, or a sanitizer's report.
bool IsErrorLine(const std::string& line);

// A screen's pixels, rows from the top, four bytes (red, green, blue, 255) each.
struct SImage
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

struct SRGB
{
    int r = 0;
    int g = 0;
    int b = 0;
};

// "#rrggbb" (or "#rrggbbaa", the alpha ignored) as a colour.
std::optional<SRGB> ParseColour(const std::string& text);

// The share of the pixels of a screen rectangle (every other one each way) within 12 of one of
// the colours on every channel.
double ShareNear(const SImage& image, int left, int top, int right, int bottom, const std::vector<SRGB>& colours);

struct SPixel
{
    int x = 0;
    int y = 0;
};

// The centre of the pixels of a screen rectangle within 12 of the colour on every channel, when
// at least `minimumPixels` are.
std::optional<SPixel> CentreOfColour(const SImage& image, int left, int top, int right, int bottom, const SRGB& colour,
                                     int minimumPixels);

// The same within the band of columns, bandWidth wide, that holds the most of the colour: the one
// of several pictures side by side (a panel's icons) that shows most of it, when others show some.
std::optional<SPixel> CentreOfColourBand(const SImage& image, int left, int top, int right, int bottom,
                                         const SRGB& colour, int bandWidth, int minimumPixels);

// An X screen image's pixels as red, green, blue and 255, whatever its pixel layout.
void CopyImagePixels(const _XImage& image, SImage& out);

// An X server for one scenario: a fresh Xvfb, or a display the developer names to watch on.
class CDisplay
{
public:
    CDisplay() = default;
    ~CDisplay();
    CDisplay(const CDisplay&) = delete;
    CDisplay& operator=(const CDisplay&) = delete;
    bool Start(int width, int height, std::string* error);
    const std::string& Name() const { return m_name; }
    // The whole screen, read back; false when it cannot be read.
    bool Capture(SImage& image) const;
    // The whole screen as PNG bytes (empty when it cannot be read).
    std::string ScreenshotPng() const;

private:
    std::string m_name;
    pid_t m_serverPid = -1; // our own Xvfb, when one was started
    // The connection screenshots are read through, kept open: opening one took from a quarter to
    // over half a second on a loaded machine, and the scenarios read the screen at every step.
    mutable _XDisplay* m_pConnection = nullptr;
};

// The scenarios' X screen: the design area at its own size. The program fits its window to it,
// so the software rasteriser, which does all of a scenario's drawing on the CPU, draws a quarter
// of the pixels of the program's usual window (a third of its CPU on the idle menu), and a
// screenshot reads a quarter of them.
constexpr int kScreenWidth = 512;
constexpr int kScreenHeight = 384;
// Its refresh rate: the programs pace their frames to the display, so each draws a sixth of the
// frames a 60-Hz screen asks for, while the scenarios wait on log lines and deadlines, not frames
// (on two cores the eight scenarios cost 214 CPU seconds at 10 Hz, 290 at 15 and 460 at 30). A
// match steps at most a tenth of a second a frame, so here a late frame plays it slower than the
// clock: the tutorial's match took 364 s where it took 340 at 15 Hz.
constexpr int kScreenRefreshRate = 10;

// A window's place on the screen, in screen pixels.
struct SWindowGeometry
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest window the process owns on the display, once it has mapped one.
std::optional<SWindowGeometry> FindWindow(const std::string& display, pid_t pid);
// A left click at a screen pixel.
bool Click(const std::string& display, int x, int y, std::string* error);
// A left click at a screen pixel with the button held for a moment (longer than a frame of the
// scenarios' screen, so no frame sees the press and its release at once), as a hand clicks. The pointer
// is moved there without waiting to see it move: xdotool's wait can last many seconds when the
// pointer already stands there (a button clicked again), and the X server delivers the move
// before the press anyway.
bool ClickHeld(const std::string& display, int x, int y, std::string* error);
// The left button pressed at one pixel, moved with it held and released at another.
bool Drag(const std::string& display, int fromX, int fromY, int toX, int toY, std::string* error);
// A key (an X key name such as "Return") pressed and released.
bool PressKey(const std::string& display, const std::string& key, std::string* error);
// Text typed key by key on the keyboard (letters, digits and spaces only; anything else is refused).
bool TypeText(const std::string& display, const std::string& text, std::string* error);

// The CPU time the process has used so far, in seconds, and its resident memory in bytes.
double CpuSeconds(pid_t pid);
// The CPU time, in seconds, of the process's threads that are Mesa's software rasteriser
// ("llvmpipe-N"): under Xvfb it does the drawing a graphics card does on a player's machine.
double SoftwareRasteriserCpuSeconds(pid_t pid);
std::uint64_t ResidentBytes(pid_t pid);
// Each thread's name and CPU time so far (user and system, in clock ticks), by thread id.
struct SThreadTicks
{
    std::string name;
    unsigned long long ticks = 0;
};
std::map<pid_t, SThreadTicks> ThreadTicks(pid_t pid);
// The threads' shares of a core between two samples taken the given seconds apart, largest
// first, as "name 0.12": threads of one name, once a number after a last '-' is dropped (the
// rasteriser's "llvmpipe-3"), count as one, "name x N"; a thread born between the samples counts
// from zero; those under 0.005 of a core are only counted.
std::string ThreadSharesText(const std::map<pid_t, SThreadTicks>& before, const std::map<pid_t, SThreadTicks>& after,
                             double seconds, double ticksPerSecond);
// The process's CPU over the next few seconds, as a figure for the output: its own threads in
// cores, the software rasteriser's apart, then each thread's share.
std::string CpuShareFigure(pid_t pid);

// One scenario's steps. Each step polls its condition until it holds or its deadline passes;
// a failing step is reported with its name, its deadline, the last lines of every watched log
// and a screenshot kept in the output folder. A screenshot of every step is kept there too.
class CScenario
{
public:
    CScenario(std::filesystem::path outputFolder, const CDisplay* display);

    // The logs whose last lines a failure report shows.
    void Watch(const std::string& name, CLogFile* log) { m_logs.emplace_back(name, log); }

    // Polls the condition until it returns true; on the deadline the step fails. The text the
    // condition leaves in `why` is shown with the failure. Returns whether the step passed.
    bool Step(const std::string& name, std::chrono::seconds deadline,
              const std::function<bool(std::string& why)>& condition);
    // Saves the screen as <number>-<name>.png in the output folder; returns its path.
    std::filesystem::path Screenshot(const std::string& name);
    // A figure the scenario measures, printed and kept in figures.txt.
    void Figure(const std::string& name, const std::string& value);

    const std::filesystem::path& Output() const { return m_output; }

private:
    std::filesystem::path m_output;
    const CDisplay* m_pDisplay;
    std::vector<std::pair<std::string, CLogFile*>> m_logs;
    int m_step = 0;
};

// The longest one step may wait.
constexpr std::chrono::seconds kLongestStep{60};
// How long a program may take to end after SIGTERM. Its own ending is over within seconds, but
// under the sanitizers the exit then runs the leak check: it stops the program's threads, scans
// its heap (the better part of a gigabyte after a match) and reads the executable's debug
// information to apply the suppressions, which took from 15 s to over a minute on a loaded
// machine.
constexpr std::chrono::seconds kSanitizedExit{150};
} // namespace e2e
