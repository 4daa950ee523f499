#pragma once

#include "Framework/NewFramework/Math/Types/RectStruct.h"
#include <cmath>
#include <list>
#include <optional>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"

// Two-dimensional hit tests for scene nodes, lists, the map and the bounding shapes. Each test's
// treatment of the boundary is part of its contract and differs between functions: read the
// comment before swapping one for another.

using tVectorCVec2 = std::vector<CVec2>;

// --- Points against areas (the boundary is outside unless said otherwise) ---
bool PointWithinRect(const float& x, const float& y, const RectStruct& r);
bool PointWithinRect(const CVec2& p, const RectStruct& r);
bool PointWithinRect(const CVec2& p, const float& minX, const float& maxX, const float& minY, const float& maxY);
bool PointWithinRect(const float& x, const float& y, const float& minX, const float& maxX, const float& minY,
                     const float& maxY);
bool PointWithinRect(const CVec2& p, const CVec2& min, const CVec2& max);
// Inside the box of half-size × scale around the centre.
bool PointWithinScaledArea(const CVec2& p, const CVec2& centre, const CVec2& halfSize, const float& scale);
bool PointWithinCircle(const CVec2& centre, const float& radius, const CVec2& p);
// The ellipse turned by angle degrees; here the boundary counts as inside.
bool PointWithinEllipse(const CVec2& p, const CVec2& centre, const float& radiusX, const float& radiusY,
                        const float& angle);

// --- Overlaps ---
// The rectangles [pos, pos + size] overlap; touching counts as a hit.
bool AABBHitTest(const CVec2& pos1, const CVec2& size1, const CVec2& pos2, const CVec2& size2);
// Touching is no hit.
bool CircleToCircleHitTest(const CVec2& c1, const float& r1, const CVec2& c2, const float& r2);

// --- Lines and segments ---
// p turned about the pivot by angle radians.
CVec2 RotateAboutPoint(const float& angle, const CVec2& p, const CVec2& pivot);
// The squared distance from p to the infinite line through a and b (NaN when a = b).
float DistanceFromPointToLine(const CVec2& a, const CVec2& b, const CVec2& p);
// When p projects onto segment ab (ends included): true, with the squared distance to the line
// in `out`; otherwise false and `out` untouched.
bool DistanceFromPointToLineSegmentSqrd(const CVec2& a, const CVec2& b, const CVec2& p, float& out);
// Squares `range` in place (the caller's variable keeps the square), then answers whether p is
// closer than that to the line and projects onto the segment.
bool DistanceFromPointToLineSegmentWithinRange(const CVec2& a, const CVec2& b, const CVec2& p, float& range);
// The point of line ab nearest p; with clampToSegment, the ends when p projects beyond them.
CVec2 ClosestPointOnLine(const CVec2& a, const CVec2& b, const CVec2& p, bool clampToSegment);
// Where the line start + t·offset meets the circle: the roots of a t² + b t + c = 0, t1 = (s - b) / 2a
// and t2 = (-b - s) / 2a with s the square root of the discriminant, so t1 is the larger when a > 0.
// Empty when the discriminant is negative. Inline: the projectiles' collision scan solves it
// thousands of times a step, and every caller's acceptance of the roots is its own.
struct SLineCircleRoots
{
    float a = 0.0f;            // the offset's squared length; 0 leaves the roots undefined
    float discriminant = 0.0f; // 0 for a tangent, whose two roots coincide
    float t1 = 0.0f;
    float t2 = 0.0f;
};
// The solve of one line against many circles: what depends on the line alone is worked out once,
// with the same operations SolveLineCircle does, so each circle's roots come out the same.
class CLineCircleSolver
{
public:
    CLineCircleSolver(const CVec2& start, const CVec2& offset)
        : m_Start(start), m_Offset(offset), m_A(offset.Dot(offset)), m_FourA(4.0f * m_A), m_TwoA(2.0f * m_A)
    {
    }
    // The offset's squared length: 0 leaves every circle's roots undefined.
    float GetA() const { return m_A; }
    // The line's terms, for a solve of several circles at once that must come out as Solve's.
    const CVec2& GetStart() const { return m_Start; }
    const CVec2& GetOffset() const { return m_Offset; }
    float GetFourA() const { return m_FourA; }
    float GetTwoA() const { return m_TwoA; }
    std::optional<SLineCircleRoots> Solve(const CVec2& centre, float radius) const
    {
        const CVec2 f = m_Start - centre;
        SLineCircleRoots roots;
        roots.a = m_A;
        const float b = 2.0f * f.Dot(m_Offset);
        const float c = f.Dot(f) - radius * radius;
        roots.discriminant = b * b - m_FourA * c;
        if (roots.discriminant < 0.0f)
            return std::nullopt;
        const float s = std::sqrt(roots.discriminant);
        roots.t1 = (s - b) / m_TwoA;
        roots.t2 = (-b - s) / m_TwoA;
        return roots;
    }

private:
    CVec2 m_Start;
    CVec2 m_Offset;
    float m_A;
    float m_FourA;
    float m_TwoA;
};
inline std::optional<SLineCircleRoots> SolveLineCircle(const CVec2& start, const CVec2& offset, const CVec2& centre,
                                                       float radius)
{
    return CLineCircleSolver(start, offset).Solve(centre, radius);
}
// Appends where the line (or, with segmentOnly, the segment) ab meets the circle, the root with
// the larger t first; never clears `hits`. The second form also writes both roots whenever
// the line meets the circle at all.
bool LineCircleIntersection(const CVec2& a, const CVec2& b, bool segmentOnly, const CVec2& centre, const float& radius,
                            tVectorCVec2& hits);
bool LineCircleIntersection(const CVec2& a, const CVec2& b, bool segmentOnly, const CVec2& centre, const float& radius,
                            tVectorCVec2& hits, float& t1, float& t2);

// --- Polygons, even-odd rule (a point on a right or upper edge can count as inside) ---
// count points as x, y pairs; closed automatically.
bool InsidePolygon(const float* xy, const int& count, const CVec2& p);
bool InsidePolygon(const CVec2* points, const int& count, const CVec2& p);
// Consecutive points only: the caller repeats the first point at the end.
bool InsidePolygon(std::list<CVec2>* points, const CVec2& p);
// Consecutive points only; the last point must equal the first, else an error is logged.
bool InsidePolygon(const tVectorCVec2& points, const CVec2& p);
