#include "Framework/NewFramework/Math/Collision/AABoundingBox2D.h"

#include <algorithm>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Math/Collision/HitTests.h"
#include "Framework/NewFramework/Math/Collision/OBoundingBox2D.h"
#include "Framework/NewFramework/Math/Collision/Ray.h"
#include "Framework/NewFramework/Math/Types/Rect.h"

AABoundingBox2D::AABoundingBox2D(float minX, float maxX, float minY, float maxY)
    : m_minX(minX), m_maxX(maxX), m_minY(minY), m_maxY(maxY)
{
}

AABoundingBox2D::AABoundingBox2D(const CVec2& min, const CVec2& max)
    : m_minX(min.x), m_maxX(max.x), m_minY(min.y), m_maxY(max.y)
{
}

AABoundingBox2D::AABoundingBox2D(const SRect& rect)
    : m_minX(rect.x), m_maxX(rect.x + rect.width), m_minY(rect.y), m_maxY(rect.y + rect.height)
{
}

AABoundingBox2D::AABoundingBox2D(const OBoundingBox2D& box)
{
    *this = box;
}

AABoundingBox2D& AABoundingBox2D::operator=(const OBoundingBox2D& box)
{
    const CVec2 min = RotateAboutPoint(-box.m_angle, box.m_corners[0], box.m_centre);
    const CVec2 max = RotateAboutPoint(-box.m_angle, box.m_corners[2], box.m_centre);
    Setup(min.x, max.x, min.y, max.y);
    return *this;
}

void AABoundingBox2D::Setup(float minX, float maxX, float minY, float maxY)
{
    m_minX = minX;
    m_maxX = maxX;
    m_minY = minY;
    m_maxY = maxY;
}

bool AABoundingBox2D::IntersectWithRay(const Ray& ray, float& t, CVec2& normal) const
{
    // Slab method; a zero direction component gives an infinite inverse and follows IEEE rules.
    const CVec2& origin = ray.m_origin;
    const float invX = 1.0f / ray.m_direction.x;
    const float invY = 1.0f / ray.m_direction.y;
    const bool goingPositiveX = invX >= 0.0f;
    const bool goingPositiveY = invY >= 0.0f;
    const float tNearX = ((goingPositiveX ? m_minX : m_maxX) - origin.x) * invX;
    const float tFarX = ((goingPositiveX ? m_maxX : m_minX) - origin.x) * invX;
    const float tNearY = ((goingPositiveY ? m_minY : m_maxY) - origin.y) * invY;
    const float tFarY = ((goingPositiveY ? m_maxY : m_minY) - origin.y) * invY;
    const float tNear = std::max(tNearX, tNearY);
    const float tFar = std::min(tFarX, tFarY);
    if (!(tFar > tNear && tFar > 0.001))
        return false;

    if (tNear > 0.001)
    {
        // Entering: the outward normal of the side passed through; ties go to the y side.
        t = tNear;
        if (tNearX > tNearY)
            normal = goingPositiveX ? CVec2(-1.0f, 0.0f) : CVec2(1.0f, 0.0f);
        else
            normal = goingPositiveY ? CVec2(0.0f, -1.0f) : CVec2(0.0f, 1.0f);
        return true;
    }
    // The origin is inside or on the surface: the exit.
    t = tFar;
    if (tFarY > tFarX)
        normal = goingPositiveX ? CVec2(1.0f, 0.0f) : CVec2(-1.0f, 0.0f);
    else
        normal = goingPositiveY ? CVec2(0.0f, 1.0f) : CVec2(0.0f, -1.0f);
    return true;
}

bool AABoundingBox2D::IsPointInside(const CVec2& p) const
{
    return PointWithinRect(p, m_minX, m_maxX, m_minY, m_maxY);
}

CBoundingGeometryBase* AABoundingBox2D::GetScaled(CVec2 scale, CBoundingGeometryBase* out) const
{
    const AABoundingBox2D scaled(m_minX * scale.x, m_maxX * scale.x, m_minY * scale.y, m_maxY * scale.y);
    if (out == nullptr)
        return new AABoundingBox2D(scaled);
    if (out->GetType() != kAxisAlignedBox)
    {
        LOG_ERROR("You are passing the wrong geometry type.");
        return nullptr;
    }
    *static_cast<AABoundingBox2D*>(out) = scaled;
    return out;
}

void AABoundingBox2D::GetPoly(std::vector<CVec2>& points) const
{
    points.emplace_back(m_minX, m_minY);
    points.emplace_back(m_maxX, m_minY);
    points.emplace_back(m_maxX, m_maxY);
    points.emplace_back(m_minX, m_maxY);
    points.emplace_back(m_minX, m_minY);
}

CVec2 AABoundingBox2D::GetNormal(int side) const
{
    switch (side)
    {
    case 0:
        return CVec2(-1.0f, 0.0f);
    case 1:
        return CVec2(0.0f, -1.0f);
    case 2:
        return CVec2(1.0f, 0.0f);
    case 3:
        return CVec2(0.0f, 1.0f);
    default:
        return CVec2(0.0f, 0.0f);
    }
}

bool AABoundingBox2D::Collision(const AABoundingBox2D& a, const AABoundingBox2D& b)
{
    return a.m_maxX > b.m_minX && b.m_maxX > a.m_minX && a.m_maxY > b.m_minY && b.m_maxY > a.m_minY;
}
