#pragma once

#include "Framework/NewFramework/Graphics/Objects/DebugCircle.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"

// A filled sector of one colour (a progress ring's fill, a timer's wedge): a disc's triangle fan
// over the sweep, in degrees from angle 0 turning clockwise.
class CFilledArc : public CDebugCircle
{
public:
    CFilledArc(const CVec2& centre, float radius, const CRGBA& colour, float sweep);

    // Recolours the whole arc, rim and centre (the alpha setters come through here too).
    void SetColour(const CRGBA& colour);
    CRGBA GetColour() const { return CRGBA(m_uEdgeColour); }
    // A new sweep in degrees, 0 to 360.
    void SetSweep(float sweep);
};
