// Bitmap font descriptions read from ".fnt" XML through the file access.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Fonts/FontDefinition.h"
#include "Framework/NewFramework/Graphics/Fonts/XmlFontImporter.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

namespace
{
// The parts of a description; each test changes the ones it is about.
struct SFontText
{
    std::string info = R"(<info face="Body" size="32"/>)";
    std::string common = R"(<common lineHeight="36" base="29" scaleW="256" scaleH="128" pages="1"/>)";
    std::string pages = R"(<pages><page id="0" file="body_0.png"/></pages>)";
    std::string chars = R"(<chars count="3">)"
                        R"(<char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="9"/>)"
                        R"(<char id="65" x="10" y="20" width="30" height="40" xoffset="1" yoffset="2" xadvance="31"/>)"
                        R"(<char id="86" x="50" y="0" width="20" height="30" xoffset="-1" yoffset="3" xadvance="18"/>)"
                        R"(</chars>)";
    std::string kernings = R"(<kernings count="1"><kerning first="65" second="86" amount="-2"/></kernings>)";

    std::string Text() const
    {
        return "<?xml version=\"1.0\"?>\n<font>" + info + common + pages + chars + kernings + "</font>\n";
    }
};

class XmlFontImporterTest : public ::testing::Test
{
protected:
    XmlFontImporterTest()
        : resourcesEnv("KESH5_RESOURCES", root.Path().c_str()), fileIO(std::make_unique<OSXFileIO>()),
          textures(nullptr, fileIO.get()), importer(&textures)
    {
    }

    // Writes the description and the images of its pages (the texture manager registers a page
    // only when its image exists), then imports it.
    std::shared_ptr<const SFontDefinition> Import(const std::string& text, bool greyscale = false,
                                                  const std::vector<std::string>& images = {"body_0.png"})
    {
        for (const std::string& image : images)
            root.WriteFile("Assets/Fonts/Low/" + image, "image");
        root.WriteFile("Assets/Fonts/Low/body.fnt", text);
        std::unique_ptr<IFile> file(
            fileIO->OpenFile("Assets/Fonts/Low/body.fnt", fileIO->m_assetPolicy, eFileOpenMode_Read));
        EXPECT_NE(file, nullptr);
        return importer.Import(file.get(), greyscale);
    }

    // The error's own message, logged on the line after the parse failure.
    static std::string ParseFailureDetail(const CCaptureLog& log)
    {
        for (size_t i = 0; i + 1 < log.lines.size(); ++i)
        {
            if (log.lines[i].find("Failed to parse font XML:") != std::string::npos)
                return log.lines[i + 1];
        }
        return "(no parse failure logged)";
    }

    CTempDir root;
    CScopedEnv resourcesEnv;
    std::unique_ptr<OSXFileIO> fileIO;
    CTextureManager textures;
    CXmlFontImporter importer;
};

void ExpectSameGlyph(const SCharacterInfo& actual, const SCharacterInfo& expected)
{
    EXPECT_EQ(actual.uId, expected.uId);
    EXPECT_EQ(actual.fX, expected.fX);
    EXPECT_EQ(actual.fY, expected.fY);
    EXPECT_EQ(actual.fWidth, expected.fWidth);
    EXPECT_EQ(actual.fHeight, expected.fHeight);
    EXPECT_EQ(actual.fXOffset, expected.fXOffset);
    EXPECT_EQ(actual.fYOffset, expected.fYOffset);
    EXPECT_EQ(actual.fXAdvance, expected.fXAdvance);
    EXPECT_EQ(actual.textureCoords, expected.textureCoords);
    EXPECT_EQ(actual.kerning, expected.kerning);
}

TEST_F(XmlFontImporterTest, ReadsSizeLineHeightPagesAndGlyphs)
{
    const auto font = Import(SFontText().Text());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->uSize, 32u);
    EXPECT_EQ(font->fLineHeight, 36.0f);
    EXPECT_FALSE(font->bDistanceField);

