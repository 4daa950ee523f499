#pragma once

#include <cstddef>

// The main thread's heap on the processor's large pages where the system gives them to a program
// that asks: a late-game step walks some megabytes of quibs and tasks spread over the heap, and
// with small pages most of that walk waits on address translation rather than on the data.
class CHugePageHeap
{
public:
    // Grows the heap's address space by about the given size at once (memory is committed only as
    // it is touched), asks the system to back that span with large pages, and keeps the heap from
    // handing its top back. Call once, at the start of the program, before the game's own
    // allocations. False, and nothing changed but the heap's settings, where the system or the
    // allocator does not allow it (a sanitiser's heap, a heap that cannot grow).
    static bool Reserve(std::size_t bytes);
};
