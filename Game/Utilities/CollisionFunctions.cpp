#include "Game/Utilities/CollisionFunctions.h"

#include <cmath>

bool CCollisionFunctions::CircleToCircle(const CVec2& centreA, const float& radiusA, const CVec2& centreB,
                                         const float& radiusB)
{
    const float dx = centreB.x - centreA.x;
    const float dy = centreB.y - centreA.y;
    const float reach = radiusA + radiusB;
    return reach * reach >= dx * dx + dy * dy;
}

bool CCollisionFunctions::CircleToLine(const CVec2& start, const CVec2& offset, const CVec2& centre,
                                       const float& radius)
{
    // 1. Where the line meets the circle: a t² + b t + c = 0 along the segment.
    const float fx = start.x - centre.x;
    const float fy = start.y - centre.y;
    const float a = offset.x * offset.x + offset.y * offset.y;
    const float b = 2.0f * (fx * offset.x + fy * offset.y);
    const float c = fx * fx + fy * fy - radius * radius;
    const float disc = b * b - 4.0f * a * c;
    // A projectile that did not move has no segment; the circle test alone decides.
    if (a == 0.0f || disc < 0.0f)
        return false;

    // 2. The two crossings, t2 ≤ t1.
    const float s = static_cast<float>(std::sqrt(static_cast<double>(disc)));
    const float t1 = (-b + s) / (2.0f * a);
    const float t2 = (-b - s) / (2.0f * a);

    // 3. A crossing lies on the segment.
    return (t1 >= 0.0f || t1 * t2 < 0.0f) && t2 <= 1.0f && (t1 <= 1.0f || t2 >= 0.0f);
}
