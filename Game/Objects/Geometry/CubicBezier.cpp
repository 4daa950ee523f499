#include "Game/Objects/Geometry/CubicBezier.h"

#include <algorithm>
#include <cmath>

CCubicBezier::CCubicBezier(const CVec2& p0, const CVec2& p1, const CVec2& p2, const CVec2& p3)
    : startPoint(p0), endPoint(p3), controlPoint1(p1), controlPoint2(p2)
{
}

CVec2 CCubicBezier::GetValue_internal(float t) const
{
    const float u = 1.0f - t;
    return startPoint * (u * u * u) + controlPoint1 * (3.0f * u * u * t) + controlPoint2 * (3.0f * u * t * t) +
           endPoint * (t * t * t);
}

void CCubicBezier::UpdateCache()
{
    // Start over.
    samples.clear();
    samples.reserve(kSampleCount);
    CVec2 previous;
    float distance = 0.0f;

    // t = i / 300: the end point itself is never a sample.
    for (int i = 0; i < kSampleCount; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(kSampleCount);
        const CVec2 point = GetValue_internal(t);
        distance += std::fabs(point.Length() - previous.Length());
        samples.emplace_back(point, distance);
        previous = point;
    }

    // Clean.
    samplesDirty = false;
}

CCubicBezier::tSample CCubicBezier::GetPointAtValue(float t) const
{
    if (samples.empty())
        return tSample(CVec2(), 0.0f);
    t = std::clamp(t, 0.0f, 1.0f);
    const size_t index = static_cast<size_t>(std::floor(static_cast<float>(samples.size() - 1) * t));
    return samples[std::min(index, samples.size() - 1)];
}

CVec2 CCubicBezier::GetValue(float t)
{
    if (samplesDirty)
        UpdateCache();
    return GetPointAtValue(t).first;
}

float CCubicBezier::GetDist(float from, float to)
{
    if (samplesDirty)
        UpdateCache();
    return GetPointAtValue(to).second - GetPointAtValue(from).second;
}

void CCubicBezier::Rotate(float angle)
{
    constexpr float kTwoPi = 6.28318530717958647692f;
    for (CVec2* point : {&startPoint, &controlPoint1, &controlPoint2, &endPoint})
    {
        const float radius = point->Length();
        float current = std::atan2(point->y, point->x);
        if (current < 0.0f)
            current += kTwoPi;
        *point = CVec2(radius * std::cos(current + angle), radius * std::sin(current + angle));
    }
}

void CCubicBezier::Scale(float factor)
{
    for (CVec2* point : {&startPoint, &controlPoint1, &controlPoint2, &endPoint})
        *point *= factor;
}

void CCubicBezier::MirrorX()
{
    for (CVec2* point : {&startPoint, &controlPoint1, &controlPoint2, &endPoint})
        point->y = -point->y;
}
