#pragma once

#include <gtest/gtest.h>

#include "Framework/NewFramework/Math/Types/Vec2.h"

// Both coordinates within the tolerance; a failure names the coordinate that is off.
inline void ExpectNear(const CVec2& actual, const CVec2& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}
