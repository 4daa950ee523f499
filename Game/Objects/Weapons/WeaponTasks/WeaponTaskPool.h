#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskDeleter.h"

// The memory of one side's live tasks. Tasks are created and ended thousands of times a second,
// so a freed block waits on a list of its size for the next task of that size instead of going
// back to the heap; the pool grows to the busiest moment of the match and frees everything when it
// is destroyed. New blocks are cut from stretches that double in size, so a new peak of one block
// size (more chain bolts of one length than ever before) is almost always met by room already
// taken rather than by the heap. It must outlive every task made from it (the task manager holds
// it and is the tasks' owner). Main thread only.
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
    // Blocks are listed by size in steps of the header's alignment, up to the largest; larger
    // ones come from the heap and go back to it.
    static constexpr size_t kLargestBlock = 16384;
    static constexpr size_t kClassCount = kLargestBlock / kHeaderSize;
    static constexpr size_t kFirstStretch = 256 * 1024;

    // A listed block holds the link to the next one of its size.
    struct SFreeBlock
    {
        SFreeBlock* next;
    };

    // A block of the given rounded size from the stretch being cut, a new one when it is used up.
    unsigned char* CutBlock(size_t total);

    // Memory the blocks are cut from.
    struct SStretch
    {
        std::unique_ptr<unsigned char[]> memory;
        size_t size = 0;
    };

    std::array<SFreeBlock*, kClassCount> m_FreeLists{}; // by size, in steps of the header's alignment
    std::vector<SStretch> m_Stretches;
    unsigned char* m_pStretchNext = nullptr; // the uncut rest of the last stretch
    size_t m_StretchLeft = 0;
    size_t m_NextStretchSize = kFirstStretch;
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
