#pragma once

#include <vector>

class IMemoryTrackerListener;

// Tracks process, texture, sound and music memory and reports it to its listeners.
class CMemoryTracker
{
public:
    CMemoryTracker() = default;
    CMemoryTracker(const CMemoryTracker&) = delete;
    CMemoryTracker& operator=(const CMemoryTracker&) = delete;

    // Appends a listener (not owned).
    void AddListener(IMemoryTrackerListener* listener) { m_listeners.push_back(listener); }

private:
    std::vector<IMemoryTrackerListener*> m_listeners;
};
