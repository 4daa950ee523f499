#include <gtest/gtest.h>

#include <cmath>
#include <list>

#include "Framework/NewFramework/Math/Collision/HitTests.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ExpectNearVec2.h"

TEST(HitTestsTest, RectanglesExcludeTheirBoundary)
{
    const struct
    {
        CVec2 p;
        bool expected;
    } cases[] = {{{0, 5}, false},  {{0.001f, 5}, true}, {{10, 5}, false}, {{5, 0}, false},
                 {{5, 10}, false}, {{5, 5}, true},      {{-1, 5}, false}};
    const RectStruct rect{0, 10, 0, 10};
    for (const auto& c : cases)
    {
        EXPECT_EQ(PointWithinRect(c.p, 0, 10, 0, 10), c.expected) << c.p.x << "," << c.p.y;
        EXPECT_EQ(PointWithinRect(c.p, rect), c.expected);
        EXPECT_EQ(PointWithinRect(c.p.x, c.p.y, rect), c.expected);
        EXPECT_EQ(PointWithinRect(c.p.x, c.p.y, 0, 10, 0, 10), c.expected);
        EXPECT_EQ(PointWithinRect(c.p, CVec2(0, 0), CVec2(10, 10)), c.expected);
    }
}

TEST(HitTestsTest, ScaledAreaAndCircleExcludeTheirBoundary)
{
    EXPECT_TRUE(PointWithinScaledArea(CVec2(14, 5), CVec2(5, 5), CVec2(5, 5), 2.0f));
    EXPECT_FALSE(PointWithinScaledArea(CVec2(15, 5), CVec2(5, 5), CVec2(5, 5), 2.0f));
    EXPECT_FALSE(PointWithinCircle(CVec2(0, 0), 1, CVec2(1, 0)));
    EXPECT_TRUE(PointWithinCircle(CVec2(0, 0), 1, CVec2(0.7f, 0.7f)));
}

TEST(HitTestsTest, EllipseIncludesItsBoundaryAndTurnsByDegrees)
{
    EXPECT_TRUE(PointWithinEllipse(CVec2(2, 0), CVec2(0, 0), 2, 1, 0));
    EXPECT_FALSE(PointWithinEllipse(CVec2(2.01f, 0), CVec2(0, 0), 2, 1, 0));
    EXPECT_FALSE(PointWithinEllipse(CVec2(2, 0), CVec2(0, 0), 2, 1, 90));
    EXPECT_TRUE(PointWithinEllipse(CVec2(0, 1.9f), CVec2(0, 0), 2, 1, 90));
    EXPECT_TRUE(PointWithinEllipse(CVec2(11, 10), CVec2(10, 10), 2, 1, 0));
}

TEST(HitTestsTest, RectangleAndCircleOverlapBoundaries)
{
    EXPECT_TRUE(AABBHitTest(CVec2(0, 0), CVec2(10, 10), CVec2(10, 0), CVec2(5, 5)));
    EXPECT_TRUE(AABBHitTest(CVec2(0, 0), CVec2(10, 10), CVec2(0, 10), CVec2(5, 5)));
    EXPECT_FALSE(AABBHitTest(CVec2(0, 0), CVec2(10, 10), CVec2(10.5f, 0), CVec2(5, 5)));
    EXPECT_FALSE(AABBHitTest(CVec2(0, 0), CVec2(10, 10), CVec2(0, 10.5f), CVec2(5, 5)));
    EXPECT_FALSE(CircleToCircleHitTest(CVec2(0, 0), 1, CVec2(2, 0), 1));
    EXPECT_TRUE(CircleToCircleHitTest(CVec2(0, 0), 1, CVec2(1.9f, 0), 1));
}

TEST(HitTestsTest, RotateAboutPointTakesRadians)
{
    ExpectNear(RotateAboutPoint(1.5707964f, CVec2(2, 1), CVec2(1, 1)), CVec2(1, 2));
    ExpectNear(RotateAboutPoint(0.0f, CVec2(2, 1), CVec2(1, 1)), CVec2(2, 1));
}

