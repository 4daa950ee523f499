#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Graphics/Render/MatrixStack.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"
#include "tests/Support/CaptureLog.h"

TEST(RenderBatchTest, IndexMemoryStartsAt1500BytesAndDoubles)
{
    IRenderBatch batch(SColouredVertex::VertexFormat, RENDER_MODE_COLOURED, PRIMITIVE_TRIANGLES);
    batch.AddIndices(nullptr, 700);
    EXPECT_EQ(batch.m_uIndexCapacity, 750u); // 1500 bytes
    EXPECT_EQ(batch.m_uIndexCount, 700u);

    batch.AddIndices(nullptr, 100);
    EXPECT_EQ(batch.m_uIndexCapacity, 1500u); // 3000 bytes
    EXPECT_EQ(batch.m_uIndexCount, 800u);
}

TEST(RenderBatchTest, VertexMemoryStartsAt1500Bytes)
{
    IRenderBatch batch(STexturedVertex::VertexFormat, RENDER_MODE_TEXTURED, PRIMITIVE_TRIANGLES);
    batch.AddVertexData<STexturedVertex>(nullptr, 10);
    EXPECT_EQ(batch.m_uVertexCapacity, 75u);
    EXPECT_EQ(batch.m_uVertexCount, 10u);
}

TEST(RenderBatchTest, AppendedDataIsCopiedBehindWhatIsThere)
{
    IRenderBatch batch(SColouredVertex::VertexFormat, RENDER_MODE_COLOURED, PRIMITIVE_TRIANGLES);
    const SColouredVertex first[2] = {{1, 2, CRGBA(1, 2, 3, 4)}, {3, 4, CRGBA(5, 6, 7, 8)}};
    const SColouredVertex second[1] = {{5, 6, CRGBA(9, 9, 9, 9)}};
    batch.AddVertexData(first, 2);
    SColouredVertex* where = batch.AddVertexData(second, 1);

    const auto* vertices = static_cast<const SColouredVertex*>(batch.m_pVertexData);
    EXPECT_EQ(where, vertices + 2);
    EXPECT_EQ(vertices[1].x, 3.0f);
    EXPECT_EQ(vertices[2].colour, CRGBA(9, 9, 9, 9));

    const unsigned short indices[3] = {0, 1, 2};
    unsigned short* slot = batch.AddIndices(indices, 3);
    EXPECT_EQ(slot, batch.m_pIndexData);
    EXPECT_EQ(batch.m_pIndexData[2], 2);
}

TEST(RenderBatchTest, OnlyABatchWhoseEveryVertexHasAlphaZeroIsClear)
{
    static const SVertexElement positionsOnly[] = {{0, 2, COMPONENT_FLOAT, false, 8, 0},
                                                   {-1, 0, COMPONENT_BYTE, false, 0, 0}};
    const struct
    {
        const char* what;
        const SVertexElement* format;
        std::vector<uint8_t> alphas; // one vertex each
        bool clear;
    } cases[] = {
        {"no vertices", SColouredVertex::VertexFormat, {}, false},
        {"coloured, all clear", SColouredVertex::VertexFormat, {0, 0, 0, 0}, true},
        {"coloured, the last faintly seen", SColouredVertex::VertexFormat, {0, 0, 0, 1}, false},
        {"coloured, the first opaque", SColouredVertex::VertexFormat, {255, 0, 0}, false},
        {"textured, all clear", STexturedVertex::VertexFormat, {0, 0, 0, 0, 0, 0}, true},
        {"textured, one seen", STexturedVertex::VertexFormat, {0, 0, 128, 0, 0, 0}, false},
        {"3D, all clear", S3dVertex::VertexFormat, {0, 0, 0}, true},
        {"no colour at all", positionsOnly, {0, 0, 0}, false},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        IRenderBatch batch(row.format, RENDER_MODE_COLOURED, PRIMITIVE_TRIANGLES);
        const uint32_t stride = row.format[0].stride;
        // Every byte but the alphas set, so that only an alpha can make the batch seen.
        std::vector<uint8_t> bytes(row.alphas.size() * stride, 0xFF);
        for (size_t i = 0; i < row.alphas.size(); ++i)
        {
            for (const SVertexElement* element = row.format; element->attribute != -1; ++element)
            {
                if (element->attribute == 1)
                    bytes[i * stride + element->offset + 3] = row.alphas[i];
            }
        }
        // Appended as bytes, then counted as the vertices they make.
        batch.AddVertexData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        batch.m_uVertexCount = static_cast<uint32_t>(row.alphas.size());
        EXPECT_EQ(batch.HasOnlyClearVertices(), row.clear);
    }
}

