#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

#include <algorithm>
#include <cstring>

#include "Framework/NewFramework/Utilities/PrefetchForWrite.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A listed block stays poisoned, so a task used after its end is still caught.
#define TASK_POOL_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define TASK_POOL_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define TASK_POOL_POISON(block, size) ((void)(block), (void)(size))
#define TASK_POOL_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

// Room for more stretches than fourfold growth from the first can ever need, so that a new
// stretch in the middle of a match allocates its memory alone.
CWeaponTaskPool::CWeaponTaskPool()
{
    m_Stretches.reserve(24);
}

CWeaponTaskPool::~CWeaponTaskPool()
{
    // Listed blocks are poisoned: the stretches go back to the heap readable.
    for (const SStretch& stretch : m_Stretches)
        TASK_POOL_UNPOISON(stretch.memory.get(), stretch.size);
}

unsigned char* CWeaponTaskPool::CutBlock(size_t total)
{
    if (m_StretchLeft < total)
    {
        const size_t size = std::max(m_NextStretchSize, total);
        m_Stretches.push_back({std::make_unique_for_overwrite<unsigned char[]>(size), size});
        m_pStretchNext = m_Stretches.back().memory.get();
        m_StretchLeft = size;
        // Fourfold, as the task lists grow: the live tasks creep up through a match, and each
        // new stretch is taken in a step.
        m_NextStretchSize = size * 4;
    }
    unsigned char* block = m_pStretchNext;
    m_pStretchNext += total;
    m_StretchLeft -= total;
    return block;
}

void* CWeaponTaskPool::Allocate(size_t size)
{
    // Rounded up to the header's alignment, so that every block stays aligned for any task.
    const size_t total = (kHeaderSize + size + kHeaderSize - 1) / kHeaderSize * kHeaderSize;
    unsigned char* raw = nullptr;
    if (total > kLargestBlock)
    {
        raw = static_cast<unsigned char*>(::operator new(total));
    }
    else if (SFreeBlock*& head = m_FreeLists[total / kHeaderSize - 1]; head != nullptr)
    {
        SFreeBlock* listed = head;
        TASK_POOL_UNPOISON(listed, total);
        head = listed->next;
        raw = reinterpret_cast<unsigned char*>(listed);
        // Tasks of a size come in runs (a volley's shots): the next one's block is fetched while
        // this one is built.
        PrefetchForWrite(head, total);
    }
    else
    {
        raw = CutBlock(total);
    }
    std::memcpy(raw, &total, sizeof(total));
    ++m_LiveCount;
    return raw + kHeaderSize;
}

void CWeaponTaskPool::Free(void* block)
{
    if (block == nullptr)
        return;
    unsigned char* raw = static_cast<unsigned char*>(block) - kHeaderSize;
    size_t total = 0;
    std::memcpy(&total, raw, sizeof(total));
    --m_LiveCount;
    if (total > kLargestBlock)
    {
        ::operator delete(raw);
        return;
    }
    SFreeBlock*& head = m_FreeLists[total / kHeaderSize - 1];
    head = ::new (raw) SFreeBlock{head};
    TASK_POOL_POISON(raw, total);
}

void SWeaponTaskDeleter::operator()(CWeaponTask* task) const
{
    if (task == nullptr)
        return;
    if (pool == nullptr)
    {
        delete task;
        return;
    }
    // The block starts at the most derived object, which need not be where its task part is.
    void* block = dynamic_cast<void*>(task);
    task->~CWeaponTask();
    pool->Free(block);
}
