#pragma once

// Keeps the connection statistics of live matches.
class CConnectionInfoTracker
{
public:
    CConnectionInfoTracker() = default;
    virtual ~CConnectionInfoTracker();
    CConnectionInfoTracker(const CConnectionInfoTracker&) = delete;
    CConnectionInfoTracker& operator=(const CConnectionInfoTracker&) = delete;
};
