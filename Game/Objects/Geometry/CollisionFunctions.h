#pragma once

#include <cmath>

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
        // Where the line start + t·offset meets the circle: a t² + b t + c = 0.
        const CVec2 f = start - centre;
        const CVec2& d = offset;
        const float a = d.Dot(d);
        const float b = 2.0f * f.Dot(d);
        const float c = f.Dot(f) - radius * radius;
        const float disc = b * b - 4.0f * a * c;
        if (disc < 0.0f)
            return false;

        // The two parameters, entering (t2) and leaving (t1).
        const float s = static_cast<float>(std::sqrt(static_cast<double>(disc)));
        const float t1 = (-b + s) / (2.0f * a);
        const float t2 = (-b - s) / (2.0f * a);

        // A meeting point lies on the segment.
        return (t1 >= 0.0f || t1 * t2 < 0.0f) && t2 <= 1.0f && (t1 <= 1.0f || t2 >= 0.0f);
    }
};
