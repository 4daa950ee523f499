#include "Framework/NewFramework/Graphics/Objects/TextObject.h"

#include "Framework/NewFramework/Graphics/Objects/RenderableBounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <utf8.h>

#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/Font.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextLayout.h"
#include "Framework/NewFramework/Graphics/Objects/TextObjectStyle.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Math/Types/Rect.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Math/Maths.h"

namespace
{
constexpr CRGBA kWhite(255, 255, 255, 255);
constexpr CRGBA kBlack(0, 0, 0, 255);

using MATHS::TruncateToByte;

CRGBA Multiply(const CRGBA& colour, const CVec4& m)
{
    return CRGBA(TruncateToByte(colour.R() * m.x), TruncateToByte(colour.G() * m.y), TruncateToByte(colour.B() * m.z),
                 TruncateToByte(colour.A() * m.w));
}

void SetFloats(size_t shaderId, const char* name, const float* values, unsigned int count)
{
    CRenderSystem::SetShaderFloats(shaderId, name, values, count);
}

void SetColourParameter(size_t shaderId, const char* name, const CRGBA& colour, const CVec4& m)
{
    const float values[4] = {colour.R() / 255.0f * m.x, colour.G() / 255.0f * m.y, colour.B() / 255.0f * m.z,
                             colour.A() / 255.0f * m.w};
    SetFloats(shaderId, name, values, 4);
}

// Glyph quads of a text: its code points that are not white space.
unsigned int GlyphsOf(const std::string& text)
{
    unsigned int codePoints = 0;
    unsigned int whiteSpace = 0;
    TextLayout::count_text_details(text, codePoints, whiteSpace);
    return codePoints - whiteSpace;
}
} // namespace

size_t CTextObject::SdfShaderId()
{
    static const size_t id = StringHelper::CalculateFNV("sdf_font");
    return id;
}

size_t CTextObject::SdfOutlineShaderId()
{
    static const size_t id = StringHelper::CalculateFNV("sdf_font_outline");
    return id;
}

// --- Construction ---

CTextObject::CTextObject()
{
    ErrorAndFixIfInvalidText();
}

CTextObject::CTextObject(const std::shared_ptr<CFont>& font, const std::string& text) : m_sText(text)
{
    ErrorAndFixIfInvalidText();
    SetFont(font);
}

CTextObject::CTextObject(const CVec2& position, const std::shared_ptr<CFont>& font, const std::string& text)
    : m_sText(text)
{
    ErrorAndFixIfInvalidText();
    SetXY(position);
    SetFont(font);
}

CTextObject::CTextObject(const CVec2& position, const CTextObjectStyle& style, const std::string& text) : m_sText(text)
{
    ErrorAndFixIfInvalidText();
    SetXY(position);
    SetStyle(style);
}

CTextObject::~CTextObject() = default;

void CTextObject::ErrorAndFixIfInvalidText()
{
    try
    {
        auto it = m_sText.begin();
        while (it != m_sText.end())
            utf8::next(it, m_sText.end());
    }
    catch (const utf8::exception& error)
    {
        const std::string message =
            StringHelper::Format("Invalid string error %s for string %s", error.what(), m_sText.c_str());
        BR_ASSERT(false, message.c_str());
        m_sText = "-";
    }
}

// --- Settings ---

void CTextObject::SetText(const std::string& text)
{
    m_sText = text;
    ErrorAndFixIfInvalidText();
    m_bVerticesStale = true;
}

void CTextObject::SetFont(const std::shared_ptr<CFont>& font)
{
    if (!font)
    {
        LOG_ERROR("Attempting to set font of text object to NULL, please don't do that!");
        return;
    }
    m_pFont = font;
    m_bOutline = font->GetOutline();
    m_OutlineColour = font->GetOutlineColour();
    m_fOutlineWidth = font->GetOutlineWidth();
    m_bVerticesStale = true;
}

void CTextObject::SetStyle(const CTextObjectStyle& style)
{
    if (style.font)
        SetFont(style.font);
    SetScale(style.scale);
    m_vSpacing = CVec2(style.letterSpacing, style.lineSpacing);
    SetGradientColours(style.colourTop, style.colourBottom, 0);
    m_fGradientMarginTop = style.gradientMarginTop;
    m_fGradientMarginBottom = style.gradientMarginBottom;
    m_bOutline = style.outline;
    m_fOutlineWidth = style.outlineWidth;
    m_OutlineColour = style.outlineColour;
    m_bDropShadow = style.dropShadow;
    m_vShadowOffset = style.shadowOffset;
    m_ShadowColour = style.shadowColour;
    m_bVerticesStale = true;
}