TEST(HitTestsTest, DistancesToLinesAreSquared)
{
    EXPECT_EQ(DistanceFromPointToLine(CVec2(0, 0), CVec2(10, 0), CVec2(3, 4)), 16.0f);
    EXPECT_EQ(DistanceFromPointToLine(CVec2(0, 0), CVec2(10, 0), CVec2(30, -4)), 16.0f);
    EXPECT_TRUE(std::isnan(DistanceFromPointToLine(CVec2(1, 1), CVec2(1, 1), CVec2(3, 4))));

    float out = -1.0f;
    EXPECT_FALSE(DistanceFromPointToLineSegmentSqrd(CVec2(0, 0), CVec2(10, 0), CVec2(11, 4), out));
    EXPECT_EQ(out, -1.0f);
    EXPECT_TRUE(DistanceFromPointToLineSegmentSqrd(CVec2(0, 0), CVec2(10, 0), CVec2(10, 4), out));
    EXPECT_EQ(out, 16.0f);
    EXPECT_TRUE(DistanceFromPointToLineSegmentSqrd(CVec2(0, 0), CVec2(10, 0), CVec2(0, -2), out));
    EXPECT_EQ(out, 4.0f);
}

TEST(HitTestsTest, WithinRangeSquaresTheCallersRange)
{
    float range = 4.0f;
    EXPECT_TRUE(DistanceFromPointToLineSegmentWithinRange(CVec2(0, 0), CVec2(10, 0), CVec2(5, 3), range));
    EXPECT_EQ(range, 16.0f);
    range = 3.0f;
    EXPECT_FALSE(DistanceFromPointToLineSegmentWithinRange(CVec2(0, 0), CVec2(10, 0), CVec2(5, 3), range));
    EXPECT_EQ(range, 9.0f);
    range = 4.0f;
    EXPECT_FALSE(DistanceFromPointToLineSegmentWithinRange(CVec2(0, 0), CVec2(10, 0), CVec2(12, 1), range));
}

TEST(HitTestsTest, ClosestPointOnLineClampsOnlyWhenAsked)
{
    ExpectNear(ClosestPointOnLine(CVec2(0, 0), CVec2(10, 0), CVec2(15, 3), true), CVec2(10, 0));
    ExpectNear(ClosestPointOnLine(CVec2(0, 0), CVec2(10, 0), CVec2(15, 3), false), CVec2(15, 0));
    ExpectNear(ClosestPointOnLine(CVec2(0, 0), CVec2(10, 0), CVec2(-2, 1), true), CVec2(0, 0));
    ExpectNear(ClosestPointOnLine(CVec2(0, 0), CVec2(10, 0), CVec2(4, -7), true), CVec2(4, 0));
    ExpectNear(ClosestPointOnLine(CVec2(3, 3), CVec2(3, 3), CVec2(8, 9), false), CVec2(3, 3));
}

TEST(HitTestsTest, LineCircleIntersectionCollectsTheLargerRootFirst)
{
    tVectorCVec2 hits;
    EXPECT_TRUE(LineCircleIntersection(CVec2(-2, 0), CVec2(2, 0), true, CVec2(0, 0), 1, hits));
    ASSERT_EQ(hits.size(), 2u);
    ExpectNear(hits[0], CVec2(1, 0));
    ExpectNear(hits[1], CVec2(-1, 0));

    // Beyond the segment: nothing with segmentOnly, both points without.
    hits.clear();
    EXPECT_FALSE(LineCircleIntersection(CVec2(2, 0), CVec2(3, 0), true, CVec2(0, 0), 1, hits));
    EXPECT_TRUE(hits.empty());
    EXPECT_TRUE(LineCircleIntersection(CVec2(2, 0), CVec2(3, 0), false, CVec2(0, 0), 1, hits));
    EXPECT_EQ(hits.size(), 2u);

    // A tangent gives one point; the vector is appended to, never cleared.
    EXPECT_TRUE(LineCircleIntersection(CVec2(-2, 1), CVec2(2, 1), true, CVec2(0, 0), 1, hits));
    ASSERT_EQ(hits.size(), 3u);
    ExpectNear(hits[2], CVec2(0, 1));

    // Starting inside the circle: only one root lies on the segment.
    hits.clear();
    EXPECT_TRUE(LineCircleIntersection(CVec2(0, 0), CVec2(2, 0), true, CVec2(0, 0), 1, hits));
    ASSERT_EQ(hits.size(), 1u);
    ExpectNear(hits[0], CVec2(1, 0));
}

