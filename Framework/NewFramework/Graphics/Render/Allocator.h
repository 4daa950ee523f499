#pragma once

#include <cstddef>

// Hands out memory; what Deallocate does is up to the allocator.
class IAllocator
{
public:
    virtual ~IAllocator() = default;
    // size bytes aligned to alignment (a power of two), or null.
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* memory, size_t size, size_t alignment) = 0;
};