void CTextObject::SetWrap(float width, bool option)
{
    m_fWrapWidth = width;
    m_bWrapOption = option;
    m_bVerticesStale = true;
}

void CTextObject::SetSpacing(const CVec2& spacing)
{
    m_vSpacing = spacing;
    m_bVerticesStale = true;
}

void CTextObject::SetTabWidth(int32_t tabWidth)
{
    m_iTabWidth = tabWidth;
    m_bVerticesStale = true;
}

void CTextObject::SetUseFallback(bool useFallback)
{
    m_bUseFallback = useFallback;
    m_bVerticesStale = true;
}

void CTextObject::SetGradientMargins(float top, float bottom)
{
    m_fGradientMarginTop = top;
    m_fGradientMarginBottom = bottom;
}

void CTextObject::SetAlignmentX(SPRITE_ALIGNMENT alignment)
{
    CRenderableTextureObject::SetAlignmentX(alignment);
    m_bVerticesStale = true;
}

void CTextObject::SetAlignmentY(SPRITE_ALIGNMENT alignment)
{
    CRenderableTextureObject::SetAlignmentY(alignment);
    m_bVerticesStale = true;
}

void CTextObject::SetAlignmentXY(SPRITE_ALIGNMENT alignmentX, SPRITE_ALIGNMENT alignmentY)
{
    CRenderableTextureObject::SetAlignmentXY(alignmentX, alignmentY);
    m_bVerticesStale = true;
}

// --- Colours ---

void CTextObject::SetColour(const CRGBA& colour, unsigned int firstGlyph)
{
    m_ColourTop = colour;
    m_ColourBottom = colour;
    const CRGBA written = IsDistanceField() ? kWhite : colour;
    for (size_t i = static_cast<size_t>(firstGlyph) * kVerticesPerGlyph; i < m_uVertexCount; ++i)
        m_pVertices[i].colour = written;
}

void CTextObject::SetGradientColours(const CRGBA& top, const CRGBA& bottom, unsigned int firstGlyph)
{
    m_ColourTop = top;
    m_ColourBottom = bottom;
    // Even vertices are a quad's top ones; a distance-field shader reads white and black as the
    // weight between its two colours.
    const bool sdf = IsDistanceField();
    for (size_t i = static_cast<size_t>(firstGlyph) * kVerticesPerGlyph; i < m_uVertexCount; ++i)
    {
        if (i % 2 == 0)
            m_pVertices[i].colour = sdf ? kWhite : top;
        else
            m_pVertices[i].colour = sdf ? kBlack : bottom;
    }
}

void CTextObject::SetColourString(const CRGBA& colour, const std::string& substring)
{
    // An empty substring would match everywhere without moving on.
    if (substring.empty())
        return;
    const unsigned int glyphs = GlyphsOf(substring);
    size_t at = m_sText.find(substring, 0);
    while (at != std::string::npos)
    {
        const std::string before = m_sText.substr(0, at);
        const unsigned int first = GlyphsOf(before);
        const size_t begin = static_cast<size_t>(first) * kVerticesPerGlyph;
        const size_t end = std::min<size_t>(begin + static_cast<size_t>(glyphs) * kVerticesPerGlyph, m_uVertexCount);
        for (size_t i = begin; i < end; ++i)
            m_pVertices[i].colour = colour;
        at = m_sText.find(substring, at + substring.size());
    }
}

void CTextObject::SetAlpha(float alpha)
{
    const unsigned char a = TruncateToByte(alpha * 255.0f);
    m_ColourTop = CRGBA(m_ColourTop.R(), m_ColourTop.G(), m_ColourTop.B(), a);
    m_ColourBottom = CRGBA(m_ColourBottom.R(), m_ColourBottom.G(), m_ColourBottom.B(), a);
    for (uint32_t i = 0; i < m_uVertexCount; ++i)
    {
        const CRGBA c = m_pVertices[i].colour;
        m_pVertices[i].colour = CRGBA(c.R(), c.G(), c.B(), a);
    }
}

