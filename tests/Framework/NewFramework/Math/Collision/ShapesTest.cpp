#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Framework/NewFramework/Math/Collision/AABoundingBox2D.h"
#include "Framework/NewFramework/Math/Collision/BoundingCircle2D.h"
#include "Framework/NewFramework/Math/Collision/OBoundingBox2D.h"
#include "Framework/NewFramework/Math/Collision/Ray.h"
#include "Framework/NewFramework/Math/Types/Rect.h"
#include "tests/Support/CaptureLog.h"

namespace
{
void ExpectShapeNear(const CVec2& actual, const CVec2& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

void ExpectBounds(const AABoundingBox2D& box, float minX, float maxX, float minY, float maxY)
{
    EXPECT_FLOAT_EQ(box.m_minX, minX);
    EXPECT_FLOAT_EQ(box.m_maxX, maxX);
    EXPECT_FLOAT_EQ(box.m_minY, minY);
    EXPECT_FLOAT_EQ(box.m_maxY, maxY);
}
} // namespace

TEST(ShapesTest, KindsAndBoundsFromEachConstructor)
{
    EXPECT_EQ(AABoundingBox2D().GetType(), 0);
    EXPECT_EQ(OBoundingBox2D().GetType(), 1);
    EXPECT_EQ(BoundingCircle2D().GetType(), 2);

    ExpectBounds(AABoundingBox2D(CVec2(1, 2), CVec2(3, 4)), 1, 3, 2, 4);
    ExpectBounds(AABoundingBox2D(SRect{1, 2, 10, 20}), 1, 11, 2, 22);
    AABoundingBox2D box;
    box.Setup(-1, 1, -2, 2);
    ExpectBounds(box, -1, 1, -2, 2);

    const BoundingCircle2D circle(1, 2, 3);
    EXPECT_EQ(circle.m_centre, CVec2(1, 2));
    EXPECT_EQ(circle.m_radius, 3.0f);
}

TEST(ShapesTest, OrientedBoxCornersFollowTheAngleAndAxesSpanOne)
{
    const OBoundingBox2D box(CVec2(0, 0), CVec2(4, 2), 90);
    ExpectShapeNear(box.m_corners[0], CVec2(1, -2));
    ExpectShapeNear(box.m_corners[1], CVec2(1, 2));
    ExpectShapeNear(box.m_corners[2], CVec2(-1, 2));
    ExpectShapeNear(box.m_corners[3], CVec2(-1, -2));
    EXPECT_EQ(box.m_angle, 90.0f / 180.0f * 3.1415927f);
    // Each axis spans the box's own extent as [origin, origin + 1].
    for (int k = 0; k < 2; ++k)
    {
        const CVec2 far = box.m_corners[k == 0 ? 1 : 3];
        EXPECT_NEAR(far.Dot(box.m_axes[k]) - box.m_origins[k], 1.0f, 1e-6f);
    }
}

TEST(ShapesTest, OrientedBoxFromAxisAlignedBoxAndBack)
{
    const OBoundingBox2D oriented(AABoundingBox2D(2, 6, 4, 8));
    EXPECT_EQ(oriented.m_centre, CVec2(4, 6));
    EXPECT_EQ(oriented.m_size, CVec2(4, 4));
    EXPECT_EQ(oriented.m_angle, 0.0f);

    // Back to an axis-aligned box: the own extent, not an enclosing box.
    const OBoundingBox2D turned(CVec2(10, 10), CVec2(4, 2), 45);
    ExpectBounds(AABoundingBox2D(turned), 8, 12, 9, 11);
}

TEST(ShapesTest, OrientedBoxUpdatesMoveTurnAndResize)
{
    OBoundingBox2D box(CVec2(0, 0), CVec2(4, 2), 0);
    box.Update(CVec2(10, 5));
    ExpectShapeNear(box.m_corners[0], CVec2(8, 4));
    ExpectShapeNear(box.m_corners[2], CVec2(12, 6));
    EXPECT_TRUE(box.IsPointInside(CVec2(11.5f, 5.5f)));

    box.Update(CVec2(0, 0), 90);
    ExpectShapeNear(box.m_corners[0], CVec2(1, -2));
    box.Update(CVec2(0, 0), 0, CVec2(2, 2));
    ExpectShapeNear(box.m_corners[0], CVec2(-1, -1));
    ExpectShapeNear(box.m_corners[2], CVec2(1, 1));
}

TEST(ShapesTest, PointInsideExcludesTheBoundary)
{
    const AABoundingBox2D box(0, 10, 0, 10);
    EXPECT_FALSE(box.IsPointInside(CVec2(10, 5)));
    EXPECT_TRUE(box.IsPointInside(CVec2(9.9f, 5)));
    const BoundingCircle2D circle(0, 0, 1);
    EXPECT_FALSE(circle.IsPointInside(CVec2(1, 0)));
    EXPECT_TRUE(circle.IsPointInside(CVec2(0.5f, 0.5f)));
    const OBoundingBox2D oriented(CVec2(0, 0), CVec2(4, 2), 90);
    EXPECT_TRUE(oriented.IsPointInside(CVec2(0, 1.5f)));
    EXPECT_FALSE(oriented.IsPointInside(CVec2(1.5f, 0)));
}

TEST(ShapesTest, ScaledCopiesAreNewOrWrittenIntoTheSameKind)
{
    std::unique_ptr<CBoundingGeometryBase> scaledCircle(BoundingCircle2D(1, 1, 3).GetScaled(CVec2(2, 2), nullptr));
    ASSERT_EQ(scaledCircle->GetType(), 2);
    const auto* circle = static_cast<const BoundingCircle2D*>(scaledCircle.get());
    EXPECT_EQ(circle->m_centre, CVec2(2, 2));
    EXPECT_EQ(circle->m_radius, 6.0f);
    // Uneven scales: the radius takes their mean.
    BoundingCircle2D into;
    EXPECT_EQ(BoundingCircle2D(0, 0, 2).GetScaled(CVec2(1, 3), &into), &into);
    EXPECT_EQ(into.m_radius, 4.0f);

    AABoundingBox2D box;
    EXPECT_EQ(AABoundingBox2D(1, 2, 3, 4).GetScaled(CVec2(2, 3), &box), &box);
    ExpectBounds(box, 2, 4, 9, 12);

    std::unique_ptr<CBoundingGeometryBase> scaledOriented(
        OBoundingBox2D(CVec2(1, 1), CVec2(2, 4), 30).GetScaled(CVec2(2, 0.5f), nullptr));
    ASSERT_EQ(scaledOriented->GetType(), 1);
    const auto* oriented = static_cast<const OBoundingBox2D*>(scaledOriented.get());
    EXPECT_EQ(oriented->m_centre, CVec2(2, 0.5f));
    EXPECT_EQ(oriented->m_size, CVec2(4, 2));
    EXPECT_NEAR(oriented->m_angle, 30.0f / 180.0f * 3.1415927f, 1e-6f);
}

TEST(ShapesTest, ScalingIntoAnotherKindLogsAndChangesNothing)
{
    CCaptureLog log;
    BoundingCircle2D circle(5, 5, 5);
    EXPECT_EQ(AABoundingBox2D(1, 2, 3, 4).GetScaled(CVec2(2, 2), &circle), nullptr);
    EXPECT_EQ(circle.m_radius, 5.0f);
    AABoundingBox2D box(1, 2, 3, 4);
    EXPECT_EQ(OBoundingBox2D(CVec2(0, 0), CVec2(1, 1), 0).GetScaled(CVec2(2, 2), &box), nullptr);
    EXPECT_EQ(BoundingCircle2D(0, 0, 1).GetScaled(CVec2(2, 2), &box), nullptr);
    ExpectBounds(box, 1, 2, 3, 4);
    EXPECT_EQ(log.lines.size(), 3u);
    EXPECT_TRUE(log.HasLineEndingWith("You are passing the wrong geometry type."));
}

TEST(ShapesTest, OutlinesAreClosed)
{
    std::vector<CVec2> points = {CVec2(99, 99)};
    AABoundingBox2D(0, 1, 0, 2).GetPoly(points);
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(points[1], CVec2(0, 0));
    EXPECT_EQ(points[3], CVec2(1, 2));
    EXPECT_EQ(points[5], CVec2(0, 0));

    points.clear();
    BoundingCircle2D(1, 1, 2).GetPoly(points);
    ASSERT_EQ(points.size(), 50u);
    ExpectShapeNear(points.front(), CVec2(3, 1));
    ExpectShapeNear(points.back(), CVec2(3, 1));
    for (const CVec2& p : points)
        EXPECT_NEAR((p - CVec2(1, 1)).Length(), 2.0f, 1e-5f);

    points.clear();
    const OBoundingBox2D oriented(CVec2(0, 0), CVec2(2, 2), 0);
    oriented.GetPoly(points);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[0], oriented.m_corners[0]);
    EXPECT_EQ(points[2], oriented.m_corners[2]);
    EXPECT_EQ(points[4], oriented.m_corners[0]);
}

