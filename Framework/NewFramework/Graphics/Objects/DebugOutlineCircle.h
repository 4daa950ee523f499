#pragma once

#include "Framework/NewFramework/Graphics/Objects/DebugRenderObject.h"

// A ring of 20 vertices drawn as a closed line strip (the last vertex repeats the first). It is
// drawn whether or not it is visible: range rings rely on that.
class CDebugOutlineCircle : public CDebugRenderObject
{
public:
    CDebugOutlineCircle(const CVec2& centre, const float& radius, const unsigned& colour);

    // Recolours and rebuilds at once.
    void SetColour(const unsigned& colour);

    void Draw(bool drawChildren) override;

    float GetRadius() const { return m_fRadius; }
    unsigned GetColour() const { return m_uColour; }

private:
    void GenerateVertices();

    float m_fRadius;
    unsigned m_uColour;
};
