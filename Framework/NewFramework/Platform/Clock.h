#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>

// The one source of time for the whole program. Game logic never reads the system clock
// directly, so tests can replace the clock and step it.
class IClock
{
public:
    virtual ~IClock() = default;
    // Monotonic seconds from an arbitrary origin.
    virtual double GetMonotonicSeconds() const = 0;
    // Wall-clock seconds since the epoch (calendar time, time stamps).
    virtual std::time_t GetCalendarTime() const = 0;
    // Wall-clock milliseconds since the epoch; clocks that count whole seconds give them times 1000.
    virtual int64_t GetCalendarTimeMS() const { return static_cast<int64_t>(GetCalendarTime()) * 1000; }
};

// The real clocks: steady_clock and the system's calendar time.
class CSystemClock : public IClock
{
public:
    double GetMonotonicSeconds() const override;
    std::time_t GetCalendarTime() const override;
    // Read with microsecond resolution, divided down toward zero.
    int64_t GetCalendarTimeMS() const override;
};

// A clock that moves only when told to; safe to read from any thread.
class CManualClock : public IClock
{
public:
    explicit CManualClock(double monotonic = 0.0, std::time_t calendar = 1700000000);

    double GetMonotonicSeconds() const override { return m_monotonic.load(); }
    std::time_t GetCalendarTime() const override { return m_calendar.load(); }

    void SetMonotonicSeconds(double seconds) { m_monotonic.store(seconds); }
    void SetCalendarTime(std::time_t seconds) { m_calendar.store(seconds); }
    // Moves both clocks forward by the given seconds.
    void Advance(double seconds);

private:
    std::atomic<double> m_monotonic;
    std::atomic<std::time_t> m_calendar;
    double m_calendarFraction = 0.0;
};

// The clock everything reads. SetClock(nullptr) goes back to the system clock; the caller
// keeps ownership and must restore it before the clock it set is destroyed.
IClock& GetClock();
void SetClock(IClock* clock);
