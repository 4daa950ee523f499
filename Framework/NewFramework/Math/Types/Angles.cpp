#include "Framework/NewFramework/Math/Types/Angles.h"

#include <cmath>

namespace
{
float AngleFromCosine(float cosine)
{
    return std::acos(MATHS::clampf(cosine, -1.0f, 1.0f)) * 180.0f / MATHS::kPi;
}
} // namespace

float GetAngleFromVector2(float x, float y)
{
    return std::atan2(y, x) * 180.0f / MATHS::kPi;
}

float GetAngleFromVector2(CVec2 v)
{
    return GetAngleFromVector2(v.x, v.y);
}

CVec2 GetVector2FromAngle(float angle, float length)
{
    const float r = angle / 180.0f * MATHS::kPi;
    return CVec2(MATHS::cosf(r) * length, MATHS::sinf(r) * length);
}

float GetNormalisedAngle(float angle)
{
    // The remainder equals what repeated steps of 360 give (each step is exact in the range
    // angles take), without looping for ever on huge or infinite values.
    if (angle >= 360.0f)
        angle = std::fmod(angle, 360.0f);
    if (angle < 0.0f)
    {
        angle = std::fmod(angle, 360.0f);
        angle = angle < 0.0f ? angle + 360.0f : 0.0f;
    }
    return angle;
}

float GetShortestAngleDif(float a, float b)
{
    const float d = a - b;
    if (MATHS::fabs(d) > 180.0f)
    {
        if (d > 0.0f)
            return d - 360.0f;
        if (d < 0.0f)
            return d + 360.0f;
    }
    return d;
}

float GetAngleBetweenVectors(CVec2 a, CVec2 b)
{
    return AngleFromCosine(a.Normalised().Dot(b.Normalised()));
}

float GetAngleBetweenVectors(CVec3 a, CVec3 b)
{
    return AngleFromCosine(a.Normalised().Dot(b.Normalised()));
}
