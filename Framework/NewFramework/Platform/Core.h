#pragma once

#include <cstdint>
#include <string>

class IPlatformSystem;

// The slot of a thread in the thread table. Each of the system's threads takes its slot when it
// starts (CCore::SetThreadName and CCore::SetThreadID).
enum THREAD_ID : int
{
    THREAD_ID_NONE = -1,
    THREAD_ID_MAIN = 0,                  // "MainThread"
    THREAD_ID_RENDER = 1,                // "Render Thread"
    THREAD_ID_TEX_LOADER = 2,            // "Tex Loader"
    THREAD_ID_NET_CONNECTION = 3,        // "Net Connection"
    THREAD_ID_HTTP_REQUEST_CONSUMER = 4, // "HTTP Request Consumer"
    THREAD_ID_NETWORK_TRANSPORT = 5,     // "Network Transport"
    THREAD_ID_COUNT = 6
};

// The operating system as the rest of the engine sees it: clock, memory, proxy, identifiers,
// clipboard, links, alerts, locale, thread names and slots. Static operations only; any thread
// may call them unless a comment says otherwise.
class CCore
{
public:
    CCore() = delete;

    // Time and memory.
    // Monotonic seconds, unrelated to the calendar; the frame loop and input times use it.
    static double getCurrentTime();
    // Resident memory in bytes, or in MiB when inMegabytes; -1 when the system cannot say.
    static float GetMemoryUsage(bool inMegabytes);
    // Milliseconds since 1970 at which the machine booted; 0 when it cannot be worked out.
    static uint64_t GetDeviceBootTime();

    // Network settings, from the proxy environment variables that the HTTP client also reads.
    static std::string GetHTTPProxyName();
    // -1 when no proxy or no port is set.
    static int GetHTTPProxyPort();

    // Identifiers.
    // A random id made once for this machine and kept in the data folder; the same for the whole run.
    static std::string GetVendorId();
    // The local account's secret: 64 hex digits made once and kept 0600 in the data folder, which
    // is kept 0700. Never logged, never shown.
    static std::string GetLocalAccountSecret();
    static std::string GetDeviceId();
    static std::string GetAdId();

    // Device and system.
    static std::string GetManufacturer();
    static std::string GetDeviceName();
    static std::string GetDeviceDisplayName();
    static std::string GetExecutablePath();
    static std::string GetSystemName();
    // "major.minor.patch" of the running kernel.
    static std::string GetSystemVersion();
    static std::string GetLanguageCode();
    static std::string GetCountryCode();

    // Clipboard, links, mail, alerts.
    static bool IsClipboardSupported();
    static void CopyToClipboard(const std::string& text);
    static bool HasClipboardTextEntry();
    static std::string PasteFromClipboard();
    // Opens the link with the default handler; text that is not a well-formed link opens nothing.
    // Always answers true.
    static bool OpenURL(const std::string& url);
    static void SendEmail(const std::string& address, const std::string& subject, const std::string& body);
    // Returns at once; the alert is shown later on the main thread (RunMainThreadTasks).
    static void ShowMessageBox(const std::string& message, const std::string& title);

    // Threads and errors.
    // Names the calling thread; the system shows 15 characters, our table keeps the whole name.
    static void SetThreadName(const char* name);
    // The whole name the calling thread gave itself, empty when it gave none.
    static std::string GetThreadName();
    // Records the calling thread in a slot. Naming the main thread also makes it the thread that
    // talks to the analytics destinations.
    static void SetThreadID(THREAD_ID id);
    static void UnsetThreadID();
    // The first slot holding the calling thread, or THREAD_ID_NONE.
    static THREAD_ID GetCurrentThreadID();
    static bool IsCurrentThread(THREAD_ID id);
    static std::string ThreadSafeStrError(int error);

    // Operations that answer a fixed value on the desktop.
    static void SetScreenCanTimeout(bool canTimeout);
    static int GetSupportedAdProviders();
    static bool OpenAppProduct(const std::string& productId, const std::string& campaign);
    static bool SharingIsSupported();
    static void Share(const std::string& text, const std::string& url);
    static void TriggerRatingPopup();
    static void RequestStoragePermissions();

    // The desktop layer's services; null goes back to the headless ones. Not owned.
    static void SetPlatformSystem(IPlatformSystem* system);
    // Shows the alerts other threads asked for; the desktop layer calls it on the main thread.
    static void RunMainThreadTasks();
    // Forgets thread slots and names, cached identifiers, pending alerts and the platform system.
    static void ResetForTests();
};
