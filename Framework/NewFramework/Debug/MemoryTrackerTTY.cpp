#include "Framework/NewFramework/Debug/MemoryTrackerTTY.h"

#include <cstdio>

#include "Framework/NewFramework/Debug/MemoryTracker.h"

void CMemoryTrackerTTY::Print(const SMemorySnapshot& snapshot)
{
    std::printf("MemoryTracker: RAM (%dMB %dKB %dB) TEX (%dMB %dKB %dB)\n", snapshot.process.iMegabytes,
                snapshot.process.iKilobytes, snapshot.process.iBytes, snapshot.textures.iMegabytes,
                snapshot.textures.iKilobytes, snapshot.textures.iBytes);
    std::fflush(stdout);
}
