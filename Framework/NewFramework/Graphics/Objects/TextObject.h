#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/RenderableTextureObject.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Framework/NewFramework/Math/Types/Vec4.h"

class CFont;
class CTextObjectStyle;
struct SRect;
struct STextLine;

// A UTF-8 text in a bitmap or distance-field font. Its glyph quads live in the base's vertex
// array and are rebuilt by the text layout only when the text or a layout setting changes;
// colour changes rewrite the vertex colours in place.
class CTextObject : public CRenderableTextureObject
{
public:
    // One drawn glyph: its first vertex in the vertex array and its code point (a tab as a space).
    struct SCharRenderInfo
    {
        STexturedVertex* pFirstVertex = nullptr;
        uint32_t uCodePoint = 0;
    };

    CTextObject();
    CTextObject(const std::shared_ptr<CFont>& font, const std::string& text);
    CTextObject(const CVec2& position, const std::shared_ptr<CFont>& font, const std::string& text);
    CTextObject(const CVec2& position, const CTextObjectStyle& style, const std::string& text);
    ~CTextObject() override;

    // --- Node overrides ---
    void Draw(bool drawChildren) override;
    // Horizontal alignment acts per line (centre, left, right), vertical on the whole block
    // (centre, top, bottom); both rebuild the layout.
    void SetAlignmentX(SPRITE_ALIGNMENT alignment) override;
    void SetAlignmentY(SPRITE_ALIGNMENT alignment) override;
    void SetAlignmentXY(SPRITE_ALIGNMENT alignmentX, SPRITE_ALIGNMENT alignmentY) override;
    // Centred on the position and reaching the full size to each side, which encloses the text
    // whatever its alignment.
    float GetMinX() const override;
    float GetMinY() const override;
    float GetMaxX() const override;
    float GetMaxY() const override;
    CVec2 GetMinXY() const override;
    CVec2 GetMaxXY() const override;

    // --- Colours (no layout change) ---
    virtual void SetAlpha(float alpha);
    // From glyph first on; distance-field glyphs stay white, their colour goes to the shader.
    virtual void SetColour(const CRGBA& colour, unsigned int firstGlyph);
    virtual void SetColourMultiply(const CVec4& multiplier);
    // Colours every occurrence of the substring; an empty substring does nothing.
    virtual void SetColourString(const CRGBA& colour, const std::string& substring);
    virtual void SetGradientColours(const CRGBA& top, const CRGBA& bottom, unsigned int firstGlyph);

    // --- Layout ---
    virtual void SetText(const std::string& text);
    virtual void RefreshVertices();
    virtual int GetNumLines();
    // The line's width times the x scale; -1 outside the lines.
    virtual float GetLineWidth(int index);

    void SetFont(const std::shared_ptr<CFont>& font);
    void SetStyle(const CTextObjectStyle& style);
    void SetWrap(float width, bool option);
    void SetSpacing(const CVec2& spacing);
    void SetTabWidth(int32_t tabWidth);
    void SetUseFallback(bool useFallback);
    void SetOutline(bool outline) { m_bOutline = outline; }
    void SetOutlineWidth(float width) { m_fOutlineWidth = width; }
    void SetOutlineColour(const CRGBA& colour) { m_OutlineColour = colour; }
    void SetGradientMargins(float top, float bottom);
    void SetDropShadow(bool shadow) { m_bDropShadow = shadow; }
    void SetShadowOffset(const CVec2& offset) { m_vShadowOffset = offset; }
    void SetShadowColour(const CRGBA& colour) { m_ShadowColour = colour; }

    // --- Queries ---
    const std::string& GetText() const { return m_sText; }
    const std::shared_ptr<CFont>& GetFont() const { return m_pFont; }
    const CRGBA& GetColourTop() const { return m_ColourTop; }
    const CRGBA& GetColourBottom() const { return m_ColourBottom; }
    bool GetOutline() const { return m_bOutline; }
    float GetOutlineWidth() const { return m_fOutlineWidth; }
    const CRGBA& GetOutlineColour() const { return m_OutlineColour; }
    const CVec2& GetSpacing() const { return m_vSpacing; }
    float GetWrapWidth() const { return m_fWrapWidth; }
    bool IsColourMultiplyActive() const { return m_bColourMultiplyActive; }
    // The layout must be rebuilt before the next draw.
    bool AreVerticesStale() const { return m_bVerticesStale; }
    const std::vector<SCharRenderInfo>& GetGlyphInfos() const { return m_glyphInfos; }
    // The text as wrapped at the current wrap width, lines joined by line feeds.
    std::string GetWrappedText() const;
    // The rectangle in the object's frame of the first drawn occurrence of the substring; false
    // when there is none (an empty substring, or one with white space, is never found).
    bool GetStringRenderPos(const std::string& substring, SRect& rect) const;

    // --- Operations ---
    // Keeps only the first line when the text needs more than one at the width; true if it did.
    bool TruncateTo(unsigned int width);
    // Cuts the text to what fits in the width followed by the ellipsis.
    void Truncate(float width, const std::string& ellipsis);
    // Shrinks to the width; below the min scale a text with a space is wrapped at it instead.
    void ScaleToFit(float maxWidth, float minScale);

    // The shader ids of the distance-field and plain fonts.
    static size_t SdfShaderId();
    static size_t SdfOutlineShaderId();

protected:
    // Two triangles a glyph.
    static constexpr unsigned int kVerticesPerGlyph = 6;

    bool IsDistanceField() const;

private:
    void ErrorAndFixIfInvalidText();
    float SpriteScale() const;
    void SplitLines(unsigned int maxWidth, bool truncate, const std::string& ellipsis,
                    std::vector<STextLine>& lines) const;
    void SetShaderColours(size_t shaderId, const CRGBA& top, const CRGBA& bottom, const CRGBA* outline);

protected:
    // Letter-by-letter variants keep their own colours here without touching the vertices.
    std::string m_sText;
    std::shared_ptr<CFont> m_pFont; // shared with the font manager
    CRGBA m_ColourTop{255, 255, 255, 255};
    CRGBA m_ColourBottom{255, 255, 255, 255};
    float m_fGradientMarginTop = 0.0f;
    float m_fGradientMarginBottom = 0.0f;
    bool m_bOutline = false;
    float m_fOutlineWidth = 0.1f;
    CRGBA m_OutlineColour{255, 255, 255, 255};
    bool m_bDropShadow = false;
    CVec2 m_vShadowOffset{1.0f, 1.0f};
    CRGBA m_ShadowColour{0, 0, 0, 128};
    CVec4 m_vColourMultiply{1.0f, 1.0f, 1.0f, 1.0f};
    CVec2 m_vSpacing;
    int32_t m_iTabWidth = 8;
    float m_fWrapWidth = 0.0f;
    bool m_bVerticesStale = true;
    bool m_bColourMultiplyActive = false;
    bool m_bWrapOption = true;
    bool m_bUseFallback = true;
    std::vector<float> m_lineWidths;
    std::vector<SCharRenderInfo> m_glyphInfos;
};
