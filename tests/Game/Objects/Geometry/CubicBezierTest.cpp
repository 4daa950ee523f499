#include "Game/Objects/Geometry/CubicBezier.h"

#include <gtest/gtest.h>

TEST(CubicBezier, StraightCurveAnswersFromItsSamples)
{
    CCubicBezier curve(CVec2(0, 0), CVec2(10, 0), CVec2(20, 0), CVec2(30, 0));
    EXPECT_NEAR(curve.GetLength(), 29.9f, 1e-4f);
    EXPECT_NEAR(curve.GetValue(1.0f).x, 29.9f, 1e-4f);
    EXPECT_EQ(curve.GetValue(0.5f), curve.GetValue_internal(149.0f / 300.0f));
    EXPECT_EQ(curve.samples.size(), 300u);
    // Outside 0 … 1 is clamped.
    EXPECT_EQ(curve.GetValue(-1.0f), CVec2(0, 0));
}

TEST(CubicBezier, DistanceCountsChangesOfTheDistanceFromTheOrigin)
{
    // Out to (10, 0) and back to the origin.
    CCubicBezier curve(CVec2(0, 0), CVec2(13.333333f, 0), CVec2(13.333333f, 0), CVec2(0, 0));
    const float halfway = curve.GetDist(0.0f, 0.5f);
    EXPECT_GT(halfway, 9.0f);
    EXPECT_NEAR(curve.GetLength(), 2.0f * halfway, 0.5f);
    EXPECT_FLOAT_EQ(curve.GetDist(0.75f, 0.25f), -curve.GetDist(0.25f, 0.75f));
}

TEST(CubicBezier, TransformsMoveControlPointsButNotABuiltTable)
{
    CCubicBezier curve(CVec2(10, 0), CVec2(3, 4), CVec2(0, 0), CVec2(0, 0));
    CCubicBezier turned = curve;
    turned.Rotate(3.14159265f / 2.0f);
    EXPECT_NEAR(turned.startPoint.x, 0.0f, 1e-5f);
    EXPECT_NEAR(turned.startPoint.y, 10.0f, 1e-5f);

    CCubicBezier mirrored = curve;
    mirrored.MirrorX();
    EXPECT_EQ(mirrored.controlPoint1, CVec2(3, -4));

    const CVec2 before = curve.GetValue(0.0f);
    curve.Scale(2.0f);
    EXPECT_EQ(curve.startPoint, CVec2(20, 0));
    EXPECT_EQ(curve.GetValue(0.0f), before);
}
