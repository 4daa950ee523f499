#include "Framework/NewFramework/Platform/Core.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/HeadlessPlatformSystem.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
// The thread table. Written under g_mapMutex; read without it, so each slot is atomic and a
// reader sees either the old or the new thread.
std::array<std::atomic<std::thread::id>, THREAD_ID_COUNT> g_globalThreadLookup;
std::mutex g_mapMutex;

// Whole thread names; the system keeps only 15 characters of each.
std::mutex g_nameMutex;
std::map<std::thread::id, std::string> g_threadNames;
constexpr size_t kSystemThreadNameLength = 15;

// Values worked out once per run.
std::mutex g_cacheMutex;
std::string g_vendorId;
std::string g_localAccountSecret;
uint64_t g_bootTime = 0;

// Alerts waiting for the main thread.
std::mutex g_alertMutex;
std::vector<std::pair<std::string, std::string>> g_pendingAlerts; // (title, message)

// Never destroyed, like the clock: threads may still ask for it while exit() runs.
CHeadlessPlatformSystem& HeadlessSystem()
{
    static CHeadlessPlatformSystem* const system = new CHeadlessPlatformSystem();
    return *system;
}

// Null stands for the headless system.
std::atomic<IPlatformSystem*> g_platformSystem{nullptr};

IPlatformSystem& PlatformSystem()
{
    IPlatformSystem* system = g_platformSystem.load();
    return system ? *system : HeadlessSystem();
}

// The game's own data folder: $XDG_DATA_HOME/kesh5, or ~/.local/share/kesh5.
std::filesystem::path DataFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
        return std::filesystem::path(dataHome) / "kesh5";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::filesystem::path(home) / ".local" / "share" / "kesh5";
    return std::filesystem::path();
}

bool IsVendorIdText(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// A random version-4 UUID in its usual lower-case text form.
std::string MakeRandomUuid()
{
    std::random_device device;
    unsigned char bytes[16];
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>(device() & 0xFF);
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);

    std::string text;
    for (int i = 0; i < 16; ++i)
    {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += StringHelper::Format("%02x", bytes[i]);
    }
    return text;
}

// The data folder, made (or narrowed) to mode 0700: it holds what only its user may read.
bool MakePrivateFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    struct stat status = {};
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid())
        return false;
    return (status.st_mode & 077) == 0 || chmod(folder.c_str(), 0700) == 0;
}

