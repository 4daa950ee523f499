#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "Framework/NewFramework/Graphics/Render/RenderTypes.h"
#include "Framework/NewFramework/Math/Types/Matrix.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"

struct SVertexElement;

// An axis-aligned rectangle in the batch's own coordinates, filled with one colour.
struct SFilledRectangle
{
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    CRGBA colour;
};

// Vertices and 16-bit indices of one render mode, primitive and vertex format, appended by the
// drawables during a frame and drawn by the render thread in the next one. The batch owns its
// vertex and index memory; the render queue owns the batch.
class IRenderBatch
{
public:
    // The most vertices that 16-bit indices can address.
    static constexpr uint32_t kMaxAddressableVertices = 65536;

    IRenderBatch(const SVertexElement* format, eRenderMode mode, eRenderPrimitive primitive);
    virtual ~IRenderBatch();
    IRenderBatch(const IRenderBatch&) = delete;
    IRenderBatch& operator=(const IRenderBatch&) = delete;

    // Empties the batch for another frame's use under this format, mode and primitive; it keeps its
    // vertex and index memory.
    void Reuse(const SVertexElement* format, eRenderMode mode, eRenderPrimitive primitive);

    // Appends count vertices of type T, copied from vertices unless it is null, and returns where
    // they went so the caller may fill them there; null (nothing appended) when memory runs out.
    template <class T> T* AddVertexData(const T* vertices, unsigned int count);
    // Appends count indices the same way.
    unsigned short* AddIndices(const unsigned short* indices, unsigned int count);

    // Grows memory to at least needed bytes: from size (1500 bytes when it is 0), doubling. Writes
    // the new byte size to size. On a failed reallocation logs and returns null, leaving memory
    // and size as they were.
    static void* ExpandBuffer(void* memory, size_t needed, size_t& size);

    // Whether the batch has vertices in client memory and every one has a colour of alpha 0 (a
    // faded-out cover, a hidden text). False for formats without a byte colour.
    bool HasOnlyClearVertices() const;
    // Whether some triangle of a batch of triangles in client memory has three vertices of alpha 0,
    // in a batch whose triangles 16-bit indices can name.
    bool HasClearTriangle() const;
    // Fills `kept` with the vertex indices of the batch's triangles, in order, less those whose
    // three vertices have alpha 0: what it draws with its clear triangles left out. Empty when
    // every triangle is clear, and for a batch that HasClearTriangle does not judge. The caller's
    // vector keeps its memory from frame to frame.
    void IndicesOfTrianglesNotClear(std::vector<unsigned short>& kept) const;
    // The rectangle that the first two triangles of a coloured batch without indices fill
    // together, with the one colour of their six vertices; none when those six vertices do not
    // fill one rectangle of one colour between them.
    std::optional<SFilledRectangle> LeadingFilledRectangle() const;

    eRenderMode m_eRenderMode;
    eRenderPrimitive m_ePrimitive;
    const SVertexElement* m_pVertexFormat;
    void* m_pVertexData = nullptr;          // malloc/realloc, owned
    unsigned short* m_pIndexData = nullptr; // malloc/realloc, owned
    uint32_t m_uVertexCount = 0;
    uint32_t m_uVertexCapacity = 0; // in vertices of the type last appended
    size_t m_uVertexBytes = 0;      // the vertex memory's size: a reused batch may change its type
    // 32-bit: a batch of many sprites easily passes 65,535 indices.
    uint32_t m_uIndexCount = 0;
    uint32_t m_uIndexCapacity = 0; // in indices
    CMatrix m_transform;           // the model transform of render mode 7

private:
    // The alpha byte of the first vertex and the bytes to the next vertex's; null for a batch
    // without vertices in client memory or without a colour of four bytes.
    const unsigned char* FirstAlpha(uint32_t& stride) const;
    // Whether the triangle of the three vertices has alpha 0 at each of them.
    bool IsTriangleClear(const unsigned char* alpha, uint32_t stride, uint32_t a, uint32_t b, uint32_t c) const;

    // Logs once when the vertices pass what 16-bit indices can address.
    static void ReportVertexOverflow(uint32_t before, uint32_t after);
};

template <class T> T* IRenderBatch::AddVertexData(const T* vertices, unsigned int count)
{
    const size_t needed = (static_cast<size_t>(m_uVertexCount) + count) * sizeof(T);
    void* memory = ExpandBuffer(m_pVertexData, needed, m_uVertexBytes);
    if (!memory)
        return nullptr;
    m_pVertexData = memory;
    m_uVertexCapacity = static_cast<uint32_t>(m_uVertexBytes / sizeof(T));

    T* destination = static_cast<T*>(m_pVertexData) + m_uVertexCount;
    if (vertices && count > 0)
        std::memcpy(static_cast<void*>(destination), vertices, static_cast<size_t>(count) * sizeof(T));
    ReportVertexOverflow(m_uVertexCount, m_uVertexCount + count);
    m_uVertexCount += count;
    return destination;
}
