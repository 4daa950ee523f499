#pragma once

#include "Framework/NewFramework/Math/Collision/BoundingGeometryBase.h"

class AABoundingBox2D;

// A rotated box. Its corners, scaled axes and origins are kept precomputed so the overlap test
// is a handful of dot products. Angles come in as degrees and are kept in radians.
class OBoundingBox2D : public CBoundingGeometryBase
{
public:
    OBoundingBox2D() = default;
    OBoundingBox2D(const CVec2& centre, const CVec2& size, float angle);
    explicit OBoundingBox2D(const AABoundingBox2D& box);
    OBoundingBox2D& operator=(const AABoundingBox2D& box);

    void Setup(const CVec2& centre, const CVec2& size, float angle);
    // Moves the box without turning it.
    void Update(const CVec2& centre);
    void Update(const CVec2& centre, const float& angle);
    void Update(const CVec2& centre, const float& angle, const CVec2& size);

    // Tested in the box's own frame.
    bool IntersectWithRay(const Ray& ray, float& t, CVec2& normal) const override;
    bool IsPointInside(const CVec2& p) const override;
    int GetType() const override { return kOrientedBox; }
    CBoundingGeometryBase* GetScaled(CVec2 scale, CBoundingGeometryBase* out) const override;
    void GetPoly(std::vector<CVec2>& points) const override;

    // Separating-axis test on all four axes; touching counts as overlap.
    static bool Collision(const OBoundingBox2D& a, const OBoundingBox2D& b);
    // Whether b overlaps a's extent along a's two axes.
    static bool Intersects(const OBoundingBox2D& a, const OBoundingBox2D& b);

    // Axis k = an edge divided by its squared length, so the box spans [origin k, origin k + 1].
    void computeAxes();

    CVec2 m_corners[4];
    CVec2 m_axes[2];
    float m_origins[2] = {0.0f, 0.0f};
    CVec2 m_centre;
    CVec2 m_size;
    float m_angle = 0.0f; // radians

private:
    void BuildCorners();
};