// Writes the text as a new file of mode 0600 in place of the old one; false when it cannot.
bool WritePrivateFile(const std::filesystem::path& file, const std::string& text)
{
    const std::string temporary = file.string() + ".new";
    ::unlink(temporary.c_str());
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    const bool written =
        ::write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(descriptor) == 0;
    ::close(descriptor);
    if (!written || std::rename(temporary.c_str(), file.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// 64 hex digits from the system's random source.
std::string MakeRandomSecret()
{
    std::random_device device;
    std::string text;
    for (int i = 0; i < 32; ++i)
        text += StringHelper::Format("%02x", static_cast<unsigned>(device() & 0xFF));
    return text;
}

bool IsSecretText(const std::string& text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A value of this device kept 0600 in the data folder, made once and read back on later runs.
struct SPrivateValue
{
    const char* fileName;
    const char* what; // for the log; the value itself is never logged
    bool (*isValid)(const std::string&);
    std::string (*make)();
};

std::string LoadOrCreatePrivateValue(const SPrivateValue& value)
{
    std::filesystem::path folder = DataFolder();
    if (folder.empty() || !MakePrivateFolder(folder))
    {
        LOG_WARNING("No private data folder for the %s; it lasts for this run only", value.what);
        return value.make();
    }
    std::filesystem::path file = folder / value.fileName;
    std::ifstream in(file);
    std::string stored;
    if (in && std::getline(in, stored) && value.isValid(stored))
    {
        // Older builds wrote it open to others; what is bound to it is kept, the file narrowed.
        struct stat status = {};
        if (::stat(file.c_str(), &status) == 0 && (status.st_mode & 077) != 0)
        {
            LOG_WARNING("The %s in %s was open to others; it is now the user's only", value.what, file.c_str());
            ::chmod(file.c_str(), 0600);
        }
        return stored;
    }
    if (in)
        LOG_WARNING("Replacing the unreadable %s in %s", value.what, file.c_str());
    std::string made = value.make();
    if (!WritePrivateFile(file, made + "\n"))
        LOG_WARNING("Could not store the %s in %s; it lasts for this run only", value.what, file.c_str());
    return made;
}

std::string LoadOrCreateVendorId()
{
    return LoadOrCreatePrivateValue({"vendor.id", "vendor id", IsVendorIdText, MakeRandomUuid});
}

// The local account is bound to this secret.
std::string LoadOrCreateLocalAccountSecret()
{
    return LoadOrCreatePrivateValue({"local_account.key", "local account key", IsSecretText, MakeRandomSecret});
}

// "user:password@host:port/path" after the scheme; IPv6 hosts are written in brackets.
std::pair<std::string, int> ParseProxy(std::string text)
{
    size_t scheme = text.find("://");
    if (scheme != std::string::npos)
        text = text.substr(scheme + 3);
    text = text.substr(0, text.find('/'));
    size_t at = text.rfind('@');
    if (at != std::string::npos)
        text = text.substr(at + 1);

    std::string host;
    std::string port;
    if (!text.empty() && text[0] == '[')
    {
        size_t close = text.find(']');
        if (close == std::string::npos)
            return {std::string(), -1};
        host = text.substr(1, close - 1);
        if (close + 1 < text.size() && text[close + 1] == ':')
            port = text.substr(close + 2);
    }
    else
    {
        size_t colon = text.find(':');
        host = text.substr(0, colon);
        if (colon != std::string::npos)
            port = text.substr(colon + 1);
    }

    int portNumber = -1;
    if (!port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos)
    {
        int value = std::atoi(port.c_str());
        if (value > 0 && value <= 65535)
            portNumber = value;
    }
    if (host.empty())
        return {std::string(), -1};
    // The system hands the host over through a 4096-byte buffer.
    if (host.size() > 4095)
        host.resize(4095);
    return {host, portNumber};
}

std::pair<std::string, int> SystemProxy()
{
    for (const char* name : {"https_proxy", "http_proxy"})
    {
        const char* value = std::getenv(name);
        if (value && *value)
            return ParseProxy(value);
    }
    return {std::string(), -1};
}

// A link is printable ASCII without blanks and starts with a scheme ("https:", "mailto:").
bool IsWellFormedURL(const std::string& url)
{
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == url.size())
        return false;
    if (!((url[0] >= 'a' && url[0] <= 'z') || (url[0] >= 'A' && url[0] <= 'Z')))
        return false;
    for (size_t i = 0; i < colon; ++i)
    {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    for (unsigned char c : url)
    {
        if (c <= 0x20 || c >= 0x7F)
            return false;
    }
    return true;
}

// Escapes what a link may not hold (blanks, line breaks, '%', non-ASCII), so a mail with an
// ordinary sentence in it still opens; '&' and '?' are left as they are.
std::string EscapeForLink(const std::string& text)
{
    std::string escaped;
    for (unsigned char c : text)
    {
        if (c <= 0x20 || c >= 0x7F || std::strchr("\"%<>\\^`{|}", c))
            escaped += StringHelper::Format("%%%02X", c);
        else
            escaped += static_cast<char>(c);
    }
    return escaped;
}

// Whatever strerror_r the C library offers: GNU returns the text, XSI fills the buffer.
[[maybe_unused]] std::string StrErrorText(const char* result, const char* /*buffer*/)
{
    return result ? std::string(result) : std::string();
}

[[maybe_unused]] std::string StrErrorText(int result, const char* buffer)
{
    return result == 0 ? std::string(buffer) : std::string();
}
} // namespace

double CCore::getCurrentTime()
{
    return GetClock().GetMonotonicSeconds();
}

float CCore::GetMemoryUsage(bool inMegabytes)
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1.0f;
    unsigned long long size = 0;
    unsigned long long resident = 0;
    int read = std::fscanf(statm, "%llu %llu", &size, &resident);
    std::fclose(statm);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (read != 2 || pageSize <= 0)
        return -1.0f;

    double bytes = static_cast<double>(resident) * static_cast<double>(pageSize);
    if (inMegabytes)
        return static_cast<float>(bytes * (1.0 / 1048576.0));
    return static_cast<float>(bytes);
}

uint64_t CCore::GetDeviceBootTime()
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    if (g_bootTime != 0)
        return g_bootTime;

    timespec uptime{};
    if (clock_gettime(CLOCK_BOOTTIME, &uptime) != 0)
        return 0;
    double uptimeMs = static_cast<double>(uptime.tv_sec) * 1000.0 + static_cast<double>(uptime.tv_nsec) / 1e6;
    double nowMs = static_cast<double>(GetClock().GetCalendarTime()) * 1000.0;
    if (!(nowMs > uptimeMs))
        return 0;
    g_bootTime = static_cast<uint64_t>(std::llround(nowMs - uptimeMs));
    return g_bootTime;
}

std::string CCore::GetHTTPProxyName()
{
    return SystemProxy().first;
}

int CCore::GetHTTPProxyPort()
{
    return SystemProxy().second;
}

std::string CCore::GetVendorId()
{
    // The Steam client never runs on this platform (CSteamInterface::IsSteamRunning), so the id
    // is always the machine's own.
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    if (g_vendorId.empty())
        g_vendorId = LoadOrCreateVendorId();
    return g_vendorId;
}

std::string CCore::GetLocalAccountSecret()
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    if (g_localAccountSecret.empty())
        g_localAccountSecret = LoadOrCreateLocalAccountSecret();
    return g_localAccountSecret;
}