TEST(ShapesTest, BoxNormalsBySide)
{
    const AABoundingBox2D box;
    EXPECT_EQ(box.GetNormal(0), CVec2(-1, 0));
    EXPECT_EQ(box.GetNormal(1), CVec2(0, -1));
    EXPECT_EQ(box.GetNormal(2), CVec2(1, 0));
    EXPECT_EQ(box.GetNormal(3), CVec2(0, 1));
    EXPECT_EQ(box.GetNormal(4), CVec2(0, 0));
    EXPECT_EQ(box.GetNormal(-1), CVec2(0, 0));
}

TEST(ShapesTest, RayAgainstBoxEntersOrExits)
{
    const AABoundingBox2D box(0, 10, 0, 10);
    const struct
    {
        CVec2 origin, direction;
        bool hit;
        float t;
        CVec2 normal;
    } cases[] = {
        {{-5, 5}, {1, 0}, true, 5, {-1, 0}},  // enters through the left side
        {{5, 5}, {1, 0}, true, 5, {1, 0}},    // starts inside: the exit
        {{-5, 5}, {-1, 0}, false, 0, {0, 0}}, // pointing away
        {{15, 5}, {-1, 0}, true, 5, {1, 0}},  // enters through the right side
        {{5, -4}, {0, 2}, true, 2, {0, -1}},  // t in direction lengths
        {{5, 14}, {0, -1}, true, 4, {0, 1}},  // from below
        {{5, 5}, {0, -1}, true, 5, {0, -1}},  // exit through the top
        {{-5, -5}, {1, 1}, true, 5, {0, -1}}, // through the corner: the tie goes to y
        {{-5, 20}, {1, 0}, false, 0, {0, 0}}, // passes beside
    };
    for (const auto& c : cases)
    {
        float t = -1.0f;
        CVec2 normal(7, 7);
        EXPECT_EQ(box.IntersectWithRay(Ray(c.origin, c.direction), t, normal), c.hit)
            << c.origin.x << "," << c.origin.y;
        if (!c.hit)
            continue;
        EXPECT_FLOAT_EQ(t, c.t) << c.origin.x << "," << c.origin.y;
        EXPECT_EQ(normal, c.normal) << c.origin.x << "," << c.origin.y;
    }
}

