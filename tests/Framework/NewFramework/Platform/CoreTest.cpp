// test-labels: threads
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <pthread.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/PlatformSystem.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/ScopedClock.h"

namespace
{
// Records what CCore asks of the desktop.
class CFakePlatformSystem : public IPlatformSystem
{
public:
    void SetClipboardText(const std::string& text) override { clipboard = text; }
    bool HasClipboardText() override { return !clipboard.empty(); }
    std::string GetClipboardText() override { return clipboard; }
    void OpenURL(const std::string& url) override { opened.push_back(url); }
    void ShowMessageBox(const std::string& title, const std::string& message, const std::string& button) override
    {
        alerts.push_back(title + "|" + message + "|" + button);
        alertThreads.push_back(std::this_thread::get_id());
    }
    SPreferredLocale GetPreferredLocale() override { return locale; }

    std::string clipboard;
    std::vector<std::string> opened;
    std::vector<std::string> alerts;
    std::vector<std::thread::id> alertThreads;
    SPreferredLocale locale;
};

class CoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        capture.emplace();
        CCore::ResetForTests();
    }
    void TearDown() override
    {
        CCore::ResetForTests();
        // The capture leaves the log before the log goes.
        capture.reset();
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
    }

    bool Logged(const std::string& text) const { return capture->HasLineContaining(text); }

    std::optional<CCaptureLog> capture;
};

} // namespace

TEST_F(CoreTest, InvalidThreadIdIsAssertedAndRecordsNothing)
{
    std::thread(
        []
        {
            CCore::SetThreadID(THREAD_ID_COUNT);
            EXPECT_EQ(CCore::GetCurrentThreadID(), THREAD_ID_NONE);
            CCore::SetThreadID(THREAD_ID_TEX_LOADER);
            CCore::SetThreadID(static_cast<THREAD_ID>(6));
            CCore::SetThreadID(static_cast<THREAD_ID>(-3));
            EXPECT_EQ(CCore::GetCurrentThreadID(), THREAD_ID_TEX_LOADER);
        })
        .join();
    EXPECT_TRUE(Logged("Trying to set invalid thread ID"));
}

TEST_F(CoreTest, ThreadSlotsAnswerForTheCallingThreadOnly)
{
    CCore::SetThreadID(THREAD_ID_HTTP_REQUEST_CONSUMER);
    EXPECT_EQ(CCore::GetCurrentThreadID(), THREAD_ID_HTTP_REQUEST_CONSUMER);
    EXPECT_TRUE(CCore::IsCurrentThread(THREAD_ID_HTTP_REQUEST_CONSUMER));
    std::thread([] { EXPECT_EQ(CCore::GetCurrentThreadID(), THREAD_ID_NONE); }).join();

    CCore::UnsetThreadID();
    EXPECT_EQ(CCore::GetCurrentThreadID(), THREAD_ID_NONE);
}

TEST_F(CoreTest, LaterThreadTakesOverASharedSlot)
{
    std::mutex mutex;
    std::condition_variable changed;
    int step = 0;
    bool earlierStillCurrent = true;
    bool laterCurrent = false;

    auto waitFor = [&](int wanted)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return step >= wanted; });
    };
    auto advance = [&]
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++step;
        changed.notify_all();
    };

    std::thread earlier(
        [&]
        {
            CCore::SetThreadID(THREAD_ID_NET_CONNECTION);
            advance();  // 1
            waitFor(2); // the later thread has taken the slot
            earlierStillCurrent = CCore::IsCurrentThread(THREAD_ID_NET_CONNECTION);
        });
    std::thread later(
        [&]
        {
            waitFor(1);
            CCore::SetThreadID(THREAD_ID_NET_CONNECTION);
            laterCurrent = CCore::IsCurrentThread(THREAD_ID_NET_CONNECTION);
            advance(); // 2
        });
    earlier.join();
    later.join();

    EXPECT_FALSE(earlierStillCurrent);
    EXPECT_TRUE(laterCurrent);
}

