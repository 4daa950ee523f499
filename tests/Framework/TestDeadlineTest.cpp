#include "tests/Support/TestDeadline.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>

#include "tests/Support/ScopedEnv.h"

TEST(TestDeadline, SecondsComeFromTheEnvironmentWithAFallback)
{
    struct SCase
    {
        const char* value;
        unsigned expected;
    };
    const SCase cases[] = {
        {nullptr, 120}, {"", 120}, {"30", 30}, {"0", 0}, {"abc", 120}, {"12x", 120}, {"-5", 120}, {"999999999", 120},
    };
    for (const SCase& c : cases)
    {
        CScopedEnv deadline("KESH5_TEST_DEADLINE", c.value);
        EXPECT_EQ(TestDeadline::SecondsFromEnvironment(), c.expected) << (c.value ? c.value : "(unset)");
    }
}

TEST(TestDeadline, ArmSetsTheAlarmAndDisarmClearsIt)
{
    TestDeadline::Arm("Suite.Name", 50);
    const unsigned left = alarm(0);
    EXPECT_GT(left, 0u);
    EXPECT_LE(left, 50u);

    TestDeadline::Arm("Suite.Name", 50);
    TestDeadline::Disarm();
    EXPECT_EQ(alarm(0), 0u);
}

TEST(TestDeadline, AStretchedTestGetsThatManyOrdinaryDeadlinesFromNowAndNoneWhenTheyAreOff)
{
    {
        // Longer than the runner's own deadline of this test, which an unstretched alarm would show.
        CScopedEnv deadline("KESH5_TEST_DEADLINE", "100");
        TestDeadline::StretchForTheRunningTest(3);
        const unsigned left = alarm(0);
        EXPECT_GT(left, 250u);
        EXPECT_LE(left, 300u);
    }
    {
        // A second, shorter stretch (a fixture's step inside a test stretched already) keeps the
        // longer deadline left.
        CScopedEnv deadline("KESH5_TEST_DEADLINE", "100");
        TestDeadline::StretchForTheRunningTest(5);
        TestDeadline::StretchForTheRunningTest(2);
        const unsigned left = alarm(0);
        EXPECT_GT(left, 450u);
        EXPECT_LE(left, 500u);
    }
    {
        CScopedEnv off("KESH5_TEST_DEADLINE", "0");
        TestDeadline::StretchForTheRunningTest(3);
        EXPECT_EQ(alarm(0), 0u);
    }
    // The runner's own deadline for the rest of this test.
    TestDeadline::Arm("TestDeadline.AStretchedTest", TestDeadline::SecondsFromEnvironment());
}

TEST(TestDeadlineDeathTest, PassingTheDeadlineNamesTheTestAndAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The alarm is raised at once rather than waited for: the handler is what is under test.
    EXPECT_DEATH(
        {
            TestDeadline::Arm("SomeSuite.HangsForever", 90);
            raise(SIGALRM);
        },
        "SomeSuite\\.HangsForever ran past its deadline of 90 s");
}

namespace
{
// Whether the program is gone or only waits to be reaped.
bool DeadlineChildIsDead(pid_t pid)
{
    if (kill(pid, 0) != 0)
        return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}
} // namespace

TEST(TestDeadlineDeathTest, ProgramsTheTestStartedDieWithItButForgottenOnesDoNot)
{
    // Forked without a new start of the program, so the pipe below is the one the child writes to.
    GTEST_FLAG_SET(death_test_style, "fast");
    // Two programs of the dying test: one watched, one forgotten (as once reaped). Their numbers
    // come back through a pipe so this side can look after the abort.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const auto startTwoAndHang = [&ends]()
    {
        pid_t started[2] = {-1, -1};
        for (pid_t& child : started)
        {
            child = fork();
            if (child == 0)
            {
                // Off the death test's output and status pipes, which are read until every holder
                // has closed them.
                const int devNull = open("/dev/null", O_WRONLY);
                dup2(devNull, STDOUT_FILENO);
                dup2(devNull, STDERR_FILENO);
                for (int fd = 3; fd < 1024; ++fd)
                    close(fd);
                execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
                _exit(127);
            }
        }
        TestDeadline::KillOnDeadline(started[0]);
        TestDeadline::KillOnDeadline(started[1]);
        TestDeadline::ForgetChild(started[1]);
        if (write(ends[1], started, sizeof started) != sizeof started)
            _exit(3);
        TestDeadline::Arm("SomeSuite.StartedPrograms", 90);
        raise(SIGALRM);
    };
    EXPECT_DEATH(startTwoAndHang(), "SomeSuite\\.StartedPrograms ran past its deadline");
    close(ends[1]);
    pid_t children[2] = {-1, -1};
    ASSERT_EQ(read(ends[0], children, sizeof children), static_cast<ssize_t>(sizeof children));
    close(ends[0]);
    // The kill is sent before the abort, but may take a moment to land.
    for (int i = 0; i < 100 && !DeadlineChildIsDead(children[0]); ++i)
        usleep(20000);
    EXPECT_TRUE(DeadlineChildIsDead(children[0]));
    EXPECT_FALSE(DeadlineChildIsDead(children[1]));
    kill(children[1], SIGKILL);
}
