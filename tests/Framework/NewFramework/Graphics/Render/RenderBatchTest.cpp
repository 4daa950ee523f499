#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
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
