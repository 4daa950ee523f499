// Text objects: layout into glyph quads, alignment, colours, truncation, scaling to fit and
// drawing into the batch.
#include <gtest/gtest.h>

#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderOperation.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Math/Types/Rect.h"
#include "tests/Framework/NewFramework/Graphics/Objects/TextFontFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using TextObjectTest = TextFontFixture;

std::vector<STexturedVertex> BatchVertices()
{
    IRenderBatch* batch = CRenderManager::GetSingletonPtr()->GetOpenBatch();
    if (!batch)
        return {};
    const auto* vertices = static_cast<const STexturedVertex*>(batch->m_pVertexData);
    return std::vector<STexturedVertex>(vertices, vertices + batch->m_uVertexCount);
}

constexpr CRGBA kWhite(255, 255, 255, 255);
constexpr CRGBA kRed(255, 0, 0, 255);
constexpr CRGBA kBlue(0, 0, 255, 255);
} // namespace

TEST_F(TextObjectTest, HelloCentredMakesFiveGlyphsSpanningTheirEdges)
{
    CTextObject text(font, "hello");
    EXPECT_TRUE(text.AreVerticesStale());
    text.RefreshVertices();
    EXPECT_FALSE(text.AreVerticesStale());
    EXPECT_EQ(text.GetVertexCount(), 30u);
    EXPECT_EQ(text.GetGlyphInfos().size(), 5u);
    // Line width 50, centred: from -25 to the last glyph's edge at -25 + 40 + 8.
    EXPECT_FLOAT_EQ(text.GetVertices()[0].x, -25.0f);
    EXPECT_FLOAT_EQ(text.GetW(), 48.0f);
    EXPECT_FLOAT_EQ(text.GetH(), 10.0f);
    EXPECT_EQ(text.GetNumLines(), 1);
    EXPECT_EQ(text.GetLineWidth(0), 50.0f);
    EXPECT_EQ(text.GetLineWidth(5), -1.0f);

    text.SetText("hello");
    EXPECT_TRUE(text.AreVerticesStale());
}

TEST_F(TextObjectTest, AlignmentMovesTheGlyphQuads)
{
    struct SCase
    {
        SPRITE_ALIGNMENT x;
        SPRITE_ALIGNMENT y;
        float left;
        float top;
    };
    // "ab" is 20 wide; one line of height 36, so a centred block starts 18 up.
    const std::vector<SCase> cases = {
        {SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, -10.0f, -18.0f},
        {SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP, 0.0f, 0.0f},
        {SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM, -20.0f, -36.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        CTextObject text(font, "ab");
        text.SetAlignmentXY(c.x, c.y);
        text.RefreshVertices();
        EXPECT_FLOAT_EQ(text.GetVertices()[0].x, c.left);
        EXPECT_FLOAT_EQ(text.GetVertices()[0].y, c.top);
    }

    // Horizontal alignment acts per line.
    CTextObject text(font, "ab\nabcd");
    text.SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_TOP);
    text.RefreshVertices();
    EXPECT_FLOAT_EQ(text.GetVertices()[0].x, -20.0f);
    EXPECT_FLOAT_EQ(text.GetVertices()[12].x, -40.0f);
    EXPECT_FLOAT_EQ(text.GetVertices()[12].y, 36.0f);
}

TEST_F(TextObjectTest, BoundsAreCentredOnThePositionAndReachTheFullSize)
{
    CTextObject text(CVec2(50.0f, 0.0f), font, "abcdefghlo");
    text.SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
    text.RefreshVertices();
    ASSERT_FLOAT_EQ(text.GetW(), 98.0f);
    EXPECT_FLOAT_EQ(text.GetMinX(), -48.0f);
    EXPECT_FLOAT_EQ(text.GetMaxX(), 148.0f);
}

