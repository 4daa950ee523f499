#pragma once

#include "Framework/NewFramework/Debug/MemoryTrackerListener.h"

// Writes the memory tracker's reports to standard output, one line each.
class CMemoryTrackerTTY : public IMemoryTrackerListener
{
public:
    void Print(const SMemorySnapshot& snapshot) override;
};
