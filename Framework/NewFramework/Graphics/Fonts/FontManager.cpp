#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"

#include <climits>
#include <set>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/Font.h"
#include "Framework/NewFramework/Graphics/Fonts/FontDefinition.h"
#include "Framework/NewFramework/Graphics/Fonts/FontImporter.h"
#include "Framework/NewFramework/Graphics/Fonts/XmlFontImporter.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/Loc/Loc.h"

namespace
{
// A font's count before anything counted it.
constexpr int32_t kFontNotCounted = INT_MAX;

} // namespace

CFontManager::CFontManager(CTextureManager* textures, CBaseFileIO* fileIO)
    : m_pTextureManager(textures), m_pFileIO(fileIO)
{
    m_importers.push_back(std::make_shared<CXmlFontImporter>(textures));
    CRenderSystem::AddShader("sdf_font", "", "");
    CRenderSystem::AddShader("sdf_font_outline", "", "");
}

CFontManager::~CFontManager() = default;

// --- Fonts ---

void CFontManager::AddImporter(const std::shared_ptr<IFontImporter>& importer)
{
    if (!importer)
        return;
    for (const std::shared_ptr<IFontImporter>& existing : m_importers)
    {
        if (existing == importer)
            return;
    }
    m_importers.push_back(importer);
}

std::shared_ptr<CFont> CFontManager::GetFont(const std::string& name)
{
    const auto found = m_fonts.find(name);
    if (found == m_fonts.end())
    {
        LOG_ERROR("Couldn't find font '%s' in map", name.c_str());
        return nullptr;
    }
    return found->second;
}

void CFontManager::AddFonts(const std::vector<SLocalisedFontInfo>& fonts)
{
    // Each description is imported afresh, once, however many fonts share it.
    for (const SLocalisedFontInfo& info : fonts)
        m_definitions.erase(info.file);

    for (const SLocalisedFontInfo& info : fonts)
    {
        if (m_fonts.count(info.fontName) > 0)
            UpdateFont(info);
        else
            AddFont(info);
    }
}

std::shared_ptr<CFont> CFontManager::AddFont(const SLocalisedFontInfo& info)
{
    const std::shared_ptr<const SFontDefinition> definition = ImportFontDefinition(info.file, info.gray);
    if (!definition)
    {
        LOG_ERROR("Failed to import font definition '%s' for font '%s'", info.file.c_str(), info.fontName.c_str());
        return nullptr;
    }
    std::shared_ptr<CFont> font = CreateFont(info, definition);
    m_fonts[info.fontName] = font;
    return font;
}

std::shared_ptr<CFont> CFontManager::UpdateFont(const SLocalisedFontInfo& info)
{
    std::shared_ptr<CFont> font = GetFont(info.fontName);
    const std::shared_ptr<const SFontDefinition> definition = ImportFontDefinition(info.file, info.gray);
    if (!definition)
    {
        LOG_ERROR("Failed to import font definition '%s' for font '%s'", info.file.c_str(), info.fontName.c_str());
        return font;
    }
    if (!font)
    {
        font = CreateFont(info, definition);
        m_fonts[info.fontName] = font;
        return font;
    }
    font->SetDefinition(definition);
    font->SetScale(info.scale);
    font->SetOutline(info.outline);
    font->SetOutlineColour(info.outlineColour);
    font->SetOutlineWidth(info.outlineThickness);
    return font;
}

std::shared_ptr<CFont> CFontManager::CreateFont(const SLocalisedFontInfo& info,
                                                const std::shared_ptr<const SFontDefinition>& definition) const
{
    auto font = std::make_shared<CFont>(info.fontName, info.scale, definition, info.outline, info.outlineColour,
                                        info.outlineThickness);
    font->SetFallbackCharacter(m_bFallbackEnabled ? CFont::s_uDefaultFallbackCharacter : 0);
    return font;
}

std::shared_ptr<const SFontDefinition> CFontManager::ImportFontDefinition(const std::string& file, bool greyscale)
{
    // A definition read before is reused.
    const auto cached = m_definitions.find(file);
    if (cached != m_definitions.end() && cached->second)
        return cached->second;

    // Find the file for the device's size class.
    std::unique_ptr<IFile> handle = FindFontFile(m_pFileIO, CTextureManager::GetTextureSize(), kFontFolder, file);
    if (!handle)
    {
        LOG_ERROR("Unable to find font file %s", file.c_str());
        return nullptr;
    }

    // Read it with the first importer that takes it.
    std::shared_ptr<const SFontDefinition> definition;
    const std::string path = handle->GetFilePath();
    for (const std::shared_ptr<IFontImporter>& importer : m_importers)
    {
        if (!importer->CanImport(path))
        {
            LOG_ERROR("Could not import file at %s.", path.c_str());
            continue;
        }
        definition = importer->Import(handle.get(), greyscale);
        if (definition)
            break;
    }

    // Close the file.
    handle.reset();

    // Keep the definition by file name.
    if (!definition)
    {
        LOG_ERROR("No font definition for %s", file.c_str());
        return nullptr;
    }
    m_definitions[file] = definition;
    return definition;
}