    ASSERT_EQ(font->textures.size(), 1u);
    EXPECT_EQ(font->textures[0]->m_sName, "body_0");
    EXPECT_EQ(font->textures[0]->m_eType, TEXTURE_TYPE_PNG);
    EXPECT_EQ(font->textures[0]->m_eTargetFormat, PIXEL_FORMAT_RGBA_8888);

    const SCharacterInfo& a = font->characters.at(65);
    EXPECT_EQ(a.uId, 65u);
    EXPECT_EQ(a.fX, 10.0f);
    EXPECT_EQ(a.fY, 20.0f);
    EXPECT_EQ(a.fWidth, 30.0f);
    EXPECT_EQ(a.fHeight, 40.0f);
    EXPECT_EQ(a.fXOffset, 1.0f);
    EXPECT_EQ(a.fYOffset, 2.0f);
    EXPECT_EQ(a.fXAdvance, 31.0f);
    // Top-left, bottom-left, top-right, bottom-right on a 256 × 128 page.
    EXPECT_EQ(a.textureCoords[0], CVec2(0.0390625f, 0.15625f));
    EXPECT_EQ(a.textureCoords[1], CVec2(0.0390625f, 0.46875f));
    EXPECT_EQ(a.textureCoords[2], CVec2(0.15625f, 0.15625f));
    EXPECT_EQ(a.textureCoords[3], CVec2(0.15625f, 0.46875f));
    EXPECT_EQ(font->characters.at(86).fXOffset, -1.0f);
}

TEST_F(XmlFontImporterTest, KerningIsKeptOnTheLaterCharacterOfThePair)
{
    SFontText text;
    text.kernings = R"(<kernings>)"
                    R"(<kerning first="65" second="86" amount="-2"/>)"
                    R"(<kerning first="32" second="65" amount="4"/>)"
                    R"(<kerning first="32" second="65" amount="1.5"/>)"
                    R"(<kerning first="65" second="999" amount="7"/>)"
                    R"(</kernings>)";
    const auto font = Import(text.Text());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->characters.at(86).kerning, (std::map<uint32_t, float>{{65, -2.0f}}));
    // A later pair replaces an earlier one; the reverse pair is not implied.
    EXPECT_EQ(font->characters.at(65).kerning, (std::map<uint32_t, float>{{32, 1.5f}}));
    // A pair whose second character is not in the font adds nothing.
    EXPECT_EQ(font->characters.count(999), 0u);
}

TEST_F(XmlFontImporterTest, WithoutKerningsEveryKerningMapIsEmpty)
{
    SFontText text;
    text.kernings.clear();
    const auto font = Import(text.Text());
    ASSERT_NE(font, nullptr);
    for (const auto& [id, character] : font->characters)
        EXPECT_TRUE(character.kerning.empty()) << id;
}

TEST_F(XmlFontImporterTest, NoBreakAndIdeographicSpacesCopyTheSpace)
{
    SFontText text;
    text.kernings = R"(<kernings><kerning first="65" second="32" amount="-1"/></kernings>)";
    const auto font = Import(text.Text());
    ASSERT_NE(font, nullptr);
    const SCharacterInfo& space = font->characters.at(32);
    EXPECT_EQ(space.fXAdvance, 9.0f);
    ExpectSameGlyph(font->characters.at(160), space);
    ExpectSameGlyph(font->characters.at(12288), space);
    EXPECT_EQ(font->characters.at(160).uId, 32u);
    EXPECT_EQ(font->characters.at(12288).kerning.at(65), -1.0f);
}

TEST_F(XmlFontImporterTest, AFontWithoutASpaceGetsZeroSpaces)
{
    SFontText text;
    text.chars =
        R"(<chars><char id="65" x="1" y="1" width="2" height="2" xoffset="0" yoffset="0" xadvance="3"/></chars>)";
    text.kernings.clear();
    const auto font = Import(text.Text());
    ASSERT_NE(font, nullptr);
    for (uint32_t id : {32u, 160u, 12288u})
    {
        SCOPED_TRACE(id);
        ExpectSameGlyph(font->characters.at(id), SCharacterInfo());
    }
    EXPECT_EQ(font->characters.size(), 4u);
}

