// The static buffer on its own: geometry into sub-buffers, colouring, trimming and sorting, the
// uploads it records, the buffer events that make it drawable and its housekeeping.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/VBOHelper.h"
#include "Framework/NewFramework/Graphics/Render/VBORenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"
#include "Framework/NewFramework/Math/Types/Matrix.h"
#include "tests/Framework/NewFramework/Graphics/Render/RenderTestSupport.h"

namespace
{
const CRGBA kWhite(255, 255, 255, 255);

S3dVertex Vertex(float x, float y, float z, CRGBA colour = kWhite)
{
    return S3dVertex{x, y, z, colour, 0.0f, 0.0f};
}

// count vertices along x, all at the same height.
std::vector<S3dVertex> Row(int count, float z = 0.0f)
{
    std::vector<S3dVertex> vertices;
    for (int i = 0; i < count; ++i)
        vertices.push_back(Vertex(static_cast<float>(i), 0.0f, z));
    return vertices;
}

class VBOHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetRenderSingletons();
        CVBOHelper::ResetIDPool();
    }
    void TearDown() override
    {
        CVBOHelper::s_vecVBOHelpers.clear();
        ResetRenderSingletons();
    }

    // The render operations recorded so far.
    static std::vector<SRenderOperation> Recorded()
    {
        CRenderQueue* queue = CRenderQueue::GetSingletonPtr();
        RenderOperationQueue operations = queue->GetOperations(queue->GetRecordIndex());
        std::vector<SRenderOperation> out;
        for (; !operations.empty(); operations.pop())
            out.push_back(operations.front());
        return out;
    }
    static std::vector<SRenderOperation> RecordedOfType(uint32_t type)
    {
        std::vector<SRenderOperation> out;
        for (const SRenderOperation& operation : Recorded())
        {
            if (operation.Type() == type)
                out.push_back(operation);
        }
        return out;
    }
    // The buffers destroyed so far, by name.
    static std::vector<uint32_t> Destroyed()
    {
        std::vector<uint32_t> names;
        for (const SRenderOperation& operation : RecordedOfType(RENDER_OP_CREATE_BUFFER))
        {
            const auto* op = operation.Get<SCreateBufferOp>();
            if (!op->create)
                names.push_back(op->id);
        }
        return names;
    }
    // The batches queued for drawing so far.
    static std::vector<CVBORenderBatch*> DrawnBatches()
    {
        std::vector<CVBORenderBatch*> batches;
        for (const SRenderOperation& operation : RecordedOfType(RENDER_OP_DRAW_BATCH))
            batches.push_back(static_cast<CVBORenderBatch*>(operation.Get<SDrawBatchOp>()->batch));
        return batches;
    }

    // What the render thread reports once it has made and filled a sub-buffer's two buffers.
    void ReportBuffers(const SVBOSubHelper& sub, uint32_t vertexBuffer, uint32_t indexBuffer)
    {
        const auto id = static_cast<uint32_t>(sub.m_iID);
        events.SendEvent(std::make_unique<CVBOCreatedEvent>(id, BUFFER_TARGET_VERTEX, vertexBuffer));
        events.SendEvent(std::make_unique<CVBODataEvent>(id));
        events.SendEvent(std::make_unique<CVBOCreatedEvent>(id, BUFFER_TARGET_INDEX, indexBuffer));
        events.SendEvent(std::make_unique<CVBODataEvent>(id));
    }

    static const S3dVertex& VertexAt(const CVBOHelper& helper, size_t sub, int index)
    {
        return helper.m_SubHelpers[sub]->m_pVertices[static_cast<size_t>(index)];
    }

    CEventManager events;
};
} // namespace

