#pragma once

#include "Framework/NewFramework/Math/Collision/BoundingGeometryBase.h"

class OBoundingBox2D;
struct SRect;

// An axis-aligned box.
class AABoundingBox2D : public CBoundingGeometryBase
{
public:
    AABoundingBox2D() = default;
    AABoundingBox2D(float minX, float maxX, float minY, float maxY);
    AABoundingBox2D(const CVec2& min, const CVec2& max);
    explicit AABoundingBox2D(const SRect& rect);
    // The oriented box's own extent with its rotation removed (not a box enclosing it).
    explicit AABoundingBox2D(const OBoundingBox2D& box);
    AABoundingBox2D& operator=(const OBoundingBox2D& box);

    void Setup(float minX, float maxX, float minY, float maxY);

    bool IntersectWithRay(const Ray& ray, float& t, CVec2& normal) const override;
    bool IsPointInside(const CVec2& p) const override;
    int GetType() const override { return kAxisAlignedBox; }
    CBoundingGeometryBase* GetScaled(CVec2 scale, CBoundingGeometryBase* out) const override;
    void GetPoly(std::vector<CVec2>& points) const override;

    // Side 0 left (−1, 0), 1 top (0, −1), 2 right (1, 0), 3 bottom (0, 1); others (0, 0).
    CVec2 GetNormal(int side) const;

    // Touching edges are no overlap.
    static bool Collision(const AABoundingBox2D& a, const AABoundingBox2D& b);

    float m_minX = 0.0f;
    float m_maxX = 0.0f;
    float m_minY = 0.0f;
    float m_maxY = 0.0f;
};