TEST_F(XmlFontImporterTest, ALaterCharWithTheSameIdReplacesTheEarlier)
{
    SFontText text;
    text.chars = R"(<chars>)"
                 R"(<char id="65" x="1" y="1" width="2" height="2" xoffset="0" yoffset="0" xadvance="3"/>)"
                 R"(<char id="65" x="4" y="4" width="2" height="2" xoffset="0" yoffset="0" xadvance="8"/>)"
                 R"(</chars>)";
    const auto font = Import(text.Text());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->characters.at(65).fX, 4.0f);
    EXPECT_EQ(font->characters.at(65).fXAdvance, 8.0f);
}

TEST_F(XmlFontImporterTest, TheSdfAttributeChoosesADistanceFieldFont)
{
    struct SCase
    {
        const char* info;
        bool imports;
        bool distanceField;
    };
    const SCase cases[] = {
        {R"(<info face="Body" size="32"/>)", true, false},
        {R"(<info face="Body" size="32" sdf="1"/>)", true, true},
        {R"(<info face="Body" size="32" sdf="0"/>)", true, false},
        {R"(<info face="Body" size="32" sdf="true"/>)", false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.info);
        SFontText text;
        text.info = c.info;
        const auto font = Import(text.Text());
        ASSERT_EQ(font != nullptr, c.imports);
        if (font)
        {
            EXPECT_EQ(font->bDistanceField, c.distanceField);
        }
    }
}

TEST_F(XmlFontImporterTest, PagesRegisterTexturesNamedAndTypedByTheirFileNames)
{
    struct SCase
    {
        const char* file;
        const char* image; // what the texture manager finds for it
        const char* name;
        eTextureType type;
    };
    const SCase cases[] = {
        {"body_0.png", "body_0.png", "body_0", TEXTURE_TYPE_PNG},
        {"glyphs.jpg", "glyphs.jpg", "glyphs", TEXTURE_TYPE_JPG},
        {"packed.pvr", "packed.pvr", "packed", TEXTURE_TYPE_PVR},
        {"plain", "plain.png", "plain", TEXTURE_TYPE_PNG},
        {"odd.bmp", "odd.png", "odd", TEXTURE_TYPE_PNG},
        {"two.dots.jpng", "two.dots.jpng", "two.dots", TEXTURE_TYPE_JPNG},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.file);
        SFontText text;
        text.pages = std::string(R"(<pages><page id="0" file=")") + c.file + R"("/></pages>)";
        const auto font = Import(text.Text(), false, {c.image});
        ASSERT_NE(font, nullptr);
        ASSERT_EQ(font->textures.size(), 1u);
        EXPECT_EQ(font->textures[0]->m_sName, c.name);
        EXPECT_EQ(font->textures[0]->m_eType, c.type);
    }
}

TEST_F(XmlFontImporterTest, EveryPageIsKeptInFileOrderAndGreyscaleMakesThemTwoChannel)
{
    SFontText text;
    text.pages = R"(<pages><page id="1" file="body_1.png"/><page id="0" file="body_0.png"/></pages>)";
    const auto font = Import(text.Text(), true, {"body_0.png", "body_1.png"});
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->textures.size(), 2u);
    EXPECT_EQ(font->textures[0]->m_sName, "body_1");
    EXPECT_EQ(font->textures[1]->m_sName, "body_0");
    for (const CTexture* texture : font->textures)
        EXPECT_EQ(texture->m_eTargetFormat, PIXEL_FORMAT_GA_88_PreMult);

    // Importing it again finds the same registered textures.
    const auto again = Import(text.Text(), true, {"body_0.png", "body_1.png"});
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->textures, font->textures);
}

