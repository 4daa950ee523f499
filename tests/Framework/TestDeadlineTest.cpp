#include "tests/Support/TestDeadline.h"

#include <gtest/gtest.h>

#include <csignal>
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
