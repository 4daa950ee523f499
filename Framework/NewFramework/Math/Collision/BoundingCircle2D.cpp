#include "Framework/NewFramework/Math/Collision/BoundingCircle2D.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Math/Collision/HitTests.h"
#include "Framework/NewFramework/Math/Collision/Ray.h"

BoundingCircle2D::BoundingCircle2D(const float& x, const float& y, const float& radius)
    : m_centre(x, y), m_radius(radius)
{
}

BoundingCircle2D::BoundingCircle2D(const CVec2& centre, const float& radius) : m_centre(centre), m_radius(radius) {}

void BoundingCircle2D::Setup(const CVec2& centre, const float& radius)
{
    m_centre = centre;
    m_radius = radius;
}

bool BoundingCircle2D::IntersectWithRay(const Ray& ray, float& t, CVec2& normal) const
{
    const CVec2 m = ray.m_origin - m_centre;
    const CVec2& d = ray.m_direction;
    const float b = m.Dot(d);
    const float a = d.Dot(d);
    const float c = m.Dot(m) - m_radius * m_radius;
    const float disc = b * b - c * a;
    if (disc < 0.0f)
        return false;

    const float s = disc * MATHS::invsqrt(disc);
    if (-b - s > 0.0001)
        t = -b - s;
    else if (s - b > 0.0001)
        t = s - b;
    else
        return false;
    normal = (m + d * t) / m_radius;
    return true;
}

bool BoundingCircle2D::IsPointInside(const CVec2& p) const
{
    return PointWithinCircle(m_centre, m_radius, p);
}

CBoundingGeometryBase* BoundingCircle2D::GetScaled(CVec2 scale, CBoundingGeometryBase* out) const
{
    const BoundingCircle2D scaled(m_centre * scale, m_radius * (scale.x + scale.y) * 0.5f);
    if (out == nullptr)
        return new BoundingCircle2D(scaled);
    if (out->GetType() != kCircle)
    {
        LOG_ERROR("You are passing the wrong geometry type.");
        return nullptr;
    }
    *static_cast<BoundingCircle2D*>(out) = scaled;
    return out;
}

void BoundingCircle2D::GetPoly(std::vector<CVec2>& points) const
{
    constexpr int kPoints = 50;
    points.reserve(points.size() + kPoints);
    for (int i = 0; i < kPoints; ++i)
    {
        const float theta = MATHS::DegToRad(static_cast<float>(i) / static_cast<float>(kPoints - 1) * 360.0f);
        points.push_back(m_centre + CVec2(MATHS::cosf(theta), MATHS::sinf(theta)) * m_radius);
    }
}

bool BoundingCircle2D::Collision(const BoundingCircle2D& a, const BoundingCircle2D& b)
{
    const float radii = a.m_radius + b.m_radius;
    const float dx = a.m_centre.x - b.m_centre.x;
    const float dy = a.m_centre.y - b.m_centre.y;
    return radii * radii > dx * dx + dy * dy;
}
