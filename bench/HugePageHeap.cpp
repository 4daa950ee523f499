#include "Framework/NewFramework/Platform/HugePageHeap.h"

namespace
{
// Before the benchmarks allocate, as the game does first thing: they measure the heap it plays on.
const bool kHeapOnLargePages = CHugePageHeap::Reserve(size_t{256} << 20);
} // namespace
