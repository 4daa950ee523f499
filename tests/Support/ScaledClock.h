#pragma once

#include <ctime>
#include <mutex>

#include "Framework/NewFramework/Platform/Clock.h"

// The system's clock with its monotonic seconds run at a settable multiple, continuous across a
// change of rate (it never steps back); the calendar stays the system's.
class CScaledClock : public IClock
{
public:
    double GetMonotonicSeconds() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_base + (m_system.GetMonotonicSeconds() - m_systemBase) * m_rate;
    }
    std::time_t GetCalendarTime() const override { return m_system.GetCalendarTime(); }
    int64_t GetCalendarTimeMS() const override { return m_system.GetCalendarTimeMS(); }

    void SetRate(double rate)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const double now = m_system.GetMonotonicSeconds();
        m_base += (now - m_systemBase) * m_rate;
        m_systemBase = now;
        m_rate = rate;
    }
    double GetRate() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_rate;
    }

private:
    CSystemClock m_system;
    mutable std::mutex m_mutex;
    double m_systemBase = m_system.GetMonotonicSeconds();
    double m_base = m_systemBase;
    double m_rate = 1.0;
};
