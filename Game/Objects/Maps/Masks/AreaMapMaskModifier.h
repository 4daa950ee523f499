#pragma once

#include "Game/Objects/Maps/Masks/MapMaskModifier.h"

// An axis-aligned rectangle of terrain centred on the position.
class CAreaMapMaskModifier : public CMapMaskModifier
{
public:
    CAreaMapMaskModifier(const CVec2& centre, const CVec2& size, unsigned int value)
        : CMapMaskModifier(centre, value), m_Size(size)
    {
    }

    bool ContainTest(const RectStruct& rect) const override;
    bool ContainTest(const CVec2& centre, float radius) const override;
    bool HitTest(const RectStruct& rect) const override;
    bool HitTest(const CVec2& centre, float radius) const override;

    CVec2 m_Size;
};