TEST_F(VBOHelperTest, SeventyThousandVerticesSplitAtSixtyFiveThousand)
{
    CVBOHelper helper(4096, nullptr, &events);
    const std::vector<S3dVertex> thousand = Row(1000);
    for (int i = 0; i < 70; ++i)
        helper.AddVertices(const_cast<S3dVertex*>(thousand.data()), 1000, nullptr);

    ASSERT_EQ(helper.m_SubHelpers.size(), 2u);
    EXPECT_EQ(helper.m_SubHelpers[0]->m_iVertexCount, 65000);
    EXPECT_EQ(helper.m_SubHelpers[0]->m_iIndexCount, 65000);
    EXPECT_EQ(helper.m_SubHelpers[1]->m_iVertexCount, 5000);
    EXPECT_EQ(helper.m_pCurrentSub, helper.m_SubHelpers[1].get());
    // Every index points at its own vertex within its sub-buffer.
    EXPECT_EQ(helper.m_SubHelpers[0]->m_pIndices[64999], 64999);
    EXPECT_EQ(helper.m_SubHelpers[1]->m_pIndices[0], 0);
    EXPECT_EQ(helper.m_SubHelpers[1]->m_pIndices[4999], 4999);
    EXPECT_EQ(helper.m_iPositionCount, 70000);
    // Arrays grow in whole steps.
    EXPECT_EQ(helper.m_SubHelpers[1]->m_iVertexCapacity, 8192);
}

TEST_F(VBOHelperTest, OneCallOfMoreThanASubBufferHoldsIsSplitToo)
{
    CVBOHelper helper(1000, nullptr, &events);
    std::vector<S3dVertex> vertices = Row(70000);
    helper.AddVertices(vertices.data(), 70000, nullptr);
    ASSERT_EQ(helper.m_SubHelpers.size(), 2u);
    EXPECT_EQ(helper.m_SubHelpers[0]->m_iVertexCount, 65535);
    EXPECT_EQ(helper.m_SubHelpers[1]->m_iVertexCount, 4465);
    EXPECT_FLOAT_EQ(VertexAt(helper, 1, 0).x, 65535.0f);
}

TEST_F(VBOHelperTest, FirstSubBuffersOfConsecutiveStaticBuffersHaveConsecutiveIds)
{
    CVBOHelper first(16, nullptr, &events);
    CVBOHelper second(16, nullptr, &events);
    EXPECT_EQ(first.m_SubHelpers[0]->m_iID, 1);
    EXPECT_EQ(second.m_SubHelpers[0]->m_iID, 2);
}

TEST_F(VBOHelperTest, ConstructionNamesTheTextureAndTheDefaultShader)
{
    CTexture texture;
    texture.m_sName = "terrain";
    CVBOHelper textured(16, &texture, &events);
    CVBOHelper plain(16, nullptr, &events);
    EXPECT_EQ(textured.m_sTextureName, "terrain");
    EXPECT_EQ(plain.m_sTextureName, "error");
    EXPECT_EQ(plain.GetBaseObjectType(), BASE_OBJECT_VBO);
    EXPECT_EQ(plain.m_uShaderId, StringHelper::CalculateFNV("default"));
}

TEST_F(VBOHelperTest, NoVerticesChangeNothing)
{
    CVBOHelper helper(16, nullptr, &events);
    std::vector<S3dVertex> vertices = Row(3);
    helper.AddVertices(vertices.data(), 0, nullptr);
    helper.AddVertices(vertices.data(), -5, nullptr);
    helper.AddVertices(nullptr, 3, nullptr);
    EXPECT_EQ(helper.m_SubHelpers.size(), 1u);
    EXPECT_EQ(helper.m_SubHelpers[0]->m_iVertexCount, 0);
    EXPECT_EQ(helper.m_SubHelpers[0]->m_iVertexCapacity, 0);
    EXPECT_EQ(helper.m_iPositionCount, 0);
}

TEST_F(VBOHelperTest, TheMatrixFormStartsByCapacityAndLeavesTheAverageAlone)
{
    CVBOHelper helper(65530, nullptr, &events);
    std::vector<S3dVertex> vertices = Row(10);
    CMatrix matrix(1);
    matrix.Translate(CVec3(100.0f, 0.0f, 0.0f));
    helper.AddVertices(vertices.data(), 10, matrix, nullptr);
    EXPECT_EQ(helper.m_SubHelpers.size(), 1u);
    EXPECT_FLOAT_EQ(VertexAt(helper, 0, 9).x, 9.0f); // stored as given
    EXPECT_EQ(helper.m_iPositionCount, 0);

    // 65,530 of capacity and 10 more pass 65,535, though only 20 vertices are in use.
    helper.AddVertices(vertices.data(), 10, matrix, nullptr);
    ASSERT_EQ(helper.m_SubHelpers.size(), 2u);
    EXPECT_EQ(helper.m_SubHelpers[0]->m_iVertexCount, 10);
    EXPECT_EQ(helper.m_SubHelpers[1]->m_iVertexCount, 10);
}

