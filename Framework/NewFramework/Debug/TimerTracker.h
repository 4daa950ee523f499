#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Utilities/Timers/Timer.h"

class ITimerTrackerListener;
struct SGameTime;

// One named timer: the time summed since the last reset, and its named child timers. Held by
// value, so a snapshot copied into the history keeps its own numbers.
struct STimer
{
    double dTotal = 0.0;
    std::map<std::string, STimer> children;
};

struct STimerSnapshot
{
    std::map<std::string, STimer> timers;
    float fInterval = 0.1f; // seconds between reports
};

// Sums named timings and named child timings and reports them to its listeners ten times a
// second. Main thread only; nothing is locked.
class CTimerTracker : public ITimer
{
public:
    // The reports kept; older ones are dropped.
    static constexpr size_t kHistoryLimit = 100;

    CTimerTracker() = default;
    ~CTimerTracker() override = default;
    CTimerTracker(const CTimerTracker&) = delete;
    CTimerTracker& operator=(const CTimerTracker&) = delete;

    // Adds the elapsed time to the named timer, made on first use.
    void NotifyTimer(const std::string& name, const sTimerStruct* timing) override;
    // Adds the elapsed time to the child of an existing timer; nothing for an unknown parent.
    void NotifyChildTimer(const std::string& parent, const std::string& child, const sTimerStruct* timing) override;

    // Appends a listener (not owned).
    void AddListener(ITimerTrackerListener* listener) { m_listeners.push_back(listener); }
    // Forgets every entry of the listener, so a listener may be deleted after removing it.
    void RemoveListener(ITimerTrackerListener* listener);

    // The report when its time has come, then every total back to 0: a report shows what was
    // recorded since the previous call.
    void Process(const SGameTime& time);

    const STimerSnapshot& GetSnapshot() const { return m_snapshot; }
    const std::vector<STimerSnapshot>& GetHistory() const { return m_history; }

private:
    std::vector<STimerSnapshot> m_history; // oldest first, at most kHistoryLimit
    std::vector<ITimerTrackerListener*> m_listeners;
    STimerSnapshot m_snapshot;
    float m_fCountdown = 0.1f; // seconds to the next report
};
