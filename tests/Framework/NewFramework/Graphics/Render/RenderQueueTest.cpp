#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Render/Allocator.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderOperationStore.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"
#include "tests/Framework/NewFramework/Graphics/Render/RenderTestSupport.h"

namespace
{
STextureOperation NameOperation(uint32_t type, const std::string& name)
{
    return STextureOperation{type, name};
}

// The waiting texture operations as "load a", "unload b", ...
std::vector<std::string> Describe(const std::vector<STextureOperation>& operations)
{
    std::vector<std::string> out;
    for (const STextureOperation& operation : operations)
    {
        const char* kind = operation.type == TEXTURE_OP_LOAD ? "load " : "unload ";
        out.push_back(kind + operation.Name());
    }
    return out;
}

class RenderQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetRenderSingletons();
        queue = CRenderQueue::GetSingletonPtr();
    }
    void TearDown() override { ResetRenderSingletons(); }

    CRenderQueue* queue = nullptr;
};
} // namespace

TEST_F(RenderQueueTest, LoadAndUnloadRequestsForOneNameMerge)
{
    struct SCase
    {
        const char* what;
        std::vector<std::pair<uint32_t, std::string>> requests;
        std::vector<std::string> waiting;
    };
    const SCase cases[] = {
        {"a repeated load is kept once", {{TEXTURE_OP_LOAD, "a"}, {TEXTURE_OP_LOAD, "a"}}, {"load a"}},
        {"an unload replaces the load", {{TEXTURE_OP_LOAD, "a"}, {TEXTURE_OP_UNLOAD, "a"}}, {"unload a"}},
        {"a load replaces the unload, behind the others",
         {{TEXTURE_OP_UNLOAD, "a"}, {TEXTURE_OP_LOAD, "b"}, {TEXTURE_OP_LOAD, "a"}},
         {"load b", "load a"}},
        {"names compare byte for byte", {{TEXTURE_OP_LOAD, "a"}, {TEXTURE_OP_UNLOAD, "A"}}, {"load a", "unload A"}},
    };
    for (const SCase& c : cases)
    {
        ResetRenderSingletons();
        queue = CRenderQueue::GetSingletonPtr();
        for (const auto& [type, name] : c.requests)
            queue->AddTextureOperation(NameOperation(type, name));
        EXPECT_EQ(Describe(queue->GetTextureOperations(queue->GetRecordIndex())), c.waiting) << c.what;
    }
}

TEST_F(RenderQueueTest, OtherTextureOperationsAreAppendedAsTheyCome)
{
    queue->AddTextureOperation(NameOperation(TEXTURE_OP_LOAD, "a"));
    queue->AddTextureOperation(STextureOperation{TEXTURE_OP_UPDATE, static_cast<CTexture*>(nullptr)});
    queue->AddTextureOperation(STextureOperation{TEXTURE_OP_UPDATE, static_cast<CTexture*>(nullptr)});
    EXPECT_EQ(queue->GetTextureOperations(queue->GetRecordIndex()).size(), 3u);
}

TEST_F(RenderQueueTest, SwappingExchangesTheSlots)
{
    EXPECT_EQ(queue->GetRecordIndex(), 0u);
    EXPECT_EQ(queue->GetDrawIndex(), 1u);
    queue->AddOperation(SRenderOperation{SEndScissorOp{}});
    queue->SwapBuffers();
    EXPECT_EQ(queue->GetRecordIndex(), 1u);
    EXPECT_EQ(queue->GetDrawIndex(), 0u);
    EXPECT_EQ(queue->GetDrawOperations()->size(), 1u);
    EXPECT_TRUE(queue->GetOperations(1).empty());
}

TEST_F(RenderQueueTest, PooledBatchesComeBackEmptyInTheNextFrameOfTheirSlot)
{
    const uint32_t slot = queue->GetDrawIndex();
    std::vector<IRenderBatch*> first;
    for (int i = 0; i < 3; ++i)
    {
        IRenderBatch* batch = queue->GetVBORenderBatch(S3dVertex::VertexFormat, PRIMITIVE_TRIANGLES);
        batch->m_uVertexCount = 10;
        batch->m_uIndexCount = 12;
        first.push_back(batch);
    }
    EXPECT_EQ(first[0]->m_eRenderMode, RENDER_MODE_VBO);

    queue->SwapBuffers(); // the other slot's frame
    queue->GetVBORenderBatch(S3dVertex::VertexFormat, PRIMITIVE_TRIANGLES);
    queue->SwapBuffers(); // back to the first slot: its batches are emptied

    std::vector<IRenderBatch*> again;
    for (int i = 0; i < 3; ++i)
        again.push_back(queue->GetVBORenderBatch(S3dVertex::VertexFormat, PRIMITIVE_LINES));
    EXPECT_EQ(again, first);
    EXPECT_EQ(again[2]->m_uVertexCount, 0u);
    EXPECT_EQ(again[2]->m_uIndexCount, 0u);
    EXPECT_EQ(again[2]->m_ePrimitive, PRIMITIVE_TRIANGLES); // a reused batch keeps its primitive
    EXPECT_EQ(queue->GetVBOPoolSize(slot), 3u);

    queue->GetVBORenderBatch(S3dVertex::VertexFormat, PRIMITIVE_TRIANGLES);
    EXPECT_EQ(queue->GetVBOPoolSize(slot), 4u);
}

