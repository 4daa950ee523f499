#include "Framework/NewFramework/Graphics/Objects/ExplodedTextObject.h"

#include <cstdint>

#include <utf8.h>

#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Math/Maths.h"

namespace
{

// Truncates like the base text does, so an alpha outside 0..1 wraps instead of overflowing.
using MATHS::TruncateToByte;
} // namespace

CExplodedTextObject::CExplodedTextObject(const std::shared_ptr<CFont>& font, const std::string& text)
    : CTextObject(font, text)
{
}

CExplodedTextObject::~CExplodedTextObject()
{
    DeleteLetters();
}

void CExplodedTextObject::DeleteLetters()
{
    if (m_pLetterContainer)
    {
        m_pLetterContainer->DeleteChildren();
        delete m_pLetterContainer;
        m_pLetterContainer = nullptr;
    }
    m_letters.clear();
}

void CExplodedTextObject::DeleteChildren()
{
    DeleteLetters();
    CTextObject::DeleteChildren();
}

void CExplodedTextObject::Draw(bool drawChildren)
{
    UpdateTransform(false);
    if (!m_bVisible)
        return;
    if (AreVerticesStale())
        RefreshVertices();
    if (drawChildren)
        BaseDrawChildren();
    else if (m_pLetterContainer)
        m_pLetterContainer->Draw(false);
}

// --- Colours: stored here, handed to every letter ---

void CExplodedTextObject::SetAlpha(float alpha)
{
    const unsigned char a = TruncateToByte(alpha * 255.0f);
    m_ColourTop = CRGBA(m_ColourTop.R(), m_ColourTop.G(), m_ColourTop.B(), a);
    for (CTextObject* letter : m_letters)
        letter->SetAlpha(alpha);
}

void CExplodedTextObject::SetColour(const CRGBA& colour, unsigned int /*firstGlyph*/)
{
    m_ColourTop = colour;
    m_ColourBottom = colour;
    for (CTextObject* letter : m_letters)
        letter->SetColour(colour, 0);
}

void CExplodedTextObject::SetColourString(const CRGBA& /*colour*/, const std::string& /*substring*/) {}

void CExplodedTextObject::SetGradientColours(const CRGBA& top, const CRGBA& bottom, unsigned int /*firstGlyph*/)
{
    m_ColourTop = top;
    m_ColourBottom = bottom;
    for (CTextObject* letter : m_letters)
        letter->SetGradientColours(top, bottom, 0);
}

// --- Rebuilding ---

void CExplodedTextObject::RefreshVertices()
{
    if (!m_pFont || !AreVerticesStale())
        return;

    // Empty the letter container, making it on first use.
    if (m_pLetterContainer)
        m_pLetterContainer->DeleteChildren();
    else
        m_pLetterContainer = new CBasePositionableObject();
    m_pLetterContainer->SetParent(this);
    m_letters.clear();

    // Lay the whole text out.
    CTextObject::RefreshVertices();

    // An empty text has no letters; the letters draw with the text's shader.
    if (m_sText.empty())
        return;
    const size_t shader = !IsDistanceField() ? DefaultShaderId() : (m_bOutline ? SdfOutlineShaderId() : SdfShaderId());

    // One letter object per visible glyph:
    uint32_t glyph = 0;
    auto it = m_sText.begin();
    while (it != m_sText.end())
    {
        const auto start = it;
        uint32_t c = 0;
        try
        {
            c = utf8::next(it, m_sText.end());
        }
        catch (const utf8::exception&)
        {
            it = start + 1; // the base already replaced bad text; never stall on a stray byte
            continue;
        }
        if (StringHelper::IsWhitespace(c))
            continue;
        if ((glyph + 1) * kVerticesPerGlyph > m_uVertexCount)
            break;

        // Copy the glyph's quad, centred on its middle.
        const STexturedVertex* source = m_pVertices.get() + glyph * kVerticesPerGlyph;
        const CVec2 middle((source[0].x + source[3].x) / 2.0f, (source[0].y + source[3].y) / 2.0f);
        auto* copy = new STexturedVertex[kVerticesPerGlyph];
        for (unsigned int v = 0; v < kVerticesPerGlyph; ++v)
        {
            copy[v] = source[v];
            copy[v].x -= middle.x;
            copy[v].y -= middle.y;
        }

        // Make a text object of the one letter.
        auto* letter = new CTextObject(m_pFont, std::string(start, it));
        letter->RefreshVertices();

        // Give it the copied quad, the texture and shader, at the glyph's middle.
        letter->SetOriginalVerts(copy, kVerticesPerGlyph);
        letter->SetTexture(m_pTexture);
        letter->SetShader(shader);
        letter->SetXY(middle);

        // Give it the text's colours and outline.
        letter->SetColour(m_ColourTop, 0);
        if (m_ColourTop == m_ColourBottom)
            letter->SetColour(m_ColourTop, 0);
        else
            letter->SetGradientColours(m_ColourTop, m_ColourBottom, 0);
        letter->SetOutlineColour(m_OutlineColour);
        letter->SetOutline(m_bOutline);
        letter->SetOutlineWidth(m_fOutlineWidth);

        // Put it in the container.
        letter->SetParent(m_pLetterContainer);
        m_letters.push_back(letter);
        ++glyph;
    }
}
