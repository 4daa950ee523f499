#include "bench/CountingAllocator.h"

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// The replacements live in a file of their own and every pair allocates and frees through the
// same C functions: where the compiler sees a replaced operator new inlined next to a free of
// another family it warns of a mismatch, and it would be right to in any other file.
namespace
{
std::atomic<uint64_t> s_Allocations{0};

// One call stack and how often it allocated.
constexpr int kSiteFrames = 28;
constexpr std::size_t kSiteSlots = 4096;
struct SSite
{
    std::array<void*, kSiteFrames> frames{};
    int depth = 0;
    uint64_t count = 0;
};
SSite s_Sites[kSiteSlots];
std::atomic<bool> s_bRecording{false};
thread_local bool t_bInRecord = false;

void RecordSite()
{
    if (!s_bRecording.load(std::memory_order_relaxed) || t_bInRecord)
        return;
    t_bInRecord = true;
    SSite site;
    site.depth = backtrace(site.frames.data(), kSiteFrames);
    uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < site.depth; ++i)
        hash = (hash ^ reinterpret_cast<uintptr_t>(site.frames[static_cast<std::size_t>(i)])) * 1099511628211ull;
    for (std::size_t probe = 0; probe < kSiteSlots; ++probe)
    {
        SSite& slot = s_Sites[(hash + probe) % kSiteSlots];
        if (slot.count == 0)
        {
            slot = site;
            slot.count = 1;
            break;
        }
        if (slot.depth == site.depth && slot.frames == site.frames)
        {
            ++slot.count;
            break;
        }
    }
    t_bInRecord = false;
}

void* CountedAllocation(std::size_t size)
{
    s_Allocations.fetch_add(1, std::memory_order_relaxed);
    RecordSite();
    return std::malloc(size == 0 ? 1 : size);
}

void* CountedAlignedAllocation(std::size_t size, std::align_val_t alignment)
{
    s_Allocations.fetch_add(1, std::memory_order_relaxed);
    RecordSite();
    const auto align = static_cast<std::size_t>(alignment);
    const std::size_t rounded = (size + align - 1) / align * align;
    return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}

void* AllocateOrThrow(void* memory)
{
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}
} // namespace

uint64_t CountedAllocations()
{
    return s_Allocations.load(std::memory_order_relaxed);
}

void StartRecordingAllocationSites()
{
    // The first backtrace may load its unwinder, which allocates: done here, outside the count.
    void* warm[2];
    backtrace(warm, 2);
    s_bRecording = true;
}

void StopRecordingAllocationSites()
{
    s_bRecording = false;
}

void PrintAllocationSites(int most)
{
    std::array<SSite*, kSiteSlots> order{};
    std::size_t used = 0;
    for (SSite& site : s_Sites)
        if (site.count > 0)
            order[used++] = &site;
    std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(used),
              [](const SSite* a, const SSite* b) { return a->count > b->count; });
    for (std::size_t i = 0; i < used && i < static_cast<std::size_t>(most); ++i)
    {
        std::fprintf(stderr, "--- %llu allocations from:\n", static_cast<unsigned long long>(order[i]->count));
        std::fflush(stderr);
        // Skips the allocator's own two frames (the recorder is inlined), so the first frame shown is
        // the one that asked for the memory.
        const int skip = std::min(order[i]->depth, 2);
        backtrace_symbols_fd(order[i]->frames.data() + skip, order[i]->depth - skip, STDERR_FILENO);
    }
    // Each benchmark prints the sites of its own steps.
    for (SSite& site : s_Sites)
        site = SSite{};
}

void* operator new(std::size_t size)
{
    return AllocateOrThrow(CountedAllocation(size));
}
void* operator new[](std::size_t size)
{
    return AllocateOrThrow(CountedAllocation(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return CountedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return CountedAllocation(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return AllocateOrThrow(CountedAlignedAllocation(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return AllocateOrThrow(CountedAlignedAllocation(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return CountedAlignedAllocation(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return CountedAlignedAllocation(size, alignment);
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
