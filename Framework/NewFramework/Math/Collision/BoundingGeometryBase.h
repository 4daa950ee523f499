#pragma once

#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"

class Ray;

// A two-dimensional hit shape: buttons and scene nodes keep one as their hit area. Shapes are
// polymorphic values with plain copies.
class CBoundingGeometryBase
{
public:
    // The kinds GetType() answers.
    static constexpr int kAxisAlignedBox = 0;
    static constexpr int kOrientedBox = 1;
    static constexpr int kCircle = 2;

    CBoundingGeometryBase() = default;
    CBoundingGeometryBase(const CBoundingGeometryBase&) = default;
    CBoundingGeometryBase& operator=(const CBoundingGeometryBase&) = default;
    virtual ~CBoundingGeometryBase() = default;

    // Where the ray first meets the shape: t in lengths of the ray's direction, and the outward
    // normal there.
    virtual bool IntersectWithRay(const Ray& ray, float& t, CVec2& normal) const = 0;
    // The boundary is outside.
    virtual bool IsPointInside(const CVec2& p) const = 0;
    virtual int GetType() const = 0;
    // The shape scaled about the origin, written into `out` when given (it must be the same
    // kind, else an error is logged and null returned), otherwise a new shape the caller owns.
    virtual CBoundingGeometryBase* GetScaled(CVec2 scale, CBoundingGeometryBase* out) const = 0;
    // Appends a closed outline (the first point repeated at the end).
    virtual void GetPoly(std::vector<CVec2>& points) const = 0;
};
