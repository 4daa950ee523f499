#pragma once

#include "Framework/NewFramework/Debug/MemoryTrackerListener.h"

// Writes the memory tracker's reports to standard output.
class CMemoryTrackerTTY : public IMemoryTrackerListener
{
};
