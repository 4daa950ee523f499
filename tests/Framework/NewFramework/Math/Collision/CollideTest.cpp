#include <gtest/gtest.h>

#include "Framework/NewFramework/Math/Collision/AABoundingBox2D.h"
#include "Framework/NewFramework/Math/Collision/BoundingCircle2D.h"
#include "Framework/NewFramework/Math/Collision/Collide.h"
#include "Framework/NewFramework/Math/Collision/OBoundingBox2D.h"

namespace
{
// Answers every question about itself with a kind the dispatcher does not know.
class CUnknownShape : public CBoundingGeometryBase
{
public:
    bool IntersectWithRay(const Ray&, float&, CVec2&) const override { return true; }
    bool IsPointInside(const CVec2&) const override { return true; }
    int GetType() const override { return 9; }
    CBoundingGeometryBase* GetScaled(CVec2, CBoundingGeometryBase*) const override { return nullptr; }
    void GetPoly(std::vector<CVec2>&) const override {}
};
} // namespace

TEST(CollideTest, TouchingBoxesAndCirclesDoNotCollideButOrientedBoxesDo)
{
    const AABoundingBox2D left(0, 10, 0, 10);
    const AABoundingBox2D right(10, 20, 0, 10);
    EXPECT_FALSE(Collide(&left, &right));
    EXPECT_FALSE(AABoundingBox2D::Collision(left, right));
    const AABoundingBox2D overlapping(9.9f, 20, 0, 10);
    EXPECT_TRUE(Collide(&left, &overlapping));

    const OBoundingBox2D orientedLeft(left);
    const OBoundingBox2D orientedRight(right);
    EXPECT_TRUE(Collide(&orientedLeft, &orientedRight));
    EXPECT_TRUE(Collide(&left, &orientedRight));
    const OBoundingBox2D apart(AABoundingBox2D(10.1f, 20, 0, 10));
    EXPECT_FALSE(Collide(&orientedLeft, &apart));

    const BoundingCircle2D a(0, 0, 1);
    const BoundingCircle2D touching(2, 0, 1);
    const BoundingCircle2D closer(1.9f, 0, 1);
    EXPECT_FALSE(Collide(&a, &touching));
    EXPECT_TRUE(Collide(&a, &closer));
}

TEST(CollideTest, BoxAgainstCircleBoundaryCases)
{
    const struct
    {
        const char* what;
        AABoundingBox2D box;
        BoundingCircle2D circle;
        bool expected;
    } cases[] = {
        {"tangent to the right edge", {0, 10, 0, 10}, {15, 5, 5}, true},
        {"just short of the right edge", {0, 10, 0, 10}, {15, 5, 4.9f}, false},
        {"overlapping an edge", {0, 10, 0, 10}, {12, 5, 3}, true},
        {"centre inside", {0, 10, 0, 10}, {5, 5, 1}, true},
        {"far away", {0, 10, 0, 10}, {50, 50, 1}, false},
        // The band test's approximations: a circle wholly inside a long, narrow box far from its
        // centre touches no edge and is reported as not colliding.
        {"inside a long box away from its centre", {0, 100, 0, 2}, {80, 1, 0.5f}, false},
        {"inside a long box at its centre", {0, 100, 0, 2}, {50, 1, 0.5f}, true},
        {"crossing a long box's edge", {0, 100, 0, 2}, {80, 2, 0.5f}, true},
        // Overlapping only the corner, beyond the outer band: reported as no collision.
        {"corner region", {0, 10, 0, 10}, {10.5f, 10.5f, 0.8f}, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Collide(&c.box, &c.circle), c.expected) << c.what;
        EXPECT_EQ(Collide(static_cast<const CBoundingGeometryBase*>(&c.circle), &c.box), c.expected) << c.what;
    }
}

TEST(CollideTest, OrientedBoxAgainstCircleInTheBoxFrame)
{
    // 20 × 2 box turned upright: spans x in [−1, 1] and y in [−10, 10].
    const OBoundingBox2D box(CVec2(0, 0), CVec2(20, 2), 90);
    const struct
    {
        BoundingCircle2D circle;
        bool expected;
    } cases[] = {{{0, 9, 1.5f}, true}, {{2, 0, 1}, true}, {{9, 0, 1}, false}, {{0, 12, 1}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(Collide(&box, &c.circle), c.expected) << c.circle.m_centre.x << "," << c.circle.m_centre.y;
}

TEST(CollideTest, OrientedBoxesSeparateOnAnyOfTheirAxes)
{
    const OBoundingBox2D diamond(CVec2(0, 0), CVec2(2, 2), 45);
    // The diamond reaches √2 along x: a box whose left side is at 1.3 overlaps, at 1.5 not.
    const OBoundingBox2D overlapping(CVec2(2.3f, 0), CVec2(2, 2), 0);
    const OBoundingBox2D beside(CVec2(2.5f, 0), CVec2(2, 2), 0);
    EXPECT_TRUE(Collide(&diamond, &overlapping));
    EXPECT_FALSE(Collide(&diamond, &beside));
    // Only the diamond's own axes separate this one, corner toward edge along the diagonal:
    // the upright box's axes alone see an overlap.
    const OBoundingBox2D diagonal(CVec2(1.8f, 1.8f), CVec2(2, 2), 0);
    EXPECT_TRUE(OBoundingBox2D::Intersects(diagonal, diamond));
    EXPECT_FALSE(OBoundingBox2D::Intersects(diamond, diagonal));
    EXPECT_FALSE(Collide(&diamond, &diagonal));
    EXPECT_FALSE(Collide(&diagonal, &diamond));
}

TEST(CollideTest, DispatchPassesShapesInTheOrderEachTestTakesThem)
{
    // The oriented box bridges the two others, which do not meet each other.
    const AABoundingBox2D box(0, 10, 0, 10);
    const OBoundingBox2D oriented(CVec2(12, 5), CVec2(6, 2), 0);
    const BoundingCircle2D circle(16, 5, 2);
    const CBoundingGeometryBase* shapes[] = {&box, &oriented, &circle};
    const bool expected[3][3] = {
        {true, true, false},
        {true, true, true},
        {false, true, true},
    };
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(Collide(shapes[i], shapes[j]), expected[i][j]) << i << " " << j;
    }

    const BoundingCircle2D circleAway(100, 100, 1);
    const OBoundingBox2D orientedAway(CVec2(100, 100), CVec2(1, 1), 30);
    const CBoundingGeometryBase* away[] = {&circleAway, &orientedAway};
    for (const CBoundingGeometryBase* shape : shapes)
    {
        for (const CBoundingGeometryBase* other : away)
        {
            EXPECT_FALSE(Collide(shape, other));
            EXPECT_FALSE(Collide(other, shape));
        }
    }
}

TEST(CollideTest, NullOrUnknownShapesNeverCollide)
{
    const AABoundingBox2D box(0, 10, 0, 10);
    const CBoundingGeometryBase* shape = &box;
    EXPECT_FALSE(Collide(nullptr, shape));
    EXPECT_FALSE(Collide(shape, nullptr));
    const CUnknownShape unknown;
    EXPECT_FALSE(Collide(shape, &unknown));
    EXPECT_FALSE(Collide(&unknown, shape));
}
