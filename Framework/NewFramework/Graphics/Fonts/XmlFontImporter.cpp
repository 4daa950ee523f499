#include "Framework/NewFramework/Graphics/Fonts/XmlFontImporter.h"

#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontDefinition.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Utilities/XML/XmlHelper.h"

namespace
{
// Page images live beside the descriptions, in the size folders under this location.
const char* const kFontLocation = "Assets/Fonts/";

constexpr uint32_t kSpace = 0x20;
constexpr uint32_t kNoBreakSpace = 0xA0;
constexpr uint32_t kIdeographicSpace = 0x3000;

using tinyxml2::XMLElement;

void ReadInfo(const XMLElement& info, SFontDefinition& definition)
{
    XmlHelper::GetString(info, "face"); // required, though nothing uses it
    definition.uSize = XmlHelper::GetUnsigned(info, "size");
    definition.bDistanceField = XmlHelper::GetBool(info, "sdf", false);
}

// The page size is given once for all pages.
void ReadCommon(const XMLElement& common, SFontDefinition& definition, float& scaleW, float& scaleH)
{
    definition.fLineHeight = XmlHelper::GetFloat(common, "lineHeight");
    scaleW = XmlHelper::GetFloat(common, "scaleW");
    scaleH = XmlHelper::GetFloat(common, "scaleH");
    // Texture coordinates divide by the page size.
    if (!(scaleW > 0.0f) || !(scaleH > 0.0f))
        throw XmlHelper::CXmlException(StringHelper::Format("Page size %gx%g is not positive", scaleW, scaleH));
}

// "name.ext" names the texture "name" of type "ext"; a name without a dot is a png of that name.
void SplitPageFile(const std::string& file, std::string& name, std::string& type)
{
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos)
    {
        name = file;
        type = file;
        return;
    }
    name = file.substr(0, dot);
    type = file.substr(dot + 1);
}

void ReadPages(const XMLElement& pages, CTextureManager& textureManager, bool greyscale, float scaleW, float scaleH,
               std::vector<CXmlFontImporter::SPage>& records, SFontDefinition& definition)
{
    for (const XMLElement* element = pages.FirstChildElement("page"); element;
         element = element->NextSiblingElement("page"))
    {
        CXmlFontImporter::SPage page;
        page.iId = XmlHelper::GetInt(*element, "id");
        const std::string file = XmlHelper::GetString(*element, "file");
        std::string type;
        SplitPageFile(file, page.sFile, type);
        page.pTexture = textureManager.AddTexture(kFontLocation, page.sFile, CTexture::ParseTextureType(type), false);
        // Glyphs are drawn from the pages, so a page without its texture leaves nothing to draw.
        if (!page.pTexture)
            throw XmlHelper::CXmlException(StringHelper::Format("No texture for font page '%s'", file.c_str()));
        if (greyscale)
            page.pTexture->m_eTargetFormat = PIXEL_FORMAT_GA_88_PreMult;
        page.fScaleW = scaleW;
        page.fScaleH = scaleH;
        records.push_back(page);
        definition.textures.push_back(page.pTexture);
    }
    // Texture coordinates need the first page's size, and text draws from page 0.
    if (records.empty())
        throw XmlHelper::CXmlException("Font has no page");
}

