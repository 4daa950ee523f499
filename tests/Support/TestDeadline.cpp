#include "tests/Support/TestDeadline.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <gtest/gtest.h>

namespace TestDeadline
{
namespace
{
// Written before the alarm is set, read only by the handler: the handler may call nothing that
// allocates or formats.
char g_message[1024];
size_t g_length = 0;
// Lock-free slots the handler can read; 0 is a free slot.
constexpr size_t kMaxChildren = 32;
std::atomic<pid_t> g_children[kMaxChildren];

void OnDeadline(int)
{
    ssize_t written = ::write(STDERR_FILENO, g_message, g_length);
    (void)written;
    for (std::atomic<pid_t>& child : g_children)
        if (const pid_t pid = child.load(); pid > 0)
            ::kill(pid, SIGKILL);
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}
} // namespace

unsigned SecondsFromEnvironment()
{
    const char* text = std::getenv("KESH5_TEST_DEADLINE");
    if (!text || !*text)
        return 120;
    char* end = nullptr;
    const unsigned long seconds = std::strtoul(text, &end, 10);
    if (*end != '\0' || seconds > 86400)
    {
        std::fprintf(stderr, "KESH5_TEST_DEADLINE=%s is no number of seconds; using 120\n", text);
        return 120;
    }
    return static_cast<unsigned>(seconds);
}

void Arm(const std::string& testName, unsigned seconds)
{
    if (seconds == 0)
        return;
    const int length = std::snprintf(g_message, sizeof g_message,
                                     "\n*** %s ran past its deadline of %u s (KESH5_TEST_DEADLINE): aborting\n",
                                     testName.c_str(), seconds);
    g_length = length < 0 ? 0 : std::min(static_cast<size_t>(length), sizeof g_message - 1);
    struct sigaction action = {};
    action.sa_handler = OnDeadline;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    alarm(seconds);
}

void Disarm()
{
    alarm(0);
}

void StretchForTheRunningTest(unsigned times)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const unsigned seconds = SecondsFromEnvironment();
    if (test == nullptr || seconds == 0)
        return;
    // A test stretched twice (its own length, then a fixture's step) keeps the longer of the two.
    const unsigned left = alarm(0);
    Arm(std::string(test->test_suite_name()) + "." + test->name(), std::max(left, seconds * std::max(times, 1u)));
}

void KillOnDeadline(pid_t child)
{
    if (child <= 0)
        return;
    for (std::atomic<pid_t>& slot : g_children)
    {
        pid_t free = 0;
        if (slot.compare_exchange_strong(free, child))
            return;
    }
    std::fprintf(stderr, "more than %zu programs started at once: %d is not killed on a deadline\n", kMaxChildren,
                 static_cast<int>(child));
}

void ForgetChild(pid_t child)
{
    if (child <= 0)
        return;
    for (std::atomic<pid_t>& slot : g_children)
    {
        pid_t known = child;
        slot.compare_exchange_strong(known, 0);
    }
}
} // namespace TestDeadline
