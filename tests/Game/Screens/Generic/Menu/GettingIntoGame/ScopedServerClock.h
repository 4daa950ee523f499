#pragma once

#include <ctime>

#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "tests/Support/ScopedClock.h"

// A clock the test moves, the server's time known from its start; the system clock comes back after.
class CScopedServerClock
{
public:
    explicit CScopedServerClock(std::time_t start) : m_clock(0.0, start)
    {
        BRManager::GetManager()->StoreServerTime(static_cast<int64_t>(start) * 1000);
    }
    CScopedServerClock(const CScopedServerClock&) = delete;
    CScopedServerClock& operator=(const CScopedServerClock&) = delete;
    void Advance(double seconds) { m_clock.Advance(seconds); }

private:
    CManualClock m_clock;
    CScopedClock scopedClock{m_clock};
};
