#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CFont;
struct STexturedVertex;

// One laid-out line of text.
struct STextLine
{
    CVec2 position;    // x is always 0; y from the first line's top, growing downwards
    int32_t width = 0; // truncated toward zero; a wrapped line's trailing white space is not in it
    std::string text;  // the source bytes of the line
};

// Free functions that lay a UTF-8 text out in a font: lines first, then six textured vertices per
// visible character. Measures are in the text object's own units.
namespace TextLayout
{
// The effective scale: the font's scale times the sprite scale of its first page's size class.
float EffectiveScale(const CFont& font, float spriteScale);
// The sprite scale of the size class of the font's first page texture; 1 without one.
float FontSpriteScale(const CFont& font);

// The kerning of c after p, in texture pixels; 0 without an entry.
float get_kerning(const CFont& font, uint32_t c, uint32_t p, bool useFallback);
// How far the pen moves for c after p (a tab is tab-width spaces).
float calculateAdvance(const CFont& font, uint32_t c, uint32_t p, const CVec2& spacing, int32_t tabWidth,
                       float spriteScale, bool useFallback);

// Code points and white-space code points of the text.
void count_text_details(const std::string& text, unsigned int& codePoints, unsigned int& whiteSpace);
// White-space code points among the text's first count code points.
unsigned int count_spaces_before_pos(const std::string& text, unsigned int count);

// Splits the text into lines, appending them. A maximum width of 0 wraps nothing; in truncate
// mode only the first line that overflows is emitted, with the ellipsis, and splitting stops.
void split_text_lines(const CFont& font, const std::string& text, const CVec2& spacing, int32_t tabWidth,
                      unsigned int maxWidth, bool truncate, const std::string& ellipsis, float spriteScale,
                      bool useFallback, std::vector<STextLine>& lines);

// Writes one line's glyph quads from out on, aligned horizontally (0 centre, 1 left, 2 right),
// appending one render info per quad. Colours are left as they are. Answers the quad count.
unsigned int generate_draw_vertices(const CFont& font, const CVec2& origin, int alignment, const STextLine& line,
                                    const CVec2& spacing, int32_t tabWidth, float spriteScale, STexturedVertex* out,
                                    bool useFallback, std::vector<CTextObject::SCharRenderInfo>& infos);

// The width and height of the vertices' extent; (0, 0) without vertices.
CVec2 calculate_wh(const STexturedVertex* vertices, unsigned int count);
} // namespace TextLayout
