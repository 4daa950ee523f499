#pragma once

#include <cstddef>

// Asks for the cache lines of a block about to be written, at most the first kLines of them: a
// free block waiting for the next object of its size was dropped long enough ago to have left the
// cache, and an object built into it writes every line at once. Always inline: a call of it has no
// effect the compiler sees, and an outlined one is dropped.
[[gnu::always_inline]] inline void PrefetchForWrite(const void* block, std::size_t bytes)
{
    constexpr std::size_t kLine = 64;
    constexpr std::size_t kLines = 32;
    if (block == nullptr)
        return;
    const char* first = static_cast<const char*>(block);
    // A block need not start a line: its last byte's line is asked for too.
    const std::size_t lines = bytes >= kLines * kLine ? kLines : (bytes + kLine - 1) / kLine + 1;
    // clang-format off
    _Pragma("GCC unroll 8")
    for (std::size_t line = 0; line < lines; ++line)
        __builtin_prefetch(first + line * kLine, 1, 3);
    // clang-format on
}