namespace
{
// A coloured batch of triangles, a vertex for each alpha; indexed when indices are given.
void FillColouredBatch(IRenderBatch& batch, const std::vector<uint8_t>& alphas,
                       const std::vector<unsigned short>& indices)
{
    for (uint8_t alpha : alphas)
    {
        const SColouredVertex vertex{1.0f, 2.0f, CRGBA(255, 255, 255, alpha)};
        batch.AddVertexData(&vertex, 1);
    }
    if (!indices.empty())
        batch.AddIndices(indices.data(), static_cast<unsigned int>(indices.size()));
}
} // namespace

// Each row: a batch's vertex alphas, its indices (none: drawn in order), whether a triangle is
// wholly clear, and the indices that are left to draw.
TEST(RenderBatchTest, TheTrianglesLeftToDrawAreThoseWithAVertexThatIsNotClear)
{
    const struct
    {
        const char* what;
        std::vector<uint8_t> alphas;
        std::vector<unsigned short> indices;
        bool hasClear;
        std::vector<unsigned short> kept;
    } cases[] = {
        {"none clear", {255, 255, 255, 9, 9, 9}, {}, false, {}},
        {"the first clear", {0, 0, 0, 9, 9, 9}, {}, true, {3, 4, 5}},
        {"the last clear", {9, 0, 0, 0, 0, 0}, {}, true, {0, 1, 2}},
        {"two vertices clear of three", {0, 0, 7, 0, 0, 0}, {}, true, {0, 1, 2}},
        {"all clear", {0, 0, 0, 0, 0, 0}, {}, true, {}},
        {"indexed, a shared clear vertex", {0, 0, 0, 255}, {0, 1, 2, 2, 1, 3}, true, {2, 1, 3}},
        {"indexed, none clear", {0, 0, 5, 0}, {0, 1, 2, 2, 1, 3}, false, {}},
        {"an index past the vertices is kept", {0, 0, 0}, {0, 1, 2, 0, 1, 7}, true, {0, 1, 7}},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        IRenderBatch batch(SColouredVertex::VertexFormat, RENDER_MODE_COLOURED, PRIMITIVE_TRIANGLES);
        FillColouredBatch(batch, row.alphas, row.indices);
        EXPECT_EQ(batch.HasClearTriangle(), row.hasClear);
        if (row.hasClear)
        {
            // Into a vector that held an earlier batch's indices, as the render layer's does.
            std::vector<unsigned short> kept = {7, 7, 7};
            batch.IndicesOfTrianglesNotClear(kept);
            EXPECT_EQ(kept, row.kept);
        }
    }

    // Lines are not triangles, and more vertices than 16-bit indices name are not judged.
    IRenderBatch lines(SColouredVertex::VertexFormat, RENDER_MODE_DEBUG_LINES, PRIMITIVE_LINES);
    FillColouredBatch(lines, {0, 0, 0, 0}, {});
    EXPECT_FALSE(lines.HasClearTriangle());
    IRenderBatch large(SColouredVertex::VertexFormat, RENDER_MODE_COLOURED, PRIMITIVE_TRIANGLES);
    large.AddVertexData<SColouredVertex>(nullptr, IRenderBatch::kMaxAddressableVertices + 3);
    std::memset(large.m_pVertexData, 0, sizeof(SColouredVertex) * large.m_uVertexCount);
    EXPECT_FALSE(large.HasClearTriangle());
}

