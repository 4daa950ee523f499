#pragma once

#include <cstdint>

// Asks the cache for every line holding a byte of [begin, end): a run of fields need not start on
// a line, so its first and last bytes may lie on different lines, and asking for the first byte
// alone would leave the rest to miss. Reads nothing.
inline void PrefetchSpan(const void* begin, const void* end)
{
    constexpr uintptr_t kLine = 64;
    const uintptr_t last = reinterpret_cast<uintptr_t>(end);
    for (uintptr_t line = reinterpret_cast<uintptr_t>(begin) & ~(kLine - 1); line < last; line += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}
