#include "Framework/NewFramework/Utilities/RecyclingAllocator.h"

#include <array>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A block waiting on a list stays poisoned, so a use after free is still caught.
#define RECYCLING_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define RECYCLING_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define RECYCLING_POISON(block, size) ((void)(block), (void)(size))
#define RECYCLING_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace
{
constexpr std::size_t kClassCount = CRecyclingAllocator::kLargestBlock / CRecyclingAllocator::kGranule;

// A freed block holds the link to the next one of its class.
struct SFreeBlock
{
    SFreeBlock* next;
};

// Whether this thread's lists exist: objects freed after they were destroyed (at the end of the
// thread or the program) go straight back to the heap. Plain data,
// so it stays readable while the lists themselves are gone.
enum eListsState : int
{
    eLists_NotMade,
    eLists_Alive,
    eLists_Gone,
};
thread_local int t_ListsState = eLists_NotMade;

// One thread's free blocks by size class; they go back to the heap when the thread ends.
struct SFreeLists
{
    std::array<SFreeBlock*, kClassCount> heads{};

    SFreeLists() { t_ListsState = eLists_Alive; }
    SFreeLists(const SFreeLists&) = delete;
    SFreeLists& operator=(const SFreeLists&) = delete;
    ~SFreeLists()
    {
        t_ListsState = eLists_Gone;
        for (std::size_t sizeClass = 0; sizeClass < kClassCount; ++sizeClass)
        {
            SFreeBlock*& head = heads[sizeClass];
            while (head != nullptr)
            {
                SFreeBlock* block = head;
                RECYCLING_UNPOISON(block, (sizeClass + 1) * CRecyclingAllocator::kGranule);
                head = block->next;
                ::operator delete(static_cast<void*>(block));
            }
        }
    }
};

thread_local SFreeLists t_FreeLists;

// The class of a size, and the size every block of that class has.
std::size_t ClassOf(std::size_t size)
{
    return size == 0 ? 0 : (size - 1) / CRecyclingAllocator::kGranule;
}
} // namespace

void* CRecyclingAllocator::Allocate(std::size_t size)
{
    if (size > kLargestBlock || t_ListsState == eLists_Gone)
        return ::operator new(size);
    const std::size_t sizeClass = ClassOf(size);
    SFreeBlock*& head = t_FreeLists.heads[sizeClass];
    if (head == nullptr)
        return ::operator new((sizeClass + 1) * kGranule);
    SFreeBlock* block = head;
    RECYCLING_UNPOISON(block, (sizeClass + 1) * kGranule);
    head = block->next;
    return block;
}

void CRecyclingAllocator::Free(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
    if (size > kLargestBlock || t_ListsState == eLists_Gone)
    {
        ::operator delete(block);
        return;
    }
    const std::size_t sizeClass = ClassOf(size);
    SFreeBlock*& head = t_FreeLists.heads[sizeClass];
    auto* freed = ::new (block) SFreeBlock{head};
    head = freed;
    RECYCLING_POISON(block, (sizeClass + 1) * kGranule);
}
