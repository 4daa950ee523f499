#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Fonts/Font.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "tests/Framework/NewFramework/Graphics/GraphicsResources.h"

// A Low-size bitmap font "Body" read from a description and page written by the test (so one
// texel is one point): letters advance 10 and are 8 × 10, a space 5, a dot 4, a hyphen 10, "é"
// 10; the line height is 36. "Missing" letters (like 'z') are absent.
class TextFontFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string chars;
        int x = 0;
        for (char c : std::string("abcdefghlorw"))
            chars += CGraphicsResources::Char(static_cast<unsigned char>(c), x++, 10);
        chars += CGraphicsResources::Char(' ', 0, 5);
        chars += CGraphicsResources::Char('.', 0, 4);
        chars += CGraphicsResources::Char('-', 0, 10);
        chars += CGraphicsResources::Char(0xE9, 0, 10);
        resources.WriteFont("Low", "body", chars);
        fonts = std::make_unique<CFontManager>(&textures, resources.FileIO());
        font = fonts->AddFont(SLocalisedFontInfo("Body", "body", 1.0f, false, false, false, CRGBA(0, 0, 0, 255), 0.1f));
        ASSERT_NE(font, nullptr);
        ASSERT_TRUE(font->HasCharacter('a'));
    }
    void TearDown() override
    {
        font.reset();
        fonts.reset();
    }

    CGraphicsResources resources;
    CQueueingTextureLoader loader;
    CTextureManager textures{&loader, resources.FileIO()};
    std::unique_ptr<CFontManager> fonts;
    std::shared_ptr<CFont> font;
};
