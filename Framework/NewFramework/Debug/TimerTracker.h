#pragma once

// Collects named timings and reports them to its listeners.
class CTimerTracker
{
public:
    CTimerTracker() = default;
    CTimerTracker(const CTimerTracker&) = delete;
    CTimerTracker& operator=(const CTimerTracker&) = delete;
};
