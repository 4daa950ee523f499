#include "Framework/NewFramework/Utilities/RecyclingAllocator.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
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
constexpr std::size_t kClassCount = CRecyclingAllocator::kClassCount;
using SFreeBlock = CRecyclingAllocator::SFreeBlock;

// Blocks come from the heap a chunk at a time, so a rising peak costs one allocation per chunk
// rather than one per object. A chunk goes back to the heap once none of its blocks is live or
// listed by a running thread: a block may be freed on another thread than the one that cut it, and
// a thread's spare blocks are dropped when it ends. A chunk is aligned to its own size, which makes the chunk of any
// block a matter of masking its address.
constexpr std::size_t kSmallestChunk = 4096;
constexpr std::size_t kLargestChunk = 65536;
constexpr std::size_t kBlocksPerChunk = 128;

// Starts every chunk. Pinned counts the chunk's blocks that are live or wait on the list of a
// thread still running; a block dropped with its thread's lists, or freed after them, unpins. The
// last one out gives the chunk back, whichever thread that is.
struct alignas(CRecyclingAllocator::kGranule) SChunkHeader
{
    std::atomic<std::uint32_t> pinned;
};
static_assert(sizeof(SChunkHeader) == CRecyclingAllocator::kGranule);

// The size every block of a class has.
std::size_t BlockBytes(std::size_t sizeClass)
{
    return (sizeClass + 1) * CRecyclingAllocator::kGranule;
}

std::size_t ChunkBytes(std::size_t sizeClass)
{
    const std::size_t wanted = sizeof(SChunkHeader) + kBlocksPerChunk * BlockBytes(sizeClass);
    return std::clamp(std::bit_ceil(wanted), kSmallestChunk, kLargestChunk);
}

std::size_t BlocksPerChunk(std::size_t sizeClass)
{
    return (ChunkBytes(sizeClass) - sizeof(SChunkHeader)) / BlockBytes(sizeClass);
}

SChunkHeader* ChunkOf(void* block, std::size_t sizeClass)
{
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    return reinterpret_cast<SChunkHeader*>(address & ~(static_cast<std::uintptr_t>(ChunkBytes(sizeClass)) - 1));
}

unsigned char* FirstBlock(SChunkHeader* chunk)
{
    return reinterpret_cast<unsigned char*>(chunk) + sizeof(SChunkHeader);
}

// A new chunk of the class with all its blocks pinned; the caller hands them out or lists them.
SChunkHeader* MakeChunk(std::size_t sizeClass)
{
    const std::size_t bytes = ChunkBytes(sizeClass);
    void* memory = ::operator new (bytes, std::align_val_t{bytes});
    return ::new (memory) SChunkHeader{static_cast<std::uint32_t>(BlocksPerChunk(sizeClass))};
}

// Unpins one block; the last gives its chunk back to the heap.
void Unpin(void* block, std::size_t sizeClass)
{
    SChunkHeader* chunk = ChunkOf(block, sizeClass);
    if (chunk->pinned.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    const std::size_t bytes = ChunkBytes(sizeClass);
    RECYCLING_UNPOISON(chunk, bytes);
    chunk->~SChunkHeader();
    ::operator delete (static_cast<void*>(chunk), std::align_val_t{bytes});
}

// Lists every block of a new chunk but the first, which the caller takes.
void* CarveChunk(SFreeBlock*& head, std::size_t sizeClass)
{
    SChunkHeader* chunk = MakeChunk(sizeClass);
    unsigned char* first = FirstBlock(chunk);
    const std::size_t blockBytes = BlockBytes(sizeClass);
    // Listed from the last so that blocks are handed out in address order.
    for (std::size_t i = BlocksPerChunk(sizeClass) - 1; i > 0; --i)
    {
        unsigned char* block = first + i * blockBytes;
        head = ::new (block) SFreeBlock{head};
        RECYCLING_POISON(block, blockBytes);
    }
    return first;
}
} // namespace

// Made on a thread's first request: its destruction, when the thread ends, drops (unpins) the
// blocks still listed and marks the lists gone.
struct CRecyclingAllocator::SListsKeeper
{
    SListsKeeper() { t_Lists.state = eLists_Alive; }
    SListsKeeper(const SListsKeeper&) = delete;
    SListsKeeper& operator=(const SListsKeeper&) = delete;
    ~SListsKeeper()
    {
        t_Lists.state = eLists_Gone;
        for (std::size_t sizeClass = 0; sizeClass < kClassCount; ++sizeClass)
        {
            SFreeBlock*& head = t_Lists.heads[sizeClass];
            while (head != nullptr)
            {
                SFreeBlock* block = head;
                RECYCLING_UNPOISON(block, BlockBytes(sizeClass));
                head = block->next;
                Unpin(block, sizeClass);
            }
        }
    }
    // Reached for its first use on the thread, which makes it.
    void Start() const {}
};

thread_local constinit CRecyclingAllocator::SThreadLists CRecyclingAllocator::t_Lists{};
thread_local CRecyclingAllocator::SListsKeeper CRecyclingAllocator::t_ListsKeeper;

void* CRecyclingAllocator::AllocateSlow(std::size_t size)
{
    if (size > kLargestBlock)
        return ::operator new(size);
    const std::size_t sizeClass = ClassOf(size);
    if (t_Lists.state == eLists_NotMade)
        t_ListsKeeper.Start();
    if (t_Lists.state == eLists_Gone)
    {
        // A chunk of which only this block is ever used: nothing may be listed any more.
        SChunkHeader* chunk = MakeChunk(sizeClass);
        chunk->pinned.store(1, std::memory_order_relaxed);
        return FirstBlock(chunk);
    }
    SFreeBlock*& head = t_Lists.heads[sizeClass];
    if (head == nullptr)
        return CarveChunk(head, sizeClass);
    SFreeBlock* block = head;
    RECYCLING_UNPOISON(block, BlockBytes(sizeClass));
    head = block->next;
    return block;
}

void CRecyclingAllocator::FreeSlow(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
    if (size > kLargestBlock)
    {
        ::operator delete(block);
        return;
    }
    const std::size_t sizeClass = ClassOf(size);
    if (t_Lists.state == eLists_NotMade)
        t_ListsKeeper.Start();
    if (t_Lists.state == eLists_Gone)
    {
        Unpin(block, sizeClass);
        return;
    }
    SFreeBlock*& head = t_Lists.heads[sizeClass];
    auto* freed = ::new (block) SFreeBlock{head};
    head = freed;
    RECYCLING_POISON(block, BlockBytes(sizeClass));
}
