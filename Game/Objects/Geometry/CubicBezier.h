#pragma once

#include <utility>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Utilities/RecyclingAllocator.h"

// A cubic Bezier curve with a table of 300 samples. Points are answered from the nearest sample
// at or below t, not from the exact curve; distances are changes of the distance from the
// origin between samples, which is what the movements that use the curve were tuned on.
class CCubicBezier
{
public:
    using tSample = std::pair<CVec2, float>; // (point, running distance)

    static constexpr int kSampleCount = 300;

    CCubicBezier() = default;
    // The points in curve order: start, first control point, second control point, end.
    CCubicBezier(const CVec2& p0, const CVec2& p1, const CVec2& p2, const CVec2& p3);

    // The sample point for t (built first when needed).
    CVec2 GetValue(float t);
    // The exact curve point.
    CVec2 GetValue_internal(float t) const;
    // The sample for t, clamped to 0 … 1; the table must have been built.
    tSample GetPointAtValue(float t) const;
    // Sample distance at `to` minus that at `from`; negative when from lies beyond to.
    float GetDist(float from, float to);
    float GetLength() { return GetDist(0.0f, 1.0f); }
    void UpdateCache();

    // These change the control points only: a table already built stays as it was.
    void Rotate(float angle);
    void Scale(float factor);
    void MirrorX();

    CVec2 startPoint;
    CVec2 endPoint;
    CVec2 controlPoint1;
    CVec2 controlPoint2;
    // Recycled memory: a curve is planned for every quib thrown, many a step.
    std::vector<tSample, TRecyclingAllocator<tSample>> samples;
    bool samplesDirty = true;
};
