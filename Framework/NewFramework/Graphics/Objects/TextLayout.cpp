#include "Framework/NewFramework/Graphics/Objects/TextLayout.h"

#include <algorithm>

#include <utf8.h>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/Font.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
struct SCodePoint
{
    uint32_t c;
    size_t pos; // byte offset in the text
};

// The text's code points with their byte offsets. Layout is handed valid text; a stray bad byte
// is skipped rather than thrown on, so a caller's slip never takes the frame down.
std::vector<SCodePoint> Decode(const std::string& text)
{
    std::vector<SCodePoint> out;
    out.reserve(text.size());
    auto it = text.begin();
    while (it != text.end())
    {
        const size_t pos = static_cast<size_t>(it - text.begin());
        try
        {
            out.push_back({utf8::next(it, text.end()), pos});
        }
        catch (const utf8::exception&)
        {
            it = text.begin() + static_cast<std::ptrdiff_t>(pos + 1);
        }
    }
    return out;
}

uint32_t Substitute(uint32_t c)
{
    return StringHelper::IsTab(c) ? ' ' : c;
}

bool IsSingleByteWhiteSpace(uint32_t c)
{
    return c == '\t' || c == '\n' || c == ' ';
}
} // namespace

namespace TextLayout
{
float FontSpriteScale(const CFont& font)
{
    const std::shared_ptr<const SFontDefinition> definition = font.GetDefinition();
    if (!definition || definition->textures.empty() || !definition->textures[0])
        return 1.0f;
    return CTextureManager::GetSpriteScale(definition->textures[0]->m_eSize);
}

float EffectiveScale(const CFont& font, float spriteScale)
{
    return font.GetScale() * spriteScale;
}

float get_kerning(const CFont& font, uint32_t c, uint32_t p, bool useFallback)
{
    const SCharacterInfo glyph = font.GetCharacterInfo(Substitute(c), useFallback);
    const auto found = glyph.kerning.find(p);
    return found == glyph.kerning.end() ? 0.0f : found->second;
}

float calculateAdvance(const CFont& font, uint32_t c, uint32_t p, const CVec2& spacing, int32_t tabWidth,
                       float spriteScale, bool useFallback)
{
    const SCharacterInfo glyph = font.GetCharacterInfo(Substitute(c), useFallback);
    const auto found = glyph.kerning.find(p);
    const float kerning = found == glyph.kerning.end() ? 0.0f : found->second;
    const float multiplier = StringHelper::IsTab(c) ? static_cast<float>(tabWidth) : 1.0f;
    return spacing.x + (kerning + multiplier * glyph.fXAdvance) * EffectiveScale(font, spriteScale);
}

void count_text_details(const std::string& text, unsigned int& codePoints, unsigned int& whiteSpace)
{
    codePoints = 0;
    whiteSpace = 0;
    for (const SCodePoint& cp : Decode(text))
    {
        ++codePoints;
        if (StringHelper::IsWhitespace(cp.c))
            ++whiteSpace;
    }
}

unsigned int count_spaces_before_pos(const std::string& text, unsigned int count)
{
    unsigned int spaces = 0;
    const std::vector<SCodePoint> cps = Decode(text);
    for (size_t i = 0; i < cps.size() && i < count; ++i)
    {
        if (StringHelper::IsWhitespace(cps[i].c))
            ++spaces;
    }
    return spaces;
}

void split_text_lines(const CFont& font, const std::string& text, const CVec2& spacing, int32_t tabWidth,
                      unsigned int maxWidth, bool truncate, const std::string& ellipsis, float spriteScale,
                      bool useFallback, std::vector<STextLine>& lines)
{
    // An empty text has no lines.
    if (text.empty())
        return;

    auto advance = [&](uint32_t c, uint32_t p)
    { return calculateAdvance(font, c, p, spacing, tabWidth, spriteScale, useFallback); };
    auto emit = [&](std::string lineText, float y, float width)
    {
        STextLine line;
        line.position = CVec2(0.0f, y);
        line.width = static_cast<int32_t>(width);
        line.text = std::move(lineText);
        lines.push_back(std::move(line));
    };

    // The width of the ellipsis after its first character.
    const std::vector<SCodePoint> ellipsisCps = Decode(ellipsis);
    float tailWidth = 0.0f;
    if (truncate && ellipsis.size() >= 2)
    {
        for (size_t i = 1; i < ellipsisCps.size(); ++i)
            tailWidth += advance(ellipsisCps[i].c, ellipsisCps[i - 1].c);
    }

    // Start the first line.
    const std::vector<SCodePoint> cps = Decode(text);
    const float lineStep = font.GetLineHeight() + spacing.y;
    size_t lineStart = 0; // code-point indices
    size_t wordStart = 0;
    float lineWidth = 0.0f;
    float wordWidth = 0.0f;
    float y = 0.0f;
    uint32_t previous = 0;
    auto bytePos = [&](size_t index) { return index < cps.size() ? cps[index].pos : text.size(); };
    auto slice = [&](size_t from, size_t to) { return text.substr(bytePos(from), bytePos(to) - bytePos(from)); };

    // Walk the code points:
    for (size_t i = 0; i < cps.size(); ++i)
    {
        const uint32_t c = cps[i].c;
        // A line break ends the line.
        if (StringHelper::IsNewline(c))
        {
            emit(slice(lineStart, i), y, lineWidth);
            lineStart = wordStart = i + 1;
            y += lineStep;
            lineWidth = wordWidth = 0.0f;
            previous = 0;
            continue;
        }
        // White space or a word break starts a new word.
        const uint32_t substituted = Substitute(c);
        if (StringHelper::IsWhitespace(substituted) || StringHelper::IsWordBreak(previous))
        {
            wordWidth = 0.0f;
            wordStart = i;
        }
        // The character's advance.
        const float a = advance(c, previous);
        // Past the width, truncate or wrap.
        if (maxWidth != 0)
        {
            float allowance = 0.0f;
            if (truncate)
                allowance = ellipsisCps.empty() ? tailWidth : advance(ellipsisCps[0].c, previous) + tailWidth;
            if (lineWidth + a + allowance > static_cast<float>(maxWidth))
            {
                if (truncate)
                {
                    emit(slice(lineStart, i) + ellipsis, y, lineWidth + allowance);
                    return;
                }
                size_t breakAt;
                if (lineWidth != wordWidth)
                {
                    breakAt = wordStart;
                    lineWidth -= wordWidth;
                }
                else
                {
                    breakAt = i;
                    wordWidth = 0.0f;
                }
                // Trailing white space stays in the line's text but not in its width. The walk
                // stops at the line's own start, never reaching into the line before.
                for (size_t j = breakAt; j > lineStart && j - 1 > 0 && IsSingleByteWhiteSpace(cps[j - 1].c); --j)
                    lineWidth -= advance(cps[j - 1].c, cps[j - 2].c);
                emit(slice(lineStart, breakAt), y, lineWidth);

                lineStart = breakAt;
                lineWidth = wordWidth;
                while (lineStart < cps.size() && IsSingleByteWhiteSpace(cps[lineStart].c))
                {
                    const float skipped = advance(cps[lineStart].c, lineStart > 0 ? cps[lineStart - 1].c : 0);
                    lineWidth -= skipped;
                    wordWidth -= skipped;
                    ++lineStart;
                }
                y += lineStep;
                wordStart = lineStart;
            }
        }
        // Add the advance to the word and the line.
        wordWidth += a;
        lineWidth += a;
        previous = substituted;
    }

    // The rest is the last line.
    if (lineStart < cps.size())
        emit(slice(lineStart, cps.size()), y, lineWidth);
}

unsigned int generate_draw_vertices(const CFont& font, const CVec2& origin, int alignment, const STextLine& line,
                                    const CVec2& spacing, int32_t tabWidth, float spriteScale, STexturedVertex* out,
                                    bool useFallback, std::vector<CTextObject::SCharRenderInfo>& infos)
{
    // The line's start from the alignment.
    const float width = static_cast<float>(line.width);
    float startX;
    switch (alignment)
    {
    case 1:
        startX = 0.0f;
        break;
    case 0:
        startX = -width / 2.0f;
        break;
    case 2:
        startX = -width;
        break;
    default:
        LOG_ERROR("Unhandled horizontal alignment '%d'", alignment);
        startX = width / 2.0f;
        break;
    }

    // Start the pen at the line's left edge.
    const float s = EffectiveScale(font, spriteScale);
    float pen = 0.0f;
    uint32_t previous = 0;
    const float x0Line = origin.x + line.position.x + startX;
    const float top = origin.y + line.position.y;
    unsigned int quads = 0;

    // One quad per visible glyph, kerned and advanced.
    for (const SCodePoint& cp : Decode(line.text))
    {
        const uint32_t c = Substitute(cp.c);
        const SCharacterInfo glyph = font.GetCharacterInfo(c, useFallback);
        const auto found = glyph.kerning.find(previous);
        const float kerning = found == glyph.kerning.end() ? 0.0f : found->second;
        const float x = pen + kerning * s;
        if (!StringHelper::IsWhitespace(c))
        {
            const float left = x0Line + x;
            const float x0 = left + glyph.fXOffset * s;
            const float x1 = left + (glyph.fXOffset + glyph.fWidth) * s;
            const float y0 = top + glyph.fYOffset * s;
            const float y1 = top + (glyph.fYOffset + glyph.fHeight) * s;
            STexturedVertex* quad = out + 6 * quads;
            auto put = [](STexturedVertex& vertex, float vx, float vy, const CVec2& uv)
            {
                vertex.x = vx;
                vertex.y = vy;
                vertex.u = uv.x;
                vertex.v = uv.y;
            };
            const auto& uv = glyph.textureCoords; // top-left, bottom-left, top-right, bottom-right
            put(quad[0], x0, y0, uv[0]);
            put(quad[1], x0, y1, uv[1]);
            put(quad[2], x1, y0, uv[2]);
            put(quad[3], x1, y1, uv[3]);
            put(quad[4], x1, y0, uv[2]);
            put(quad[5], x0, y1, uv[1]);
            infos.push_back({quad, c});
            ++quads;
        }
        const float multiplier = StringHelper::IsTab(cp.c) ? static_cast<float>(tabWidth) : 1.0f;
        pen = x + multiplier * glyph.fXAdvance * s + spacing.x;
        previous = c;
    }

    // The number of quads written.
    return quads;
}

CVec2 calculate_wh(const STexturedVertex* vertices, unsigned int count)
{
    if (!vertices || count == 0)
        return CVec2(0.0f, 0.0f);
    float minX = vertices[0].x;
    float maxX = vertices[0].x;
    float minY = vertices[0].y;
    float maxY = vertices[0].y;
    for (unsigned int i = 1; i < count; ++i)
    {
        minX = std::min(minX, vertices[i].x);
        maxX = std::max(maxX, vertices[i].x);
        minY = std::min(minY, vertices[i].y);
        maxY = std::max(maxY, vertices[i].y);
    }
    return CVec2(maxX - minX, maxY - minY);
}
} // namespace TextLayout
