#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"

#include <algorithm>
#include <bit>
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

void IRenderBatch::Reuse(const SVertexElement* format, eRenderMode mode, eRenderPrimitive primitive)
{
    m_eRenderMode = mode;
    m_ePrimitive = primitive;
    m_pVertexFormat = format;
    m_uVertexCount = 0;
    m_uIndexCount = 0;
    m_transform = CMatrix(1);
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

const unsigned char* IRenderBatch::FirstAlpha(uint32_t& stride) const
{
    if (!m_pVertexData || m_uVertexCount == 0 || !m_pVertexFormat)
        return nullptr;
    // The colour is attribute 1, four normalised bytes of which the last is the alpha.
    const SVertexElement* colour = m_pVertexFormat;
    while (colour->attribute != -1 && colour->attribute != 1)
        ++colour;
    if (colour->attribute != 1 || colour->componentType != COMPONENT_UNSIGNED_BYTE || colour->componentCount != 4 ||
        colour->stride == 0)
        return nullptr;
    stride = colour->stride;
    return static_cast<const unsigned char*>(m_pVertexData) + colour->offset + 3;
}

bool IRenderBatch::HasOnlyClearVertices() const
{
    uint32_t stride = 0;
    const unsigned char* alpha = FirstAlpha(stride);
    if (!alpha)
        return false;
    for (uint32_t i = 0; i < m_uVertexCount; ++i, alpha += stride)
    {
        if (*alpha != 0)
            return false;
    }
    return true;
}

bool IRenderBatch::IsTriangleClear(const unsigned char* alpha, uint32_t stride, uint32_t a, uint32_t b,
                                   uint32_t c) const
{
    // An index past the vertices is drawn as it stands: it is not ours to judge.
    if (a >= m_uVertexCount || b >= m_uVertexCount || c >= m_uVertexCount)
        return false;
    return alpha[a * stride] == 0 && alpha[b * stride] == 0 && alpha[c * stride] == 0;
}

bool IRenderBatch::HasClearTriangle() const
{
    uint32_t stride = 0;
    const unsigned char* alpha = FirstAlpha(stride);
    if (!alpha || m_ePrimitive != PRIMITIVE_TRIANGLES)
        return false;
    if (m_uIndexCount == 0 && m_uVertexCount > kMaxAddressableVertices)
        return false;
    if (m_uIndexCount > 0)
    {
        for (uint32_t i = 0; i + 3 <= m_uIndexCount; i += 3)
        {
            if (IsTriangleClear(alpha, stride, m_pIndexData[i], m_pIndexData[i + 1], m_pIndexData[i + 2]))
                return true;
        }
        return false;
    }
    for (uint32_t i = 0; i + 3 <= m_uVertexCount; i += 3)
    {
        if (IsTriangleClear(alpha, stride, i, i + 1, i + 2))
            return true;
    }
    return false;
}

void IRenderBatch::IndicesOfTrianglesNotClear(std::vector<unsigned short>& kept) const
{
    kept.clear();
    uint32_t stride = 0;
    const unsigned char* alpha = FirstAlpha(stride);
    if (!alpha || m_ePrimitive != PRIMITIVE_TRIANGLES)
        return;
    if (m_uIndexCount > 0)
    {
        kept.reserve(m_uIndexCount);
        for (uint32_t i = 0; i + 3 <= m_uIndexCount; i += 3)
        {
            const unsigned short* triangle = m_pIndexData + i;
            if (!IsTriangleClear(alpha, stride, triangle[0], triangle[1], triangle[2]))
                kept.insert(kept.end(), triangle, triangle + 3);
        }
        return;
    }
    if (m_uVertexCount > kMaxAddressableVertices)
        return;
    kept.reserve(m_uVertexCount);
    for (uint32_t i = 0; i + 3 <= m_uVertexCount; i += 3)
    {
        if (!IsTriangleClear(alpha, stride, i, i + 1, i + 2))
        {
            kept.push_back(static_cast<unsigned short>(i));
            kept.push_back(static_cast<unsigned short>(i + 1));
            kept.push_back(static_cast<unsigned short>(i + 2));
        }
    }
}

std::optional<SFilledRectangle> IRenderBatch::LeadingFilledRectangle() const
{
    if (m_pVertexFormat != SColouredVertex::VertexFormat || m_ePrimitive != PRIMITIVE_TRIANGLES || !m_pVertexData ||
        m_uIndexCount > 0 || m_uVertexCount < 6)
        return std::nullopt;
    const auto* vertices = static_cast<const SColouredVertex*>(m_pVertexData);
    SFilledRectangle rectangle{vertices[0].x, vertices[0].y, vertices[0].x, vertices[0].y, vertices[0].colour};
    for (int i = 1; i < 6; ++i)
    {
        if (vertices[i].colour != rectangle.colour)
            return std::nullopt;
        rectangle.minX = std::min(rectangle.minX, vertices[i].x);
        rectangle.minY = std::min(rectangle.minY, vertices[i].y);
        rectangle.maxX = std::max(rectangle.maxX, vertices[i].x);
        rectangle.maxY = std::max(rectangle.maxY, vertices[i].y);
    }
    if (rectangle.minX == rectangle.maxX || rectangle.minY == rectangle.maxY)
        return std::nullopt;

    // Each vertex is a corner (bit 0: right, bit 1: bottom); each triangle has three different
    // corners and leaves one out. Two such halves fill the rectangle when the corners they
    // leave out are opposite ones.
    int missing[2] = {};
    for (int triangle = 0; triangle < 2; ++triangle)
    {
        unsigned int corners = 0;
        for (int k = 0; k < 3; ++k)
        {
            const SColouredVertex& vertex = vertices[triangle * 3 + k];
            const bool right = vertex.x == rectangle.maxX;
            const bool bottom = vertex.y == rectangle.maxY;
            if ((!right && vertex.x != rectangle.minX) || (!bottom && vertex.y != rectangle.minY))
                return std::nullopt;
            corners |= 1u << ((right ? 1 : 0) | (bottom ? 2 : 0));
        }
        if (std::popcount(corners) != 3)
            return std::nullopt;
        missing[triangle] = std::countr_zero(~corners & 0xFu);
    }
    if ((missing[0] ^ missing[1]) != 3)
        return std::nullopt;
    return rectangle;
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