TEST_F(VBOHelperTest, NormalsStayBesideTheirVertices)
{
    CVBOHelper helper(4, nullptr, &events);
    std::vector<S3dVertex> vertices = Row(3);
    const CVec3 up(0.0f, 0.0f, 1.0f);
    std::vector<CVec3> normals(3, up);
    helper.AddVertices(vertices.data(), 3, nullptr);
    helper.AddVertices(vertices.data(), 3, normals.data());
    const SVBOSubHelper& sub = *helper.m_SubHelpers[0];
    EXPECT_EQ(sub.m_iNormalCount, 6);
    EXPECT_EQ(sub.m_pNormals[0], CVec3());
    EXPECT_EQ(sub.m_pNormals[3], up);
    EXPECT_EQ(sub.m_pNormals[5], up);
}

TEST_F(VBOHelperTest, HeightGradientTintsTheLowAndKeepsTheHigh)
{
    struct SCase
    {
        float z;
        unsigned char expected;
    };
    const SCase cases[] = {{0.0f, 0}, {-3.0f, 0}, {5.0f, 127}, {10.0f, 255}, {20.0f, 255}};
    CVBOHelper helper(16, nullptr, &events);
    std::vector<S3dVertex> vertices;
    for (const SCase& row : cases)
        vertices.push_back(Vertex(0.0f, 0.0f, row.z, CRGBA(255, 255, 255, 77)));
    helper.AddVertices(vertices.data(), static_cast<int>(vertices.size()), nullptr);

    helper.AddHeightGradient(0.0f, 10.0f, 0.0f, 0.0f, 0.0f);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const CRGBA colour = VertexAt(helper, 0, static_cast<int>(i)).colour;
        EXPECT_EQ(colour, CRGBA(cases[i].expected, cases[i].expected, cases[i].expected, 77)) << cases[i].z;
    }
}

