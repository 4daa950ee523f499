#pragma once

struct STimerSnapshot;

// Hears the timer tracker's reports.
class ITimerTrackerListener
{
public:
    virtual ~ITimerTrackerListener() = default;
    virtual void Print(STimerSnapshot& snapshot) = 0;
};