std::string CCore::GetDeviceId()
{
    return GetVendorId();
}

std::string CCore::GetAdId()
{
    return std::string();
}

std::string CCore::GetManufacturer()
{
    return "Apple";
}

std::string CCore::GetDeviceName()
{
    std::ifstream in("/sys/class/dmi/id/product_name");
    std::string name;
    if (in)
        std::getline(in, name);
    name = StringHelper::TrimLeadingAndTrailingWhiteSpace(name);
    return name.empty() ? std::string("Linux") : name;
}

std::string CCore::GetDeviceDisplayName()
{
    return "Not Implemented";
}

std::string CCore::GetExecutablePath()
{
    return "Not Implemented";
}

std::string CCore::GetSystemName()
{
    return "macOS";
}

std::string CCore::GetSystemVersion()
{
    long parts[3] = {0, 0, 0};
    utsname names{};
    if (uname(&names) == 0)
    {
        // "6.1.0-13-amd64" -> 6, 1, 0
        const char* text = names.release;
        for (long& part : parts)
        {
            char* end = nullptr;
            part = std::strtol(text, &end, 10);
            if (end == text || *end != '.')
                break;
            text = end + 1;
        }
    }
    return StringHelper::Format("%ld.%ld.%ld", parts[0], parts[1], parts[2]);
}

std::string CCore::GetLanguageCode()
{
    return PlatformSystem().GetPreferredLocale().language;
}

std::string CCore::GetCountryCode()
{
    return PlatformSystem().GetPreferredLocale().country;
}

bool CCore::IsClipboardSupported()
{
    return true;
}

void CCore::CopyToClipboard(const std::string& text)
{
    PlatformSystem().SetClipboardText(text);
}

bool CCore::HasClipboardTextEntry()
{
    return PlatformSystem().HasClipboardText();
}

std::string CCore::PasteFromClipboard()
{
    return PlatformSystem().GetClipboardText();
}

bool CCore::OpenURL(const std::string& url)
{
    if (IsWellFormedURL(url))
        PlatformSystem().OpenURL(url);
    else
        LOG_WARNING("Not opening malformed link '%s'", EscapeForLink(url).c_str());
    return true;
}

void CCore::SendEmail(const std::string& address, const std::string& subject, const std::string& body)
{
    std::string cleanBody;
    for (char c : body)
    {
        if (c != '&' && c != '?')
            cleanBody += c;
    }
    OpenURL(StringHelper::Format("mailto:%s?subject=%s&body=%s", address.c_str(), EscapeForLink(subject).c_str(),
                                 EscapeForLink(cleanBody).c_str()));
}