TEST_F(VBOHelperTest, AFlatGradientGivesNoNonsenseColours)
{
    CVBOHelper helper(16, nullptr, &events);
    std::vector<S3dVertex> vertices = {Vertex(0, 0, 4.0f), Vertex(0, 0, 5.0f)};
    helper.AddVertices(vertices.data(), 2, nullptr);
    helper.AddHeightGradient(4.0f, 4.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(VertexAt(helper, 0, 0).colour, CRGBA(0, 0, 0, 255));
    EXPECT_EQ(VertexAt(helper, 0, 1).colour, kWhite);
}

TEST_F(VBOHelperTest, LightingTintsFacesTurnedTowardsTheLight)
{
    CVBOHelper helper(16, nullptr, &events);
    std::vector<S3dVertex> vertices = {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(2, 0, 0), Vertex(3, 0, 0)};
    std::vector<CVec3> normals = {CVec3(0, 0, 2), CVec3(0, 0, -1), CVec3(1, 0, 0), CVec3(0.0f, 0.0f, 1.0000001f)};
    helper.AddVertices(vertices.data(), 4, normals.data());
    std::vector<S3dVertex> unlit = {Vertex(4, 0, 0)};
    helper.AddVertices(unlit.data(), 1, nullptr);

    helper.AddLighting(CVec3(0, 0, 5), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(VertexAt(helper, 0, 0).colour, CRGBA(0, 0, 0, 255));       // facing the light: full tint
    EXPECT_EQ(VertexAt(helper, 0, 1).colour, kWhite);                    // facing away: unchanged
    EXPECT_EQ(VertexAt(helper, 0, 2).colour, CRGBA(127, 127, 127, 255)); // side on: half
    EXPECT_EQ(VertexAt(helper, 0, 3).colour, CRGBA(0, 0, 0, 255));
    EXPECT_EQ(VertexAt(helper, 0, 4).colour, kWhite); // added without a normal
}

TEST_F(VBOHelperTest, StrippingNeedsSixteenTrianglesAndMovesTheLastIntoTheGap)
{
    // Triangle 2 lies wholly outside the unit box; the others inside.
    auto build = [](int triangles)
    {
        std::vector<S3dVertex> vertices;
        for (int t = 0; t < triangles; ++t)
        {
            const float x = (t == 2) ? 5.0f : 0.5f;
            for (int corner = 0; corner < 3; ++corner)
                vertices.push_back(Vertex(x, 0.5f, 0.5f));
        }
        return vertices;
    };
    const CVec3 low(0.0f, 0.0f, 0.0f);
    const CVec3 high(1.0f, 1.0f, 1.0f);

    CVBOHelper fifteen(16, nullptr, &events);
    std::vector<S3dVertex> few = build(15);
    fifteen.AddVertices(few.data(), 45, nullptr);
    fifteen.StripTrianglesOutside(low, high);
    EXPECT_EQ(fifteen.m_SubHelpers[0]->m_iIndexCount, 45);

    CVBOHelper sixteen(16, nullptr, &events);
    std::vector<S3dVertex> enough = build(16);
    sixteen.AddVertices(enough.data(), 48, nullptr);
    sixteen.StripTrianglesOutside(low, high);
    const SVBOSubHelper& sub = *sixteen.m_SubHelpers[0];
    EXPECT_EQ(sub.m_iIndexCount, 45);
    EXPECT_EQ(sub.m_iVertexCount, 48); // vertices stay
    EXPECT_EQ(sub.m_pIndices[6], 45);
    EXPECT_EQ(sub.m_pIndices[7], 46);
    EXPECT_EQ(sub.m_pIndices[8], 47);

    // Vertices added afterwards are still indexed by their own position.
    std::vector<S3dVertex> more = Row(3);
    sixteen.AddVertices(more.data(), 3, nullptr);
    EXPECT_EQ(sub.m_iIndexCount, 48);
    EXPECT_EQ(sub.m_pIndices[45], 48);
}

TEST_F(VBOHelperTest, SortingOrdersTrianglesByDepthThisWayOrThatByTransparency)
{
    auto build = [&](CVBOHelper& helper)
    {
        std::vector<S3dVertex> vertices;
        for (float z : {2.0f, 7.0f, 4.0f})
        {
            for (int corner = 0; corner < 3; ++corner)
                vertices.push_back(Vertex(0, 0, z));
        }
        helper.AddVertices(vertices.data(), 9, nullptr);
        helper.SortLayers();
    };
    auto firstOfEach = [](const CVBOHelper& helper)
    {
        const SVBOSubHelper& sub = *helper.m_SubHelpers[0];
        return std::vector<int>{sub.m_pIndices[0], sub.m_pIndices[3], sub.m_pIndices[6]};
    };

    CVBOHelper opaque(16, nullptr, &events);
    build(opaque);
    EXPECT_EQ(firstOfEach(opaque), (std::vector<int>{3, 6, 0}));

    CVBOHelper transparent(16, nullptr, &events);
    transparent.m_bTransparent = true;
    build(transparent);
    EXPECT_EQ(firstOfEach(transparent), (std::vector<int>{0, 6, 3}));
}

TEST_F(VBOHelperTest, BakeUploadsEverySubBufferFromItsArrays)
{
    CVBOHelper helper(16, nullptr, &events);
    std::vector<S3dVertex> vertices = Row(6);
    helper.AddVertices(vertices.data(), 6, nullptr);
    helper.Bake();

    const std::vector<SRenderOperation> operations = Recorded();
    ASSERT_EQ(operations.size(), 4u);
    ASSERT_EQ(operations[0].Type(), RENDER_OP_VBO_SETUP);
    ASSERT_EQ(operations[1].Type(), RENDER_OP_VBO_SETUP);
    const auto* vertexSetup = operations[0].Get<SVBOSetupOp>();
    const auto* indexSetup = operations[1].Get<SVBOSetupOp>();
    const SVBOSubHelper& sub = *helper.m_SubHelpers[0];
    EXPECT_EQ(vertexSetup->id, 1u);
    EXPECT_EQ(vertexSetup->target, BUFFER_TARGET_VERTEX);
    EXPECT_EQ(vertexSetup->size, 6u * 24u);
    EXPECT_EQ(vertexSetup->data, sub.m_pVertices.get());
    EXPECT_EQ(vertexSetup->usage, DATA_USAGE_STATIC_DRAW);
    EXPECT_EQ(vertexSetup->events, &events);
    EXPECT_EQ(indexSetup->target, BUFFER_TARGET_INDEX);
    EXPECT_EQ(indexSetup->size, 6u * 2u);
    EXPECT_EQ(indexSetup->data, sub.m_pIndices.get());
    for (size_t i : {2u, 3u})
    {
        ASSERT_EQ(operations[i].Type(), RENDER_OP_BIND_BUFFER);
        EXPECT_EQ(operations[i].Get<SBindBufferOp>()->id, 0u);
    }
    EXPECT_EQ(sub.m_iPendingOps, 2);
}

TEST_F(VBOHelperTest, ASubBufferIsDrawnOnlyOnceBothOfItsBuffersAreKnown)
{
    CVBOHelper helper(16, nullptr, &events);
    std::vector<S3dVertex> vertices = Row(6);
    helper.AddVertices(vertices.data(), 6, nullptr);
    helper.m_vTimeScale = CVec2(2.0f, 3.0f);
    helper.SetTimer(0.5f);
    helper.Bake();
    const SVBOSubHelper& sub = *helper.m_SubHelpers[0];
    const auto id = static_cast<uint32_t>(sub.m_iID);

    helper.Draw();
    events.SendEvent(std::make_unique<CVBOCreatedEvent>(id, BUFFER_TARGET_VERTEX, 7));
    EXPECT_FALSE(sub.m_bReady);
    helper.Draw();
    CRenderManager::GetSingletonPtr()->EndFrame();
    EXPECT_TRUE(DrawnBatches().empty());

    events.SendEvent(std::make_unique<CVBOCreatedEvent>(id, BUFFER_TARGET_INDEX, 8));
    EXPECT_TRUE(sub.m_bReady);
    helper.Draw();
    CRenderManager::GetSingletonPtr()->EndFrame();
    const std::vector<CVBORenderBatch*> batches = DrawnBatches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0]->m_uVertexBuffer, 7u);
    EXPECT_EQ(batches[0]->m_uIndexBuffer, 8u);
    EXPECT_EQ(batches[0]->m_uVertexCount, 6u);
    EXPECT_EQ(batches[0]->m_uIndexCount, 6u);
    EXPECT_FLOAT_EQ(batches[0]->m_vTimeScale.x, 1.0f);
    EXPECT_FLOAT_EQ(batches[0]->m_vTimeScale.y, 1.5f);
    EXPECT_EQ(batches[0]->m_uShaderId, helper.m_uShaderId);
}

