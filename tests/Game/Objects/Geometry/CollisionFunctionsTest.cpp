#include "Game/Objects/Geometry/CollisionFunctions.h"

#include <gtest/gtest.h>

TEST(CollisionFunctions, CirclesCollideWhenTheyTouchOrOverlap)
{
    EXPECT_TRUE(CCollisionFunctions::CircleToCircle(CVec2(0, 0), 2.0f, CVec2(5, 0), 3.0f));
    EXPECT_FALSE(CCollisionFunctions::CircleToCircle(CVec2(0, 0), 2.0f, CVec2(5, 0), 2.9f));
    EXPECT_TRUE(CCollisionFunctions::CircleToCircle(CVec2(1, 1), 1.0f, CVec2(1, 1), 0.0f));
}

TEST(CollisionFunctions, SegmentCollidesOnlyWhereItMeetsTheBoundary)
{
    struct SCase
    {
        const char* name;
        CVec2 start;
        CVec2 offset;
        bool hits;
    };
    const SCase cases[] = {
        {"passes through", {-10, 0}, {20, 0}, true},
        {"wholly inside", {-0.5f, 0}, {1, 0}, false},
        {"starts beyond", {2, 0}, {5, 0}, false},
        {"ends before", {-10, 0}, {5, 0}, false},
        {"starts inside and leaves", {0, 0}, {5, 0}, true},
        {"enters and stops inside", {-5, 0}, {5, 0}, true},
        {"touches", {-5, 1}, {10, 0}, true},
        {"misses", {-5, 2}, {10, 0}, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CCollisionFunctions::CircleToLine(c.start, c.offset, CVec2(0, 0), 1.0f), c.hits);
    }
}