TEST_F(TextObjectTest, InvalidUtf8BecomesAHyphen)
{
    CCaptureLog log;
    CTextObject text(font, "ab");
    text.SetText("a\x80"
                 "b");
    EXPECT_EQ(text.GetText(), "-");
    bool reported = false;
    for (const std::string& line : log.lines)
        reported = reported || line.find("Invalid string error") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(TextObjectTest, ANullFontIsRefused)
{
    CCaptureLog log;
    CTextObject text(font, "ab");
    text.SetFont(nullptr);
    EXPECT_EQ(text.GetFont(), font);
    EXPECT_TRUE(log.HasLineEndingWith("Attempting to set font of text object to NULL, please don't do that!"));
}

TEST_F(TextObjectTest, ColoursAndGradientsReachTheVertices)
{
    CTextObject text(font, "ab ab");
    text.RefreshVertices();
    ASSERT_EQ(text.GetVertexCount(), 24u);

    text.SetGradientColours(kRed, kBlue, 0);
    for (uint32_t i = 0; i < 24; ++i)
        EXPECT_EQ(text.GetVertices()[i].colour, i % 2 == 0 ? kRed : kBlue) << i;

    text.SetColour(kWhite, 0);
    text.SetColourString(kRed, "b");
    for (uint32_t i = 0; i < 24; ++i)
        EXPECT_EQ(text.GetVertices()[i].colour, (i / 6) % 2 == 1 ? kRed : kWhite) << i;

    // A rebuild brings the plain colour back.
    text.SetText("ab ab");
    text.RefreshVertices();
    EXPECT_EQ(text.GetVertices()[6].colour, kWhite);

    text.SetAlpha(0.5f);
    EXPECT_EQ(text.GetVertices()[0].colour, CRGBA(255, 255, 255, 127));
}

TEST_F(TextObjectTest, EmptySubstringsEnd)
{
    CTextObject text(font, "ab");
    text.RefreshVertices();
    text.SetColourString(kRed, "");
    EXPECT_EQ(text.GetVertices()[0].colour, kWhite);
    SRect rect;
    EXPECT_FALSE(text.GetStringRenderPos("", rect));
}

TEST_F(TextObjectTest, TheRectangleOfASubstringCoversItsGlyphs)
{
    CTextObject text(font, "abab cd");
    text.SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    text.RefreshVertices();

    SRect rect;
    // The partial match "ab" then "a" restarts and finds "ba" from the second glyph.
    ASSERT_TRUE(text.GetStringRenderPos("ba", rect));
    EXPECT_FLOAT_EQ(rect.x, 10.0f);
    EXPECT_FLOAT_EQ(rect.y, 0.0f);
    EXPECT_FLOAT_EQ(rect.width, 18.0f);
    EXPECT_FLOAT_EQ(rect.height, 10.0f);

    EXPECT_FALSE(text.GetStringRenderPos("b c", rect));
    EXPECT_FALSE(text.GetStringRenderPos("abd", rect));
}

TEST_F(TextObjectTest, TruncationAndWrappedText)
{
    CTextObject fits(font, "abc");
    EXPECT_FALSE(fits.TruncateTo(100));
    EXPECT_EQ(fits.GetText(), "abc");

    CTextObject wide(font, "hello world");
    EXPECT_TRUE(wide.TruncateTo(55));
    EXPECT_EQ(wide.GetText(), "hello ");

    CTextObject cut(font, "abcdef");
    cut.Truncate(45.0f, "...");
    EXPECT_EQ(cut.GetText(), "abc...");

    CTextObject noWidth(font, "ab\ncd");
    noWidth.Truncate(0.0f, "...");
    EXPECT_EQ(noWidth.GetText(), "ab");

    CTextObject wrapped(font, "hello world");
    wrapped.SetWrap(55.0f, true);
    EXPECT_EQ(wrapped.GetWrappedText(), "hello \nworld");
}

TEST_F(TextObjectTest, ScaleToFitShrinksOrWrapsAtTheMinimumScale)
{
    // Ten letters draw 98 wide.
    CTextObject shrink(font, "abcdefghlo");
    shrink.ScaleToFit(49.0f, 0.1f);
    EXPECT_FLOAT_EQ(shrink.GetScale().x, 0.5f);

    CTextObject wrap(font, "abcdefghlo abcdefghlo");
    wrap.ScaleToFit(100.0f, 0.9f);
    // Wrapped at 100 / 0.9 into two lines of 98 drawn units, 88.2 wide at the minimum scale.
    EXPECT_FLOAT_EQ(wrap.GetScale().x, 0.9f);
    EXPECT_EQ(wrap.GetNumLines(), 2);

    CTextObject noSpace(font, "abcdefghloabcdefghlo");
    noSpace.ScaleToFit(99.0f, 0.9f);
    EXPECT_FLOAT_EQ(noSpace.GetScale().x, 0.5f);
    EXPECT_EQ(noSpace.GetNumLines(), 1);
}

TEST_F(TextObjectTest, DrawingAppendsTheShadowFirstThenTheText)
{
    CTextObject text(CVec2(100.0f, 50.0f), font, "a");
    text.SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    text.SetColour(kRed, 0);
    text.SetDropShadow(true);
    text.Draw(true);

    const std::vector<STexturedVertex> drawn = BatchVertices();
    ASSERT_EQ(drawn.size(), 12u);
    EXPECT_FLOAT_EQ(drawn[0].x, 101.0f);
    EXPECT_FLOAT_EQ(drawn[0].y, 51.0f);
    EXPECT_EQ(drawn[0].colour, CRGBA(0, 0, 0, 128));
    EXPECT_FLOAT_EQ(drawn[6].x, 100.0f);
    EXPECT_FLOAT_EQ(drawn[6].y, 50.0f);
    EXPECT_EQ(drawn[6].colour, kRed);

    CTextObject hidden(font, "a");
    hidden.m_bVisible = false;
    hidden.Draw(true);
    EXPECT_EQ(BatchVertices().size(), 12u);
}

TEST_F(TextObjectTest, DistanceFieldTextColoursThroughTheShader)
{
    auto description = std::make_shared<SFontDefinition>(*font->GetDefinition());
    description->bDistanceField = true;
    const std::shared_ptr<const SFontDefinition> held = description;
    auto sdfFont = std::make_shared<CFont>("Sdf", 1.0f, held, true, kBlue, 0.2f);

    CTextObject text(font, "ab");
    text.SetFont(sdfFont);
    EXPECT_TRUE(text.GetOutline());
    EXPECT_EQ(text.GetOutlineColour(), kBlue);
    text.RefreshVertices();
    EXPECT_EQ(text.GetShader(), CTextObject::SdfShaderId());

    // The vertices only weigh the shader's two colours: white on top, black below.
    text.SetGradientColours(kRed, kBlue, 0);
    for (uint32_t i = 0; i < text.GetVertexCount(); ++i)
        EXPECT_EQ(text.GetVertices()[i].colour, i % 2 == 0 ? kWhite : CRGBA(0, 0, 0, 255)) << i;

    text.Draw(false);
    EXPECT_EQ(text.GetShader(), CTextObject::SdfOutlineShaderId());
    std::vector<std::string> parameters;
    CRenderQueue* queue = CRenderQueue::GetSingletonPtr();
    RenderOperationQueue operations = queue->GetOperations(queue->GetRecordIndex());
    for (; !operations.empty(); operations.pop())
    {
        if (operations.front().Type() != RENDER_OP_SET_SHADER_PARAMETER)
            continue;
        const auto* op = operations.front().Get<SShaderParameterOp>();
        EXPECT_EQ(op->shaderId, CTextObject::SdfOutlineShaderId());
        if (op->name == "ColourTop")
        {
            const auto* values = static_cast<const float*>(op->data.get());
            EXPECT_FLOAT_EQ(values[0], 1.0f);
            EXPECT_FLOAT_EQ(values[2], 0.0f);
        }
        parameters.push_back(op->name);
    }
    EXPECT_EQ(parameters, (std::vector<std::string>{"OutlineWidth", "OutlineColour", "ColourTop", "ColourBottom",
                                                    "GradMarginTop", "GradMarginBottom"}));
}
