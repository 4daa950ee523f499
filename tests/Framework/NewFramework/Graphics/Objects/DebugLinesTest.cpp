// Debug lines: the point list, its line modes and drawing into the batch.
#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Objects/DebugLines.h"
#include "tests/Framework/NewFramework/Graphics/Objects/DebugShapeTestSupport.h"
#include "tests/Support/CaptureLog.h"

namespace
{
TEST(DebugLinesTest, StartsEmptyInLineModeAtItsPosition)
{
    CDebugLines lines(CVec2(5.0f, 6.0f), 0xff00ff00u);
    EXPECT_EQ(lines.GetLineMode(), DEBUG_RENDER_LINES);
    EXPECT_EQ(lines.GetBaseObjectType(), BASE_OBJECT_DEBUG_LINES);
    EXPECT_TRUE(lines.GetPoints().empty());
    EXPECT_EQ(lines.GetX(), 5.0f);
    EXPECT_EQ(lines.GetY(), 6.0f);
}

TEST(DebugLinesTest, PointsTakeTheDefaultOrTheirOwnColour)
{
    CDebugLines lines(CVec2(), 0x11223344u);
    lines.AddPoint(CVec2(1.0f, 2.0f));
    lines.AddPoint(CVec2(3.0f, 4.0f), 0xffffffffu);

    ASSERT_EQ(lines.GetPoints().size(), 2u);
    EXPECT_EQ(lines.GetPoints()[0].x, 1.0f);
    EXPECT_EQ(lines.GetPoints()[0].y, 2.0f);
    EXPECT_EQ(lines.GetPoints()[0].colour, 0x11223344u);
    EXPECT_EQ(lines.GetPoints()[1].colour, 0xffffffffu);
    EXPECT_TRUE(lines.AreVerticesDirty());

    lines.Clear();
    EXPECT_TRUE(lines.GetPoints().empty());
}

TEST(DebugLinesTest, LineModeAcceptsLinesStripsAndPointsOnly)
{
    CDebugLines lines(CVec2(), 0u);
    lines.SetLineMode(DEBUG_RENDER_LINE_STRIP);
    EXPECT_EQ(lines.GetBaseObjectType(), BASE_OBJECT_DEBUG_LINE_STRIP);
    lines.SetLineMode(DEBUG_RENDER_POINTS);
    EXPECT_EQ(lines.GetBaseObjectType(), BASE_OBJECT_DEBUG_POINTS);

    {
        CCaptureLog log;
        lines.SetLineMode(DEBUG_RENDER_TRIANGLES);
        EXPECT_EQ(lines.GetLineMode(), DEBUG_RENDER_POINTS);
        EXPECT_EQ(lines.GetBaseObjectType(), BASE_OBJECT_DEBUG_POINTS);
        EXPECT_TRUE(log.HasLineEndingWith("Cannot set CDebugLines() line mode to eDebugRenderType '1'."));
    }
    CLogging::DestroySingleton();
}
} // namespace

// --- Drawing ---

namespace
{
using DebugLinesDrawTest = CDebugShapeTest;

TEST_F(DebugLinesDrawTest, WithoutPointsNothingIsDrawnNotEvenTheChildren)
{
    CDebugLines lines(CVec2(), 0xffffffffu);
    auto* child = new CDebugLines(CVec2(), 0xffffffffu);
    child->AddPoint(CVec2(1.0f, 1.0f));
    lines.AddChild(child);
    lines.Draw(true);
    EXPECT_TRUE(BatchVertices().empty());

    lines.AddPoint(CVec2(2.0f, 3.0f));
    lines.Draw(true);
    EXPECT_EQ(BatchVertices().size(), 2u); // its one point, then the child's
    lines.DeleteChildren();
}

TEST_F(DebugLinesDrawTest, OnePointInLineModeAddsOneVertexInWorldPosition)
{
    CDebugLines lines(CVec2(10.0f, 20.0f), 0xff0000ffu);
    lines.AddPoint(CVec2(1.0f, 2.0f));
    lines.Draw(false);
    const std::vector<SColouredVertex> drawn = BatchVertices();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(OpenBatch()->m_ePrimitive, PRIMITIVE_LINES);
    EXPECT_FLOAT_EQ(drawn[0].x, 11.0f);
    EXPECT_FLOAT_EQ(drawn[0].y, 22.0f);
    EXPECT_EQ(drawn[0].colour, CRGBA(0xff, 0, 0, 0xff));
}

TEST_F(DebugLinesDrawTest, ChangePointMovesCleanVerticesInPlaceAndDirtyOnesAtTheRebuild)
{
    CDebugLines lines(CVec2(), 0u);
    lines.AddPoint(CVec2(0.0f, 0.0f));
    lines.AddPoint(CVec2(1.0f, 1.0f));
    lines.GenerateVertices();
    const SColouredVertex* before = lines.GetVertices();

    lines.ChangePoint(1, CVec2(5.0f, 6.0f));
    EXPECT_FALSE(lines.AreVerticesDirty());
    EXPECT_EQ(lines.GetVertices(), before); // no rebuild
    EXPECT_FLOAT_EQ(lines.GetVertices()[1].x, 5.0f);
    EXPECT_FLOAT_EQ(lines.GetVertices()[1].y, 6.0f);

    lines.AddPoint(CVec2(2.0f, 2.0f));
    lines.ChangePoint(0, CVec2(-1.0f, -1.0f));
    lines.Draw(true);
    const std::vector<SColouredVertex> drawn = BatchVertices();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_FLOAT_EQ(drawn[0].x, -1.0f);

    CCaptureLog log;
    lines.ChangePoint(3, CVec2());
    EXPECT_TRUE(log.HasLineEndingWith("Invalid point index: 3 (current vector size: 3)"));
}

TEST_F(DebugLinesDrawTest, SetColourRecoloursEveryPoint)
{
    CDebugLines lines(CVec2(), 0u);
    lines.AddPoint(CVec2(), 0x12345678u);
    lines.SetColour(0xffffffffu);
    lines.AddPoint(CVec2());
    ASSERT_EQ(lines.GetPoints().size(), 2u);
    EXPECT_EQ(lines.GetPoints()[0].colour, 0xffffffffu);
    EXPECT_EQ(lines.GetPoints()[1].colour, 0xffffffffu);
}

TEST_F(DebugLinesDrawTest, HiddenLinesDrawNothing)
{
    CDebugLines lines(CVec2(), 0u);
    lines.AddPoint(CVec2());
    lines.m_bVisible = false;
    lines.Draw(true);
    EXPECT_TRUE(BatchVertices().empty());
}
} // namespace
