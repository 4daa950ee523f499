#pragma once

struct SMemorySnapshot;

// Hears the memory tracker's reports.
class IMemoryTrackerListener
{
public:
    virtual ~IMemoryTrackerListener() = default;
    virtual void Print(const SMemorySnapshot& snapshot) = 0;
};