TEST_F(XmlFontImporterTest, BrokenDescriptionsAreLoggedAndGiveNoFont)
{
    struct SCase
    {
        const char* what;
        std::function<void(SFontText&)> change;
        const char* detail; // part of the error's own message
    };
    const SCase cases[] = {
        {"missing lineHeight", [](SFontText& t) { t.common = R"(<common scaleW="256" scaleH="128"/>)"; }, "lineHeight"},
        {"missing face", [](SFontText& t) { t.info = R"(<info size="32"/>)"; }, "face"},
        {"missing info", [](SFontText& t) { t.info.clear(); }, "info"},
        {"missing chars", [](SFontText& t) { t.chars.clear(); }, "chars"},
        {"missing page file", [](SFontText& t) { t.pages = R"(<pages><page id="0"/></pages>)"; }, "file"},
        {"size not a number", [](SFontText& t) { t.info = R"(<info face="Body" size="big"/>)"; }, "size"},
        {"glyph x not a number",
         [](SFontText& t)
         {
             t.chars = R"(<chars><char id="65" x="left" y="1" width="2" height="2" xoffset="0" yoffset="0" )"
                       R"(xadvance="3"/></chars>)";
         },
         "left"},
        {"negative code point",
         [](SFontText& t)
         {
             t.chars = R"(<chars><char id="-65" x="1" y="1" width="2" height="2" xoffset="0" yoffset="0" )"
                       R"(xadvance="3"/></chars>)";
         },
         "id"},
        {"kerning amount missing",
         [](SFontText& t) { t.kernings = R"(<kernings><kerning first="65" second="86"/></kernings>)"; }, "amount"},
        {"glyphs but no page", [](SFontText& t) { t.pages = "<pages/>"; }, "page"},
        {"page without an image name", [](SFontText& t) { t.pages = R"(<pages><page id="0" file=""/></pages>)"; },
         "page"},
        {"zero page width", [](SFontText& t) { t.common = R"(<common lineHeight="36" scaleW="0" scaleH="128"/>)"; },
         "Page size"},
        {"not XML", [](SFontText& t) { t.chars = "<chars>"; }, "body.fnt"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        SFontText text;
        c.change(text);
        CCaptureLog log;
        EXPECT_EQ(Import(text.Text()), nullptr);
        EXPECT_NE(ParseFailureDetail(log).find(c.detail), std::string::npos) << ParseFailureDetail(log);
    }
}

TEST_F(XmlFontImporterTest, ADocumentWithoutAFontElementGivesNoFont)
{
    CCaptureLog log;
    EXPECT_EQ(Import("<?xml version=\"1.0\"?>\n<typeface/>\n"), nullptr);
    EXPECT_NE(ParseFailureDetail(log).find("font"), std::string::npos);
}

TEST_F(XmlFontImporterTest, ANullFileIsRefused)
{
    CCaptureLog log;
    EXPECT_EQ(importer.Import(nullptr, false), nullptr);
    EXPECT_TRUE(log.HasLineEndingWith("Can't import font file, handle is NULL"));
}

TEST_F(XmlFontImporterTest, AnUnreadableFileIsRefusedWithItsPath)
{
    std::unique_ptr<IFile> file(fileIO->OpenFile("body.fnt", fileIO->m_documentPolicy, eFileOpenMode_Write));
    ASSERT_NE(file, nullptr);
    CCaptureLog log;
    EXPECT_EQ(importer.Import(file.get(), false), nullptr);
    EXPECT_TRUE(log.HasLineEndingWith("Couldn't read contents of file '" + file->GetFilePath() + "'"));
}

TEST_F(XmlFontImporterTest, CanImportPathsThatMentionFnt)
{
    struct SCase
    {
        const char* path;
        bool importable;
    };
    const SCase cases[] = {
        {"Assets/Fonts/Low/body.fnt", true},
        {"body.fnt.bak", true},
        {".fnt", true},
        {"body.xml", false},
        {"fnt", false},
        {"", false},
        {"body.FNT", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(importer.CanImport(c.path), c.importable) << c.path;
}
} // namespace
