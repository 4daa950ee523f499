#include "Framework/NewFramework/Platform/HugePageHeap.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace
{
constexpr std::uintptr_t kLargePage = 2u << 20;
// The blocks that push the heap's top out; small enough to come from the heap, not from a mapping.
constexpr std::size_t kProbeBlock = 64u << 10;
constexpr std::size_t kMaxProbes = 64;
} // namespace

bool CHugePageHeap::Reserve(std::size_t bytes)
{
#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_HUGEPAGE) && !defined(__SANITIZE_ADDRESS__) &&            \
    !defined(__SANITIZE_THREAD__)
    // The top the heap keeps beyond what is used must stay at least the reserve, or the first free
    // hands the span back; blocks up to a few megabytes come from the heap too, on its large pages.
    const int reserve = static_cast<int>(std::min<std::size_t>(bytes, std::numeric_limits<int>::max() / 2));
    if (mallopt(M_TRIM_THRESHOLD, reserve * 2) != 1 || mallopt(M_MMAP_THRESHOLD, 4 << 20) != 1 ||
        mallopt(M_TOP_PAD, reserve) != 1)
        return false;
    char* const before = static_cast<char*>(sbrk(0));
    std::array<void*, kMaxProbes> probes{};
    size_t made = 0;
    while (made < kMaxProbes && static_cast<char*>(sbrk(0)) == before)
        probes[made++] = std::malloc(kProbeBlock);
    for (size_t i = 0; i < made; ++i)
        std::free(probes[i]);
    // Later growth in the usual steps.
    mallopt(M_TOP_PAD, 128 << 10);
    char* const after = static_cast<char*>(sbrk(0));
    if (before == reinterpret_cast<char*>(-1) || after <= before)
        return false;
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(before) + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(after) & ~(kLargePage - 1);
    if (end <= start)
        return false;
    return madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE) == 0;
#else
    (void)bytes;
    return false;
#endif
}
