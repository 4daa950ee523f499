#pragma once

#include <vector>

#include "Framework/NewFramework/Math/Types/RectStruct.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CBaseTower;

// An area laid over a side's placement mask that stands for the mask bits of its value, over
// whatever cells lie beneath. Its creator adds it to the map and deletes it after removing it.
class CMapMaskModifier
{
public:
    CMapMaskModifier(const CVec2& position, unsigned int value) : m_Position(position), m_Value(value) {}
    virtual ~CMapMaskModifier() = default;
    CMapMaskModifier(const CMapMaskModifier&) = delete;
    CMapMaskModifier& operator=(const CMapMaskModifier&) = delete;

    // Whether the area holds the whole shape.
    virtual bool ContainTest(const RectStruct& rect) const = 0;
    virtual bool ContainTest(const CVec2& centre, float radius) const = 0;
    // Whether the shape touches the area.
    virtual bool HitTest(const RectStruct& rect) const = 0;
    virtual bool HitTest(const CVec2& centre, float radius) const = 0;

    CVec2 m_Position;
    unsigned int m_Value;
    // Towers placed while relying on this area; the placement flow appends, the owner uses it.
    std::vector<CBaseTower*> m_PlacedTowers;

protected:
    // Whether any of the rectangle's four sides meets the circle's boundary.
    static bool RectEdgeMeetsCircle(const RectStruct& rect, const CVec2& centre, float radius);
};
