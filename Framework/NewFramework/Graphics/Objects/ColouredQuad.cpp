#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"

#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Math/Maths.h"

namespace
{
constexpr CRGBA kQuadWhite(255, 255, 255, 255);
constexpr uint32_t kAllBytes = 0xFFFFFFFF;

unsigned char FloatToByte(float value)
{
    return MATHS::TruncateToByte(value * 255.0f);
}
} // namespace

CColouredQuad::CColouredQuad(CVec2 position, CVec2 size)
{
    m_cornerColours.fill(kQuadWhite);
    SetXY(position);
    m_vSize = size;
    m_vHalfSize = size / 2.0f;
    SetVerts();
}

void CColouredQuad::Initialise()
{
    m_vHalfSize = m_vSize / 2.0f;
    SetVerts();
}

void CColouredQuad::Resize(const CVec2& position, const CVec2& size)
{
    SetXY(position);
    m_vSize = size;
    m_vHalfSize = size / 2.0f;
    SetVerts();
}

void CColouredQuad::ForceUpdate()
{
    SetVerts();
}

// --- Colours ---

void CColouredQuad::WriteCorners(uint32_t bytes, uint32_t mask, int corner)
{
    auto write = [&](CRGBA& target) { target.rgba = (target.rgba & ~mask) | (bytes & mask); };
    if (corner == COLOURED_CORNER_ALL)
    {
        for (CRGBA& colour : m_cornerColours)
            write(colour);
    }
    else if (corner >= 0 && corner < COLOURED_CORNER_ALL)
    {
        write(m_cornerColours[static_cast<size_t>(corner)]);
    }
}

void CColouredQuad::SetColour(const CRGBA& colour, int corner)
{
    WriteCorners(colour.rgba, kAllBytes, corner);
}

void CColouredQuad::SetColour(unsigned char r, unsigned char g, unsigned char b, unsigned char a, int corner)
{
    WriteCorners(CRGBA(r, g, b, a).rgba, kAllBytes, corner);
}

void CColouredQuad::SetColour(unsigned char r, unsigned char g, unsigned char b, int corner)
{
    WriteCorners(CRGBA(r, g, b, 0).rgba, CRGBA::kColourBytes, corner);
}

void CColouredQuad::SetColourf(float r, float g, float b, float a, int corner)
{
    SetColour(FloatToByte(r), FloatToByte(g), FloatToByte(b), FloatToByte(a), corner);
}

void CColouredQuad::SetColourf(float r, float g, float b, int corner)
{
    SetColour(FloatToByte(r), FloatToByte(g), FloatToByte(b), corner);
}

void CColouredQuad::SetAlphaf(float alpha, int corner)
{
    SetAlpha(FloatToByte(alpha), corner);
}

void CColouredQuad::SetAlpha(unsigned char alpha, int corner)
{
    WriteCorners(CRGBA(0, 0, 0, alpha).rgba, CRGBA::kAlphaByte, corner);
}

CRGBA CColouredQuad::GetCornerColour(int corner)
{
    if (corner >= 0 && corner < COLOURED_CORNER_ALL)
        return m_cornerColours[static_cast<size_t>(corner)];
    unsigned int r = 0, g = 0, b = 0, a = 0;
    for (const CRGBA& colour : m_cornerColours)
    {
        r += colour.R();
        g += colour.G();
        b += colour.B();
        a += colour.A();
    }
    m_AverageColour = CRGBA(static_cast<unsigned char>(r / 4), static_cast<unsigned char>(g / 4),
                            static_cast<unsigned char>(b / 4), static_cast<unsigned char>(a / 4));
    return m_AverageColour;
}

unsigned char CColouredQuad::GetCornerAlpha(int corner)
{
    return GetCornerColour(corner).A();
}

// --- Drawing ---

void CColouredQuad::Draw(bool drawChildren)
{
    if (!m_bVisible)
        return;
    if (m_bStaleVertices)
        SetVerts();
    UpdateTransform(false);

    m_pVertices[0].colour = m_cornerColours[COLOURED_CORNER_TOP_LEFT];
    m_pVertices[5].colour = m_cornerColours[COLOURED_CORNER_TOP_LEFT];
    m_pVertices[1].colour = m_cornerColours[COLOURED_CORNER_TOP_RIGHT];
    m_pVertices[2].colour = m_cornerColours[COLOURED_CORNER_BOTTOM_RIGHT];
    m_pVertices[3].colour = m_cornerColours[COLOURED_CORNER_BOTTOM_RIGHT];
    m_pVertices[4].colour = m_cornerColours[COLOURED_CORNER_BOTTOM_LEFT];

    IRenderBatch* batch = CRenderManager::GetSingletonPtr()->GetCurrentBatch(this, m_uVertexCount);
    if (batch)
    {
        SColouredVertex* copied = batch->AddVertexData<SColouredVertex>(m_pVertices.get(), m_uVertexCount);
        if (copied)
        {
            for (uint32_t i = 0; i < m_uVertexCount; ++i)
                m_matrix.MultiplyPoint2f(&copied[i].x, &copied[i].x);
        }
    }

    if (drawChildren)
        BaseDrawChildren();
}
