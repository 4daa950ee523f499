#include "Game/Objects/Maps/Masks/AreaMapMaskModifier.h"

#include <cmath>

#include "Framework/NewFramework/Math/Collision/HitTests.h"

namespace
{
RectStruct AreaModifierRect(const CVec2& centre, const CVec2& size)
{
    RectStruct rect;
    rect.minX = centre.x - size.x / 2.0f;
    rect.maxX = centre.x + size.x / 2.0f;
    rect.minY = centre.y - size.y / 2.0f;
    rect.maxY = centre.y + size.y / 2.0f;
    return rect;
}
} // namespace

bool CAreaMapMaskModifier::HitTest(const RectStruct& rect) const
{
    const CVec2 shapeCentre((rect.minX + rect.maxX) / 2.0f, (rect.minY + rect.maxY) / 2.0f);
    const CVec2 shapeHalf((rect.maxX - rect.minX) / 2.0f, (rect.maxY - rect.minY) / 2.0f);
    return std::fabs(shapeCentre.x - m_Position.x) <= m_Size.x / 2.0f + shapeHalf.x &&
           std::fabs(shapeCentre.y - m_Position.y) <= m_Size.y / 2.0f + shapeHalf.y;
}

bool CAreaMapMaskModifier::HitTest(const CVec2& centre, float radius) const
{
    const RectStruct area = AreaModifierRect(m_Position, m_Size);
    return PointWithinRect(centre, area) || RectEdgeMeetsCircle(area, centre, radius);
}

bool CAreaMapMaskModifier::ContainTest(const RectStruct& rect) const
{
    const CVec2 shapeCentre((rect.minX + rect.maxX) / 2.0f, (rect.minY + rect.maxY) / 2.0f);
    const CVec2 shapeHalf((rect.maxX - rect.minX) / 2.0f, (rect.maxY - rect.minY) / 2.0f);
    const CVec2 half = m_Size / 2.0f;
    return half.x >= shapeHalf.x && half.y >= shapeHalf.y &&
           std::fabs(shapeCentre.x - m_Position.x) <= half.x - shapeHalf.x &&
           std::fabs(shapeCentre.y - m_Position.y) <= half.y - shapeHalf.y;
}

bool CAreaMapMaskModifier::ContainTest(const CVec2& centre, float radius) const
{
    const CVec2 half = m_Size / 2.0f;
    return radius <= half.x && radius <= half.y && std::fabs(centre.x - m_Position.x) <= half.x - radius &&
           std::fabs(centre.y - m_Position.y) <= half.y - radius;
}
