// Debug lines: the point list and its line modes.
#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Objects/DebugLines.h"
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