TEST_F(CoreTest, NamingTheMainThreadMakesItTheAnalyticsOwner)
{
    bool ownerOnWorker = false;
    std::thread(
        [&]
        {
            CCore::SetThreadName("MainThread");
            CCore::SetThreadID(THREAD_ID_MAIN);
            ownerOnWorker = REZodedudad::Instance()->IsOwnerThread();
        })
        .join();
    EXPECT_TRUE(ownerOnWorker);
    EXPECT_FALSE(REZodedudad::Instance()->IsOwnerThread());
}

TEST_F(CoreTest, LongThreadNameIsCutForTheSystemAndKeptWholeInOurTable)
{
    std::string ours;
    char system[64] = {};
    std::thread(
        [&]
        {
            CCore::SetThreadName("HTTP Request Consumer");
            ours = CCore::GetThreadName();
            pthread_getname_np(pthread_self(), system, sizeof(system));
        })
        .join();

    EXPECT_EQ(ours, "HTTP Request Consumer");
    EXPECT_STREQ(system, "HTTP Request Co");
    EXPECT_EQ(CCore::GetThreadName(), "");
}

TEST_F(CoreTest, CurrentTimeIsTheEngineClock)
{
    CManualClock clock(12.5);
    const CScopedClock scopedClock(clock);
    EXPECT_DOUBLE_EQ(CCore::getCurrentTime(), 12.5);
    clock.Advance(0.25);
    EXPECT_DOUBLE_EQ(CCore::getCurrentTime(), 12.75);
}

TEST_F(CoreTest, BootTimeIsNowLessUptimeAndIsKept)
{
    CManualClock clock(0.0, 0);
    const CScopedClock scopedClock(clock);
    // The calendar says 1970: not after the uptime, so no answer and nothing kept.
    EXPECT_EQ(CCore::GetDeviceBootTime(), 0u);

    const std::time_t now = 1700000000;
    clock.SetCalendarTime(now);
    timespec uptime{};
    ASSERT_EQ(clock_gettime(CLOCK_BOOTTIME, &uptime), 0);
    const double expected = now * 1000.0 - (uptime.tv_sec * 1000.0 + uptime.tv_nsec / 1e6);
    const uint64_t boot = CCore::GetDeviceBootTime();
    EXPECT_NEAR(static_cast<double>(boot), expected, 5000.0);

    clock.SetCalendarTime(now + 3600);
    EXPECT_EQ(CCore::GetDeviceBootTime(), boot);
}

TEST_F(CoreTest, MemoryUsageInMegabytesIsTheByteCountScaled)
{
    const float bytes = CCore::GetMemoryUsage(false);
    const float megabytes = CCore::GetMemoryUsage(true);
    ASSERT_GT(bytes, 0.0f);
    // Both readings are taken a moment apart; allow the process to grow a little between them.
    EXPECT_NEAR(megabytes, bytes / 1048576.0f, 4.0f);
}

TEST_F(CoreTest, ProxyHostAndPortComeFromTheEnvironment)
{
    struct SCase
    {
        const char* https;
        const char* http;
        const char* host;
        int port;
    };
    const SCase cases[] = {
        {nullptr, nullptr, "", -1},
        {nullptr, "http://proxy.example:3128", "proxy.example", 3128},
        {"https://user:secret@secure.example:8443/", "http://plain.example:80", "secure.example", 8443},
        {"", "plain.example", "plain.example", -1},
        {"[::1]:3129", nullptr, "::1", 3129},
        {"http://proxy.example:99999", nullptr, "proxy.example", -1},
        {"http://proxy.example:12ab", nullptr, "proxy.example", -1},
        {"http://:8080", nullptr, "", -1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.https ? c.https : "(none)") + " / " + (c.http ? c.http : "(none)"));
        CScopedEnv https("https_proxy", c.https);
        CScopedEnv http("http_proxy", c.http);
        EXPECT_EQ(CCore::GetHTTPProxyName(), c.host);
        EXPECT_EQ(CCore::GetHTTPProxyPort(), c.port);
    }
}

