#pragma once

#include <algorithm>
#include <chrono>

// The frame time of a client that a test runs frame by frame against real sockets: what the last
// frame took on the wall clock, as the game's frame loop measures it. A fixed step would make game
// time run far ahead of the wall clock in a tight loop, so a state's attempts and time-outs (six
// relay connects six seconds apart, a sixty-second receive deadline) would run out in a few
// milliseconds while the network thread and the relay still work at their own pace.
class CWallFrameClock
{
public:
    // Seconds since the previous call (or since the clock was made), kept between a floor, so a
    // frame always moves, and a ceiling, so one slow frame does not jump every timer at once.
    float NextFrame()
    {
        const auto now = std::chrono::steady_clock::now();
        const float elapsed = std::chrono::duration<float>(now - m_LastFrame).count();
        m_LastFrame = now;
        return std::clamp(elapsed, kShortestFrame, kLongestFrame);
    }

    static constexpr float kShortestFrame = 0.001f;
    static constexpr float kLongestFrame = 0.1f;

private:
    std::chrono::steady_clock::time_point m_LastFrame = std::chrono::steady_clock::now();
};