TEST_F(RenderQueueTest, FrameBatchesLastUntilTheSwapAfterTheyWereDrawn)
{
    const uint32_t slot = queue->GetDrawIndex();
    queue->AddGenericRenderBatch(SColouredVertex::VertexFormat, RENDER_MODE_COLOURED, PRIMITIVE_TRIANGLES);
    queue->AddGenericRenderBatch(SColouredVertex::VertexFormat, RENDER_MODE_COLOURED, PRIMITIVE_TRIANGLES);
    EXPECT_EQ(queue->GetGenericBatchCount(slot), 2u);

    queue->SwapBuffers(); // end of the frame that recorded them; drawn in the next
    EXPECT_EQ(queue->GetGenericBatchCount(slot), 2u);
    queue->SwapBuffers(); // end of the frame that drew them
    EXPECT_EQ(queue->GetGenericBatchCount(slot), 0u);
}

TEST_F(RenderQueueTest, AFrameBatchIsHandedOutEmptyAgainWithItsMemoryAfterTheSwapThatFreedIt)
{
    const uint32_t slot = queue->GetDrawIndex();
    IRenderBatch* first =
        queue->AddGenericRenderBatch(SColouredVertex::VertexFormat, RENDER_MODE_COLOURED, PRIMITIVE_TRIANGLES);
    const SColouredVertex vertex{};
    const unsigned short index = 0;
    ASSERT_NE(first->AddVertexData(&vertex, 1), nullptr);
    ASSERT_NE(first->AddIndices(&index, 1), nullptr);
    first->m_transform = CMatrix(2);
    void* const vertexMemory = first->m_pVertexData;
    unsigned short* const indexMemory = first->m_pIndexData;
    const size_t vertexBytes = first->m_uVertexBytes;

    queue->SwapBuffers(); // recorded; drawn in the next frame
    IRenderBatch* other =
        queue->AddGenericRenderBatch(SColouredVertex::VertexFormat, RENDER_MODE_COLOURED, PRIMITIVE_TRIANGLES);
    EXPECT_NE(other, first) << "handed out while its frame is still to be drawn";
    queue->SwapBuffers(); // drawn: free again

    IRenderBatch* again =
        queue->AddGenericRenderBatch(STexturedVertex::VertexFormat, RENDER_MODE_TEXTURED, PRIMITIVE_LINES);
    ASSERT_EQ(again, first);
    EXPECT_EQ(queue->GetGenericBatchCount(slot), 1u);
    EXPECT_EQ(again->m_pVertexFormat, STexturedVertex::VertexFormat);
    EXPECT_EQ(again->m_eRenderMode, RENDER_MODE_TEXTURED);
    EXPECT_EQ(again->m_ePrimitive, PRIMITIVE_LINES);
    EXPECT_EQ(again->m_uVertexCount, 0u);
    EXPECT_EQ(again->m_uIndexCount, 0u);
    EXPECT_EQ(again->m_transform, CMatrix(1));
    EXPECT_EQ(again->m_pVertexData, vertexMemory);
    EXPECT_EQ(again->m_pIndexData, indexMemory);
    EXPECT_EQ(again->m_uVertexBytes, vertexBytes);
    // Its memory was sized for the other type: as many vertices of this one as fitted of that
    // still need room of their own.
    const uint32_t fitted = static_cast<uint32_t>(vertexBytes / sizeof(SColouredVertex));
    const std::vector<STexturedVertex> textured(fitted);
    ASSERT_NE(again->AddVertexData(textured.data(), fitted), nullptr);
    EXPECT_GE(again->m_uVertexBytes, fitted * sizeof(STexturedVertex));
    EXPECT_EQ(again->m_uVertexCapacity, again->m_uVertexBytes / sizeof(STexturedVertex));

    EXPECT_NE(queue->AddGenericRenderBatch(SColouredVertex::VertexFormat, RENDER_MODE_COLOURED, PRIMITIVE_TRIANGLES),
              first)
        << "a batch handed out twice in one frame";
    EXPECT_EQ(queue->GetGenericBatchCount(slot), 2u);
}

TEST_F(RenderQueueTest, DrawnOperationsComeInTheOrderRecordedAndReleaseTheirPayloadsAsTheyAreTaken)
{
    auto block = std::make_shared<int>(7);
    RenderOperationQueue operations;
    for (int round = 0; round < 2; ++round)
    {
        operations.push(SSetShaderOp{1});
        operations.push(SShaderParameterOp{2, "tint", 0, block, 4, 0});
        operations.push(SSetShaderOp{3});
        ASSERT_EQ(operations.size(), 3u);
        EXPECT_EQ(operations.back().Get<SSetShaderOp>()->shaderId, 3u);
        EXPECT_EQ(block.use_count(), 2);

        EXPECT_EQ(operations.front().Get<SSetShaderOp>()->shaderId, 1u);
        operations.pop();
        ASSERT_NE(operations.front().Get<SShaderParameterOp>(), nullptr);
        operations.pop();
        EXPECT_EQ(block.use_count(), 1) << "round " << round;
        // One recorded while the others are taken still comes after them.
        operations.push(SSetShaderOp{4});
        EXPECT_EQ(operations.front().Get<SSetShaderOp>()->shaderId, 3u);
        operations.pop();
        EXPECT_EQ(operations.front().Get<SSetShaderOp>()->shaderId, 4u);
        operations.pop();
        EXPECT_TRUE(operations.empty());
        EXPECT_EQ(operations.size(), 0u);
    }
}

TEST_F(RenderQueueTest, TheRecordSlotsArenaIsResetAtTheSwapThatSelectsIt)
{
    IAllocator* first = queue->GetAllocator();
    void* piece = first->Allocate(16, 16);
    ASSERT_NE(piece, nullptr);
    EXPECT_NE(first->Allocate(16, 16), piece);

    queue->SwapBuffers();
    EXPECT_NE(queue->GetAllocator(), first);
    queue->SwapBuffers();
    EXPECT_EQ(queue->GetAllocator(), first);
    EXPECT_EQ(first->Allocate(16, 16), piece);
}
