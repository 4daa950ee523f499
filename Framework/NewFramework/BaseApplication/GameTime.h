#pragma once

#include <cstdint>
#include <ctime>

// The frame time, passed by constant reference to every tick, process and input step.
struct SGameTime
{
    // All zero except the wall clock, which takes the current calendar time.
    SGameTime();

    float fDeltaTime = 0.0f; // seconds since the previous frame start
    double dTotalTime = 0.0; // sum of every frame delta since the application was created
    // Kept at zero by the application; the parts that copy the record carry them along.
    bool bReserved = false;
    std::time_t tWallClock = 0; // calendar seconds at the last frame start
    uint64_t uReserved1 = 0;
    uint64_t uReserved2 = 0;
};
