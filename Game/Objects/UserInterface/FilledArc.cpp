#include "Game/Objects/UserInterface/FilledArc.h"

#include <algorithm>

CFilledArc::CFilledArc(const CVec2& centre, float radius, const CRGBA& colour, float sweep)
    : CDebugCircle(centre, radius, colour.rgba, std::clamp(sweep, 0.0f, 360.0f))
{
}

void CFilledArc::SetColour(const CRGBA& colour)
{
    m_uEdgeColour = colour.rgba;
    m_uCentreColour = colour.rgba;
    m_bVerticesDirty = true;
}

void CFilledArc::SetSweep(float sweep)
{
    m_fSweep = std::clamp(sweep, 0.0f, 360.0f);
    m_bVerticesDirty = true;
}
