#pragma once

#include "Framework/NewFramework/Math/Types/Vec2.h"

// Whether the angle between two directions is within a limit in degrees, answering exactly as
// GetAngleBetweenVectors(a, b) <= limit does. Searches test many directions against one limit:
// the limit's cosine is taken once, and the arccosine only for a direction within a hair of it.
class CAngleLimit
{
public:
    explicit CAngleLimit(float limit);

    bool Admits(CVec2 a, CVec2 b) const;
    // True when Admits answers true whatever the directions.
    bool AdmitsAnyDirection() const { return m_bWithinForAnyDirection; }

private:
    float m_Limit;
    double m_Cosine = 0.0;
    // The cosine decides only for limits from 0 to below 180, where it falls as the angle grows.
    bool m_bCosineDecides = false;
    // No two directions lie further apart than the limit.
    bool m_bWithinForAnyDirection = false;
};
