#include "Framework/NewFramework/Graphics/Render/LinearAllocator.h"

CLinearAllocator::CLinearAllocator(void* block, size_t size)
    : m_pStart(static_cast<unsigned char*>(block)), m_uSize(size)
{
}

void* CLinearAllocator::Allocate(size_t size, size_t alignment)
{
    const uintptr_t current = reinterpret_cast<uintptr_t>(m_pStart) + m_uOffset;
    const uintptr_t misalignment = alignment > 0 ? current & (alignment - 1) : 0;
    const uint64_t padding = misalignment == 0 ? 0 : alignment - misalignment;

    // Compared without adding first, so a huge request cannot wrap round.
    const uint64_t free = m_uSize - m_uOffset;
    if (size > free || padding > free - size)
        return nullptr;

    m_uOffset += size + padding;
    return reinterpret_cast<void*>(current + padding);
}

void CLinearAllocator::Deallocate(void* /*memory*/, size_t /*size*/, size_t /*alignment*/) {}

void CLinearAllocator::Reset()
{
    m_uOffset = 0;
}
