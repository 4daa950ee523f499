#pragma once

#include <array>
#include <cstdint>

#include "Framework/NewFramework/Graphics/Objects/RenderableColouredObject.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"

// The corners of a coloured quad; all four together is 4.
enum eColouredCorner : int32_t
{
    COLOURED_CORNER_TOP_LEFT = 0,
    COLOURED_CORNER_TOP_RIGHT = 1,
    COLOURED_CORNER_BOTTOM_RIGHT = 2,
    COLOURED_CORNER_BOTTOM_LEFT = 3,
    COLOURED_CORNER_ALL = 4
};

// An untextured rectangle with a colour per corner: backgrounds, dimmers, bars, separators. The
// corner colours are copied into the vertices at every draw.
class CColouredQuad : public CRenderableColouredObject
{
public:
    CColouredQuad(CVec2 position, CVec2 size);

    void Initialise();
    void Resize(const CVec2& position, const CVec2& size);
    virtual void ForceUpdate();
    void Draw(bool drawChildren) override;

    // Each writes one corner, or all four for COLOURED_CORNER_ALL; other selectors are ignored.
    // Floats are × 255, truncated toward zero, keeping the low eight bits.
    void SetColour(const CRGBA& colour, int corner);
    void SetColour(unsigned char r, unsigned char g, unsigned char b, unsigned char a, int corner);
    void SetColour(unsigned char r, unsigned char g, unsigned char b, int corner);
    void SetColourf(float r, float g, float b, float a, int corner);
    void SetColourf(float r, float g, float b, int corner);
    void SetAlphaf(float alpha, int corner);
    void SetAlpha(unsigned char alpha, int corner);

    // A corner's colour; above 3 the per-channel average of the four (truncated).
    CRGBA GetCornerColour(int corner);
    unsigned char GetCornerAlpha(int corner);

private:
    // Writes the masked bytes of the colour into the selected corners.
    void WriteCorners(uint32_t bytes, uint32_t mask, int corner);

    std::array<CRGBA, 4> m_cornerColours;
    CRGBA m_AverageColour{255, 255, 255, 255};
};
