#include "Framework/NewFramework/Math/Collision/HitTests.h"

#include <algorithm>

#include "Framework/NewFramework/Debug/Logging.h"

namespace
{
// Whether the edge p1 → p2 crosses the rightward ray from (x, y).
bool EdgeCrossesRay(float x, float y, const CVec2& p1, const CVec2& p2)
{
    if (!(y > std::min(p1.y, p2.y)))
        return false;
    if (!(y <= std::max(p1.y, p2.y)))
        return false;
    if (p1.y == p2.y)
        return false;
    if (!(x <= std::max(p1.x, p2.x)))
        return false;
    return p1.x == p2.x || x <= (y - p1.y) * (p2.x - p1.x) / (p2.y - p1.y) + p1.x;
}

// Even-odd count over the closed ring of `count` points fetched by `point(i)`.
template <typename PointAt> bool InsideClosedRing(int count, const CVec2& p, PointAt point)
{
    if (count <= 0)
        return false;
    int crossings = 0;
    for (int i = 0; i < count; ++i)
    {
        if (EdgeCrossesRay(p.x, p.y, point(i), point((i + 1) % count)))
            ++crossings;
    }
    return crossings % 2 == 1;
}

// Even-odd count over consecutive pairs of a sequence.
template <typename Iterator> bool InsideOpenChain(Iterator begin, Iterator end, const CVec2& p)
{
    int crossings = 0;
    if (begin == end)
        return false;
    for (Iterator previous = begin++; begin != end; previous = begin++)
    {
        if (EdgeCrossesRay(p.x, p.y, *previous, *begin))
            ++crossings;
    }
    return crossings % 2 == 1;
}

// The squared distance from p to the line ab: k² / |b − a|², in double.
float SquaredDistanceToLine(const CVec2& a, const CVec2& b, const CVec2& p)
{
    const float k = (p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y);
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double kd = k;
    return static_cast<float>(MATHS::abs(kd * kd / (dx * dx + dy * dy)));
}

bool ProjectsOntoSegment(const CVec2& a, const CVec2& b, const CVec2& p)
{
    const CVec2 ab = b - a;
    return (p - b).Dot(ab) <= 0.0f && (p - a).Dot(ab) >= 0.0f;
}
} // namespace

bool PointWithinRect(const float& x, const float& y, const RectStruct& r)
{
    return PointWithinRect(x, y, r.minX, r.maxX, r.minY, r.maxY);
}

bool PointWithinRect(const CVec2& p, const RectStruct& r)
{
    return PointWithinRect(p.x, p.y, r.minX, r.maxX, r.minY, r.maxY);
}

bool PointWithinRect(const CVec2& p, const float& minX, const float& maxX, const float& minY, const float& maxY)
{
    return PointWithinRect(p.x, p.y, minX, maxX, minY, maxY);
}

bool PointWithinRect(const float& x, const float& y, const float& minX, const float& maxX, const float& minY,
                     const float& maxY)
{
    return minX < x && x < maxX && minY < y && y < maxY;
}

bool PointWithinRect(const CVec2& p, const CVec2& min, const CVec2& max)
{
    return PointWithinRect(p.x, p.y, min.x, max.x, min.y, max.y);
}

bool PointWithinScaledArea(const CVec2& p, const CVec2& centre, const CVec2& halfSize, const float& scale)
{
    const float halfWidth = halfSize.x * scale;
    const float halfHeight = halfSize.y * scale;
    return centre.x - halfWidth < p.x && p.x < centre.x + halfWidth && centre.y - halfHeight < p.y &&
           p.y < centre.y + halfHeight;
}

bool PointWithinCircle(const CVec2& centre, const float& radius, const CVec2& p)
{
    const CVec2 d = p - centre;
    return radius * radius > d.Dot(d);
}

bool PointWithinEllipse(const CVec2& p, const CVec2& centre, const float& radiusX, const float& radiusY,
                        const float& angle)
{
    const float theta = angle * -MATHS::kPi / 180.0f;
    const float s = MATHS::sinf(theta);
    const float c = MATHS::cosf(theta);
    const CVec2 d = p - centre;
    const float x = d.x * c - d.y * s;
    const float y = d.y * c + d.x * s;
    return MATHS::powf(x, 2.0f) / MATHS::powf(radiusX, 2.0f) + MATHS::powf(y, 2.0f) / MATHS::powf(radiusY, 2.0f) <=
           1.0f;
}

