#pragma once

#include "Framework/NewFramework/Math/Collision/BoundingGeometryBase.h"

// A circle.
class BoundingCircle2D : public CBoundingGeometryBase
{
public:
    BoundingCircle2D() = default;
    BoundingCircle2D(const float& x, const float& y, const float& radius);
    BoundingCircle2D(const CVec2& centre, const float& radius);

    void Setup(const CVec2& centre, const float& radius);

    // Expects a unit direction: then t is the distance along the ray. t is found with the fast
    // inverse square root, so it is close, not exact.
    bool IntersectWithRay(const Ray& ray, float& t, CVec2& normal) const override;
    bool IsPointInside(const CVec2& p) const override;
    int GetType() const override { return kCircle; }
    // The centre scales per axis; the radius by the mean of the two scales.
    CBoundingGeometryBase* GetScaled(CVec2 scale, CBoundingGeometryBase* out) const override;
    // 50 points, the first and the last at the same angle.
    void GetPoly(std::vector<CVec2>& points) const override;

    // Touching circles are no overlap.
    static bool Collision(const BoundingCircle2D& a, const BoundingCircle2D& b);

    CVec2 m_centre;
    float m_radius = 0.0f;
};
