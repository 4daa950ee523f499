#pragma once

#include <cstddef>
#include <limits>
#include <new>

#include "Framework/NewFramework/Utilities/PrefetchForWrite.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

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
    static constexpr std::size_t kClassCount = kLargestBlock / kGranule;

    // Inline: a late game makes and drops thousands of quibs, effects and tasks a step, mostly of
    // sizes known where they are called, and a block waiting on the list is then a few instructions
    // away. Everything else (a new chunk, a thread whose lists are not made yet or gone, a large
    // block) takes the call.
    static void* Allocate(std::size_t size)
    {
        if (size <= kLargestBlock && t_Lists.state == eLists_Alive)
        {
            const std::size_t sizeClass = ClassOf(size);
            SFreeBlock* block = t_Lists.heads[sizeClass];
            if (block != nullptr)
            {
#if defined(__SANITIZE_ADDRESS__)
                ASAN_UNPOISON_MEMORY_REGION(block, BlockBytes(sizeClass));
#endif
                SFreeBlock* next = block->next;
                t_Lists.heads[sizeClass] = next;
                // The next block of the class mostly goes to the next object made of this size, a
                // moment later: its lines are fetched while this one is filled.
                PrefetchForWrite(next, BlockBytes(sizeClass));
                return block;
            }
        }
        return AllocateSlow(size);
    }
    // Size: what was given to Allocate for the block.
    static void Free(void* block, std::size_t size) noexcept
    {
        if (block != nullptr && size <= kLargestBlock && t_Lists.state == eLists_Alive)
        {
            const std::size_t sizeClass = ClassOf(size);
            t_Lists.heads[sizeClass] = ::new (block) SFreeBlock{t_Lists.heads[sizeClass]};
#if defined(__SANITIZE_ADDRESS__)
            // A block waiting on a list stays poisoned, so a use after free is still caught.
            ASAN_POISON_MEMORY_REGION(block, BlockBytes(sizeClass));
#endif
            return;
        }
        FreeSlow(block, size);
    }

    // A freed block holds the link to the next one of its class.
    struct SFreeBlock
    {
        SFreeBlock* next;
    };
    // Whether a thread's lists exist: blocks freed after they were dropped (at the end of the
    // thread or the program) go back to their chunks at once.
    enum eListsState : int
    {
        eLists_NotMade,
        eLists_Alive,
        eLists_Gone,
    };
    // One thread's free blocks by size class. Plain data that needs no initialisation at run time,
    // so the inline paths read it without a call, and it stays readable once the lists are gone.
    struct SThreadLists
    {
        SFreeBlock* heads[kClassCount];
        int state;
    };

private:
    // The class of a size, and the size every block of that class has.
    static constexpr std::size_t ClassOf(std::size_t size)
    {
        return size == 0 ? 0 : (size - 1) / kGranule;
    }
    static constexpr std::size_t BlockBytes(std::size_t sizeClass)
    {
        return (sizeClass + 1) * kGranule;
    }

    static void* AllocateSlow(std::size_t size);
    static void FreeSlow(void* block, std::size_t size) noexcept;

    // The calling thread's lists, and what drops them when the thread ends: it is made on the
    // thread's first call that takes the slow way, which every thread's first request does.
    struct SListsKeeper;
    static thread_local constinit SThreadLists t_Lists;
    static thread_local SListsKeeper t_ListsKeeper;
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
