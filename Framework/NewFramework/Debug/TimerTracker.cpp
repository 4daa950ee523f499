#include "Framework/NewFramework/Debug/TimerTracker.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/TimerTrackerListener.h"

namespace
{
double Elapsed(const sTimerStruct* timing)
{
    return timing ? timing->dElapsed : 0.0;
}
} // namespace

void CTimerTracker::NotifyTimer(const std::string& name, const sTimerStruct* timing)
{
    m_snapshot.timers[name].dTotal += Elapsed(timing);
}

void CTimerTracker::NotifyChildTimer(const std::string& parent, const std::string& child, const sTimerStruct* timing)
{
    const auto found = m_snapshot.timers.find(parent);
    if (found == m_snapshot.timers.end())
        return;
    found->second.children[child].dTotal += Elapsed(timing);
}

void CTimerTracker::RemoveListener(ITimerTrackerListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void CTimerTracker::Process(const SGameTime& time)
{
    // Every tenth of a second, keep a snapshot and tell the listeners.
    m_fCountdown -= time.fDeltaTime;
    if (m_fCountdown < 0.0f)
    {
        m_fCountdown += 0.1f;
        m_history.push_back(m_snapshot);
        if (m_history.size() > kHistoryLimit)
            m_history.erase(m_history.begin());
        for (ITimerTrackerListener* listener : m_listeners)
            listener->Print(m_snapshot);
    }

    // The timers stay; only their totals start again.
    for (auto& [name, timer] : m_snapshot.timers)
    {
        timer.dTotal = 0.0;
        for (auto& [childName, child] : timer.children)
            child.dTotal = 0.0;
    }
}