TEST(HitTestsTest, LineCircleIntersectionReportsRootsWhenTheLineMeetsTheCircle)
{
    tVectorCVec2 hits;
    float t1 = -7.0f;
    float t2 = -7.0f;
    EXPECT_FALSE(LineCircleIntersection(CVec2(2, 0), CVec2(3, 0), true, CVec2(0, 0), 1, hits, t1, t2));
    EXPECT_EQ(t1, -1.0f);
    EXPECT_EQ(t2, -3.0f);

    t1 = t2 = -7.0f;
    EXPECT_FALSE(LineCircleIntersection(CVec2(-2, 5), CVec2(2, 5), false, CVec2(0, 0), 1, hits, t1, t2));
    EXPECT_EQ(t1, -7.0f);
    EXPECT_EQ(t2, -7.0f);
}

TEST(HitTestsTest, PolygonEvenOddRuleOnASquare)
{
    const CVec2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const float squareXY[] = {0, 0, 10, 0, 10, 10, 0, 10};
    std::list<CVec2> chain(std::begin(square), std::end(square));
    chain.push_back(square[0]);
    tVectorCVec2 closed(std::begin(square), std::end(square));
    closed.push_back(square[0]);

    const struct
    {
        CVec2 p;
        bool expected;
    } cases[] = {
        {{5, 5}, true},   // inside
        {{10, 5}, true},  // right edge: x ≤ the crossing
        {{0, 5}, false},  // left edge
        {{5, 0}, false},  // bottom edge: y must exceed the lower end
        {{5, 10}, true},  // top edge
        {{15, 5}, false}, // outside
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(InsidePolygon(square, 4, c.p), c.expected) << c.p.x << "," << c.p.y;
        EXPECT_EQ(InsidePolygon(squareXY, 4, c.p), c.expected) << c.p.x << "," << c.p.y;
        EXPECT_EQ(InsidePolygon(&chain, c.p), c.expected) << c.p.x << "," << c.p.y;
        EXPECT_EQ(InsidePolygon(closed, c.p), c.expected) << c.p.x << "," << c.p.y;
    }
}

TEST(HitTestsTest, PolygonConcaveShape)
{
    // A "U": the notch between the arms is outside.
    const CVec2 u[] = {{0, 0}, {3, 0}, {3, 10}, {7, 10}, {7, 0}, {10, 0}, {10, 12}, {0, 12}};
    EXPECT_FALSE(InsidePolygon(u, 8, CVec2(5, 5)));
    EXPECT_TRUE(InsidePolygon(u, 8, CVec2(1.5f, 5)));
    EXPECT_TRUE(InsidePolygon(u, 8, CVec2(5, 11)));
}

TEST(HitTestsTest, PolygonDegenerateInputs)
{
    const CVec2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_FALSE(InsidePolygon(square, 0, CVec2(5, 5)));
    EXPECT_FALSE(InsidePolygon(square, -1, CVec2(5, 5)));
    const float* noPoints = nullptr;
    EXPECT_FALSE(InsidePolygon(noPoints, 0, CVec2(5, 5)));
    std::list<CVec2> one = {{5, 5}};
    EXPECT_FALSE(InsidePolygon(&one, CVec2(5, 5)));
    EXPECT_FALSE(InsidePolygon(static_cast<std::list<CVec2>*>(nullptr), CVec2(5, 5)));
    // The chain form adds no closing edge: without its left side the open square lets a point
    // left of it cross only once.
    std::list<CVec2> open(std::begin(square), std::end(square));
    EXPECT_TRUE(InsidePolygon(&open, CVec2(-5, 5)));
    EXPECT_FALSE(InsidePolygon(square, 4, CVec2(-5, 5)));

    CCaptureLog log;
    EXPECT_FALSE(InsidePolygon(tVectorCVec2{}, CVec2(5, 5)));
    EXPECT_FALSE(InsidePolygon(tVectorCVec2{{5, 5}}, CVec2(5, 5)));
    EXPECT_TRUE(log.lines.empty());
}

TEST(HitTestsTest, UnclosedPolygonVectorLogsAndAnswersFalse)
{
    CCaptureLog log;
    const tVectorCVec2 open = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_FALSE(InsidePolygon(open, CVec2(5, 5)));
    EXPECT_TRUE(log.HasLineEndingWith("Polygon must begin and end on same point (0.00,0.00 != 0.00,10.00)."));
}