TEST_F(VBOHelperTest, OperationsAreOutstandingUntilEveryDataEventArrived)
{
    CVBOHelper helper(16, nullptr, &events);
    CVBOHelper other(16, nullptr, &events);
    std::vector<S3dVertex> vertices = Row(65000);
    helper.AddVertices(vertices.data(), 65000, nullptr);
    helper.AddVertices(vertices.data(), 1000, nullptr);
    ASSERT_EQ(helper.m_SubHelpers.size(), 2u);
    EXPECT_FALSE(helper.GetOperationsOutstanding());

    helper.Bake();
    EXPECT_TRUE(helper.GetOperationsOutstanding());
    ReportBuffers(*helper.m_SubHelpers[0], 1, 2);
    events.SendEvent(std::make_unique<CVBODataEvent>(static_cast<uint32_t>(helper.m_SubHelpers[1]->m_iID)));
    EXPECT_TRUE(helper.GetOperationsOutstanding());
    events.SendEvent(std::make_unique<CVBODataEvent>(static_cast<uint32_t>(helper.m_SubHelpers[1]->m_iID)));
    EXPECT_FALSE(helper.GetOperationsOutstanding());
    EXPECT_FALSE(other.GetOperationsOutstanding()); // events of other ids pass it by
}

TEST_F(VBOHelperTest, SettingThePositionTwiceMovesOnce)
{
    CVBOHelper helper(16, nullptr, &events);
    std::vector<S3dVertex> vertices = {Vertex(0, 0, 0), Vertex(2, 4, 6)};
    helper.AddVertices(vertices.data(), 2, nullptr);
    helper.Bake();
    ReportBuffers(*helper.m_SubHelpers[0], 3, 4);

    helper.SetPosition(CVec3(1, 0, 0));
    helper.SetPosition(CVec3(1, 0, 0));
    EXPECT_FLOAT_EQ(VertexAt(helper, 0, 0).x, 1.0f);
    EXPECT_FLOAT_EQ(VertexAt(helper, 0, 1).x, 3.0f);
    // Each upload again fills the known buffers.
    EXPECT_EQ(RecordedOfType(RENDER_OP_BUFFER_DATA).size(), 4u);
    EXPECT_EQ(helper.m_SubHelpers[0]->m_iPendingOps, 4);

    helper.SetPosition(CVec3(0, 0, 0));
    EXPECT_FLOAT_EQ(VertexAt(helper, 0, 0).x, 0.0f);
}

