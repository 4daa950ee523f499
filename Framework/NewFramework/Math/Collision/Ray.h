#pragma once

#include "Framework/NewFramework/Math/Types/Vec2.h"

// A ray, also taken as the segment from origin to origin + direction.
class Ray
{
public:
    Ray() = default;
    Ray(const CVec2& origin, const CVec2& direction) : m_origin(origin), m_direction(direction) {}

    // Pulls the segment's far end back into the rectangle [min, max]; the origin stays.
    void Crop(CVec2 min, CVec2 max);

    CVec2 m_origin;
    CVec2 m_direction;
};
