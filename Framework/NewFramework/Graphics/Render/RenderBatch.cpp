#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"

#include <cstdlib>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"

namespace
{
constexpr size_t kFirstBufferBytes = 1500;
}

IRenderBatch::IRenderBatch(const SVertexElement* format, eRenderMode mode, eRenderPrimitive primitive)
    : m_eRenderMode(mode), m_ePrimitive(primitive), m_pVertexFormat(format), m_transform(1)
{
}

IRenderBatch::~IRenderBatch()
{
    std::free(m_pVertexData);
    std::free(m_pIndexData);
}

void* IRenderBatch::ExpandBuffer(void* memory, size_t needed, size_t& size)
{
    if (size >= needed)
        return memory;

    size_t grown = size == 0 ? kFirstBufferBytes : size;
    while (grown < needed)
        grown *= 2;

    void* expanded = std::realloc(memory, grown);
    if (!expanded)
    {
        LOG_ERROR("Could not grow a render batch to %zu bytes", grown);
        return nullptr;
    }
    size = grown;
    return expanded;
}

bool IRenderBatch::HasOnlyClearVertices() const
{
    if (!m_pVertexData || m_uVertexCount == 0 || !m_pVertexFormat)
        return false;
    // The colour is attribute 1, four normalised bytes of which the last is the alpha.
    const SVertexElement* colour = m_pVertexFormat;
    while (colour->attribute != -1 && colour->attribute != 1)
        ++colour;
    if (colour->attribute != 1 || colour->componentType != COMPONENT_UNSIGNED_BYTE || colour->componentCount != 4 ||
        colour->stride == 0)
        return false;
    const auto* alpha = static_cast<const unsigned char*>(m_pVertexData) + colour->offset + 3;
    for (uint32_t i = 0; i < m_uVertexCount; ++i, alpha += colour->stride)
    {
        if (*alpha != 0)
            return false;
    }
    return true;
}

unsigned short* IRenderBatch::AddIndices(const unsigned short* indices, unsigned int count)
{
    size_t byteCapacity = static_cast<size_t>(m_uIndexCapacity) * sizeof(unsigned short);
    const size_t needed = (static_cast<size_t>(m_uIndexCount) + count) * sizeof(unsigned short);
    void* memory = ExpandBuffer(m_pIndexData, needed, byteCapacity);
    if (!memory)
        return nullptr;
    m_pIndexData = static_cast<unsigned short*>(memory);
    m_uIndexCapacity = static_cast<uint32_t>(byteCapacity / sizeof(unsigned short));

    unsigned short* destination = m_pIndexData + m_uIndexCount;
    if (indices && count > 0)
        std::memcpy(destination, indices, static_cast<size_t>(count) * sizeof(unsigned short));
    m_uIndexCount += count;
    return destination;
}

void IRenderBatch::ReportVertexOverflow(uint32_t before, uint32_t after)
{
    if (before <= kMaxAddressableVertices && after > kMaxAddressableVertices)
        LOG_ERROR("A render batch holds %u vertices, more than 16-bit indices can address", after);
}
