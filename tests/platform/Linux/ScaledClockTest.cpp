// The window tests' clock: the system's, run faster while a game plays its own start, and never
// stepping back when its pace changes.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/Support/ScaledClock.h"

namespace
{
double RealSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The clock's seconds over a real pause, with the real seconds that surely lay between its two
// readings (inside) and those that surely held them (outside).
struct SInterval
{
    double clock = 0.0;
    double inside = 0.0;
    double outside = 0.0;
};
SInterval Measure(const CScaledClock& clock)
{
    const double before = RealSeconds();
    const double first = clock.GetMonotonicSeconds();
    const double start = RealSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double end = RealSeconds();
    const double second = clock.GetMonotonicSeconds();
    const double after = RealSeconds();
    return {second - first, end - start, after - before};
}
} // namespace

TEST(ScaledClock, RunsAtItsRateAndNeverStepsBackWhenTheRateChanges)
{
    CScaledClock clock;
    CSystemClock system;
    EXPECT_DOUBLE_EQ(clock.GetRate(), 1.0);
    // Made at the system's time, so that putting it in place moves no one's time.
    EXPECT_NEAR(clock.GetMonotonicSeconds(), system.GetMonotonicSeconds(), 0.5);

    struct SCase
    {
        double rate;
    };
    for (const SCase& c : {SCase{4.0}, SCase{1.0}, SCase{2.5}, SCase{1.0}})
    {
        const double beforeChange = clock.GetMonotonicSeconds();
        clock.SetRate(c.rate);
        EXPECT_GE(clock.GetMonotonicSeconds(), beforeChange) << "stepped back at a change to " << c.rate;
        const SInterval interval = Measure(clock);
        EXPECT_GE(interval.clock, c.rate * interval.inside) << c.rate;
        EXPECT_LE(interval.clock, c.rate * interval.outside + 1e-9) << c.rate;
    }
}

TEST(ScaledClock, KeepsTheSystemsCalendar)
{
    CScaledClock clock;
    clock.SetRate(4.0);
    CSystemClock system;
    const int64_t before = system.GetCalendarTimeMS();
    const int64_t read = clock.GetCalendarTimeMS();
    const int64_t after = system.GetCalendarTimeMS();
    EXPECT_GE(read, before);
    EXPECT_LE(read, after);
    EXPECT_LE(clock.GetCalendarTime(), system.GetCalendarTime());
    EXPECT_GE(clock.GetCalendarTime() + 1, system.GetCalendarTime());
}