void CTextObject::SetColourMultiply(const CVec4& multiplier)
{
    m_vColourMultiply = multiplier;
    m_bColourMultiplyActive =
        !(multiplier.x == 1.0f && multiplier.y == 1.0f && multiplier.z == 1.0f && multiplier.w == 1.0f);
}

// --- Layout ---

bool CTextObject::IsDistanceField() const
{
    if (!m_pFont)
        return false;
    const std::shared_ptr<const SFontDefinition> definition = m_pFont->GetDefinition();
    return definition && definition->bDistanceField;
}

float CTextObject::SpriteScale() const
{
    return m_pFont ? TextLayout::FontSpriteScale(*m_pFont) : 1.0f;
}

void CTextObject::SplitLines(unsigned int maxWidth, bool truncate, const std::string& ellipsis,
                             std::vector<STextLine>& lines) const
{
    if (!m_pFont)
        return;
    TextLayout::split_text_lines(*m_pFont, m_sText, m_vSpacing, m_iTabWidth, maxWidth, truncate, ellipsis,
                                 SpriteScale(), m_bUseFallback, lines);
}

void CTextObject::RefreshVertices()
{
    if (!m_pFont || !m_bVerticesStale)
        return;
    // The vertices are about to be current.
    m_bVerticesStale = false;

    // Count the glyphs and clear the old vertices, lines and size.
    unsigned int codePoints = 0;
    unsigned int whiteSpace = 0;
    TextLayout::count_text_details(m_sText, codePoints, whiteSpace);
    SetOriginalVerts(nullptr, 0);
    m_lineWidths.clear();
    m_glyphInfos.clear();
    SetWH(CVec2(0.0f, 0.0f));

    // An empty text has no vertices.
    if (codePoints == 0)
        return;

    // One quad per visible glyph.
    const unsigned int count = (codePoints - whiteSpace) * kVerticesPerGlyph;
    SetOriginalVerts(count > 0 ? new STexturedVertex[count]() : nullptr, count);

    // Split the text into lines at the wrap width.
    const float spriteScale = SpriteScale();
    std::vector<STextLine> lines;
    SplitLines(static_cast<unsigned int>(std::max(0.0f, m_fWrapWidth)), false, "", lines);

    // Half the height of the block of lines.
    const std::shared_ptr<const SFontDefinition> definition = m_pFont->GetDefinition();
    const float s = TextLayout::EffectiveScale(*m_pFont, spriteScale);
    const float n = static_cast<float>(lines.size());
    const float lineHeight = definition ? definition->fLineHeight : 0.0f;
    float offset = n * lineHeight * s / 2.0f + (n - 1.0f) * m_vSpacing.y;
    if (LegacyFeatures::bUseLegacyTextObject)
        offset = std::floor(offset);

    // The first line's top from the vertical alignment.
    float top;
    switch (m_eAlignmentY)
    {
    case SPRITE_ALIGNMENT_CENTRE:
        top = -offset;
        break;
    case SPRITE_ALIGNMENT_TOP:
        top = 0.0f;
        break;
    case SPRITE_ALIGNMENT_BOTTOM:
        top = -2.0f * offset;
        break;
    default:
        LOG_ERROR("Unhandled vertical alignment '%d'", static_cast<int>(m_eAlignmentY));
        top = offset;
        break;
    }

    // Write each line's quads.
    unsigned int written = 0;
    for (const STextLine& line : lines)
    {
        // Never past the array sized from the counts above.
        if (written * kVerticesPerGlyph > count)
            break;
        written += TextLayout::generate_draw_vertices(
            *m_pFont, CVec2(0.0f, top), static_cast<int>(m_eAlignmentX), line, m_vSpacing, m_iTabWidth, spriteScale,
            m_pVertices.get() + written * kVerticesPerGlyph, m_bUseFallback, m_glyphInfos);
        m_lineWidths.push_back(static_cast<float>(line.width));
    }

    // Draw with the font's page and shader.
    if (definition && !definition->textures.empty())
        SetTexture(definition->textures[0]);
    SetShader(definition && definition->bDistanceField ? SdfShaderId() : DefaultShaderId());

    // Colour the quads, plainly or as a gradient.
    if (m_ColourTop == m_ColourBottom)
        SetColour(m_ColourTop, 0);
    else
        SetGradientColours(m_ColourTop, m_ColourBottom, 0);

    // The size is the box around the quads.
    SetWH(TextLayout::calculate_wh(m_pVertices.get(), m_uVertexCount));
}

