#include "Framework/NewFramework/Math/Types/AngleLimit.h"

#include <cmath>
#include <numbers>

#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Types/Angles.h"

namespace
{
// A cosine this far from the limit's lies a good 0.005 degrees from the limit, far beyond the
// rounding of the arccosine and of the conversion to degrees.
constexpr double kCosineMargin = 1e-4;
} // namespace

CAngleLimit::CAngleLimit(float limit) : m_Limit(limit)
{
    m_bCosineDecides = limit >= 0.0f && limit < 179.0f;
    if (m_bCosineDecides)
        m_Cosine = std::cos(static_cast<double>(limit) * std::numbers::pi / 180.0);
    // The widest angle the arccosine gives: opposite directions.
    m_bWithinForAnyDirection = limit >= GetAngleBetweenVectors(CVec2(1.0f, 0.0f), CVec2(-1.0f, 0.0f));
}

bool CAngleLimit::Admits(CVec2 a, CVec2 b) const
{
    if (m_bWithinForAnyDirection)
        return true;
    if (m_bCosineDecides)
    {
        // Clamped as the angle's own cosine is: a cosine that is not a number counts as −1.
        const float cosine = MATHS::clampf(a.Normalised().Dot(b.Normalised()), -1.0f, 1.0f);
        if (cosine > m_Cosine + kCosineMargin)
            return true;
        if (cosine < m_Cosine - kCosineMargin)
            return false;
    }
    return GetAngleBetweenVectors(a, b) <= m_Limit;
}
