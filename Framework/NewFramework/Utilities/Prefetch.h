#pragma once

// Asks the cache for both lines a run of fields of at most 64 bytes may lie on: such a run need
// not start on a line, and asking for its first byte alone would leave the rest to miss. Its first
// and last bytes meet every line it touches. Reads nothing.
inline void PrefetchSpan(const void* begin, const void* end)
{
    __builtin_prefetch(begin);
    __builtin_prefetch(static_cast<const char*>(end) - 1);
}
