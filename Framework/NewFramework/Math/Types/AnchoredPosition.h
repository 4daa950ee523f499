#pragma once

#include "Framework/NewFramework/Math/Types/Vec2.h"

// A screen position measured from an edge, a corner or the centre of the window, resolved
// against the display globals whenever it is read, so it follows window resizes.
class AnchoredPosition
{
public:
    // Anchor bits; one byte serves both axes.
    enum eAnchor : unsigned char
    {
        Top = 0x1,
        Bottom = 0x2,
        CentreY = 0x3,
        Left = 0x4,
        Right = 0x8,
        CentreX = 0xC
    };

    // One axis: anchor bits and an offset in points.
    class Property
    {
    public:
        Property() = default;
        Property(float offset, unsigned char anchors) : m_anchors(anchors), m_offset(offset) {}

        // The resolved screen coordinate. Edge anchors follow the window's real edges, which lie
        // outside the design area (centred in the window) on wider or taller windows; centre
        // anchors stay at the design area's centre.
        operator float() const;

        unsigned char m_anchors = 0;
        float m_offset = 0.0f;
    };

    AnchoredPosition() = default;
    // The x property keeps the horizontal bits and offset.x, the y property the vertical bits
    // and offset.y.
    AnchoredPosition(unsigned char anchors, const CVec2& offset);

    Property m_x;
    Property m_y;
};
