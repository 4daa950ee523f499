#include "Framework/NewFramework/Platform/Clock.h"

#include <chrono>
#include <cmath>

double CSystemClock::GetMonotonicSeconds() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::time_t CSystemClock::GetCalendarTime() const
{
    return std::time(nullptr);
}

int64_t CSystemClock::GetCalendarTimeMS() const
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() / 1000;
}

CManualClock::CManualClock(double monotonic, std::time_t calendar) : m_monotonic(monotonic), m_calendar(calendar) {}

void CManualClock::Advance(double seconds)
{
    m_monotonic.store(m_monotonic.load() + seconds);
    // Calendar time counts whole seconds; carry the fraction so many small steps add up.
    m_calendarFraction += seconds;
    double whole = std::floor(m_calendarFraction);
    m_calendarFraction -= whole;
    m_calendar.store(m_calendar.load() + static_cast<std::time_t>(whole));
}

namespace
{
// Never destroyed: when exit() runs the static destructors (the X server went away, say), the
// render, loader and network threads may still be reading the time.
CSystemClock& SystemClock()
{
    static CSystemClock* const clock = new CSystemClock();
    return *clock;
}

// Null stands for the system clock; a pointer is trivially destructible, so it outlives exit().
std::atomic<IClock*> g_clock{nullptr};
} // namespace

IClock& GetClock()
{
    IClock* clock = g_clock.load();
    return clock ? *clock : SystemClock();
}

void SetClock(IClock* clock)
{
    g_clock.store(clock);
}