bool AABBHitTest(const CVec2& pos1, const CVec2& size1, const CVec2& pos2, const CVec2& size2)
{
    return !(pos1.x > pos2.x + size2.x) && !(pos1.y > pos2.y + size2.y) && !(pos2.x > pos1.x + size1.x) &&
           pos2.y <= pos1.y + size1.y;
}

bool CircleToCircleHitTest(const CVec2& c1, const float& r1, const CVec2& c2, const float& r2)
{
    const CVec2 d = c2 - c1;
    return MATHS::sqrtf(d.Dot(d)) < r1 + r2;
}

CVec2 RotateAboutPoint(const float& angle, const CVec2& p, const CVec2& pivot)
{
    const float c = MATHS::cosf(angle);
    const float s = MATHS::sinf(angle);
    const float dx = p.x - pivot.x;
    const float dy = p.y - pivot.y;
    return CVec2(c * dx - s * dy + pivot.x, s * dx + c * dy + pivot.y);
}

float DistanceFromPointToLine(const CVec2& a, const CVec2& b, const CVec2& p)
{
    return SquaredDistanceToLine(a, b, p);
}

bool DistanceFromPointToLineSegmentSqrd(const CVec2& a, const CVec2& b, const CVec2& p, float& out)
{
    if (!ProjectsOntoSegment(a, b, p))
        return false;
    out = SquaredDistanceToLine(a, b, p);
    return true;
}

bool DistanceFromPointToLineSegmentWithinRange(const CVec2& a, const CVec2& b, const CVec2& p, float& range)
{
    range = range * range;
    return range > SquaredDistanceToLine(a, b, p) && ProjectsOntoSegment(a, b, p);
}

CVec2 ClosestPointOnLine(const CVec2& a, const CVec2& b, const CVec2& p, bool clampToSegment)
{
    const CVec2 dir = (b - a).Normalised();
    const float length = (b - a).Length();
    const float t = (p - a).Dot(dir);
    if (clampToSegment)
    {
        if (t < 0.0f)
            return a;
        if (t > length)
            return b;
    }
    return a + dir * t;
}

bool LineCircleIntersection(const CVec2& a, const CVec2& b, bool segmentOnly, const CVec2& centre, const float& radius,
                            tVectorCVec2& hits)
{
    float t1 = 0.0f;
    float t2 = 0.0f;
    return LineCircleIntersection(a, b, segmentOnly, centre, radius, hits, t1, t2);
}

bool LineCircleIntersection(const CVec2& a, const CVec2& b, bool segmentOnly, const CVec2& centre, const float& radius,
                            tVectorCVec2& hits, float& t1, float& t2)
{
    const CVec2 f = b - a;
    const std::optional<SLineCircleRoots> roots = SolveLineCircle(a, f, centre, radius);
    if (!roots)
        return false;
    t1 = roots->t1;
    t2 = roots->t2;

    bool hit = false;
    if (!segmentOnly || (t1 >= 0.0f && t1 <= 1.0f))
    {
        hits.push_back(a + f * t1);
        hit = true;
    }
    // A tangent's two roots coincide: one point only.
    if (roots->discriminant > 0.0f && (!segmentOnly || (t2 >= 0.0f && t2 <= 1.0f)))
    {
        hits.push_back(a + f * t2);
        return true;
    }
    return hit;
}

bool InsidePolygon(const float* xy, const int& count, const CVec2& p)
{
    return InsideClosedRing(count, p, [xy](int i) { return CVec2(xy[2 * i], xy[2 * i + 1]); });
}

bool InsidePolygon(const CVec2* points, const int& count, const CVec2& p)
{
    return InsideClosedRing(count, p, [points](int i) { return points[i]; });
}

bool InsidePolygon(std::list<CVec2>* points, const CVec2& p)
{
    if (points == nullptr || points->size() < 2)
        return false;
    return InsideOpenChain(points->begin(), points->end(), p);
}

bool InsidePolygon(const tVectorCVec2& points, const CVec2& p)
{
    if (points.empty())
        return false;
    const CVec2& first = points.front();
    const CVec2& last = points.back();
    if (!(first == last))
    {
        LOG_ERROR("Polygon must begin and end on same point (%.2f,%.2f != %.2f,%.2f).", first.x, first.y, last.x,
                  last.y);
        return false;
    }
    if (points.size() < 2)
        return false;
    return InsideOpenChain(points.begin(), points.end(), p);
}
