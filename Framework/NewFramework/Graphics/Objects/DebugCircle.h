#pragma once

#include "Framework/NewFramework/Graphics/Objects/DebugRenderObject.h"

// A filled disc or sector as a triangle fan: the centre, then 71 rim vertices. Rebuilt lazily.
class CDebugCircle : public CDebugRenderObject
{
public:
    // A sweep of 360 degrees is a full disc; less gives a sector from angle 0, turning clockwise.
    CDebugCircle(const CVec2& centre, const float& radius, const unsigned& colour, const float& sweep);

    // The rim from one seventieth of the stored sweep to 71/70 of it (what callers building
    // their own full circles use).
    void GenerateVertices();
    // The rim from 0 to exactly the sweep (what drawing uses).
    void GenerateVertices(float sweep);

    void Draw(bool drawChildren) override;

    float m_fRadius;
    unsigned m_uEdgeColour;
    unsigned m_uCentreColour;
    float m_fSweep;
    bool m_bVerticesDirty = true;

private:
    void Build(float sweep, float firstStep);
};
