#pragma once

// Asks the cache for every line holding a byte of [begin, end), a run of at most 128 bytes: a run
// of fields need not start on a line, so its first and last bytes may lie on different lines, and
// asking for the first byte alone would leave the rest to miss. Its first byte, the byte a line on
// and its last byte lie at most a line apart, so they meet every line between. Reads nothing.
inline void PrefetchSpan(const void* begin, const void* end)
{
    constexpr long kLine = 64;
    const char* first = static_cast<const char*>(begin);
    const char* last = static_cast<const char*>(end) - 1;
    __builtin_prefetch(first);
    __builtin_prefetch(last - first > kLine ? first + kLine : last);
    __builtin_prefetch(last);
}
