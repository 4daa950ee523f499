#pragma once

#include <cstddef>

// Memory for small objects that are made and dropped many times a frame (weapon-task movements,
// status effects): a freed block waits on its thread's list for the next object of its size
// class instead of going back to the heap, so a steady frame allocates nothing. Blocks beyond
// the largest class come from the heap as usual. Each thread keeps its own lists and frees them
// when it ends; addresses never decide anything, so the recycling cannot change a result.
class CRecyclingAllocator
{
public:
    static constexpr std::size_t kGranule = alignof(std::max_align_t);
    static constexpr std::size_t kLargestBlock = 1024;

    static void* Allocate(std::size_t size);
    // Size: what was given to Allocate for the block.
    static void Free(void* block, std::size_t size) noexcept;
};
