// Outline circles: a closed ring drawn as a line strip, even while hidden.
#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Objects/DebugOutlineCircle.h"
#include "tests/Framework/NewFramework/Graphics/Objects/DebugShapeTestSupport.h"

using DebugOutlineCircleTest = CDebugShapeTest;

TEST_F(DebugOutlineCircleTest, AHiddenRingIsStillDrawnClosed)
{
    CDebugOutlineCircle ring(CVec2(10.0f, 10.0f), 5.0f, 0xff00ff00u);
    ring.m_bVisible = false;
    ring.Draw(true);

    const std::vector<SColouredVertex> drawn = BatchVertices();
    ASSERT_EQ(drawn.size(), 20u);
    EXPECT_EQ(OpenBatch()->m_ePrimitive, PRIMITIVE_LINE_STRIP);
    EXPECT_FLOAT_EQ(drawn[0].x, 15.0f);
    EXPECT_FLOAT_EQ(drawn[0].y, 10.0f);
    EXPECT_NEAR(drawn[19].x, drawn[0].x, 1e-4f);
    EXPECT_NEAR(drawn[19].y, drawn[0].y, 1e-4f);
    EXPECT_EQ(drawn[5].colour, CRGBA(0, 0xff, 0, 0xff));
}

TEST_F(DebugOutlineCircleTest, SetColourRebuildsAtOnce)
{
    CDebugOutlineCircle ring(CVec2(), 1.0f, 0u);
    ring.SetColour(0x01020304u);
    EXPECT_EQ(ring.GetVertices()[7].colour, CRGBA(4, 3, 2, 1));
}
