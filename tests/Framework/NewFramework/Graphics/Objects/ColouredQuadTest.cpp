// Coloured quads: corner colours, their average, and drawing into the batch.
#include <gtest/gtest.h>

#include <vector>

#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "tests/Framework/NewFramework/Graphics/Render/RenderTestSupport.h"

namespace
{
constexpr CRGBA kWhite(255, 255, 255, 255);

class ColouredQuadTest : public ::testing::Test
{
protected:
    ColouredQuadTest() { ResetRenderSingletons(); }
    ~ColouredQuadTest() override { ResetRenderSingletons(); }

    static std::vector<SColouredVertex> BatchVertices()
    {
        IRenderBatch* batch = CRenderManager::GetSingletonPtr()->GetOpenBatch();
        if (!batch)
            return {};
        const auto* vertices = static_cast<const SColouredVertex*>(batch->m_pVertexData);
        return std::vector<SColouredVertex>(vertices, vertices + batch->m_uVertexCount);
    }
};
} // namespace

TEST_F(ColouredQuadTest, CornerColoursAndTheirAverage)
{
    CColouredQuad quad(CVec2(), CVec2(10.0f, 10.0f));
    for (int corner = 0; corner <= 4; ++corner)
        EXPECT_EQ(quad.GetCornerColour(corner), kWhite);

    quad.SetColour(CRGBA(0, 0, 0, 0), COLOURED_CORNER_BOTTOM_RIGHT);
    EXPECT_EQ(quad.GetCornerColour(4), CRGBA(191, 191, 191, 191));
    EXPECT_EQ(quad.GetCornerAlpha(4), 191);

    quad.SetColourf(0.5f, 0.5f, 0.5f, 1.0f, COLOURED_CORNER_ALL);
    EXPECT_EQ(quad.GetCornerColour(COLOURED_CORNER_TOP_LEFT), CRGBA(127, 127, 127, 255));

    quad.SetColour(1, 2, 3, COLOURED_CORNER_TOP_RIGHT);
    EXPECT_EQ(quad.GetCornerColour(COLOURED_CORNER_TOP_RIGHT), CRGBA(1, 2, 3, 255));
    quad.SetAlphaf(0.0f, COLOURED_CORNER_TOP_RIGHT);
    EXPECT_EQ(quad.GetCornerColour(COLOURED_CORNER_TOP_RIGHT), CRGBA(1, 2, 3, 0));

    // A selector beyond the corners writes nothing.
    quad.SetColour(CRGBA(9, 9, 9, 9), 7);
    EXPECT_EQ(quad.GetCornerColour(COLOURED_CORNER_TOP_LEFT), CRGBA(127, 127, 127, 255));
}

TEST_F(ColouredQuadTest, DrawingWritesTheCornerColoursIntoTheBatch)
{
    CColouredQuad quad(CVec2(100.0f, 50.0f), CVec2(20.0f, 10.0f));
    const CRGBA colours[4] = {CRGBA(1, 0, 0, 255), CRGBA(2, 0, 0, 255), CRGBA(3, 0, 0, 255), CRGBA(4, 0, 0, 255)};
    for (int corner = 0; corner < 4; ++corner)
        quad.SetColour(colours[corner], corner);
    quad.Draw(true);

    const std::vector<SColouredVertex> drawn = BatchVertices();
    ASSERT_EQ(drawn.size(), 6u);
    const int cornerOfVertex[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(drawn[static_cast<size_t>(i)].colour, colours[cornerOfVertex[i]]) << i;
    EXPECT_FLOAT_EQ(drawn[0].x, 90.0f);
    EXPECT_FLOAT_EQ(drawn[0].y, 45.0f);
    EXPECT_FLOAT_EQ(drawn[2].x, 110.0f);
    EXPECT_FLOAT_EQ(drawn[2].y, 55.0f);
}

TEST_F(ColouredQuadTest, AnInvisibleQuadDrawsNothing)
{
    CColouredQuad quad(CVec2(), CVec2(20.0f, 10.0f));
    auto* child = new CColouredQuad(CVec2(), CVec2(5.0f, 5.0f));
    child->SetParent(&quad);
    quad.m_bVisible = false;
    quad.Draw(true);
    EXPECT_TRUE(BatchVertices().empty());
    quad.DeleteChildren();
}
