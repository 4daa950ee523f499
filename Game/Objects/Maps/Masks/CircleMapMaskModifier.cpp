#include "Game/Objects/Maps/Masks/CircleMapMaskModifier.h"

#include "Framework/NewFramework/Math/Collision/HitTests.h"

bool CCircleMapMaskModifier::HitTest(const RectStruct& rect) const
{
    return PointWithinRect(m_Position, rect) || RectEdgeMeetsCircle(rect, m_Position, m_Radius);
}

bool CCircleMapMaskModifier::HitTest(const CVec2& centre, float radius) const
{
    const float reach = m_Radius + radius;
    return reach * reach >= (centre - m_Position).LengthSquared();
}

bool CCircleMapMaskModifier::ContainTest(const RectStruct& rect) const
{
    const float r2 = m_Radius * m_Radius;
    for (const CVec2& corner : {CVec2(rect.minX, rect.minY), CVec2(rect.maxX, rect.minY), CVec2(rect.minX, rect.maxY),
                                CVec2(rect.maxX, rect.maxY)})
    {
        if ((corner - m_Position).LengthSquared() > r2)
            return false;
    }
    return true;
}

bool CCircleMapMaskModifier::ContainTest(const CVec2& centre, float radius) const
{
    const float room = m_Radius - radius;
    return m_Radius >= radius && room * room >= (centre - m_Position).LengthSquared();
}
