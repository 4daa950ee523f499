#pragma once

#include <optional>

#include "Framework/NewFramework/Math/Collision/HitTests.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

// Whether a projectile touches a quib: two circles first, then the projectile's movement of the
// step as a segment against the quib's circle, so a fast projectile cannot pass through. Defined
// here, so that the collision scan, which tests thousands of quibs a step, inlines them.
class CCollisionFunctions
{
public:
    // Touching circles collide.
    static bool CircleToCircle(const CVec2& centreA, const float& radiusA, const CVec2& centreB, const float& radiusB)
    {
        const float reach = radiusA + radiusB;
        return reach * reach >= (centreB - centreA).LengthSquared();
    }

    // Whether the segment from start to start + offset meets the circle's boundary: a segment
    // lying wholly inside the circle does not.
    static bool CircleToLine(const CVec2& start, const CVec2& offset, const CVec2& centre, const float& radius)
    {
        const std::optional<SLineCircleRoots> roots = SolveLineCircle(start, offset, centre, radius);
        if (!roots)
            return false;
        // Entering (t2) and leaving (t1).
        const float t1 = roots->t1;
        const float t2 = roots->t2;

        // A meeting point lies on the segment.
        return (t1 >= 0.0f || t1 * t2 < 0.0f) && t2 <= 1.0f && (t1 <= 1.0f || t2 >= 0.0f);
    }
};
