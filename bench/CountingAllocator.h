#pragma once

#include <cstdint>

// Every heap allocation of the benchmark process goes through a counting replacement of the
// global allocation functions, so a measured section can be checked for allocating.
uint64_t CountedAllocations();