TEST(ShapesTest, RayAgainstCircle)
{
    const BoundingCircle2D circle(0, 0, 1);
    float t = 0.0f;
    CVec2 normal;
    ASSERT_TRUE(circle.IntersectWithRay(Ray(CVec2(-5, 0), CVec2(1, 0)), t, normal));
    EXPECT_NEAR(t, 4.0f, 0.01f);
    ExpectShapeNear(normal, CVec2(-1, 0), 0.01f);

    // From inside: the far side.
    ASSERT_TRUE(circle.IntersectWithRay(Ray(CVec2(0, 0), CVec2(0, 1)), t, normal));
    EXPECT_NEAR(t, 1.0f, 0.01f);
    ExpectShapeNear(normal, CVec2(0, 1), 0.01f);

    EXPECT_FALSE(circle.IntersectWithRay(Ray(CVec2(-5, 3), CVec2(1, 0)), t, normal));
    EXPECT_FALSE(circle.IntersectWithRay(Ray(CVec2(-5, 0), CVec2(-1, 0)), t, normal));
}

TEST(ShapesTest, RayAgainstOrientedBoxWorksInItsFrame)
{
    // A 4 × 2 box turned by 90 degrees spans x in [−1, 1] and y in [−2, 2].
    const OBoundingBox2D box(CVec2(0, 0), CVec2(4, 2), 90);
    float t = 0.0f;
    CVec2 normal;
    ASSERT_TRUE(box.IntersectWithRay(Ray(CVec2(-5, 0), CVec2(1, 0)), t, normal));
    EXPECT_NEAR(t, 4.0f, 1e-5f);
    ExpectShapeNear(normal, CVec2(-1, 0));
    ASSERT_TRUE(box.IntersectWithRay(Ray(CVec2(0, -5), CVec2(0, 1)), t, normal));
    EXPECT_NEAR(t, 3.0f, 1e-5f);
    ExpectShapeNear(normal, CVec2(0, -1));
    EXPECT_FALSE(box.IntersectWithRay(Ray(CVec2(-5, 3), CVec2(1, 0)), t, normal));
}

TEST(ShapesTest, RayCropPullsTheFarEndIntoTheRectangle)
{
    const struct
    {
        CVec2 origin, direction, expected;
    } cases[] = {
        {{5, 5}, {10, 0}, {5, 0}},  {{5, 5}, {-10, 0}, {-5, 0}}, {{5, 5}, {0, 20}, {0, 5}},
        {{5, 5}, {10, 10}, {5, 5}}, {{5, 5}, {2, 2}, {2, 2}},    {{5, 5}, {0, -10}, {0, -5}},
    };
    for (const auto& c : cases)
    {
        Ray ray(c.origin, c.direction);
        ray.Crop(CVec2(0, 0), CVec2(10, 10));
        ExpectShapeNear(ray.m_direction, c.expected);
        EXPECT_EQ(ray.m_origin, c.origin);
    }
}
