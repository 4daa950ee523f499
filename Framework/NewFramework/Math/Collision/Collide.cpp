#include "Framework/NewFramework/Math/Collision/Collide.h"

#include <algorithm>

#include "Framework/NewFramework/Math/Collision/AABoundingBox2D.h"
#include "Framework/NewFramework/Math/Collision/BoundingCircle2D.h"
#include "Framework/NewFramework/Math/Collision/HitTests.h"
#include "Framework/NewFramework/Math/Collision/OBoundingBox2D.h"

bool Collide(const AABoundingBox2D* a, const AABoundingBox2D* b)
{
    return AABoundingBox2D::Collision(*a, *b);
}

bool Collide(const AABoundingBox2D* box, const BoundingCircle2D* circle)
{
    const float w = box->m_maxX - box->m_minX;
    const float h = box->m_maxY - box->m_minY;
    const CVec2 middle(box->m_minX + w * 0.5f, box->m_minY + h * 0.5f);
    const float d = (circle->m_centre - middle).Length();
    const float r = circle->m_radius;
    if (d > std::max(w, h) * 0.5f + r)
        return false;
    if (d < std::min(w, h) * 0.5f + r)
        return true;

    const CVec2 edges[4][2] = {
        {CVec2(box->m_minX, box->m_minY), CVec2(box->m_maxX, box->m_minY)},
        {CVec2(box->m_minX, box->m_minY), CVec2(box->m_minX, box->m_maxY)},
        {CVec2(box->m_maxX, box->m_minY), CVec2(box->m_maxX, box->m_maxY)},
        {CVec2(box->m_minX, box->m_maxY), CVec2(box->m_maxX, box->m_maxY)},
    };
    tVectorCVec2 discarded;
    for (const auto& edge : edges)
    {
        if (LineCircleIntersection(edge[0], edge[1], true, circle->m_centre, r, discarded))
            return true;
    }
    return false;
}

bool Collide(const AABoundingBox2D* box, const OBoundingBox2D* oriented)
{
    return OBoundingBox2D::Collision(OBoundingBox2D(*box), *oriented);
}

bool Collide(const BoundingCircle2D* a, const BoundingCircle2D* b)
{
    return BoundingCircle2D::Collision(*a, *b);
}

bool Collide(const OBoundingBox2D* oriented, const BoundingCircle2D* circle)
{
    const BoundingCircle2D local(RotateAboutPoint(-oriented->m_angle, circle->m_centre, oriented->m_centre),
                                 circle->m_radius);
    const AABoundingBox2D extent(*oriented);
    return Collide(&extent, &local);
}

bool Collide(const OBoundingBox2D* a, const OBoundingBox2D* b)
{
    return OBoundingBox2D::Collision(*a, *b);
}

bool Collide(const CBoundingGeometryBase* a, const CBoundingGeometryBase* b)
{
    if (a == nullptr || b == nullptr)
        return false;

    using Base = CBoundingGeometryBase;
    auto box = [](const Base* shape) { return static_cast<const AABoundingBox2D*>(shape); };
    auto oriented = [](const Base* shape) { return static_cast<const OBoundingBox2D*>(shape); };
    auto circle = [](const Base* shape) { return static_cast<const BoundingCircle2D*>(shape); };
    const int typeA = a->GetType();
    const int typeB = b->GetType();

    // Each pairing passes an axis-aligned box first, then an oriented box, then a circle.
    if (typeA == Base::kAxisAlignedBox)
    {
        if (typeB == Base::kAxisAlignedBox)
            return Collide(box(a), box(b));
        if (typeB == Base::kOrientedBox)
            return Collide(box(a), oriented(b));
        if (typeB == Base::kCircle)
            return Collide(box(a), circle(b));
        return false;
    }
    if (typeA == Base::kOrientedBox)
    {
        if (typeB == Base::kAxisAlignedBox)
            return Collide(box(b), oriented(a));
        if (typeB == Base::kOrientedBox)
            return Collide(oriented(a), oriented(b));
        if (typeB == Base::kCircle)
            return Collide(oriented(a), circle(b));
        return false;
    }
    if (typeA == Base::kCircle)
    {
        if (typeB == Base::kAxisAlignedBox)
            return Collide(box(b), circle(a));
        if (typeB == Base::kOrientedBox)
            return Collide(oriented(b), circle(a));
        if (typeB == Base::kCircle)
            return Collide(circle(a), circle(b));
    }
    return false;
}
