// Fonts over a description: glyphs with the fallback character, and the line height in points.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Framework/NewFramework/Graphics/Fonts/Font.h"
#include "Framework/NewFramework/Graphics/Fonts/FontDefinition.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"

namespace
{
constexpr uint32_t kA = 'A';
constexpr uint32_t kB = 'B';
constexpr uint32_t kWhiteSquare = 9633;

SCharacterInfo Glyph(uint32_t codePoint, float advance)
{
    SCharacterInfo glyph;
    glyph.uId = codePoint;
    glyph.fWidth = 8.0f;
    glyph.fXAdvance = advance;
    return glyph;
}

class FontTest : public ::testing::Test
{
protected:
    FontTest()
    {
        page.m_sName = "body_0";
        page.m_eSize = TEXTURE_SIZE_TABLET;
        auto description = std::make_shared<SFontDefinition>();
        description->textures = {&page};
        description->fLineHeight = 36.0f;
        description->characters[kA] = Glyph(kA, 10.0f);
        description->characters[kWhiteSquare] = Glyph(kWhiteSquare, 12.0f);
        definition = description;

        auto plainDescription = std::make_shared<SFontDefinition>(*description);
        plainDescription->characters.erase(kWhiteSquare);
        withoutSquare = plainDescription;
    }

    CTexture page;
    std::shared_ptr<const SFontDefinition> definition;
    std::shared_ptr<const SFontDefinition> withoutSquare;
};
} // namespace

TEST_F(FontTest, AMissingCharacterFallsBackToTheFallbackCharacterOnlyWhenAsked)
{
    struct SCase
    {
        const char* name;
        bool squareInFont;
        uint32_t fallback;
        uint32_t asked;
        bool useFallback;
        uint32_t answeredId; // 0: a zero entry
    };
    const std::vector<SCase> cases = {
        {"present", true, kWhiteSquare, kA, true, kA},
        {"missing, fallback on", true, kWhiteSquare, kB, true, kWhiteSquare},
        {"missing, fallback not asked", true, kWhiteSquare, kB, false, 0},
        {"missing, no fallback character", true, 0, kB, true, 0},
        {"missing, and the square is missing too", false, kWhiteSquare, kB, true, 0},
        {"the square itself, missing", false, kWhiteSquare, kWhiteSquare, true, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFont font("Body", 1.0f, c.squareInFont ? definition : withoutSquare, false, CRGBA(), 0.0f);
        font.SetFallbackCharacter(c.fallback);
        const SCharacterInfo glyph = font.GetCharacterInfo(c.asked, c.useFallback);
        EXPECT_EQ(glyph.uId, c.answeredId);
        EXPECT_EQ(glyph.fXAdvance, c.answeredId == 0 ? 0.0f : definition->characters.at(c.answeredId).fXAdvance);
    }
}

TEST_F(FontTest, HasCharacterIgnoresTheFallback)
{
    CFont font("Body", 1.0f, definition, false, CRGBA(), 0.0f);
    font.SetFallbackCharacter(CFont::s_uDefaultFallbackCharacter);
    EXPECT_TRUE(font.HasCharacter(kA));
    EXPECT_FALSE(font.HasCharacter(kB));
}

TEST_F(FontTest, LineHeightIsScaledByTheFontAndThePagesSizeClass)
{
    struct SCase
    {
        eTextureSize size;
        float expected; // 36 × 1.5 × the class's sprite scale
    };
    const std::vector<SCase> cases = {
        {TEXTURE_SIZE_LOW, 54.0f},
        {TEXTURE_SIZE_HIGH, 27.0f},
        {TEXTURE_SIZE_TABLET, 27.0f},
        {TEXTURE_SIZE_ULTRA, 13.5f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.size));
        page.m_eSize = c.size;
        CFont font("Body", 1.5f, definition, false, CRGBA(), 0.0f);
        EXPECT_FLOAT_EQ(font.GetLineHeight(), c.expected);
    }
}

TEST_F(FontTest, AFontWhoseDescriptionIsGoneAnswersNothing)
{
    CFont font("Body", 1.0f, definition, true, CRGBA(0, 0, 0, 255), 0.04f);
    font.SetFallbackCharacter(CFont::s_uDefaultFallbackCharacter);
    definition.reset();
    withoutSquare.reset();

    EXPECT_EQ(font.GetDefinition(), nullptr);
    EXPECT_EQ(font.GetCharacterInfo(kA, true).uId, 0u);
    EXPECT_FALSE(font.HasCharacter(kA));
    EXPECT_EQ(font.GetLineHeight(), 0.0f);
}

TEST_F(FontTest, ANewFontIsNotCountedAndHasNoFallback)
{
    CFont font("Body", 2.0f, definition, true, CRGBA(1, 2, 3, 4), 0.1f);
    EXPECT_EQ(font.m_iRefCount, 2147483647);
    EXPECT_EQ(font.GetFallbackCharacter(), 0u);
    EXPECT_EQ(font.GetName(), "Body");
    EXPECT_EQ(font.GetScale(), 2.0f);
    EXPECT_TRUE(font.GetOutline());
    EXPECT_EQ(font.GetOutlineColour(), CRGBA(1, 2, 3, 4));
    EXPECT_EQ(font.GetOutlineWidth(), 0.1f);
    EXPECT_EQ(CFont::s_uDefaultFallbackCharacter, 0x25A1u);
}
