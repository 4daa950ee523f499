// Thick lines: sections and bevel joins as triangles, colours, and drawing into the batch.
#include <gtest/gtest.h>

#include <vector>

#include "Framework/NewFramework/Graphics/Objects/ThickLines.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "tests/Framework/NewFramework/Graphics/Render/RenderTestSupport.h"

namespace
{
constexpr unsigned kRedRgba = CRGBA(255, 0, 0, 255).rgba;
constexpr unsigned kBlueRgba = CRGBA(0, 0, 255, 255).rgba;

class ThickLinesTest : public ::testing::Test
{
protected:
    ThickLinesTest() { ResetRenderSingletons(); }
    ~ThickLinesTest() override { ResetRenderSingletons(); }
};
} // namespace

TEST_F(ThickLinesTest, VertexCountsFollowThePoints)
{
    const std::vector<std::pair<int, uint32_t>> cases = {{0, 0}, {1, 0}, {2, 6}, {3, 18}, {4, 30}};
    for (const auto& [points, vertices] : cases)
    {
        SCOPED_TRACE(points);
        CThickLines lines(CVec2(), kRedRgba);
        for (int i = 0; i < points; ++i)
            lines.AddPoint(CVec2(static_cast<float>(i * 10), static_cast<float>((i % 2) * 10)), 2.0f);
        EXPECT_EQ(lines.GetVertexCount(), 0u);
        lines.GenerateVertices();
        EXPECT_EQ(lines.GetVertexCount(), vertices);
    }
}

TEST_F(ThickLinesTest, AHorizontalSectionIsARectangleAroundItsCentreLine)
{
    CThickLines lines(CVec2(), kRedRgba);
    lines.AddPoint(CVec2(0.0f, 0.0f), 2.0f);
    lines.AddPoint(CVec2(10.0f, 0.0f), kBlueRgba, 3.0f);
    lines.GenerateVertices();

    // a+, a-, b-, b-, b+, a+; with y down, +90 degrees points down.
    const STexturedVertex* v = lines.GetVertices();
    const float expected[6][2] = {{0, 2}, {0, -2}, {10, -3}, {10, -3}, {10, 3}, {0, 2}};
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(v[i].x, expected[i][0], 1e-4);
        EXPECT_NEAR(v[i].y, expected[i][1], 1e-4);
    }
    EXPECT_EQ(v[0].colour, CRGBA(kRedRgba));
    EXPECT_EQ(v[2].colour, CRGBA(kBlueRgba));

    lines.SetColour(kBlueRgba);
    EXPECT_EQ(lines.GetVertices()[0].colour, CRGBA(kBlueRgba));
    lines.GenerateVertices();
    EXPECT_EQ(lines.GetVertices()[0].colour, CRGBA(kRedRgba));

    lines.Clear();
    EXPECT_EQ(lines.GetVertexCount(), 0u);
}

TEST_F(ThickLinesTest, DrawingAppendsTheTransformedVertices)
{
    CThickLines lines(CVec2(100.0f, 50.0f), kRedRgba);
    lines.AddPoint(CVec2(0.0f, 0.0f), 2.0f);
    lines.AddPoint(CVec2(10.0f, 0.0f), 2.0f);
    lines.AddPoint(CVec2(10.0f, 10.0f), 2.0f);
    lines.GenerateVertices();
    lines.Draw(true);

    IRenderBatch* batch = CRenderManager::GetSingletonPtr()->GetOpenBatch();
    ASSERT_NE(batch, nullptr);
    ASSERT_EQ(batch->m_uVertexCount, 18u);
    const auto* drawn = static_cast<const STexturedVertex*>(batch->m_pVertexData);
    EXPECT_NEAR(drawn[0].x, 100.0f, 1e-4);
    EXPECT_NEAR(drawn[0].y, 52.0f, 1e-4);
}
