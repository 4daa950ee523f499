#pragma once

#include <cstddef>
#include <limits>
#include <new>

// Memory for small objects that are made and dropped many times a frame (weapon-task movements,
// status effects and the sample tables of their curves): a freed block waits on its thread's list for the next object
// of its size class instead of going back to the heap, so a steady frame allocates nothing. Blocks beyond the largest
// class come from the heap as usual. Each thread keeps its own lists and frees them when it ends; addresses never
// decide anything, so the recycling cannot change a result.
class CRecyclingAllocator
{
public:
    static constexpr std::size_t kGranule = alignof(std::max_align_t);
    static constexpr std::size_t kLargestBlock = 4096;

    static void* Allocate(std::size_t size);
    // Size: what was given to Allocate for the block.
    static void Free(void* block, std::size_t size) noexcept;
};

// The same memory for the nodes of a standard container (a map of a few entries per object, made
// and dropped as often as the object). Stateless: any two compare equal.
template <class T> class TRecyclingAllocator
{
public:
    using value_type = T;

    TRecyclingAllocator() noexcept = default;
    template <class U> TRecyclingAllocator(const TRecyclingAllocator<U>&) noexcept {}

    T* allocate(std::size_t count)
    {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(CRecyclingAllocator::Allocate(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept { CRecyclingAllocator::Free(block, count * sizeof(T)); }

    template <class U> bool operator==(const TRecyclingAllocator<U>&) const noexcept { return true; }
};
