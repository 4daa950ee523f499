// Exploded text: one letter node per drawn glyph, each centred where its glyph was laid out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Fonts/Font.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ExplodedTextObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "tests/Framework/NewFramework/Graphics/GraphicsResources.h"

namespace
{
// A Low-size bitmap font whose glyphs are 8 × 10 and advance 10, spaces included; line height 36.
class ExplodedTextObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string chars;
        int x = 0;
        for (unsigned int c : {unsigned('H'), unsigned('i'), unsigned('!'), unsigned('a'), unsigned('b')})
            chars += CGraphicsResources::Char(c, x++, 10);
        for (unsigned int c : {0x20u, 0xA0u, 0x3000u})
            chars += CGraphicsResources::Char(c, 0, 10);
        resources.WriteFont("Low", "letters", chars);
        fonts = std::make_unique<CFontManager>(&textures, resources.FileIO());
        font = fonts->AddFont(
            SLocalisedFontInfo("Letters", "letters", 1.0f, false, false, false, CRGBA(0, 0, 0, 255), 0.1f));
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override
    {
        font.reset();
        fonts.reset();
    }

    static size_t BatchVertexCount()
    {
        IRenderBatch* batch = CRenderManager::GetSingletonPtr()->GetOpenBatch();
        return batch ? batch->m_uVertexCount : 0;
    }

    CGraphicsResources resources;
    CQueueingTextureLoader loader;
    CTextureManager textures{&loader, resources.FileIO()};
    std::unique_ptr<CFontManager> fonts;
    std::shared_ptr<CFont> font;
};

// The middle of a glyph's quad: between its first (top-left) and fourth (bottom-right) vertex.
CVec2 GlyphMiddle(const CTextObject& text, size_t glyph)
{
    const STexturedVertex* v = text.GetVertices() + glyph * 6;
    return CVec2((v[0].x + v[3].x) / 2.0f, (v[0].y + v[3].y) / 2.0f);
}
} // namespace

TEST_F(ExplodedTextObjectTest, HiMakesThreeLettersAtTheirGlyphCentres)
{
    CExplodedTextObject text(font, "Hi!");
    text.Draw(false);

    // Nothing of the object itself is drawn, and without children not the letters either.
    EXPECT_EQ(BatchVertexCount(), 0u);
    const std::vector<CTextObject*>& letters = text.GetLetters();
    ASSERT_EQ(letters.size(), 3u);
    const char* expected[] = {"H", "i", "!"};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(letters[i]->GetText(), expected[i]);
        EXPECT_EQ(letters[i]->GetXY(), GlyphMiddle(text, i));
        EXPECT_EQ(letters[i]->GetParent(), text.GetLetterContainer());
        // The letter's quad is centred on its own origin.
        EXPECT_EQ(GlyphMiddle(*letters[i], 0), CVec2());
        EXPECT_EQ(letters[i]->GetTexture(), text.GetTexture());
    }
    // Centred "Hi!" is 30 wide and sits on a 36-high line: the first glyph spans x −15 to −7.
    EXPECT_EQ(letters[0]->GetXY(), CVec2(-11.0f, -13.0f));
    EXPECT_EQ(text.GetLetterContainer()->GetParent(), &text);

    text.Draw(true);
    EXPECT_EQ(BatchVertexCount(), 18u); // the three letters only
    text.DeleteChildren();
    EXPECT_EQ(text.GetLetterContainer(), nullptr);
}

TEST_F(ExplodedTextObjectTest, WhiteSpaceMakesNoLetterAndLettersKeepTheirOwnGlyph)
{
    CExplodedTextObject text(font, "a b\t\xC2\xA0"
                                   "a\xE3\x80\x80"
                                   "b");
    text.Draw(false);
    const std::vector<CTextObject*>& letters = text.GetLetters();
    ASSERT_EQ(letters.size(), 4u);
    const char* expected[] = {"a", "b", "a", "b"};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(letters[i]->GetText(), expected[i]) << i;
        EXPECT_EQ(letters[i]->GetXY(), GlyphMiddle(text, i)) << i;
    }
    text.DeleteChildren();
}

TEST_F(ExplodedTextObjectTest, ChangingTheTextRebuildsTheLettersAtTheNextDraw)
{
    CExplodedTextObject text(font, "Hi");
    text.Draw(true);
    ASSERT_EQ(text.GetLetters().size(), 2u);
    const CBasePositionableObject* container = text.GetLetterContainer();

    text.SetText("abab");
    EXPECT_EQ(text.GetLetters().size(), 2u);
    text.Draw(true);
    ASSERT_EQ(text.GetLetters().size(), 4u);
    EXPECT_EQ(text.GetLetterContainer(), container);
    EXPECT_EQ(container->GetChildren().size(), 4u);
    text.DeleteChildren();
}

TEST_F(ExplodedTextObjectTest, ColoursReachEveryLetterButColourStringsDoNothing)
{
    CExplodedTextObject text(font, "Hi!");
    text.SetColour(CRGBA(10, 20, 30, 255), 0);
    text.Draw(true);
    for (CTextObject* letter : text.GetLetters())
        EXPECT_EQ(letter->GetVertices()[0].colour, CRGBA(10, 20, 30, 255));

    text.SetColour(CRGBA(1, 2, 3, 255), 2);
    for (CTextObject* letter : text.GetLetters())
    {
        EXPECT_EQ(letter->GetColourTop(), CRGBA(1, 2, 3, 255));
        EXPECT_EQ(letter->GetVertices()[5].colour, CRGBA(1, 2, 3, 255));
    }

    text.SetColourString(CRGBA(200, 0, 0, 255), "i");
    EXPECT_EQ(text.GetLetters()[1]->GetVertices()[0].colour, CRGBA(1, 2, 3, 255));

    text.SetAlpha(0.5f);
    EXPECT_EQ(text.GetColourTop().A(), 127);
    EXPECT_EQ(text.GetLetters()[2]->GetVertices()[0].colour.A(), 127);

    text.SetGradientColours(CRGBA(9, 9, 9, 255), CRGBA(0, 0, 0, 255), 0);
    EXPECT_EQ(text.GetLetters()[0]->GetColourBottom(), CRGBA(0, 0, 0, 255));
    text.DeleteChildren();
}
