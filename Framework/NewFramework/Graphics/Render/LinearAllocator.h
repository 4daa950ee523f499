#pragma once

#include <cstddef>
#include <cstdint>

#include "Framework/NewFramework/Graphics/Render/Allocator.h"

// Hands out a block front to back and takes it all back at once with Reset. The block is not
// owned.
class CLinearAllocator : public IAllocator
{
public:
    CLinearAllocator(void* block, size_t size);

    // size bytes at the next multiple of alignment (a power of two); null, changing nothing, when
    // the block cannot hold them with their padding.
    void* Allocate(size_t size, size_t alignment) override;
    // Single allocations are not given back; Reset gives back everything.
    void Deallocate(void* memory, size_t size, size_t alignment) override;
    void Reset();

    uint64_t GetOffset() const { return m_uOffset; }

private:
    unsigned char* m_pStart;
    uint64_t m_uSize;
    uint64_t m_uOffset = 0;
};
