#pragma once

#include <string>

// One timing handed in by the code that measured it.
struct sTimerStruct
{
    double dElapsed = 0.0; // seconds
};

// Hears named timings and named timings nested under them.
class ITimer
{
public:
    virtual ~ITimer() = default;
    virtual void NotifyTimer(const std::string& name, const sTimerStruct* timing) = 0;
    virtual void NotifyChildTimer(const std::string& parent, const std::string& child, const sTimerStruct* timing) = 0;
};