TEST_F(VBOHelperTest, AverageOfTheAddedPositions)
{
    CVBOHelper helper(16, nullptr, &events);
    EXPECT_EQ(helper.GetAverageCoord(), CVec3(0, 0, 0));
    std::vector<S3dVertex> vertices = {Vertex(0, 0, 0), Vertex(2, 4, 6)};
    helper.AddVertices(vertices.data(), 2, nullptr);
    EXPECT_EQ(helper.GetAverageCoord(), CVec3(1, 2, 3));
    helper.m_bTransparent = true;
    EXPECT_EQ(helper.GetAverageCoord(), CVec3(-1, -2, -203));
}

TEST_F(VBOHelperTest, RangesCountVerticesThroughTheSubBuffers)
{
    CVBOHelper helper(16, nullptr, &events);
    std::vector<S3dVertex> ones(5, Vertex(1, 0, 7));
    helper.AddVertices(ones.data(), 5, nullptr);
    helper.RotateAround(CVec2(0, 0), MATHS::kPi / 2.0f, 0, 1, 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(VertexAt(helper, 0, i).x, 0.0f, 1e-6f);
        EXPECT_NEAR(VertexAt(helper, 0, i).y, 1.0f, 1e-6f);
        EXPECT_FLOAT_EQ(VertexAt(helper, 0, i).z, 7.0f);
    }
    EXPECT_FLOAT_EQ(VertexAt(helper, 0, 3).x, 1.0f);
    EXPECT_FLOAT_EQ(VertexAt(helper, 0, 4).y, 0.0f);

    // The second sub-buffer's first vertex follows the first one's last.
    helper.CreateNewSubVBOHelper();
    std::vector<S3dVertex> more(2, Vertex(0, 0, 0));
    helper.AddVertices(more.data(), 2, nullptr);
    helper.AddOffset(CVec3(0, 0, 1), 2, 2, 2); // vertices 4 to 7
    EXPECT_FLOAT_EQ(VertexAt(helper, 0, 3).z, 7.0f);
    EXPECT_FLOAT_EQ(VertexAt(helper, 0, 4).z, 8.0f);
    EXPECT_FLOAT_EQ(VertexAt(helper, 1, 0).z, 1.0f);
    EXPECT_FLOAT_EQ(VertexAt(helper, 1, 1).z, 1.0f);
    EXPECT_TRUE(Recorded().empty()); // nothing uploaded
}