TEST_F(CoreTest, VendorIdIsAVersionFourUuidKeptInTheDataFolder)
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(dataHome, nullptr);
    const std::filesystem::path file = std::filesystem::path(dataHome) / "kesh5" / "vendor.id";
    std::filesystem::remove(file);

    const std::string id = CCore::GetVendorId();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << id;
    EXPECT_EQ(CCore::GetDeviceId(), id);

    // The same for the whole run, even when the stored file goes away.
    std::filesystem::remove(file);
    EXPECT_EQ(CCore::GetVendorId(), id);

    // A later run reads what this one stored.
    std::ofstream(file) << id << "\n";
    CCore::ResetForTests();
    EXPECT_EQ(CCore::GetVendorId(), id);
}

TEST_F(CoreTest, UnreadableStoredVendorIdIsReplaced)
{
    const std::filesystem::path folder = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "kesh5";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "vendor.id") << "not an id\n";

    const std::string id = CCore::GetVendorId();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_NE(id, "not an id");
    std::ifstream in(folder / "vendor.id");
    std::string stored;
    std::getline(in, stored);
    EXPECT_EQ(stored, id);
}

// What identifies and proves the local account is the machine user's alone: the data folder
// 0700, the vendor id and the account's secret 0600, and the secret kept across runs.
TEST_F(CoreTest, VendorIdAndLocalAccountSecretAreOwnerOnly)
{
    const std::filesystem::path folder = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "kesh5";
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0755);
    std::filesystem::remove(folder / "vendor.id");
    std::filesystem::remove(folder / "local_account.key");

    CCore::GetVendorId();
    const std::string secret = CCore::GetLocalAccountSecret();
    EXPECT_TRUE(std::regex_match(secret, std::regex("[0-9a-f]{64}")));
    const auto mode = [](const std::filesystem::path& path)
    {
        struct stat status = {};
        return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0777u;
    };
    EXPECT_EQ(mode(folder), 0700u);
    EXPECT_EQ(mode(folder / "vendor.id"), 0600u);
    EXPECT_EQ(mode(folder / "local_account.key"), 0600u);

    CCore::ResetForTests();
    EXPECT_EQ(CCore::GetLocalAccountSecret(), secret) << "a later run proves the same account";

    // A key an older build left open to others is narrowed; the account stays bound to it.
    ::chmod((folder / "local_account.key").c_str(), 0644);
    ::chmod((folder / "vendor.id").c_str(), 0644);
    CCore::ResetForTests();
    EXPECT_EQ(CCore::GetLocalAccountSecret(), secret);
    CCore::GetVendorId();
    EXPECT_EQ(mode(folder / "local_account.key"), 0600u);
    EXPECT_EQ(mode(folder / "vendor.id"), 0600u);
}

TEST_F(CoreTest, ClipboardLinksAndLocaleGoThroughThePlatformSystem)
{
    CFakePlatformSystem desktop;
    desktop.locale = {"pt", "BR"};
    CCore::SetPlatformSystem(&desktop);

    EXPECT_TRUE(CCore::IsClipboardSupported());
    EXPECT_FALSE(CCore::HasClipboardTextEntry());
    CCore::CopyToClipboard("copied");
    EXPECT_TRUE(CCore::HasClipboardTextEntry());
    EXPECT_EQ(CCore::PasteFromClipboard(), "copied");
    EXPECT_EQ(CCore::GetLanguageCode(), "pt");
    EXPECT_EQ(CCore::GetCountryCode(), "BR");

    EXPECT_TRUE(CCore::OpenURL("https://example.com/a?b=c"));
    EXPECT_EQ(desktop.opened, (std::vector<std::string>{"https://example.com/a?b=c"}));
}

TEST_F(CoreTest, WithoutADesktopTheClipboardIsEmpty)
{
    CCore::CopyToClipboard("lost");
    EXPECT_FALSE(CCore::HasClipboardTextEntry());
    EXPECT_EQ(CCore::PasteFromClipboard(), "");
}

