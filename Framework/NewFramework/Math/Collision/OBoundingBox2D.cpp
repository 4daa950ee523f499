#include "Framework/NewFramework/Math/Collision/OBoundingBox2D.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Math/Collision/AABoundingBox2D.h"
#include "Framework/NewFramework/Math/Collision/HitTests.h"
#include "Framework/NewFramework/Math/Collision/Ray.h"

namespace
{
// Divide first, then multiply.
float DegreesToStoredRadians(float degrees)
{
    return degrees / 180.0f * MATHS::kPi;
}
} // namespace

OBoundingBox2D::OBoundingBox2D(const CVec2& centre, const CVec2& size, float angle)
{
    Setup(centre, size, angle);
}

OBoundingBox2D::OBoundingBox2D(const AABoundingBox2D& box)
{
    *this = box;
}

OBoundingBox2D& OBoundingBox2D::operator=(const AABoundingBox2D& box)
{
    m_corners[0] = CVec2(box.m_minX, box.m_minY);
    m_corners[1] = CVec2(box.m_maxX, box.m_minY);
    m_corners[2] = CVec2(box.m_maxX, box.m_maxY);
    m_corners[3] = CVec2(box.m_minX, box.m_maxY);
    m_centre = CVec2((box.m_minX + box.m_maxX) / 2.0f, (box.m_minY + box.m_maxY) / 2.0f);
    m_size = CVec2((m_corners[1] - m_corners[0]).Length(), (m_corners[3] - m_corners[0]).Length());
    m_angle = 0.0f;
    computeAxes();
    return *this;
}

void OBoundingBox2D::Setup(const CVec2& centre, const CVec2& size, float angle)
{
    m_centre = centre;
    m_size = size;
    m_angle = DegreesToStoredRadians(angle);
    BuildCorners();
    computeAxes();
}

void OBoundingBox2D::Update(const CVec2& centre)
{
    const CVec2 move = centre - m_centre;
    for (CVec2& corner : m_corners)
        corner += move;
    m_centre = centre;
    computeAxes();
}

void OBoundingBox2D::Update(const CVec2& centre, const float& angle)
{
    m_centre = centre;
    m_angle = DegreesToStoredRadians(angle);
    BuildCorners();
    computeAxes();
}

void OBoundingBox2D::Update(const CVec2& centre, const float& angle, const CVec2& size)
{
    m_size = size;
    Update(centre, angle);
}

void OBoundingBox2D::BuildCorners()
{
    const float c = MATHS::cosf(m_angle);
    const float s = MATHS::sinf(m_angle);
    const CVec2 x = CVec2(c, s) * (m_size.x / 2.0f);
    const CVec2 y = CVec2(-s, c) * (m_size.y / 2.0f);
    m_corners[0] = m_centre - x - y;
    m_corners[1] = m_centre + x - y;
    m_corners[2] = m_centre + x + y;
    m_corners[3] = m_centre - x + y;
}

void OBoundingBox2D::computeAxes()
{
    m_axes[0] = m_corners[1] - m_corners[0];
    m_axes[1] = m_corners[3] - m_corners[0];
    for (int k = 0; k < 2; ++k)
    {
        m_axes[k] /= m_axes[k].LengthSquared();
        m_origins[k] = m_corners[0].Dot(m_axes[k]);
    }
}

bool OBoundingBox2D::IntersectWithRay(const Ray& ray, float& t, CVec2& normal) const
{
    const CVec2 origin = RotateAboutPoint(-m_angle, ray.m_origin, m_centre);
    const CVec2 direction = RotateAboutPoint(-m_angle, ray.m_direction, CVec2());
    CVec2 localNormal;
    if (!AABoundingBox2D(*this).IntersectWithRay(Ray(origin, direction), t, localNormal))
        return false;
    normal = RotateAboutPoint(m_angle, localNormal, CVec2());
    return true;
}

bool OBoundingBox2D::IsPointInside(const CVec2& p) const
{
    return AABoundingBox2D(*this).IsPointInside(RotateAboutPoint(-m_angle, p, m_centre));
}

CBoundingGeometryBase* OBoundingBox2D::GetScaled(CVec2 scale, CBoundingGeometryBase* out) const
{
    const OBoundingBox2D scaled(m_centre * scale, m_size * scale, MATHS::RadToDeg(m_angle));
    if (out == nullptr)
        return new OBoundingBox2D(scaled);
    if (out->GetType() != kOrientedBox)
    {
        LOG_ERROR("You are passing the wrong geometry type.");
        return nullptr;
    }
    *static_cast<OBoundingBox2D*>(out) = scaled;
    return out;
}

void OBoundingBox2D::GetPoly(std::vector<CVec2>& points) const
{
    for (const CVec2& corner : m_corners)
        points.push_back(corner);
    points.push_back(m_corners[0]);
}

bool OBoundingBox2D::Collision(const OBoundingBox2D& a, const OBoundingBox2D& b)
{
    return Intersects(b, a) && Intersects(a, b);
}

bool OBoundingBox2D::Intersects(const OBoundingBox2D& a, const OBoundingBox2D& b)
{
    for (int k = 0; k < 2; ++k)
    {
        float tMin = b.m_corners[0].Dot(a.m_axes[k]);
        float tMax = tMin;
        for (int c = 1; c < 4; ++c)
        {
            const float projection = b.m_corners[c].Dot(a.m_axes[k]);
            if (projection < tMin)
                tMin = projection;
            else if (projection > tMax)
                tMax = projection;
        }
        if (tMin > 1.0f + a.m_origins[k] || tMax < a.m_origins[k])
            return false;
    }
    return true;
}