int CTextObject::GetNumLines()
{
    return static_cast<int>(m_lineWidths.size());
}

float CTextObject::GetLineWidth(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_lineWidths.size())
        return -1.0f;
    return m_lineWidths[static_cast<size_t>(index)] * m_vScale.x;
}

// --- Queries ---

std::string CTextObject::GetWrappedText() const
{
    std::vector<STextLine> lines;
    SplitLines(static_cast<unsigned int>(std::max(0.0f, m_fWrapWidth)), false, "", lines);
    std::string wrapped;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (i > 0)
            wrapped += '\n';
        wrapped += lines[i].text;
    }
    return wrapped;
}

bool CTextObject::GetStringRenderPos(const std::string& substring, SRect& rect) const
{
    rect = SRect();
    std::vector<uint32_t> wanted;
    try
    {
        utf8::utf8to32(substring.begin(), substring.end(), std::back_inserter(wanted));
    }
    catch (const utf8::exception&)
    {
        return false;
    }
    // Nothing to match: an empty substring is not found.
    if (wanted.empty())
        return false;

    auto widen = [&](const STexturedVertex* quad, bool first)
    {
        const float x0 = quad[0].x;
        const float y0 = quad[0].y;
        const float x1 = quad[3].x;
        const float y1 = quad[3].y;
        if (first)
        {
            rect = SRect{x0, y0, x1 - x0, y1 - y0};
            return;
        }
        const float left = std::min(rect.x, x0);
        const float topEdge = std::min(rect.y, y0);
        const float right = std::max(rect.x + rect.width, x1);
        const float bottom = std::max(rect.y + rect.height, y1);
        rect = SRect{left, topEdge, right - left, bottom - topEdge};
    };

    size_t start = 0;
    while (start < m_glyphInfos.size())
    {
        size_t matched = 0;
        while (matched < wanted.size() && start + matched < m_glyphInfos.size() &&
               m_glyphInfos[start + matched].uCodePoint == wanted[matched])
        {
            widen(m_glyphInfos[start + matched].pFirstVertex, matched == 0);
            ++matched;
        }
        if (matched == wanted.size())
            return true;
        rect = SRect();
        ++start;
    }
    return false;
}

float CTextObject::GetMinX() const
{
    return GetMinXY().x;
}

float CTextObject::GetMinY() const
{
    return GetMinXY().y;
}

float CTextObject::GetMaxX() const
{
    return GetMaxXY().x;
}

float CTextObject::GetMaxY() const
{
    return GetMaxXY().y;
}

CVec2 CTextObject::GetMinXY() const
{
    // A text block spans its whole size each way from its position.
    return SRenderableBounds::Of(m_vPosition, CVec2(), m_vScale, m_vSize).min;
}

CVec2 CTextObject::GetMaxXY() const
{
    // A text block spans its whole size each way from its position.
    return SRenderableBounds::Of(m_vPosition, CVec2(), m_vScale, m_vSize).max;
}

// --- Operations ---

bool CTextObject::TruncateTo(unsigned int width)
{
    const float scale = GetScaleConcat().x;
    const unsigned int maxWidth = static_cast<unsigned int>(static_cast<float>(width) / scale);
    std::vector<STextLine> lines;
    SplitLines(maxWidth, false, "", lines);
    if (lines.size() < 2)
        return false;
    SetText(lines[0].text);
    return true;
}

void CTextObject::Truncate(float width, const std::string& ellipsis)
{
    const float scale = GetScaleConcat().x;
    const float limit = std::max(0.0f, width) / scale;
    const unsigned int maxWidth = limit > 0.0f && limit < 4.0e9f ? static_cast<unsigned int>(limit) : 0u;
    std::vector<STextLine> lines;
    SplitLines(maxWidth, true, ellipsis, lines);
    if (!lines.empty())
        SetText(lines[0].text);
}