TEST_F(VBOHelperTest, ResetDestroysTheBuffersAndTheOldSubBuffersGoOnceIdle)
{
    CVBOHelper helper(16, nullptr, &events);
    std::vector<S3dVertex> vertices = Row(3);
    helper.AddVertices(vertices.data(), 3, nullptr);
    helper.Bake();
    ReportBuffers(*helper.m_SubHelpers[0], 11, 12);
    helper.CreateNewSubVBOHelper();
    helper.AddVertices(vertices.data(), 3, nullptr);
    helper.Bake(); // the first sub-buffer's buffers are made again; the second's are pending
    const SVBOSubHelper* second = helper.m_SubHelpers[1].get();

    helper.Reset();
    EXPECT_EQ(Destroyed(), (std::vector<uint32_t>{11, 12}));
    ASSERT_EQ(helper.m_SubHelpers.size(), 3u);
    EXPECT_EQ(helper.m_pCurrentSub, helper.m_SubHelpers[2].get());
    EXPECT_FALSE(helper.m_SubHelpers[0]->m_bReady);
    EXPECT_EQ(helper.m_iPositionCount, 0);

    // Late buffers of a reset sub-buffer are destroyed, not drawn.
    events.SendEvent(
        std::make_unique<CVBOCreatedEvent>(static_cast<uint32_t>(second->m_iID), BUFFER_TARGET_VERTEX, 21));
    events.SendEvent(std::make_unique<CVBOCreatedEvent>(static_cast<uint32_t>(second->m_iID), BUFFER_TARGET_INDEX, 22));
    EXPECT_FALSE(second->m_bReady);
    EXPECT_EQ(Destroyed(), (std::vector<uint32_t>{11, 12, 21, 22}));

    helper.TryDeleteSubHelpers();
    EXPECT_EQ(helper.m_SubHelpers.size(), 3u); // uploads still pending
    events.SendEvent(std::make_unique<CVBODataEvent>(static_cast<uint32_t>(helper.m_SubHelpers[0]->m_iID)));
    events.SendEvent(std::make_unique<CVBODataEvent>(static_cast<uint32_t>(helper.m_SubHelpers[0]->m_iID)));
    helper.TryDeleteSubHelpers();
    EXPECT_EQ(helper.m_SubHelpers.size(), 2u); // the first went
    events.SendEvent(std::make_unique<CVBODataEvent>(static_cast<uint32_t>(second->m_iID)));
    events.SendEvent(std::make_unique<CVBODataEvent>(static_cast<uint32_t>(second->m_iID)));
    helper.TryDeleteSubHelpers();
    ASSERT_EQ(helper.m_SubHelpers.size(), 1u);
    EXPECT_EQ(helper.m_SubHelpers[0].get(), helper.m_pCurrentSub);
}

