#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

#include <cstring>

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// Every task class fits a pooled block: a larger one would go to the heap at each creation.
CWeaponTaskPool::CWeaponTaskPool()
    : m_Chunks(kFirstChunks),
      m_Resource(std::pmr::pool_options{.max_blocks_per_chunk = 0, .largest_required_pool_block = kLargestBlock},
                 &m_Chunks)
{
}

CWeaponTaskPool::~CWeaponTaskPool() = default;

void* CWeaponTaskPool::Allocate(size_t size)
{
    const size_t total = kHeaderSize + size;
    // Beyond the largest pooled size a block would be given back to the chunks, which keep it:
    // such blocks come from the heap and go back to it.
    auto* raw = static_cast<unsigned char*>(total > kLargestBlock ? ::operator new(total)
                                                                  : m_Resource.allocate(total, kHeaderSize));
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
    if (total > kLargestBlock)
        ::operator delete(raw);
    else
        m_Resource.deallocate(raw, total, kHeaderSize);
    --m_LiveCount;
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
