#pragma once

// Hears the memory tracker's reports.
class IMemoryTrackerListener
{
public:
    virtual ~IMemoryTrackerListener() = default;
};