void ReadCharacters(const XMLElement& chars, const CXmlFontImporter::SPage& firstPage, SFontDefinition& definition)
{
    for (const XMLElement* element = chars.FirstChildElement("char"); element;
         element = element->NextSiblingElement("char"))
    {
        SCharacterInfo character;
        character.uId = XmlHelper::GetUnsigned(*element, "id");
        character.fX = XmlHelper::GetFloat(*element, "x");
        character.fY = XmlHelper::GetFloat(*element, "y");
        character.fWidth = XmlHelper::GetFloat(*element, "width");
        character.fHeight = XmlHelper::GetFloat(*element, "height");
        character.fXOffset = XmlHelper::GetFloat(*element, "xoffset");
        character.fYOffset = XmlHelper::GetFloat(*element, "yoffset");
        character.fXAdvance = XmlHelper::GetFloat(*element, "xadvance");

        const float left = character.fX / firstPage.fScaleW;
        const float top = character.fY / firstPage.fScaleH;
        const float right = (character.fX + character.fWidth) / firstPage.fScaleW;
        const float bottom = (character.fY + character.fHeight) / firstPage.fScaleH;
        character.textureCoords = {CVec2(left, top), CVec2(left, bottom), CVec2(right, top), CVec2(right, bottom)};

        definition.characters[character.uId] = character;
    }
}

// The amount is kept on the later character of the pair, keyed by the earlier one.
void ReadKernings(const XMLElement& kernings, SFontDefinition& definition)
{
    for (const XMLElement* element = kernings.FirstChildElement("kerning"); element;
         element = element->NextSiblingElement("kerning"))
    {
        const uint32_t first = XmlHelper::GetUnsigned(*element, "first");
        const uint32_t second = XmlHelper::GetUnsigned(*element, "second");
        const float amount = XmlHelper::GetFloat(*element, "amount");
        auto found = definition.characters.find(second);
        if (found != definition.characters.end())
            found->second.kerning[first] = amount;
    }
}

// Text layout treats the no-break and ideographic spaces as the plain space.
void CopySpaces(SFontDefinition& definition)
{
    const SCharacterInfo space = definition.characters[kSpace];
    definition.characters[kNoBreakSpace] = space;
    definition.characters[kIdeographicSpace] = space;
}
} // namespace

CXmlFontImporter::CXmlFontImporter(CTextureManager* textureManager) : m_pTextureManager(textureManager) {}

bool CXmlFontImporter::CanImport(const std::string& path) const
{
    return path.rfind(".fnt") != std::string::npos;
}

std::shared_ptr<const SFontDefinition> CXmlFontImporter::Import(IFile* file, bool greyscale)
{
    // Refuse a missing file.
    if (!file)
    {
        LOG_ERROR("Can't import font file, handle is NULL");
        return nullptr;
    }
    // Read the whole text.
    std::string text;
    if (!file->ReadString(text))
    {
        LOG_ERROR("Couldn't read contents of file '%s'", file->GetFilePath().c_str());
        return nullptr;
    }
    if (!m_pTextureManager)
    {
        LOG_ERROR("Can't import font file '%s' without a texture manager", file->GetFilePath().c_str());
        return nullptr;
    }

    auto definition = std::make_shared<SFontDefinition>();
    try
    {
        // Parse the description into the definition.
        tinyxml2::XMLDocument document(true, tinyxml2::COLLAPSE_WHITESPACE);
        XmlHelper::Parse(document, text, file->GetFilePath());
        const XMLElement& font = *XmlHelper::FirstChild(document, "font");

        ReadInfo(*XmlHelper::FirstChild(font, "info"), *definition);

        float scaleW = 1.0f;
        float scaleH = 1.0f;
        ReadCommon(*XmlHelper::FirstChild(font, "common"), *definition, scaleW, scaleH);

        std::vector<SPage> pages;
        ReadPages(*XmlHelper::FirstChild(font, "pages"), *m_pTextureManager, greyscale, scaleW, scaleH, pages,
                  *definition);

        ReadCharacters(*XmlHelper::FirstChild(font, "chars"), pages.front(), *definition);

        if (const XMLElement* kernings = font.FirstChildElement("kernings"))
            ReadKernings(*kernings, *definition);

        // Give the space glyph's look to the other blanks.
        CopySpaces(*definition);
    }
    catch (const XmlHelper::CXmlException& error)
    {
        LOG_ERROR("Failed to parse font XML:");
        LOG_ERROR("%s", error.what());
        return nullptr;
    }
    // Hand the definition over.
    return definition;
}