TEST_F(CoreTest, MalformedLinksOpenNothingButStillAnswerTrue)
{
    CFakePlatformSystem desktop;
    CCore::SetPlatformSystem(&desktop);
    for (const char* url :
         {"", "no scheme here", "https://a b", ":missing", "1http://x", "https:", "https://caf\xc3\xa9"})
    {
        SCOPED_TRACE(url);
        EXPECT_TRUE(CCore::OpenURL(url));
    }
    EXPECT_TRUE(desktop.opened.empty());
}

TEST_F(CoreTest, EmailDropsAmpersandsAndQuestionMarksFromTheBodyOnly)
{
    CFakePlatformSystem desktop;
    CCore::SetPlatformSystem(&desktop);

    CCore::SendEmail("help@example.com", "a&b?c", "a&b?c");
    CCore::SendEmail("help@example.com", "Hi there", "Line one\nline two 100%");

    ASSERT_EQ(desktop.opened.size(), 2u);
    EXPECT_EQ(desktop.opened[0], "mailto:help@example.com?subject=a&b?c&body=abc");
    // Blanks, line breaks and '%' are escaped so an ordinary sentence still makes a link.
    EXPECT_EQ(desktop.opened[1], "mailto:help@example.com?subject=Hi%20there&body=Line%20one%0Aline%20two%20100%25");
}

TEST_F(CoreTest, MessageBoxesFromAnyThreadWaitForTheMainThread)
{
    CFakePlatformSystem desktop;
    CCore::SetPlatformSystem(&desktop);

    std::thread([] { CCore::ShowMessageBox("Something failed", "Oops"); }).join();
    CCore::ShowMessageBox("Second", "Title");
    EXPECT_TRUE(desktop.alerts.empty());

    CCore::RunMainThreadTasks();
    EXPECT_EQ(desktop.alerts, (std::vector<std::string>{"Oops|Something failed|Dismiss", "Title|Second|Dismiss"}));
    EXPECT_EQ(desktop.alertThreads[0], std::this_thread::get_id());

    CCore::RunMainThreadTasks();
    EXPECT_EQ(desktop.alerts.size(), 2u);
}

TEST_F(CoreTest, LocaleNamesFromTheEnvironment)
{
    struct SCase
    {
        const char* name;
        const char* language;
        const char* country;
    };
    const SCase cases[] = {
        {"en_GB.UTF-8", "en", "GB"}, {"pt_BR@euro", "pt", "BR"}, {"de", "de", ""}, {"C", "", ""},
        {"C.UTF-8", "", ""},         {"POSIX", "", ""},          {"", "", ""},     {nullptr, "", ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        SPreferredLocale locale = SPreferredLocale::FromPosixName(c.name);
        EXPECT_EQ(locale.language, c.language);
        EXPECT_EQ(locale.country, c.country);
    }

    CScopedEnv lang("LANG", "fr_CA.UTF-8");
    EXPECT_EQ(CCore::GetLanguageCode(), "fr");
    EXPECT_EQ(CCore::GetCountryCode(), "CA");
}

TEST_F(CoreTest, SystemFactsHaveTheirShape)
{
    EXPECT_TRUE(std::regex_match(CCore::GetSystemVersion(), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")));
    const std::string device = CCore::GetDeviceName();
    EXPECT_FALSE(device.empty());
    EXPECT_EQ(device.find('\n'), std::string::npos);
    EXPECT_EQ(CCore::ThreadSafeStrError(ENOENT), "No such file or directory");
}

TEST_F(CoreTest, DesktopAnswersFixedValuesForMobileOperations)
{
    EXPECT_EQ(CCore::GetManufacturer(), "Apple");
    EXPECT_EQ(CCore::GetSystemName(), "macOS");
    EXPECT_EQ(CCore::GetDeviceDisplayName(), "Not Implemented");
    EXPECT_EQ(CCore::GetExecutablePath(), "Not Implemented");
    EXPECT_EQ(CCore::GetAdId(), "");
    EXPECT_EQ(CCore::GetSupportedAdProviders(), 0);
    EXPECT_FALSE(CCore::OpenAppProduct("id", "campaign"));
    EXPECT_FALSE(CCore::SharingIsSupported());
}
