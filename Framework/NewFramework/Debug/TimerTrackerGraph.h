#pragma once

struct SGameTime;

// The on-screen graph of the timer tracker's reports.
class CTimerTrackerGraph
{
public:
    CTimerTrackerGraph() = default;
    CTimerTrackerGraph(const CTimerTrackerGraph&) = delete;
    CTimerTrackerGraph& operator=(const CTimerTrackerGraph&) = delete;

    void Draw(const SGameTime& /*time*/) {}
};
