#pragma once

#include "Game/Objects/Maps/Masks/MapMaskModifier.h"

// A circle of terrain.
class CCircleMapMaskModifier : public CMapMaskModifier
{
public:
    CCircleMapMaskModifier(const CVec2& centre, float radius, unsigned int value)
        : CMapMaskModifier(centre, value), m_Radius(radius)
    {
    }

    bool ContainTest(const RectStruct& rect) const override;
    bool ContainTest(const CVec2& centre, float radius) const override;
    bool HitTest(const RectStruct& rect) const override;
    bool HitTest(const CVec2& centre, float radius) const override;

    float m_Radius;
};