// The first six vertices of a coloured batch fill a rectangle only as two halves of it cut along
// one diagonal, all of one colour.
TEST(RenderBatchTest, ALeadingRectangleIsTwoHalvesOfOneRectangleInOneColour)
{
    const CRGBA red(255, 0, 0, 255);
    const CRGBA blue(0, 0, 255, 255);
    using Corner = std::pair<float, float>;
    const struct
    {
        const char* what;
        std::vector<Corner> corners;
        bool lastBlue; // the sixth vertex blue instead of red
        bool rectangle;
    } cases[] = {
        {"a quad's two triangles", {{0, 0}, {8, 0}, {8, 4}, {8, 4}, {0, 4}, {0, 0}}, false, true},
        {"cut along the other diagonal", {{0, 0}, {8, 0}, {0, 4}, {8, 0}, {8, 4}, {0, 4}}, false, true},
        {"and more triangles after them",
         {{0, 0}, {8, 0}, {8, 4}, {8, 4}, {0, 4}, {0, 0}, {1, 1}, {2, 1}, {2, 2}},
         false,
         true},
        {"the same half twice", {{0, 0}, {8, 0}, {8, 4}, {0, 0}, {8, 0}, {8, 4}}, false, false},
        {"a corner off the rectangle", {{0, 0}, {8, 0}, {8, 4}, {8, 4}, {0, 4}, {1, 0}}, false, false},
        {"a triangle with a corner twice", {{0, 0}, {8, 0}, {8, 0}, {8, 4}, {0, 4}, {0, 0}}, false, false},
        {"no height", {{0, 0}, {8, 0}, {8, 0}, {8, 0}, {0, 0}, {0, 0}}, false, false},
        {"two colours", {{0, 0}, {8, 0}, {8, 4}, {8, 4}, {0, 4}, {0, 0}}, true, false},
        {"too few vertices", {{0, 0}, {8, 0}, {8, 4}, {8, 4}, {0, 4}}, false, false},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        IRenderBatch batch(SColouredVertex::VertexFormat, RENDER_MODE_COLOURED, PRIMITIVE_TRIANGLES);
        for (size_t i = 0; i < row.corners.size(); ++i)
        {
            const SColouredVertex vertex{row.corners[i].first, row.corners[i].second,
                                         i == 5 && row.lastBlue ? blue : red};
            batch.AddVertexData(&vertex, 1);
        }
        const std::optional<SFilledRectangle> found = batch.LeadingFilledRectangle();
        ASSERT_EQ(found.has_value(), row.rectangle);
        if (!found)
            continue;
        EXPECT_EQ(found->minX, 0.0f);
        EXPECT_EQ(found->minY, 0.0f);
        EXPECT_EQ(found->maxX, 8.0f);
        EXPECT_EQ(found->maxY, 4.0f);
        EXPECT_EQ(found->colour, red);
    }

    // Indexed or textured batches are not read as one.
    IRenderBatch indexed(SColouredVertex::VertexFormat, RENDER_MODE_COLOURED, PRIMITIVE_TRIANGLES);
    const SColouredVertex quad[4] = {{0, 0, red}, {8, 0, red}, {8, 4, red}, {0, 4, red}};
    indexed.AddVertexData(quad, 4);
    indexed.AddVertexData(quad, 2);
    const unsigned short indices[6] = {0, 1, 2, 2, 3, 0};
    indexed.AddIndices(indices, 6);
    EXPECT_FALSE(indexed.LeadingFilledRectangle().has_value());
    IRenderBatch textured(STexturedVertex::VertexFormat, RENDER_MODE_TEXTURED, PRIMITIVE_TRIANGLES);
    textured.AddVertexData<STexturedVertex>(nullptr, 6);
    EXPECT_FALSE(textured.LeadingFilledRectangle().has_value());
}

TEST(RenderBatchTest, IndexCountsPast65535AreKept)
{
    IRenderBatch batch(SColouredVertex::VertexFormat, RENDER_MODE_COLOURED, PRIMITIVE_TRIANGLES);
    batch.AddIndices(nullptr, 60000);
    batch.AddIndices(nullptr, 10000);
    EXPECT_EQ(batch.m_uIndexCount, 70000u);
    EXPECT_GE(batch.m_uIndexCapacity, 70000u);
}

TEST(RenderBatchTest, VerticesBeyondWhatSixteenBitIndicesReachAreReported)
{
    CCaptureLog log;
    IRenderBatch batch(SColouredVertex::VertexFormat, RENDER_MODE_COLOURED, PRIMITIVE_TRIANGLES);
    batch.AddVertexData<SColouredVertex>(nullptr, 65536);
    EXPECT_TRUE(log.lines.empty());
    batch.AddVertexData<SColouredVertex>(nullptr, 1);
    EXPECT_TRUE(log.HasLineEndingWith("A render batch holds 65537 vertices, more than 16-bit indices can address"));
}

TEST(RenderBatchTest, ExpandBufferKeepsMemoryThatIsLargeEnough)
{
    size_t size = 4000;
    void* memory = std::malloc(size);
    EXPECT_EQ(IRenderBatch::ExpandBuffer(memory, 4000, size), memory);
    EXPECT_EQ(size, 4000u);
    memory = IRenderBatch::ExpandBuffer(memory, 4001, size);
    EXPECT_EQ(size, 8000u);
    std::free(memory);
}

TEST(MatrixStackTest, PopRestoresTheSavedMatrixAndDoesNothingWhenNoneIsSaved)
{
    CMatrixStack stack;
    stack.GetMatrix()->m[12] = 5.0f;
    stack.Pop();
    EXPECT_EQ(stack.GetMatrix()->m[12], 5.0f);

    stack.Push();
    stack.GetMatrix()->m[12] = 9.0f;
    stack.Pop();
    EXPECT_EQ(stack.GetMatrix()->m[12], 5.0f);
    EXPECT_EQ(stack.GetSavedCount(), 0u);
}