void CFontManager::SetCharacterFallbackEnabled(bool enabled)
{
    m_bFallbackEnabled = enabled;
    for (const auto& [name, font] : m_fonts)
        font->SetFallbackCharacter(enabled ? CFont::s_uDefaultFallbackCharacter : 0);
}

std::string CFontManager::GetFontTextureName(const std::shared_ptr<CFont>& font) const
{
    if (!font)
        return "";
    const std::shared_ptr<const SFontDefinition> definition = font->GetDefinition();
    if (!definition || definition->textures.empty() || !definition->textures[0])
        return "";
    return definition->textures[0]->m_sName;
}

std::string CFontManager::GetFontTextureName(const std::string& fontName) const
{
    const auto found = m_fonts.find(fontName);
    return found == m_fonts.end() ? "" : GetFontTextureName(found->second);
}

// --- Page textures ---

int CFontManager::IncFontRefCount(const std::string& fontName, const std::string& /*requester*/)
{
    const std::shared_ptr<CFont> font = GetFont(fontName);
    if (!font)
        return -1;
    font->m_iRefCount = font->m_iRefCount == kFontNotCounted ? 1 : font->m_iRefCount + 1;
    if (font->m_iRefCount == 1)
    {
        const std::string texture = GetFontTextureName(font);
        if (!texture.empty())
            CRenderSystem::LoadTexture(texture);
    }
    return font->m_iRefCount;
}

unsigned int CFontManager::DecFontRefCount(const std::string& fontName, const std::string& /*requester*/)
{
    const std::shared_ptr<CFont> font = GetFont(fontName);
    if (!font)
        return static_cast<unsigned int>(-1);
    if (font->m_iRefCount == kFontNotCounted)
        return static_cast<unsigned int>(kFontNotCounted);
    font->m_iRefCount = font->m_iRefCount <= 0 ? 0 : font->m_iRefCount - 1;
    if (font->m_iRefCount != 0)
        return static_cast<unsigned int>(font->m_iRefCount);
    CleanUpFontTextures();
    return 0;
}

void CFontManager::CleanUpFontTextures()
{
    // A page shared by several fonts stays while any of them is in use; the pages of fonts never
    // counted go too.
    std::set<std::string> all;
    std::set<std::string> inUse;
    for (const auto& [name, font] : m_fonts)
    {
        const std::string texture = GetFontTextureName(font);
        if (texture.empty())
            continue;
        all.insert(texture);
        if (font->m_iRefCount >= 1 && font->m_iRefCount < kFontNotCounted)
            inUse.insert(texture);
    }
    for (const std::string& texture : all)
    {
        if (inUse.count(texture) == 0)
            CRenderSystem::UnloadTexture(texture);
    }
}

bool CFontManager::SuspendFont(const std::string& fontName)
{
    const std::shared_ptr<CFont> font = GetFont(fontName);
    if (!font || !m_pTextureManager)
        return false;
    const std::string texture = GetFontTextureName(font);
    if (texture.empty() || !m_pTextureManager->IsTextureLoaded(texture))
        return false;
    CRenderSystem::UnloadTexture(texture);
    return true;
}

bool CFontManager::ResumeFont(const std::string& fontName)
{
    const std::shared_ptr<CFont> font = GetFont(fontName);
    if (!font || !m_pTextureManager)
        return false;
    const std::string texture = GetFontTextureName(font);
    if (texture.empty() || m_pTextureManager->IsTextureLoaded(texture) || m_pTextureManager->GetRefCount(texture) < 1)
        return false;
    CRenderSystem::LoadTexture(texture);
    return true;
}

std::unique_ptr<IFile> CFontManager::FindFontFile(CBaseFileIO* fileIO, eTextureSize size, const std::string& folder,
                                                  const std::string& file)
{
    if (!fileIO)
        return nullptr;
    // Lower classes only: a device never takes a description made for a higher one.
    for (int candidate = size; candidate >= TEXTURE_SIZE_LOW; --candidate)
    {
        const std::string path =
            folder + CTexture::TextureSizeToString(static_cast<eTextureSize>(candidate)) + "/" + file + ".fnt";
        if (fileIO->FileExists(path, fileIO->m_assetPolicy))
            return fileIO->OpenFile(path, fileIO->m_assetPolicy, eFileOpenMode_Read);
    }
    return nullptr;
}
