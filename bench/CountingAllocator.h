#pragma once

#include <cstdint>

// Every heap allocation of the benchmark process goes through a counting replacement of the
// global allocation functions, so a measured section can be checked for allocating.
uint64_t CountedAllocations();

// Where the allocations come from: while recording, each counted allocation's call stack is
// tallied (in fixed tables, so recording itself allocates nothing); PrintAllocationSites writes
// the most frequent stacks, symbolised, to the standard error, and forgets them. For finding what
// a step allocates.
void StartRecordingAllocationSites();
void StopRecordingAllocationSites();
void PrintAllocationSites(int most);
