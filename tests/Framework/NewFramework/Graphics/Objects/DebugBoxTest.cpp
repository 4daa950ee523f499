// Debug boxes: a filled rectangle as a two-triangle strip.
#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Objects/DebugBox.h"
#include "tests/Framework/NewFramework/Graphics/Objects/DebugShapeTestSupport.h"

using DebugBoxTest = CDebugShapeTest;

TEST_F(DebugBoxTest, DrawsItsCornersAsAStripInWorldPositions)
{
    RectStruct rect;
    rect.minX = -2.0f;
    rect.maxX = 4.0f;
    rect.minY = -1.0f;
    rect.maxY = 3.0f;
    CDebugBox box(CVec2(10.0f, 20.0f), rect, 0x80402010u);
    box.Draw(true);

    const std::vector<SColouredVertex> drawn = BatchVertices();
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(OpenBatch()->m_ePrimitive, PRIMITIVE_TRIANGLE_STRIP);
    const float expected[4][2] = {{8, 23}, {8, 19}, {14, 23}, {14, 19}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(drawn[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(drawn[i].y, expected[i][1]) << i;
        EXPECT_EQ(drawn[i].colour, CRGBA(0x10, 0x20, 0x40, 0x80)) << i;
    }
}

TEST_F(DebugBoxTest, AHiddenBoxDrawsNothing)
{
    CDebugBox box(CVec2(), RectStruct{0.0f, 1.0f, 0.0f, 1.0f}, 0xffffffffu);
    box.m_bVisible = false;
    box.Draw(true);
    EXPECT_TRUE(BatchVertices().empty());
}
