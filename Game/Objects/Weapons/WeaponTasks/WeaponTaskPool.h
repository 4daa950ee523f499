#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <new>
#include <utility>

#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskDeleter.h"

// The memory of one side's live tasks. Tasks are created and ended thousands of times a second,
// so their blocks are recycled by size instead of going back to the heap; the pool grows to the
// busiest moment of the match and frees everything when it is destroyed. It grows in ever larger
// steps, so a new peak of one block size (more chain bolts of one length than ever before) is
// almost always met by room already taken rather than by the heap. It must outlive every task
// made from it (the task manager holds it and is the tasks' owner). Main thread only.
class CWeaponTaskPool
{
public:
    CWeaponTaskPool();
    ~CWeaponTaskPool();
    CWeaponTaskPool(const CWeaponTaskPool&) = delete;
    CWeaponTaskPool& operator=(const CWeaponTaskPool&) = delete;

    // A new T from the pool, or from the heap when pool is null.
    template <class T, class... Args> static tWeaponTaskPtr Make(CWeaponTaskPool* pool, Args&&... args);

    // Raw blocks for Make and the deleter; Free takes what Allocate gave.
    void* Allocate(size_t size);
    void Free(void* block);

    // Blocks handed out and not yet given back.
    size_t GetLiveCount() const { return m_LiveCount; }

    // The next projectile id of the side whose tasks live here (first 1): quibs remember the ids
    // that hit them, so only the ids of their own side need to differ.
    uint32_t NextProjectileId() { return ++m_LastProjectileId; }

private:
    // Each block starts with its size, so a task can be given back without knowing its class.
    static constexpr size_t kHeaderSize = alignof(std::max_align_t);
    static constexpr size_t kLargestBlock = 16384;
    static constexpr size_t kFirstChunks = 64 * 1024;

    // Where the blocks' chunks come from: the pool keeps every chunk until it is destroyed, so
    // nothing is given back here, and each new stretch is half as large again as the last.
    std::pmr::monotonic_buffer_resource m_Chunks;
    std::pmr::unsynchronized_pool_resource m_Resource;
    size_t m_LiveCount = 0;
    uint32_t m_LastProjectileId = 0;
};

template <class T, class... Args> tWeaponTaskPtr CWeaponTaskPool::Make(CWeaponTaskPool* pool, Args&&... args)
{
    static_assert(alignof(T) <= kHeaderSize, "a pooled task needs no stricter alignment than the block header");
    if (pool == nullptr)
        return tWeaponTaskPtr(new T(std::forward<Args>(args)...), SWeaponTaskDeleter{});
    void* block = pool->Allocate(sizeof(T));
    try
    {
        return tWeaponTaskPtr(::new (block) T(std::forward<Args>(args)...), SWeaponTaskDeleter{pool});
    }
    catch (...)
    {
        pool->Free(block);
        throw;
    }
}