void CTextObject::ScaleToFit(float maxWidth, float minScale)
{
    // Lay the text out; a text that fits stays as it is.
    RefreshVertices();
    if (GetW() <= maxWidth)
        return;
    // Scale it down to fit while that keeps the smallest scale.
    float factor = maxWidth / GetW();
    SetScale(m_vScale.x * factor, m_vScale.y * factor);
    if (m_vScale.x >= minScale)
        return;
    // A single word cannot wrap.
    if (m_sText.find(' ') == std::string::npos)
        return;
    // Wrap it at the smallest scale.
    SetScale(minScale, minScale);
    SetWrap(maxWidth / minScale, true);
    RefreshVertices();
    // Scale down what still does not fit.
    if (GetW() > maxWidth)
    {
        factor = maxWidth / GetW();
        SetScale(m_vScale.x * factor, m_vScale.y * factor);
    }
}

// --- Drawing ---

void CTextObject::SetShaderColours(size_t shaderId, const CRGBA& top, const CRGBA& bottom, const CRGBA* outline)
{
    if (outline)
        SetColourParameter(shaderId, "OutlineColour", *outline, m_vColourMultiply);
    SetColourParameter(shaderId, "ColourTop", top, m_vColourMultiply);
    SetColourParameter(shaderId, "ColourBottom", bottom, m_vColourMultiply);
}

void CTextObject::Draw(bool drawChildren)
{
    // Update the transform; a hidden text draws nothing.
    UpdateTransform(false);
    if (!m_bVisible)
        return;
    // Rebuild stale quads.
    if (m_bVerticesStale)
        RefreshVertices();

    // Hand the quads to the render batch:
    if (m_uVertexCount > 0)
    {
        const bool sdf = IsDistanceField();
        auto chooseShader = [&]()
        {
            if (sdf)
                SetShader(m_bOutline ? SdfOutlineShaderId() : SdfShaderId());
        };
        // Set the distance-field shader's colours, outline and gradient margins.
        if (sdf)
        {
            chooseShader();
            const size_t shader = GetShader();
            const CRGBA& top = m_bDropShadow ? m_ShadowColour : m_ColourTop;
            const CRGBA& bottom = m_bDropShadow ? m_ShadowColour : m_ColourBottom;
            const CRGBA& outline = m_bDropShadow ? m_ShadowColour : m_OutlineColour;
            if (m_bOutline)
            {
                const float spriteScale =
                    m_pTexture ? CTextureManager::GetSpriteScale(m_pTexture->m_eSize) : SpriteScale();
                const float width = m_fOutlineWidth / spriteScale;
                SetFloats(shader, "OutlineWidth", &width, 1);
            }
            SetShaderColours(shader, top, bottom, m_bOutline ? &outline : nullptr);
            SetFloats(shader, "GradMarginTop", &m_fGradientMarginTop, 1);
            SetFloats(shader, "GradMarginBottom", &m_fGradientMarginBottom, 1);
        }

        // Copy the quads into the current batch.
        CRenderManager* manager = CRenderManager::GetSingletonPtr();
        IRenderBatch* batch = manager->GetCurrentBatch(this, m_uVertexCount);
        STexturedVertex* copied =
            batch ? batch->AddVertexData<STexturedVertex>(m_pVertices.get(), m_uVertexCount) : nullptr;
        if (copied)
        {
            // Move them into the world's frame and apply the colour multiplier.
            for (uint32_t i = 0; i < m_uVertexCount; ++i)
            {
                m_matrix.MultiplyPoint2f(&copied[i].x, &copied[i].x);
                if (m_bColourMultiplyActive)
                    copied[i].colour = Multiply(copied[i].colour, m_vColourMultiply);
            }

            // The shadow goes first: what was appended becomes the shadow and the text is
            // appended again over it.
            if (m_bDropShadow)
            {
                const std::vector<STexturedVertex> text(copied, copied + m_uVertexCount);
                const CRGBA shadow = Multiply(m_ShadowColour, m_vColourMultiply);
                for (uint32_t i = 0; i < m_uVertexCount; ++i)
                {
                    copied[i].x += m_vShadowOffset.x;
                    copied[i].y += m_vShadowOffset.y;
                    copied[i].colour = shadow;
                }
                if (sdf)
                {
                    chooseShader();
                    SetShaderColours(GetShader(), m_ColourTop, m_ColourBottom, m_bOutline ? &m_OutlineColour : nullptr);
                    manager->EndBatch();
                    batch = manager->GetCurrentBatch(this, m_uVertexCount);
                }
                if (batch)
                    batch->AddVertexData<STexturedVertex>(text.data(), m_uVertexCount);
            }
        }
    }

    // Draw the children.
    if (drawChildren)
        BaseDrawChildren();
}