void CCore::ShowMessageBox(const std::string& message, const std::string& title)
{
    std::lock_guard<std::mutex> lock(g_alertMutex);
    g_pendingAlerts.emplace_back(title, message);
}

void CCore::RunMainThreadTasks()
{
    std::vector<std::pair<std::string, std::string>> alerts;
    {
        std::lock_guard<std::mutex> lock(g_alertMutex);
        alerts.swap(g_pendingAlerts);
    }
    // The bundle has no localisation of the button, so it shows the key itself.
    for (const auto& [title, message] : alerts)
        PlatformSystem().ShowMessageBox(title, message, "Dismiss");
}

void CCore::SetThreadName(const char* name)
{
    if (!name)
        return;
    {
        std::lock_guard<std::mutex> lock(g_nameMutex);
        g_threadNames[std::this_thread::get_id()] = name;
    }

    // Cut to what the system takes, never inside a UTF-8 sequence.
    std::string shortName(name);
    if (shortName.size() > kSystemThreadNameLength)
    {
        size_t cut = kSystemThreadNameLength;
        while (cut > 0 && (static_cast<unsigned char>(shortName[cut]) & 0xC0) == 0x80)
            --cut;
        shortName.resize(cut);
    }
    pthread_setname_np(pthread_self(), shortName.c_str());
}

std::string CCore::GetThreadName()
{
    std::lock_guard<std::mutex> lock(g_nameMutex);
    auto found = g_threadNames.find(std::this_thread::get_id());
    return found == g_threadNames.end() ? std::string() : found->second;
}

void CCore::SetThreadID(THREAD_ID id)
{
    if (id < 0 || id >= THREAD_ID_COUNT)
    {
        BR_ASSERT(false, "Trying to set invalid thread ID");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(g_mapMutex);
        g_globalThreadLookup[id].store(std::this_thread::get_id());
    }
    if (id == THREAD_ID_MAIN)
        REZodedudad::Instance()->SetOwnerThread(std::this_thread::get_id());
}

void CCore::UnsetThreadID()
{
    std::lock_guard<std::mutex> lock(g_mapMutex);
    const std::thread::id self = std::this_thread::get_id();
    for (std::atomic<std::thread::id>& slot : g_globalThreadLookup)
    {
        if (slot.load() == self)
            slot.store(std::thread::id());
    }
}

THREAD_ID CCore::GetCurrentThreadID()
{
    const std::thread::id self = std::this_thread::get_id();
    for (int slot = 0; slot < THREAD_ID_COUNT; ++slot)
    {
        if (g_globalThreadLookup[slot].load() == self)
            return static_cast<THREAD_ID>(slot);
    }
    return THREAD_ID_NONE;
}

bool CCore::IsCurrentThread(THREAD_ID id)
{
    return GetCurrentThreadID() == id;
}

std::string CCore::ThreadSafeStrError(int error)
{
    char buffer[512] = {};
    return StrErrorText(strerror_r(error, buffer, sizeof(buffer)), buffer);
}

void CCore::SetScreenCanTimeout(bool /*canTimeout*/) {}

int CCore::GetSupportedAdProviders()
{
    return 0;
}

bool CCore::OpenAppProduct(const std::string& /*productId*/, const std::string& /*campaign*/)
{
    return false;
}

bool CCore::SharingIsSupported()
{
    return false;
}

void CCore::Share(const std::string& /*text*/, const std::string& /*url*/) {}

void CCore::TriggerRatingPopup() {}

void CCore::RequestStoragePermissions() {}

void CCore::SetPlatformSystem(IPlatformSystem* system)
{
    g_platformSystem.store(system);
}

void CCore::ResetForTests()
{
    {
        std::lock_guard<std::mutex> lock(g_mapMutex);
        for (std::atomic<std::thread::id>& slot : g_globalThreadLookup)
            slot.store(std::thread::id());
    }
    {
        std::lock_guard<std::mutex> lock(g_nameMutex);
        g_threadNames.clear();
    }
    {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        g_vendorId.clear();
        g_localAccountSecret.clear();
        g_bootTime = 0;
    }
    {
        std::lock_guard<std::mutex> lock(g_alertMutex);
        g_pendingAlerts.clear();
    }
    SetPlatformSystem(nullptr);
}