TEST_F(VBOHelperTest, BakingAgainReleasesTheBuffersItReplaces)
{
    CVBOHelper helper(16, nullptr, &events);
    std::vector<S3dVertex> vertices = Row(3);
    helper.AddVertices(vertices.data(), 3, nullptr);
    helper.Bake();
    ReportBuffers(*helper.m_SubHelpers[0], 1, 2);
    helper.Bake();
    ReportBuffers(*helper.m_SubHelpers[0], 5, 6);
    EXPECT_EQ(Destroyed(), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(helper.m_SubHelpers[0]->m_uVertexBuffer, 5u);
}

TEST_F(VBOHelperTest, ReleasedArraysAreLeftAloneAndNewGeometryStartsAfresh)
{
    CVBOHelper helper(16, nullptr, &events);
    std::vector<S3dVertex> vertices = Row(3);
    helper.AddVertices(vertices.data(), 3, nullptr);
    helper.SetShouldClearData(true);
    helper.Bake();
    helper.TryClearSubHelpers();
    ASSERT_NE(helper.m_SubHelpers[0]->m_pVertices, nullptr); // still being uploaded
    ReportBuffers(*helper.m_SubHelpers[0], 1, 2);
    helper.TryClearSubHelpers();
    EXPECT_EQ(helper.m_SubHelpers[0]->m_pVertices, nullptr);
    EXPECT_EQ(helper.m_SubHelpers[0]->m_iVertexCount, 3);

    const size_t before = Recorded().size();
    helper.AddHeightGradient(0, 1, 0, 0, 0);
    helper.AddLighting(CVec3(0, 0, 1), 0, 0, 0, 0, 0);
    helper.StripTrianglesOutside(CVec3(), CVec3());
    helper.SortLayers();
    helper.SetPosition(CVec3(1, 1, 1));
    helper.ReBake();
    EXPECT_EQ(RecordedOfType(RENDER_OP_BUFFER_DATA).size(), 0u);
    EXPECT_EQ(Recorded().size(), before + 4); // only the unbinding

    helper.AddVertices(vertices.data(), 3, nullptr);
    ASSERT_EQ(helper.m_SubHelpers.size(), 2u);
    EXPECT_EQ(helper.m_SubHelpers[1]->m_iVertexCount, 3);
    EXPECT_TRUE(helper.m_SubHelpers[0]->m_bReady); // still drawn from its buffers
}

TEST_F(VBOHelperTest, DeferredDeletionWaitsUntilNothingIsPending)
{
    auto* helper = new CVBOHelper(16, nullptr, &events);
    std::vector<S3dVertex> vertices = Row(3);
    helper->AddVertices(vertices.data(), 3, nullptr);
    helper->Bake();
    helper->m_bDeleteWhenIdle = true;
    CVBOHelper::s_vecVBOHelpers.push_back(helper);

    CVBOHelper::ProcessVBOHelpers();
    ASSERT_EQ(CVBOHelper::s_vecVBOHelpers.size(), 1u);
    ReportBuffers(*helper->m_SubHelpers[0], 31, 32);
    CVBOHelper::ProcessVBOHelpers();
    EXPECT_TRUE(CVBOHelper::s_vecVBOHelpers.empty());
    EXPECT_EQ(Destroyed(), (std::vector<uint32_t>{31, 32}));
    // Deleted and unsubscribed: later events find no one.
    events.SendEvent(std::make_unique<CVBODataEvent>(1));
}

TEST_F(VBOHelperTest, AStaticBufferDeletedByItsOwnerLeavesTheDeferredList)
{
    auto* helper = new CVBOHelper(16, nullptr, &events);
    CVBOHelper::s_vecVBOHelpers.push_back(helper);
    delete helper;
    EXPECT_TRUE(CVBOHelper::s_vecVBOHelpers.empty());
    CVBOHelper::ProcessVBOHelpers();
}

TEST_F(VBOHelperTest, ShaderParametersOfTypeZeroAreSentAnimatedByTheTimer)
{
    CVBOHelper helper(16, nullptr, &events);
    float scroll[2] = {0.75f, 3.0f};
    float fixed[2] = {2.0f, 4.0f};
    std::vector<SShaderCellParameter> parameters = {
        {"Scroll", 0, scroll, true}, {"Fixed", 0, fixed, false}, {"Other", 1, fixed, false}};
    helper.SetShader("water", parameters);
    EXPECT_TRUE(helper.m_bShaderParamsPending);
    EXPECT_EQ(helper.m_uShaderId, StringHelper::CalculateFNV("water"));
    helper.SetTimer(2.5f);

    helper.SetupShaderParameters();
    const std::vector<SRenderOperation> sent = RecordedOfType(RENDER_OP_SET_SHADER_PARAMETER);
    ASSERT_EQ(sent.size(), 2u);
    const auto* scrolled = sent[0].Get<SShaderParameterOp>();
    EXPECT_EQ(scrolled->name, "Scroll");
    EXPECT_EQ(scrolled->shaderId, helper.m_uShaderId);
    EXPECT_EQ(scrolled->size, 8u);
    EXPECT_FLOAT_EQ(static_cast<const float*>(scrolled->data.get())[0], 0.875f);
    EXPECT_FLOAT_EQ(static_cast<const float*>(scrolled->data.get())[1], 0.5f);
    const auto* held = sent[1].Get<SShaderParameterOp>();
    EXPECT_FLOAT_EQ(static_cast<const float*>(held->data.get())[1], 4.0f);
}

TEST_F(VBOHelperTest, DeletingDestroysTheKnownBuffers)
{
    {
        CVBOHelper helper(16, nullptr, &events);
        std::vector<S3dVertex> vertices = Row(3);
        helper.AddVertices(vertices.data(), 3, nullptr);
        helper.Bake();
        ReportBuffers(*helper.m_SubHelpers[0], 41, 42);
    }
    EXPECT_EQ(Destroyed(), (std::vector<uint32_t>{41, 42}));
    events.SendEvent(std::make_unique<CVBOCreatedEvent>(1, BUFFER_TARGET_VERTEX, 1));
}
