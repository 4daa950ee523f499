#pragma once

#include "Framework/NewFramework/Math/Types/Vec2.h"

// Whether a projectile touches a quib: two circles first, then the projectile's movement of the
// step as a segment, so fast projectiles cannot pass through a quib between two steps.
class CCollisionFunctions
{
public:
    // Touching circles collide.
    static bool CircleToCircle(const CVec2& centreA, const float& radiusA, const CVec2& centreB, const float& radiusB);
    // Whether the segment from start to start + offset meets the circle's boundary: it enters,
    // leaves or touches it. A segment wholly inside the circle does not collide.
    static bool CircleToLine(const CVec2& start, const CVec2& offset, const CVec2& centre, const float& radius);
};
