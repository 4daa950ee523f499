// Text layout: line splitting with wrapping and truncation, measures, and glyph quads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/TextLayout.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"
#include "tests/Framework/NewFramework/Graphics/Objects/TextFontFixture.h"

namespace
{
class TextLayoutTest : public TextFontFixture
{
protected:
    std::vector<STextLine> Split(const std::string& text, unsigned int maxWidth, bool truncate = false,
                                 const std::string& ellipsis = "", int tabWidth = 8)
    {
        std::vector<STextLine> lines;
        TextLayout::split_text_lines(*font, text, CVec2(0.0f, 0.0f), tabWidth, maxWidth, truncate, ellipsis, 1.0f, true,
                                     lines);
        return lines;
    }
};

struct SLine
{
    std::string text;
    int width;
    float y;
};

void ExpectLines(const std::vector<STextLine>& actual, const std::vector<SLine>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE("line " + std::to_string(i));
        EXPECT_EQ(actual[i].text, expected[i].text);
        EXPECT_EQ(actual[i].width, expected[i].width);
        EXPECT_FLOAT_EQ(actual[i].position.x, 0.0f);
        EXPECT_FLOAT_EQ(actual[i].position.y, expected[i].y);
    }
}
} // namespace

TEST_F(TextLayoutTest, SplittingGivesTheLineBreaksAndSizes)
{
    struct SCase
    {
        const char* name;
        std::string text;
        unsigned int maxWidth;
        std::vector<SLine> lines;
    };
    const std::vector<SCase> cases = {
        {"empty text", "", 0, {}},
        {"consecutive newlines give an empty line", "ab\n\ncd", 0, {{"ab", 20, 0}, {"", 0, 36}, {"cd", 20, 72}}},
        {"a final newline adds no line", "abc\n", 0, {{"abc", 30, 0}}},
        {"no maximum width never wraps", "hello world hello", 0, {{"hello world hello", 160, 0}}},
        {"wrap keeps the space in the text, not the width", "hello world", 55, {{"hello ", 50, 0}, {"world", 50, 36}}},
        {"exactly as wide as the maximum stays", "hello world", 105, {{"hello world", 105, 0}}},
        {"breaks after a hyphen", "ab-cd", 35, {{"ab-", 30, 0}, {"cd", 20, 36}}},
        {"a long word splits where it stops fitting", "abcdef", 35, {{"abc", 30, 0}, {"def", 30, 36}}},
        {"trailing spaces before a newline count", "ab  \ncd", 0, {{"ab  ", 30, 0}, {"cd", 20, 36}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectLines(Split(c.text, c.maxWidth), c.lines);
    }
}

TEST_F(TextLayoutTest, TruncationKeepsWhatFitsWithTheEllipsisAndStops)
{
    // The ellipsis takes 12: a dot for the first and 8 for the other two.
    ExpectLines(Split("abcdef", 45, true, "..."), {{"abc...", 42, 0}});
    ExpectLines(Split("abcdef\nab", 45, true, "..."), {{"abc...", 42, 0}});
    // A text that fits is not cut, but still split at its newlines.
    ExpectLines(Split("ab\ncd", 45, true, "..."), {{"ab", 20, 0}, {"cd", 20, 36}});
    // With no width truncation never happens.
    ExpectLines(Split("abcdef", 0, true, "..."), {{"abcdef", 60, 0}});
}

TEST_F(TextLayoutTest, ATabAdvancesByTabWidthSpaces)
{
    ExpectLines(Split("a\tb", 0, false, "", 2), {{"a\tb", 30, 0}});

    const std::vector<STextLine> lines = Split("a\tb", 0, false, "", 2);
    std::vector<STexturedVertex> vertices(12);
    std::vector<CTextObject::SCharRenderInfo> infos;
    ASSERT_EQ(
        TextLayout::generate_draw_vertices(*font, CVec2(), 1, lines[0], CVec2(), 2, 1.0f, vertices.data(), true, infos),
        2u);
    EXPECT_FLOAT_EQ(vertices[6].x, 20.0f);
}

TEST_F(TextLayoutTest, AMultiByteCharacterIsOneGlyph)
{
    unsigned int codePoints = 0;
    unsigned int whiteSpace = 0;
    TextLayout::count_text_details("a\xC3\xA9 b", codePoints, whiteSpace);
    EXPECT_EQ(codePoints, 4u);
    EXPECT_EQ(whiteSpace, 1u);
    EXPECT_EQ(TextLayout::count_spaces_before_pos("a\xC3\xA9 b", 2), 0u);
    EXPECT_EQ(TextLayout::count_spaces_before_pos("a\xC3\xA9 b", 3), 1u);

    const std::vector<STextLine> lines = Split("a\xC3\xA9"
                                               "b",
                                               0);
    ExpectLines(lines, {{"a\xC3\xA9"
                         "b",
                         30, 0}});
    std::vector<STexturedVertex> vertices(18);
    std::vector<CTextObject::SCharRenderInfo> infos;
    EXPECT_EQ(
        TextLayout::generate_draw_vertices(*font, CVec2(), 1, lines[0], CVec2(), 8, 1.0f, vertices.data(), true, infos),
        3u);
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(infos[1].uCodePoint, 0xE9u);
    EXPECT_EQ(infos[1].pFirstVertex, vertices.data() + 6);
    EXPECT_FLOAT_EQ(vertices[6].x, 10.0f);
}

TEST_F(TextLayoutTest, HorizontalAlignmentPlacesTheLineAgainstTheOrigin)
{
    // "ab": width 20, the second glyph's right edge at 18 from the line start.
    const std::vector<STextLine> lines = Split("ab", 0);
    struct SCase
    {
        int alignment;
        float firstLeft;
    };
    for (const SCase& c : {SCase{1, 0.0f}, SCase{0, -10.0f}, SCase{2, -20.0f}})
    {
        SCOPED_TRACE(c.alignment);
        std::vector<STexturedVertex> vertices(12);
        std::vector<CTextObject::SCharRenderInfo> infos;
        TextLayout::generate_draw_vertices(*font, CVec2(0.0f, 5.0f), c.alignment, lines[0], CVec2(), 8, 1.0f,
                                           vertices.data(), true, infos);
        // Top-left, bottom-left, top-right, bottom-right, top-right, bottom-left.
        EXPECT_FLOAT_EQ(vertices[0].x, c.firstLeft);
        EXPECT_FLOAT_EQ(vertices[0].y, 5.0f);
        EXPECT_FLOAT_EQ(vertices[1].y, 15.0f);
        EXPECT_FLOAT_EQ(vertices[2].x, c.firstLeft + 8.0f);
        EXPECT_FLOAT_EQ(vertices[3].x, c.firstLeft + 8.0f);
        EXPECT_FLOAT_EQ(vertices[6].x, c.firstLeft + 10.0f);
    }
    EXPECT_EQ(TextLayout::calculate_wh(nullptr, 0).x, 0.0f);
}

TEST_F(TextLayoutTest, OnlySpacesMakeLinesButNoQuads)
{
    const std::vector<STextLine> lines = Split("   ", 0);
    ASSERT_EQ(lines.size(), 1u);
    std::vector<STexturedVertex> vertices(1);
    std::vector<CTextObject::SCharRenderInfo> infos;
    EXPECT_EQ(
        TextLayout::generate_draw_vertices(*font, CVec2(), 1, lines[0], CVec2(), 8, 1.0f, vertices.data(), true, infos),
        0u);
    EXPECT_TRUE(infos.empty());
}
