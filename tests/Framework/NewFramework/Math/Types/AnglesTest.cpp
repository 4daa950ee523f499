#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Framework/NewFramework/Math/Types/Angles.h"

TEST(AnglesTest, AngleFromVectorIsDegreesWithYDown)
{
    const struct
    {
        float x, y, expected;
    } cases[] = {{1, 0, 0}, {0, 1, 90}, {-1, 0, 180}, {0, -1, -90}, {0, 0, 0}, {1, 1, 45}};
    for (const auto& c : cases)
        EXPECT_NEAR(GetAngleFromVector2(c.x, c.y), c.expected, 1e-5f) << c.x << "," << c.y;
    EXPECT_EQ(GetAngleFromVector2(CVec2(0, 1)), GetAngleFromVector2(0, 1));
}

TEST(AnglesTest, VectorFromAnglePointsDownAtNinety)
{
    const CVec2 down = GetVector2FromAngle(90.0f, 2.0f);
    EXPECT_NEAR(down.x, 0.0f, 1e-6f);
    EXPECT_EQ(down.y, 2.0f);
    const CVec2 left = GetVector2FromAngle(180.0f, 1.0f);
    EXPECT_EQ(left.x, -1.0f);
    EXPECT_NEAR(left.y, 0.0f, 1e-6f);
}

TEST(AnglesTest, NormalisedAngleIsWithinOneTurn)
{
    const struct
    {
        float in, expected;
    } cases[] = {{-30, 330},        {720, 0},           {0, 0}, {359.5f, 359.5f}, {360, 0}, {-360, 0},
                 {-720.5f, 359.5f}, {1000.25f, 280.25f}};
    for (const auto& c : cases)
    {
        const float result = GetNormalisedAngle(c.in);
        EXPECT_EQ(result, c.expected) << c.in;
        EXPECT_FALSE(std::signbit(result)) << c.in;
    }
    EXPECT_TRUE(std::isnan(GetNormalisedAngle(std::nanf(""))));
    // Huge values end instead of stepping for ever.
    const float huge = GetNormalisedAngle(3e30f);
    EXPECT_GE(huge, 0.0f);
    EXPECT_LT(huge, 360.0f);
    EXPECT_TRUE(std::isnan(GetNormalisedAngle(std::numeric_limits<float>::infinity())));
}

TEST(AnglesTest, ShortestDifferenceFoldsOnce)
{
    const struct
    {
        float a, b, expected;
    } cases[] = {{10, 350, 20}, {350, 10, -20},  {180, 0, 180}, {0, 180, -180},
                 {90, 45, 45},  {-170, 170, 20}, {800, 0, 440}};
    for (const auto& c : cases)
        EXPECT_EQ(GetShortestAngleDif(c.a, c.b), c.expected) << c.a << " - " << c.b;
}

TEST(AnglesTest, AngleBetweenVectorsIsUnsigned)
{
    EXPECT_EQ(GetAngleBetweenVectors(CVec2(1, 0), CVec2(0, 0)), 90.0f);
    EXPECT_EQ(GetAngleBetweenVectors(CVec2(1, 0), CVec2(-2, 0)), 180.0f);
    EXPECT_EQ(GetAngleBetweenVectors(CVec2(3, 0), CVec2(5, 0)), 0.0f);
    EXPECT_NEAR(GetAngleBetweenVectors(CVec2(1, 0), CVec2(0, -4)), 90.0f, 1e-5f);
    EXPECT_NEAR(GetAngleBetweenVectors(CVec3(1, 0, 0), CVec3(1, 1, 0)), 45.0f, 1e-4f);
    EXPECT_EQ(GetAngleBetweenVectors(CVec3(0, 0, 0), CVec3(0, 1, 0)), 90.0f);
    // Rounding that pushes the cosine past 1 is clamped, never NaN.
    EXPECT_FALSE(std::isnan(GetAngleBetweenVectors(CVec2(0.1f, 0.3f), CVec2(0.1f, 0.3f))));
}
