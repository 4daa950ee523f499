// Debug circles: filled discs and sectors as triangle fans.
#include <gtest/gtest.h>

#include <cmath>

#include "Framework/NewFramework/Graphics/Objects/DebugCircle.h"
#include "tests/Framework/NewFramework/Graphics/Objects/DebugShapeTestSupport.h"

using DebugCircleTest = CDebugShapeTest;

TEST_F(DebugCircleTest, AQuarterSweepFillsFromAngleZeroTowardsPositiveY)
{
    CDebugCircle circle(CVec2(100.0f, 50.0f), 10.0f, 0xff0000ffu, 90.0f);
    circle.Draw(true);

    const std::vector<SColouredVertex> drawn = BatchVertices();
    ASSERT_EQ(drawn.size(), 72u);
    EXPECT_EQ(OpenBatch()->m_ePrimitive, PRIMITIVE_TRIANGLE_FAN);
    EXPECT_FLOAT_EQ(drawn[0].x, 100.0f);
    EXPECT_FLOAT_EQ(drawn[0].y, 50.0f);
    EXPECT_FLOAT_EQ(drawn[1].x, 110.0f);
    EXPECT_FLOAT_EQ(drawn[1].y, 50.0f);
    EXPECT_NEAR(drawn[71].x, 100.0f, 1e-4f);
    EXPECT_FLOAT_EQ(drawn[71].y, 60.0f);
    EXPECT_EQ(drawn[71].colour, CRGBA(0xff, 0, 0, 0xff));
    EXPECT_FALSE(circle.m_bVerticesDirty);
}

TEST_F(DebugCircleTest, TheDirectRebuildStartsOneStepIntoTheSweep)
{
    CDebugCircle circle(CVec2(), 1.0f, 0u, 70.0f);
    circle.GenerateVertices();
    // Rim vertex j at j / 70 of the sweep: 1 degree, then 71 degrees at the end.
    EXPECT_NEAR(circle.GetVertices()[1].y, std::sin(1.0f * 3.14159265f / 180.0f), 1e-6f);
    EXPECT_NEAR(circle.GetVertices()[71].y, std::sin(71.0f * 3.14159265f / 180.0f), 1e-6f);
}

TEST_F(DebugCircleTest, AHiddenCircleDrawsNothing)
{
    CDebugCircle circle(CVec2(), 5.0f, 0xffffffffu, 360.0f);
    circle.m_bVisible = false;
    circle.Draw(true);
    EXPECT_TRUE(BatchVertices().empty());
}
